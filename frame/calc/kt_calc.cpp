#include "frame/calc/kt_calc.h"

#include "frame/calc/calculo_plano.h"
#include "frame/calc/corrida.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <string>

namespace ktx {

frame::LimitesBanda LimitesKtx()
{
    frame::LimitesBanda l;
    l.SemiBandaMaxima = 90;
    l.PivoteMinimo = 1e-5;
    l.PivoteRelativo = 1e-9;
    return l;
}

TCalculo::TCalculo(TablasCalculo* tablas, platform::ProgressBox* progreso)
    : Modelo(std::make_unique<TKantra>())
    , Limites(LimitesKtx())
    , tablas_(tablas)
    , progreso_(progreso)
    , solver_(Limites)
{
    IniciaModelo();
}

TCalculo::~TCalculo() = default;

platform::ProgressBox& TCalculo::Progreso() const
{
    return progreso_ ? *progreso_ : platform::progressBox();
}

void TCalculo::IniciaModelo()
{
    TKantra& m = *Modelo;
    for (int k = 1; k <= MaxNodos; ++k) {
        m.NodoNro[k] = static_cast<std::uint16_t>(k);
        m.NodoArt[k] = 0;
    }
    for (int b = 1; b <= MaxBarras; ++b) {
        m.BarraNro[b] = static_cast<std::uint16_t>(b);
        m.BarraSec[b] = 1;
        m.BarraMat[b] = 1;
        m.BarraRel[b] = 0;
    }
    for (int r = 1; r <= MaxApoyos; ++r) {
        m.ApoyoNodo[r] = static_cast<std::uint16_t>(r);
        m.ApoyoCod[r] = 0;
        m.Cedimientos.Nodo[r] = static_cast<std::uint16_t>(r);
        m.Cedimientos.CX[r] = m.Cedimientos.CY[r] = m.Cedimientos.CG[r] = 0;
        m.Resortes.Nodo[r] = static_cast<std::uint16_t>(r);
        m.Resortes.KX[r] = m.Resortes.KY[r] = m.Resortes.KG[r] = 0;
    }
    m.Cedimientos.Num = 0;
    m.Resortes.Num = 0;
    m.EstadoActual = 1;
    m.Secciones.Num = 1;
    m.Materiales.Num = 1;
    m.NumHipotesis = 1;
    m.FactorHip[1][1] = 1.0f;
}

namespace {

std::string Hip(const char* texto, int h)
{
    return texto + std::to_string(h);
}

// Frees the band whichever way a solution ends.
struct LiberaAlSalir {
    TCalculo& calculo;
    ~LiberaAlSalir() { calculo.LiberaMatriz(); }
};

} // namespace

void TCalculo::CalculaHipotesis()
{
    Progreso().MuestraPaso(Hip("Inicia Hip\xF3tesis ", Hipotesis));
    LiberaAlSalir libera{*this};
    ArmaBanda();
    if (Error != 0)
        return;
    ArticulaNodos();
    if (!BarrasValidas())
        return;
    ArmaRigidez();
    AplicaRestricciones();
    ArmaCargas();
    Triangula();
    if (Error != 0)
        return;
    Retrosustituye();
    GuardaDesplazamientos();
    EsfuerzosExtremos();
    if (ConSolicitaciones) {
        Progreso().MuestraPaso(Hip("Solicitaciones Hip\xF3tesis ", Hipotesis));
        Solicitaciones();
    }
    Modelo->CalculaReacciones(Hipotesis);
    if (!ResultadosFinitos())
        Error = frame::ResultadoNoFinito;
}

void TCalculo::ArmaBanda()
{
    const TKantra& m = *Modelo;
    solver_ = frame::SolverBanda(Limites);
    Error = static_cast<std::uint8_t>(frame::PreparaBanda(m, solver_, semiBanda_));
    if (Error != 0)
        return;
    try {
        esfuerzosFijos_.assign(static_cast<std::size_t>(m.NumBarras) + 1, std::array<double, 6>{});
    } catch (const std::bad_alloc&) {
        Error = frame::ErrorMemoria;
    }
}

void TCalculo::ArticulaNodos()
{
    TKantra& m = *Modelo;
    frame::ArticulaNodos(m);
    // A node where every bar end is released would turn freely: the first bar keeps its end.
    for (int n = 1; n <= m.NumNodos; ++n) {
        int primera = 0;
        bool todosLiberados = true;
        for (int b = 1; b <= m.NumBarras; ++b) {
            bool enI = m.BarraI[b] == n, enJ = m.BarraJ[b] == n;
            if (!enI && !enJ)
                continue;
            if (primera == 0)
                primera = b;
            if ((enI && !(m.BarraRel[b] & 2)) || (enJ && !(m.BarraRel[b] & 1)))
                todosLiberados = false;
        }
        if (primera == 0 || !todosLiberados)
            continue;
        if (m.BarraI[primera] == n)
            m.BarraRel[primera] &= static_cast<std::uint8_t>(~2);
        else
            m.BarraRel[primera] &= static_cast<std::uint8_t>(~1);
    }
}

const TSeccion& TCalculo::Seccion(int b) const
{
    return Modelo->Secciones.Sec[Modelo->BarraSec[b]];
}

const TMaterial& TCalculo::Material(int b) const
{
    return Modelo->Materiales.Mat[Modelo->BarraMat[b]];
}

bool TCalculo::BarrasValidas()
{
    const TKantra& m = *Modelo;
    BarraSinRigidez = 0;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const int sec = m.BarraSec[b], mat = m.BarraMat[b];
        const bool valida = m.BarraI[b] >= 1 && m.BarraI[b] <= m.NumNodos && m.BarraJ[b] >= 1
            && m.BarraJ[b] <= m.NumNodos && m.BarraI[b] != m.BarraJ[b]
            && sec >= 1 && sec <= m.Secciones.Num && mat >= 1 && mat <= m.Materiales.Num
            && DireccionActual(b).L > 0 && m.LongBarraInicial(b) > 0;
        if (!valida) {
            Error = frame::Mecanismo;
            NodoMecanismo = m.BarraI[b];
            return false;
        }
        // A bar without stiffness is named: at its nodes the solution would only see a mechanism.
        const double EF = static_cast<double>(Material(b).E) * Seccion(b).F;
        if (!(EF > 0 && std::isfinite(EF) && Seccion(b).J >= 0 && std::isfinite(Material(b).CRP))) {
            Error = frame::BarraSinRigidez;
            BarraSinRigidez = b;
            return false;
        }
    }
    return true;
}

