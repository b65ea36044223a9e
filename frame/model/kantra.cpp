/*
 * Holds the plane-frame model: the edits that fill and thin out its tables, and the reactions and
 * queries worked out from them. Tables count from 1, and a search that gives 0 found nothing.
 * Bars, supports and node loads refer to nodes by position and not by the user's number, so a
 * removal has to shift whatever follows. The edits written out here clear Error first and leave a
 * code there when they refuse their input. Load definitions and node loads live in the data
 * module, reached through ModelTables.
 */
#include "frame/model/kantra.h"

#include "frame/model/model_errors.h"
#include "frame/model/model_numbers.h"
#include "frame/model/number_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ktx {

TKantra::TKantra(ModelTables* tablas) : tablas_(tablas) {}

// Operations that can't do without the data module fail here with an exception. SacaNodo tests the
// pointer itself and so also works on a model without one.
ModelTables& TKantra::tablas() const
{
    if (!tablas_)
        throw std::logic_error("the model has no data module to write its loads to");
    return *tablas_;
}

std::string TKantra::TextoError() const
{
    return frame::TextoErrorModelo(Error.code, Error.argument, MaxApoyos);
}

int TKantra::BuscaNodo(std::uint16_t Nro) const
{
    return frame::BuscaNumero(NodoNro, NumNodos, Nro);
}

int TKantra::BuscaBarra(std::uint16_t Nro) const
{
    return frame::BuscaNumero(BarraNro, NumBarras, Nro);
}

// Empties the model mainly by zeroing its counts; node, section and material entries stay in
// memory beyond them and must not be read. Section and material assignments are wiped whole, so
// none is left at positions that new bars will take.
void TKantra::Limpia()
{
    NumNodos = 0;
    NumBarras = 0;
    NumApoyos = 0;
    Cedimientos.Num = 0;
    Resortes.Num = 0;
    Secciones.Num = 0;
    Materiales.Num = 0;
    NumHipotesis = 0;
    CargasBarra.Num = 0;
    EstadoActual = 0;
    BarraSec.fill(0);
    BarraMat.fill(0);
    for (int h = 1; h <= MaxHipotesis; ++h) {
        FactorHip[h].fill(0.0f);
        Sismo.M_C[h] = Sismo.Q_C[h] = Sismo.M_V[h] = Sismo.Q_V[h] = 1.0f;
    }
    Sismo.Flag.fill(0);
    Sismo.Z = 0;
    FactorHipAcero.fill(0.0f);
    for (int k = 1; k <= MaxCargasBarra; ++k)
        CargasBarra.Item[k].Barra = 0;
    Iteracion = 0;
    MaxIteraciones = 0;
    Convergencia.tolerance = 0;
    Convergencia.FMC = 1.0;
    ParAcero = TParAcero{};
    ParAcero.CARB = 1;
    // The tables come last: if emptying one throws, the model in memory is already empty, while
    // the tables after it keep their rows.
    for (TablaModelo t : {TablaModelo::BACE, TablaModelo::CANE, TablaModelo::CAR, TablaModelo::DEN,
             TablaModelo::SBN, TablaModelo::APOR})
        tablas().VaciaTabla(t);
}

void TKantra::AgregaNodo(double Nro, double X, double Y, double Art)
{
    frame::AgregaNodoPlano(*this, Nro, X, Y, Art);
}

void TKantra::AgregaBarra(double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ, double Dimr)
{
    // The frame program takes a bar from a node to itself here and refuses it at the calculation.
    const int k = frame::AgregaBarraPlana(*this, Nro, NodoI, NodoJ, ArtI, ArtJ, false);
    // Position 0 means that no bar was stored, so there is nothing to attach Dimr to.
    if (k != 0)
        BarraDimr[k] = static_cast<float>(Dimr);
}

