#pragma once

#include "frame/core/ktx_almacen_proyecto.h"
#include "frame/core/ktx_base.h"
#include "frame/core/ktx_tablas_calculo.h"
#include "frame/data/ktx_transferencias.h"
#include "structure/data/esquemas_portico.h"
#include "structure/data/modulo_estructura.h"
#include "structure/model/model_tables.h"

#include <string>
#include <vector>

// The plane-frame program's data module: its 21 tables, the load writers of the check, the
// profile lookup, the copy of the model into the tables, the hypothesis load tables of the
// calculation, the results, and reading a calculated project back. It is the program's project
// store: the main window opens, closes and stores the project through it.
namespace ktx {

class TDM1 : public shared::ModuloPlano<TKantra, ModelTables>, public AlmacenProyecto {
public:
    explicit TDM1(shared::FabricaTablas& fabrica, TKantra* modelo = nullptr);

    // AlmacenProyecto
    void UsaModelo(TKantra* modelo) override { ModuloPlano::UsaModelo(modelo); }
    ModelTables& TablasModelo() override { return *this; }
    TablasCalculo& TablasDeCalculo() override { return *this; }
    int AbreProyecto() override { return ModuloDatos::AbreProyecto(); }
    int CierraProyecto(int estado) override { return ModuloDatos::CierraProyecto(estado); }
    int GuardaEstado(int estado, const std::function<void()>& mientrasSincroniza = {}) override
    {
        return ModuloDatos::GuardaEstado(estado, mientrasSincroniza);
    }
    bool SoloLectura() const override { return ModuloDatos::SoloLectura(); }
    bool AperturaFallida() const override { return ModuloDatos::AperturaFallida(); }
    // After every check: NOD, BAR, APO, MAT, SEC, BACE and HFA anew from the model.
    void CopiaModelo() override { ModuloPlano::CopiaModelo(); }
    int ArmaDimH() override { return ModuloPlano::ArmaDimH(); }
    // One record per steel bar with its section's profile; a profile the profile table lacks is
    // described "?????" and left as the section names it.
    int ArmaDimA() override;

    // The data sources of the profiles and the steel design (DSDimV and DSDimC have no dataset).
    platform::TDataSource DSAce, DsDimA;
    std::function<void()> DsDimADataChange;

    // ModelTables
    double AreaPerfil(int grupo, int codigo) override;
    double InerciaPerfil(int grupo, int codigo) override;

private:
    double campoPerfil(int grupo, int codigo, const char* campo);
};

} // namespace ktx
