#include "truss/data/zmx_dm1.h"

#include "platform/core/ui_services.h"
#include "structure/data/clave_perfil.h"
#include "structure/util/project_context.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zmx {

using shared::Fila;

namespace {

TablaZmx tablaDe(TablaModelo t)
{
    switch (t) {
    case TablaModelo::CANE: return TablaZmx::CANE;
    case TablaModelo::DEN: return TablaZmx::DEN;
    case TablaModelo::APOR: return TablaZmx::APOR;
    }
    throw std::logic_error("table the model does not know");
}

const shared::Campo& campoCane(std::string_view nombre) { return *EsquemaZmx(TablaZmx::CANE).campo(nombre); }

} // namespace

TDM1::TDM1(shared::FabricaTablas& fabrica, TKantra* modelo)
    : ModuloEstructura(EsquemasZmx(), fabrica, {".ZRW", ".ZMX", "para"}, modelo),
      filaCarga_(EsquemaZmx(TablaZmx::CANE)),
      guardadoCarga_{shared::GuardadoRecordado(campoCane("carx")), shared::GuardadoRecordado(campoCane("cary")),
          shared::GuardadoRecordado(campoCane("carz"))}
{
    enlaza(DSAce, TablaZmx::ACE);
    enlaza(DsBul, TablaZmx::BUL);
    enlaza(DsDimA, TablaZmx::DIMA, &DsDimADataChange);
}

void TDM1::VaciaTablas()
{
    corrida_.DescartaHipotesis();
    terminaLoteCargas();
    for (TablaZmx t : {TablaZmx::PRO, TablaZmx::HFA, TablaZmx::NOD, TablaZmx::BAR, TablaZmx::APO, TablaZmx::CAN,
             TablaZmx::MAT, TablaZmx::SEC, TablaZmx::CANE, TablaZmx::DEN, TablaZmx::APOR})
        Tabla(t).Vacia();
}

int TDM1::ArmaDimA()
{
    TKantra& m = modelo();
    shared::TablaTrabajo& dima = Tabla(TablaZmx::DIMA);
    dima.Vacia();
    shared::ControlesInactivos inactivos(dima);
    int n = 0;
    for (int b = 1; b <= std::min<int>(m.NumBarrasOriginal, m.NumBarras); ++b) {
        if (!EsBarraDeAcero(m, b))
            continue;
        Fila f = FilaDimA(m, b);
        const std::optional<Fila> perfil = Tabla(TablaZmx::ACE).Busca(shared::ClavePerfil(f.Ent("sg"), f.Ent("sc")));
        f.Pon("cperf", perfil && perfil->Num("f") > 0 ? perfil->Txt("desc") : std::string("?????"));
        dima.Agrega(f);
        ++n;
    }
    return n;
}

void TDM1::VaciaTabla(TablaModelo tabla)
{
    if (tabla == TablaModelo::CANE)
        vaciaCargasNodo();
    else
        Tabla(tablaDe(tabla)).Vacia();
}

void TDM1::AgregaCargaNodo(int nodo, int desc, double FX, double FY, double FZ, int Estado)
{
    agregaCargaNodo({nodo, desc, FX, FY, FZ, Estado});
}

void TDM1::copiaBarras()
{
    if (barrasAplazadas_)
        barrasDebidas_ = true;
    else
        ModuloEstructura::copiaBarras();
}

void TDM1::CompletaCopia()
{
    barrasAplazadas_ = false;
    if (std::exchange(barrasDebidas_, false))
        copiaBarras();
}

void TDM1::vaciaCargasNodo()
{
    cane().Vacia();
    conoceCargasNodo({});
}

void TDM1::agregaCargaNodo(const CargaNodo& carga)
{
    const bool conocidas = cargasNodoConocidas();
    PonCargaNodo(filaCarga_, carga);
    guardaFilaCarga();
    if (!conocidas) {
        cambiosCargasNodo_.reset();
        return;
    }
    cargasNodo_.push_back(comoLaGuarda(carga));
    cambiosCargasNodo_ = Tabla(TablaZmx::CANE).Cambios();
}

