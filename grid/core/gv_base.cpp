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

void TKantra::limpiaError()
{
    Error.flag = 0;
    Error.code = 0;
}

void TKantra::fallo(std::int32_t code)
{
    Error.flag = 1;
    Error.code = code;
}

void TKantra::fallo(std::int32_t code, std::int32_t argument)
{
    fallo(code);
    Error.argument = argument;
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
    limpiaError();
    std::uint16_t nro;
    if (!frame::NumeroUsuario(Nro, nro)) {
        fallo(ErrNumeroFueraDeRango);
        return;
    }
    int k = BuscaNodo(nro);
    const bool nuevo = k == 0;
    if (nuevo) {
        k = NumNodos + 1;
        if (k > MaxNodos)
            fallo(ErrMaxNodos);
        if (k > 1 && nro <= NodoNro[k - 1])
            fallo(ErrNumeracion);
    }
    // Compared as stored, so a node is refused exactly when it would coincide in the model.
    const float x = static_cast<float>(X);
    const float y = static_cast<float>(Y);
    if (!Error.flag) {
        const int count = nuevo ? k - 1 : NumNodos;
        for (int i = 1; i <= count; ++i)
            if (i != k && std::fabs(double(NodoX[i]) - double(x)) < ToleranciaNodos
                && std::fabs(double(NodoY[i]) - double(y)) < ToleranciaNodos)
                fallo(ErrNodoCoincidente, i);
    }
    if (Error.flag)
        return;
    if (nuevo)
        NumNodos = static_cast<std::uint16_t>(k);
    NodoX[k] = x;
    NodoY[k] = y;
    NodoNro[k] = nro;
    NodoArt[k] = Bandera(Art);
}

void TKantra::AgregaBarra(double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ)
{
    limpiaError();
    std::uint16_t nro;
    if (!frame::NumeroUsuario(Nro, nro)) {
        fallo(ErrNumeroFueraDeRango);
        return;
    }
    int k = BuscaBarra(nro);
    const bool nueva = k == 0;
    if (nueva) {
        k = NumBarras + 1;
        if (k > MaxBarras)
            fallo(ErrMaxBarras);
        if (k > 1 && nro <= BarraNro[k - 1])
            fallo(ErrNumeracion);
    }
    auto busca = [this](std::uint16_t n) { return BuscaNodo(n); };
    const int ni = frame::BuscaReal(NodoI, busca);
    const int nj = frame::BuscaReal(NodoJ, busca);
    if (!Error.flag) {
        if (nj == 0)
            fallo(ErrNodoJNoExiste);
        if (ni == 0)
            fallo(ErrNodoINoExiste);
    }
    // A bar from a node to itself has no length: node j must lie above node i.
    if (!Error.flag && nj <= ni)
        fallo(ErrNodoJMenor);
    if (!Error.flag) {
        const int count = nueva ? k - 1 : NumBarras;
        for (int m = 1; m <= count; ++m)
            if (m != k && BarraI[m] == ni && BarraJ[m] == nj)
                fallo(ErrBarraIgual, m);
    }
    if (Error.flag)
        return;
    if (nueva)
        NumBarras = static_cast<std::uint16_t>(k);
    BarraI[k] = static_cast<std::uint16_t>(ni);
    BarraJ[k] = static_cast<std::uint16_t>(nj);
    BarraNro[k] = nro;
    BarraRel[k] = static_cast<std::uint8_t>(2 * Bandera(ArtI) + Bandera(ArtJ));
}

