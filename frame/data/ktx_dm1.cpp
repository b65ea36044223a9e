#include "frame/data/ktx_dm1.h"

#include "frame/util/project_context.h"
#include "platform/core/ui_services.h"

#include <stdexcept>

namespace ktx {

using frame::Fila;

namespace {

TablaKtx tablaDe(TablaModelo t)
{
    switch (t) {
    case TablaModelo::BACE: return TablaKtx::BACE;
    case TablaModelo::CANE: return TablaKtx::CANE;
    case TablaModelo::CAR: return TablaKtx::CAR;
    case TablaModelo::DEN: return TablaKtx::DEN;
    case TablaModelo::SBN: return TablaKtx::SBN;
    case TablaModelo::APOR: return TablaKtx::APOR;
    }
    throw std::logic_error("table the model does not know");
}

} // namespace

TDM1::TDM1(frame::FabricaTablas& fabrica, TKantra* modelo)
    : ModuloDatos(EsquemasKtx(), fabrica, {".KRW", ".KTX", "par4"}), modelo_(modelo)
{
    etiquetaResultados(TablaKtx::DEN, ExisteFNod);
    etiquetaResultados(TablaKtx::SBN, ExisteFBar);
    etiquetaResultados(TablaKtx::APOR, ExisteFApo);
    enlaza(DSNod, TablaKtx::NOD, &DSNodDataChange);
    enlaza(DsBar, TablaKtx::BAR, &DsBarDataChange);
    enlaza(DSApo, TablaKtx::APO, &DSApoDataChange);
    enlaza(DSBac, TablaKtx::BACE, &DSBacDataChange);
    enlaza(DSMat, TablaKtx::MAT);
    enlaza(DsSec, TablaKtx::SEC);
    enlaza(DSSbn, TablaKtx::SBN);
    enlaza(DsCaN, TablaKtx::CANE);
    enlaza(DsDen, TablaKtx::DEN);
    enlaza(DsApoR, TablaKtx::APOR);
    enlaza(DsImp, TablaKtx::IMP);
    enlaza(DsDimH, TablaKtx::DIMH, &DsDimHDataChange);
    enlaza(DSAce, TablaKtx::ACE);
    enlaza(DsDimA, TablaKtx::DIMA, &DsDimADataChange);
}

void TDM1::enlaza(platform::TDataSource& fuente, TablaKtx t, const std::function<void()>* alCambiar)
{
    fuente.SetDataSet(&Tabla(t).DataSet());
    if (alCambiar)
        fuente.OnDataChange = [alCambiar](platform::TField*) {
            if (*alCambiar)
                (*alCambiar)();
        };
}

void TDM1::etiquetaResultados(TablaKtx t, const std::function<bool()>& vista)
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
    for (TablaKtx t : {TablaKtx::PRO, TablaKtx::HFA, TablaKtx::NOD, TablaKtx::BAR, TablaKtx::APO, TablaKtx::CAR,
                       TablaKtx::CAN, TablaKtx::BAC, TablaKtx::MAT, TablaKtx::SEC, TablaKtx::CANE, TablaKtx::BACE,
                       TablaKtx::SBN, TablaKtx::DEN, TablaKtx::APOR})
        Tabla(t).Vacia();
}

void TDM1::llena(TablaKtx t, void (*filas)(const TKantra&, const VisitaFila&))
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
    llena(TablaKtx::NOD, FilasNodos);
    progreso.MuestraPaso("Copiando Barras");
    llena(TablaKtx::BAR, FilasBarras);
    llena(TablaKtx::APO, FilasApoyos);
    llena(TablaKtx::MAT, FilasMateriales);
    llena(TablaKtx::SEC, FilasSecciones);
    progreso.MuestraPaso("Copiando Cargas");
    llena(TablaKtx::BACE, FilasAsignaciones);
    llena(TablaKtx::HFA, FilasHipotesis);
}

int TDM1::ArmaDimH()
{
    llena(TablaKtx::DIMH, FilasDimH);
    return Tabla(TablaKtx::DIMH).NumRegistros();
}

int TDM1::ArmaDimA()
{
    const TKantra& m = modelo();
    frame::TablaTrabajo& dima = Tabla(TablaKtx::DIMA);
    frame::TablaTrabajo& ace = Tabla(TablaKtx::ACE);
    dima.Vacia();
    int n = 0;
    for (int b = 1; b <= m.NumBarras; ++b) {
        if (!EsBarraDeAcero(m, b))
            continue;
        Fila f = FilaDimA(m, b);
        // A section that names no profile of the table keeps what it names, in the model too: the
        // bar is shown as "?????" and left unchecked rather than checked with another profile.
        const std::optional<Fila> perfil = ace.Busca(ClavePerfil(f.Ent("sg"), f.Ent("sc")));
        f.Pon("cperf", perfil && perfil->Num("f") > 0 ? perfil->Txt("desc") : std::string("?????"));
        dima.Agrega(f);
        ++n;
    }
    return n;
}