void TKantra::SacaBarra(double Nro)
{
    Error.Limpia();
    int k = frame::BuscaReal(Nro, [this](std::uint16_t n) { return BuscaBarra(n); });
    if (k == 0)
        return;
    // Closes the gap in each parallel array: with 5 bars and k = 3, bars 4 and 5 move to 3 and 4.
    // A new per-bar array needs its own line here, or its values would end up with the wrong bars.
    for (int b = k; b < NumBarras; ++b) {
        BarraI[b] = BarraI[b + 1];
        BarraJ[b] = BarraJ[b + 1];
        BarraNro[b] = BarraNro[b + 1];
        BarraSec[b] = BarraSec[b + 1];
        BarraMat[b] = BarraMat[b + 1];
        BarraRel[b] = BarraRel[b + 1];
        BarraDimr[b] = BarraDimr[b + 1];
    }
    --NumBarras;
    frame::SacaCargasDeBarra(CargasBarra, k);
}

// Restraint codes, settlements and springs share the support's index, so they shift together.
// SacaNodo calls this from the highest index down, which keeps the shift from moving a support it
// has not yet looked at.
void TKantra::sacaApoyo(int r)
{
    for (int s = r; s < NumApoyos; ++s) {
        ApoyoNodo[s] = ApoyoNodo[s + 1];
        ApoyoCod[s] = ApoyoCod[s + 1];
        Cedimientos.Nodo[s] = Cedimientos.Nodo[s + 1];
        Cedimientos.CX[s] = Cedimientos.CX[s + 1];
        Cedimientos.CY[s] = Cedimientos.CY[s + 1];
        Cedimientos.CG[s] = Cedimientos.CG[s + 1];
        Resortes.Nodo[s] = Resortes.Nodo[s + 1];
        Resortes.KX[s] = Resortes.KX[s + 1];
        Resortes.KY[s] = Resortes.KY[s + 1];
        Resortes.KG[s] = Resortes.KG[s + 1];
    }
    --NumApoyos;
    // The minimum lowers these counts along with the supports but never raises one that was
    // already smaller.
    Cedimientos.Num = std::min(Cedimientos.Num, NumApoyos);
    Resortes.Num = std::min(Resortes.Num, NumApoyos);
}

void TKantra::SacaNodo(double Nro)
{
    Error.Limpia();
    int k = frame::BuscaReal(Nro, [this](std::uint16_t n) { return BuscaNodo(n); });
    if (k == 0)
        return;
    // Tested before anything moves: a node still used by a bar is refused, with that bar's user
    // number in Error. The bars have to be removed first.
    for (int b = 1; b <= NumBarras; ++b)
        if (BarraI[b] == k || BarraJ[b] == k) {
            Error.Falla(ErrNodoConBarra, BarraNro[b]);
            return;
        }
    frame::SacaNodoPlano(*this, k);
    // Supports and node loads follow their nodes: those of the removed node go with it.
    for (int r = NumApoyos; r >= 1; --r)
        if (ApoyoNodo[r] == k)
            sacaApoyo(r);
    // After node 3 is removed, a support on node 5 must point to 4; the node copies kept with its
    // settlement and spring follow.
    for (int r = 1; r <= NumApoyos; ++r)
        if (ApoyoNodo[r] > k) {
            --ApoyoNodo[r];
            Cedimientos.Nodo[r] = ApoyoNodo[r];
            Resortes.Nodo[r] = ApoyoNodo[r];
        }
    // The table is given the position k, not the user's number, because node loads are stored by
    // position.
    if (tablas_)
        tablas_->SacaCargasNodo(k);
}