void TKantra::SacaBarra(double Nro)
{
    limpiaError();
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
    // The assignments of the removed bar go with it; the later bars keep theirs under their new index.
    int kept = 0;
    for (int a = 1; a <= CargasBarra.Num; ++a) {
        TCargaBarra carga = CargasBarra.Item[a];
        if (carga.Barra == k)
            continue;
        if (carga.Barra > k)
            --carga.Barra;
        CargasBarra.Item[++kept] = carga;
    }
    CargasBarra.Num = static_cast<std::uint16_t>(kept);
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
    limpiaError();
    const int k = frame::BuscaReal(Nro, [this](std::uint16_t n) { return BuscaNodo(n); });
    if (k == 0)
        return;
    for (int b = 1; b <= NumBarras; ++b)
        if (BarraI[b] == k || BarraJ[b] == k) {
            fallo(ErrNodoConBarra, BarraNro[b]);
            return;
        }
    for (int i = k; i < NumNodos; ++i) {
        NodoX[i] = NodoX[i + 1];
        NodoY[i] = NodoY[i + 1];
        NodoNro[i] = NodoNro[i + 1];
        NodoArt[i] = NodoArt[i + 1];
    }
    --NumNodos;
    for (int b = 1; b <= NumBarras; ++b) {
        if (BarraI[b] > k)
            --BarraI[b];
        if (BarraJ[b] > k)
            --BarraJ[b];
    }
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
    limpiaError();
    KZ = std::fabs(KZ);
    KYZ = std::fabs(KYZ);
    KXZ = std::fabs(KXZ);
    const int n = frame::BuscaReal(Nodo, [this](std::uint16_t nro) { return BuscaNodo(nro); });
    if (n == 0)
        fallo(ErrNodoNoExiste);
    if (!Error.flag && RZ + RYZ + RXZ < 1)
        fallo(ErrRestriccionesCero);
    int r = 0;
    if (!Error.flag) {
        for (int e = 1; e <= NumApoyos; ++e)
            if (ApoyoNodo[e] == n)
                r = e;
        if (r == 0) {
            r = NumApoyos + 1;
            if (r > MaxApoyos)
                fallo(ErrMaxApoyos);
        }
    }
    if (!Error.flag
        && ((std::fabs(CZ) > 1e-8 && RZ < 1) || (std::fabs(CYZ) > 1e-8 && RYZ < 1)
            || (std::fabs(CXZ) > 1e-8 && RXZ < 1)))
        fallo(ErrCedimientoLibre);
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
    limpiaError();
    const long long k = Truncado(Nro);
    if (k < 1 || k > Materiales.Num + 1)
        fallo(ErrNumeroMaterial);
    else if (k > MaxMateriales)
        fallo(ErrMaxMateriales);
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
    limpiaError();
    const long long k = Truncado(Nro);
    if (k < 1 || k > Secciones.Num + 1)
        fallo(ErrNumeroSeccion);
    else if (k > MaxSecciones)
        fallo(ErrMaxSecciones);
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
    asignaABarras(Desde, Hasta, Sec, Secciones.Num, ErrSeccionNoDefinida, BarraSec);
}

void TKantra::AsignaMaterial(double Desde, double Hasta, double Mat)
{
    asignaABarras(Desde, Hasta, Mat, Materiales.Num, ErrMaterialNoDefinido, BarraMat);
}

// Bars Desde..Hasta (user numbers) as the index of the first and the count; 0 with the error set
// when either is missing or the range runs backwards.
int TKantra::rangoDeBarras(double Desde, double Hasta, int& desde)
{
    auto busca = [this](std::uint16_t n) { return BuscaBarra(n); };
    desde = frame::BuscaReal(Desde, busca);
    const int hasta = frame::BuscaReal(Hasta, busca);
    if (desde == 0 || hasta == 0) {
        fallo(ErrBarraNoExiste);
        return 0;
    }
    if (hasta < desde) {
        fallo(ErrBarraHasta);
        return 0;
    }
    return hasta - desde + 1;
}

// Gives the bars Desde..Hasta a section or material number 1..defined.
void TKantra::asignaABarras(double Desde, double Hasta, double numero, int definidos, std::int32_t noDefinido,
    frame::Array1<std::uint8_t, MaxBarras>& destino)
{
    limpiaError();
    int desde = 0;
    const int cuantas = rangoDeBarras(Desde, Hasta, desde);
    if (Error.flag)
        return;
    const long long n = Truncado(numero);
    if (n < 0 || n > definidos) {
        fallo(noDefinido);
        return;
    }
    for (int b = desde; b < desde + cuantas; ++b)
        destino[b] = static_cast<std::uint8_t>(n);
}

