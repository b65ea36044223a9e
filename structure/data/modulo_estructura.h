#pragma once

#include "platform/core/dataset.h"
#include "platform/core/ui_services.h"
#include "structure/calc/tablas_calculo.h"
#include "structure/data/modulo_datos.h"
#include "structure/data/tablas_cargas.h"
#include "structure/data/transferencias.h"
#include "structure/model/model_tables.h"
#include "structure/util/project_context.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

// The part of a program's data module that works on its model, written once for every kind of
// structure: the tables by the program's names, the data sources of the views, the copy of a
// checked model into the tables and reading a calculated one back. `Lector` reads the program's
// records back: `LectorModelo<Modelo>`, or one that also reads what only that program stores.
namespace shared {

// The loads a calculation run asks for again and again, held while it lasts: the node loads of
// every load state, read once when the run starts to build its hypotheses, and those of the
// hypothesis last built, of each kind (`CargaHipotesis`, one per load table) as its table gives
// them back, so that the calculation does not walk the tables just written. Outside a run, and for
// a hypothesis being built or whose building failed, they are read from their tables.
// Each hypothesis built empties its load tables and fills them anew: only the last one's loads
// stay. A run therefore writes them once, when it ends, however it ends.
template <class CargaNodo, class... CargaHipotesis>
class CargasDeLaCorrida {
public:
    void Inicia(std::vector<CargaNodo> estados)
    {
        estados_ = std::move(estados);
        hipotesis_.reset();
    }
    // Ends the run, and then writes the load tables it still owes: a failure of that write leaves
    // the run ended all the same.
    void Termina()
    {
        estados_.reset();
        hipotesis_.reset();
        const std::function<void()> debida = std::exchange(debida_, nullptr);
        if (debida)
            debida();
    }
    void DescartaHipotesis() { hipotesis_.reset(); }
    // Writes the load tables of the hypothesis just built through `escribe`: at once outside a run;
    // in a run, when it ends, in place of those of any hypothesis built before. A hypothesis whose
    // values their fields might refuse (`sinRechazo` false) is written at once in a run too, so that
    // a refusal stops the run at it and leaves the tables as the refusing write leaves them.
    void Escribe(std::function<void()> escribe, bool sinRechazo)
    {
        if (estados_ && sinRechazo) {
            debida_ = std::move(escribe);
            return;
        }
        debida_ = nullptr;
        escribe();
    }
    void GuardaHipotesis(std::vector<CargaHipotesis>... cargas)
    {
        if (estados_)
            hipotesis_.emplace(std::move(cargas)...);
    }
    template <class Lee>
    std::vector<CargaNodo> DeEstados(Lee lee) const
    {
        return estados_ ? *estados_ : lee();
    }
    // Hands `visita` the node loads the run read at its start; false, with nothing handed, outside
    // a run.
    template <class Visita>
    bool RecorreEstados(Visita visita) const
    {
        if (!estados_)
            return false;
        for (const CargaNodo& c : *estados_)
            visita(c);
        return true;
    }
    // The loads of kind `Carga`, the first kind unless named.
    template <class Carga = std::tuple_element_t<0, std::tuple<CargaHipotesis...>>, class Lee>
    std::vector<Carga> DeHipotesis(Lee lee) const
    {
        return hipotesis_ ? std::get<std::vector<Carga>>(*hipotesis_) : lee();
    }

private:
    std::optional<std::vector<CargaNodo>> estados_;
    std::optional<std::tuple<std::vector<CargaHipotesis>...>> hipotesis_;
    // The write of the load tables of the hypothesis last built in the run, not yet made.
    std::function<void()> debida_;
};

template <class Modelo, class Lector = LectorModelo<Modelo>>
class ModuloEstructura : public ModuloDatos {
public:
    using TablaPrograma = typename EstructuraDatos<Modelo>::Tabla;

    using ModuloDatos::Tabla;
    TablaTrabajo& Tabla(TablaPrograma t) { return ModuloDatos::Tabla(static_cast<std::size_t>(t)); }

