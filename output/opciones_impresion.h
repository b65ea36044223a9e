#pragma once

// The print settings table impre.dbf: one record per document (1 the project report, 2 the
// schedules, 3 the steel report), shared by every project of the program folder. Record 1 is
// created with its defaults when missing and edited in place.

#include "structure/data/tabla.h"

#include <cstdint>
#include <optional>
#include <string>

namespace shared {

// Factors (printed units per model unit of t, m, rad) and unit labels of one group of tables.
struct UnidadesGrupo {
    double L = 1;
    double F = 1;
    double G = 1;
    std::string SL, SF, SG;
};

// A drawing of the report: switched on, height in lines (0 a whole page), fixed scale 1:n (0
// automatic).
struct DibujoInforme {
    bool Dibuja = false;
    int32_t Lineas = 0;
    int32_t Escala = 0;
};

// Record 1 as the project report reads it.
struct OpcionesImpresion {
    std::string CA1, PI1, HO1;
    int32_t MAI = 0, MAD = 0, MAT = 0, MAB = 0;
    bool IM1 = false, IM2 = false, IM3 = false, IM4 = false;
    DibujoInforme D1, D2, D3, D4;
    UnidadesGrupo U1, U2, U3, U4, U5;
    std::string CL1, CLB, CLO, CLS;
    double FCD = 0, FCN = 0;
    int32_t FDE = 0;
    bool DMO = false, DCO = false, DNO = false, DEV = false;
    double FSM = 0, FSN = 0, FSC = 0;
    bool S11 = false, E11 = false, FMA = false;
};

inline constexpr int NroInformeProyecto = 1;

// What the three programs' project reports keep apart in record 1: the footer a new record is
// given, and whether the report has the plane frame's detail switches (the elastic line, the
// maximum deflection, the internal forces at the 11 stations). The table's fields are the same in
// every program, so that programs sharing a folder share one table.
struct ProgramaInforme {
    const char* pie;
    bool detalles;
    const char* sigla; // the program's name in the report dialog's caption
};
inline constexpr ProgramaInforme kInformeKtx{"KTX Kantra Windows", true, "KTX"};
inline constexpr ProgramaInforme kInformeGvx{"GVX Gevra Windows", false, "GVX"};
inline constexpr ProgramaInforme kInformeZmx{"ZMX Zimra Windows", false, "ZMX"};

// Record 1 with the defaults of the program's project report.
Fila OpcionesOriginales(const EsquemaTabla& esquema, const ProgramaInforme& programa = kInformeKtx);

// Seeks record 1 and appends it with its defaults when missing; the table stands on it after.
// True when it was created.
bool CreaOpciones(TablaTrabajo& imp, const ProgramaInforme& programa = kInformeKtx);
// Deletes record 1 and creates it again with its defaults.
void RestauraOpciones(TablaTrabajo& imp, const ProgramaInforme& programa = kInformeKtx);
// Record 1 (created when missing).
Fila RegistroOpciones(TablaTrabajo& imp, const ProgramaInforme& programa = kInformeKtx);
// Writes the fields over record 1.
void GuardaOpciones(TablaTrabajo& imp, const Fila& fila);

// The height of the structure and load drawings: 10 to 60 lines, anything else is 0 (the
// drawing takes a page of its own).
int32_t AlturaDibujo(int32_t lineas);
// The structure and load drawing heights made valid, as the settings dialog stores them. The
// deformed-shape and diagram heights stay as typed: a drawing block they leave no room gets the
// report's smallest block.
void ValidaAlturas(Fila& fila);

OpcionesImpresion LeeOpcionesImpresion(const Fila& fila);

// Degrees per radian as the settings dialog stores it: written with 5 decimals and read back.
double FactorGrados();

// The heading with its first bracketed part replaced by the project name, when the heading holds
// "[PROYECTO]" in any letter case.
std::string TextoEncabezado(const std::string& ca1, const std::string& proyecto);

// The worksheet name from a chosen file name: its extension cut (only from the file name part,
// never from a folder), since the worksheet writer appends ".WK1".
std::string NombreSinExtension(const std::string& archivo);

// The save dialog of a report's output file, of the type `filtro` ("Archivos WK1|*.WK1"): the
// project's name with the extension, in the project's folder. Nothing: cancelled.
std::optional<std::string> PideArchivoSalida(const std::string& titulo, const std::string& filtro,
                                             const std::string& extension);

} // namespace shared
