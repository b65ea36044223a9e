#include "truss/ui/zmx_anima.h"

#include "structure/util/project_context.h"

#include <cmath>

namespace zmx {

TAnimaZmx::TAnimaZmx(const TKantra& modelo, CargasGraficoZmx& cargas, const shared::InicioAnimacion& inicio)
    : shared::TAnimaGrafico<TDibujoZmx, TKantra>(modelo, inicio, modelo, cargas), cargas_(cargas)
{
    // The frames have no plan view, and they draw what holds the planar nodes whatever the window
    // shows of it: the frames are of the structure as it was calculated.
    Simbolos.Opciones.TresD = true;
    Simbolos.Opciones.NodosPlanos = true;
}

void TAnimaZmx::ExtremosDeformada()
{
    const ExtremosDibujo e = ExtremosProyectados(m_, &Simbolos.Vista3D);
    shared::TVistaGrafico& v = Vista();
    v.XMin = e.XMin;
    v.XMax = e.XMax;
    v.YMin = e.YMin;
    v.YMax = e.YMax;
}

void TAnimaZmx::PintaCuadro(int a)
{
    const ClasesAxil clases = ClasesAxil::DeAnimacion(m_, Simbolos.NumBarrasVisibles());
    C().Pen.Color = shared::ColorLinea;
    for (int r = 1; r <= Simbolos.NumApoyosVisibles(); ++r) {
        const shared::Punto3D p = Simbolos.Desplazado(m_.ApoyoNodo[r], a);
        Simbolos.DibujaApoyo(m_.ApoyoCod[r], p);
        Simbolos.DibujaResortes(p, m_.Resortes.KX[r], m_.Resortes.KY[r], m_.Resortes.KZ[r]);
    }
    // A load state of negative factor acts reversed: it is drawn so, as the window draws it.
    if (Inicio.CargasNodo)
        cargas_.RecorreCargasNodo([&](const CargaNodo& c) {
            const double f = FactorEstado(c.ESTA);
            if (std::fabs(f) > 1e-8 && c.NODO >= 1 && c.NODO <= m_.NumNodos)
                Simbolos.CargaNodoEn(Simbolos.Desplazado(c.NODO, a), c.CARX, c.CARY, c.CARZ, f);
        });
    const bool resultados = HayResultados();
    for (int b = 1; b <= Simbolos.NumBarrasVisibles(); ++b) {
        C().Pen.Color = Inicio.ColoresAxil && resultados ? clases.Color(m_.ResBarra(Inicio.Hipotesis, b).N())
                                                         : shared::ColorLinea;
        Simbolos.Linea3D(Simbolos.Desplazado(m_.BarraI[b], a), Simbolos.Desplazado(m_.BarraJ[b], a));
    }
    C().Pen.Color = shared::ColorLinea;
}

} // namespace zmx
