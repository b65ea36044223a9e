#pragma once

// The hand-solved two-bar truss of the data module's tests, calculated, with the report over its
// tables.

#include "output/tests/informe_prueba.h"
#include "testdata/support/estado_proyecto.h"
#include "truss/data/tests/zmx_proyecto.h"
#include "truss/ui/zmx_informe.h"

namespace zminformetest {

class InformeReticulado : public informetest::InformeSobre<zmtest::Proyecto, zmx::InformeZmx> {
protected:
    void SetUp() override
    {
        InformeSobre::SetUp();
        testsupport::AbreProyecto(*dm);
    }

    shared::TablaTrabajo& imp() override { return dm->Tabla(zmx::TablaZmx::IMP); }
    const shared::ProgramaInforme& Programa() const override { return shared::kInformeZmx; }

    void Informe()
    {
        informe = std::make_unique<zmx::InformeZmx>(*impresora, modelo(), dm->Tabla(zmx::TablaZmx::CANE));
        informe->NumHipotesis = modelo().NumHipotesis;
        informe->Fecha = "12/12/2026";
        informe->ValoresIniciales();
    }
    // The two bars checked and calculated.
    void Calculado()
    {
        DosBarras();
        Calcula();
        Informe();
    }
};

} // namespace zminformetest
