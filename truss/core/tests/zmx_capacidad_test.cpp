/*
 * Fills one model up to each of its table limits and checks that the next entry is refused with
 * that table's own error code, then checks the range of node numbers. The steps of the first test
 * share the model: bars and supports rely on the nodes added first, and the section assignment
 * relies on the bars.
 */
#include "truss/core/tests/zmx_prueba.h"

#include <gtest/gtest.h>

namespace {

using prueba::Reticulado;

TEST(CapacidadZmx, NodosBarrasRestriccionesSeccionesYMateriales)
{
    Reticulado r;
    // Nodes numbered downwards: every one is inserted in front of the others.
    for (int n = zmx::MaxNodos; n >= 1; --n) {
        // The pair (n % 40, n / 40) differs for each n, as 41 gives (1, 1) and 40 gives (0, 1), so
        // no two nodes coincide.
        r.m.AgregaNodo(n, n % 40, n / 40, 0);
        ASSERT_EQ(r.m.Error.code, 0) << n;
    }
    EXPECT_EQ(r.m.NodoNro[1], 1);
    EXPECT_EQ(r.m.NodoNro[zmx::MaxNodos], zmx::MaxNodos);
    r.m.AgregaNodo(5000, 100, 100, 100);
    EXPECT_EQ(r.m.Error.code, zmx::ErrMaxNodos);
    EXPECT_EQ(r.m.NumNodos, zmx::MaxNodos);

    int barra = 0;
    // Pairs i < j among 91 nodes give 91 * 90 / 2 = 4095 different bars to draw from.
    for (int i = 1; i <= 90 && barra < zmx::MaxBarras; ++i)
        for (int j = i + 1; j <= 91 && barra < zmx::MaxBarras; ++j) {
            r.m.AgregaBarra(++barra, i, j, 1, 0);
            ASSERT_EQ(r.m.Error.code, 0) << barra;
        }
    r.m.AgregaBarra(++barra, 100, 200, 1, 0);
    EXPECT_EQ(r.m.Error.code, zmx::ErrMaxBarras);
    EXPECT_EQ(r.m.NumBarras, zmx::MaxBarras);

    for (int n = 1; n <= zmx::MaxApoyos; ++n) {
        r.m.AgregaRestriccion(n, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(r.m.Error.code, 0) << n;
    }
    r.m.AgregaRestriccion(zmx::MaxApoyos + 1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(r.m.Error.code, zmx::ErrMaxApoyos);
    // Node 3 is already restrained, so this replaces its entry and works with the table full.
    r.m.AgregaRestriccion(3, 0, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(r.m.Error.code, 0);
    EXPECT_EQ(r.m.NumApoyos, zmx::MaxApoyos);

    for (int s = 2; s <= zmx::MaxSecciones; ++s) {
        r.m.AgregaSeccion(s, 0.001 * s, 0, 0);
        ASSERT_EQ(r.m.Error.code, 0) << s;
    }
    r.m.AgregaSeccion(zmx::MaxSecciones + 1, 0.001, 0, 0);
    EXPECT_EQ(r.m.Error.code, zmx::ErrMaxSecciones);
    // A section above 255 stays what it is on the bar.
    r.m.AsignaSeccion(1, 1, 300);
    ASSERT_EQ(r.m.Error.code, 0);
    // Cut to eight bits, 300 would read back as 44.
    EXPECT_EQ(r.m.BarraSec[1], 300);

    for (int k = 2; k <= zmx::MaxMateriales; ++k) {
        r.m.AgregaMaterial(k, prueba::E, 7.85, 24000, 'A');
        ASSERT_EQ(r.m.Error.code, 0) << k;
    }
    r.m.AgregaMaterial(zmx::MaxMateriales + 1, prueba::E, 7.85, 24000, 'A');
    EXPECT_EQ(r.m.Error.code, zmx::ErrMaxMateriales);
}

TEST(CapacidadZmx, NumerosQueNoCabenSeRechazan)
{
    Reticulado r;
    for (double nro : {-1.0, 65536.0, std::nan("")}) {
        r.m.AgregaNodo(nro, 0, 0, 0);
        EXPECT_EQ(r.m.Error.code, zmx::ErrNumeroFueraDeRango) << nro;
    }
    r.m.AgregaNodo(65535, 0, 0, 0);
    EXPECT_EQ(r.m.Error.code, 0);
    EXPECT_EQ(r.m.NumNodos, 1);
}

} // namespace
