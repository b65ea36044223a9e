/*
 * Drives the main window's view actions on an example project and checks which child windows
 * exist, which one is in front and what their grids show. One test runs the whole sequence: open a
 * view, calculate, switch views, close one by its action and the rest together, so a step relies
 * on the project state left by the one before. Pending events are processed after view actions,
 * before the view pointers and the active window are read.
 */
#include "frame/ui/kt_main.h"

#include "frame/ui/kt_edt.h"
#include "frame/ui/kt_vistas.h"
#include "frame/ui/tests/principal_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ktx::TablaKtx;

class PrincipalConVistas : public prueba::PrincipalSobreProyecto {
protected:
    // Gives null when the view's parent is not an MDI subwindow, so a non-null result also shows
    // that the view sits in a frame.
    static QMdiSubWindow* Marco(QWidget* vista) { return qobject_cast<QMdiSubWindow*>(vista->parentWidget()); }
};

TEST_F(PrincipalConVistas, ViewActionsOpenRaiseAndCloseTheViews)
{
    ASSERT_EQ(frame::EstadoProyecto, 0);
    EXPECT_TRUE(principal->ENod->isEnabled());
    EXPECT_TRUE(principal->EGra->isEnabled());
    EXPECT_TRUE(principal->AcImprimir->isEnabled());
    EXPECT_FALSE(principal->DiHor->isEnabled());

    // A view opened before any check checks the text first.
    principal->ENod->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FNod, nullptr);
    EXPECT_EQ(frame::EstadoProyecto, 5);
    EXPECT_TRUE(principal->ENod->isChecked());
    ASSERT_NE(Marco(ktx::FNod), nullptr);
    EXPECT_EQ(Marco(ktx::FNod)->mdiArea(), principal->Areas);
    EXPECT_EQ(ktx::FNod->DBGNod->Modelo().rowCount(), 4);
    // The check alone leaves the state at 5, without results to list; the calculation below brings
    // it to 10.
    EXPECT_FALSE(ktx::FNod->DBGNodR->isVisible());

    principal->CCal->trigger();
    ASSERT_EQ(frame::EstadoProyecto, 10);
    principal->ECaN->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FCan, nullptr);
    EXPECT_EQ(ktx::FCan->CBEstado->count(), 2);
    EXPECT_EQ(principal->Areas->currentSubWindow(), Marco(ktx::FCan));

    // F3 brings the node view back; its activation shows the results of its node.
    principal->CvNodos->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(principal->Areas->currentSubWindow(), Marco(ktx::FNod));
    EXPECT_TRUE(ktx::FNod->DBGNodR->isVisible());
    EXPECT_EQ(ktx::FNod->DBGNodR->Modelo().rowCount(), 5);
    // Left, the node-load view lifts its filter of state 1: the load of state 2 shows.
    EXPECT_EQ(ktx::FCan->DBGCaN->Modelo().rowCount(), 1);

    // The node view is open and in front, so its action now closes it instead of raising it.
    principal->ENod->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ktx::FNod, nullptr);
    EXPECT_FALSE(principal->ENod->isChecked());

    principal->CvBarras->trigger();
    principal->EApo->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FBar, nullptr);
    ASSERT_NE(ktx::FApo, nullptr);
    principal->WCer->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ktx::FBar, nullptr);
    EXPECT_EQ(ktx::FApo, nullptr);
    EXPECT_EQ(ktx::FCan, nullptr);
    EXPECT_EQ(frame::Cerrando, 0);
    for (QAction* a : {principal->ENod, principal->EBar, principal->EApo, principal->ECaN})
        EXPECT_FALSE(a->isChecked());
    // The expected size is the same for the seven files, whichever grid they belong to.
    for (const char* archivo : {"NOD.PAR", "NODR.PAR", "BAR.PAR", "BARR.PAR", "APO.PAR", "APOR.PAR", "CAN.PAR"})
        EXPECT_EQ(std::filesystem::file_size(programa.path() / archivo), 4440u) << archivo;
}

} // namespace
