#pragma once

// The example portal frame checked and calculated in a temporary project, with the drawing over
// its model and load tables on a recording canvas of 600 x 400 px.

#include "frame/ui/ktx_gra_dibujo.h"
#include "platform/core/canvas.h"
#include "structure/data/tests/proyecto_fixture.h"
#include "structure/util/project_context.h"
#include "testdata/support/estado_proyecto.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace gratest {

// The drawing defaults the program starts with.
inline void DefaultsDeDibujo()
{
    shared::ColorLinea = 0;
    shared::ColorFondo = 0xFFFFFF;
    shared::RadioArticulacion = 3;
    shared::RadioNodo = 0;
    shared::MargenX = 10;
    shared::MargenY = 8;
    shared::TamanoApoyo = 8;
    shared::ColorApoyo = 0x0000FF;
    shared::ColorCargaBarra = 0x008000;
    shared::ColorCargaNodo = 0xFF0000;
    shared::ColorRelleno = 0xFFFF00;
    shared::ColorSeccion1 = 0x008000;
    shared::ColorSeccion2 = 0x000080;
    shared::ColorMomento = shared::ColorNormal = shared::ColorCorte = shared::ColorDeformada = shared::ColorGiro = 0x0000FF;
    shared::LargoFlecha = 25;
    shared::AnchoFlecha = 8;
    shared::PasoZoom = 1.5f;
    shared::AnchoLineaBarra = 1;
    shared::EscalaD = 5;
    shared::EscalaE = 100;
}

// The drawing defaults of the 3-D programs (supports 30 % of the mean bar length), with a colour of
// its own for every kind of line, so that the tests can tell them apart.
inline void DefaultsDistinguibles()
{
    DefaultsDeDibujo();
    shared::TamanoApoyo = 30;
    shared::ColorSeccion1 = 0x00FF00;
    shared::ColorMomento = 0x0080FF;
    shared::ColorNormal = 0x800080;
    shared::ColorCorte = 0x808000;
    shared::ColorDeformada = 0x00C0C0;
    shared::ColorGiro = 0x404040;
}

// The cosines of the 3-D views' starting point (250, 250, 150), worked by hand: b = 353.553,
// a = 384.057; and the image of a model point in that view.
constexpr double C1 = 0.7071068, C2 = 0.7071068, C3 = -0.9205746, C4 = -0.3905667;
inline double ImagenX(double x, double y, double) { return x * C2 + y * C1; }
inline double ImagenY(double x, double y, double z) { return (x * C1 - y * C2) * C4 - z * C3; }

// Points a pixel or so apart: the hand cosines carry seven digits.
inline bool Cerca(platform::TPoint p, platform::TPoint q)
{
    return std::abs(p.X - q.X) <= 1 && std::abs(p.Y - q.Y) <= 1;
}

inline bool Cerca(const std::vector<platform::TPoint>& a, const std::vector<platform::TPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!Cerca(a[k], b[k]))
            return false;
    return true;
}

// The pixel of a model point in a drawing: by the hand projection in the 3-D view, (x, y) in the
// plan.
inline platform::TPoint PixelDe(const shared::TDibujoGrafico& d, double x, double y, double z)
{
    if (!d.Opciones.TresD)
        return {d.PixelX(x), d.PixelY(y)};
    return {d.PixelX(ImagenX(x, y, z)), d.PixelY(ImagenY(x, y, z))};
}

// The plan or the 3-D view from that point of a drawing on a canvas of 600 x 400 px, with its fit
// scale as the first paint pass leaves it.
inline void Encuadra(shared::TDibujoGrafico& d, bool tresD, shared::Punto3D punto = shared::PuntoVistaInicial)
{
    d.Opciones.TresD = tresD;
    d.PuntoDeVista = punto;
    d.ReiniciaVista();
    d.Vista.AplicaZoom(600, 400, shared::MargenX, shared::MargenY);
    d.AnchoLienzo = 600;
    d.AltoLienzo = 400;
    platform::TRecordingCanvas borrador;
    platform::TCanvas* lienzo = d.Lienzo;
    d.Lienzo = &borrador;
    d.DibujaEstructura();
    d.Lienzo = lienzo;
}

// What a 3-D drawing window hands its animation: the hypothesis at amplitude 100 and zoom 1, seen
// from the starting view point, no loads.
inline shared::InicioAnimacion Inicio3D(int hipotesis)
{
    shared::InicioAnimacion inicio;
    inicio.Hipotesis = hipotesis;
    inicio.Amplitud = 100;
    inicio.Zoom = 1;
    inicio.Vista3D.FijaVista3D(shared::PuntoVistaInicial);
    return inicio;
}

