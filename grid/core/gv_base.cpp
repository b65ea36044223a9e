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

TKantra::TKantra(frame::ModelTables* tablas) : tablas_(tablas) {}

frame::ModelTables& TKantra::tablas() const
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
    for (int k = 1; k <= MaxCargasBarra; ++k)
        CargasBarra.Item[k].Barra = 0;
    for (frame::TablaModelo t : {frame::TablaModelo::BACE, frame::TablaModelo::CANE, frame::TablaModelo::CAR,
             frame::TablaModelo::DEN, frame::TablaModelo::SBN, frame::TablaModelo::APOR})
        tablas().VaciaTabla(t);
}

void TKantra::AgregaNodo(double Nro, double X, double Y, double Art)
{
    frame::AgregaNodoPlano(*this, Nro, X, Y, Art);
}

void TKantra::AgregaBarra(double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ)
{
    // A bar from a node to itself would have no length.
    frame::AgregaBarraPlana(*this, Nro, NodoI, NodoJ, ArtI, ArtJ, true);
}

void TKantra::SacaBarra(double Nro)
{
    Error.Limpia();
    const int k = frame::BuscaReal(Nro, [this](std::uint16_t n) { return BuscaBarra(n); });
    if (k == 0)
        return;
    for (int b = k; b < NumBarras; ++b) {
        BarraI[b] = BarraI[b + 1];
        BarraJ[b] = BarraJ[b + 1];
        BarraNro[b] = BarraNro[b + 1];
        BarraSec[b] = BarraSec[b + 1];
        BarraMat[b] = BarraMat[b + 1];
        BarraRel[b] = BarraRel[b + 1];
    }
    --NumBarras;
    frame::SacaCargasDeBarra(CargasBarra, k);
}

void TKantra::sacaApoyo(int r)
{
    for (int s = r; s < NumApoyos; ++s) {
        ApoyoNodo[s] = ApoyoNodo[s + 1];
        ApoyoCod[s] = ApoyoCod[s + 1];
        Cedimientos.Nodo[s] = Cedimientos.Nodo[s + 1];
        Cedimientos.CZ[s] = Cedimientos.CZ[s + 1];
        Cedimientos.CYZ[s] = Cedimientos.CYZ[s + 1];
        Cedimientos.CXZ[s] = Cedimientos.CXZ[s + 1];
        Resortes.Nodo[s] = Resortes.Nodo[s + 1];
        Resortes.KZ[s] = Resortes.KZ[s + 1];
        Resortes.KYZ[s] = Resortes.KYZ[s + 1];
        Resortes.KXZ[s] = Resortes.KXZ[s + 1];
    }
    --NumApoyos;
    Cedimientos.Num = std::min(Cedimientos.Num, NumApoyos);
    Resortes.Num = std::min(Resortes.Num, NumApoyos);
}

void TKantra::SacaNodo(double Nro)
{
    Error.Limpia();
    const int k = frame::BuscaReal(Nro, [this](std::uint16_t n) { return BuscaNodo(n); });
    if (k == 0)
        return;
    for (int b = 1; b <= NumBarras; ++b)
        if (BarraI[b] == k || BarraJ[b] == k) {
            Error.Falla(ErrNodoConBarra, BarraNro[b]);
            return;
        }
    frame::SacaNodoPlano(*this, k);
    // Restrictions, settlements, springs and node loads follow their nodes: those of the removed
    // node go with it.
    for (int r = NumApoyos; r >= 1; --r)
        if (ApoyoNodo[r] == k)
            sacaApoyo(r);
    for (int r = 1; r <= NumApoyos; ++r)
        if (ApoyoNodo[r] > k) {
            --ApoyoNodo[r];
            Cedimientos.Nodo[r] = ApoyoNodo[r];
            Resortes.Nodo[r] = ApoyoNodo[r];
        }
    if (tablas_)
        tablas_->SacaCargasNodo(k);
}