// Adds a support, or replaces the one the node already has. All checks come before the first
// write, so a refused call leaves the model as it was.
void TKantra::AgregaRestriccion(double Nodo, double RX, double RY, double RG, double CX, double CY, double CG,
    double KX, double KY, double KG)
{
    Error.Limpia();
    int n = frame::BuscaReal(Nodo, [this](std::uint16_t nro) { return BuscaNodo(nro); });
    if (n == 0)
        Error.Falla(ErrNodoNoExiste);
    // Springs don't count here: a direction with a spring must also be marked as restrained, and a
    // call with KX alone and all three flags at 0 is refused.
    if (!Error.flag && RX + RY + RG < 1)
        Error.Falla(ErrRestriccionesCero);
    int r = 0;
    if (!Error.flag) {
        for (int e = 1; e <= NumApoyos; ++e)
            if (ApoyoNodo[e] == n)
                r = e;
        // Only a new support is held to the limit; one that exists can be replaced even when the
        // table is full.
        if (r == 0) {
            r = NumApoyos + 1;
            if (r > MaxApoyos)
                Error.Falla(ErrMaxApoyos);
        }
    }
    // A settlement needs a restraint in its own direction. The test uses the flags as given,
    // before springs clear them, so a settlement together with a spring is accepted.
    if (!Error.flag
        && ((std::fabs(CX) > 1e-8 && RX < 1) || (std::fabs(CY) > 1e-8 && RY < 1) || (std::fabs(CG) > 1e-8 && RG < 1)))
        Error.Falla(ErrCedimientoLibre);
    if (Error.flag)
        return;
    // A spring takes the place of the restraint in its direction.
    if (std::fabs(KX) > 1e-8)
        RX = 0;
    if (std::fabs(KY) > 1e-8)
        RY = 0;
    if (std::fabs(KG) > 1e-8)
        RG = 0;
    // Replacing support 2 of 5 leaves the count at 5; a new one at position 6 raises it to 6.
    NumApoyos = static_cast<std::uint16_t>(std::max<int>(NumApoyos, r));
    ApoyoNodo[r] = static_cast<std::uint16_t>(n);
    // One bit per direction, provided Bandera yields 0 or 1: RX and RY without RG give 4 + 2 = 6,
    // and a spring in Y brings that down to 4.
    ApoyoCod[r] = static_cast<std::uint8_t>(4 * frame::Bandera(RX) + 2 * frame::Bandera(RY) + frame::Bandera(RG));
    Cedimientos.Nodo[r] = static_cast<std::uint16_t>(n);
    Cedimientos.CX[r] = static_cast<float>(CX);
    Cedimientos.CY[r] = static_cast<float>(CY);
    Cedimientos.CG[r] = static_cast<float>(CG);
    Resortes.Nodo[r] = static_cast<std::uint16_t>(n);
    // Stiffnesses lose their sign: -500 is stored as 500.
    Resortes.KX[r] = static_cast<float>(std::fabs(KX));
    Resortes.KY[r] = static_cast<float>(std::fabs(KY));
    Resortes.KG[r] = static_cast<float>(std::fabs(KG));
    Cedimientos.Num = NumApoyos;
    Resortes.Num = NumApoyos;
}

void TKantra::AgregaMaterial(char Tipo, double Nro, double E, double cT, double Br, double Bs, double CRP,
    double Filo)
{
    Error.Limpia();
    long long k = frame::Truncado(Nro);
    // Numbers leave no gaps: with 3 materials defined, 1 to 3 replace one, 4 adds one and 5 is
    // refused. Decimals are cut off, so 2.9 means 2.
    if (k < 1 || k > Materiales.Num + 1)
        Error.Falla(ErrNumeroMaterial);
    else if (k > MaxMateriales)
        Error.Falla(ErrMaxMateriales);
    if (Error.flag)
        return;
    Materiales.Num = static_cast<std::uint16_t>(std::max<long long>(Materiales.Num, k));
    TMaterial& m = Materiales.Mat[k];
    m.E = static_cast<float>(E);
    m.cT = static_cast<float>(cT);
    m.Br = static_cast<float>(Br);
    // SFl has no argument of its own and starts out equal to Br.
    m.SFl = static_cast<float>(Br);
    m.Bs = static_cast<float>(Bs);
    m.CRP = static_cast<float>(CRP);
    // Clamped to fit eight bits: 300 becomes 255 instead of wrapping round to 44. Any value but 0
    // switches on the end zones in ZonasExtremas.
    m.Filo = static_cast<std::uint8_t>(std::clamp<long long>(frame::Truncado(Filo), 0, 255));
    m.Tipo = Tipo;
}

