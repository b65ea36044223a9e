/*
 * Exercises the grid model's editing rules: each test builds a small model through its entry
 * calls, then checks the stored arrays, the error code and text, and the in-memory tables. Calls
 * do not throw for bad input. They leave a code in Error, and the next successful call sets it
 * back to 0, so a check must follow the call it judges. Users' numbers and array positions are
 * distinct throughout: arrays start at index 1, and removing an entry shifts the later ones down.
 * Nodes must exist before bars or restrictions, and definitions before their assignments.
 */
#include "grid/core/gvx_base.h"

#include "grid/core/tests/tablas_memoria.h"
#include "structure/model/model_queries_of.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

using gvx::TKantra;

class ModeloGrid : public ::testing::Test {
protected:
    gvxtest::TablasMemoria tablas;
    // Declared after tablas because it is built with its address; members are destroyed in reverse
    // order, so the tables outlive the model.
    std::unique_ptr<TKantra> m = std::make_unique<TKantra>(&tablas);

    void SetUp() override
    {
        // Model and tables point at each other. The link is made before Limpia, which already
        // empties tables.
        tablas.modelo = m.get();
        m->Limpia();
    }
    // Puts node k at (k, 0), so numbers equal indices and no two nodes coincide.
    void Nodos(int n)
    {
        for (int k = 1; k <= n; ++k)
            m->AgregaNodo(k, k, 0, 0);
    }
    // Chains bar k from node k to k + 1, so at least n + 1 nodes must exist beforehand.
    void Barras(int n)
    {
        for (int k = 1; k <= n; ++k)
            m->AgregaBarra(k, k, k + 1, 0, 0);
    }
};

TEST_F(ModeloGrid, NodoReemplazadoEnSuLugarYCoincidente)
{
    Nodos(3);
    // A number already in use replaces that node in place, so the count stays at 3.
    m->AgregaNodo(2, 2, 5, 1);
    EXPECT_EQ(m->Error.code, 0);
    EXPECT_EQ(m->NumNodos, 3);
    EXPECT_FLOAT_EQ(m->NodoY[2], 5);
    EXPECT_EQ(m->NodoArt[2], 1);
    // Node 3 stands at (3, 0), so moving node 2 there is refused and its earlier Y of 5 survives.
    m->AgregaNodo(2, 3, 0, 0);
    EXPECT_EQ(m->Error.code, gvx::ErrNodoCoincidente);
    EXPECT_EQ(m->Error.argument, 3);
    EXPECT_EQ(m->TextoError(), "(2)Coordenadas coincidentes con nodo 3");
    EXPECT_FLOAT_EQ(m->NodoY[2], 5);
}

TEST_F(ModeloGrid, NumeracionCrecienteYCapacidadDeNodos)
{
    m->AgregaNodo(5, 0, 0, 0);
    // A new number must exceed the last one: 3 after 5 is refused.
    m->AgregaNodo(3, 1, 0, 0);
    EXPECT_EQ(m->Error.code, gvx::ErrNumeracion);
    EXPECT_EQ(m->NumNodos, 1);
    m->Limpia();
    Nodos(gvx::MaxNodos);
    // The point lies off the row of existing nodes and the number is the next in order, so
    // capacity is the one rule left to break.
    m->AgregaNodo(gvx::MaxNodos + 1, -5, -5, 0);
    EXPECT_EQ(m->TextoError(), "(21)No puede ingresar mas de 1000 Nodos");
    EXPECT_EQ(m->NumNodos, gvx::MaxNodos);
}

TEST_F(ModeloGrid, ErroresDeBarra)
{
    Nodos(4);
    m->AgregaBarra(1, 9, 8, 0, 0);
    EXPECT_EQ(m->Error.code, gvx::ErrNodoINoExiste);
    m->AgregaBarra(1, 4, 2, 0, 0);
    EXPECT_EQ(m->Error.code, gvx::ErrNodoJMenor);
    // The release flags 1 and 0 are packed into one code, 2.
    m->AgregaBarra(1, 1, 2, 1, 0);
    EXPECT_EQ(m->BarraRel[1], 2);
    // A second bar between the same two nodes is refused; the argument names the bar already
    // there.
    m->AgregaBarra(2, 1, 2, 0, 0);
    EXPECT_EQ(m->Error.code, gvx::ErrBarraIgual);
    EXPECT_EQ(m->Error.argument, 1);
    EXPECT_EQ(m->NumBarras, 1);
}

TEST_F(ModeloGrid, BarraDeUnNodoASiMismoRechazada)
{
    Nodos(2);
    m->AgregaBarra(1, 2, 2, 0, 0);
    EXPECT_EQ(m->Error.code, gvx::ErrNodoJMenor);
    EXPECT_EQ(m->NumBarras, 0);
}

