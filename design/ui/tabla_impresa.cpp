/*
 * Gives the design reports a common way to print a table and to fill worksheet cells. A caller
 * sets up the font and page, prints the header from line L0, then the rows, and closes the table
 * once its last line is known. Header, cells and rules all take their columns from the template's
 * stops, which keeps them aligned.
 */
#include "design/ui/tabla_impresa.h"

#include "output/wk1_writer.h"
#include "platform/core/printer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace shared {

Fila RegistroInforme(TablaTrabajo& imp, const Fila& originales)
{
    const std::string clave = std::to_string(originales.Ent("nro"));
    if (std::optional<Fila> f = imp.Busca(clave))
        return *f;
    imp.Agrega(originales);
    // Searched again after appending, so the caller gets the row as the table holds it and the
    // table is positioned on it; a record still not found is an error.
    std::optional<Fila> f = imp.Busca(clave);
    if (!f)
        throw std::runtime_error("impre.dbf: record " + clave + " not found after appending it");
    return *f;
}

void PreparaImpresoraTabla(TImpresora& impresora, int tamano)
{
    platform::TFont fuente;
    fuente.Name = "Courier New";
    fuente.Size = tamano;
    impresora.FijaFuente(fuente);
    platform::Printer().SetOrientation(platform::TPrinterOrientation::poLandscape);
    // Comes last because the measures have to reflect the font and orientation just set.
    impresora.CalculaMedidas();
}

// Each word of the header rows is printed at its own column, as the cells and the rules are: a font
// whose glyphs are not exactly one column wide would carry a whole row's text away from them.
void ImprimeCabecera(TImpresora& impresora, const PlantillaTabla& t, int32_t L0)
{
    impresora.Negrita();
    for (int k = 0; k < 3; ++k) {
        const std::string& fila = t.filas[static_cast<std::size_t>(k)];
        std::size_t i = 0;
        // In "!Barra! Mx" the words start at 1 and 8, so they print at p[1] + 1 and p[1] + 8. The
        // last word has no separator after it, and min turns npos into the row's length.
        while ((i = fila.find_first_not_of(" !", i)) != std::string::npos) {
            const std::size_t fin = std::min(fila.find_first_of(" !", i), fila.size());
            impresora.Texto(t.p[1] + static_cast<int32_t>(i), L0 + k, fila.substr(i, fin - i));
            i = fin;
        }
    }
    impresora.Normal();
}

// A row may hold fewer cells than the template has columns; the rest stay blank. Text starts one
// column after the stop, since the stop itself carries the vertical rule.
void ImprimeCeldas(TImpresora& impresora, const PlantillaTabla& t, int32_t linea, const std::vector<CeldaTabla>& v,
                   int desde)
{
    for (int k = desde; k < t.Cuenta() && k < static_cast<int>(v.size()); ++k) {
        const CeldaTabla& celda = v[static_cast<std::size_t>(k)];
        if (celda.clase != CeldaTabla::Vacia)
            impresora.Texto(t.p[k] + 1, linea, TextoImpreso(celda, t.formatos[static_cast<std::size_t>(k)]));
    }
}

void CierraPlantilla(TImpresora& impresora, const PlantillaTabla& t, int32_t L0, int32_t e, const ReglasTabla& reglas)
{
    const auto& p = t.p;
    const int n = t.Cuenta();
    for (int32_t l : {L0 - 1, L0 + 3, e})
        impresora.LineaHorizontalGruesa(p[1], p[n], l);
    impresora.LineaVerticalGruesa(p[1], L0 - 1, e);
    impresora.LineaVerticalGruesa(p[n], L0 - 1, e);
    for (int k : reglas.gruesas)
        impresora.LineaVerticalGruesa(p[k], L0 - 1, e);
    for (int k : reglas.gruesasBajas)
        impresora.LineaVerticalGruesa(p[k], L0 + 1, e);
    for (int k : reglas.finasAltas)
        impresora.LineaVertical(p[k], L0 - 1, e);
    for (int k : reglas.finas)
        impresora.LineaVertical(p[k], L0 + 1, e);
    for (const auto& [desde, hasta] : reglas.tramos)
        impresora.LineaHorizontal(p[desde], p[hasta], L0 + 1);
}

void EscribeCelda(uint16_t columna, uint16_t fila, const CeldaTabla& celda)
{
    switch (celda.clase) {
    case CeldaTabla::Texto: Wk1RotuloIzquierda(columna, fila, celda.texto); break;
    // Rounding comes before the cast, which alone would cut 2.9 to 2. In the default rounding mode
    // 2.5 gives 2 and 3.5 gives 4.
    case CeldaTabla::Entero: Wk1Entero(columna, fila, static_cast<int32_t>(std::nearbyint(celda.valor))); break;
    case CeldaTabla::Numero: Wk1Numero(columna, fila, celda.valor); break;
    case CeldaTabla::Vacia: break;
    }
}

} // namespace shared