// Adds section Nro or replaces it, numbered without gaps like the materials. For type 'A', b and d
// carry the group and code of a profile, whose area and inertia take the place of F and J.
void TKantra::AgregaSeccion(char Tipo, std::uint8_t Inv, double Nro, double F, double J, double b, double d,
    double b0, double d0, double h, double hp)
{
    Error.Limpia();
    long long k = frame::Truncado(Nro);
    if (k < 1 || k > Secciones.Num + 1)
        Error.Falla(ErrNumeroSeccion);
    else if (k > MaxSecciones)
        Error.Falla(ErrMaxSecciones);
    long long grupo = 0;
    long long codigo = 0;
    if (Tipo == 'A') {
        // The clamp keeps the later casts to 32 bits in range. A group or code below 1 skips the
        // lookup, and F and J stay as the caller gave them.
        grupo = std::clamp<long long>(frame::Truncado(b), -1, std::numeric_limits<std::int32_t>::max());
        codigo = std::clamp<long long>(frame::Truncado(d), -1, std::numeric_limits<std::int32_t>::max());
        if (!Error.flag && grupo >= 1 && codigo >= 1) {
            double area = tablas().AreaPerfil(static_cast<int>(grupo), static_cast<int>(codigo));
            double inercia = tablas().InerciaPerfil(static_cast<int>(grupo), static_cast<int>(codigo));
            if (area < 1e-8 || inercia < 1e-8)
                Error.Falla(ErrPerfilNoExiste);
            else {
                // The profile table is in cm2 and cm4, the section in metres: 50 cm2 becomes 0.005
                // and 2000 cm4 becomes 0.00002.
                F = area / (100.0 * 100.0);
                J = inercia / (100.0 * 100.0 * 100.0 * 100.0);
            }
        }
    }
    if (Error.flag)
        return;
    Secciones.Num = static_cast<std::uint16_t>(std::max<long long>(Secciones.Num, k));
    TSeccion& s = Secciones.Sec[k];
    s.F = static_cast<float>(F);
    s.J = static_cast<float>(J);
    s.b = static_cast<float>(b);
    s.d = static_cast<float>(d);
    s.b0 = static_cast<float>(b0);
    s.d0 = static_cast<float>(d0);
    s.h = static_cast<float>(h);
    s.hp = static_cast<float>(hp);
    // Other types store 0 here, since their b and d are dimensions and not a profile.
    s.Grupo = Tipo == 'A' ? static_cast<std::int32_t>(grupo) : 0;
    s.Codigo = Tipo == 'A' ? static_cast<std::int32_t>(codigo) : 0;
    s.Inv = Tipo == 'A' ? Inv : 0;
    s.Tipo = Tipo;
}

void TKantra::AsignaSeccion(double Desde, double Hasta, double Sec)
{
    frame::AsignaABarrasPlano(*this, Desde, Hasta, Sec, Secciones.Num, ErrSeccionNoDefinida, BarraSec);
}

void TKantra::AsignaMaterial(double Desde, double Hasta, double Mat)
{
    frame::AsignaABarrasPlano(*this, Desde, Hasta, Mat, Materiales.Num, ErrMaterialNoDefinido, BarraMat);
}

// Load numbers may leave gaps and start at 0, unlike those of materials and sections; the
// definition goes straight to the data module and nothing is kept in the model.
void TKantra::DefineCarga(double Nro, double Tipo, bool Local, double L1, double L2, double q1, double q2,
    double Angulo)
{
    Error.Limpia();
    long long nro = frame::Truncado(Nro);
    if (nro < 0 || nro > MaxNumeroCarga) {
        Error.Falla(ErrNumeroCarga);
        return;
    }
    // A type out of range is not refused here but stored at the nearest limit: 300 as 255, -7 as
    // -1.
    int tipo = static_cast<int>(std::clamp<long long>(frame::Truncado(Tipo), -1, 255));
    tablas().GrabaCarga(static_cast<int>(nro), tipo, Local, L1, L2, q1, q2, Angulo);
}

void TKantra::AsignaCargas(int Estado, double Desde, double Hasta, double Carga)
{
    frame::AsignaCargasPlano(*this, tablas(), Estado, Desde, Hasta, Carga);
}

void TKantra::CargasNodos(int Estado, double Desde, double Hasta, double FX, double FY, double M)
{
    frame::CargasNodosPlano(*this, tablas(), Estado, Desde, Hasta, FX, FY, M);
}

