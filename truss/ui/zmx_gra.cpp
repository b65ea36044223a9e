#include "truss/ui/zmx_gra.h"

namespace zmx {

namespace {

using A = shared::AccionGrafico;
using W = shared::ControlGrafico;

} // namespace

// The deformed shape and the axial force are independent: the bars of the one take the colours of
// the other.
const shared::DisenoGrafico DisenoZmx{
    {
        {A::Ac3d, "3D", "2d/3d", "Ctrl+3", true},
        {A::AcZoomMas, "&Zoom (+)", "Zoom (+)", "Ctrl+Z", false},
        {A::AcZoomMen, "Z&oom (-)", "Zoom (-)", "Ctrl+Y", false},
        {A::AcZoomR, "&Sacar Zoom", "Sin Zoom", "Ctrl+R", false},
        {A::AcNodos, "&Nodos", "N\xFAmeros de Nodos", "Ctrl+N", true},
        {A::AcBarras, "&Barras", "N\xFAmeros de Barras", "Ctrl+B", true},
        {A::AcSec, "&Secciones", "Ver Secciones de Barras", "Ctrl+S", true},
        {A::AcDef, "&Deformada", "Deformada", "Ctrl+D", true},
        {A::AcNor, "No&rmal", "Diagrama de Normales", "Ctrl+R", true},
        {A::AcCargasN, "Cargas en N&odos", "Cargas en Nodos", "Ctrl+O", true},
        {A::AcAnima, "&Animaci\xF3n", "Generar Animaci\xF3n", "Ctrl+A", false},
        {A::AcCopiaClip, "Copia al PortaPapeles", "Copia el dibujo al PortaPapeles", "Ctrl+Ins", false},
        {A::AcVal3D, "Valores 3D", "", "", false},
        {A::AcNodosP, "Nodos &Planos", "Ver/Quitar Nodos Planos", "Ctrl+P", true},
    },
    {A::Ac3d, A::AcZoomMas, A::AcZoomMen, A::AcZoomR, W::Separador, A::AcNodos, A::AcBarras, W::CBEstado, A::AcSec,
     A::AcCargasN, W::SEEscE, A::AcDef, A::AcNor, W::SEEscD, A::AcAnima, A::AcCopiaClip},
    {A::Ac3d, A::AcVal3D, A::AcZoomMas, A::AcZoomMen, A::AcZoomR, W::Separador, A::AcNodos, A::AcBarras,
     A::AcNodosP, W::Separador, A::AcSec, A::AcCargasN, W::Separador, A::AcDef, A::AcNor, W::Separador, A::AcAnima,
     A::AcCopiaClip},
    {},
    25,
    "Debe graficar la Deformada en 3D para hacer la Animaci\xF3n",
};

} // namespace zmx
