#pragma once

// The grid project of the data module's tests, calculated, with a headless printer and the
// report over its tables; and a second, smaller grid whose results are known by hand.

#include "frame/util/project_context.h"
#include "grid/core/gv_corrida.h"
#include "grid/data/tests/grilla_fixture.h"
#include "grid/ui/gvx_informe.h"
#include "output/opciones_impresion.h"
#include "platform/core/printer.h"
#include "testdata/support/informe_lectura.h"

#include <memory>
#include <string>
#include <vector>

namespace gvxinformetest {

class InformeGrilla : public gvxdatatest::ProyectoGrilla {
protected:
    // The L-shaped cantilever: bar 1 along X from node 1 (fixed) to node 2, bar 2 along Y from
    // node 2 to node 3, both of E J = 2000 t m2 and G Jt = 1600 t m2, and 2 t downwards at node 3.
    static constexpr double P = 2, L1 = 4, L2 = 3, EJ = 2000, GJt = 1600;

    void SetUp() override
    {
        ProyectoGrilla::SetUp();
        platform::SetPrinter(&printer);
        impresora = std::make_unique<frame::TImpresora>();
        dm->AbreProyecto();
    }
    void TearDown() override
    {
        informe.reset();
        impresora.reset();
        platform::SetPrinter(nullptr);
        frame::SetPreviewPresenter(nullptr);
        ProyectoGrilla::TearDown();
    }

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
        dm->CopiaModelo();
        gvx::CalculaTodas(*calculo, *dm, platform::progressBox());
        ASSERT_EQ(calculo->Error, 0);
        dm->GuardaResultados();
        frame::EstadoProyecto = 10;
        Informe();
    }

    frame::TablaTrabajo& imp() { return dm->Tabla(gvx::TablaGvx::IMP); }
    frame::OpcionesImpresion Opciones()
    {
        return frame::LeeOpcionesImpresion(frame::RegistroOpciones(imp(), frame::kInformeGvx));
    }
    // Only the sections given.
    frame::OpcionesImpresion Solo(std::initializer_list<int> secciones)
    {
        frame::OpcionesImpresion o = Opciones();
        o.IM1 = o.IM2 = o.IM3 = o.IM4 = false;
        for (int s : secciones) {
            o.IM1 = o.IM1 || s == 1;
            o.IM2 = o.IM2 || s == 2;
            o.IM3 = o.IM3 || s == 3;
            o.IM4 = o.IM4 || s == 4;
        }
        return o;
    }

    // The report as a text file, its lines.
    std::vector<std::string> Texto(const frame::OpcionesImpresion& o)
    {
        const std::string archivo = carpeta.str() + "/INFORME.TXT";
        informe->Imprime(1, 1, o, archivo);
        return informetest::Lineas(testsupport::readFile(archivo));
    }

    platform::THeadlessPrinter printer{210, 297, 72, 72};
    std::unique_ptr<frame::TImpresora> impresora;
    std::unique_ptr<gvx::InformeGvx> informe;
};

} // namespace gvxinformetest
