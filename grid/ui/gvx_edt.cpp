/*
 * Describes the template actions that the grid adds to the shared text editor. An entry either
 * carries a section header as its text or has a function that opens one of the grid's dialogs.
 */
#include "grid/ui/gvx_edt.h"

#include "grid/core/gvx_plantillas.h"
#include "grid/ui/gvx_agrega.h"

namespace gvx {

// Builds a new description at each call; the order of the list is the order of the menu.
shared::DescripcionEditor PlantillasGvx()
{
    using shared::TFEdt;
    shared::DescripcionEditor d;
    // The dialog entries leave the text empty and pass the editor's own inserter to the dialog,
    // which writes its lines through it. The entries from EntradaComun are shared and are looked
    // up by name.
    d.entradas = {
        {"AgNodos", "", "&Nodos", "Agrega Nodos", Qt::Key_N, CabeceraSeccion(SecNodos)},
        {"AgBarras", "", "&Barras", "Agrega Barras", Qt::Key_B, CabeceraSeccion(SecBarras)},
        {"AgRestricciones", "", "&Restricciones", "Agrega Restricciones", Qt::Key_R,
            CabeceraSeccion(SecRestricciones)},
        {"AgMateriales", "", "&Materiales", "Agrega Materiales", Qt::Key_M, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgM>(e.Inserta()); }},
        {"AgSecciones", "", "&Secciones", "Agrega Secciones", Qt::Key_S, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgS>(e.Inserta()); }},
        shared::EntradaComun("AgAsignaM"),
        shared::EntradaComun("AgAsignaS"),
        {"AgCargas", "", "&Cargas", "Definici\xF3n de Cargas", Qt::Key_C, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgC>(e.Inserta()); }},
        shared::EntradaComun("AgEstado"),
        {"AgCargasB", "", "Car&gas en Barras", "Agrega Cargas en Barras", Qt::Key_G, CabeceraSeccion(SecCargasB)},
        {"AgCargasN", "", "Cargas en N&odos", "Agrega Cargas en Nodos", Qt::Key_O, CabeceraSeccion(SecCargasN)},
        shared::EntradaComun("AgHipotesis"),
    };
    // The remaining shared entries go last, after the grid's own.
    for (shared::EntradaEditor& e : shared::EntradasOtros())
        d.entradas.push_back(std::move(e));
    return d;
}

} // namespace gvx
