#pragma once

// The frames of a deformed-shape animation, as every program makes them: the view of the frame
// picture (the window's visible part, or the whole deformed structure when the window was not
// zoomed), a margin of 2 m, and one frame per displacement factor drawn with the program's own
// symbols. The animation dialog knows the frames only through CuadrosAnimacion.

#include "output/gra_dibujo.h"
#include "platform/core/ui_services.h"
#include "structure/model/result_store.h"
#include "structure/util/project_context.h"

#include <type_traits>
#include <utility>

namespace shared {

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

// Where p percent of a bar falls among its eleven stations: between station j + 1 and j + 2
// (j = 0..9), t of the way. A position outside the bar would index past the stations: it is
// taken at the nearer end.
void TramoDeBarra(double p, int& j, double& t);

// Frames of the model M drawn with the symbols of a program's drawing D.
template <class D, class M>
class TAnimaGrafico : public CuadrosAnimacion {
public:
    // The arguments after `inicio` make the drawing whose symbols the frames use.
    template <class... A>
    TAnimaGrafico(const M& modelo, const InicioAnimacion& inicio, A&&... argumentos)
        : Simbolos(std::forward<A>(argumentos)...), Inicio(inicio), m_(modelo)
    {
        Simbolos.Hipotesis = inicio.Hipotesis;
        Simbolos.Vista3D = inicio.Vista3D;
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

    // The frame cleared to the background, then the program's picture of it.
    void DibujaCuadro(int a, platform::TCanvas& lienzo) override
    {
        platform::HourglassCursor espera;
        Simbolos.Lienzo = &lienzo;
        C().Pen.Color = ColorLinea;
        C().Brush.Color = ColorFondo;
        C().FillRect({0, 0, Simbolos.AnchoLienzo, Simbolos.AltoLienzo});
        PintaCuadro(a);
    }

    // The extents of the whole structure as the frames show it at full amplitude.
    virtual void ExtremosDeformada() = 0;
    // The mean bar length and the load scales of the frames.
    void EscalasCargas()
    {
        Simbolos.LargoMedio = LargoMedio();
        Simbolos.EscalasCargas();
    }

    // The results of the hypothesis are there to be read (else every frame is the undeformed
    // structure).
    bool HayResultados() const
    {
        const int h = Inicio.Hipotesis;
        const ReservedCounts& r = m_.ResReservados;
        return h >= 1 && h <= m_.NumHipotesis && r.slots >= h && r.bars >= m_.NumBarras && r.nodes >= m_.NumNodos;
    }

    void EscalaAjuste()
    {
        // With no scale on either axis the previous scale and offsets stay.
        Vista().EscalaAjuste(MargenMundo);
        Vista().NadaQueDibujar = false;
    }

protected:
    // The structure with the displacement factor a on the cleared frame.
    virtual void PintaCuadro(int a) = 0;

    // Metres of world margin around the extents: one on each side once centred.
    static constexpr double MargenMundo = 2.0;

    platform::TCanvas& C() const { return *Simbolos.Lienzo; }

    // The factor of a load state in the hypothesis animated.
    double FactorEstado(int estado) const
    {
        const int h = Inicio.Hipotesis;
        const int estados = static_cast<int>(std::remove_cvref_t<decltype(m_.FactorHip[1])>::capacity);
        if (h < 1 || h > m_.NumHipotesis || estado < 1 || estado > estados)
            return 0;
        return m_.FactorHip[h][estado];
    }

    // The mean of the bar lengths, 0 without bars.
    double LargoMedio() const
    {
        if (m_.NumBarras == 0)
            return 0;
        double suma = 0;
        for (int b = 1; b <= m_.NumBarras; ++b)
            suma += m_.LongBarra(b);
        return suma / m_.NumBarras;
    }

    const M& m_;
};

} // namespace shared