// Adds the next hypothesis or redefines an existing one; with 2 defined, 1 to 3 are accepted.
void TKantra::AgregaHipotesis(double Nro, const std::array<double, MaxEstados>& FE)
{
    Error.Limpia();
    long long k = frame::Truncado(Nro);
    if (k < 1 || k > NumHipotesis + 1 || k > MaxHipotesis) {
        Error.Falla(ErrNumeroHipotesis);
        return;
    }
    NumHipotesis = static_cast<std::uint16_t>(std::max<long long>(NumHipotesis, k));
    // FE counts from 0 and the states from 1, so FE[0] is the factor of state 1.
    for (int e = 1; e <= MaxEstados; ++e)
        FactorHip[k][e] = static_cast<float>(FE[static_cast<std::size_t>(e - 1)]);
    // A redefined hypothesis loses its seismic data. Z is one value for the whole model, so adding
    // any hypothesis clears it; AgregaSismo has to come after the last of them.
    Sismo.Flag[k] = 0;
    Sismo.Z = 0;
    Sismo.M_C[k] = Sismo.Q_C[k] = Sismo.M_V[k] = Sismo.Q_V[k] = 1.0f;
}

// Only a hypothesis already defined can be marked. Z is shared, so the last call decides it for
// all marked hypotheses.
void TKantra::AgregaSismo(double Hipotesis, double Z, double M_C, double Q_C, double M_V, double Q_V)
{
    Error.Limpia();
    long long k = frame::Truncado(Hipotesis);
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

bool TKantra::ReservaResultados()
{
    // Two slots are reserved beyond the hypotheses, which valoresDelGrupo tells apart by their
    // number. Sizes follow the counts at this moment, so the model must be complete first.
    return reserveBlocks(NumHipotesis + 2, NumBarras, NumNodos);
}

void TKantra::LiberaResultados()
{
    releaseBlocks();
}

void TKantra::Envolvente()
{
    formEnvelope(NumHipotesis, NumBarras, NumNodos, NumApoyos, Reacciones);
}

// Adds up, at each support, the end forces of the bars that meet there, turned into global axes,
// and then subtracts the loads applied to the node itself. The bar results of hypothesis h must be
// ready.
void TKantra::CalculaReacciones(int h)
{
    for (int r = 1; r <= NumApoyos; ++r) {
        const int c = ApoyoNodo[r];
        double rx = 0, ry = 0, rm = 0;
        for (int j = 1; j <= NumBarras; ++j) {
            if (BarraI[j] != c && BarraJ[j] != c)
                continue;
            const double a = AnguloBarra(j);
            const TResExtremos& e = ResExtremos(h, j);
            // The two ends have opposite signs: for a horizontal bar at angle 0 the start gives
            // -Ni, -Qi and +Mi, the far end +Nj, +Qj and -Mj.
            if (BarraI[j] == c) {
                rx += -std::cos(a) * e.Ni() + std::sin(a) * e.Qi();
                ry += -std::sin(a) * e.Ni() - std::cos(a) * e.Qi();
                rm += e.Mi();
            }
            if (BarraJ[j] == c) {
                rx += std::cos(a) * e.Nj() - std::sin(a) * e.Qj();
                ry += std::sin(a) * e.Nj() + std::cos(a) * e.Qj();
                rm -= e.Mj();
            }
        }
        // Assigned, not added, so a second run for the same h starts afresh; the node loads can
        // only be subtracted after this.
        Reacciones.RX(h, r) = rx;
        Reacciones.RY(h, r) = ry;
        Reacciones.RM(h, r) = rm;
    }
    // Without supports the load table isn't read, so such a model needs no data module here.
    if (NumApoyos == 0)
        return;
    tablas().RecorreCargasNodo([&](const CargaNodo& carga) {
        // A load state outside 1..9 has no factor in any hypothesis.
        if (carga.ESTA < 1 || carga.ESTA > MaxEstados)
            return;
        // A node load of 10 in a state with factor 1.4 takes 14 off the reaction of its support.
        const double f = FactorHip[h][carga.ESTA];
        for (int r = 1; r <= NumApoyos; ++r)
            if (ApoyoNodo[r] == carga.NODO) {
                Reacciones.RX(h, r) -= carga.CARX * f;
                Reacciones.RY(h, r) -= carga.CARY * f;
                Reacciones.RM(h, r) -= carga.CARG * f;
            }
    });
}

double TKantra::LongBarra(int b) const
{
    return frame::LongBarraPlana(*this, b);
}

double TKantra::AnguloBarra(int b) const
{
    return frame::AnguloBarraPlana(*this, b);
}

// Measured on NodoX0 and NodoY0 instead of the current coordinates used by LongBarra. One operand
// is widened first so that the subtraction is done in double.
double TKantra::LongBarraInicial(int b) const
{
    const double dx = double(NodoX0[BarraJ[b]]) - NodoX0[BarraI[b]];
    const double dy = double(NodoY0[BarraJ[b]]) - NodoY0[BarraI[b]];
    return std::sqrt(dx * dx + dy * dy);
}

double TKantra::AnguloBarraInicial(int b) const
{
    return frame::AnguloDireccion(double(NodoX0[BarraJ[b]]) - NodoX0[BarraI[b]], double(NodoY0[BarraJ[b]]) - NodoY0[BarraI[b]]);
}

bool TKantra::EsHorizontal(int b) const
{
    return frame::EsHorizontalPlana(*this, b);
}

void TKantra::Extremos(double& XMin, double& YMin, double& XMax, double& YMax) const
{
    frame::ExtremosPlanos(*this, XMin, YMin, XMax, YMax);
}

int TKantra::BarraDelNodo(int n) const
{
    return frame::BarraDelNodoPlana(*this, n);
}

// Gives the length at each end of bar b that lies within the depth of the bars joined there. Both
// stay 0 when the bar has no valid material or its Filo is 0.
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
        // Type 'R' keeps its depth in d, the others in d0; a bar without a valid section counts as
        // having none.
        return s.Tipo == 'R' ? s.d : s.d0;
    };
    // Takes the largest half depth at the node, projected on bar b: a perpendicular bar 0.60 deep
    // gives 0.30, while a collinear one, b included, gives practically 0. The result is capped at
    // a tenth of the length, so for L = 2.5 it ends as 0.25.
    auto zona = [&](int nodo) {
        double z = 0;
        for (int k = 1; k <= NumBarras; ++k)
            if (BarraI[k] == nodo || BarraJ[k] == nodo)
                z = std::max(z, std::fabs(std::cos(a + frame::Pi / 2 - AnguloBarra(k)) * canto(k) / 2));
        return std::min(z, L / 10);
    };
    zi = zona(BarraI[b]);
    zj = zona(BarraJ[b]);
}