    void UsaModelo(Modelo* modelo) { modelo_ = modelo; }

    // The data sources the grids of the views are bound to.
    platform::TDataSource DSNod, DsBar, DSApo, DSMat, DsSec, DsCaN, DsDen, DsApoR, DsImp;
    // What the open windows do when the data they show changes; the windows set them.
    std::function<void()> DSNodDataChange, DsBarDataChange, DSApoDataChange;
    // Whether the node and restriction views are open: only then do the result rows of DEN and
    // APOR carry the label of their slot.
    std::function<bool()> ExisteFNod, ExisteFApo;

    // After every check: nodes, bars, restrictions, materials, sections, the bar-load assignments
    // of a model that has them and the hypotheses anew from the model.
    void CopiaModelo()
    {
        TomaHuellaTexto();
        // The check's progress box is showing: the copy only reports its steps in it.
        platform::ProgressBox& progreso = platform::progressBox();
        progreso.MuestraPaso("Copiando Nodos");
        llena(TablaPrograma::NOD, FilasNodos<Modelo>);
        progreso.MuestraPaso("Copiando Barras");
        copiaBarras();
        llena(TablaPrograma::APO, FilasApoyos<Modelo>);
        if constexpr (!kCargasDeBarras)
            progreso.MuestraPaso("Copiando Materiales");
        llena(TablaPrograma::MAT, FilasMateriales<Modelo>);
        llena(TablaPrograma::SEC, FilasSecciones<Modelo>);
        if constexpr (kCargasDeBarras) {
            progreso.MuestraPaso("Copiando Cargas");
            llena(TablaPrograma::BACE, FilasAsignaciones<Modelo>);
        }
        llena(TablaPrograma::HFA, FilasHipotesis<Modelo>);
    }

    bool LeeModelo() override
    {
        platform::HourglassCursor reloj;
        platform::ProgressScope progreso("Leyendo ...");
        Lector lector(modelo());
        progreso.Paso("Leyendo Nodos");
        lector.IniciaNodos();
        Tabla(TablaPrograma::NOD).Recorre([&](const Fila& f) { lector.Nodo(f); });
        progreso.Paso("Leyendo Barras");
        lector.IniciaBarras();
        Tabla(TablaPrograma::BAR).Recorre([&](const Fila& f) {
            lector.Barra(f);
            if constexpr (!kCargasDeBarras)
                lector.GuardaEsfuerzos(f);
        });
        lector.IniciaApoyos();
        Tabla(TablaPrograma::APO).Recorre([&](const Fila& f) { lector.Apoyo(f); });
        lector.IniciaMateriales();
        Tabla(TablaPrograma::MAT).Recorre([&](const Fila& f) { lector.Material(f); });
        lector.IniciaSecciones();
        Tabla(TablaPrograma::SEC).Recorre([&](const Fila& f) { lector.Seccion(f); });
        if constexpr (kCargasDeBarras) {
            progreso.Paso("Leyendo Cargas");
            lector.IniciaAsignaciones();
            Tabla(TablaPrograma::BACE).Recorre([&](const Fila& f) { lector.Asignacion(f); });
        }
        Tabla(TablaPrograma::CANE).Recorre([&](const Fila& f) { lector.CargaNodo(f); });
        if constexpr (kCargasDeBarras)
            progreso.Paso("Leyendo Resultados");
        if (!lector.IniciaResultados()) {
            // No room for the results: the project opens as uncalculated rather than without them.
            return false;
        }
        if constexpr (kCargasDeBarras) {
            lector.LeeDen(Tabla(TablaPrograma::DEN));
            lector.LeeSbn(Tabla(TablaPrograma::SBN));
        } else {
            // The axial forces lie in BAR, and were read with the bars.
            progreso.Paso("Leyendo Resultados");
            lector.PonEsfuerzos();
            progreso.Paso("Leyendo Resultados");
            lector.LeeDen(Tabla(TablaPrograma::DEN));
        }
        lector.LeeApor(Tabla(TablaPrograma::APOR));
        lector.IniciaHipotesis();
        Tabla(TablaPrograma::HFA).Recorre([&](const Fila& f) { lector.Hipotesis(f); });
        lector.Termina();
        return true;
    }

protected:
    // A model whose bars carry loads of their own (the plane programs) keeps them and the results
    // along its bars in tables of their own.
    static constexpr bool kCargasDeBarras = requires(Modelo& m) { m.CargasBarra; };