void TKantra::AgregaRestriccion(double Nodo, double RZ, double RYZ, double RXZ, double CZ, double CYZ, double CXZ,
    double KZ, double KYZ, double KXZ)
{
    Error.Limpia();
    KZ = std::fabs(KZ);
    KYZ = std::fabs(KYZ);
    KXZ = std::fabs(KXZ);
    const int n = frame::BuscaReal(Nodo, [this](std::uint16_t nro) { return BuscaNodo(nro); });
    if (n == 0)
        Error.Falla(ErrNodoNoExiste);
    if (!Error.flag && RZ + RYZ + RXZ < 1)
        Error.Falla(ErrRestriccionesCero);
    int r = 0;
    if (!Error.flag) {
        for (int e = 1; e <= NumApoyos; ++e)
            if (ApoyoNodo[e] == n)
                r = e;
        if (r == 0) {
            r = NumApoyos + 1;
            if (r > MaxApoyos)
                Error.Falla(ErrMaxApoyos);
        }
    }
    if (!Error.flag
        && ((std::fabs(CZ) > 1e-8 && RZ < 1) || (std::fabs(CYZ) > 1e-8 && RYZ < 1)
            || (std::fabs(CXZ) > 1e-8 && RXZ < 1)))
        Error.Falla(ErrCedimientoLibre);
    if (Error.flag)
        return;
    // A spring takes the place of the restraint in its direction.
    if (KZ > 1e-8)
        RZ = 0;
    if (KYZ > 1e-8)
        RYZ = 0;
    if (KXZ > 1e-8)
        RXZ = 0;
    NumApoyos = static_cast<std::uint16_t>(std::max<int>(NumApoyos, r));
    ApoyoNodo[r] = static_cast<std::uint16_t>(n);
    ApoyoCod[r] = static_cast<std::uint8_t>(4 * Bandera(RZ) + 2 * Bandera(RYZ) + Bandera(RXZ));
    Cedimientos.Nodo[r] = static_cast<std::uint16_t>(n);
    Cedimientos.CZ[r] = static_cast<float>(CZ);
    Cedimientos.CYZ[r] = static_cast<float>(CYZ);
    Cedimientos.CXZ[r] = static_cast<float>(CXZ);
    Resortes.Nodo[r] = static_cast<std::uint16_t>(n);
    Resortes.KZ[r] = static_cast<float>(KZ);
    Resortes.KYZ[r] = static_cast<float>(KYZ);
    Resortes.KXZ[r] = static_cast<float>(KXZ);
    Cedimientos.Num = NumApoyos;
    Resortes.Num = NumApoyos;
}

