#pragma once

#include "grid/core/gvx_calc.h"
#include "grid/core/tests/tablas_memoria.h"

#include <gtest/gtest.h>

#include <array>

namespace gvxtest {

// A grid calculation on in-memory tables, with one material (E, G) and one section (Jt, J) that
// every bar takes unless a test assigns others.
class CalculoGrid : public ::testing::Test {
protected:
    static constexpr double E = 2e6, G = 8e5, Jt = 0.002, J = 0.001;
    static constexpr double EJ = E * J, GJ = G * Jt;

    TablasMemoria tablas;
    gvx::TCalculo calculo{&tablas};
    gvx::TKantra& m = *calculo.Modelo;

    void SetUp() override
    {
        tablas.modelo = &m;
        m.UsaTablas(&tablas);
        m.Limpia();
        m.AgregaMaterial('H', 1, E, G, 1e-5, 2000, 42000, 1);
        m.AgregaSeccion('R', 1, Jt, J, 0.3, 0.5, 0, 0, 0.47, 0.03);
        m.AgregaHipotesis(1, {1});
    }

    void Barra(int nro, int i, int j)
    {
        m.AgregaBarra(nro, i, j, 0, 0);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
        m.AsignaSeccion(nro, nro, 1);
        m.AsignaMaterial(nro, nro, 1);
    }
    void Empotra(int nodo) { m.AgregaRestriccion(nodo, 1, 1, 1, 0, 0, 0, 0, 0, 0); }

    // One bar from node 10 to node 20 held only in w at both ends, loaded at its nodes: nothing
    // holds its twist, so its second node (20) is a mechanism.
    void BarraSinTorsionRetenida()
    {
        m.AgregaNodo(10, 0, 0, 0);
        m.AgregaNodo(20, 4, 0, 0);
        Barra(1, 10, 20);
        m.AgregaRestriccion(10, 1, 0, 1, 0, 0, 0, 0, 0, 0);
        m.AgregaRestriccion(20, 1, 0, 1, 0, 0, 0, 0, 0, 0);
        m.CargasNodos(1, 10, 20, 1, 0, 0);
    }

    // Solves every hypothesis and forms the envelope; false at the first failed one.
    bool Calcula()
    {
        EXPECT_TRUE(m.ReservaResultados());
        for (int h = 1; h <= m.NumHipotesis; ++h) {
            tablas.ArmaHipotesis(h);
            calculo.Hipotesis = h;
            calculo.CalculaHipotesis();
            if (calculo.Error != 0)
                return false;
        }
        m.Envolvente();
        return true;
    }

    const gvx::TResNodo& Nodo(int n, int h = 1) { return m.ResNodo(h, n); }
    const gvx::TResExtremos& Extremos(int b, int h = 1) { return m.ResExtremos(h, b); }
    double Estacion(int b, int grupo, int s, int h = 1) { return m.ResBarra(h, b).at(grupo, s); }
};

} // namespace gvxtest
