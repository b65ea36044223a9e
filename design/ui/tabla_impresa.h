#pragma once

// What the design reports' printed tables share: the settings record of a report, the bold
// header rows of a template, a row of cells at the template's columns, and the frame of rules that
// closes a table.

#include "output/impresora.h"
#include "structure/data/tabla.h"
#include "structure/util/plantilla_tabla.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace shared {

// The record of a report in the print settings table, by its number (NRO of `originales`): found,
// or appended with the defaults `originales`; the table stands on it after.
Fila RegistroInforme(TablaTrabajo& imp, const Fila& originales);

// The rules of a table besides its frame (the outer columns and the rules above and below the
// header and under the last row, all thick): the column stops (by number) with thick rules from
// above the header and thin rules from its second row, thick rules from the second row and thin
// rules from above the header, and the thin rules on the second row under the group titles (from
// stop to stop).
struct ReglasTabla {
    std::vector<int> gruesas, finas;
    std::vector<std::pair<int, int>> tramos;
    std::vector<int> gruesasBajas = {}, finasAltas = {};
};

// The report font "Courier New" of the size, landscape, metrics anew.
void PreparaImpresoraTabla(TImpresora& impresora, int tamano);

// The three header rows in bold from line L0, their "!" as blanks.
void ImprimeCabecera(TImpresora& impresora, const PlantillaTabla& t, int32_t L0);
// Cells k = desde .. count - 1 of a row on a line, each at its column by its column's format.
void ImprimeCeldas(TImpresora& impresora, const PlantillaTabla& t, int32_t linea, const std::vector<CeldaTabla>& v,
                   int desde);
// The table whose header starts on line L0 closed on line e.
void CierraPlantilla(TImpresora& impresora, const PlantillaTabla& t, int32_t L0, int32_t e, const ReglasTabla& reglas);

// A cell into a worksheet: a text as a left-aligned label, an integer rounded to the nearest
// (halves to the even neighbour), a number as it is; an empty cell writes nothing.
void EscribeCelda(uint16_t columna, uint16_t fila, const CeldaTabla& celda);

} // namespace shared
