/*
 * Moves the truss model into the project tables and back. CopiaModelo writes the checked geometry,
 * ArmaHipotesis combines the loads of CANE into CAN for one hypothesis, GuardaResultados stores
 * what was calculated, and LeeModelo rebuilds the model from the same tables. The node numbers in
 * CANE are shifted when a node is inserted or taken out. The model is reached through a pointer
 * this class does not own, and the work that needs it throws while none is set.
 */
#include "truss/data/zm_dm1.h"

#include "frame/data/ktx_transferencias.h"
#include "frame/util/project_context.h"
#include "platform/core/ui_services.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace zmx {

using frame::Fila;

namespace {

TablaZmx tablaDe(TablaModelo t)
{
    switch (t) {
    case TablaModelo::CANE: return TablaZmx::CANE;
    case TablaModelo::DEN: return TablaZmx::DEN;
    case TablaModelo::APOR: return TablaZmx::APOR;
    }
    // Reached only by a value outside the three cases, since each of them returns.
    throw std::logic_error("table the model does not know");
}

} // namespace

TDM1::TDM1(frame::FabricaTablas& fabrica, TKantra* modelo)
    : ModuloDatos(EsquemasZmx(), fabrica, {".ZRW", ".ZMX", "para"})
    , modelo_(modelo)
{
    etiquetaResultados(TablaZmx::DEN, ExisteFNod);
    etiquetaResultados(TablaZmx::APOR, ExisteFApo);
    enlaza(DSNod, TablaZmx::NOD, &DSNodDataChange);
    enlaza(DsBar, TablaZmx::BAR, &DsBarDataChange);
    enlaza(DSApo, TablaZmx::APO, &DSApoDataChange);
    enlaza(DSMat, TablaZmx::MAT);
    enlaza(DsSec, TablaZmx::SEC);
    enlaza(DsCaN, TablaZmx::CANE);
    enlaza(DsDen, TablaZmx::DEN);
    enlaza(DsApoR, TablaZmx::APOR);
    enlaza(DsImp, TablaZmx::IMP);
    enlaza(DSAce, TablaZmx::ACE);
    enlaza(DsBul, TablaZmx::BUL);
    enlaza(DsDimA, TablaZmx::DIMA, &DsDimADataChange);
}

void TDM1::enlaza(platform::TDataSource& fuente, TablaZmx t, const std::function<void()>* alCambiar)
{
    fuente.SetDataSet(&Tabla(t).DataSet());
    // The lambda keeps the address of the member, not its content, so a window can set or clear
    // its callback long after the constructor linked the source. An empty one is skipped.
    if (alCambiar)
        fuente.OnDataChange = [alCambiar](platform::TField*) {
            if (*alCambiar)
                (*alCambiar)();
        };
}

void TDM1::etiquetaResultados(TablaZmx t, const std::function<bool()>& vista)
{
    // The number of hypotheses is asked for each time the lambda runs, because it changes with the
    // project and UsaModelo can put another model in place. Without a model the answer is nullopt,
    // not a throw.
    frame::DefineEtiquetaHipotesis(
        Tabla(t), [this]() -> std::optional<int> { return modelo_ ? std::optional<int>(modelo_->NumHipotesis) : std::nullopt; },
        vista);
}

TKantra& TDM1::modelo() const
{
    if (!modelo_)
        throw std::logic_error("data module without a model");
    return *modelo_;
}

void TDM1::VaciaTablas()
{
    for (TablaZmx t : {TablaZmx::PRO, TablaZmx::HFA, TablaZmx::NOD, TablaZmx::BAR, TablaZmx::APO, TablaZmx::CAN,
             TablaZmx::MAT, TablaZmx::SEC, TablaZmx::CANE, TablaZmx::DEN, TablaZmx::APOR})
        Tabla(t).Vacia();
}

// The old rows go first, so a refill never adds to them. The function passed in walks the model
// and hands each row to the lambda, which appends it; inactivos lasts until the last row is in.
void TDM1::llena(TablaZmx t, void (*filas)(const TKantra&, const VisitaFila&))
{
    frame::TablaTrabajo& tabla = Tabla(t);
    tabla.Vacia();
    frame::ControlesInactivos inactivos(tabla);
    filas(modelo(), [&](const Fila& f) { tabla.Agrega(f); });
}

