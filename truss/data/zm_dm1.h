#pragma once

#include "frame/data/modulo_datos.h"
#include "platform/core/dataset.h"
#include "truss/core/zm_base.h"
#include "truss/core/zm_tablas.h"
#include "truss/data/zm_esquemas.h"
#include "truss/data/zm_transferencias.h"

#include <functional>
#include <vector>

// The space-truss program's data module: its 15 tables, the node loads the check writes, the
// profile lookup, the copy of the model into the tables, the node loads of the hypothesis being
// solved, the results, the steel dimensioning table, and reading a calculated project back. The
// archive of a calculated project is <project>.ZRW.
namespace zmx {

class TDM1 : public frame::ModuloDatos, public ModelTables, public TablasCalculo {
public:
    explicit TDM1(frame::FabricaTablas& fabrica, TKantra* modelo = nullptr);

    using ModuloDatos::Tabla;
    frame::TablaTrabajo& Tabla(TablaZmx t) { return ModuloDatos::Tabla(static_cast<std::size_t>(t)); }

    void UsaModelo(TKantra* modelo) { modelo_ = modelo; }

    // The data sources the grids of the views are bound to.
    platform::TDataSource DSNod, DsBar, DSApo, DSMat, DsSec, DsCaN, DsDen, DsApoR, DsImp, DSAce, DsBul, DsDimA;
    // What the open windows do when the data they show changes; the windows set them.
    std::function<void()> DsBarDataChange, DSNodDataChange, DSApoDataChange, DsDimADataChange;
    // Whether the node and restraint views are open: only then do the result rows of DEN and APOR
    // carry the label of their slot.
    std::function<bool()> ExisteFNod, ExisteFApo;

    // Empties the eleven project tables (not DIMA, the print settings, the profiles or the bolts).
    void VaciaTablas() override;
    // After every check: NOD, BAR, APO, MAT, SEC and HFA anew from the model.
    void CopiaModelo();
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

    // TablasCalculo
    void ArmaHipotesis(int h) override;
    void GuardaResultados() override;

    // The node loads of every load state (CANE), in table order.
    std::vector<CargaNodo> CargasNodo();

    void LeeModelo() override;

protected:
    frame::Fila FilaDeEstado(int estado) override;
    int LeeFilaDeEstado(const frame::Fila& fila) override;

private:
    TKantra& modelo() const;
    void llena(TablaZmx t, void (*filas)(const TKantra&, const VisitaFila&));
    void reescribeCargas(const std::vector<CargaNodo>& cargas);
    void etiquetaResultados(TablaZmx t, const std::function<bool()>& vista);
    void enlaza(platform::TDataSource& fuente, TablaZmx t, const std::function<void()>* alCambiar = nullptr);

    TKantra* modelo_;
};

} // namespace zmx
