#pragma once

// The two-bar truss of the data module's tests, checked and calculated (supports 1 (0, 0, 0) and
// 2 (4, 0, 0), apex 3 (2, 0, 1.5) held across its plane; bars of 2.5 m carrying -10, +5 and -5 t in
// hypotheses 1, 2 and 3), drawn on a recording canvas of 600 x 400 px in plan or in the 3-D view.
// Or, with a stabiliser: the same supports and apex with a third bar from the apex down to a fixed
// node 4 (2, 0, 0), all three bars in the plane XZ, so that the apex is held across the plane by a
// 1 m bar to a new fixed node, as the checker does with planar nodes; load state 1 pushes the apex
// down by 12 t and 2 t across the plane, which that bar alone carries.

#include "output/tests/gra_support.h"
#include "truss/data/tests/zmx_proyecto.h"
#include "truss/ui/zmx_gra_dibujo.h"

namespace zmgratest {

using gratest::Cerca;
using gratest::ImagenX;
using gratest::ImagenY;

// The apex's fall in hypothesis 1: the bars shorten by 10 x 2.5 / (2.1e7 x 0.001) m, the apex
// drops by that over sin = 0.6.
inline constexpr double CaidaApice = 10 * 2.5 / 21000 / 0.6;

class Cercha : public gratest::DibujoProyecto<zmtest::Proyecto, zmx::CargasDM1, zmx::TDibujoZmx> {
protected:
    Cercha() : DibujoProyecto(true) { }

    bool conEstabilizador = false;

    void ArmaModelo() override
    {
        if (conEstabilizador)
            ConEstabilizador();
        else
            DosBarras();
    }

    void ConEstabilizador()
    {
        zmx::TKantra& m = modelo();
        m.Limpia();
        m.AgregaMaterial(1, 2.1e7, 7.85, 24000, 'A');
        m.AgregaSeccion(1, 0.001, 0, 0);
        const double nodos[4][3] = {{0, 0, 0}, {4, 0, 0}, {2, 0, 1.5}, {2, 0, 0}};
        for (int n = 1; n <= 4; ++n)
            m.AgregaNodo(n, nodos[n - 1][0], nodos[n - 1][1], nodos[n - 1][2]);
        m.AgregaBarra(1, 1, 3, 0, 0);
        m.AgregaBarra(2, 2, 3, 0, 0);
        m.AgregaBarra(3, 3, 4, 0, 0);
        m.AsignaSeccion(1, 3, 1);
        m.AsignaMaterial(1, 3, 1);
        for (int n : {1, 2, 4})
            m.AgregaRestriccion(n, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        m.CargasNodos(1, 3, 3, 0, 2, -12);
        m.AgregaHipotesis(1, {1});
        Ok();
        m.FactorHipAcero[1] = 1;
        m.NumNodosOriginal = m.NumNodos;
        m.NumBarrasOriginal = m.NumBarras;
        m.NumRestriccionesOriginal = m.NumApoyos;
        ASSERT_TRUE(m.NodoPlano(3)) << m.TextoError();
        ASSERT_EQ(m.NumBarras, 4);
        dm->CopiaModelo();
        shared::EstadoProyecto = shared::EstadoVerificado;
    }
};

} // namespace zmgratest
