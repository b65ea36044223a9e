#include "grid/core/gvx_base.h"

#include "structure/calc/tablas_calculo.h"
#include "structure/model/model_errors.h"
#include "structure/model/model_numbers.h"
#include "structure/model/number_search.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gvx {

using shared::Bandera;
using shared::Truncado;

TKantra::TKantra(shared::ModelTables* tablas) : ModeloPlano(tablas) {}

void TKantra::Limpia()
{
    limpiaPlano();
}

void TKantra::AgregaBarra(double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ)
{
    // A bar from a node to itself would have no length.
    shared::AgregaBarraPlana(*this, Nro, NodoI, NodoJ, ArtI, ArtJ, true);
}

void TKantra::AgregaRestriccion(double Nodo, double RZ, double RYZ, double RXZ, double CZ, double CYZ, double CXZ,
    double KZ, double KYZ, double KXZ)
{
    agregaApoyo(Nodo, {RZ, RYZ, RXZ}, {CZ, CYZ, CXZ}, {KZ, KYZ, KXZ});
}

void TKantra::AgregaMaterial(char Tipo, double Nro, double E, double G, double cT, double Br, double Bs, double CRP)
{
    TMaterial* m = defineMaterial(Nro, Tipo, E, cT, Br, Bs, CRP);
    if (m)
        m->G = static_cast<float>(G);
}

void TKantra::AgregaSeccion(char Tipo, double Nro, double Jt, double J, double b, double d, double b0, double d0,
    double h, double hp)
{
    const long long k = numeroDeSeccion(Nro);
    if (Error.flag)
        return;
    defineSeccion(k, Tipo, J, b, d, b0, d0, h, hp).Jt = static_cast<float>(Jt);
}

void TKantra::DefineCarga(double Nro, double Tipo, double L1, double L2, double Q1, double Q2, double Ang, bool Local)
{
    Error.Limpia();
    const long long nro = Truncado(Nro);
    const int tipo = static_cast<int>(std::clamp<long long>(Truncado(Tipo), -1, 255));
    if (nro < 0 || nro > MaxNumeroCarga)
        Error.Falla(ErrNumeroCarga);
    else if (!(L1 >= 0 && L1 <= 100 && L2 >= 0 && L2 <= 100))
        Error.Falla(ErrPosicionCarga);
    else if ((tipo == shared::CargaUniforme || tipo == shared::CargaTrapecial) && !(L2 > L1))
        Error.Falla(ErrLargoCarga);
    if (Error.flag)
        return;
    tablas().GrabaCarga(static_cast<int>(nro), tipo, Local, L1, L2, Q1, Q2, Ang);
}

// RZ, RYZ and RXZ at a bar end: its bending and torsion moments turned from the bar's axes to the
// planes YZ and XZ.
void TKantra::CalculaReacciones(int h)
{
    sumaReacciones(h, [](double a, const TResExtremos& e, bool enI) -> std::array<double, 3> {
        const double c = std::cos(a), s = std::sin(a);
        if (enI)
            return {-e.Vi(), -c * e.Ti() - s * e.Mi(), s * e.Ti() - c * e.Mi()};
        return {e.Vj(), c * e.Tj() + s * e.Mj(), -s * e.Tj() + c * e.Mj()};
    });
}

// A force RZ at (X, Y) adds (Y - Y1) RZ about X and -(X - X1) RZ about Y: so (X - X1) RZ in the
// XZ sense.
std::array<double, 3> TKantra::AporteReaccion(int slot, int r) const
{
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
