#include "grid/data/gvx_dm1.h"

#include "frame/data/tablas_cargas.h"
#include "frame/util/project_context.h"
#include "platform/core/ui_services.h"

#include <stdexcept>

namespace gvx {

using frame::Fila;

namespace {

TablaGvx tablaDe(frame::TablaModelo t)
{
    switch (t) {
    case frame::TablaModelo::BACE: return TablaGvx::BACE;
    case frame::TablaModelo::CANE: return TablaGvx::CANE;
    case frame::TablaModelo::CAR: return TablaGvx::CAR;
    case frame::TablaModelo::DEN: return TablaGvx::DEN;
    case frame::TablaModelo::SBN: return TablaGvx::SBN;
    case frame::TablaModelo::APOR: return TablaGvx::APOR;
    }
    throw std::logic_error("table the model does not know");
}

} // namespace

TDM1::TDM1(frame::FabricaTablas& fabrica, TKantra* modelo)
    : ModuloDatos(EsquemasGvx(), fabrica, {".GRW", ".GVX", "par4"}), modelo_(modelo)
{
    etiquetaResultados(TablaGvx::DEN, ExisteFNod);
    etiquetaResultados(TablaGvx::SBN, ExisteFBar);
    etiquetaResultados(TablaGvx::APOR, ExisteFApo);
    enlaza(DSNod, TablaGvx::NOD, &DSNodDataChange);
    enlaza(DsBar, TablaGvx::BAR, &DsBarDataChange);
    enlaza(DSApo, TablaGvx::APO, &DSApoDataChange);
    enlaza(DSBac, TablaGvx::BACE, &DSBacDataChange);
    enlaza(DSMat, TablaGvx::MAT);
    enlaza(DsSec, TablaGvx::SEC);
    enlaza(DSSbn, TablaGvx::SBN);
    enlaza(DsCaN, TablaGvx::CANE);
    enlaza(DsDen, TablaGvx::DEN);
    enlaza(DsApoR, TablaGvx::APOR);
    enlaza(DsImp, TablaGvx::IMP);
    enlaza(DsDimH, TablaGvx::DIMH, &DsDimHDataChange);
    enlaza(DSDimV, TablaGvx::DIMV);
    enlaza(DSDimC, TablaGvx::DIMC);
}

void TDM1::enlaza(platform::TDataSource& fuente, TablaGvx t, const std::function<void()>* alCambiar)
{
    fuente.SetDataSet(&Tabla(t).DataSet());
    if (alCambiar)
        fuente.OnDataChange = [alCambiar](platform::TField*) {
            if (*alCambiar)
                (*alCambiar)();
        };
}

void TDM1::etiquetaResultados(TablaGvx t, const std::function<bool()>& vista)
{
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
    for (TablaGvx t : {TablaGvx::PRO, TablaGvx::HFA, TablaGvx::NOD, TablaGvx::BAR, TablaGvx::APO, TablaGvx::CAR,
                       TablaGvx::CAN, TablaGvx::BAC, TablaGvx::MAT, TablaGvx::SEC, TablaGvx::CANE, TablaGvx::BACE,
                       TablaGvx::SBN, TablaGvx::DEN, TablaGvx::APOR})
        Tabla(t).Vacia();
}

void TDM1::llena(TablaGvx t, void (*filas)(const TKantra&, const VisitaFila&))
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
    llena(TablaGvx::NOD, FilasNodos);
    progreso.MuestraPaso("Copiando Barras");
    llena(TablaGvx::BAR, FilasBarras);
    llena(TablaGvx::APO, FilasApoyos);
    llena(TablaGvx::MAT, FilasMateriales);
    llena(TablaGvx::SEC, FilasSecciones);
    progreso.MuestraPaso("Copiando Cargas");
    llena(TablaGvx::BACE, FilasAsignaciones);
    llena(TablaGvx::HFA, FilasHipotesis);
}

int TDM1::ArmaDimH()
{
    llena(TablaGvx::DIMH, FilasDimH);
    return Tabla(TablaGvx::DIMH).NumRegistros();
}

int TDM1::SeparaVigas() { return frame::SeparaDimensionado(Tabla(TablaGvx::DIMH), Tabla(TablaGvx::DIMV), "V"); }

int TDM1::SeparaColumnas() { return frame::SeparaDimensionado(Tabla(TablaGvx::DIMH), Tabla(TablaGvx::DIMC), "C"); }

