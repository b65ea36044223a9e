#pragma once

// The frames of a deformed-shape animation, as every program makes them: the view of the frame
// picture (the window's visible part, or the whole deformed structure when the window was not
// zoomed), a margin of 2 m, and one frame per displacement factor drawn with the program's own
// symbols. The animation dialog knows the frames only through CuadrosAnimacion.

#include "frame/util/project_context.h"
#include "output/gra_dibujo.h"

#include <utility>

namespace frame {

// What the animation dialog asks of a program's frames.
class CuadrosAnimacion {
public:
    virtual ~CuadrosAnimacion() = default;
    // What the drawing window handed over.
    virtual const InicioAnimacion& Datos() const = 0;
    // The view for a picture of that size.
    virtual void PreparaVista(int ancho, int alto) = 0;
    // The size of the picture the next frames are drawn on.
    virtual void FijaLienzo(int ancho, int alto) = 0;
    // One frame with the displacement factor a, filling the whole picture.
    virtual void DibujaCuadro(int a, platform::TCanvas& lienzo) = 0;
};

// Frames drawn with the symbols of a program's drawing D.
template <class D>
class TAnimaGrafico : public CuadrosAnimacion {
public:
    // The arguments after `inicio` make the drawing whose symbols the frames use.
    template <class... A>
    explicit TAnimaGrafico(const InicioAnimacion& inicio, A&&... argumentos)
        : Simbolos(std::forward<A>(argumentos)...), Inicio(inicio)
    {
        Simbolos.Hipotesis = inicio.Hipotesis;
        Simbolos.Vista3D = inicio.Vista3D;
        Simbolos.Opciones.NodosPlanos = inicio.NodosPlanos;
    }

    // The symbols, transforms and load scales, drawn with the animation's own view.
    D Simbolos;
    InicioAnimacion Inicio;

    TVistaGrafico& Vista() { return Simbolos.Vista; }
    int PixelX(double x) const { return Simbolos.PixelX(x); }
    int PixelY(double y) const { return Simbolos.PixelY(y); }

    const InicioAnimacion& Datos() const override { return Inicio; }

    void FijaLienzo(int ancho, int alto) override
    {
        Simbolos.AnchoLienzo = ancho;
        Simbolos.AltoLienzo = alto;
    }

    void PreparaVista(int ancho, int alto) override
    {
        TVistaGrafico& v = Vista();
        FijaLienzo(ancho, alto);
        v.Area.Izquierda = 0;
        v.Area.Arriba = Inicio.CargasNodo || Inicio.CargasBarra ? MargenY : 0;
        v.Area.Derecha = ancho;
        v.Area.Abajo = alto - MargenY;
        if (Inicio.Zoom < 1.1f) {
            ExtremosDeformada();
        } else {
            v.XMin = Inicio.XMin;
            v.XMax = Inicio.XMax;
            v.YMin = Inicio.YMin;
            v.YMax = Inicio.YMax;
        }
        v.CentroX = (v.XMin + v.XMax) / 2;
        v.CentroY = (v.YMin + v.YMax) / 2;
        EscalasCargas();
        EscalaAjuste();
    }

    // The extents of the whole structure as the frames show it at full amplitude.
    virtual void ExtremosDeformada() = 0;
    // The mean bar length and the load scales of the frames.
    virtual void EscalasCargas() = 0;

    void EscalaAjuste()
    {
        // With no scale on either axis the previous scale and offsets stay.
        Vista().EscalaAjuste(MargenMundo);
        Vista().NadaQueDibujar = false;
    }

protected:
    // Metres of world margin around the extents: one on each side once centred.
    static constexpr double MargenMundo = 2.0;

    platform::TCanvas& C() const { return *Simbolos.Lienzo; }
};

} // namespace frame