// A row the lot refused drops it, which leaves the table holding the rows before whole or none of
// them: which one is not known, so the loads are read again.
void TDM1::guardaFilaCarga()
{
    if (vistasDetenidas_ == 0) {
        cane().Agrega(filaCarga_);
        return;
    }
    if (!loteCargas_)
        loteCargas_ = Tabla(TablaZmx::CANE).AbreLote();
    try {
        loteCargas_->Agrega(filaCarga_);
    } catch (...) {
        loteCargas_.reset();
        cambiosCargasNodo_.reset();
        throw;
    }
}

shared::TablaTrabajo& TDM1::cane()
{
    terminaLoteCargas();
    return Tabla(TablaZmx::CANE);
}

// The loads known before the end are those the table holds once its records are written; after a
// failed write it may hold none of them.
void TDM1::terminaLoteCargas()
{
    if (!loteCargas_)
        return;
    const std::unique_ptr<shared::TablaTrabajo::Lote> lote = std::move(loteCargas_);
    const bool conocidas = cargasNodoConocidas();
    try {
        lote->Termina();
    } catch (...) {
        cambiosCargasNodo_.reset();
        throw;
    }
    if (conocidas)
        cambiosCargasNodo_ = Tabla(TablaZmx::CANE).Cambios();
}

// The load of a row that took it as CANE gives it back once stored: a row refuses a number its
// field cannot hold, and a whole number it holds reads back as it is.
CargaNodo TDM1::comoLaGuarda(CargaNodo c)
{
    c.CARX = guardadoCarga_[0](c.CARX);
    c.CARY = guardadoCarga_[1](c.CARY);
    c.CARZ = guardadoCarga_[2](c.CARZ);
    return c;
}

bool TDM1::cargasNodoConocidas()
{
    return cambiosCargasNodo_ && Tabla(TablaZmx::CANE).Cambios() == cambiosCargasNodo_;
}

void TDM1::conoceCargasNodo(std::vector<CargaNodo> cargas)
{
    cargasNodo_ = std::move(cargas);
    cambiosCargasNodo_ = Tabla(TablaZmx::CANE).Cambios();
}

void TDM1::DetieneVistasCargas()
{
    Tabla(TablaZmx::CANE).DesactivaControles();
    ++vistasDetenidas_;
}

void TDM1::TerminaCargas() { terminaLoteCargas(); }

// Views let go without TerminaCargas (a check broken off) drop the lot, which never raises and
// leaves the table holding its records whole or none of them: the loads are read again.
void TDM1::ReanudaVistasCargas()
{
    if (--vistasDetenidas_ == 0 && loteCargas_) {
        loteCargas_.reset();
        cambiosCargasNodo_.reset();
    }
    Tabla(TablaZmx::CANE).ActivaControles();
}

std::vector<CargaNodo> TDM1::CargasNodo()
{
    terminaLoteCargas();
    return cargasNodo();
}

std::vector<CargaNodo> TDM1::cargasNodo()
{
    if (cargasNodoConocidas())
        return cargasNodo_;
    std::vector<CargaNodo> cargas;
    cane().Recorre([&](const Fila& f) { cargas.push_back(zmx::CargaNodoDeFila(f)); });
    conoceCargasNodo(cargas);
    return cargas;
}

void TDM1::reescribeCargas(const std::vector<CargaNodo>& cargas)
{
    vaciaCargasNodo();
    shared::ControlesInactivos inactivos(cane());
    for (const CargaNodo& c : cargas)
        agregaCargaNodo(c);
}

void TDM1::InsertaNodoEnCargas(int nodo)
{
    std::vector<CargaNodo> cargas = cargasNodo();
    bool mueve = false;
    for (CargaNodo& c : cargas)
        if (c.NODO >= nodo) {
            ++c.NODO;
            mueve = true;
        }
    if (mueve)
        reescribeCargas(cargas);
}

void TDM1::SacaCargasNodo(int nodo)
{
    std::vector<CargaNodo> quedan;
    bool cambia = false;
    for (CargaNodo c : cargasNodo()) {
        if (c.NODO == nodo) {
            cambia = true;
            continue;
        }
        if (c.NODO > nodo) {
            --c.NODO;
            cambia = true;
        }
        quedan.push_back(c);
    }
    if (cambia)
        reescribeCargas(quedan);
}

