#include "grid/ui/gvx_edt.h"

#include "grid/core/gvx_plantillas.h"
#include "grid/ui/gvx_agrega.h"

namespace gvx {

frame::DescripcionEditor PlantillasGvx()
{
    using frame::TFEdt;
    frame::DescripcionEditor d;
    d.entradas = {
        {"AgNodos", "", "&Nodos", "Agrega Nodos", Qt::Key_N, CabeceraSeccion(SecNodos)},
        {"AgBarras", "", "&Barras", "Agrega Barras", Qt::Key_B, CabeceraSeccion(SecBarras)},
        {"AgRestricciones", "", "&Restricciones", "Agrega Restricciones", Qt::Key_R,
            CabeceraSeccion(SecRestricciones)},
        {"AgMateriales", "", "&Materiales", "Agrega Materiales", Qt::Key_M, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgM>(e.Inserta()); }},
        {"AgSecciones", "", "&Secciones", "Agrega Secciones", Qt::Key_S, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgS>(e.Inserta()); }},
        frame::EntradaComun("AgAsignaM"),
        frame::EntradaComun("AgAsignaS"),
        {"AgCargas", "", "&Cargas", "Definici\xF3n de Cargas", Qt::Key_C, {},
            [](TFEdt& e) { e.MuestraDialogo<TFAgC>(e.Inserta()); }},
        frame::EntradaComun("AgEstado"),
        {"AgCargasB", "", "Car&gas en Barras", "Agrega Cargas en Barras", Qt::Key_G, CabeceraSeccion(SecCargasB)},
        {"AgCargasN", "", "Cargas en N&odos", "Agrega Cargas en Nodos", Qt::Key_O, CabeceraSeccion(SecCargasN)},
        frame::EntradaComun("AgHipotesis"),
    };
    for (frame::EntradaEditor& e : frame::EntradasOtros())
        d.entradas.push_back(std::move(e));
    return d;
}

} // namespace gvx
