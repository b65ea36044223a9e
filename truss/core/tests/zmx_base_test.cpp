/*
 * Edits a truss model step by step and checks the tables, counts and error state it is left with,
 * without solving anything. Tables start at index 1 and stay in ascending order of node or bar
 * number, while bars, supports and loads refer to nodes by index, so many checks go back through
 * NodoNro to see that an index still means the same node. Refused edits are judged twice: by the
 * code or text left in Error, and by the earlier data being unchanged. Steps within a test build
 * on one another, so their order matters.
 */
#include "truss/core/tests/zmx_prueba.h"

#include <gtest/gtest.h>

namespace {

using prueba::Reticulado;

TEST(ModeloZmx, EstadoInicialDelCalculo)
{
    zmx::TCalculo calculo;
    const zmx::TKantra& m = *calculo.Modelo;
    // The numbering arrays are already filled up to their last slot while NumNodos is 0; the
    // counts, not the contents, tell how much of a table is in use.
    EXPECT_EQ(m.NodoNro[zmx::MaxNodos], zmx::MaxNodos);
    EXPECT_EQ(m.BarraNro[zmx::MaxBarras], zmx::MaxBarras);
    EXPECT_EQ(m.BarraSec[zmx::MaxBarras], 1);
    EXPECT_EQ(m.BarraMat[1], 1);
    EXPECT_EQ(m.ApoyoNodo[zmx::MaxApoyos], zmx::MaxApoyos);
    EXPECT_EQ(m.Resortes.Nodo[7], 7);
    EXPECT_EQ(m.Cedimientos.Num, 0);
    EXPECT_EQ(m.EstadoActual, 1);
    EXPECT_EQ(m.Secciones.Num, 1);
    EXPECT_EQ(m.Materiales.Num, 1);
    EXPECT_EQ(m.NumHipotesis, 1);
    EXPECT_EQ(m.FactorHip[1][1], 1.0f);
    EXPECT_EQ(m.NumNodos, 0);
    EXPECT_EQ(m.ResReservados.slots, 0);
}

TEST(ModeloZmx, NodosFueraDeOrdenQuedanOrdenadosYLasBarrasConservanSusNodos)
{
    Reticulado r;
    r.Nodo(10, 0, 0, 0);
    r.Nodo(30, 3, 0, 1);
    r.Barra(1, 10, 30);
    // Node 20 comes last but belongs at index 2, pushing node 30 to index 3. The bar's stored end
    // must go from 2 to 3 with it, or it would end at node 20.
    r.Nodo(20, 2, 0, 0);
    ASSERT_EQ(r.m.NumNodos, 3);
    EXPECT_EQ(r.m.NodoNro[1], 10);
    EXPECT_EQ(r.m.NodoNro[2], 20);
    EXPECT_EQ(r.m.NodoNro[3], 30);
    EXPECT_EQ(r.m.NodoZ[3], 1.0f);
    EXPECT_EQ(r.m.NodoNro[r.m.BarraI[1]], 10);
    EXPECT_EQ(r.m.NodoNro[r.m.BarraJ[1]], 30);
}

// A node inserted below others after their supports and loads were written must not move those to
// other nodes.
TEST(ModeloZmx, InsercionOrdenadaMantieneApoyosYCargasEnSusNodos)
{
    Reticulado r;
    r.Nodo(10, 0, 0, 0);
    r.Nodo(30, 3, 0, 0);
    r.Apoyo(30, 1, 1, 1, 0, 0, 0.01);
    r.Carga(30, 1, 2, 3);
    r.Nodo(20, 1, 0, 0);
    // Going below every other number, node 5 takes index 1. Node 30 has now moved from index 2 to
    // 3 and then to 4, and its support, settlement, spring and load must have followed both times.
    r.Nodo(5, -1, 0, 0);
    EXPECT_EQ(r.m.NodoNro[r.m.ApoyoNodo[1]], 30);
    EXPECT_EQ(r.m.NodoNro[r.m.Cedimientos.Nodo[1]], 30);
    EXPECT_EQ(r.m.NodoNro[r.m.Resortes.Nodo[1]], 30);
    ASSERT_EQ(r.tablas.CANE.size(), 1u);
    EXPECT_EQ(r.m.NodoNro[r.tablas.CANE[0].NODO], 30);
}

TEST(ModeloZmx, SacarNodoLibreRenumeraBarrasYMantieneApoyosCargasYCotas)
{
    Reticulado r;
    r.Nodo(1, 0, 0, 0);
    r.Nodo(2, 1, 0, 5);
    r.Nodo(3, 2, 0, 7);
    r.Nodo(4, 3, 0, 9);
    r.Barra(1, 3, 4);
    r.Apoyo(2, 1, 1, 1);
    r.Apoyo(4, 0, 1, 1);
    r.Carga(2, 1, 0, 0);
    r.Carga(3, 0, 1, 0);
    // No bar uses node 2, so it can go, taking its own support and load along. Nodes 3 and 4 drop
    // to indices 2 and 3, and what refers to them drops too.
    r.m.SacaNodo(2);
    ASSERT_EQ(r.m.Error.code, 0);
    ASSERT_EQ(r.m.NumNodos, 3);
    EXPECT_EQ(r.m.NodoZ[2], 7.0f);
    EXPECT_EQ(r.m.NodoZ[3], 9.0f);
    EXPECT_EQ(r.m.NodoNro[r.m.BarraI[1]], 3);
    EXPECT_EQ(r.m.NodoNro[r.m.BarraJ[1]], 4);
    ASSERT_EQ(r.m.NumApoyos, 1);
    EXPECT_EQ(r.m.NodoNro[r.m.ApoyoNodo[1]], 4);
    // Code 3 is Y and Z held with X free, which shows that the support left is the one given to
    // node 4.
    EXPECT_EQ(r.m.ApoyoCod[1], 3);
    ASSERT_EQ(r.tablas.CANE.size(), 1u);
    EXPECT_EQ(r.m.NodoNro[r.tablas.CANE[0].NODO], 3);
    EXPECT_DOUBLE_EQ(r.tablas.CANE[0].CARY, 1.0);
}

TEST(ModeloZmx, NodoUsadoNoSeSaca)
{
    Reticulado r;
    r.Nodo(1, 0, 0, 0);
    r.Nodo(2, 1, 0, 0);
    r.Barra(7, 1, 2);
    r.m.SacaNodo(2);
    EXPECT_EQ(r.m.TextoError(), "(19)No puede sacarse el Nodo, la Barra =7 lo utiliza");
    EXPECT_EQ(r.m.NumNodos, 2);
    // Removing a number no node has is not an error, and it also clears the code 19 left by the
    // refusal before.
    r.m.SacaNodo(99);
    EXPECT_EQ(r.m.Error.code, 0);
}

TEST(ModeloZmx, NodoCoincidenteSeRechazaYElExistenteQuedaComoEstaba)
{
    Reticulado r;
    r.Nodo(1, 0, 0, 0);
    r.Nodo(2, 1, 1, 1);
    r.Nodo(3, 5, 0, 0);
    // Node 3 already exists, so this would move it. Being within 0.0005 of node 2 on each axis
    // counts as coincident, and the refusal must come before any coordinate is written.
    r.m.AgregaNodo(3, 1.0005, 1, 0.9995);
    EXPECT_EQ(r.m.TextoError(), "(2)Coordenadas coincidentes con nodo 2");
    EXPECT_EQ(r.m.NodoX[3], 5.0f);
    r.m.AgregaNodo(4, 0, 0, 0.0001);
    EXPECT_EQ(r.m.Error.code, 2);
    EXPECT_EQ(r.m.NumNodos, 3);
    // The same plan position at another height is another node.
    r.m.AgregaNodo(4, 0, 0, 0.5);
    EXPECT_EQ(r.m.Error.code, 0);
}

TEST(ModeloZmx, BarrasGuardanElNodoMenorComoInicialYNoSeRepiten)
{
    Reticulado r;
    for (int n = 1; n <= 7; ++n)
        r.Nodo(n, n, 0, 0);
    r.Barra(5, 1, 2);
    // Entered second, bar 1 still takes index 1 and moves bar 5 to index 2; its ends 7 and 3 are
    // stored as 3 and 7.
    r.Barra(1, 7, 3);
    EXPECT_EQ(r.m.BarraNro[1], 1);
    EXPECT_EQ(r.m.BarraI[1], 3);
    EXPECT_EQ(r.m.BarraJ[1], 7);
    r.m.AgregaBarra(9, 3, 7, 1, 0);
    EXPECT_EQ(r.m.TextoError(), "(3)Barra igual a Barra 1");
    // Ends given backwards are still a repeat. The text names the bar by index: the one repeated
    // is number 5, at index 2.
    r.m.AgregaBarra(9, 2, 1, 1, 0);
    EXPECT_EQ(r.m.TextoError(), "(3)Barra igual a Barra 2");
    EXPECT_EQ(r.m.NumBarras, 2);
    // A missing final node alone gives 4; with both nodes missing the code is 5.
    r.m.AgregaBarra(9, 1, 99, 1, 0);
    EXPECT_EQ(r.m.Error.code, 4);
    r.m.AgregaBarra(9, 98, 99, 1, 0);
    EXPECT_EQ(r.m.Error.code, 5);
    r.m.AgregaBarra(9, 4, 4, 1, 0);
    EXPECT_EQ(r.m.TextoError(), "(6)El Nodo j debe ser mayor al i");
    EXPECT_EQ(r.m.NumBarras, 2);
}

// A bar taking the place of another in number order starts without section or material.
TEST(ModeloZmx, BarraInsertadaNoHeredaSeccionNiMaterial)
{
    Reticulado r;
    for (int n = 1; n <= 3; ++n)
        r.Nodo(n, n, 0, 0);
    r.Barra(5, 1, 2);
    r.m.AgregaBarra(2, 2, 3, 1, 0);
    ASSERT_EQ(r.m.BarraNro[1], 2);
    EXPECT_EQ(r.m.BarraSec[1], 0);
    EXPECT_EQ(r.m.BarraMat[1], 0);
    EXPECT_EQ(r.m.BarraSec[2], 1);
    r.m.SacaBarra(2);
    // Bar 8 is appended at index 2, the slot bar 5 left when bar 2 was removed, and must not pick
    // up the section bar 5 had there.
    r.m.AgregaBarra(8, 2, 3, 1, 0);
    EXPECT_EQ(r.m.BarraSec[2], 0);
}

TEST(ModeloZmx, RestriccionesResortesYCedimientos)
{
    Reticulado r;
    r.Nodo(1, 0, 0, 0);
    // A spring in X replaces the fixed restraint there, so three restraints give code 3, Y and Z
    // only. The stiffness is stored without its sign: -50 becomes 50.
    r.m.AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, -50, 0, 0);
    ASSERT_EQ(r.m.Error.code, 0);
    EXPECT_EQ(r.m.ApoyoCod[1], 3);
    EXPECT_FLOAT_EQ(r.m.Resortes.KX[1], 50);
    // A settlement in X needs X restrained. The refused call must leave the earlier spring of 50
    // in place.
    r.m.AgregaRestriccion(1, 0, 1, 1, 0.01, 0, 0, 0, 0, 0);
    EXPECT_EQ(r.m.Error.code, 9);
    EXPECT_FLOAT_EQ(r.m.Resortes.KX[1], 50);
    r.m.AgregaRestriccion(1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(r.m.Error.code, 8);
    r.m.AgregaRestriccion(2, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(r.m.Error.code, 7);
    EXPECT_EQ(r.m.NumApoyos, 1);
    EXPECT_EQ(r.m.Cedimientos.Num, 1);
}

TEST(ModeloZmx, SeccionesDePerfilYSeccionesSinArea)
{
    Reticulado r;
    r.tablas.perfiles[{3, 12}] = 12.5;
    // With no area given, the profile is looked up by type 3 and code 11.6 rounded to 12. The area
    // found is divided by 10000: 12.5 becomes 0.00125.
    r.m.AgregaSeccion(2, 0, 11.6, 3);
    ASSERT_EQ(r.m.Error.code, 0);
    EXPECT_FLOAT_EQ(r.m.Secciones.F[2], 0.00125f);
    EXPECT_EQ(r.m.Secciones.Codigo[2], 12);
    r.m.AgregaSeccion(3, 0, 4, 3);
    EXPECT_EQ(r.m.TextoError(), "(24)No se encuentra el Tipo y Codigo de la secci\xF3n");
    r.m.AgregaSeccion(3, 0, 5, 0);
    EXPECT_EQ(r.m.Error.code, 24);
    r.m.AgregaSeccion(3, 0, 0, 0);
    EXPECT_EQ(r.m.Error.code, 30);
    // Section numbers must follow on without gaps: only 2 exist, so 4 is refused even with a valid
    // area.
    r.m.AgregaSeccion(4, 0.01, 0, 0);
    EXPECT_EQ(r.m.Error.code, 11);
    EXPECT_EQ(r.m.Secciones.Num, 2);
}

TEST(ModeloZmx, AsignacionesYNumerosCorrelativos)
{
    Reticulado r;
    for (int n = 1; n <= 4; ++n)
        r.Nodo(n, n, 0, 0);
    r.Barra(1, 1, 2);
    r.Barra(2, 2, 3);
    r.Barra(3, 3, 4);
    struct Caso {
        double desde, hasta, valor;
        int error;
    };
    // Section 0 is accepted and leaves the bars without one. The refusals are a reversed range, a
    // range ending at a bar that does not exist, and a section that is undefined or negative.
    for (const Caso& c : {Caso{1, 3, 0, 0}, Caso{3, 1, 1, 12}, Caso{1, 9, 1, 13}, Caso{1, 3, 2, 14},
             Caso{1, 3, -1, 14}}) {
        r.m.AsignaSeccion(c.desde, c.hasta, c.valor);
        EXPECT_EQ(r.m.Error.code, c.error) << c.desde << " " << c.hasta << " " << c.valor;
    }
    // Still 0 from the first case: the range 1 to 9 names a valid section, so assigning bars
    // before checking the whole range would have left 1 here.
    EXPECT_EQ(r.m.BarraSec[2], 0);
    r.m.AsignaMaterial(1, 3, 2);
    EXPECT_EQ(r.m.Error.code, 15);
    r.m.AgregaMaterial(3, prueba::E, 0, 0, 'A');
    EXPECT_EQ(r.m.Error.code, 10);
    std::array<double, zmx::MaxEstados> f{};
    r.m.AgregaHipotesis(3, f);
    EXPECT_EQ(r.m.TextoError(), "(17)Nro de Hip\xF3tesis debe ser >0,<11 y correlativo");
    // The reversed range 3 to 2 gives 18; below, with the range in order, a first argument of 10
    // gives 28. Neither call may store a load.
    r.m.CargasNodos(1, 3, 2, 0, 0, 1);
    EXPECT_EQ(r.m.Error.code, 18);
    r.m.CargasNodos(10, 1, 2, 0, 0, 1);
    EXPECT_EQ(r.m.Error.code, 28);
    EXPECT_TRUE(r.tablas.CANE.empty());
}

TEST(ModeloZmx, TextosDeError)
{
    zmx::TKantra m;
    const std::pair<int, std::string> casos[] = {
        {0, "(0)No hay Error"},
        {21, "(21)No puede ingresar mas de 1500 Nodos"},
        {22, "(22)No puede ingresar mas de 4000 Barras"},
        {23, "(23)Los Nodos inicial y final deben ser definidos previamente"},
        {20, "(20)"},
        {25, "(25)No puede ingresar mas de 400 Restricciones"},
        {99, "(99)Error Desconocido"},
    };
    for (const auto& [codigo, texto] : casos) {
        // The code is set by hand, as the text is built from it. Code 20 is known but has no
        // wording, unlike 99, which falls to the unknown error.
        m.Error.code = codigo;
        EXPECT_EQ(m.TextoError(), texto);
    }
}

// The truss's own codes keep the numbers its messages have always shown, however the codes the
// plane programs share are numbered.
TEST(ModeloZmx, CodigosPropiosConservanSusNumeros)
{
    const std::pair<int, int> casos[] = {
        {zmx::ErrVacio, 20},
        {zmx::ErrNodosGeneracion, 23},
        {zmx::ErrPerfilNoExiste, 24},
        {zmx::ErrMaxApoyos, 25},
        {zmx::ErrMaxSecciones, 26},
        {zmx::ErrMaxMateriales, 27},
        {zmx::ErrAreaNula, 30},
    };
    for (const auto& [codigo, numero] : casos)
        EXPECT_EQ(codigo, numero);
}

TEST(ModeloZmx, LimpiaVaciaLasTablasDelModelo)
{
    Reticulado r;
    // Emptyings recorded so far are dropped, so that the three counted are those Limpia makes.
    r.tablas.vaciadas.clear();
    r.m.Limpia();
    EXPECT_EQ(r.tablas.vaciadas.size(), 3u);
    EXPECT_EQ(r.m.ParAcero.CARB, 1);
    EXPECT_EQ(r.m.EstadoActual, 0);
}

TEST(ModeloZmx, ExtremosYAngulos)
{
    Reticulado r;
    double v[6] = {7, 7, 7, 7, 7, 7};
    // With no nodes the six arguments keep the values the caller put in them.
    r.m.Extremos(v[0], v[1], v[2], v[3], v[4], v[5]);
    for (double x : v)
        EXPECT_EQ(x, 7);
    r.Nodo(1, 1, -2, 3);
    r.Nodo(2, -4, 5, 0);
    r.Nodo(3, 1, -6, 8);
    r.m.Extremos(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(v[0], -4);
    EXPECT_EQ(v[1], -6);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 1);
    EXPECT_EQ(v[4], 5);
    EXPECT_EQ(v[5], 8);
    r.Barra(1, 1, 3);
    // From node 1 to node 3 X does not change and Y falls by 4, so the plan angle is three
    // quarters of a turn, not minus a quarter. In XZ the rise of 5 gives a quarter turn.
    EXPECT_NEAR(r.m.AnguloBarra(1), 3 * 3.14159265358979 / 2, 1e-12);
    EXPECT_NEAR(r.m.AnguloBarraXZ(1), 3.14159265358979 / 2, 1e-12);
    EXPECT_NEAR(r.m.LongBarra(1), std::sqrt(16.0 + 25.0), 1e-12);
}

} // namespace
