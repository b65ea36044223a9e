/*
 * Tests the progress box, the about box with its hidden click sequence, and the splash window, on
 * real widgets with simulated mouse clicks.
 */
#include "frame/ui/info_r.h"

#include "frame/ui/aplicacion.h"

#include "platform/core/ui_services.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Widgets need a QApplication; this reference brings in the shared test one, of type TAplicacion.
const auto* const environment = testsupport::kQtApplication<frame::TAplicacion>;

const frame::TextosPrograma kTextos{"KTX", "KANTRA WINDOWS", "KTX Kantra Windows", "2020.9"};

TEST(TFInfoR, StepsWhileHiddenChangeTheTextOnly)
{
    frame::TFInfoR box;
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

TEST(TFInfoR, AnimationRunsOnlyWhileShown)
{
    frame::TFInfoR box;
    box.Muestra("Dimensionando ...");
    int first = box.Anima->Cuadro();
    // The wait has to outlast one frame of the animation, but must not end on the starting frame,
    // as only a difference is checked.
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
        // A new box for each case keeps clicks from carrying over.
        frame::TFAcer about(kTextos);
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
    frame::TFAcer about(kTextos);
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
    frame::TFSpla splash(kTextos);
    EXPECT_EQ(splash.windowTitle(), "KTX");
    EXPECT_EQ(splash.size(), QSize(366, 97));
    QStringList texts;
    // findChildren searches nested widgets too, so the check does not depend on the layout or the
    // order of the labels.
    for (QLabel* l : splash.findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("KANTRA WINDOWS"));
    EXPECT_TRUE(texts.contains("Cargando el programa ..."));
}

} // namespace