TEST_F(ModeloGrid, SacaBarraLlevaSusCampos)
{
    Nodos(4);
    Barras(3);
    // Each bar gets the section of its own number, so a field left behind by the shift would show.
    for (int k = 1; k <= 3; ++k)
        m->AgregaSeccion('0', k, 1, 1, 0, 0, 0, 0, 0, 0);
    for (int b = 1; b <= 3; ++b)
        m->AsignaSeccion(b, b, b);
    // Writes the definition straight into the table, without going through DefineCarga.
    tablas.GrabaCarga(7, 1, true, 0, 100, 1, 1, 0);
    m->AsignaCargas(1, 1, 3, 7);
    m->SacaBarra(2);
    EXPECT_EQ(m->NumBarras, 2);
    EXPECT_EQ(m->BarraNro[2], 3);
    EXPECT_EQ(m->BarraSec[1], 1);
    EXPECT_EQ(m->BarraSec[2], 3);
    // The assignment of the removed bar goes; that of bar 3 follows it to index 2.
    ASSERT_EQ(m->CargasBarra.Num, 2);
    EXPECT_EQ(m->CargasBarra.Item[1].Barra, 1);
    EXPECT_EQ(m->CargasBarra.Item[2].Barra, 2);
}

TEST_F(ModeloGrid, SacaNodoUsadoYApoyosQueSiguenASuNodo)
{
    Nodos(5);
    // The bar's number, 7, differs from its index, 1, which shows that the message quotes the
    // number.
    m->AgregaBarra(7, 1, 2, 0, 0);
    m->SacaNodo(2);
    EXPECT_EQ(m->TextoError(), "(19)No puede sacarse el Nodo, la Barra =7 lo utiliza");
    m->AgregaRestriccion(3, 1, 0, 0, 0.01, 0, 0, 0, 0, 0);
    // The three flags weigh 4, 2 and 1. The spring of 500 in YZ takes that direction's 2 away, so
    // 7 becomes the 5 checked below.
    m->AgregaRestriccion(4, 1, 1, 1, 0, 0, 0, 0, 500, 0);
    m->CargasNodos(1, 3, 4, 1, 2, 3);
    m->SacaNodo(3);
    EXPECT_EQ(m->Error.code, 0);
    EXPECT_EQ(m->NumNodos, 4);
    // The restriction of node 3 goes with it; that of node 4 (now index 3) stays on it.
    ASSERT_EQ(m->NumApoyos, 1);
    EXPECT_EQ(m->ApoyoNodo[1], 3);
    EXPECT_EQ(m->ApoyoCod[1], 5);
    EXPECT_EQ(m->Resortes.Nodo[1], 3);
    EXPECT_FLOAT_EQ(m->Resortes.KYZ[1], 500);
    EXPECT_EQ(m->Cedimientos.Num, 1);
    ASSERT_EQ(tablas.CANE.size(), 1u);
    // NODO follows the node from index 4 to 3, while DESC still reads 4.
    EXPECT_EQ(tablas.CANE[0].NODO, 3);
    EXPECT_EQ(tablas.CANE[0].DESC, 4);
    // Bars above the removed node follow their nodes.
    EXPECT_EQ(m->BarraI[1], 1);
    EXPECT_EQ(m->BarraJ[1], 2);
}

TEST_F(ModeloGrid, Restricciones)
{
    Nodos(2);
    // A settlement needs its direction restrained: 0.01 with a first flag of 0 is refused and no
    // restriction is added.
    m->AgregaRestriccion(1, 0, 1, 1, 0.01, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->Error.code, gvx::ErrCedimientoLibre);
    EXPECT_EQ(m->NumApoyos, 0);
    // The spring is stored without its sign. It replaces the rigid hold, leaving code 0, but the
    // restriction still occupies an entry.
    m->AgregaRestriccion(1, 1, 0, 0, 0, 0, 0, -500, 0, 0);
    EXPECT_EQ(m->Error.code, 0);
    EXPECT_EQ(m->ApoyoCod[1], 0);
    EXPECT_FLOAT_EQ(m->Resortes.KZ[1], 500);
    // Entering node 1 again overwrites its restriction: 4 + 2 gives 6 and the count stays at 1.
    m->AgregaRestriccion(1, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->NumApoyos, 1);
    EXPECT_EQ(m->ApoyoCod[1], 6);
    m->AgregaRestriccion(2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->Error.code, gvx::ErrRestriccionesCero);
    m->AgregaRestriccion(9, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->TextoError(), "(7)El Nodo debe existir");
}