    ModuloEstructura(const std::vector<EsquemaTabla>& esquemas, FabricaTablas& fabrica, Archivos archivos,
        Modelo* modelo)
        : ModuloDatos(esquemas, fabrica, std::move(archivos)), modelo_(modelo)
    {
        etiquetaResultados(TablaPrograma::DEN, ExisteFNod);
        etiquetaResultados(TablaPrograma::APOR, ExisteFApo);
        enlaza(DSNod, TablaPrograma::NOD, &DSNodDataChange);
        enlaza(DsBar, TablaPrograma::BAR, &DsBarDataChange);
        enlaza(DSApo, TablaPrograma::APO, &DSApoDataChange);
        enlaza(DSMat, TablaPrograma::MAT);
        enlaza(DsSec, TablaPrograma::SEC);
        enlaza(DsCaN, TablaPrograma::CANE);
        enlaza(DsDen, TablaPrograma::DEN);
        enlaza(DsApoR, TablaPrograma::APOR);
        enlaza(DsImp, TablaPrograma::IMP);
    }

    // The check's copy of the bars: a module whose results write them again may leave it to them.
    virtual void copiaBarras() { llena(TablaPrograma::BAR, FilasBarras<Modelo>); }

    // The program's state record (FilaEstado, LeeFilaEstado beside its model).
    Fila FilaDeEstado(int estado) override { return FilaEstado(modelo(), estado); }
    int LeeFilaDeEstado(const Fila& fila) override { return LeeFilaEstado(modelo(), fila); }

    Modelo& modelo() const
    {
        if (!modelo_)
            throw std::logic_error("data module without a model");
        return *modelo_;
    }

    // Empties the table and writes the records of `filas` into it.
    void llena(TablaPrograma t, void (*filas)(const Modelo&, const VisitaFila&))
    {
        TablaTrabajo& tabla = Tabla(t);
        tabla.Vacia();
        ControlesInactivos inactivos(tabla);
        const std::unique_ptr<TablaTrabajo::Lote> lote = tabla.AbreLote();
        filas(modelo(), [&](const Fila& f) { lote->Agrega(f); });
        lote->Termina();
    }

    // The result rows of a table carry the label of their slot while `vista` says a view shows it.
    void etiquetaResultados(TablaPrograma t, const std::function<bool()>& vista)
    {
        DefineEtiquetaHipotesis(
            Tabla(t),
            [this]() -> std::optional<int> {
                return modelo_ ? std::optional<int>(modelo_->NumHipotesis) : std::nullopt;
            },
            vista);
    }

    // Binds a data source to a table; `alCambiar` (set later by a window) runs on every change.
    void enlaza(platform::TDataSource& fuente, TablaPrograma t, const std::function<void()>* alCambiar = nullptr)
    {
        fuente.SetDataSet(&Tabla(t).DataSet());
        if (alCambiar)
            fuente.OnDataChange = [alCambiar](platform::TField*) {
                if (*alCambiar)
                    (*alCambiar)();
            };
    }

    Modelo* modelo_;
};

// The data module of a plane program, whose bars carry loads: the load tables the check writes
// (`Tablas`: the model's interface to them), the hypothesis load tables of the calculation and
// the results along the bars.
template <class Modelo, class Tablas = ModelTables>
class ModuloPlano : public ModuloEstructura<Modelo>, public Tablas, public TablasCalculo {
    using Base = ModuloEstructura<Modelo>;

public:
    using typename Base::TablaPrograma;
    using Base::Tabla;

