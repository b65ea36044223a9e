/*
 * Draws the model's axes and a box from a chosen view point, scaled to a small canvas.
 * DibujaVistaPrevia sets the projection, EncuadraVistaPrevia finds one scale and the offsets that
 * centre the image, and each point then passes through the projection and through PixelX and
 * PixelY.
 */
#include "output/vista_previa3d.h"

#include <cmath>

namespace shared {

namespace {

int Redondea(double v) { return static_cast<int>(std::nearbyint(v)); }

// A direction with no extent gives 1e30, so it never wins when the smaller scale is chosen. The
// division may yield infinity or NaN, and the test drops both.
double Candidato(double pixeles, double metros)
{
    const double k = pixeles / metros;
    return metros != 0 && std::isfinite(k) ? k : 1e30;
}

} // namespace

int EncuadreVistaPrevia::PixelX(double u) const { return Redondea((u - H0) * Escala) + OffsetX; }

// Pixels grow downwards and drawing coordinates upwards, hence V0 - v: the bottom edge falls at
// Alto + OffsetY and higher points above it.
int EncuadreVistaPrevia::PixelY(double v) const { return Redondea((V0 - v) * Escala + Alto) + OffsetY; }

std::optional<EncuadreVistaPrevia> EncuadraVistaPrevia(const Proyeccion3D& p, const CajaVistaPrevia& caja, int ancho,
                                                       int alto)
{
    // For view points with no negative coordinate these four are the extremes of the box's image.
    EncuadreVistaPrevia e;
    e.H0 = p.X(0, 0, 0);
    const double h1 = p.X(caja.X, caja.Y, caja.Z);
    e.V0 = p.Y(caja.X, 0, 0);
    const double v1 = p.Y(0, caja.Y, caja.Z);
    const double kx = Candidato(ancho, h1 - e.H0);
    // A larger AireVertical lowers this scale and so leaves more room above and below the image.
    const double ky = Candidato(alto / caja.AireVertical, v1 - e.V0);
    if (kx > 1e29 && ky > 1e29)
        return std::nullopt;
    e.Escala = ky <= kx ? ky : kx;
    // With a width of 164, an extent of 10 and a scale of 10, the offset is 82 - 50 = 32: the
    // image runs from 32 to 132, with 32 pixels free on each side.
    e.OffsetX = Redondea(ancho / 2.0 - (h1 - e.H0) / 2 * e.Escala);
    // V0 - v1 is negative here. With a height of 150, an extent of 10 and a scale of 10, the
    // offset is -75 + 50 = -25, and the image runs from 125 up to 25.
    e.OffsetY = Redondea(-alto / 2.0 - e.Escala * (e.V0 - v1) / 2);
    e.Alto = alto;
    return e;
}

void DibujaVistaPrevia(platform::TCanvas& c, int ancho, int alto, const Punto3D& vista, const CajaVistaPrevia& caja)
{
    Proyeccion3D p;
    p.FijaVista3D(vista);
    c.Pen.Color = platform::clBlack;
    c.Brush.Color = platform::clWhite;
    // Filled before the early return below, because the preview widget tells Qt that it paints its
    // whole surface.
    c.FillRect({0, 0, ancho, alto});
    c.TextAlign = platform::taLeft | platform::taBottom;
    c.Font.Name = "Small Fonts";
    c.Font.Size = 6;
    c.Font.Color = platform::clBlack;
    const std::optional<EncuadreVistaPrevia> e = EncuadraVistaPrevia(p, caja, ancho, alto);
    if (!e)
        return;
    auto px = [&](double x, double y, double z) { return e->PixelX(p.X(x, y, z)); };
    auto py = [&](double x, double y, double z) { return e->PixelY(p.Y(x, y, z)); };
    auto linea = [&](double x1, double y1, double z1, double x2, double y2, double z2) {
        c.MoveTo(px(x1, y1, z1), py(x1, y1, z1));
        c.LineTo(px(x2, y2, z2), py(x2, y2, z2));
    };
    linea(0, 0, 0, caja.X, 0, 0);
    linea(0, 0, 0, 0, caja.Y, 0);
    linea(0, 0, 0, 0, 0, caja.Z);
    // The axes reach past the box: an extent of 12 gives a side of 10.
    const double bx = caja.X / 1.2, by = caja.Y / 1.2;
    const double esquinas[][2] = {{0, 0}, {bx, 0}, {bx, by}, {0, by}};
    for (double z : {0.0, caja.AltoTapa})
        for (int k = 0; k < 4; ++k) {
            const double* a = esquinas[k];
            const double* b = esquinas[(k + 1) % 4];
            linea(a[0], a[1], z, b[0], b[1], z);
        }
    for (const double* a : esquinas)
        linea(a[0], a[1], 0, a[0], a[1], caja.AltoTapa);
    c.TextOut(px(caja.X, 0, 0), py(caja.X, 0, 0), "X");
    c.TextOut(px(0, caja.Y, 0), py(0, caja.Y, 0), "Y");
    c.TextOut(px(0, 0, caja.Z), py(0, 0, caja.Z), "Z");
}

} // namespace shared