void TDM1::VaciaTabla(frame::TablaModelo tabla) { Tabla(tablaDe(tabla)).Vacia(); }

void TDM1::GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2, double Angulo)
{
    frame::GrabaCarga(Tabla(TablaGvx::CAR), {Nro, Tipo, Local, L1, L2, q1, q2, Angulo});
}

bool TDM1::ExisteCarga(int Nro) { return frame::ExisteCarga(Tabla(TablaGvx::CAR), Nro); }

void TDM1::AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M)
{
    frame::AgregaCargaNodo(Tabla(TablaGvx::CANE), {nodo, desc, Estado, FX, FY, M});
}

void TDM1::RecorreCargasNodo(const std::function<void(const frame::CargaNodo&)>& visita)
{
    frame::RecorreCargasNodo(Tabla(TablaGvx::CANE), visita);
}

void TDM1::SacaCargasNodo(int nodo) { frame::SacaCargasNodo(Tabla(TablaGvx::CANE), nodo); }

void TDM1::ArmaHipotesis(int h)
{
    std::vector<frame::CargaNodo> cargasNodo;
    RecorreCargasNodo([&](const frame::CargaNodo& c) { cargasNodo.push_back(c); });
    frame::LlenaHipotesis(Tabla(TablaGvx::CAN), Tabla(TablaGvx::BAC),
                          frame::CalculaCargasHipotesis(modelo(), h, cargasNodo));
}

std::vector<frame::CargaNodoHipotesis> TDM1::CargasNodoHipotesis()
{
    return frame::CargasNodoHipotesis(Tabla(TablaGvx::CAN));
}

std::vector<frame::CargaBarraHipotesis> TDM1::CargasBarraHipotesis()
{
    return frame::CargasBarraHipotesis(Tabla(TablaGvx::BAC));
}

std::vector<frame::DefinicionCarga> TDM1::DefinicionesCarga() { return frame::DefinicionesCarga(Tabla(TablaGvx::CAR)); }

void TDM1::GuardaResultados()
{
    // Emptied here too, so that a second calculation without a new check never doubles the results.
    llena(TablaGvx::DEN, FilasDen);
    llena(TablaGvx::SBN, FilasSbn);
    llena(TablaGvx::APOR, FilasApor);
    ResultadosGuardados();
}

frame::Fila TDM1::FilaDeEstado(int estado) { return FilaEstado(modelo(), estado); }

int TDM1::LeeFilaDeEstado(const frame::Fila& fila) { return LeeFilaEstado(modelo(), fila); }

void TDM1::LeeModelo()
{
    platform::HourglassCursor reloj;
    platform::ProgressScope progreso("Leyendo ...");
    TKantra& m = modelo();
    LectorModelo lector(m);
    progreso.Paso("Leyendo Nodos");
    lector.IniciaNodos();
    Tabla(TablaGvx::NOD).Recorre([&](const Fila& f) { lector.Nodo(f); });
    progreso.Paso("Leyendo Barras");
    lector.IniciaBarras();
    Tabla(TablaGvx::BAR).Recorre([&](const Fila& f) { lector.Barra(f); });
    lector.IniciaApoyos();
    Tabla(TablaGvx::APO).Recorre([&](const Fila& f) { lector.Apoyo(f); });
    lector.IniciaMateriales();
    Tabla(TablaGvx::MAT).Recorre([&](const Fila& f) { lector.Material(f); });
    lector.IniciaSecciones();
    Tabla(TablaGvx::SEC).Recorre([&](const Fila& f) { lector.Seccion(f); });
    progreso.Paso("Leyendo Cargas");
    lector.IniciaAsignaciones();
    Tabla(TablaGvx::BACE).Recorre([&](const Fila& f) { lector.Asignacion(f); });
    progreso.Paso("Leyendo Resultados");
    if (!lector.IniciaResultados()) {
        // No room for the results: the project opens as uncalculated rather than without them.
        frame::EstadoProyecto = 0;
        return;
    }
    Tabla(TablaGvx::DEN).Recorre([&](const Fila& f) { lector.Den(f); });
    Tabla(TablaGvx::SBN).Recorre([&](const Fila& f) { lector.Sbn(f); });
    Tabla(TablaGvx::APOR).Recorre([&](const Fila& f) { lector.Apor(f); });
    lector.IniciaHipotesis();
    Tabla(TablaGvx::HFA).Recorre([&](const Fila& f) { lector.Hipotesis(f); });
}

} // namespace gvx
