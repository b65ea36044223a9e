/*
 * Drives the grid's materials dialog through its own buttons and compares the lines it emits with
 * the expected text. Each case runs its actions on a new dialog whose callback collects the lines
 * in order.
 */
#include "grid/ui/gvx_agrega.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Lineas = std::vector<std::string>;

// The column line that precedes the first material. Finishing without any gives a differently
// spaced one, written out in the first case.
const std::string kColumnas = "*  Nro          E         G          cT    (Tipo)    (Br)    (Bs)";

std::string Hormigon(int n)
{
    return "    " + std::to_string(n) + "    300,000kg/cm^2    150,000kg/cm^2   0.00001    H    175kg/cm^2  4,200kg/cm^2";
}
std::string Acero(int n)
{
    return "    " + std::to_string(n) + "  2,100,000kg/cm^2    800,000kg/cm^2   0.00001";
}
std::string Madera(int n)
{
    return "    " + std::to_string(n) + "     30,000kg/cm^2      2,000kg/cm^2    0.0001";
}

// The actions to perform on the dialog and the exact lines they must produce; the name appears
// when a case fails.
struct Caso {
    const char* nombre;
    std::function<void(gvx::TFAgM&)> acciones;
    Lineas lineas;
};

void Agregar(gvx::TFAgM& d)
{
    QTest::mouseClick(d.BtAgregar, Qt::LeftButton);
}
void Fin(gvx::TFAgM& d)
{
    QTest::mouseClick(d.Button1, Qt::LeftButton);
}

// The grid's materials dialog writes the grid's material lines, numbered from the spin edit, for
// the kind chosen at each add; the section heading comes once, before the first.
TEST(TFAgMGvx, WritesTheGridMaterialLinesOfTheChosenKind)
{
    const std::vector<Caso> casos{
        {"FIN at once: the heading without items",
            [](gvx::TFAgM& d) { Fin(d); },
            {"Materiales", "*  Nro     E        G         cT    (Tipo)    (Br)    (Bs)"}},
        {"concrete first chosen, then steel and timber",
            [](gvx::TFAgM& d) {
                // Nothing is chosen before this add, so it checks that concrete is the initial
                // kind. The number is not touched between the adds either: the expected 1, 2, 3
                // show that the dialog advances it.
                Agregar(d);
                d.RgM->SetItemIndex(1);
                Agregar(d);
                d.RgM->SetItemIndex(2);
                Agregar(d);
                Fin(d);
            },
            {"Materiales", kColumnas, Hormigon(1), Acero(2), Madera(3), ""}},
        {"the number typed",
            [](gvx::TFAgM& d) {
                // This case does not press the finish button, so no empty closing line is
                // expected, unlike in the case before.
                d.SeNro->setValue(7);
                d.RgM->SetItemIndex(1);
                Agregar(d);
            },
            {"Materiales", kColumnas, Acero(7)}},
    };
    for (const Caso& c : casos) {
        // Declared before the dialog because the callback writes to it by reference; it is then
        // destroyed after the dialog.
        Lineas insertadas;
        gvx::TFAgM d([&](const std::string& l) { insertadas.push_back(l); });
        d.show();
        c.acciones(d);
        EXPECT_EQ(insertadas, c.lineas) << c.nombre;
    }
}

} // namespace
