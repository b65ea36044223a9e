#include "truss/ui/zmx_agrega.h"

#include <array>
#include <string>
#include <vector>

namespace zmx {

namespace {

// The choices of the dialog, in its order: concrete, steel, timber.
enum TipoMaterial : int { Hormigon = 0, Acero = 1, Madera = 2 };

struct ValoresMaterial {
    const char *E, *Pe;
};

constexpr std::array<ValoresMaterial, 3> Valores{{
    {"    300,000kg/cm^2", "    2.4t/m^3"},
    {"  2,100,000kg/cm^2", "    7.8t/m^3"},
    {"     30,000kg/cm^2", "    0.9t/m^3"},
}};

// A steel line carries its type and yield stress; concrete and timber lines only E and Pe.
std::vector<std::string> LineasMaterial(bool primera, const std::string& numero, int tipo)
{
    std::vector<std::string> lineas;
    if (primera)
        lineas = {"Materiales", "*  Nro     E               Pe        Tipo   Sfl"};
    const ValoresMaterial& v = Valores.at(static_cast<std::size_t>(tipo));
    std::string linea = "    " + numero + v.E + v.Pe;
    if (tipo == Acero)
        linea += std::string("    A") + "   2,400kg/cm^2";
    lineas.push_back(linea);
    return lineas;
}

} // namespace

TFAgM::TFAgM(shared::InsertaTexto inserta, QWidget* parent)
    : TFAgMateriales(std::move(inserta), {"Materiales", "*  Nro     E           Pe         Tipo    Sfl"},
                     LineasMaterial, parent)
{
    RgM->SetItemIndex(Acero);
}

} // namespace zmx
