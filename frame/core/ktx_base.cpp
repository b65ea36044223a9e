/*
 * Builds the plane-frame model from raw numeric arguments and answers questions about its results
 * and geometry. The shared plane model does the common part of an operation and returns a position
 * or a pointer; the code here then fills the fields that belong to the frame alone, at that same
 * position. Refusals travel through the shared Error, so frame fields are written only after the
 * common part has succeeded. Hypotheses must exist before seismic data is given for them, and end
 * forces before reactions are summed.
 */
#include "frame/core/ktx_base.h"

#include "structure/model/model_errors.h"
#include "structure/model/model_numbers.h"
#include "structure/model/number_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ktx {

TKantra::TKantra(ModelTables* tablas) : ModeloPlano(tablas) {}

// MaxIteraciones = 0 keeps ActualizaGeometria from moving the nodes, and FMC = 1 would add the
// displacements unscaled. CARB is set after ParAcero is replaced, or the replacement would undo
// it.
void TKantra::Limpia()
{
    FactorHipAcero.fill(0.0f);
    Iteracion = 0;
    MaxIteraciones = 0;
    Convergencia.tolerance = 0;
    Convergencia.FMC = 1.0;
    ParAcero = TParAcero{};
    ParAcero.CARB = 1;
    limpiaPlano();
}

void TKantra::AgregaBarra(double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ, double Dimr)
{
    // The frame program takes a bar from a node to itself here and refuses it at the calculation.
    const int k = shared::AgregaBarraPlana(*this, Nro, NodoI, NodoJ, ArtI, ArtJ, false);
    // Position 0 means the bar was refused, and then no Dimr is written.
    if (k != 0)
        BarraDimr[k] = static_cast<float>(Dimr);
}

void TKantra::SacaBarra(double Nro)
{
    const int k = sacaBarra(Nro);
    if (k == 0)
        return;
    // Closes the gap in the frame's own array and counts on sacaBarra having already lowered
    // NumBarras: taking position 2 out of 5 bars copies 3, 4 and 5 into 2, 3 and 4.
    for (int b = k; b <= NumBarras; ++b)
        BarraDimr[b] = BarraDimr[b + 1];
}

void TKantra::AgregaRestriccion(double Nodo, double RX, double RY, double RG, double CX, double CY, double CG,
    double KX, double KY, double KG)
{
    // Each group goes X, Y, rotation, the order in which Portico lists its settlement and spring
    // members.
    agregaApoyo(Nodo, {RX, RY, RG}, {CX, CY, CG}, {KX, KY, KG});
}

void TKantra::AgregaMaterial(char Tipo, double Nro, double E, double cT, double Br, double Bs, double CRP,
    double Filo)
{
    TMaterial* m = defineMaterial(Nro, Tipo, E, cT, Br, Bs, CRP);
    if (!m)
        return;
    m->SFl = static_cast<float>(Br);
    // Held to 0..255 before narrowing: 256 would otherwise wrap to 0, which ZonasExtremas reads as
    // no end zones.
    m->Filo = static_cast<std::uint8_t>(std::clamp<long long>(shared::Truncado(Filo), 0, 255));
}

// For type 'A', b and d carry the profile's group and code instead of dimensions. When both are at
// least 1, the table's area and inertia replace the F and J passed in; otherwise those two stand.
void TKantra::AgregaSeccion(char Tipo, std::uint8_t Inv, double Nro, double F, double J, double b, double d,
    double b0, double d0, double h, double hp)
{
    const long long k = numeroDeSeccion(Nro);
    long long grupo = 0;
    long long codigo = 0;
    if (Tipo == 'A') {
        grupo = std::clamp<long long>(shared::Truncado(b), -1, std::numeric_limits<std::int32_t>::max());
        codigo = std::clamp<long long>(shared::Truncado(d), -1, std::numeric_limits<std::int32_t>::max());
        if (!Error.flag && grupo >= 1 && codigo >= 1) {
            double area = tablas().AreaPerfil(static_cast<int>(grupo), static_cast<int>(codigo));
            double inercia = tablas().InerciaPerfil(static_cast<int>(grupo), static_cast<int>(codigo));
            if (area < 1e-8 || inercia < 1e-8)
                Error.Falla(ErrPerfilNoExiste);
            else {
                // The table is in cm2 and cm4, the model in m2 and m4: 50 cm2 becomes 0.005 and
                // 8000 cm4 becomes 0.00008.
                F = area / (100.0 * 100.0);
                J = inercia / (100.0 * 100.0 * 100.0 * 100.0);
            }
        }
    }
    // Last exit before anything is stored, for a refused number as well as for a missing profile.
    if (Error.flag)
        return;
    TSeccion& s = defineSeccion(k, Tipo, J, b, d, b0, d0, h, hp);
    s.F = static_cast<float>(F);
    // Other types clear the profile fields, so a number redefined from steel keeps no trace of its
    // former profile.
    s.Grupo = Tipo == 'A' ? static_cast<std::int32_t>(grupo) : 0;
    s.Codigo = Tipo == 'A' ? static_cast<std::int32_t>(codigo) : 0;
    s.Inv = Tipo == 'A' ? Inv : 0;
}