void TDM1::CopiaModelo()
{
    TomaHuellaTexto();
    // The check's progress box is showing: the copy only reports its steps in it.
    platform::ProgressBox& progreso = platform::progressBox();
    progreso.MuestraPaso("Copiando Nodos");
    llena(TablaZmx::NOD, FilasNodos);
    progreso.MuestraPaso("Copiando Barras");
    llena(TablaZmx::BAR, FilasBarras);
    llena(TablaZmx::APO, FilasApoyos);
    progreso.MuestraPaso("Copiando Materiales");
    llena(TablaZmx::MAT, FilasMateriales);
    llena(TablaZmx::SEC, FilasSecciones);
    llena(TablaZmx::HFA, FilasHipotesis);
}

int TDM1::ArmaDimA()
{
    TKantra& m = modelo();
    frame::TablaTrabajo& dima = Tabla(TablaZmx::DIMA);
    dima.Vacia();
    frame::ControlesInactivos inactivos(dima);
    int n = 0;
    // The smaller count is the limit: with 40 bars of the text and 46 in the model, only bars 1 to
    // 40 are looked at.
    for (int b = 1; b <= std::min<int>(m.NumBarrasOriginal, m.NumBarras); ++b) {
        if (!EsBarraDeAcero(m, b))
            continue;
        Fila f = FilaDimA(m, b);
        const std::optional<Fila> perfil = Tabla(TablaZmx::ACE).Busca(ktx::ClavePerfil(f.Ent("sg"), f.Ent("sc")));
        // A profile that ACE lacks, or whose area is not above 0, is shown as question marks; the
        // bar still gets its row and is counted.
        f.Pon("cperf", perfil && perfil->Num("f") > 0 ? perfil->Txt("desc") : std::string("?????"));
        dima.Agrega(f);
        ++n;
    }
    return n;
}

void TDM1::VaciaTabla(TablaModelo tabla) { Tabla(tablaDe(tabla)).Vacia(); }

void TDM1::AgregaCargaNodo(int nodo, int desc, double FX, double FY, double FZ, int Estado)
{
    Tabla(TablaZmx::CANE).Agrega(FilaCargaNodo({nodo, desc, FX, FY, FZ, Estado}));
}

std::vector<CargaNodo> TDM1::CargasNodo()
{
    std::vector<CargaNodo> cargas;
    Tabla(TablaZmx::CANE).Recorre([&](const Fila& f) { cargas.push_back(zmx::CargaNodoDeFila(f)); });
    return cargas;
}

// Replaces the whole table, so the caller must pass the loads it wants to keep as well as the
// changed ones.
void TDM1::reescribeCargas(const std::vector<CargaNodo>& cargas)
{
    frame::TablaTrabajo& cane = Tabla(TablaZmx::CANE);
    cane.Vacia();
    frame::ControlesInactivos inactivos(cane);
    for (const CargaNodo& c : cargas)
        cane.Agrega(FilaCargaNodo(c));
}

// Makes room for a new node by moving up the loads at its number and beyond: inserting node 5
// turns loads at 5 and 7 into 6 and 8 and leaves one at 4. CANE is rewritten only if some load
// moved.
void TDM1::InsertaNodoEnCargas(int nodo)
{
    std::vector<CargaNodo> cargas = CargasNodo();
    bool mueve = false;
    for (CargaNodo& c : cargas)
        if (c.NODO >= nodo) {
            ++c.NODO;
            mueve = true;
        }
    if (mueve)
        reescribeCargas(cargas);
}