// About node 1 at (1, 2): the reaction of node 2 at (4, 7) carries its force's arm 5 in Y into
// plane YZ and its arm 3 in X into plane XZ; the first restriction's own reaction stands as it is.
TEST_F(ModeloGrid, AporteDeCadaReaccionALasSumasSobreElPrimerApoyo)
{
    m->AgregaNodo(1, 1, 2, 0);
    m->AgregaNodo(2, 4, 7, 0);
    m->AgregaRestriccion(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    m->AgregaRestriccion(2, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(m->NumApoyos, 2);
    const int h = 2;
    // Reactions are set by hand, with no calculation. The values are exact in binary, so the sums
    // can be compared for equality.
    m->Reacciones.RZ(h, 1) = -1;
    m->Reacciones.RYZ(h, 1) = 0.75;
    m->Reacciones.RXZ(h, 1) = -0.5;
    m->Reacciones.RZ(h, 2) = 3;
    m->Reacciones.RYZ(h, 2) = 0.5;
    m->Reacciones.RXZ(h, 2) = -0.25;
    EXPECT_EQ(m->AporteReaccion(h, 1), (std::array<double, 3>{-1, 0.75, -0.5}));
    EXPECT_EQ(m->AporteReaccion(h, 2), (std::array<double, 3>{3, 0.5 + 5 * 3, -0.25 + 3 * 3}));
}

TEST_F(ModeloGrid, QuinientasRestriccionesYNoUnaMas)
{
    // Node 501 has to exist, or the last restriction would fail for a missing node instead of a
    // full table.
    Nodos(501);
    for (int k = 1; k <= 500; ++k)
        m->AgregaRestriccion(k, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->Error.code, 0);
    m->AgregaRestriccion(501, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->TextoError(), "(24)No puede ingresar mas de 500 Restricciones");
    EXPECT_EQ(m->NumApoyos, 500);
    // A full table still accepts a replacement, since it adds no entry; the code drops from 7 to
    // 4.
    m->AgregaRestriccion(500, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->Error.code, 0);
    EXPECT_EQ(m->ApoyoCod[500], 4);
}

TEST_F(ModeloGrid, MaterialesYSeccionesCorrelativosYDentroDeCapacidad)
{
    m->AgregaMaterial('H', 1, 2e6, 8e5, 1e-5, 2000, 42000, 1);
    m->AgregaMaterial('H', 1, 3e6, 9e5, 1e-5, 2000, 42000, 0.8f);
    EXPECT_EQ(m->Materiales.Num, 1);
    EXPECT_FLOAT_EQ(m->Materiales.Mat[1].G, 9e5);
    EXPECT_EQ(m->Materiales.Mat[1].Tipo, 'H');
    // With one material defined the next new number is 2, so 3 would leave a gap.
    m->AgregaMaterial('H', 3, 1, 1, 0, 0, 0, 1);
    EXPECT_EQ(m->Error.code, gvx::ErrNumeroMaterial);
    for (int k = 2; k <= 10; ++k)
        m->AgregaMaterial('A', k, 1, 1, 0, 0, 0, 1);
    m->AgregaMaterial('A', 11, 1, 1, 0, 0, 0, 1);
    EXPECT_EQ(m->Error.code, gvx::ErrMaxMateriales);
    for (int k = 1; k <= 100; ++k)
        m->AgregaSeccion('R', k, 1, 1, 0.2, 0.4, 0, 0, 0.37, 0.03);
    EXPECT_EQ(m->Error.code, 0);
    m->AgregaSeccion('R', 101, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m->Error.code, gvx::ErrMaxSecciones);
    EXPECT_EQ(m->Secciones.Num, 100);
}

TEST_F(ModeloGrid, AsignacionesRechazanNumerosFueraDeLoDefinido)
{
    Nodos(3);
    Barras(2);
    m->AgregaSeccion('0', 1, 1, 1, 0, 0, 0, 0, 0, 0);
    m->AgregaMaterial('H', 1, 1, 1, 0, 0, 0, 1);
    // Numbers arrive as doubles. 257 is tried because cut to one byte it would become 1, a defined
    // section and material.
    const struct {
        double desde, hasta, numero;
        int codigoSeccion, codigoMaterial;
    } casos[] = {
        {1, 2, 1, 0, 0},
        {2, 1, 1, gvx::ErrBarraHasta, gvx::ErrBarraHasta},
        {1, 9, 1, gvx::ErrBarraNoExiste, gvx::ErrBarraNoExiste},
        {1, 2, 2, gvx::ErrSeccionNoDefinida, gvx::ErrMaterialNoDefinido},
        {1, 2, -1, gvx::ErrSeccionNoDefinida, gvx::ErrMaterialNoDefinido},
        {1, 2, 257, gvx::ErrSeccionNoDefinida, gvx::ErrMaterialNoDefinido},
    };
    for (const auto& c : casos) {
        m->AsignaSeccion(c.desde, c.hasta, c.numero);
        EXPECT_EQ(m->Error.code, c.codigoSeccion) << c.desde << " " << c.hasta << " " << c.numero;
        m->AsignaMaterial(c.desde, c.hasta, c.numero);
        EXPECT_EQ(m->Error.code, c.codigoMaterial) << c.desde << " " << c.hasta << " " << c.numero;
    }
    // Only the first case was valid, so the value 1 shows that the refused calls changed nothing.
    EXPECT_EQ(m->BarraSec[2], 1);
    EXPECT_EQ(m->BarraMat[2], 1);
}

TEST_F(ModeloGrid, DefinicionesDeCargaSinPosicionesQueDividanPorCero)
{
    // Positions are percentages of the bar. Type 2 needs l1 below l2, since a zero stretch would
    // be divided by; type 3 acts at one point, so 100 and 100 pass.
    const struct {
        double tipo, l1, l2;
        int codigo;
    } casos[] = {
        {1, 0, 100, 0},
        {2, 20, 60, 0},
        {2, 40, 40, gvx::ErrLargoCarga},
        {2, 60, 20, gvx::ErrLargoCarga},
        {2, -10, 60, gvx::ErrPosicionCarga},
        {3, 120, 100, gvx::ErrPosicionCarga},
        {3, 100, 100, 0},
        {4, 50, 100, 0},
        {5, 0, 100, 0},
    };
    for (const auto& c : casos) {
        // Emptied for each case, so the table size tells whether this definition alone was
        // written.
        tablas.CAR.clear();
        m->DefineCarga(1, c.tipo, c.l1, c.l2, 1, 1, 2 * std::numbers::pi, true);
        EXPECT_EQ(m->Error.code, c.codigo) << c.tipo << " " << c.l1 << " " << c.l2;
        EXPECT_EQ(tablas.CAR.size(), c.codigo == 0 ? 1u : 0u);
    }
    m->DefineCarga(10000, 1, 0, 100, 1, 1, 0, true);
    EXPECT_EQ(m->Error.code, gvx::ErrNumeroCarga);
}

TEST_F(ModeloGrid, NumerosDeCargaNoSeTruncan)
{
    Nodos(2);
    Barras(1);
    m->DefineCarga(300, 1, 0, 100, 1, 1, 0, true);
    // 300 cut to one byte is 44, so with both loads defined a truncated number would silently pick
    // the wrong one.
    m->DefineCarga(44, 1, 0, 100, 1, 1, 0, true);
    m->AsignaCargas(2, 1, 1, 300);
    EXPECT_EQ(m->Error.code, 0);
    ASSERT_EQ(m->CargasBarra.Num, 1);
    EXPECT_EQ(m->CargasBarra.Item[1].Carga, 300);
    EXPECT_EQ(m->CargasBarra.Item[1].Estado, 2);
    m->AsignaCargas(1, 1, 1, 45);
    EXPECT_EQ(m->Error.code, gvx::ErrCargaNoDefinida);
    // Load 44 and bar 1 exist, so state 10 is the cause of the refusal.
    m->AsignaCargas(10, 1, 1, 44);
    EXPECT_EQ(m->Error.code, gvx::ErrEstadoCarga);
}

TEST_F(ModeloGrid, DosMilAsignaciones)
{
    Nodos(11);
    Barras(10);
    m->DefineCarga(1, 1, 0, 100, 1, 1, 0, true);
    // 199 rounds over ten bars make 1990 assignments, and the five single ones below bring them to
    // 1995.
    for (int k = 1; k <= 199; ++k)
        m->AsignaCargas(1, 1, 10, 1);
    for (int k = 1; k <= 5; ++k)
        m->AsignaCargas(1, 1, 1, 1);
    EXPECT_EQ(m->CargasBarra.Num, 1995);
    // Ten more would make 2005. The request is refused whole, not filled up to the limit, and the
    // five that follow fit exactly.
    m->AsignaCargas(1, 1, 10, 1);
    EXPECT_EQ(m->TextoError(), "(20)No puede ingresar mas de 2000 cargas en Barras");
    EXPECT_EQ(m->CargasBarra.Num, 1995);
    m->AsignaCargas(1, 1, 5, 1);
    EXPECT_EQ(m->CargasBarra.Num, 2000);
}

TEST_F(ModeloGrid, HipotesisCorrelativas)
{
    std::array<double, gvx::MaxEstados> fe{1, 0.5};
    m->AgregaHipotesis(1, fe);
    m->AgregaHipotesis(3, fe);
    EXPECT_EQ(m->Error.code, gvx::ErrNumeroHipotesis);
    for (int h = 2; h <= 10; ++h)
        m->AgregaHipotesis(h, fe);
    // Past the tenth, a hypothesis gets the same code as a gap in numbering, unlike materials,
    // which have a separate capacity code.
    m->AgregaHipotesis(11, fe);
    EXPECT_EQ(m->Error.code, gvx::ErrNumeroHipotesis);
    EXPECT_EQ(m->NumHipotesis, 10);
    EXPECT_FLOAT_EQ(m->FactorHip[10][2], 0.5f);
    EXPECT_FLOAT_EQ(m->Sismo.M_C[3], 1.0f);
}

TEST_F(ModeloGrid, LimpiaVaciaLasTablasEnSuOrden)
{
    using T = shared::TablaModelo;
    // SetUp's Limpia produced this list; comparing whole vectors fixes both the order and one
    // emptying per table.
    EXPECT_EQ(tablas.vaciadas, (std::vector<T>{T::BACE, T::CANE, T::CAR, T::DEN, T::SBN, T::APOR}));
}

TEST_F(ModeloGrid, GeometriaYBusqueda)
{
    // Numbers 10, 20 and 30 sit at indices 1, 2 and 3, so a search that returned the number would
    // fail; 0 means not found.
    m->AgregaNodo(10, 0, 0, 0);
    m->AgregaNodo(20, 0, -2, 0);
    m->AgregaNodo(30, -2, 0, 0);
    EXPECT_EQ(m->BuscaNodo(20), 2);
    EXPECT_EQ(m->BuscaNodo(25), 0);
    m->AgregaBarra(1, 10, 20, 0, 0);
    m->AgregaBarra(2, 10, 30, 0, 0);
    // Node 20 is straight below node 10: the angle comes back as 270 degrees, not as -90.
    EXPECT_DOUBLE_EQ(m->AnguloBarra(1), 3 * std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(m->AnguloBarra(2), std::numbers::pi);
    EXPECT_DOUBLE_EQ(m->LongBarra(1), 2);
    EXPECT_FALSE(m->EsHorizontal(1));
    EXPECT_TRUE(m->EsHorizontal(2));
    EXPECT_EQ(m->BarraDelNodo(3), 2);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m->Extremos(x0, y0, x1, y1);
    EXPECT_EQ(x0, -2);
    EXPECT_EQ(y0, -2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
}

// Type R takes its depth from d and type T from d0. Type 0 has no depth and gives 0, which the
// calculation refuses under a temperature load.
TEST(CantoSeccion, DeLaSeccionSegunSuTipo)
{
    gvx::TSeccion r;
    r.Tipo = 'R';
    r.d = 0.4f;
    r.d0 = 0;
    EXPECT_FLOAT_EQ(gvx::CantoSeccion(r), 0.4f);
    gvx::TSeccion t;
    t.Tipo = 'T';
    t.d = 0.1f;
    t.d0 = 0.6f;
    EXPECT_FLOAT_EQ(gvx::CantoSeccion(t), 0.6f);
    gvx::TSeccion dada;
    dada.Tipo = '0';
    EXPECT_EQ(gvx::CantoSeccion(dada), 0);
}

TEST(ConsultasGrid, RespondenDesdeElModelo)
{
    gvxtest::TablasMemoria tablas;
    auto m = std::make_unique<TKantra>(&tablas);
    m->Limpia();
    m->AgregaNodo(10, 1.5, -2, 0);
    m->AgregaNodo(20, 3, 4, 0);
    m->AgregaBarra(7, 10, 20, 0, 0);
    // The queries hold no data of their own here: positions count from 1, and FindNode turns a
    // number into a position, or 0 for one as large as 70000.
    const shared::ModelQueriesOf<gvx::TKantra> q(*m);
    EXPECT_EQ(q.NodeCount(), 2);
    EXPECT_EQ(q.BarCount(), 1);
    EXPECT_EQ(q.NodeNumberAt(2), 20);
    EXPECT_EQ(q.BarNumberAt(1), 7);
    EXPECT_EQ(q.FindNode(20), 2);
    EXPECT_EQ(q.FindNode(70000), 0);
    EXPECT_DOUBLE_EQ(q.NodeXAt(1), 1.5);
    EXPECT_DOUBLE_EQ(q.NodeYAt(1), -2);
}

} // namespace