    // The data sources of the bar loads, the results along the bars and the concrete design.
    platform::TDataSource DSBac, DSSbn, DsDimH, DSDimV, DSDimC;
    std::function<void()> DSBacDataChange, DsDimHDataChange;
    // Whether the bar view is open: only then do the rows of SBN carry the label of their slot.
    std::function<bool()> ExisteFBar;

    // Empties the 15 project tables (not the design tables, the print settings or the profiles).
    void VaciaTablas() override
    {
        corrida_.DescartaHipotesis();
        for (TablaPrograma t : {TablaPrograma::PRO, TablaPrograma::HFA, TablaPrograma::NOD, TablaPrograma::BAR,
                 TablaPrograma::APO, TablaPrograma::CAR, TablaPrograma::CAN, TablaPrograma::BAC, TablaPrograma::MAT,
                 TablaPrograma::SEC, TablaPrograma::CANE, TablaPrograma::BACE, TablaPrograma::SBN,
                 TablaPrograma::DEN, TablaPrograma::APOR})
            Tabla(t).Vacia();
    }

    // The concrete design tables: each returns the number of records written.
    int ArmaDimH()
    {
        this->llena(TablaPrograma::DIMH, FilasDimH<Modelo>);
        return Tabla(TablaPrograma::DIMH).NumRegistros();
    }
    int SeparaVigas() { return SeparaDimensionado(Tabla(TablaPrograma::DIMH), Tabla(TablaPrograma::DIMV), "V"); }
    int SeparaColumnas()
    {
        return SeparaDimensionado(Tabla(TablaPrograma::DIMH), Tabla(TablaPrograma::DIMC), "C");
    }

    // ModelTables
    void VaciaTabla(TablaModelo tabla) override { Tabla(tablaDe(tabla)).Vacia(); }
    void GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2,
        double Angulo) override
    {
        shared::GrabaCarga(Tabla(TablaPrograma::CAR), {Nro, Tipo, Local, L1, L2, q1, q2, Angulo});
    }
    bool ExisteCarga(int Nro) override { return shared::ExisteCarga(Tabla(TablaPrograma::CAR), Nro); }
    void AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M) override
    {
        shared::AgregaCargaNodo(Tabla(TablaPrograma::CANE), {nodo, desc, Estado, FX, FY, M});
    }
    void RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita) override
    {
        // The reactions of every hypothesis read the node loads: a run hands the ones it read.
        if (!corrida_.RecorreEstados(visita))
            shared::RecorreCargasNodo(Tabla(TablaPrograma::CANE), visita);
    }
    void SacaCargasNodo(int nodo) override { shared::SacaCargasNodo(Tabla(TablaPrograma::CANE), nodo); }
    void DetieneVistasCargas() override { Tabla(TablaPrograma::CANE).DesactivaControles(); }
    void ReanudaVistasCargas() override { Tabla(TablaPrograma::CANE).ActivaControles(); }

    // TablasCalculo
    void ArmaHipotesis(int h) override
    {
        corrida_.DescartaHipotesis();
        CargasDeHipotesis cargas =
            shared::CalculaCargasHipotesis(this->modelo(), h, corrida_.DeEstados([this] { return cargasNodo(); }));
        const EsquemaTabla& can = Tabla(TablaPrograma::CAN).Esquema();
        const EsquemaTabla& bac = Tabla(TablaPrograma::BAC).Esquema();
        corrida_.Escribe(
            [this, cargas] { LlenaHipotesis(Tabla(TablaPrograma::CAN), Tabla(TablaPrograma::BAC), cargas); },
            CabenConHolgura(can, bac, cargas));
        corrida_.GuardaHipotesis(ComoLasGuarda(can, std::move(cargas.nodos)), ComoLasGuarda(bac, cargas.barras));
    }
    void IniciaHipotesis() override { corrida_.Inicia(cargasNodo()); }
    void TerminaHipotesis() override { corrida_.Termina(); }
    std::vector<CargaNodoHipotesis> CargasNodoHipotesis() override
    {
        return corrida_.DeHipotesis([this] { return shared::CargasNodoHipotesis(Tabla(TablaPrograma::CAN)); });
    }
    std::vector<CargaBarraHipotesis> CargasBarraHipotesis() override
    {
        return corrida_.template DeHipotesis<CargaBarraHipotesis>(
            [this] { return shared::CargasBarraHipotesis(Tabla(TablaPrograma::BAC)); });
    }
    std::vector<DefinicionCarga> DefinicionesCarga() override
    {
        return shared::DefinicionesCarga(Tabla(TablaPrograma::CAR));
    }
    void GuardaResultados() override
    {
        // Emptied here too, so that a second calculation without a new check never doubles the results.
        this->llena(TablaPrograma::DEN, FilasDen<Modelo>);
        this->llena(TablaPrograma::SBN, FilasSbn<Modelo>);
        anotaEscrituraSbn();
        this->llena(TablaPrograma::APOR, FilasApor<Modelo>);
        this->ResultadosGuardados();
    }

    // The records of SBN that hold a bar's results while SBN holds what GuardaResultados wrote
    // (FilasSbn: one record per slot and group, bar after bar); none once anything else changed it.
    std::optional<VentanaRegistros> RegistrosSbnDeBarra(std::int64_t barra)
    {
        const EscrituraSbn& e = escrituraSbn_;
        if (!e.cambios || Tabla(TablaPrograma::SBN).Cambios() != e.cambios || barra < 1 || barra > e.barras)
            return std::nullopt;
        const int b = static_cast<int>(barra);
        return VentanaRegistros{(b - 1) * e.porBarra + 1, b * e.porBarra};
    }

