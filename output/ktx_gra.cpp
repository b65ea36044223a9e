/*
 * Supplies the plane-frame program's version of the drawing window: a constant table of actions,
 * tool bar, menu and texts, and a constructor that hands it to the shared window base together
 * with the drawing object. The behaviour lives in the base and in Dibujo, so a change of caption,
 * shortcut or button order is made in the table alone.
 */
#include "output/ktx_gra.h"

namespace ktx {

namespace {

using A = frame::AccionGrafico;
using W = frame::ControlGrafico;

// The second block and the third run in the same order; where one has CBEstado, SEEscE and SEEscD
// the other has a separator, so a new action belongs in both. Accented letters are single-byte hex
// escapes, which also swallow following hex digits: a letter from a to f right after one would
// need a split literal.
const frame::DisenoGrafico DisenoKtx{
    {
        {A::AcZoomMas, "&Zoom (+)", "Zoom (+)", "Ctrl+Z", false},
        {A::AcZoomMen, "Z&oom (-)", "Zoom (-)", "Ctrl+Y", false},
        {A::AcZoomR, "&Sacar Zoom", "Sin Zoom", "Ctrl+R", false},
        {A::AcNodos, "&Nodos", "N\xFAmeros de Nodos", "Ctrl+N", true},
        {A::AcBarras, "&Barras", "N\xFAmeros de Barras", "Ctrl+B", true},
        {A::AcSec, "&Secciones", "Ver Secciones de Barras", "Ctrl+S", true},
        {A::AcCargasB, "&Cargas en Barras", "Cargas en Barras", "Ctrl+C", true},
        {A::AcCargasN, "Cargas en N&odos", "Cargas en Nodos", "Ctrl+O", true},
        {A::AcDef, "&Deformada", "Deformada", "Ctrl+D", true},
        {A::AcMom, "&Momentos", "Diagrama de Momentos", "Ctrl+M", true},
        {A::AcNor, "Norma&l", "Diagrama de Normales", "Ctrl+L", true},
        {A::AcCor, "Cor&te", "Diagrama de Corte", "Ctrl+T", true},
        {A::AcGir, "&Giros", "Diagrama de Giros", "Ctrl+G", true},
        {A::AcAnima, "&Animaci\xF3n", "Generar Animaci\xF3n", "Ctrl+A", false},
        {A::AcCopiaClip, "Copia al PortaPapeles", "Copia el dibujo al PortaPapeles", "Ctrl+Ins", false},
    },
    {A::AcZoomMas, A::AcZoomMen, A::AcZoomR, W::Separador, A::AcNodos, A::AcBarras, W::CBEstado, A::AcSec,
     A::AcCargasB, A::AcCargasN, W::SEEscE, A::AcDef, A::AcMom, A::AcNor, A::AcCor, A::AcGir, W::SEEscD, A::AcAnima,
     A::AcCopiaClip},
    {A::AcZoomMas, A::AcZoomMen, A::AcZoomR, W::Separador, A::AcNodos, A::AcBarras, W::Separador, A::AcSec,
     A::AcCargasB, A::AcCargasN, W::Separador, A::AcDef, A::AcMom, A::AcNor, A::AcCor, A::AcGir, W::Separador,
     A::AcAnima, A::AcCopiaClip},
    {A::AcDef, A::AcMom, A::AcNor, A::AcCor, A::AcGir},
    10,
    "Debe graficar la Deformada para hacer la Animaci\xF3n",
};

} // namespace

// Bases are constructed before members, so Dibujo is passed on before its own constructor has run;
// the base constructor may bind the reference but not use the object.
TFGra::TFGra(const TKantra& modelo, CargasGrafico& cargas, TFGraD& panel, EnlacesGrafico enlaces, QWidget* parent)
    : frame::TFGraBase(Dibujo, panel, std::move(enlaces), DisenoKtx, parent), Dibujo(modelo, cargas)
{
}

} // namespace ktx