Direccion TCalculo::DireccionActual(int b) const
{
    const TKantra& m = *Modelo;
    return DireccionBarra(m.NodoX[m.BarraI[b]], m.NodoY[m.BarraI[b]], m.NodoX[m.BarraJ[b]], m.NodoY[m.BarraJ[b]]);
}

void TCalculo::ArmaRigidez()
{
    const TKantra& m = *Modelo;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const TMaterial& mat = Material(b);
        const TSeccion& sec = Seccion(b);
        const double E = mat.E;
        const FactoresBarra f = FactoresLiberacion(m.BarraRel[b], mat.CRP);
        solver_.SumaBarra(m.BarraI[b], m.BarraJ[b], RigidezBarra(DireccionActual(b), E * sec.F, E * sec.J, f));
    }
}

void TCalculo::AplicaRestricciones()
{
    const TKantra& m = *Modelo;
    solver_.FijaDiagonalMaxima();
    for (int r = 1; r <= m.NumApoyos; ++r) {
        const int k = m.ApoyoNodo[r];
        const int cod = m.ApoyoCod[r];
        if (cod & 4)
            solver_.Restringe(k, 1);
        if (cod & 2)
            solver_.Restringe(k, 2);
        if (cod & 1)
            solver_.Restringe(k, 3);
    }
    for (int r = 1; r <= m.Resortes.Num; ++r) {
        const int k = m.Resortes.Nodo[r];
        solver_.SumaDiagonal(k, 1, m.Resortes.KX[r]);
        solver_.SumaDiagonal(k, 2, m.Resortes.KY[r]);
        solver_.SumaDiagonal(k, 3, m.Resortes.KG[r]);
    }
}

BarraCargada TCalculo::Cargada(int b) const
{
    const TKantra& m = *Modelo;
    const TMaterial& mat = Material(b);
    const TSeccion& sec = Seccion(b);
    const int i = m.BarraI[b], j = m.BarraJ[b];
    const Direccion d0 = DireccionBarra(m.NodoX0[i], m.NodoY0[i], m.NodoX0[j], m.NodoY0[j]);
    BarraCargada c;
    c.L = m.LongBarraInicial(b);
    c.c0 = d0.c;
    c.s0 = d0.s;
    c.angulo0 = m.AnguloBarraInicial(b);
    c.E = mat.E;
    c.cT = mat.cT;
    c.F = sec.F;
    c.J = sec.J;
    c.crp = mat.CRP;
    c.Liberacion = m.BarraRel[b];
    return c;
}

