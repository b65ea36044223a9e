/*
 * Fills the plane-grid model and derives its reactions. The operations for materials, sections and
 * loads clear the error, truncate the number they are given, check it, and write only when the
 * checks pass; bars and restrictions go through the code shared by plane models. After a
 * hypothesis is solved, CalculaReacciones turns the stored end forces into reactions, and
 * AporteReaccion refers one of them to the node of the first restriction.
 */
#include "grid/core/gv_base.h"

#include "frame/calc/tablas_calculo.h"
#include "frame/model/model_errors.h"
#include "frame/model/model_numbers.h"
#include "frame/model/number_search.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gvx {

using frame::Bandera;
using frame::Truncado;

TKantra::TKantra(frame::ModelTables* tablas) : ModeloPlano(tablas) {}

void TKantra::Limpia()
{
    limpiaPlano();
}

void TKantra::AgregaBarra(double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ)
{
    // A bar from a node to itself would have no length.
    frame::AgregaBarraPlana(*this, Nro, NodoI, NodoJ, ArtI, ArtJ, true);
}

void TKantra::AgregaRestriccion(double Nodo, double RZ, double RYZ, double RXZ, double CZ, double CYZ, double CXZ,
    double KZ, double KYZ, double KXZ)
{
    // Each triple is in the order of the degrees of freedom w, YZ, XZ, the order in which
    // Emparrillado lists its settlement and spring arrays.
    agregaApoyo(Nodo, {RZ, RYZ, RXZ}, {CZ, CYZ, CXZ}, {KZ, KYZ, KXZ});
}

void TKantra::AgregaMaterial(char Tipo, double Nro, double E, double G, double cT, double Br, double Bs, double CRP)
{
    Error.Limpia();
    const long long k = Truncado(Nro);
    if (!numeroCorrelativo(k, Materiales.Num, MaxMateriales, ErrNumeroMaterial, ErrMaxMateriales))
        return;
    // Defining an existing number again overwrites that material without lowering the count: with
    // three materials, number 2 leaves Num at 3 and number 4 raises it to 4.
    Materiales.Num = static_cast<std::uint16_t>(std::max<long long>(Materiales.Num, k));
    TMaterial& m = Materiales.Mat[k];
    m.E = static_cast<float>(E);
    m.G = static_cast<float>(G);
    m.cT = static_cast<float>(cT);
    m.Br = static_cast<float>(Br);
    m.Bs = static_cast<float>(Bs);
    m.CRP = static_cast<float>(CRP);
    m.Tipo = Tipo;
}

void TKantra::AgregaSeccion(char Tipo, double Nro, double Jt, double J, double b, double d, double b0, double d0,
    double h, double hp)
{
    Error.Limpia();
    const long long k = Truncado(Nro);
    if (!numeroCorrelativo(k, Secciones.Num, MaxSecciones, ErrNumeroSeccion, ErrMaxSecciones))
        return;
    Secciones.Num = static_cast<std::uint16_t>(std::max<long long>(Secciones.Num, k));
    TSeccion& s = Secciones.Sec[k];
    s.Jt = static_cast<float>(Jt);
    s.J = static_cast<float>(J);
    s.b = static_cast<float>(b);
    s.d = static_cast<float>(d);
    s.b0 = static_cast<float>(b0);
    s.d0 = static_cast<float>(d0);
    s.h = static_cast<float>(h);
    s.hp = static_cast<float>(hp);
    s.Tipo = Tipo;
}

void TKantra::DefineCarga(double Nro, double Tipo, double L1, double L2, double Q1, double Q2, double Ang, bool Local)
{
    Error.Limpia();
    const long long nro = Truncado(Nro);
    // Clamping first keeps a huge type from wrapping when it is narrowed to int: 1e12 becomes 255.
    const int tipo = static_cast<int>(std::clamp<long long>(Truncado(Tipo), -1, 255));
    if (nro < 0 || nro > MaxNumeroCarga)
        Error.Falla(ErrNumeroCarga);
    else if (!(L1 >= 0 && L1 <= 100 && L2 >= 0 && L2 <= 100))
        Error.Falla(ErrPosicionCarga);
    else if ((tipo == frame::CargaUniforme || tipo == frame::CargaTrapecial) && !(L2 > L1))
        Error.Falla(ErrLargoCarga);
    if (Error.flag)
        return;
    tablas().GrabaCarga(static_cast<int>(nro), tipo, Local, L1, L2, Q1, Q2, Ang);
}

void TKantra::CalculaReacciones(int h)
{
    for (int r = 1; r <= NumApoyos; ++r) {
        const int n = ApoyoNodo[r];
        double rz = 0, ryz = 0, rxz = 0;
        for (int b = 1; b <= NumBarras; ++b) {
            if (BarraI[b] != n && BarraJ[b] != n)
                continue;
            const double a = AnguloBarra(b);
            // The end forces are in the bar's axes and are turned by its angle; they enter with
            // opposite signs at the two ends. For a bar along X, c = 1 and s = 0, so end i gives
            // -Vi, -Ti, -Mi and end j gives Vj, Tj, Mj.
            const double c = std::cos(a), s = std::sin(a);
            const TResExtremos& e = ResExtremos(h, b);
            if (BarraI[b] == n) {
                rz -= e.Vi();
                ryz += -c * e.Ti() - s * e.Mi();
                rxz += s * e.Ti() - c * e.Mi();
            }
            if (BarraJ[b] == n) {
                rz += e.Vj();
                ryz += c * e.Tj() + s * e.Mj();
                rxz += -s * e.Tj() + c * e.Mj();
            }
        }
        Reacciones.RZ(h, r) = rz;
        Reacciones.RYZ(h, r) = ryz;
        Reacciones.RXZ(h, r) = rxz;
    }
    // Corrects the reactions just stored, so it has to follow the loop.
    restaCargasDeNodos(h);
}

// A force RZ at (X, Y) adds (Y - Y1) RZ about X and -(X - X1) RZ about Y: so (X - X1) RZ in the
// XZ sense.
std::array<double, 3> TKantra::AporteReaccion(int slot, int r) const
{
    // Restriction 1 is the reference point, so at least one must exist; its own offsets are zero
    // and its reactions return unchanged. A force of 3 at 2 m in Y from it adds 6 to the YZ
    // moment.
    const int n1 = ApoyoNodo[1];
    const int n = ApoyoNodo[r];
    const double rz = Reacciones.RZ(slot, r);
    return {rz, Reacciones.RYZ(slot, r) + (double(NodoY[n]) - NodoY[n1]) * rz,
        Reacciones.RXZ(slot, r) + (double(NodoX[n]) - NodoX[n1]) * rz};
}

double CantoSeccion(const TSeccion& s)
{
    return s.Tipo == 'T' ? s.d0 : s.d;
}

} // namespace gvx
