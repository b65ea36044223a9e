#pragma once

// The example project checked and calculated in a temporary folder, with a headless printer and
// the program folder of the print settings, and an independent layout of expected report lines.

#include "frame/ui/ktx_informe.h"
#include "output/tests/informe_prueba.h"
#include "structure/data/tests/proyecto_fixture.h"
#include "testdata/support/estado_proyecto.h"

namespace informetest {

class Informe : public InformeSobre<datatest::Proyecto, ktx::InformeKtx> {
protected:
    void SetUp() override
    {
        InformeSobre::SetUp();
        shared::DirPrograma = platform::programPath(programa.path()) + "\\";
    }

    shared::TablaTrabajo& imp() override { return dm->Tabla(ktx::TablaKtx::IMP); }
    const shared::ProgramaInforme& Programa() const override { return shared::kInformeKtx; }

    // Opens, checks and calculates the example project and makes the report over its tables.
    void Calculado()
    {
        testsupport::AbreProyecto(*dm);
        Calcula();
        informe = std::make_unique<ktx::InformeKtx>(*impresora, modelo(), dm->Tabla(ktx::TablaKtx::CAR),
                                                    dm->Tabla(ktx::TablaKtx::CANE));
        informe->NumHipotesis = modelo().NumHipotesis;
        informe->Fecha = "12/12/2026";
    }
};

} // namespace informetest