protected:
    ModuloPlano(const std::vector<EsquemaTabla>& esquemas, FabricaTablas& fabrica, ModuloDatos::Archivos archivos,
        Modelo* modelo)
        : Base(esquemas, fabrica, std::move(archivos), modelo)
    {
        this->etiquetaResultados(TablaPrograma::SBN, ExisteFBar);
        this->enlaza(DSBac, TablaPrograma::BACE, &DSBacDataChange);
        this->enlaza(DSSbn, TablaPrograma::SBN);
        this->enlaza(DsDimH, TablaPrograma::DIMH, &DsDimHDataChange);
    }

private:
    // What SBN held when GuardaResultados wrote it: its count of changes then, and the layout.
    struct EscrituraSbn {
        std::optional<std::uint64_t> cambios;
        int barras = 0;
        int porBarra = 0;
    };

    void anotaEscrituraSbn()
    {
        const Modelo& m = this->modelo();
        escrituraSbn_ = {Tabla(TablaPrograma::SBN).Cambios(), m.NumBarras,
            (m.NumHipotesis + 2) * static_cast<int>(std::size(EstructuraDatos<Modelo>::gruposSbn))};
    }

    std::vector<CargaNodo> cargasNodo()
    {
        std::vector<CargaNodo> cargas;
        shared::RecorreCargasNodo(Tabla(TablaPrograma::CANE), [&](const CargaNodo& c) { cargas.push_back(c); });
        return cargas;
    }

    CargasDeLaCorrida<CargaNodo, CargaNodoHipotesis, CargaBarraHipotesis> corrida_;
    EscrituraSbn escrituraSbn_;

    static TablaPrograma tablaDe(TablaModelo t)
    {
        switch (t) {
        case TablaModelo::BACE: return TablaPrograma::BACE;
        case TablaModelo::CANE: return TablaPrograma::CANE;
        case TablaModelo::CAR: return TablaPrograma::CAR;
        case TablaModelo::DEN: return TablaPrograma::DEN;
        case TablaModelo::SBN: return TablaPrograma::SBN;
        case TablaModelo::APOR: return TablaPrograma::APOR;
        }
        throw std::logic_error("table the model does not know");
    }
};

} // namespace shared
