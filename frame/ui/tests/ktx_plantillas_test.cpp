/*
 * Drives small dialogs that write KTX input text and compares what they insert with the exact
 * lines expected. The material, section and load dialogs hand each line to a callback, so one
 * helper can show a dialog, play a case's clicks and compare the collected lines. The units dialog
 * is asked for its lines directly. Section and material lines also go through the checker to prove
 * their meaning, and the last test covers the colour squares of TFEdtO.
 */
#include "frame/ui/ktx_plantillas.h"

#include "platform/ui/qt_text.h"
#include "structure/lang/tests/corrector_fixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Lineas = std::vector<std::string>;

// One run of an item dialog: what the user does after it shows, and the lines it inserts.
template <class Dialogo> struct Caso {
    const char* nombre;
    std::function<void(Dialogo&)> acciones;
    Lineas lineas;
};

// A new dialog per case makes numbering and headings start again. The list is declared before the
// dialog because the callback holds a reference to it. EXPECT rather than ASSERT lets the
// remaining cases run, and the name tells which one failed.
template <class Dialogo> void Comprueba(const std::vector<Caso<Dialogo>>& casos)
{
    for (const auto& c : casos) {
        Lineas insertadas;
        Dialogo d([&](const std::string& l) { insertadas.push_back(l); });
        d.show();
        c.acciones(d);
        EXPECT_EQ(insertadas, c.lineas) << c.nombre;
    }
}

void Agregar(ktx::TFAgItems& d)
{
    QTest::mouseClick(d.BtAgregar, Qt::LeftButton);
}
// Clicked after some items, the expected lists show one more, empty line; clicked with none, they
// show just the headings.
void Fin(ktx::TFAgItems& d)
{
    QTest::mouseClick(d.Button1, Qt::LeftButton);
}

const std::string kHormigon = "*  Nro          E            cT    (Tipo)    (Br)    (Bs)           (CRP)      (Filo)";
const std::string kAcero = "*  Nro          E            cT    (Tipo)    (SFl)";
std::string LineaHormigon(int n)
{
    return "    " + std::to_string(n) + "    300,000kg/cm^2   0.00001    H    175kg/cm^2  4,200kg/cm^2    1.0         0";
}
std::string LineaAcero(int n)
{
    return "    " + std::to_string(n) + "  2,100,000kg/cm^2   0.00001    A   2,400kg/cm^2";
}

TEST(TFAgM, MaterialLines)
{
    Comprueba<ktx::TFAgM>({
        {"three concrete then steel",
            [](ktx::TFAgM& d) {
                Agregar(d);
                Agregar(d);
                Agregar(d);
                // The number runs on across types, so steel gets 4, and the change of type brings
                // in the steel heading first.
                d.RgM->SetItemIndex(1);
                Agregar(d);
                Fin(d);
            },
            {"Materiales", kHormigon, LineaHormigon(1), LineaHormigon(2), LineaHormigon(3), kAcero, LineaAcero(4), ""}},
        {"FIN at once",
            [](ktx::TFAgM& d) { Fin(d); },
            {"Materiales", "*  Nro     E       cT    (Tipo)    (Br)    (Bs)    (CRP)  (Filo)"}},
        {"the number stops at 10",
            [](ktx::TFAgM& d) {
                d.SeNro->setValue(10);
                Agregar(d);
                Agregar(d);
            },
            {"Materiales", kHormigon, LineaHormigon(10), LineaHormigon(10)}},
        {"back to concrete repeats its comment",
            [](ktx::TFAgM& d) {
                d.RgM->SetItemIndex(1);
                Agregar(d);
                d.RgM->SetItemIndex(0);
                Agregar(d);
            },
            {"Materiales", kAcero, LineaAcero(1), kHormigon, LineaHormigon(2)}},
    });
}

// The second line ends in a space after J. FIN at once expects it without that space, which is why
// that case spells out its list.
const Lineas kCabeceraSecciones = {"Secciones", "*  Nro       F           J ", "*  Nro  Tipo(R)   b      d",
    "*  Nro  Tipo(R)   b      d      h       hp", "*  Nro  Tipo(T)   b      d      b0      d0     h       hp"};

