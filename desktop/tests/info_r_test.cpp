/*
 * Exercises the progress box, the about box and the splash window through their public labels and
 * calls. The progress box tests replace its clock, and where needed the message pump, so that
 * painting can be counted without real waiting; only the animation test lets real time pass. The
 * pump is set for the whole process, so each test that replaces it also puts back one that
 * processes events. The about box is driven by mouse clicks on its labels, and the splash is only
 * read.
 */
#include "desktop/info_r.h"

#include "desktop/aplicacion.h"

#include "platform/core/ui_services.h"
#include "testdata/support/estado_vectorial.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

// The tests below expect the first text as the splash title, the second on one of its labels and
// the fourth on the about box's Label2.
const shared::TextosPrograma kTextos{"KTX", "KANTRA WINDOWS", "KTX Kantra Windows", "2020.9"};

TEST(TFInfoR, StepsWhileHiddenChangeTheTextOnly)
{
    shared::TFInfoR box;
    // A step reported before Muestra must set the text without making the box appear.
    box.MuestraPaso("Preparando");
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.LInfo1->text(), "Preparando");
    box.Muestra("Calculando ..");
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.windowTitle(), "Calculando ..");
    box.MuestraPaso("Guardando Resultados");
    EXPECT_EQ(box.LInfo1->text(), "Guardando Resultados");
    box.Cierra();
    EXPECT_FALSE(box.isVisible());
}

// A check steps through every line of its text: the box shows the latest line but lets the
// message loop run (and paints) only once in every interval of its clock, and again at once when
// it is shown anew.
TEST(TFInfoR, StepsArePaintedAtMostOnceAnInterval)
{
    shared::TFInfoR box;
    std::int64_t ahora = 1000;
    // The clock reads the local variable by reference, so time stands still until the test adds to
    // it.
    box.Reloj = [&ahora] { return ahora; };
    int bucles = 0;
    platform::setMessagePump([&bucles] {
        ++bucles;
        QCoreApplication::processEvents();
    });
    // Declared after the counter, so it is destroyed first: the pump that refers to the counter is
    // replaced before the counter goes, even when the test ends early.
    struct Restaura {
        ~Restaura() { platform::setMessagePump([] { QCoreApplication::processEvents(); }); }
    } restaura;
    box.Muestra("Corrigiendo ...");
    for (int linea = 1; linea <= 500; ++linea)
        box.MuestraPaso("Linea " + std::to_string(linea));
    // The clock stood at 1000 throughout, so showing the box and all 500 steps together give the
    // loop one turn.
    EXPECT_EQ(bucles, 1);
    EXPECT_EQ(box.LInfo1->text(), "Linea 500");
    // One unit short of the interval still gives no turn; the single unit added next reaches it
    // exactly, and the count goes from 1 to 2.
    ahora += shared::TFInfoR::IntervaloPintado - 1;
    box.MuestraPaso("Linea 501");
    EXPECT_EQ(bucles, 1);
    ahora += 1;
    box.MuestraPaso("Linea 502");
    EXPECT_EQ(bucles, 2);
    box.Cierra();
    // The clock has not moved since the second turn, so the third can come only from showing the
    // box anew.
    box.Muestra("Calculando ...");
    box.MuestraPaso("Preparando");
    EXPECT_EQ(bucles, 3);
    EXPECT_EQ(box.LInfo1->text(), "Preparando");
}

// A step that falls due paints its text at once, once, and nothing else: the animation is painted
// by its own clock, not again with every step. The text is painted once whether the message loop
// painted it or left it unpainted.
TEST(TFInfoR, AStepPaintsItsTextOnceAndNotTheAnimation)
{
    struct Caso {
        const char* bucle;
        std::function<void()> bomba;
    };
    // The empty pump leaves the paint event undelivered by the loop, so that case passes only if
    // the box paints the label itself.
    const Caso casos[] = {{"the loop paints", [] { QCoreApplication::processEvents(); }},
        {"the loop paints nothing", [] {}}};
    struct Restaura {
        ~Restaura() { platform::setMessagePump([] { QCoreApplication::processEvents(); }); }
    } restaura;
    for (const Caso& c : casos) {
        shared::TFInfoR box;
        std::int64_t ahora = 1000;
        box.Reloj = [&ahora] { return ahora; };
        box.Muestra("Corrigiendo ...");
        // The animation is stopped and the paints still pending from the showing are used up
        // before the counters exist; otherwise they would be counted as the steps' own.
        box.Anima->Activa(false);
        QCoreApplication::processEvents();
        platform::setMessagePump(c.bomba);
        testsupport::CuentaEventos texto(box.LInfo1, QEvent::Paint);
        testsupport::CuentaEventos animacion(box.Anima, QEvent::Paint);
        for (int paso = 1; paso <= 5; ++paso) {
            // A whole interval passes before each step, so each one is due: after step 3 the label
            // must have been painted exactly 3 times, with no paint skipped or doubled.
            ahora += shared::TFInfoR::IntervaloPintado;
            box.MuestraPaso("Linea " + std::to_string(paso));
            EXPECT_EQ(texto.veces, paso) << c.bucle;
        }
        EXPECT_EQ(animacion.veces, 0) << c.bucle;
        EXPECT_EQ(box.LInfo1->text(), "Linea 5") << c.bucle;
        box.Cierra();
        platform::setMessagePump([] { QCoreApplication::processEvents(); });
    }
}