void TKantra::DefineCarga(double Nro, double Tipo, bool Local, double L1, double L2, double q1, double q2,
    double Angulo)
{
    // No shared operation runs here to clear the error, so an earlier failure would otherwise
    // remain.
    Error.Limpia();
    long long nro = shared::Truncado(Nro);
    if (nro < 0 || nro > MaxNumeroCarga) {
        Error.Falla(ErrNumeroCarga);
        return;
    }
    // Limited before the cast so that a huge value cannot overflow int.
    int tipo = static_cast<int>(std::clamp<long long>(shared::Truncado(Tipo), -1, 255));
    tablas().GrabaCarga(static_cast<int>(nro), tipo, Local, L1, L2, q1, q2, Angulo);
}

void TKantra::AgregaHipotesis(double Nro, const std::array<double, MaxEstados>& FE)
{
    const int k = agregaHipotesis(Nro, FE);
    if (k == 0)
        return;
    Sismo.Flag[k] = 0;
    // Z is held once for the whole model, while the flag and the factors belong to each
    // hypothesis. Adding a hypothesis after AgregaSismo therefore returns Z to 0.
    Sismo.Z = 0;
    Sismo.M_C[k] = Sismo.Q_C[k] = Sismo.M_V[k] = Sismo.Q_V[k] = 1.0f;
}

// Hipotesis is a position from 1 to NumHipotesis. A second call for the same one overwrites its
// factors, and the Z of the last call holds for all.
void TKantra::AgregaSismo(double Hipotesis, double Z, double M_C, double Q_C, double M_V, double Q_V)
{
    Error.Limpia();
    long long k = shared::Truncado(Hipotesis);
    if (k < 1 || k > NumHipotesis) {
        Error.Falla(ErrNumeroHipotesis);
        return;
    }
    Sismo.Flag[k] = 1;
    Sismo.Z = static_cast<float>(Z);
    Sismo.M_C[k] = static_cast<float>(M_C);
    Sismo.Q_C[k] = static_cast<float>(Q_C);
    Sismo.M_V[k] = static_cast<float>(M_V);
    Sismo.Q_V[k] = static_cast<float>(Q_V);
}

// Results and queries

// RX, RY and RM at a bar end: its forces turned from the bar's axes to X and Y.
void TKantra::CalculaReacciones(int h)
{
    // The two ends take opposite signs because N and Q act on opposite faces there: a bar at angle
    // 0 gives (-Ni, -Qi, Mi) at end i and (Nj, Qj, -Mj) at end j.
    sumaReacciones(h, [](double a, const TResExtremos& e, bool enI) -> std::array<double, 3> {
        if (enI)
            return {-std::cos(a) * e.Ni() + std::sin(a) * e.Qi(), -std::sin(a) * e.Ni() - std::cos(a) * e.Qi(), e.Mi()};
        return {std::cos(a) * e.Nj() - std::sin(a) * e.Qj(), std::sin(a) * e.Nj() + std::cos(a) * e.Qj(), -e.Mj()};
    });
}

// The coordinates are floats, widened before subtracting so that the difference is not rounded to
// float. A bar from a node to itself gives 0, which BarrasValidas in ktx_calc.cpp rejects.
double TKantra::LongBarraInicial(int b) const
{
    const double dx = double(NodoX0[BarraJ[b]]) - NodoX0[BarraI[b]];
    const double dy = double(NodoY0[BarraJ[b]]) - NodoY0[BarraI[b]];
    return std::sqrt(dx * dx + dy * dy);
}

double TKantra::AnguloBarraInicial(int b) const
{
    return shared::AnguloDireccion(double(NodoX0[BarraJ[b]]) - NodoX0[BarraI[b]], double(NodoY0[BarraJ[b]]) - NodoY0[BarraI[b]]);
}

// Each zone is half the depth of the bars meeting at the node, projected along bar b, and both
// stay 0 when the material's Filo is 0.
void TKantra::ZonasExtremas(int b, double& zi, double& zj) const
{
    zi = zj = 0;
    const int mat = BarraMat[b];
    if (mat < 1 || mat > Materiales.Num || Materiales.Mat[mat].Filo == 0)
        return;
    const double a = AnguloBarra(b);
    const double L = LongBarra(b);
    auto canto = [this](int k) -> double {
        const int sec = BarraSec[k];
        if (sec < 1 || sec > Secciones.Num)
            return 0.0;
        const TSeccion& s = Secciones.Sec[sec];
        // In a steel section d came in as the profile's code, so its depth is read from d0.
        return s.Tipo == 'R' ? s.d : s.d0;
    };
    auto zona = [&](int nodo) {
        // The deepest projection wins. A bar at right angles counts in full and a parallel one, b
        // itself included, counts for practically nothing.
        double z = 0;
        for (int k = 1; k <= NumBarras; ++k)
            if (BarraI[k] == nodo || BarraJ[k] == nodo)
                z = std::max(z, std::fabs(std::cos(a + shared::Pi / 2 - AnguloBarra(k)) * canto(k) / 2));
        // Capped at a tenth of the length: on a bar of length 6, a perpendicular depth of 0.5
        // gives 0.25, while 1.4 would give 0.7 and is cut to 0.6.
        return std::min(z, L / 10);
    };
    zi = zona(BarraI[b]);
    zj = zona(BarraJ[b]);
}

} // namespace ktx