void TCalculo::ArmaCargas()
{
    const TKantra& m = *Modelo;
    for (int r = 1; r <= m.Cedimientos.Num; ++r) {
        const int k = m.Cedimientos.Nodo[r];
        solver_.ImponeDesplazamiento(k, 1, m.Cedimientos.CX[r]);
        solver_.ImponeDesplazamiento(k, 2, m.Cedimientos.CY[r]);
        solver_.ImponeDesplazamiento(k, 3, -m.Cedimientos.CG[r]);
    }
    barrasCargadas_.clear();
    definiciones_.clear();
    if (!tablas_)
        return;
    for (const CargaNodoHipotesis& c : tablas_->CargasNodoHipotesis()) {
        if (c.NODO < 1 || c.NODO > m.NumNodos)
            continue;
        solver_.SumaCarga(c.NODO, 1, c.CARX);
        solver_.SumaCarga(c.NODO, 2, c.CARY);
        solver_.SumaCarga(c.NODO, 3, -c.CARG);
    }
    barrasCargadas_ = tablas_->CargasBarraHipotesis();
    definiciones_ = tablas_->DefinicionesCarga();
    for (const DefinicionCarga& def : definiciones_) {
        for (const CargaBarraHipotesis& fila : barrasCargadas_) {
            if (fila.CARG != def.Numero || fila.BARR < 1 || fila.BARR > m.NumBarras)
                continue;
            const int b = fila.BARR;
            const BarraCargada barra = Cargada(b);
            const FuerzasFijas f = FuerzasFijasCarga(ResuelveCarga(def, fila.FACT, barra), barra);
            const int I = m.BarraI[b], J = m.BarraJ[b];
            solver_.SumaCarga(I, 1, barra.c0 * f.Ai - barra.s0 * f.Vi);
            solver_.SumaCarga(I, 2, barra.s0 * f.Ai + barra.c0 * f.Vi);
            solver_.SumaCarga(I, 3, -f.Mi);
            solver_.SumaCarga(J, 1, barra.c0 * f.Aj - barra.s0 * f.Vj);
            solver_.SumaCarga(J, 2, barra.s0 * f.Aj + barra.c0 * f.Vj);
            solver_.SumaCarga(J, 3, f.Mj);
            auto& buf = esfuerzosFijos_[static_cast<std::size_t>(b)];
            buf[0] += f.Ai;
            buf[1] += f.Vi;
            buf[2] += f.Mi;
            buf[3] -= f.Aj;
            buf[4] -= f.Vj;
            buf[5] -= f.Mj;
        }
    }
}

void TCalculo::Triangula()
{
    if (solver_.Triangula() == frame::EstadoBanda::Mecanismo) {
        Error = frame::Mecanismo;
        NodoMecanismo = solver_.NodoMecanismo();
    }
}

void TCalculo::Retrosustituye()
{
    solver_.Retrosustituye();
}

void TCalculo::GuardaDesplazamientos()
{
    TKantra& m = *Modelo;
    for (int k = 1; k <= m.NumNodos; ++k) {
        TResNodo& r = m.ResNodo(Hipotesis, k);
        r.DX() = solver_.Desplazamiento(k, 1);
        r.DY() = solver_.Desplazamiento(k, 2);
        r.Giro() = -solver_.Desplazamiento(k, 3);
    }
}

void TCalculo::EsfuerzosExtremos()
{
    TKantra& m = *Modelo;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const TMaterial& mat = Material(b);
        const TSeccion& sec = Seccion(b);
        const double E = mat.E;
        const int i = m.BarraI[b], j = m.BarraJ[b];
        const std::array<double, 3> ui{solver_.Desplazamiento(i, 1), solver_.Desplazamiento(i, 2),
                                       solver_.Desplazamiento(i, 3)};
        const std::array<double, 3> uj{solver_.Desplazamiento(j, 1), solver_.Desplazamiento(j, 2),
                                       solver_.Desplazamiento(j, 3)};
        const Extremos x = EsfuerzosBarra(DireccionActual(b), E * sec.F, E * sec.J,
                                          FactoresLiberacion(m.BarraRel[b], mat.CRP), ui, uj,
                                          esfuerzosFijos_[static_cast<std::size_t>(b)]);
        TResExtremos& r = m.ResExtremos(Hipotesis, b);
        r.Mi() = x.Mi;
        r.Ni() = x.Ni;
        r.Qi() = x.Qi;
        r.Mj() = x.Mj;
        r.Nj() = x.Nj;
        r.Qj() = x.Qj;
    }
}

