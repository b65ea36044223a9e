/*
 * Checks how the main window drives the design part of the program through a set of callbacks
 * handed to it with ConectaDimensionado. The fixture's callbacks append a word to one shared list,
 * so a test empties the list, acts on the window and compares the calls and their order. The last
 * test connects its own callbacks, because there closing has to change the project state.
 */
#include "frame/ui/ktx_main.h"

#include "desktop/tests/principal_prueba.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The main window with the design links of a program body that only notes what it is asked.
class PrincipalConDimensionado : public prueba::PrincipalSobreProyecto {
protected:
    std::vector<std::string> pedidos;

    void Conecta()
    {
        ktx::EnlacesDimensionado enlaces;
        enlaces.Hormigon = [this] { pedidos.push_back("hormigon"); };
        enlaces.Acero = [this] { pedidos.push_back("acero"); };
        enlaces.Perfiles = [this] { pedidos.push_back("perfiles"); };
        enlaces.Cierra = [this] { pedidos.push_back("cierra"); };
        enlaces.BarraElegida = [this](int b) { pedidos.push_back("barra " + std::to_string(b)); };
        principal->ConectaDimensionado(std::move(enlaces));
    }
};

TEST_F(PrincipalConDimensionado, TheDesignActionsRunWhatTheProgramBodyConnected)
{
    ktx::TFMain& m = *principal;
    // The three actions start disabled, and connecting the callbacks is what enables them.
    for (QAction* a : {m.DiHor, m.ADimA, m.AcPer})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    Conecta();
    for (QAction* a : {m.DiHor, m.ADimA, m.AcPer})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(m.DiHor->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_TRUE(m.DiHor->isCheckable());
    EXPECT_TRUE(m.ADimA->isCheckable());
    // Emptied so that the comparison below sees just the calls the three triggers make, in trigger
    // order.
    pedidos.clear();
    m.DiHor->trigger();
    m.ADimA->trigger();
    m.AcPer->trigger();
    EXPECT_EQ(pedidos, (std::vector<std::string>{"hormigon", "acero", "perfiles"}));
}

TEST_F(PrincipalConDimensionado, TheDesignWindowsCloseBelowTheDimensionedStatesAndWithAllWindows)
{
    Conecta();
    struct Caso {
        int estado;
        bool cierra;
    };
    // Showing state 20, 100 or 120 must ask for nothing, while 10 or 1 must ask for exactly one
    // close.
    for (const Caso c : {Caso{20, false}, Caso{100, false}, Caso{120, false}, Caso{10, true}, Caso{1, true}}) {
        pedidos.clear();
        shared::EstadoProyecto = c.estado;
        principal->MuestraEstado();
        EXPECT_EQ(pedidos, c.cierra ? std::vector<std::string>{"cierra"} : std::vector<std::string>{}) << c.estado;
    }
    // State 20 closes nothing by itself, as the loop showed, so the close noted here comes from
    // CierraVentanas.
    shared::EstadoProyecto = 20;
    pedidos.clear();
    principal->CierraVentanas();
    EXPECT_EQ(pedidos, std::vector<std::string>{"cierra"});
}

// A design window may leave the project in another state as it closes: the state the status
// bar ends with is the one the state table keeps.
TEST_F(PrincipalConDimensionado, AStateTheClosingDesignWindowsLeaveIsStored)
{
    ktx::EnlacesDimensionado enlaces;
    enlaces.Hormigon = [] {};
    enlaces.Cierra = [] { shared::EstadoProyecto = 2; };
    principal->ConectaDimensionado(std::move(enlaces));
    // State 5 makes MuestraEstado call Cierra, which sets 2 midway; storing the state before that
    // call would leave 5 in the table.
    shared::EstadoProyecto = 5;
    principal->MuestraEstado();
    std::vector<int> guardados;
    // Gathers par1 from every row, so the comparison also requires the table to hold a single row.
    dm->Tabla(ktx::TablaKtx::PRO).Recorre([&](const shared::Fila& f) { guardados.push_back(f.Ent("par1")); });
    EXPECT_EQ(guardados, std::vector<int>{2});
}

} // namespace
