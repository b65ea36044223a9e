#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

// What sets the three programs' contexts apart.
struct ProgramIdentity {
    std::string iniName;       // settings file in DirPrograma
    std::string textExtension; // of the project text
    std::string textHeader;    // first line of a new project text
    int32_t supportSymbolSize; // start value of TamanoApoyo
    // Status-bar text of state 20, and whether the states 100 and 120 of a steel design exist.
    std::string textoDimensionado = "Dimensionado en Hormig\xF3n";
    bool estadosAcero = true;
    // The program-folder tables a data upgrade keeps (those whose upper-cased name holds one of
    // these words).
    std::vector<std::string> keptTables = {"ACERO"};
    // The calculation archive of a project, as the file dialogs describe it.
    std::string archiveExtension = ".KRW";
};

extern const ProgramIdentity kKtx;
extern const ProgramIdentity kGvx;
extern const ProgramIdentity kZmx;

// The program whose context this is (set by IniciaContexto).
extern ProgramIdentity ThisProgram;

// Folders are CP1252 names ending in "\" (platform::systemPath turns them into system paths).
extern std::string DirPrograma;
extern std::string DirProyecto; // in full once the start has taken it (CompletaDirProyecto)
extern std::string NombreProyecto;
extern int32_t EstadoProyecto;
// 1 while the main window closes all its child windows: refreshes do nothing meanwhile.
extern uint8_t Cerrando;
extern double ToleranciaNodos;

// Drawing defaults; colours are 0x00BBGGRR.
extern uint32_t ColorLinea;
extern uint32_t ColorFondo;
extern int32_t RadioArticulacion;
extern int32_t RadioNodo;
extern int32_t MargenX;
extern int32_t MargenY;
extern int32_t TamanoApoyo;
extern uint32_t ColorApoyo;
extern uint32_t ColorCargaBarra;
extern uint32_t ColorCargaNodo;
extern uint32_t ColorRelleno;
extern uint32_t ColorSeccion1;
extern uint32_t ColorSeccion2;
extern uint32_t ColorMomento;
extern uint32_t ColorNormal;
extern uint32_t ColorCorte;
extern uint32_t ColorDeformada;
extern uint32_t ColorGiro;
extern int32_t LargoFlecha;
extern int32_t AnchoFlecha;
extern int32_t EscalaD;
extern int32_t EscalaE;
extern float PasoZoom;
extern int32_t AnchoLineaBarra;

// The status-bar text of a project state of ThisProgram ("??" for a value that is no state).
std::string TextoEstadoProyecto(int32_t estado);

// The current date and time as the header lines of project texts show them: day, month and year,
// then the time (the short date and long time of a Spanish system), in plain ASCII whatever the
// locale.
std::string FechaHoraActual();

// DirPrograma + the settings file; DirProyecto + NombreProyecto + the text extension.
std::string ArchivoIni();
std::string ArchivoTextoProyecto();

// Writes the two header lines of a new project text in place of whatever the file held and sets
// EstadoProyecto to 0. The old file stays whole until the new one is complete. False when the
// file could not be written; `error` then tells why and what to do, in Spanish.
bool CreaTextoProyecto(std::string* error = nullptr);

// DirProyecto in full (platform::absoluteFolder), from the working folder as it is now: no later
// change of the working folder changes which folder it names. No folder is the working folder.
void CompletaDirProyecto();

// Takes the project from a path (CP1252, "\" or "/" between folders): the folder part, with its
// final "\", becomes DirProyecto (empty without one); the file name without its extension
// becomes NombreProyecto (a name whose only dot comes first stays whole).
void TomaParametro(std::string_view path);

// Reads the project from section "Proyecto" of the settings file unless a project is already
// named (first start: writes "Nuevo" in the default folder), sets EstadoProyecto to 0, and
// creates the project folder and text when missing. A folder the settings give in part is taken
// inside the program folder, none at all as the working folder, each in full. Returns a message in
// Spanish when the folder or the text could not be created, else an empty text.
std::string LeeIni();

// The start of the program: fixes DirPrograma (a CP1252 name) and its "Proyectos" folder, takes
// the project from the first command-line argument (as the system gives it, its folder in full
// from the working folder) or from the settings file, and sets the drawing defaults. Returns what
// the user must be told: an argument refused (its project is not opened: the settings' is) and
// LeeIni's message.
std::string IniciaContexto(const ProgramIdentity& program, std::string_view dirPrograma,
                           const std::vector<std::string>& arguments);

// The program folder: the executable's folder when it is writable, else a folder named after the
// program under the user's data folder ($XDG_DATA_HOME, or ~/.local/share), created when missing.
std::string ElijeDirPrograma(const std::filesystem::path& executableFolder, std::string_view programName);

} // namespace shared