double TDM1::AreaPerfil(int grupo, int codigo)
{
    std::optional<Fila> perfil = Tabla(TablaZmx::ACE).Busca(shared::ClavePerfil(grupo, codigo));
    return perfil ? perfil->Num("f") : 0.0;
}

void TDM1::IniciaHipotesis() { corrida_.Inicia(CargasNodo()); }

void TDM1::TerminaHipotesis() { corrida_.Termina(); }

void TDM1::ArmaHipotesis(int h)
{
    corrida_.DescartaHipotesis();
    std::vector<CargaNodoHipotesis> cargas =
        CalculaCargasHipotesis(modelo(), h, corrida_.DeEstados([this] { return CargasNodo(); }));
    corrida_.Escribe([this, cargas] { llenaCargasHipotesis(cargas); }, cabenConHolgura(cargas));
    // The calculation reads the loads as the table gives them back, each number as its field holds it.
    const shared::EsquemaTabla& esquema = Tabla(TablaZmx::CAN).Esquema();
    const Fila f(esquema);
    shared::GuardadoRecordado carx(esquema.campos[f.Lugar("carx")]);
    shared::GuardadoRecordado cary(esquema.campos[f.Lugar("cary")]);
    shared::GuardadoRecordado carz(esquema.campos[f.Lugar("carz")]);
    for (CargaNodoHipotesis& c : cargas) {
        c.CARX = carx(c.CARX);
        c.CARY = cary(c.CARY);
        c.CARZ = carz(c.CARZ);
    }
    corrida_.GuardaHipotesis(std::move(cargas));
}

void TDM1::llenaCargasHipotesis(const std::vector<CargaNodoHipotesis>& cargas)
{
    shared::TablaTrabajo& can = Tabla(TablaZmx::CAN);
    can.Vacia();
    Fila f(can.Esquema());
    const std::size_t nodo = f.Lugar("nodo"), carx = f.Lugar("carx"), cary = f.Lugar("cary"), carz = f.Lugar("carz");
    {
        shared::ControlesInactivos inactivos(can);
        const std::unique_ptr<shared::TablaTrabajo::Lote> lote = can.AbreLote();
        for (const CargaNodoHipotesis& c : cargas) {
            f.PonEn(nodo, c.NODO).PonEn(carx, c.CARX).PonEn(cary, c.CARY).PonEn(carz, c.CARZ);
            lote->Agrega(f);
        }
        lote->Termina();
    }
}

bool TDM1::cabenConHolgura(const std::vector<CargaNodoHipotesis>& cargas)
{
    return shared::CabenConHolgura(Tabla(TablaZmx::CAN).Esquema(), cargas, std::pair{"nodo", &CargaNodoHipotesis::NODO},
        std::pair{"carx", &CargaNodoHipotesis::CARX}, std::pair{"cary", &CargaNodoHipotesis::CARY},
        std::pair{"carz", &CargaNodoHipotesis::CARZ});
}

std::vector<CargaNodoHipotesis> TDM1::CargasHipotesis()
{
    return corrida_.DeHipotesis([this] {
        std::vector<CargaNodoHipotesis> cargas;
        Tabla(TablaZmx::CAN).Recorre([&](const Fila& f) {
            cargas.push_back({f.Ent("nodo"), f.Num("carx"), f.Num("cary"), f.Num("carz")});
        });
        return cargas;
    });
}

void TDM1::GuardaResultados()
{
    // Emptied here too, so that a second calculation without a new check never doubles the results.
    llena(TablaZmx::DEN, FilasDen);
    // The bars of the table are those the model was copied or read from: they are written again
    // from the model rather than read back, each with its forces.
    llena(TablaZmx::BAR, FilasBarrasConEsfuerzos);
    barrasDebidas_ = false;
    llena(TablaZmx::APOR, FilasApor);
    ResultadosGuardados();
}

} // namespace zmx