void TKantra::AgregaMaterial(char Tipo, double Nro, double E, double G, double cT, double Br, double Bs, double CRP)
{
    Error.Limpia();
    const long long k = Truncado(Nro);
    if (k < 1 || k > Materiales.Num + 1)
        Error.Falla(ErrNumeroMaterial);
    else if (k > MaxMateriales)
        Error.Falla(ErrMaxMateriales);
    if (Error.flag)
        return;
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
    if (k < 1 || k > Secciones.Num + 1)
        Error.Falla(ErrNumeroSeccion);
    else if (k > MaxSecciones)
        Error.Falla(ErrMaxSecciones);
    if (Error.flag)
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

void TKantra::AsignaSeccion(double Desde, double Hasta, double Sec)
{
    frame::AsignaABarrasPlano(*this, Desde, Hasta, Sec, Secciones.Num, ErrSeccionNoDefinida, BarraSec);
}

void TKantra::AsignaMaterial(double Desde, double Hasta, double Mat)
{
    frame::AsignaABarrasPlano(*this, Desde, Hasta, Mat, Materiales.Num, ErrMaterialNoDefinido, BarraMat);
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
    else if ((tipo == frame::CargaUniforme || tipo == frame::CargaTrapecial) && !(L2 > L1))
        Error.Falla(ErrLargoCarga);
    if (Error.flag)
        return;
    tablas().GrabaCarga(static_cast<int>(nro), tipo, Local, L1, L2, Q1, Q2, Ang);
}

void TKantra::AsignaCargas(int Estado, double Desde, double Hasta, double Carga)
{
    frame::AsignaCargasPlano(*this, tablas(), Estado, Desde, Hasta, Carga);
}

void TKantra::CargasNodos(int Estado, double Desde, double Hasta, double F1, double F2, double F3)
{
    frame::CargasNodosPlano(*this, tablas(), Estado, Desde, Hasta, F1, F2, F3);
}

void TKantra::AgregaHipotesis(double Nro, const std::array<double, MaxEstados>& FE)
{
    Error.Limpia();
    const long long k = Truncado(Nro);
    if (k < 1 || k > NumHipotesis + 1 || k > MaxHipotesis) {
        Error.Falla(ErrNumeroHipotesis);
        return;
    }
    NumHipotesis = static_cast<std::uint16_t>(std::max<long long>(NumHipotesis, k));
    for (int e = 1; e <= MaxEstados; ++e)
        FactorHip[k][e] = static_cast<float>(FE[static_cast<std::size_t>(e - 1)]);
}

// Results and queries

bool TKantra::ReservaResultados()
{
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

void TKantra::CalculaReacciones(int h)
{
    for (int r = 1; r <= NumApoyos; ++r) {
        const int n = ApoyoNodo[r];
        double rz = 0, ryz = 0, rxz = 0;
        for (int b = 1; b <= NumBarras; ++b) {
            if (BarraI[b] != n && BarraJ[b] != n)
                continue;
            const double a = AnguloBarra(b);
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
    if (NumApoyos == 0)
        return;
    tablas().RecorreCargasNodo([&](const frame::CargaNodo& carga) {
        // A load state outside 1..9 has no factor in any hypothesis.
        if (carga.ESTA < 1 || carga.ESTA > MaxEstados)
            return;
        const double f = FactorHip[h][carga.ESTA];
        for (int r = 1; r <= NumApoyos; ++r)
            if (ApoyoNodo[r] == carga.NODO) {
                Reacciones.RZ(h, r) -= f * carga.CARX;
                Reacciones.RYZ(h, r) -= f * carga.CARY;
                Reacciones.RXZ(h, r) -= f * carga.CARG;
            }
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

double TKantra::LongBarra(int b) const
{
    return frame::LongBarraPlana(*this, b);
}

double TKantra::AnguloBarra(int b) const
{
    return frame::AnguloBarraPlana(*this, b);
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

void TKantra::valoresDelGrupo(int group, int slot, int b, double& Vi, double& Vmax, double& Vj) const
{
    const frame::MiddleValues v = frame::ValoresIntermedios(ResBarra(slot, b).group(group), slot > NumHipotesis);
    Vi = v.Vi;
    Vmax = v.Vmax;
    Vj = v.Vj;
}

void TKantra::ValoresMomento(int slot, int b, double& Mi, double& Mmax, double& Mj) const
{
    valoresDelGrupo(GrupoMomento, slot, b, Mi, Mmax, Mj);
}

void TKantra::ValoresCorte(int slot, int b, double& Vi, double& Vmax, double& Vj) const
{
    valoresDelGrupo(GrupoCorte, slot, b, Vi, Vmax, Vj);
}

void TKantra::ValoresNormal(int slot, int b, double& Ti, double& Tmax, double& Tj) const
{
    valoresDelGrupo(GrupoTorsor, slot, b, Ti, Tmax, Tj);
}

void TKantra::ValoresGiro(int slot, int b, double& Gi, double& Gmax, double& Gj) const
{
    valoresDelGrupo(GrupoGiro, slot, b, Gi, Gmax, Gj);
}

double CantoSeccion(const TSeccion& s)
{
    return s.Tipo == 'T' ? s.d0 : s.d;
}

} // namespace gvx
