#include "structure/util/project_context.h"

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/ini_file.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace shared {

const ProgramIdentity kKtx{"KTX.INI", ".KTX", "* KTX-PORTICO", 8};
// The grid program has no steel design: it keeps no steel tables and knows no steel states.
const ProgramIdentity kGvx{"GVX.INI", ".GVX", "* GVX-EMPARRILADO", 30, "Dimensionado en Hormig\xF3n", false, {}, ".GRW"};
// The truss program sizes its supports in percent of the mean bar length, not in pixels.
const ProgramIdentity kZmx{
    "ZMX.INI", ".ZMX", "* ZMX-Reticulados Espaciales", 30, "Dimensionado", false, {"ACERO", "BULONES"}, ".ZRW"};

ProgramIdentity ThisProgram = kKtx;

std::string DirPrograma;
std::string DirProyecto;
std::string NombreProyecto;
int32_t EstadoProyecto = 0;
uint8_t Cerrando = 0;
double ToleranciaNodos = 0.0;

uint32_t ColorLinea = 0;
uint32_t ColorFondo = 0;
int32_t RadioArticulacion = 0;
int32_t RadioNodo = 0;
int32_t MargenX = 0;
int32_t MargenY = 0;
int32_t TamanoApoyo = 0;
uint32_t ColorApoyo = 0;
uint32_t ColorCargaBarra = 0;
uint32_t ColorCargaNodo = 0;
uint32_t ColorRelleno = 0;
uint32_t ColorSeccion1 = 0;
uint32_t ColorSeccion2 = 0;
uint32_t ColorMomento = 0;
uint32_t ColorNormal = 0;
uint32_t ColorCorte = 0;
uint32_t ColorDeformada = 0;
uint32_t ColorGiro = 0;
int32_t LargoFlecha = 0;
int32_t AnchoFlecha = 0;
int32_t EscalaD = 0;
int32_t EscalaE = 0;
float PasoZoom = 0.0f;
int32_t AnchoLineaBarra = 0;

namespace {

constexpr std::string_view kSeccion = "Proyecto";

bool TerminaEnSeparador(std::string_view folder)
{
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}

// A folder named by hand without its final "\" still gets its files inside it.
std::string ConSeparadorFinal(std::string folder)
{
    if (!folder.empty() && !TerminaEnSeparador(folder))
        folder += '\\';
    return folder;
}

void IniciaDibujo()
{
    ColorLinea = 0;
    ColorFondo = 0xFFFFFF;
    RadioArticulacion = 3;
    RadioNodo = 0;
    MargenX = 10;
    MargenY = 8;
    TamanoApoyo = ThisProgram.supportSymbolSize;
    ColorApoyo = 255;
    ColorCargaBarra = 0x8000;
    ColorCargaNodo = 0xFF0000;
    ColorRelleno = 0xFFFF00;
    ColorSeccion1 = 0x8000;
    ColorSeccion2 = 128;
    ColorMomento = 255;
    ColorNormal = 255;
    ColorCorte = 255;
    ColorDeformada = 255;
    ColorGiro = 255;
    LargoFlecha = 25;
    AnchoFlecha = 8;
    EscalaD = 100;
    EscalaE = 0;
    PasoZoom = 1.5f;
    AnchoLineaBarra = 1;
}

bool CreaCarpeta(const std::string& folder)
{
    if (folder.empty())
        return true;
    std::filesystem::path path = platform::systemPath(folder);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return true;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

std::filesystem::path CarpetaDeTrabajo()
{
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

// The project folder the settings name, in full. The settings are written with it in full; one
// written in part (by hand, or by an earlier release) is taken inside the program folder, where the
// settings file lies, whatever folder the program is started from. None at all is the working folder.
std::string CarpetaDelIni(const std::string& carpeta)
{
    if (carpeta.empty())
        return platform::absoluteFolder(carpeta, CarpetaDeTrabajo());
    return platform::absoluteFolder(carpeta, platform::systemPath(DirPrograma));
}

// Takes the project from the command line's path (as the system gives it), in full from the working
// folder; a path whose letters the programs' names cannot hold is refused, and the reason returned.
std::string TomaArgumento(const std::string& argumento)
{
    const std::filesystem::path completo = CarpetaDeTrabajo() / argumento;
    if (!platform::isRepresentable(completo))
        return "No se puede abrir el proyecto " + platform::unrepresentablePathText(completo);
    TomaParametro(platform::programPath(argumento));
    CompletaDirProyecto();
    return {};
}

bool EsCarpetaEscribible(const std::filesystem::path& folder)
{
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

std::string FechaHoraActual()
{
    std::time_t ahora = std::time(nullptr);
    std::tm local{};
    localtime_r(&ahora, &local);
    char texto[32];
    std::size_t n = std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M:%S", &local);
    return std::string(texto, n);
}

std::string TextoEstadoProyecto(int32_t estado)
{
    switch (estado) {
    case 0: return "Sin Corregir";
    case 1: return "Modificado";
    case 2: return "Corregido con Errores";
    case 5: return "Corregido sin Errores";
    case 10: return "Calculado";
    case 20: return ThisProgram.textoDimensionado;
    case 100: return ThisProgram.estadosAcero ? "Dimensionado en Acero" : "??";
    case 120: return ThisProgram.estadosAcero ? "Dimensionado en Hormig\xF3n y Acero" : "??";
    default: return "??";
    }
}

std::string ArchivoIni()
{
    return DirPrograma + ThisProgram.iniName;
}

std::string ArchivoTextoProyecto()
{
    return DirProyecto + NombreProyecto + ThisProgram.textExtension;
}

bool CreaTextoProyecto(std::string* error)
{
    EstadoProyecto = 0;
    const std::string texto = ThisProgram.textHeader + "\r\n" + "* Creado : " + FechaHoraActual() + "\r\n";
    const int err = platform::ReplaceFile(platform::resolvePath(ArchivoTextoProyecto()), texto);
    if (err && error)
        *error = platform::FileFailureText("No se pudo crear el archivo del proyecto "
            + platform::displayPath(ArchivoTextoProyecto()), err);
    return err == 0;
}

void CompletaDirProyecto()
{
    DirProyecto = platform::absoluteFolder(DirProyecto, CarpetaDeTrabajo());
}

void TomaParametro(std::string_view path)
{
    std::size_t corte = path.find_last_of("\\/");
    std::string nombre(corte == std::string_view::npos ? path : path.substr(corte + 1));
    std::string carpeta(corte == std::string_view::npos ? std::string_view() : path.substr(0, corte + 1));
    for (char& c : carpeta)
        if (c == '/')
            c = '\\';
    // Only the extension goes: "obra.v2.KTX" is the project "obra.v2".
    std::size_t punto = nombre.rfind('.');
    if (punto != std::string::npos && punto >= 1)
        nombre.erase(punto);
    DirProyecto = carpeta;
    NombreProyecto = nombre;
}

std::string LeeIni()
{
    platform::IniFile ini(ArchivoIni());
    if (NombreProyecto.empty()) {
        std::string nombre = ini.ReadString(kSeccion, "Nombre", "?");
        if (nombre == "?" || nombre.empty()) {
            bool escrito = ini.WriteString(kSeccion, "Nombre", "Nuevo");
            escrito = ini.WriteString(kSeccion, "Directorio", DirProyecto) && escrito;
            // Without a settings file to read back from, the defaults stand as they are.
            if (!escrito)
                NombreProyecto = "Nuevo";
        }
        if (NombreProyecto.empty()) {
            NombreProyecto = ini.ReadString(kSeccion, "Nombre", "");
            DirProyecto = CarpetaDelIni(ini.ReadString(kSeccion, "Directorio", ""));
        }
    }
    EstadoProyecto = 0;
    std::error_code ec;
    if (std::filesystem::exists(platform::systemPath(ArchivoTextoProyecto()), ec))
        return {};
    if (!CreaCarpeta(DirProyecto))
        return "No se pudo crear la carpeta del proyecto " + platform::displayPath(DirProyecto);
    std::string error;
    if (!CreaTextoProyecto(&error))
        return error;
    return {};
}

std::string IniciaContexto(const ProgramIdentity& program, std::string_view dirPrograma,
                           const std::vector<std::string>& arguments)
{
    ThisProgram = program;
    DirPrograma = ConSeparadorFinal(std::string(dirPrograma));
    CreaCarpeta(DirPrograma + "Proyectos");
    DirProyecto = DirPrograma + "Proyectos\\";
    NombreProyecto.clear();
    std::string aviso = arguments.empty() ? std::string() : TomaArgumento(arguments.front());
    const std::string avisoIni = LeeIni();
    aviso += aviso.empty() || avisoIni.empty() ? avisoIni : "\n" + avisoIni;
    ToleranciaNodos = 0.001;
    IniciaDibujo();
    Cerrando = 0;
    return aviso;
}

std::string ElijeDirPrograma(const std::filesystem::path& executableFolder, std::string_view programName)
{
    // A folder the programs cannot name is never theirs: its name would stand for another.
    if (EsCarpetaEscribible(executableFolder) && platform::isRepresentable(executableFolder))
        return ConSeparadorFinal(platform::programPath(executableFolder));
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
    }
    std::filesystem::path folder = base / std::string(programName);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return ConSeparadorFinal(platform::programPath(folder));
}

} // namespace shared
