#pragma once

// The grid project of the data module's tests, calculated, with the report over its tables; and
// a second, smaller grid whose results are known by hand.

#include "grid/core/gvx_corrida.h"
#include "grid/data/tests/grilla_fixture.h"
#include "grid/ui/gvx_informe.h"
#include "output/tests/informe_prueba.h"
#include "testdata/support/estado_proyecto.h"

namespace gvxinformetest {

class InformeGrilla : public informetest::InformeSobre<gvxdatatest::ProyectoGrilla, gvx::InformeGvx> {
protected:
    // The L-shaped cantilever: bar 1 along X from node 1 (fixed) to node 2, bar 2 along Y from
    // node 2 to node 3, both of E J = 2000 t m2 and G Jt = 1600 t m2, and 2 t downwards at node 3.
    static constexpr double P = 2, L1 = 4, L2 = 3, EJ = 2000, GJt = 1600;

    void SetUp() override
    {
        InformeSobre::SetUp();
        testsupport::AbreProyecto(*dm);
    }

    shared::TablaTrabajo& imp() override { return dm->Tabla(gvx::TablaGvx::IMP); }
    const shared::ProgramaInforme& Programa() const override { return shared::kInformeGvx; }

    // The report of the project as it stands.
    void Informe()
    {
        informe = std::make_unique<gvx::InformeGvx>(*impresora, modelo(), dm->Tabla(gvx::TablaGvx::CAR),
                                                    dm->Tabla(gvx::TablaGvx::CANE));
        informe->NumHipotesis = modelo().NumHipotesis;
        informe->Fecha = "12/12/2026";
    }
    void Calculado()
    {
        Calcula();
        Informe();
    }
    void Voladizo()
    {
        gvx::TKantra& m = modelo();
        m.Limpia();
        m.AgregaMaterial('H', 1, 2e6, 8e5, 1e-5, 2000, 42000, 1);
        m.AgregaSeccion('R', 1, 0.002, 0.001, 0.3, 0.5, 0, 0, 0.47, 0.03);
        m.AgregaNodo(1, 0, 0, 0);
        m.AgregaNodo(2, L1, 0, 0);
        m.AgregaNodo(3, L1, L2, 0);
        m.AgregaBarra(1, 1, 2, 0, 0);
        m.AgregaBarra(2, 2, 3, 0, 0);
        m.AsignaSeccion(1, 2, 1);
        m.AsignaMaterial(1, 2, 1);
        m.AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        m.CargasNodos(1, 3, 3, -P, 0, 0);
        m.AgregaHipotesis(1, {1});
        Sin(m);
        CalculaModelo();
    }
    // Copies the model to the tables, calculates every hypothesis, stores the results and makes
    // the report over them.
    void CalculaModelo()
    {
        dm->CopiaModelo();
        // Copied as a check without errors copies it.
        shared::EstadoProyecto = shared::EstadoVerificado;
        Ejecuta(*gvx::ProgramaDeCalculo(*calculo, *dm));
        ASSERT_EQ(calculo->Error, 0);
        ASSERT_EQ(shared::EstadoProyecto, 10);
        Informe();
    }
};

} // namespace gvxinformetest