// Common path of the four queries below, which differ only in the group of results they pick.
// Slots above NumHipotesis are flagged to ValoresIntermedios, as they belong to no single
// hypothesis.
void TKantra::valoresDelGrupo(int group, int slot, int b, double& Vi, double& Vmax, double& Vj) const
{
    const frame::MiddleValues v = frame::ValoresIntermedios(ResBarra(slot, b).group(group), slot > NumHipotesis);
    Vi = v.Vi;
    Vmax = v.Vmax;
    Vj = v.Vj;
}

void TKantra::ValoresMomento(int slot, int b, double& Vi, double& Vmax, double& Vj) const
{
    valoresDelGrupo(GrupoMomento, slot, b, Vi, Vmax, Vj);
}

void TKantra::ValoresCorte(int slot, int b, double& Vi, double& Vmax, double& Vj) const
{
    valoresDelGrupo(GrupoCorte, slot, b, Vi, Vmax, Vj);
}

void TKantra::ValoresNormal(int slot, int b, double& Vi, double& Vmax, double& Vj) const
{
    valoresDelGrupo(GrupoNormal, slot, b, Vi, Vmax, Vj);
}

void TKantra::ValoresGiro(int slot, int b, double& Vi, double& Vmax, double& Vj) const
{
    valoresDelGrupo(GrupoGiro, slot, b, Vi, Vmax, Vj);
}

} // namespace ktx
