/*
 * Describes the template actions of the truss text editor: caption, hint, shortcut and the lines
 * to insert, or a callback where the text depends on a dialog or on the profile table. The truss's
 * own entries are mixed with ones taken by name from the shared editor; after them come the shared
 * list and the two generators. Nothing is inserted while the description is built: it is returned
 * by value, and its callbacks run later on the editor they are given. The two option hooks at the
 * end carry the planar-node tolerance along with the editor's options.
 */
#include "truss/ui/zmx_edt.h"

#include "desktop/dimensionado.h"
#include "truss/core/zmx_vars.h"
#include "truss/ui/zmx_agrega.h"
#include "truss/ui/zmx_per.h"

namespace zmx {

// The sections callback holds its own copy of `datos` and calls it when the action runs, so the
// data module is not asked for while the description is built.
shared::DescripcionEditor PlantillasZmx(std::function<TDM1&()> datos)
{
    using shared::TFEdt;
    const std::string dimensionamiento = "&Dimensionamiento";
    const std::string generar = "&Generar ...";
    shared::DescripcionEditor d;
    d.entradas = {
        {"AgNodos", "", "&Nodos", "Agrega Nodos", Qt::Key_N, {"Nodos", "*  Nro  Coord-X  Coord-Y  Coord-Z"}},
        {"AgBarras", "", "&Barras", "Agrega Barras", Qt::Key_B, {"Barras", "*  Nro  Desde-i  Hasta-j"}},
        {"AgRestricciones", "", "&Restricciones", "Agrega Restricciones", Qt::Key_R,
            {"Restricciones", "*  Nodo  R-X  R-Y  R-Z (C-x) (C-y) (C-z) (K-x) (K-y) (K-z)"}},
        {"AgMateriales", "", "&Materiales", "Agrega Materiales", Qt::Key_M, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgM>(e.Inserta()); }},
        {"AgSecciones", "", "&Secciones", "Agrega Secciones", Qt::Key_S, {},
            [datos](TFEdt& e) { shared::InsertaSeccionesPerfiles<TFPer>(e, datos()); }},
        shared::EntradaComun("AgAsignaM"),
        shared::EntradaComun("AgAsignaS"),
        shared::EntradaComun("AgEstado"),
        {"AgPesoP", "", "&Peso Propio", "Agrega Peso Propio", Qt::Key_P, {"Peso.P", "*  +/-X,Y,Z"}},
        {"AgCargasN", "", "Cargas en N&odos", "Agrega Cargas en Nodos", Qt::Key_O,
            {"Cargas.N", "*  Nodo  (Nodo_Hasta)  F-X    F-Y   F-Z"}},
        shared::EntradaComun("AgHipotesis"),
        {"AgPDelta", "", "C\xE1lc&ulo", "Tipo de C\xE1lculo", Qt::Key_U, {"Calculo", "* Orden (Tolerancia)", "  1"}},
        {"AgDim", dimensionamiento, "&Dimensionamiento", "Agrega Dimensionamiento", Qt::Key_X,
            {"Dimensionamiento", "*  Norma    V\xEDnculos.Extremos", "     1              11"}},
        {"AgUniones", dimensionamiento, "&Uniones", "Agrega Uniones", Qt::Key_Y,
            {"Uniones", "*  Tipo  Tau.Bul\xF3n   D.min  Dmax  Holgura  Caras.Abulonadas Secciones.de.corte",
                "     1  2400kg/cm^2   0.0   10.0   0.0           1                   1"}},
        {"AgHipotesisD", dimensionamiento, "&Hip\xF3tesis Dimensionamiento", "Agrega Hip\xF3tesis Dimensionamiento",
            Qt::Key_Z, {"Hipotesis.D", "*  H1    H2    H3    H4   H5    H6   H7   H8   H9  H10"}},
    };
    for (shared::EntradaEditor& e : shared::EntradasOtros())
        d.entradas.push_back(std::move(e));
    // The key field is 0 where the truss's other entries give a Qt key, so the two generators
    // bring no shortcut of their own.
    d.entradas.push_back({"AgGNodos", generar, "Genera &Nodos", "Generaci\xF3n de Nodos", 0,
        {"G.Nodos", "*  Ni   Nf    Cant_Nodos  Nro_1  Delta_Nro"}});
    d.entradas.push_back({"AgGBarras", generar, "Genera &Barras", "Generaci\xF3n de Barras", 0,
        {"G.Barras", "*  Ni   Nf  Delta_Ni  Delta_Nf  Cant_Barras  Nro_1  Delta_Nro"}});
    d.LeeOpciones = LeeToleranciaPlanos;
    d.GuardaOpciones = [] { GuardaToleranciaPlanos(); };
    return d;
}

} // namespace zmx