void TCalculo::Solicitaciones()
{
    TKantra& m = *Modelo;
    std::map<int, const DefinicionCarga*> porNumero;
    for (const DefinicionCarga& def : definiciones_)
        porNumero.emplace(def.Numero, &def);
    std::vector<std::vector<const CargaBarraHipotesis*>> filasDeBarra(static_cast<std::size_t>(m.NumBarras) + 1);
    for (const CargaBarraHipotesis& fila : barrasCargadas_)
        if (fila.BARR >= 1 && fila.BARR <= m.NumBarras)
            filasDeBarra[static_cast<std::size_t>(fila.BARR)].push_back(&fila);
    for (int b = 1; b <= m.NumBarras; ++b) {
        if (b % 20 == 0)
            Progreso().MuestraPaso("Barra :" + std::to_string(b) + " / " + std::to_string(m.NumBarras));
        const BarraCargada barra = Cargada(b);
        std::vector<CargaResuelta> cargas;
        for (const CargaBarraHipotesis* fila : filasDeBarra[static_cast<std::size_t>(b)]) {
            auto def = porNumero.find(fila->CARG);
            if (def != porNumero.end())
                cargas.push_back(ResuelveCarga(*def->second, fila->FACT, barra));
        }
        const int i = m.BarraI[b], j = m.BarraJ[b];
        const double vi = -barra.s0 * solver_.Desplazamiento(i, 1) + barra.c0 * solver_.Desplazamiento(i, 2);
        const double vj = -barra.s0 * solver_.Desplazamiento(j, 1) + barra.c0 * solver_.Desplazamiento(j, 2);
        const TResExtremos& e = m.ResExtremos(Hipotesis, b);
        const Extremos extremos{e.Mi(), e.Ni(), e.Qi(), e.Mj(), e.Nj(), e.Qj()};
        const Estaciones est = ktx::Solicitaciones(extremos, barra, vi, vj, cargas);
        TResBarra& r = m.ResBarra(Hipotesis, b);
        for (int s = 1; s <= Estaciones::Cantidad; ++s) {
            const auto k = static_cast<std::size_t>(s - 1);
            r.at(GrupoMomento, s) = est.M[k];
            r.at(GrupoCorte, s) = est.Q[k];
            r.at(GrupoNormal, s) = est.N[k];
            r.at(GrupoGiro, s) = est.Giro[k];
            r.at(GrupoElastica, s) = est.Flecha[k];
        }
    }
}

void TCalculo::LiberaMatriz()
{
    solver_.Libera();
    std::vector<std::array<double, 6>>().swap(esfuerzosFijos_);
}

bool TCalculo::ResultadosFinitos() const
{
    const TKantra& m = *Modelo;
    auto finitos = [](const auto& valores) {
        for (double v : valores)
            if (!std::isfinite(v))
                return false;
        return true;
    };
    for (int k = 1; k <= m.NumNodos; ++k)
        if (!finitos(m.ResNodo(Hipotesis, k).values))
            return false;
    for (int b = 1; b <= m.NumBarras; ++b) {
        if (!finitos(m.ResExtremos(Hipotesis, b).values))
            return false;
        if (ConSolicitaciones && !finitos(m.ResBarra(Hipotesis, b).values))
            return false;
    }
    for (int r = 1; r <= m.NumApoyos; ++r)
        if (!std::isfinite(m.Reacciones.RX(Hipotesis, r)) || !std::isfinite(m.Reacciones.RY(Hipotesis, r))
            || !std::isfinite(m.Reacciones.RM(Hipotesis, r)))
            return false;
    return true;
}

void ActualizaGeometria(TKantra& m, int h)
{
    if (m.MaxIteraciones < 1)
        return;
    const double fmc = m.Convergencia.FMC;
    for (int k = 1; k <= m.NumNodos; ++k) {
        const TResNodo& r = m.ResNodo(h, k);
        m.NodoX[k] = static_cast<float>(m.NodoX0[k] + fmc * r.DX());
        m.NodoY[k] = static_cast<float>(m.NodoY0[k] + fmc * r.DY());
    }
}

} // namespace ktx
