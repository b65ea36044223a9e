#pragma once

#include "frame/calc/tablas_calculo.h"
#include "frame/data/modulo_datos.h"
#include "frame/model/model_tables.h"
#include "grid/core/gv_base.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/data/gvx_transferencias.h"

#include <functional>

// The plane-grid program's data module: its 19 tables, the load writers of the check, the copy of
// the model into the tables, the hypothesis load tables of the calculation, the results, and
// reading a calculated project back from its archive <project>.GRW.
namespace gvx {

class TDM1 : public frame::ModuloDatos, public frame::ModelTables, public frame::TablasCalculo {
public:
    explicit TDM1(frame::FabricaTablas& fabrica, TKantra* modelo = nullptr);

    using ModuloDatos::Tabla;
    frame::TablaTrabajo& Tabla(TablaGvx t) { return ModuloDatos::Tabla(static_cast<std::size_t>(t)); }

    void UsaModelo(TKantra* modelo) { modelo_ = modelo; }

    // The data sources the grids of the views are bound to.
    platform::TDataSource DSNod, DsBar, DSApo, DSBac, DSMat, DsSec, DSSbn, DsCaN, DsDen, DsApoR, DsImp, DsDimH, DSDimV,
        DSDimC;
    // What the open windows do when the data they show changes; the windows set them.
    std::function<void()> DSNodDataChange, DsBarDataChange, DSApoDataChange, DSBacDataChange, DsDimHDataChange;

    // Whether the node, bar and restriction views are open: only then do the result rows of
    // DEN, SBN and APOR carry the label of their slot.
    std::function<bool()> ExisteFNod, ExisteFBar, ExisteFApo;

    // Empties the 15 project tables (not the design tables nor the print settings).
    void VaciaTablas() override;
    // After every check: NOD, BAR, APO, MAT, SEC, BACE and HFA anew from the model.
    void CopiaModelo();

    // The concrete design tables: each returns the number of records written.
    int ArmaDimH();
    int SeparaVigas();
    int SeparaColumnas();

    // frame::ModelTables
    void VaciaTabla(frame::TablaModelo tabla) override;
    void GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2,
                    double Angulo) override;
    bool ExisteCarga(int Nro) override;
    void AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M) override;
    void RecorreCargasNodo(const std::function<void(const frame::CargaNodo&)>& visita) override;
    void SacaCargasNodo(int nodo) override;

    // frame::TablasCalculo
    void ArmaHipotesis(int h) override;
    std::vector<frame::CargaNodoHipotesis> CargasNodoHipotesis() override;
    std::vector<frame::CargaBarraHipotesis> CargasBarraHipotesis() override;
    std::vector<frame::DefinicionCarga> DefinicionesCarga() override;
    void GuardaResultados() override;

    void LeeModelo() override;

protected:
    frame::Fila FilaDeEstado(int estado) override;
    int LeeFilaDeEstado(const frame::Fila& fila) override;

private:
    TKantra& modelo() const;
    void llena(TablaGvx t, void (*filas)(const TKantra&, const VisitaFila&));
    void etiquetaResultados(TablaGvx t, const std::function<bool()>& vista);
    void enlaza(platform::TDataSource& fuente, TablaGvx t, const std::function<void()>* alCambiar = nullptr);

    TKantra* modelo_;
};

} // namespace gvx
