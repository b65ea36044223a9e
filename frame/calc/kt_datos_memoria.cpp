/*
 * Keeps the open project's load tables in memory and, per project text path, a full copy of each
 * project closed as calculated. Opening empties the tables and then either restores the kept copy
 * or starts at state 0; closing stores the state, then keeps or drops the copy. In between, the
 * model records its loads here, and ArmaHipotesis turns them into the loads of one hypothesis. The
 * model belongs to the caller and must be set through UsaModelo first.
 */
#include "frame/calc/kt_datos_memoria.h"

#include "frame/util/project_context.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ktx {

namespace {

// The key of the open project: its text file as the system names it, whatever case it was given.
std::string ClaveProyecto()
{
    return platform::resolvePath(frame::ArchivoTextoProyecto());
}

bool EsCalculado(int estado)
{
    // A project closed at 5, checked but not calculated, is not kept.
    return estado >= 10;
}

} // namespace

TKantra& DatosMemoria::modelo() const
{
    if (!modelo_)
        throw std::logic_error("project store without its model");
    return *modelo_;
}

void DatosMemoria::VaciaTablas()
{
    CAR_.clear();
    CANE_.clear();
    CAN_.clear();
    BAC_.clear();
}

void DatosMemoria::AbreProyecto()
{
    VaciaTablas();
    auto it = calculados_.find(ClaveProyecto());
    if (it == calculados_.end()) {
        frame::EstadoProyecto = 0;
        estadoGuardado_ = 0;
        return;
    }
    const Proyecto& p = it->second;
    TKantra& m = modelo();
    m = p.modelo;
    // The assignment replaces the whole model, so it is tied to this store's tables again.
    m.UsaTablas(this);
    CAR_ = p.CAR;
    CANE_ = p.CANE;
    frame::EstadoProyecto = p.estado;
    estadoGuardado_ = p.estado;
}

void DatosMemoria::CierraProyecto()
{
    // The state goes first because the choice below reads estadoGuardado_, not the global.
    GuardaEstado();
    const std::string clave = ClaveProyecto();
    if (EsCalculado(estadoGuardado_))
        calculados_.insert_or_assign(clave, Proyecto{estadoGuardado_, modelo(), CAR_, CANE_});
    else
        calculados_.erase(clave);
    VaciaTablas();
}

void DatosMemoria::GuardaEstado()
{
    estadoGuardado_ = frame::EstadoProyecto;
}

bool DatosMemoria::Guarda(const std::string& archivoTexto) const
{
    return calculados_.count(platform::resolvePath(archivoTexto)) != 0;
}

// The views that show these tables are not there yet; the model itself is what closing keeps.
void DatosMemoria::CopiaModelo() { }

int DatosMemoria::CuentaBarras(char tipo) const
{
    const TKantra& m = modelo();
    int n = 0;
    for (int b = 1; b <= m.NumBarras; ++b) {
        // Bars whose material number lies outside 1..Num are not counted, which also keeps the
        // index below in range.
        const int mat = m.BarraMat[b];
        if (mat >= 1 && mat <= m.Materiales.Num && m.Materiales.Mat[mat].Tipo == tipo)
            ++n;
    }
    return n;
}

int DatosMemoria::ArmaDimH()
{
    return CuentaBarras('H');
}

int DatosMemoria::ArmaDimA()
{
    return CuentaBarras('A');
}

void DatosMemoria::VaciaTabla(TablaModelo tabla)
{
    if (tabla == TablaModelo::CAR)
        CAR_.clear();
    else if (tabla == TablaModelo::CANE)
        CANE_.clear();
}

void DatosMemoria::GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2, double Angulo)
{
    // A load number is unique: defining it again drops the old entry and puts the new one last.
    std::erase_if(CAR_, [&](const DefinicionCarga& d) { return d.Numero == Nro; });
    CAR_.push_back({Nro, Tipo, Local, L1, L2, q1, q2, Angulo});
}

bool DatosMemoria::ExisteCarga(int Nro)
{
    return std::any_of(CAR_.begin(), CAR_.end(), [&](const DefinicionCarga& d) { return d.Numero == Nro; });
}

void DatosMemoria::AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M)
{
    CANE_.push_back({nodo, desc, Estado, FX, FY, M});
}

void DatosMemoria::RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita)
{
    for (const CargaNodo& c : CANE_)
        visita(c);
}

void DatosMemoria::SacaCargasNodo(int nodo)
{
    std::erase_if(CANE_, [&](const CargaNodo& c) { return c.NODO == nodo; });
    // Nodes above the removed one move down a number, and their loads follow: with node 2 gone, a
    // load on 3 is now on 2. DESC stays as it was.
    for (CargaNodo& c : CANE_)
        if (c.NODO > nodo)
            --c.NODO;
}

double DatosMemoria::AreaPerfil(int, int)
{
    return 0.0;
}

double DatosMemoria::InerciaPerfil(int, int)
{
    return 0.0;
}

void DatosMemoria::ArmaHipotesis(int h)
{
    const TKantra& m = modelo();
    CAN_.clear();
    BAC_.clear();
    for (int k = 1; k <= m.CargasBarra.Num; ++k) {
        const TCargaBarra& a = m.CargasBarra.Item[k];
        const double f = m.FactorHip[h][a.Estado];
        // The absolute value lets negative factors through; only loads whose state does not act in
        // this hypothesis are left out. Bar loads carry the factor beside the load number, while
        // node loads below are stored already multiplied.
        if (std::fabs(f) > 1e-8)
            BAC_.push_back({a.Barra, a.Carga, f});
    }
    // Groups the loads by bar; being stable, it keeps the model's order among loads of the same
    // bar.
    std::stable_sort(BAC_.begin(), BAC_.end(), [](const auto& x, const auto& y) { return x.BARR < y.BARR; });
    for (const CargaNodo& c : CANE_) {
        const double f = m.FactorHip[h][c.ESTA];
        if (std::fabs(f) > 1e-8)
            CAN_.push_back({c.NODO, f * c.CARX, f * c.CARY, f * c.CARG});
    }
}

} // namespace ktx
