/*
 * Writes a new plane-grid project as lines of text, either headings without data or a complete
 * rectangular mesh. The mesh path uses Cuentas twice: first to test the counts against the model's
 * limits, later to assign properties to the whole range of bars. Those counts and the support
 * loops both rely on nodes numbered from 1, row by row along X, with nX + 1 to a row.
 */
#include "grid/core/gvx_generador.h"

#include "grid/core/gvx_base.h"
#include "grid/core/gvx_calc.h"

namespace gvx {

namespace {

using Lineas = std::vector<std::string>;
using shared::Agrega;
using shared::LineaApoyo;

const char* const kNodos = "*  Nro  Coord-X  Coord-Y";
const char* const kBarras = "*  Nro  Desde-i  Hasta-j";
const char* const kRestricciones = "* Nodo (Nodo_Hasta) R-Z R-YZ R-XZ  (C-z) (g-yz) (g-xz)  (K-z) (K-yz) (K-xz)";
const char* const kCargas = "*  Nro    Tipo  (l1) (l2) (q1) (q2) (sentido)";

// Three spans by two give 12 nodes, 9 + 8 = 17 bars, 10 edge supports and a band of 3 * 5 = 15:
// three unknowns per node times the node difference of 4 plus one. The 64-bit parameters let the
// products of large span counts reach the capacity check without overflowing an int.
shared::CuentasEstructura Cuentas(long long nX, long long nY)
{
    // Bars along Y join node e to e + nX + 1: the widest spread of node numbers in a bar.
    return { (nX + 1) * (nY + 1), 2 * nX * nY + nX + nY, 2 * (nX + 1) + 2 * (nY - 1), 3 * (nX + 2) };
}

} // namespace

std::vector<std::string> EscribeBlanco()
{
    Lineas l = shared::AbreBlanco(
        kNodos, kBarras, kRestricciones, "*  Nro     E       G     cT", "*  Nro       Jt           Jf");
    Agrega(l, { "Cargas", kCargas, "", "" });
    Agrega(l, { "Estado", "*  Nro", "" });
    Agrega(l, { "Cargas.B", shared::ComentarioCargasB, "" });
    Agrega(l, { "Cargas.N", "*  Nodo  (Nodo_Hasta)  F-Z    M-YZ   M-XZ", "", "", "" });
    Agrega(l, { "Hipotesis", shared::ComentarioHipotesis });
    return l;
}

std::string CapacidadEmparrillado(int tramosX, int tramosY)
{
    // Checked first because the support count in Cuentas takes at least one span each way for
    // granted.
    if (tramosX < 1 || tramosY < 1)
        return "El emparrillado debe tener al menos un tramo en X y uno en Y";
    const std::string tamano = "Un emparrillado de " + std::to_string(tramosX) + " por " + std::to_string(tramosY)
        + " tramos";
    return shared::RechazoCapacidad(tamano, Cuentas(tramosX, tramosY),
        { MaxNodos, MaxBarras, MaxApoyos, LimitesGvx().SemiBandaMaxima }, "tramos en X");
}

std::vector<std::string> EscribeEmparrillado(const std::vector<double>& tramosX, const std::vector<double>& tramosY)
{
    const int nX = static_cast<int>(tramosX.size());
    const int nY = static_cast<int>(tramosY.size());
    Lineas l = shared::LineasMalla(CapacidadEmparrillado, tramosX, tramosY,
        { kNodos, kBarras, 0, "*  Barras en Y", "*  Barras en X", kRestricciones });
    // First and last rows, corners included: for 3 by 2 spans, nodes 1 to 4 and 9 to 12.
    for (int c = 1; c <= nX + 1; ++c) {
        l.push_back(LineaApoyo(c));
        l.push_back(LineaApoyo((nX + 1) * nY + c));
    }
    // Left and right ends of the inner rows: nodes 5 and 8 for 3 by 2 spans. Rows 1 and nY + 1 are
    // skipped so that no corner is held twice; with one span in Y the loop does not run.
    for (int r = 2; r <= nY; ++r) {
        l.push_back(LineaApoyo((r - 1) * (nX + 1) + 1));
        l.push_back(LineaApoyo((nX + 1) * r));
    }

    Agrega(l, { "", "Materiales", "*  Nro     E           G          cT",
                  "    1   3,000,000   1,500,000  0.00001   // Hormigon", "" });
    // The torsion constant of a 20 x 40 cm rectangle is about 0.228 b^3 d, with b the smaller side.
    Agrega(l, { "Secciones", "*  Nro       Jt            Jf",
                  "    1        0.228*0.2^3*0.4   0.2*0.4^3/12    // 20x40cm.", "" });
    shared::AgregaAsignaciones(l, "     1          " + std::to_string(Cuentas(nX, nY).barras) + "         1");
    Agrega(l, { "Cargas", kCargas, "", "" });
    Agrega(l, { "Estado", "*  Nro", "     1" });
    Agrega(l, { "Cargas.B", shared::ComentarioCargasB, "" });
    Agrega(l, { "Cargas.N", "*  Nodo  (Nodo_Hasta)  F-Z    M-yz   M-xz", "", "", "" });
    Agrega(l, { "Hipotesis", shared::ComentarioHipotesis, "   1    1 " });
    return l;
}

void GeneraProyecto(const std::vector<std::string>& cuerpo)
{
    shared::GeneraTexto(PrimeraLineaGenerada, cuerpo);
}

shared::DatosGenerador GeneradorEmparrillado()
{
    return shared::GeneradorPlano(EscribeBlanco, GeneraProyecto, CapacidadEmparrillado, EscribeEmparrillado,
        { "Emparrillado", "Emparrillado", shared::BocetoEmparrillado(), { "Nro de Tramos X :", "Nro de Tramos Y:" },
            { "Tramo X :", "Tramo Y :" }, { "T-X", "T-Y", "Ancho [m]" } });
}

} // namespace gvx
