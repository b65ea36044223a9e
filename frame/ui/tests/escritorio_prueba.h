#pragma once

// What every program owes a desktop user, run on each program's example: the project dialogs open
// in the project's folder, child windows open normally sized inside the area whatever the others
// do, a stored window place that no longer fits is brought inside, arranging the windows never
// pushes the main window past the screen, and the status bar returns to the project's state once
// the mouse leaves a toolbar. A program's tests instantiate the suite with its `P` (as for
// ProgramaEn).

#include "frame/ui/tests/programa_prueba.h"
#include "platform/core/ini_file.h"
#include "platform/ui/qt_services.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace prueba {

template <class P> class Escritorio : public ProgramaEn<P> {
protected:
    using Base = ProgramaEn<P>;

    QMdiArea& Area() const { return *Base::Principal().Areas; }
    QRect Interior() const { return QRect(QPoint(0, 0), Area().viewport()->size()); }

    // The child window a main-window action opens, opened through the action.
    QMdiSubWindow* Abre(QAction* accion)
    {
        const auto antes = Area().subWindowList();
        accion->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow* v : Area().subWindowList())
            if (!antes.contains(v))
                return v;
        return nullptr;
    }
    // The program's design window: concrete where the program has it, else steel.
    QAction* Diseno() const { return Base::Principal().DiHor ? Base::Principal().DiHor : Base::Principal().ADimA; }

    void ExpectNormalInside(QMdiSubWindow* v) const
    {
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->isMaximized());
        EXPECT_TRUE(Interior().contains(v->geometry())) << v->windowTitle().toStdString();
        // A frame of its own: the title bar lies above the window's contents.
        EXPECT_GT(v->widget()->geometry().top(), 0) << v->windowTitle().toStdString();
    }
};

TYPED_TEST_SUITE_P(Escritorio);

// The dialogs get the project's folder in the core's naming, and the window system's dialog opens
// there: in the folder that holds the example.
TYPED_TEST_P(Escritorio, ProjectDialogsOpenInTheProjectsFolder)
{
    this->Muestra();
    for (QAction* a : {this->Principal().AcAbrir, this->Principal().AcNuevo, this->Principal().AcGuardar}) {
        SCOPED_TRACE(a->text().toStdString());
        a->trigger();
        ASSERT_FALSE(this->dialogos.pedidos.empty());
        QFileDialog dialogo;
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        platform::SetUpFileDialog(dialogo, this->dialogos.pedidos.back());
        EXPECT_EQ(std::filesystem::path(dialogo.directory().absolutePath().toStdString()), this->proyectos);
    }
}

// With the editor maximized, the drawing and the design windows open framed and inside the area.
TYPED_TEST_P(Escritorio, ChildWindowsOpenNormallySizedBesideAMaximizedOne)
{
    this->Muestra();
    ASSERT_NO_FATAL_FAILURE(this->Calcula());
    frame::FEdt->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(frame::FEdt->isMaximized());
    QMdiSubWindow* grafico = this->Abre(this->Principal().EGra);
    this->ExpectNormalInside(grafico);
    grafico->showMaximized();
    QApplication::processEvents();
    this->ExpectNormalInside(this->Abre(this->Diseno()));
    this->ExpectNormalInside(this->Abre(this->Principal().ENod));
}

// A place stored on a larger screen (or damaged) is brought inside the area, and no window's
// toolbar or contents widens the main window: the drawing window can be narrowed to a third of
// the screen, and tiling or cascading everything leaves the main window on the screen.
TYPED_TEST_P(Escritorio, WindowsFitTheAreaAndTheAreaTheScreen)
{
    {
        platform::IniFile ini(frame::ArchivoIni());
        ASSERT_TRUE(ini.WriteInteger("GRA", "left", 3000));
        ASSERT_TRUE(ini.WriteInteger("GRA", "top", -200));
        ASSERT_TRUE(ini.WriteInteger("GRA", "width", 5000));
        ASSERT_TRUE(ini.WriteInteger("GRA", "height", 4000));
    }
    this->Muestra();
    ASSERT_NO_FATAL_FAILURE(this->Calcula());
    QMdiSubWindow* grafico = this->Abre(this->Principal().EGra);
    this->ExpectNormalInside(grafico);
    const QRect pantalla = this->Principal().screen()->availableGeometry();
    EXPECT_LT(grafico->minimumSizeHint().width(), pantalla.width() / 3);
    this->Abre(this->Diseno());
    this->Abre(this->Principal().ENod);
    const QSize tamano = this->Principal().size();
    for (QAction* arreglo : {this->Principal().WMos, this->Principal().WCas}) {
        arreglo->trigger();
        QApplication::processEvents();
        SCOPED_TRACE(arreglo->text().toStdString());
        EXPECT_EQ(this->Principal().size(), tamano);
        EXPECT_LE(this->Principal().minimumSizeHint().width(), pantalla.width());
        EXPECT_LE(this->Principal().minimumSizeHint().height(), pantalla.height());
        EXPECT_TRUE(this->Principal().rect().contains(this->Principal().statusBar()->geometry()));
    }
    // Cascaded, the drawing window keeps a size worth storing, no strip.
    EXPECT_GT(grafico->width(), this->Interior().width() / 3);
    EXPECT_GT(grafico->height(), this->Interior().height() / 3);
}

// A toolbar hint is a passing message: once the mouse leaves the toolbar the bar shows the
// project's name and state again.
TYPED_TEST_P(Escritorio, TheStatusBarReturnsToTheProjectOnceTheMouseLeavesTheToolbar)
{
    this->Muestra();
    QWidget* boton = this->Principal().TBIng->widgetForAction(this->Principal().CCal);
    ASSERT_NE(boton, nullptr);
    QTest::mouseMove(boton);
    QApplication::processEvents();
    EXPECT_EQ(this->Principal().statusBar()->currentMessage(), this->Principal().CCal->statusTip());
    // Into a corner of the area that no other window (the start-up picture) covers.
    QTest::mouseMove(&this->Area(), QPoint(4, this->Area().height() - 4));
    QApplication::processEvents();
    EXPECT_EQ(this->Principal().statusBar()->currentMessage(), QString());
    EXPECT_TRUE(this->Principal().Paneles[1]->isVisible());
    EXPECT_EQ(this->Principal().Paneles[0]->text().toStdString(), frame::NombreProyecto);
}

REGISTER_TYPED_TEST_SUITE_P(Escritorio, ProjectDialogsOpenInTheProjectsFolder,
                            ChildWindowsOpenNormallySizedBesideAMaximizedOne, WindowsFitTheAreaAndTheAreaTheScreen,
                            TheStatusBarReturnsToTheProjectOnceTheMouseLeavesTheToolbar);

} // namespace prueba