int TDM1::SeparaVigas() { return frame::SeparaDimensionado(Tabla(TablaKtx::DIMH), Tabla(TablaKtx::DIMV), "V"); }

int TDM1::SeparaColumnas() { return frame::SeparaDimensionado(Tabla(TablaKtx::DIMH), Tabla(TablaKtx::DIMC), "C"); }

void TDM1::VaciaTabla(TablaModelo tabla) { Tabla(tablaDe(tabla)).Vacia(); }

void TDM1::GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2, double Angulo)
{
    frame::GrabaCarga(Tabla(TablaKtx::CAR), {Nro, Tipo, Local, L1, L2, q1, q2, Angulo});
}

bool TDM1::ExisteCarga(int Nro) { return frame::ExisteCarga(Tabla(TablaKtx::CAR), Nro); }

void TDM1::AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M)
{
    frame::AgregaCargaNodo(Tabla(TablaKtx::CANE), {nodo, desc, Estado, FX, FY, M});
}

void TDM1::RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita)
{
    frame::RecorreCargasNodo(Tabla(TablaKtx::CANE), visita);
}

void TDM1::SacaCargasNodo(int nodo) { frame::SacaCargasNodo(Tabla(TablaKtx::CANE), nodo); }

double TDM1::campoPerfil(int grupo, int codigo, const char* campo)
{
    std::optional<Fila> perfil = Tabla(TablaKtx::ACE).Busca(ClavePerfil(grupo, codigo));
    return perfil ? perfil->Num(campo) : 0.0;
}

double TDM1::AreaPerfil(int grupo, int codigo) { return campoPerfil(grupo, codigo, "f"); }

double TDM1::InerciaPerfil(int grupo, int codigo) { return campoPerfil(grupo, codigo, "jmax"); }

void TDM1::ArmaHipotesis(int h)
{
    std::vector<CargaNodo> cargasNodo;
    RecorreCargasNodo([&](const CargaNodo& c) { cargasNodo.push_back(c); });
    frame::LlenaHipotesis(Tabla(TablaKtx::CAN), Tabla(TablaKtx::BAC), CalculaCargasHipotesis(modelo(), h, cargasNodo));
}

std::vector<CargaNodoHipotesis> TDM1::CargasNodoHipotesis() { return frame::CargasNodoHipotesis(Tabla(TablaKtx::CAN)); }

std::vector<CargaBarraHipotesis> TDM1::CargasBarraHipotesis()
{
    return frame::CargasBarraHipotesis(Tabla(TablaKtx::BAC));
}

std::vector<DefinicionCarga> TDM1::DefinicionesCarga() { return frame::DefinicionesCarga(Tabla(TablaKtx::CAR)); }

void TDM1::GuardaResultados()
{
    // Emptied here too, so that a second calculation without a new check never doubles the results.
    llena(TablaKtx::DEN, FilasDen);
    llena(TablaKtx::SBN, FilasSbn);
    llena(TablaKtx::APOR, FilasApor);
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
    Tabla(TablaKtx::NOD).Recorre([&](const Fila& f) { lector.Nodo(f); });
    progreso.Paso("Leyendo Barras");
    lector.IniciaBarras();
    Tabla(TablaKtx::BAR).Recorre([&](const Fila& f) { lector.Barra(f); });
    lector.IniciaApoyos();
    Tabla(TablaKtx::APO).Recorre([&](const Fila& f) { lector.Apoyo(f); });
    lector.IniciaMateriales();
    Tabla(TablaKtx::MAT).Recorre([&](const Fila& f) { lector.Material(f); });
    lector.IniciaSecciones();
    Tabla(TablaKtx::SEC).Recorre([&](const Fila& f) { lector.Seccion(f); });
    progreso.Paso("Leyendo Cargas");
    lector.IniciaAsignaciones();
    Tabla(TablaKtx::BACE).Recorre([&](const Fila& f) { lector.Asignacion(f); });
    progreso.Paso("Leyendo Resultados");
    if (!lector.IniciaResultados()) {
        // No room for the results: the project opens as uncalculated rather than without them.
        frame::EstadoProyecto = 0;
        return;
    }
    Tabla(TablaKtx::DEN).Recorre([&](const Fila& f) { lector.Den(f); });
    Tabla(TablaKtx::SBN).Recorre([&](const Fila& f) { lector.Sbn(f); });
    Tabla(TablaKtx::APOR).Recorre([&](const Fila& f) { lector.Apor(f); });
    lector.IniciaHipotesis();
    Tabla(TablaKtx::HFA).Recorre([&](const Fila& f) { lector.Hipotesis(f); });
}

} // namespace ktx
