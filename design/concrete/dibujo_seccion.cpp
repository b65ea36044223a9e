/*
 * Paints a section by turning centimetres, y upwards, into pixels through one Escala that the
 * helpers share. DibujaSeccion clears the box, stops if there is nothing to scale, then paints
 * from back to front: hatched compression, outline, resultant, bars, stirrup. The canvas pen and
 * brush are shared state: helpers leave their brush behind and DibujaSeccion resets it between
 * steps, while the stirrup puts its own pen back. CaraSuperior and CaraInferior turn a finished
 * design into the faces to draw.
 */
#include "design/concrete/dibujo_seccion.h"

#include <algorithm>
#include <cmath>

namespace shared {

namespace {

constexpr int kMargen = 10;
constexpr platform::TColor kPlata = platform::RGB(192, 192, 192);

// World (cm, y upwards) to paint-box pixels.
class Escala {
public:
    // Both axes share the smaller ratio so the section keeps its proportions, and half the room
    // left over centres it. A 30 x 60 cm section in a 220 x 120 box gets min(200/30, 100/60) =
    // 1.667 pixels per cm and dx_ = (200 - 50) / 2 = 75.
    Escala(int ancho, int alto, double w, double hgt)
    {
        s_ = std::min((ancho - 2 * kMargen) / w, (alto - 2 * kMargen) / hgt);
        alto_ = alto;
        dx_ = static_cast<int>(std::lround(((ancho - 2 * kMargen) - w * s_) / 2));
        dy_ = -static_cast<int>(std::lround(((alto - 2 * kMargen) - hgt * s_) / 2));
    }
    // A box of 20 pixels or less in either direction has no room inside the margins and gives a
    // scale of zero or below.
    bool Valida() const { return std::isfinite(s_) && s_ > 0; }
    int X(double x) const { return static_cast<int>(std::lround(x * s_ + kMargen)) + dx_; }
    // The minus sign turns y over, because pixel rows grow downwards; dy_ is zero or negative and
    // lifts the section to the centre.
    int Y(double y) const { return static_cast<int>(std::lround(-y * s_ + alto_ - kMargen)) + dy_; }
    double Pixeles(double cm) const { return cm * s_; }

private:
    double s_ = 0;
    int alto_ = 0, dx_ = 0, dy_ = 0;
};

void Linea(platform::TCanvas& c, const Escala& e, double x1, double y1, double x2, double y2)
{
    c.MoveTo(e.X(x1), e.Y(y1));
    c.LineTo(e.X(x2), e.Y(y2));
}

// A circle of a diameter in cm; one smaller than 2 pixels across grows by a pixel on each side.
void Circulo(platform::TCanvas& c, const Escala& e, double x, double y, double diametro)
{
    const double r = diametro / 2;
    int x1 = e.X(x - r), x2 = e.X(x + r), y1 = e.Y(y + r), y2 = e.Y(y - r);
    if (x2 - x1 < 2 || y2 - y1 < 2) {
        --x1;
        --y1;
        ++x2;
        ++y2;
    }
    c.Ellipse(x1, y1, x2, y2);
}

// The bars of one face across a width `ancho` from `x0`, side cover c, rows at y (one row) or at
// y1 and y2 (two layers).
void Barras(platform::TCanvas& lienzo, const Escala& e, const CaraDibujo& cara, double x0, double ancho, double c,
            double y, double y1, double y2)
{
    if (!cara.dibuja)
        return;
    // Two layers share the first group equally: 8 bars give two rows of 4.
    const int n = cara.capas ? cara.N1 / 2 : cara.N1;
    // The spacing as the original drawing worked it, in single precision.
    const float paso = n < 2 ? 0.0f : static_cast<float>((ancho - 2 * c) / (n - 1));
    const auto fila = [&](double yf) {
        for (int i = 0; i < n; ++i)
            Circulo(lienzo, e, x0 + c + i * static_cast<double>(paso), yf, cara.D1 / 10.0);
    };
    if (cara.capas) {
        fila(y1);
        fila(y2);
        return;
    }
    fila(y);
    // N2 bars make N2 + 1 gaps, which keeps them off the end bars: with width 30 and cover 3, one
    // bar falls at 15.
    for (int i = 1; i <= cara.N2; ++i)
        Circulo(lienzo, e, x0 + c + i * (ancho - 2 * c) / (cara.N2 + 1), y, cara.D2 / 10.0);
}

// The stirrup around the bars: its centre line half a stirrup and half a main bar outside the
// outer bar centres, straight sides stopping half a main bar short of the corners, quarter arcs of
// that radius joining them.
void Estribo(platform::TCanvas& lienzo, const Escala& e, const SeccionDibujo& s, double x0, double ancho, double alto)
{
    // A face that is not drawn counts as diameter 0, so only visible bars push the stirrup
    // outwards. Diameters are mm, hence the division by 10.
    const double D = std::max(s.sup.dibuja ? s.sup.D1 : 0, s.inf.dibuja ? s.inf.D1 : 0) / 10.0;
    const double t = s.diamEstribo / 10.0;
    const double fuera = D / 2 + t / 2;
    // With alto 60, c 3, h 57, 16 mm bars and an 8 mm stirrup, fuera is 0.8 + 0.4 = 1.2, so the
    // centre line runs from y = 1.8 to y = 58.2.
    const double arriba = (alto - s.c) + fuera, abajo = (alto - s.h) - fuera;
    const double izquierda = x0 + s.c - fuera, derecha = x0 + ancho - s.c + fuera;
    const double r = D / 2;
    lienzo.Pen.Color = kPlata;
    // The floor of one pixel keeps a thin stirrup visible at small scales.
    lienzo.Pen.Width = std::clamp(static_cast<int>(std::lround(e.Pixeles(t))), 1, 30);
    Linea(lienzo, e, izquierda + r, arriba, derecha - r, arriba);
    Linea(lienzo, e, derecha, arriba - r, derecha, abajo + r);
    Linea(lienzo, e, derecha - r, abajo, izquierda + r, abajo);
    Linea(lienzo, e, izquierda, abajo + r, izquierda, arriba - r);
    // Each corner counter-clockwise from one side's end to the other's.
    const auto esquina = [&](double cx, double cy, double x3, double y3, double x4, double y4) {
        // Arc takes the box of the full circle, then the start and end points; swapping these
        // would draw the other three quarters.
        lienzo.Arc(e.X(cx - r), e.Y(cy + r), e.X(cx + r), e.Y(cy - r), e.X(x3), e.Y(y3), e.X(x4), e.Y(y4));
    };
    esquina(derecha - r, arriba - r, derecha, arriba - r, derecha - r, arriba);
    esquina(izquierda + r, arriba - r, izquierda + r, arriba, izquierda, arriba - r);
    esquina(izquierda + r, abajo + r, izquierda, abajo + r, izquierda + r, abajo);
    esquina(derecha - r, abajo + r, derecha - r, abajo, derecha, abajo + r);
    lienzo.Pen.Width = 1;
    lienzo.Pen.Color = platform::clBlack;
}

void Rayado(platform::TCanvas& lienzo, const Escala& e, double x1, double y1, double x2, double y2)
{
    lienzo.Brush = {kPlata, platform::TBrushStyle::bsFDiagonal};
    lienzo.Rectangle(e.X(x1), e.Y(y1), e.X(x2), e.Y(y2));
}

// The hatched compression zone and the neutral axis across it.
void Compresion(platform::TCanvas& lienzo, const Escala& e, const SeccionDibujo& s, const ZonaComprimida& z)
{
    const double alto = s.esT ? s.d0 : s.d;
    if (!s.esT) {
        if (!z.negativo) {
            const double x = z.Xi * s.h;
            Rayado(lienzo, e, 0, s.d, s.b, s.d - x);
            Linea(lienzo, e, 0, s.d - x, s.b, s.d - x);
        } else {
            // Under a negative moment the top steel is in tension, so the effective depth runs
            // from the bottom face up to it, d - c.
            const double x = z.Xi * (s.d - s.c);
            Rayado(lienzo, e, 0, x, s.b, 0);
            Linea(lienzo, e, 0, x, s.b, x);
        }
        return;
    }
    const double a1 = s.b / 2 - s.b0 / 2, a2 = s.b / 2 + s.b0 / 2;
    if (z.negativo) {
        const double x = z.Xi * (alto - s.c);
        Rayado(lienzo, e, a1, x, a2, 0);
        Linea(lienzo, e, a1, x, a2, x);
        return;
    }
    const double x = z.Xi * s.h;
    // Compression deeper than the flange needs two rectangles: with d0 60, flange 10 and x 15, the
    // full width is hatched from 60 to 50 and the web from 50 to 45.
    if (x > s.d) {
        Rayado(lienzo, e, 0, alto, s.b, alto - s.d);
        Rayado(lienzo, e, a1, alto - s.d, a2, alto - x);
        Linea(lienzo, e, a1, alto - x, a2, alto - x);
    } else {
        Rayado(lienzo, e, 0, alto, s.b, alto - x);
        Linea(lienzo, e, 0, alto - x, s.b, alto - x);
    }
}

void Contorno(platform::TCanvas& lienzo, const Escala& e, const SeccionDibujo& s)
{
    if (!s.esT) {
        Linea(lienzo, e, 0, 0, s.b, 0);
        Linea(lienzo, e, s.b, 0, s.b, s.d);
        Linea(lienzo, e, s.b, s.d, 0, s.d);
        Linea(lienzo, e, 0, s.d, 0, 0);
        return;
    }
    const double a1 = s.b / 2 - s.b0 / 2, a2 = s.b / 2 + s.b0 / 2, ala = s.d0 - s.d;
    const double p[][2] = {{a1, 0}, {a2, 0}, {a2, ala}, {s.b, ala}, {s.b, s.d0}, {0, s.d0}, {0, ala}, {a1, ala}};
    for (int i = 0; i < 8; ++i)
        Linea(lienzo, e, p[i][0], p[i][1], p[(i + 1) % 8][0], p[(i + 1) % 8][1]);
}

// The concrete resultant: a black dot of 1 cm.
void Resultante(platform::TCanvas& lienzo, const Escala& e, const SeccionDibujo& s, const ZonaComprimida& z)
{
    const double alto = s.esT ? s.d0 : s.d;
    // The lever arm is measured from the tension steel towards the compressed face. For depth 60,
    // h 57 and Zeta 0.9 the dot lies at 3 + 51.3 = 54.3 cm.
    const double y = z.negativo ? (alto - s.c) - z.Zeta * (alto - s.c) : (alto - s.h) + z.Zeta * s.h;
    lienzo.Brush = {platform::clBlack, platform::TBrushStyle::bsSolid};
    lienzo.Ellipse(e.X(s.b / 2 - 0.5), e.Y(y + 0.5), e.X(s.b / 2 + 0.5), e.Y(y - 0.5));
}

CaraDibujo Cara(int32_t error, int32_t n1, int32_t d1, int32_t n2, int32_t d2, uint8_t capas)
{
    return {error == 0 && n1 >= 2, n1, d1, n2, d2, capas != 0};
}

} // namespace

CaraDibujo CaraSuperior(const TSecH& s) { return Cara(s.ErrorSup, s.N1Sup, s.D1Sup, s.N2Sup, s.D2Sup, s.CapasSup); }

CaraDibujo CaraInferior(const TSecH& s) { return Cara(s.ErrorInf, s.N1Inf, s.D1Inf, s.N2Inf, s.D2Inf, s.CapasInf); }

void DibujaSeccion(platform::TCanvas& lienzo, int ancho, int alto, const SeccionDibujo& s)
{
    lienzo.Pen = {};
    lienzo.Brush = {};
    lienzo.FillRect({0, 0, ancho, alto});
    const double profundidad = s.esT ? s.d0 : s.d;
    const Escala e(ancho, alto, s.b, profundidad);
    // The negated comparisons also catch values that are not numbers, which a plain <= 0 would let
    // through.
    if (!(s.b > 0) || !(profundidad > 0) || !e.Valida())
        return;
    if (s.zona)
        Compresion(lienzo, e, s, *s.zona);
    lienzo.Brush = {};
    Contorno(lienzo, e, s);
    if (s.zona)
        Resultante(lienzo, e, s, *s.zona);
    // Without this reset the bars would be filled with the black brush of the resultant.
    lienzo.Brush = {};
    // The bars lie across the web of a T.
    const double x0 = s.esT ? s.b / 2 - s.b0 / 2 : 0;
    const double w = s.esT ? s.b0 : s.b;
    // The two layers lie at 0.5 and 1.5 times the cover, so their mean stays at the depth the
    // design used: cover 4 gives 2 and 6.
    Barras(lienzo, e, s.sup, x0, w, s.c, profundidad - s.c, profundidad - s.c / 2, profundidad - 1.5 * s.c);
    const double fondo = profundidad - s.h;
    Barras(lienzo, e, s.inf, x0, w, s.c, fondo, fondo / 2, 1.5 * fondo);
    if (s.diamEstribo > 0)
        Estribo(lienzo, e, s, x0, w, profundidad);
}

} // namespace shared
