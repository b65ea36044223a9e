#include "platform/ui/modal_focus.h"

#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "testdata/support/qt_application.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const auto* const environment = testsupport::kQtApplication<>;

// Closes the next modal window once it is the active modal window, the way the user would.
void CierraElModal(std::function<void(QWidget*)> cierra)
{
    auto* reloj = new QTimer;
    QObject::connect(reloj, &QTimer::timeout, [reloj, cierra] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            reloj->stop();
            reloj->deleteLater();
            cierra(modal);
        }
    });
    reloj->start(5);
}

// A main window with a text being edited and an Alt+X that ends the program.
class Ventana : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InstallQtServices("Prueba");
        texto = new QPlainTextEdit(&principal);
        principal.setCentralWidget(texto);
        fin = new QAction(QStringLiteral("&Fin"), &principal);
        fin->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
        principal.addAction(fin);
        QObject::connect(fin, &QAction::triggered, [this] { ++fines; });
        principal.show();
        principal.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
        texto->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), texto);
    }
    void TearDown() override { platform::UninstallQtServices(); }

    // Alt+X typed as the user types it, to whatever has the keyboard focus.
    void AltX()
    {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : &principal, Qt::Key_X, Qt::AltModifier);
    }

    QMainWindow principal;
    QPlainTextEdit* texto = nullptr;
    QAction* fin = nullptr;
    int fines = 0;
};

// Whatever modal window closes, and however, the window it opened over is active again with the
// focus where it was: Alt+X ends the program and types nothing into the text.
TEST_F(Ventana, AfterEveryModalWindowTheFocusIsBackAndAltXEndsTheProgram)
{
    const std::vector<std::pair<const char*, std::function<void()>>> modales{
        {"message box, OK",
         [] {
             CierraElModal([](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
             platform::messageBoxService().show("Revise primero los Errores, antes de calcular", "", platform::MbOk);
         }},
        {"question, Escape",
         [] {
             CierraElModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
             platform::messageBoxService().show("\xBF" "Seguro?", "", platform::MbYesNo | platform::MbIconQuestion);
         }},
        {"dialog of the program",
         [this] {
             QDialog dialogo(&principal);
             CierraElModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
             dialogo.exec();
         }},
        {"file dialog",
         [] {
             CierraElModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
             platform::FileDialogRequest pide;
             pide.title = "Abrir";
             platform::fileDialogService().open(pide);
         }},
    };
    for (const auto& [nombre, muestra] : modales) {
        SCOPED_TRACE(nombre);
        fines = 0;
        texto->clear();
        muestra();
        // The window system tells of the activation through the event loop, before the next key.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &principal);
        EXPECT_EQ(QApplication::focusWidget(), texto);
        AltX();
        EXPECT_EQ(fines, 1);
        EXPECT_EQ(texto->toPlainText(), QString());
    }
}

// A message shown while no window is active (as the program's start shows one) gives the
// activation to the main window once it closes.
TEST_F(Ventana, AMessageShownWithNoWindowActiveLeavesTheMainWindowActive)
{
    QDialog otra;
    otra.show();
    otra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
    otra.hide();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    CierraElModal([](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
    platform::messageBoxService().show("El proyecto se muestra s\xF3lo para lectura", "", platform::MbOk);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &principal);
    AltX();
    EXPECT_EQ(fines, 1);
}

} // namespace
