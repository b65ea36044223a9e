#pragma once

// The calculated U-shaped grid of the data module's tests (nodes 1 (0, 0), 2 (4, 0), 30 (4, 3),
// 12000 (0, 3); bars 1, 2 and 15000 around them; mean bar length 11/3 m) drawn on a recording
// canvas of 600 x 400 px, in the plan or in the 3-D view, and the hand-worked projection of the
// starting view point that the tests check the drawing against.

#include "grid/data/tests/grilla_fixture.h"
#include "grid/ui/gvx_gra_dibujo.h"
#include "output/tests/gra_support.h"

#include <memory>

namespace gvxgratest {

// The cosines of the view point (250, 250, 150), worked by hand: b = 353.553, a = 384.057.
constexpr double C1 = 0.7071068, C2 = 0.7071068, C3 = -0.9205746, C4 = -0.3905667;
inline double ImagenX(double x, double y, double) { return x * C2 + y * C1; }
inline double ImagenY(double x, double y, double z) { return (x * C1 - y * C2) * C4 - z * C3; }

// The drawing defaults of the grid program (supports 30 % of the mean bar length), with a colour
// of its own for every kind of line, so that the tests can tell them apart.
inline void DefaultsGrilla()
{
    gratest::DefaultsDeDibujo();
    frame::TamanoApoyo = 30;
    frame::ColorSeccion1 = 0x00FF00;
    frame::ColorMomento = 0x0080FF;
    frame::ColorNormal = 0x800080;
    frame::ColorCorte = 0x808000;
    frame::ColorDeformada = 0x00C0C0;
    frame::ColorGiro = 0x404040;
}

inline constexpr double LargoMedio = 11.0 / 3;

class Losa : public gvxdatatest::ProyectoGrilla {
protected:
    platform::TRecordingCanvas lienzo;
    std::unique_ptr<gvx::CargasDM1> cargas;
    std::unique_ptr<gvx::TDibujoGvx> dibujo;

    void SetUp() override
    {
        gvxdatatest::ProyectoGrilla::SetUp();
        DefaultsGrilla();
        dm->AbreProyecto();
        Calcula();
        cargas = std::make_unique<gvx::CargasDM1>(*dm);
        dibujo = std::make_unique<gvx::TDibujoGvx>(modelo(), *cargas);
        dibujo->Lienzo = &lienzo;
        Vista(false);
    }

    void TearDown() override
    {
        dibujo.reset();
        dm->CierraProyecto();
        gvxdatatest::ProyectoGrilla::TearDown();
    }

    // The plan or the 3-D view from that point, fitted to the canvas.
    void Vista(bool tresD, frame::Punto3D punto = frame::PuntoVistaInicial)
    {
        dibujo->Opciones.TresD = tresD;
        dibujo->PuntoDeVista = punto;
        dibujo->ReiniciaVista();
        dibujo->Vista.AplicaZoom(600, 400, frame::MargenX, frame::MargenY);
        dibujo->AnchoLienzo = 600;
        dibujo->AltoLienzo = 400;
        dibujo->EscalasCargas();
        dibujo->EscalaAjuste();
    }

    // Both passes on a fresh recording.
    void Pinta()
    {
        lienzo.Calls.clear();
        dibujo->DibujaEstructura();
        dibujo->DibujaResultados();
    }

    // The pixel of a model point: by the hand projection in the 3-D view, (x, y) in the plan.
    platform::TPoint Pixel(double x, double y, double z) const
    {
        if (!dibujo->Opciones.TresD)
            return {dibujo->PixelX(x), dibujo->PixelY(y)};
        return {dibujo->PixelX(ImagenX(x, y, z)), dibujo->PixelY(ImagenY(x, y, z))};
    }
};

// Points a pixel or so apart: the hand cosines carry seven digits.
inline bool Cerca(platform::TPoint p, platform::TPoint q) { return std::abs(p.X - q.X) <= 1 && std::abs(p.Y - q.Y) <= 1; }

inline bool Cerca(const std::vector<platform::TPoint>& a, const std::vector<platform::TPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!Cerca(a[k], b[k]))
            return false;
    return true;
}

} // namespace gvxgratest
