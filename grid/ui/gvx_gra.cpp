/*
 * Defines the drawing window's diagram actions on the shared plane layout; the grid shows torsion
 * through the action AcNor.
 */
#include "grid/ui/gvx_gra.h"

namespace gvx {

namespace {

using A = shared::AccionGrafico;

} // namespace

const shared::DisenoGrafico DisenoGvx = shared::DisenoPlano(
    {A::AcMom, "&Momento Flexor", "Diagrama de Flexi\xF3n", "Ctrl+M", true},
    {A::AcNor, "&Torsi\xF3n", "Diagrama de Torsi\xF3n", "Ctrl+T", true},
    {A::AcCor, "Cort&e", "Diagrama de Corte", "Ctrl+Q", true}, true,
    "Debe graficar la Deformada en 3D para hacer la Animaci\xF3n");

} // namespace gvx
