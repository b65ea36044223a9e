/*
 * Lists the template actions of the text editor, each with its caption, hint, shortcut key and
 * effect. An entry either carries the lines of text for its template or a function that opens a
 * dialog with the editor's insertion target. Entries shared with the other programs are fetched by
 * name, which keeps them in their place in the menu order.
 */
#include "frame/ui/ktx_edt.h"

#include "frame/ui/ktx_plantillas.h"

namespace ktx {

shared::DescripcionEditor PlantillasKtx()
{
    using shared::EntradaEditor;
    shared::DescripcionEditor d;
    // The order of this list is the order of the popup menu. Lines that begin with an asterisk are
    // column headings, and some templates add a starting data line: Calculo begins with 1, and
    // Hipotesis.A with norm 2, which its first line names as CIRSOC, followed by 57 blanks for the
    // hypothesis columns.
    d.entradas = {
        {"AgNodos", "", "&Nodos", "Agrega Nodos", Qt::Key_N, {"Nodos", "*  Nro  Coord-X  Coord-Y (Articulado_1/0)"}},
        {"AgBarras", "", "&Barras", "Agrega Barras", Qt::Key_B,
            {"Barras", "*  Nro  Desde-i  Hasta-j (Art-i_1/0) (Art-j_1/0)"}},
        {"AgRestricciones", "", "&Restricciones", "Agrega Restricciones", Qt::Key_R,
            {"Restricciones", "*  Nodo  R-X  R-Y  R-G (C-x) (C-y) (C-g) (K-x) (K-y) (K-g)"}},
        {"AgMateriales", "", "&Materiales", "Agrega Materiales", Qt::Key_M, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgM>(e.Inserta()); }},
        {"AgSecciones", "", "&Secciones", "Agrega Secciones Rectangulares o Tipo \"T\"", Qt::Key_S, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgS>(e.Inserta()); }},
        // The steel profile window belongs to the member design, whose program body gives this
        // action its effect (TFMain::ConectaDimensionado).
        {"AgSeccionesA", "", "Secciones Per&files", "Agrega Secciones Dimensionamiento en Acero", Qt::Key_F},
        shared::EntradaComun("AgAsignaM"),
        shared::EntradaComun("AgAsignaS"),
        {"AgCargas", "", "&Cargas", "Definici\xF3n de Cargas", Qt::Key_C, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgC>(e.Inserta()); }},
        shared::EntradaComun("AgEstado"),
        {"AgCargasB", "", "Car&gas en Barras", "Agrega Cargas en Barras", Qt::Key_G,
            {"Cargas.B", "*  Barra  (Barra_Hasta) Nro_de_Carga"}},
        {"AgCargasN", "", "Cargas en N&odos", "Agrega Cargas en Nodos", Qt::Key_O,
            {"Cargas.N", "*  Nodo  (Nodo_Hasta)  F-X    F-Y   M"}},
        shared::EntradaComun("AgHipotesis"),
        {"AgCalculo", "", "C\xE1lc&ulo", "Agrega la definici\xF3n del tipo de C\xE1lculo", Qt::Key_U,
            {"Calculo", "* Orden (Tolerancia)  (FMC)", "  1"}},
        {"AgSismo", "", "&Sismo", "Agrega Sismo", Qt::Key_D,
            {"Sismo", "*  Hipotesis  Z      M_C    Q_C    M_V    Q_V"}},
        {"Dimensionamiento1", "", "&Hip\xF3tesis Acero", "Agrega Dimensionamiento e Hip\xF3tesis en Acero", Qt::Key_X,
            {"* Norma=1 -> DIN, Norma=2-> CIRSOC", "Hipotesis.A",
                "*  Norma   H1    H2    H3    H4   H5    H6   H7   H8   H9  H10", "     2" + std::string(57, ' ')}},
    };
    // The common closing entries go after the program's own.
    for (EntradaEditor& e : shared::EntradasOtros())
        d.entradas.push_back(std::move(e));
    return d;
}

} // namespace ktx
