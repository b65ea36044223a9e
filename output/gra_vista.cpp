/*
 * Turns world metres into paint-box pixels and back for a plane drawing. The extents and the
 * drawing area give a scale, the scale gives whole-pixel centring offsets, and the transforms use
 * all of them, so the area is set before the fit and the fit before conversions. Zoom does not
 * touch the scale itself: it enlarges the paint box and its area, and the next fit draws larger.
 */
#include "output/gra_vista.h"

#include <cmath>

namespace shared {

namespace {

// Nearest whole number, halves to even (the rounding of the run-time library).
int Redondea(double v) { return static_cast<int>(std::nearbyint(v)); }

// A candidate of the fit scale; a division by zero or a value that is no number gives none.
double Candidato(double pixeles, double metros)
{
    if (metros == 0.0 || !std::isfinite(metros))
        return SinEscala;
    const double escala = pixeles / metros;
    // A tiny but nonzero extent can still overflow the quotient to infinity.
    return std::isfinite(escala) ? escala : SinEscala;
}

} // namespace

int TVistaGrafico::PixelX(double x) const { return Redondea((x - XMin) * Escala + Area.Izquierda) + OffsetX; }

// YMin lands on the bottom edge; with Escala 10, a point 2 m higher lands 20 pixels above it.
int TVistaGrafico::PixelY(double y) const { return Redondea((YMin - y) * Escala + Area.Abajo) + OffsetY; }

// Undoes PixelX up to its rounding; Escala must not be zero.
double TVistaGrafico::MundoX(int px) const { return double(px - OffsetX - Area.Izquierda) / Escala + XMin; }

double TVistaGrafico::MundoY(int py) const { return double(Area.Abajo + OffsetY - py) / Escala + YMin; }

void TVistaGrafico::FijaArea(int ancho, int alto, int margenX, int margenY)
{
    Area.Izquierda = margenX;
    Area.Arriba = margenY;
    Area.Derecha = ancho - margenX;
    Area.Abajo = alto - margenY;
}

void TVistaGrafico::Reinicia()
{
    Zoom = 1;
    ScrollH = ScrollV = 0;
    ZoomPrevio = 1;
    CentroX = (XMin + XMax) / 2;
    CentroY = (YMin + YMax) / 2;
}

void TVistaGrafico::CentraVista()
{
    // With an area from 10 to 210, XMin 0, CentroX 5 and Escala 10, the middle is 110, the centre
    // falls on 60 and the offset is 50.
    OffsetX = Redondea((Area.Izquierda + Area.Derecha) / 2.0 - ((CentroX - XMin) * Escala + Area.Izquierda));
    OffsetY = Redondea((Area.Arriba + Area.Abajo) / 2.0 - ((YMin - CentroY) * Escala + Area.Abajo));
}

void TVistaGrafico::EscalaAjuste(double margen)
{
    const double sx = std::isfinite(margen) ? Candidato(Area.Derecha - Area.Izquierda, (XMax - XMin) + margen)
                                            : SinEscala;
    const double sy = std::isfinite(margen) ? Candidato(Area.Abajo - Area.Arriba, (YMax - YMin) + margen)
                                            : SinEscala;
    if (sx > 1e29 && sy > 1e29) {
        NadaQueDibujar = true;
        return;
    }
    // The smaller scale fits both axes; a failed axis carries 1e30 and loses to an ordinary one.
    Escala = sx < sy ? sx : sy;
    CentraVista();
}

ZoomAplicado TVistaGrafico::AplicaZoom(int anchoScroll, int altoScroll, int margenX, int margenY)
{
    ZoomAplicado z;
    z.BarrasVisibles = Zoom > 1.001f;
    z.Ancho = static_cast<int>(std::trunc(double(anchoScroll) * double(Zoom)));
    z.Alto = static_cast<int>(std::trunc(double(altoScroll) * double(Zoom)));
    FijaArea(z.Ancho, z.Alto, margenX, margenY);
    if (z.BarrasVisibles) {
        const double cambio = double(Zoom) / double(ZoomPrevio);
        // Zooming from 1 to 2 in an 800-pixel box scrolled to 0 gives (0 + 400) * 2 - 400 = 400.
        z.PosicionH = Redondea((ScrollH + anchoScroll / 2.0) * cambio - anchoScroll / 2.0);
        z.PosicionV = Redondea((ScrollV + altoScroll / 2.0) * cambio - altoScroll / 2.0);
    }
    return z;
}

float ZoomMas(float zoom, float paso, float maximo)
{
    const float z = zoom * paso;
    return z > maximo ? maximo : z;
}

float ZoomMenos(float zoom, float paso)
{
    const float z = zoom / paso;
    // Snapping to 1 removes float leftovers, and zooming out stops there.
    return z < 1.01f ? 1.0f : z;
}

int EscalaDiagramasValida(int valor) { return valor > 20 || valor < 1 ? 7 : valor; }

int EscalaDeformadaValida(int valor) { return valor > 1000 || valor < 0 ? 100 : valor; }

} // namespace shared