// Painting may leave the wide vector registers in use: the run goes back to its numeric work with
// them clear, whether the loop painted the step's text or the box painted it itself.
TEST(TFInfoR, AStepGoesBackToTheRunWithTheWideVectorsClear)
{
    if (!testsupport::VeEstadoVectorial())
        GTEST_SKIP() << "the processor does not report which register states are in use";
    struct Restaura {
        ~Restaura() { platform::setMessagePump([] { QCoreApplication::processEvents(); }); }
    } restaura;
    for (const bool bucleQuePinta : {true, false}) {
        // The flag is captured by value because the pump stays installed after this pass of the
        // loop has ended.
        platform::setMessagePump([bucleQuePinta] {
            if (bucleQuePinta)
                QCoreApplication::processEvents();
        });
        shared::TFInfoR box;
        std::int64_t ahora = 1000;
        box.Reloj = [&ahora] { return ahora; };
        box.Muestra("Calculando ...");
        box.Anima->Activa(false);
        QCoreApplication::processEvents();
        testsupport::CuentaEventos pinta(box.LInfo1, QEvent::Paint, testsupport::EnsuciaMitadesAltas);
        for (int paso = 1; paso <= 3; ++paso) {
            ahora += shared::TFInfoR::IntervaloPintado;
            box.MuestraPaso("Hip\xF3tesis " + std::to_string(paso));
            // Checked before the registers, since finding them clear would prove nothing if no
            // paint had taken place.
            EXPECT_EQ(pinta.veces, paso) << bucleQuePinta;
            EXPECT_FALSE(testsupport::MitadesAltasEnUso()) << bucleQuePinta << " " << paso;
        }
        box.Cierra();
    }
}

TEST(TFInfoR, AnimationRunsOnlyWhileShown)
{
    shared::TFInfoR box;
    box.Muestra("Dimensionando ...");
    int first = box.Anima->Cuadro();
    // The wait runs the event loop, so timers can fire. The same wait after Cierra therefore shows
    // that the animation has stopped, not merely that events went unprocessed.
    QTest::qWait(250);
    EXPECT_NE(box.Anima->Cuadro(), first);
    box.Cierra();
    int stopped = box.Anima->Cuadro();
    QTest::qWait(250);
    EXPECT_EQ(box.Anima->Cuadro(), stopped);
}

struct ClickCase {
    const char* sequence;  // I picture, V version, M maker
    bool opens;
};

TEST(TFAcer, HiddenSequenceOpensTheCredits)
{
    const ClickCase cases[] = {
        {"IVM", true}, {"M", false}, {"VIM", false}, {"IVIM", true}, {"IM", false}, {"IVVM", true},
    };
    for (const auto& c : cases) {
        shared::TFAcer about(kTextos);
        int opened = 0;
        about.MuestraCreditos = [&] { ++opened; };
        about.show();
        for (const char* k = c.sequence; *k; ++k) {
            QLabel* target = *k == 'I' ? about.Image1 : *k == 'V' ? about.Label2 : about.Label4;
            QTest::mouseClick(target, Qt::LeftButton);
        }
        EXPECT_EQ(opened > 0, c.opens) << c.sequence;
        EXPECT_EQ(about.Label2->text(), "2020.9");
    }
}

TEST(TFAcer, SequenceStartsAgainAtEveryShowing)
{
    shared::TFAcer about(kTextos);
    int opened = 0;
    about.MuestraCreditos = [&] { ++opened; };
    about.show();
    QTest::mouseClick(about.Image1, Qt::LeftButton);
    QTest::mouseClick(about.Label2, Qt::LeftButton);
    about.hide();
    about.show();
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(about.Clicks(), 0);
}

TEST(TFSpla, CaptionAndTexts)
{
    shared::TFSpla splash(kTextos);
    EXPECT_EQ(splash.windowTitle(), "KTX");
    EXPECT_EQ(splash.size(), QSize(366, 97));
    QStringList texts;
    // Gathers the text of every label at any depth, so the test does not depend on which label
    // holds which text.
    for (QLabel* l : splash.findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("KANTRA WINDOWS"));
    EXPECT_TRUE(texts.contains("Cargando el programa ..."));
}

} // namespace