void TKantra::DefineCarga(double Nro, double Tipo, double L1, double L2, double Q1, double Q2, double Ang, bool Local)
{
    limpiaError();
    const long long nro = Truncado(Nro);
    const int tipo = static_cast<int>(std::clamp<long long>(Truncado(Tipo), -1, 255));
    if (nro < 0 || nro > MaxNumeroCarga)
        fallo(ErrNumeroCarga);
    else if (!(L1 >= 0 && L1 <= 100 && L2 >= 0 && L2 <= 100))
        fallo(ErrPosicionCarga);
    else if ((tipo == frame::CargaUniforme || tipo == frame::CargaTrapecial) && !(L2 > L1))
        fallo(ErrLargoCarga);
    if (Error.flag)
        return;
    tablas().GrabaCarga(static_cast<int>(nro), tipo, Local, L1, L2, Q1, Q2, Ang);
}

void TKantra::AsignaCargas(int Estado, double Desde, double Hasta, double Carga)
{
    limpiaError();
    if (Estado < 1 || Estado > MaxEstados) {
        fallo(ErrEstadoCarga);
        return;
    }
    int desde = 0;
    const int cuantas = rangoDeBarras(Desde, Hasta, desde);
    if (Error.flag)
        return;
    const long long carga = Truncado(Carga);
    if (carga < 0 || carga > MaxNumeroCarga)
        fallo(ErrNumeroCarga);
    else if (!tablas().ExisteCarga(static_cast<int>(carga)))
        fallo(ErrCargaNoDefinida);
    else if (CargasBarra.Num + cuantas > MaxCargasBarra)
        fallo(ErrMaxCargasBarra);
    if (Error.flag)
        return;
    for (int b = desde; b < desde + cuantas; ++b) {
        TCargaBarra& a = CargasBarra.Item[++CargasBarra.Num];
        a.Barra = static_cast<std::uint16_t>(b);
        a.Estado = static_cast<std::uint8_t>(Estado);
        a.Carga = static_cast<std::uint16_t>(carga);
    }
}

void TKantra::CargasNodos(int Estado, double Desde, double Hasta, double F1, double F2, double F3)
{
    limpiaError();
    if (Estado < 1 || Estado > MaxEstados) {
        fallo(ErrEstadoCarga);
        return;
    }
    auto busca = [this](std::uint16_t n) { return BuscaNodo(n); };
    const int desde = frame::BuscaReal(Desde, busca);
    const int hasta = frame::BuscaReal(Hasta, busca);
    if (desde == 0 || hasta == 0)
        fallo(ErrNodoNoExiste);
    else if (hasta < desde)
        fallo(ErrNodoHasta);
    if (Error.flag)
        return;
    for (int i = desde; i <= hasta; ++i)
        tablas().AgregaCargaNodo(i, NodoNro[i], Estado, F1, F2, F3);
}

void TKantra::AgregaHipotesis(double Nro, const std::array<double, MaxEstados>& FE)
{
    limpiaError();
    const long long k = Truncado(Nro);
    if (k < 1 || k > NumHipotesis + 1 || k > MaxHipotesis) {
        fallo(ErrNumeroHipotesis);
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

double TKantra::LongBarra(int b) const
{
    return std::hypot(double(NodoX[BarraJ[b]]) - NodoX[BarraI[b]], double(NodoY[BarraJ[b]]) - NodoY[BarraI[b]]);
}

double TKantra::AnguloBarra(int b) const
{
    return frame::AnguloDireccion(double(NodoX[BarraJ[b]]) - NodoX[BarraI[b]],
        double(NodoY[BarraJ[b]]) - NodoY[BarraI[b]]);
}

bool TKantra::EsHorizontal(int b) const
{
    return std::fabs(double(NodoX[BarraI[b]]) - NodoX[BarraJ[b]])
        > std::fabs(double(NodoY[BarraI[b]]) - NodoY[BarraJ[b]]);
}

void TKantra::Extremos(double& XMin, double& YMin, double& XMax, double& YMax) const
{
    if (NumNodos == 0)
        return;
    XMin = XMax = NodoX[1];
    YMin = YMax = NodoY[1];
    for (int i = 2; i <= NumNodos; ++i) {
        XMin = std::min<double>(XMin, NodoX[i]);
        XMax = std::max<double>(XMax, NodoX[i]);
        YMin = std::min<double>(YMin, NodoY[i]);
        YMax = std::max<double>(YMax, NodoY[i]);
    }
}

int TKantra::BarraDelNodo(int n) const
{
    for (int b = 1; b <= NumBarras; ++b)
        if (BarraI[b] == n || BarraJ[b] == n)
            return b;
    return 0;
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
