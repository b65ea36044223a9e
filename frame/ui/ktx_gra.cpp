/*
 * Sets up the drawing window with the plane frame's three diagram actions and its default
 * animation, which opens the frame's dialog.
 */
#include "frame/ui/ktx_gra.h"

#include "frame/ui/ktx_anima_dialogo.h"

namespace ktx {

namespace {

using A = shared::AccionGrafico;

const shared::DisenoGrafico DisenoKtx = shared::DisenoPlano(
    {A::AcMom, "&Momentos", "Diagrama de Momentos", "Ctrl+M", true},
    {A::AcNor, "Norma&l", "Diagrama de Normales", "Ctrl+L", true},
    {A::AcCor, "Cor&te", "Diagrama de Corte", "Ctrl+T", true}, false,
    "Debe graficar la Deformada para hacer la Animaci\xF3n");

} // namespace

TFGra::TFGra(const TKantra& modelo, CargasGrafico& cargas, TFGraD& panel, EnlacesGrafico enlaces, QWidget* parent)
    : shared::TFGraBase(Dibujo, panel, std::move(enlaces), DisenoKtx, parent), Dibujo(modelo, cargas)
{
    // The model and load tables are captured by reference, and this window becomes the dialog's
    // parent.
    AnimacionPorOmision(
        [this, &modelo, &cargas](const InicioAnimacion& inicio) { AbreAnimacion(modelo, cargas, inicio, this); });
}

} // namespace ktx