// The pixel of a model point in a 3-D animation frame, by the hand projection.
template <class Anima> platform::TPoint PixelDeCuadro(const Anima& anima, double x, double y, double z)
{
    return {anima.PixelX(ImagenX(x, y, z)), anima.PixelY(ImagenY(x, y, z))};
}

// Both passes on a fresh recording.
inline void Pinta(shared::TDibujoGrafico& d, platform::TRecordingCanvas& lienzo)
{
    lienzo.Calls.clear();
    d.DibujaEstructura();
    d.DibujaResultados();
}

inline std::vector<platform::TCanvasCall> De(const platform::TRecordingCanvas& c, platform::TCanvasOp op)
{
    std::vector<platform::TCanvasCall> v;
    for (const auto& call : c.Calls)
        if (call.Op == op)
            v.push_back(call);
    return v;
}

// A line as LineTo records it (from the pen position to the point), with the pen it was drawn with.
struct LineaPx {
    int x1, y1, x2, y2;
    platform::TPen pen;
};

inline std::vector<LineaPx> Lineas(const platform::TRecordingCanvas& c)
{
    std::vector<LineaPx> v;
    for (const auto& call : c.Calls)
        if (call.Op == platform::TCanvasOp::LineTo)
            v.push_back({call.Args[0], call.Args[1], call.Args[2], call.Args[3], call.Pen});
    return v;
}

// The polylines and the lines drawn with that pen colour.
inline std::vector<std::vector<platform::TPoint>> Trazos(const platform::TRecordingCanvas& c, std::uint32_t color)
{
    std::vector<std::vector<platform::TPoint>> v;
    for (const auto& call : De(c, platform::TCanvasOp::Polyline))
        if (call.Pen.Color == color)
            v.push_back(call.Points);
    return v;
}

inline std::vector<LineaPx> LineasDe(const platform::TRecordingCanvas& c, std::uint32_t color)
{
    std::vector<LineaPx> v;
    for (const auto& l : Lineas(c))
        if (l.pen.Color == color)
            v.push_back(l);
    return v;
}

// A program's calculated project drawn on a recording canvas of 600 x 400 px, in plan or in the
// 3-D view as the fixture starts it: `P` is the program's project fixture (its data module `dm`,
// `modelo()` and `Calcula()`), `L` and `D` its load reader and drawing. `ArmaModelo` may put
// another model in place before the calculation.
template <class P, class L, class D> class DibujoProyecto : public P {
protected:
    explicit DibujoProyecto(bool tresD) : tresD_(tresD) { }

    platform::TRecordingCanvas lienzo;
    std::unique_ptr<L> cargas;
    std::unique_ptr<D> dibujo;

    void SetUp() override
    {
        P::SetUp();
        DefaultsDistinguibles();
        testsupport::AbreProyecto(*this->dm);
        ArmaModelo();
        this->Calcula();
        cargas = std::make_unique<L>(*this->dm);
        dibujo = std::make_unique<D>(this->modelo(), *cargas);
        dibujo->Lienzo = &lienzo;
        Vista(tresD_);
    }

    void TearDown() override
    {
        dibujo.reset();
        testsupport::CierraProyecto(*this->dm);
        P::TearDown();
    }

    virtual void ArmaModelo() { }

    void Vista(bool tresD, shared::Punto3D punto = shared::PuntoVistaInicial) { Encuadra(*dibujo, tresD, punto); }
    void Pinta() { gratest::Pinta(*dibujo, lienzo); }

    platform::TPoint Pixel(double x, double y, double z) const { return PixelDe(*dibujo, x, y, z); }

private:
    bool tresD_;
};

class Portico : public datatest::Proyecto {
protected:
    platform::TRecordingCanvas lienzo;
    std::unique_ptr<ktx::CargasDM1> cargas;
    std::unique_ptr<ktx::TDibujoKtx> dibujo;

    void SetUp() override
    {
        datatest::Proyecto::SetUp();
        DefaultsDeDibujo();
        testsupport::AbreProyecto(*dm);
        Calcula();
        cargas = std::make_unique<ktx::CargasDM1>(*dm);
        dibujo = std::make_unique<ktx::TDibujoKtx>(modelo(), *cargas);
        dibujo->Lienzo = &lienzo;
        dibujo->ReiniciaVista();
        dibujo->Vista.AplicaZoom(600, 400, shared::MargenX, shared::MargenY);
        dibujo->AnchoLienzo = 600;
        dibujo->AltoLienzo = 400;
    }

    void TearDown() override
    {
        dibujo.reset();
        testsupport::CierraProyecto(*dm);
        datatest::Proyecto::TearDown();
    }

    // Both passes on a fresh recording.
    void Pinta()
    {
        lienzo.Calls.clear();
        dibujo->DibujaEstructura();
        dibujo->DibujaResultados();
    }
};

} // namespace gratest