Lineas Con(Lineas a, const Lineas& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TFAgS, SectionLines)
{
    Comprueba<ktx::TFAgS>({
        {"rectangular, circular and T with their default texts",
            [](ktx::TFAgS& d) {
                Agregar(d);
                d.RgS->SetItemIndex(1);
                d.RgSClick();
                EXPECT_EQ(d.NBs->currentIndex(), 1);
                Agregar(d);
                d.RgS->SetItemIndex(2);
                // RgSClick is not called this time, and a T line is still expected: the line
                // follows RgS.
                Agregar(d);
                Fin(d);
            },
            Con(kCabeceraSecciones,
                {"    1    R      0.20    0.40   0.37    0.03", "    2      Pi*0.25^2      Pi/4*0.25^4",
                    "    3    T      0.60    0.15   0.20    0.80   0.77    0.03", ""})},
        {"numbers as typed",
            [](ktx::TFAgS& d) {
                // Neither the decimal comma nor a letter is converted or refused, and h and hp
                // stay at 0.37 and 0.03 although d has changed.
                d.E0b->setText("0,3");
                d.E0d->setText("b");
                Agregar(d);
            },
            Con(kCabeceraSecciones, {"    1    R      0,3    b   0.37    0.03"})},
        {"FIN at once",
            [](ktx::TFAgS& d) { Fin(d); },
            {"Secciones", "*  Nro       F           J", "*  Nro  Tipo(R)   b      d",
                "*  Nro  Tipo(R)   b      d      h       hp",
                "*  Nro  Tipo(T)   b      d      b0      d0     h       hp"}},
    });
}

TEST(TFAgC, LoadLines)
{
    const Lineas cabecera = {"Cargas", "*  Nro    Tipo  (l1) (l2) (q1) (q2) (ang)"};
    Comprueba<ktx::TFAgC>({
        {"uniform with the defaults",
            [](ktx::TFAgC& d) { Agregar(d); },
            Con(cabecera, {"   1       1               1       -Y"})},
        {"+X local",
            [](ktx::TFAgC& d) {
                // Index 3 stands for 270 degrees, yet the line gets the name +X; the local choice
                // adds the L.
                d.RgDir->SetItemIndex(3);
                d.RgDirClick();
                d.RgGL->SetItemIndex(1);
                Agregar(d);
            },
            Con(cabecera, {"   1       1               1       +XL"})},
        {"an angle of its own, local",
            [](ktx::TFAgC& d) {
                // 45 is none of the four preset angles, so the number itself is written in place
                // of a direction name.
                d.EAng->setText("45");
                d.RgGL->SetItemIndex(1);
                Agregar(d);
            },
            Con(cabecera, {"   1       1               1       45L"})},
        {"every type in turn",
            [](ktx::TFAgC& d) {
                // Starts at 1 because the first case covers index 0. The type written is the index
                // plus one: t = 1 gives type 2 on load number 1.
                for (int t = 1; t <= 4; ++t) {
                    d.RgC->SetItemIndex(t);
                    d.RgCClick();
                    Agregar(d);
                }
                Fin(d);
            },
            Con(cabecera, {"   1       2     10   90   1   2   -Y", "   2       3     50        3       -Y",
                              "   3       4     50        3", "   4       5     20        20", ""})},
        {"FIN at once", [](ktx::TFAgC& d) { Fin(d); }, cabecera},
    });
}

TEST(TFAgC, ChoicesShowTheirPages)
{
    ktx::TFAgC d([](const std::string&) {});
    d.show();
    // Indexes 3 and 4 turn to the other angle page, which agrees with their lines above, types 4
    // and 5, ending without a direction.
    const int angulo[] = {0, 0, 0, 1, 1};
    for (int t = 0; t < 5; ++t) {
        d.RgC->SetItemIndex(t);
        d.RgCClick();
        EXPECT_EQ(d.NBc->currentIndex(), t);
        EXPECT_EQ(d.NBa->currentIndex(), angulo[t]);
    }
    const char* const angulos[] = {"180", "0", "90", "270"};
    for (int i = 0; i < 4; ++i) {
        d.RgDir->SetItemIndex(i);
        d.RgDirClick();
        EXPECT_EQ(d.EAng->text(), angulos[i]);
    }
}