// Drops the loads of the node and closes the gap in the numbering: taking out node 5 removes its
// loads, moves one at 7 to 6 and leaves one at 3. The remaining loads keep their order.
void TDM1::SacaCargasNodo(int nodo)
{
    std::vector<CargaNodo> quedan;
    bool cambia = false;
    for (CargaNodo c : CargasNodo()) {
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

// An unknown profile gives 0, which a caller cannot tell from a stored area of 0.
double TDM1::AreaPerfil(int grupo, int codigo)
{
    std::optional<Fila> perfil = Tabla(TablaZmx::ACE).Busca(ktx::ClavePerfil(grupo, codigo));
    return perfil ? perfil->Num("f") : 0.0;
}

// CAN holds one hypothesis at a time, so each call replaces the rows of the one before. Loads of
// several states on one node stay separate rows, and CargasHipotesis can return the same node more
// than once.
void TDM1::ArmaHipotesis(int h)
{
    const std::vector<CargaNodoHipotesis> cargas = CalculaCargasHipotesis(modelo(), h, CargasNodo());
    frame::TablaTrabajo& can = Tabla(TablaZmx::CAN);
    can.Vacia();
    frame::ControlesInactivos inactivos(can);
    for (const CargaNodoHipotesis& c : cargas) {
        Fila f(can.Esquema());
        f.Pon("nodo", c.NODO).Pon("carx", c.CARX).Pon("cary", c.CARY).Pon("carz", c.CARZ);
        can.Agrega(f);
    }
}

std::vector<CargaNodoHipotesis> TDM1::CargasHipotesis()
{
    std::vector<CargaNodoHipotesis> cargas;
    Tabla(TablaZmx::CAN).Recorre([&](const Fila& f) {
        cargas.push_back({f.Ent("nodo"), f.Num("carx"), f.Num("cary"), f.Num("carz")});
    });
    return cargas;
}

void TDM1::GuardaResultados()
{
    // Emptied here too, so that a second calculation without a new check never doubles the results.
    llena(TablaZmx::DEN, FilasDen);
    frame::TablaTrabajo& bar = Tabla(TablaZmx::BAR);
    // The new records are built from the old ones, so all are gathered before the table is
    // emptied. This keeps the geometry fields CopiaModelo wrote and changes only the forces.
    std::vector<Fila> barras;
    bar.Recorre([&](const Fila& f) { barras.push_back(ConEsfuerzos(modelo(), f)); });
    bar.Vacia();
    {
        frame::ControlesInactivos inactivos(bar);
        for (const Fila& f : barras)
            bar.Agrega(f);
    }
    llena(TablaZmx::APOR, FilasApor);
    ResultadosGuardados();
}

frame::Fila TDM1::FilaDeEstado(int estado) { return FilaEstado(modelo(), estado); }

int TDM1::LeeFilaDeEstado(const frame::Fila& fila) { return LeeFilaEstado(modelo(), fila); }

// The order of reading matters. Supports find their node by its number, so the nodes come first;
// result rows are tested against the counts of nodes, bars and supports, so they come after all
// three. The number of hypotheses comes from the state record, which has to be read before the
// forces.
void TDM1::LeeModelo()
{
    platform::HourglassCursor reloj;
    platform::ProgressScope progreso("Leyendo ...");
    TKantra& m = modelo();
    LectorModelo lector(m);
    progreso.Paso("Leyendo Nodos");
    lector.IniciaNodos();
    Tabla(TablaZmx::NOD).Recorre([&](const Fila& f) { lector.Nodo(f); });
    progreso.Paso("Leyendo Barras");
    lector.IniciaBarras();
    Tabla(TablaZmx::BAR).Recorre([&](const Fila& f) { lector.Barra(f); });
    lector.IniciaApoyos();
    Tabla(TablaZmx::APO).Recorre([&](const Fila& f) { lector.Apoyo(f); });
    lector.IniciaMateriales();
    Tabla(TablaZmx::MAT).Recorre([&](const Fila& f) { lector.Material(f); });
    lector.IniciaSecciones();
    Tabla(TablaZmx::SEC).Recorre([&](const Fila& f) { lector.Seccion(f); });
    if (!lector.IniciaResultados()) {
        // No room for the results: the project opens as uncalculated rather than without them.
        frame::EstadoProyecto = 0;
        return;
    }
    progreso.Paso("Leyendo Resultados");
    // BAR is walked a second time because its records also hold the forces, and these need the
    // slots reserved just above.
    Tabla(TablaZmx::BAR).Recorre([&](const Fila& f) { lector.Esfuerzos(f); });
    progreso.Paso("Leyendo Resultados");
    Tabla(TablaZmx::DEN).Recorre([&](const Fila& f) { lector.Den(f); });
    Tabla(TablaZmx::APOR).Recorre([&](const Fila& f) { lector.Apor(f); });
    lector.IniciaHipotesis();
    Tabla(TablaZmx::HFA).Recorre([&](const Fila& f) { lector.Hipotesis(f); });
}

} // namespace zmx
