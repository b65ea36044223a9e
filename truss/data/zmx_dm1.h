#pragma once

#include "platform/core/dataset.h"
#include "structure/data/modulo_estructura.h"
#include "truss/core/zmx_base.h"
#include "truss/core/zmx_tablas.h"
#include "truss/data/zmx_esquemas.h"
#include "truss/data/zmx_transferencias.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The space-truss program's data module: its 15 tables, the node loads the check writes, the
// profile lookup, the copy of the model into the tables, the node loads of the hypothesis being
// solved, the results, the steel dimensioning table, and reading a calculated project back. The
// archive of a calculated project is <project>.ZRW.
namespace zmx {

class TDM1 : public shared::ModuloEstructura<TKantra, LectorModelo>, public ModelTables, public TablasCalculo {
public:
    explicit TDM1(shared::FabricaTablas& fabrica, TKantra* modelo = nullptr);

    // The data sources of the profiles, the bolts and the steel design.
    platform::TDataSource DSAce, DsBul, DsDimA;
    std::function<void()> DsDimADataChange;

    // Empties the eleven project tables (not DIMA, the print settings, the profiles or the bolts).
    void VaciaTablas() override;
    // One DIMA record per steel bar of the text (the planar nodes' bars stay out); returns their
    // number.
    int ArmaDimA();

    // ModelTables
    void VaciaTabla(TablaModelo tabla) override;
    void AgregaCargaNodo(int nodo, int desc, double FX, double FY, double FZ, int Estado) override;
    double AreaPerfil(int grupo, int codigo) override;
    void InsertaNodoEnCargas(int nodo) override;
    void SacaCargasNodo(int nodo) override;
    std::vector<CargaNodoHipotesis> CargasHipotesis() override;
    void DetieneVistasCargas() override;
    void TerminaCargas() override;
    void ReanudaVistasCargas() override;

    // TablasCalculo
    void ArmaHipotesis(int h) override;
    void IniciaHipotesis() override;
    void TerminaHipotesis() override;
    void GuardaResultados() override;
    void AplazaCopia() override { barrasAplazadas_ = true; }
    void CompletaCopia() override;

    // The node loads of every load state (CANE), in table order, the check's lot of them ended
    // first: a calculation reading them finds them in the table too.
    std::vector<CargaNodo> CargasNodo();

private:
    void copiaBarras() override;
    // CANE for anything but the check's appends: the lot of them ended first, so that what is read
    // or changed is the whole table.
    shared::TablaTrabajo& cane();
    // Writes the records the lot holds back and closes it; a failed write raises, the lot closed
    // all the same.
    void terminaLoteCargas();
    // The known loads, or CANE read when they are not known.
    std::vector<CargaNodo> cargasNodo();
    // CANE emptied, and one load appended to it: what they leave in the table is kept as known.
    void vaciaCargasNodo();
    void agregaCargaNodo(const CargaNodo& carga);
    // filaCarga_ into CANE: into the lot while the views are held, else alone.
    void guardaFilaCarga();
    void reescribeCargas(const std::vector<CargaNodo>& cargas);
    CargaNodo comoLaGuarda(CargaNodo c);
    bool cargasNodoConocidas();
    void conoceCargasNodo(std::vector<CargaNodo> cargas);
    // CAN emptied and the loads of one hypothesis written into it.
    void llenaCargasHipotesis(const std::vector<CargaNodoHipotesis>& cargas);
    // Whether CAN takes every value of the loads without the exact decision (shared::CabenConHolgura).
    bool cabenConHolgura(const std::vector<CargaNodoHipotesis>& cargas);

    shared::CargasDeLaCorrida<CargaNodo, CargaNodoHipotesis> corrida_;
    // The results write the bars again whole, forces and all: while a run that stores them checks
    // its text, the check leaves the bars to them (debidas), and CompletaCopia writes the bars the
    // results did not.
    bool barrasAplazadas_ = false;
    bool barrasDebidas_ = false;
    // Each node load the module appends is set in this row.
    shared::Fila filaCarga_;
    // While the views of CANE are held (a check), the loads appended go into it as one lot, from
    // the first one to the first other use of the table; outside, each one goes alone, as nobody
    // would end the lot.
    int vistasDetenidas_ = 0;
    std::unique_ptr<shared::TablaTrabajo::Lote> loteCargas_;
    // How CANE's carx, cary and carz give back a load's numbers, remembered for the last one: the
    // loads of a range of nodes, and the self weight of like nodes, repeat their numbers.
    std::array<shared::GuardadoRecordado, 3> guardadoCarga_;
    // The loads CANE holds, each as the table gives it back: what this module last wrote into it or
    // read from it, trusted only while the table's count of changes is still the one it was then.
    // Reading the table again after the check has just written it would cost as much as writing it.
    std::vector<CargaNodo> cargasNodo_;
    std::optional<std::uint64_t> cambiosCargasNodo_;
};

} // namespace zmx