TEST(TFAgU, UnitLines)
{
    struct CasoU {
        int f, l, g;
        Lineas lineas;
    };
    // Each F or L factor is how many of the chosen unit make one t or one m: 1000 kg, 100 cm.
    const CasoU casos[] = {
        {0, 0, 0, {"Unidades", "F 1      // t", "L 1      // m", "G 1      // grados"}},
        {1, 1, 1, {"Unidades", "F 1000   // kg", "L 100    // cm", "G Pi/180 // radianes"}},
        {2, 2, 0, {"Unidades", "F 10000  // N", "L 1000   // mm", "G 1      // grados"}},
        {3, 0, 1, {"Unidades", "F 1000   // dN", "L 1      // m", "G Pi/180 // radianes"}},
    };
    for (const auto& c : casos) {
        ktx::TFAgU d;
        d.RguF->SetItemIndex(c.f);
        d.RguL->SetItemIndex(c.l);
        d.RguG->SetItemIndex(c.g);
        EXPECT_EQ(d.Lineas(), c.lineas);
    }
}

// The lines the dialogs write read back through the checker as the values they stand for.
class PlantillasEnElCorrector : public langtest::ChequeoKtx { };

TEST_F(PlantillasEnElCorrector, CircularSectionAndSteelMaterialReadBack)
{
    Lineas secciones;
    {
        // The dialog is gone before the check starts, without FIN; the collected lines have to be
        // enough by themselves.
        ktx::TFAgS d([&](const std::string& l) { secciones.push_back(l); });
        d.show();
        d.RgS->SetItemIndex(1);
        Agregar(d);
    }
    Corrige(secciones);
    EXPECT_EQ(modelo.Secciones.Num, 1);
    // Pi*0.25^2 = 0.19635 and Pi/4*0.25^4 = 0.003068, so the checker has worked out the formulas
    // the dialog wrote as text.
    EXPECT_NEAR(modelo.Secciones.Sec[1].F, 0.19635, 1e-5);
    EXPECT_NEAR(modelo.Secciones.Sec[1].J, 0.00307, 1e-5);

    Lineas materiales;
    {
        ktx::TFAgM d([&](const std::string& l) { materiales.push_back(l); });
        d.show();
        d.RgM->SetItemIndex(1);
        Agregar(d);
    }
    Corrige(materiales);
    ASSERT_EQ(modelo.Materiales.Num, 1);
    EXPECT_EQ(modelo.Materiales.Mat[1].Tipo, 'A');
    // 1 kg/cm2 is 10 t/m2, so 2,100,000 becomes 2.1e7 and 2,400 becomes 24,000.
    EXPECT_NEAR(modelo.Materiales.Mat[1].E, 2.1e7, 1.0);    // t/m2
    EXPECT_NEAR(modelo.Materiales.Mat[1].Br, 24000.0, 0.1); // t/m2
}

TEST(TFEdtO, ColourSquaresTakeTheChosenColour)
{
    ktx::TFEdtO d;
    d.show();
    d.FijaColor(d.ShTexto, Qt::black);
    QColor pedido;
    // CD takes the place of the colour chooser; recording its argument proves that the choice
    // starts from the square's present colour.
    d.CD = [&](const QColor& inicial) {
        pedido = inicial;
        return QColor(Qt::darkGreen);
    };
    QTest::mouseClick(d.ShTexto, Qt::LeftButton);
    EXPECT_EQ(pedido, QColor(Qt::black));
    EXPECT_EQ(d.Color(d.ShTexto), QColor(Qt::darkGreen));
    // An invalid QColor is what a cancelled chooser returns; the square must keep dark green.
    d.CD = [](const QColor&) { return QColor(); };
    QTest::mouseClick(d.ShTexto, Qt::LeftButton);
    EXPECT_EQ(d.Color(d.ShTexto), QColor(Qt::darkGreen));
    EXPECT_EQ(d.CBHErr->text(), "Mostrar  Errores en Ventana de Mensaje");
}

} // namespace
