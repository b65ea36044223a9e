#include "grid/ui/gvx_gra.h"

#include "grid/data/gvx_dm1.h"
#include "grid/ui/gvx_anima.h"

namespace gvx {

namespace {

using A = frame::AccionGrafico;

const frame::DisenoGrafico DisenoGvx = frame::DisenoPlano(
    {A::AcMom, "&Momento Flexor", "Diagrama de Flexi\xF3n", "Ctrl+M", true},
    {A::AcNor, "&Torsi\xF3n", "Diagrama de Torsi\xF3n", "Ctrl+T", true},
    {A::AcCor, "Cort&e", "Diagrama de Corte", "Ctrl+Q", true}, true,
    "Debe graficar la Deformada en 3D para hacer la Animaci\xF3n");

} // namespace

TFGra::TFGra(const TKantra& modelo, TDM1& dm, frame::TFGraD& panel, frame::EnlacesGrafico enlaces, QWidget* parent)
    : TFGraAnimado(modelo, dm, panel, std::move(enlaces), DisenoGvx, parent)
{
}

} // namespace gvx
