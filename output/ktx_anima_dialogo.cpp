/*
 * Runs the plane frame's animation as a modal dialog and publishes it through one global pointer,
 * which the destructor clears only while it still points to that dialog.
 */
#include "output/ktx_anima_dialogo.h"

namespace ktx {

TFAnima* FAnima = nullptr;

TFAnima::TFAnima(const TKantra& modelo, CargasGrafico& cargas, const InicioAnimacion& inicio, QWidget* parent)
    : frame::TFAnimaBase(Anima, parent), Anima(modelo, cargas, inicio)
{
    FAnima = this;
}

TFAnima::~TFAnima()
{
    if (FAnima == this)
        FAnima = nullptr;
}

void AbreAnimacion(const TKantra& modelo, CargasGrafico& cargas, const InicioAnimacion& inicio, QWidget* parent)
{
    TFAnima dialogo(modelo, cargas, inicio, parent);
    dialogo.exec();
}

} // namespace ktx
