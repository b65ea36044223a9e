#pragma once

#include "frame/calc/kt_almacen_proyecto.h"
#include "frame/calc/kt_tablas_calculo.h"
#include "frame/data/ktx_esquemas.h"
#include "frame/data/ktx_transferencias.h"
#include "frame/data/modulo_datos.h"
#include "frame/model/kantra.h"
#include "frame/model/model_tables.h"

#include <string>
#include <vector>

// The plane-frame program's data module: its 21 tables, the load writers of the check, the
// profile lookup, the copy of the model into the tables, the hypothesis load tables of the
// calculation, the results, and reading a calculated project back. It is the program's project
// store: the main window opens, closes and stores the project through it.
namespace ktx {

class TDM1 : public frame::ModuloDatos, public AlmacenProyecto, public ModelTables, public TablasCalculo {
public:
    explicit TDM1(frame::FabricaTablas& fabrica, TKantra* modelo = nullptr);

    using ModuloDatos::Tabla;

    // AlmacenProyecto
    void UsaModelo(TKantra* modelo) override { modelo_ = modelo; }
    ModelTables& TablasModelo() override { return *this; }
    TablasCalculo& TablasDeCalculo() override { return *this; }
    void AbreProyecto() override { ModuloDatos::AbreProyecto(); }
    void CierraProyecto() override { ModuloDatos::CierraProyecto(); }

    // The data sources the grids of the views are bound to (DSDimV and DSDimC have no dataset).
    platform::TDataSource DSNod, DsBar, DSApo, DSBac, DSMat, DsSec, DSSbn, DsCaN, DsDen, DsApoR, DsImp, DsDimH, DSDimV,
        DSDimC, DSAce, DsDimA;
    // What the open windows do when the data they show changes; the windows set them.
    std::function<void()> DSNodDataChange, DsBarDataChange, DSApoDataChange, DSBacDataChange, DsDimHDataChange,
        DsDimADataChange;

    // Whether the node, bar and restriction views are open: only then do the result rows of
    // DEN, SBN and APOR carry the label of their slot.
    std::function<bool()> ExisteFNod, ExisteFBar, ExisteFApo;
    frame::TablaTrabajo& Tabla(TablaKtx t) { return ModuloDatos::Tabla(static_cast<std::size_t>(t)); }

    // Empties the 15 project tables (not the design tables, the print settings or the profiles).
    void VaciaTablas() override;
    // After every check: NOD, BAR, APO, MAT, SEC, BACE and HFA anew from the model.
    void CopiaModelo() override;

    // The design tables: each returns the number of records written.
    int ArmaDimH() override;
    // One record per steel bar with its section's profile; a profile the profile table lacks is
    // described "?????" and left as the section names it.
    int ArmaDimA() override;
    int SeparaVigas();
    int SeparaColumnas();

    // ModelTables
    void VaciaTabla(TablaModelo tabla) override;
    void GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2,
                    double Angulo) override;
    bool ExisteCarga(int Nro) override;
    void AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M) override;
    void RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita) override;
    void SacaCargasNodo(int nodo) override;
    double AreaPerfil(int grupo, int codigo) override;
    double InerciaPerfil(int grupo, int codigo) override;

    // TablasCalculo
    void ArmaHipotesis(int h) override;
    std::vector<CargaNodoHipotesis> CargasNodoHipotesis() override;
    std::vector<CargaBarraHipotesis> CargasBarraHipotesis() override;
    std::vector<DefinicionCarga> DefinicionesCarga() override;
    void GuardaResultados() override;

    void GuardaEstado() override { ModuloDatos::GuardaEstado(); }
    bool SoloLectura() const override { return ModuloDatos::SoloLectura(); }
    void LeeModelo() override;

protected:
    frame::Fila FilaDeEstado(int estado) override;
    int LeeFilaDeEstado(const frame::Fila& fila) override;

private:
    TKantra& modelo() const;
    void llena(TablaKtx t, void (*filas)(const TKantra&, const VisitaFila&));
    double campoPerfil(int grupo, int codigo, const char* campo);
    void etiquetaResultados(TablaKtx t, const std::function<bool()>& vista);
    void enlaza(platform::TDataSource& fuente, TablaKtx t, const std::function<void()>* alCambiar = nullptr);

    TKantra* modelo_;
};

} // namespace ktx
