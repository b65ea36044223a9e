/*
 * Draws text, rules, boxes, bars and world-coordinate figures on the canvas, taking positions from
 * the metrics block. Cell drawing needs only the cell sizes and margins. World drawing needs an
 * order: set the area with AreaEnCeldas or AreaEnMm, set the window with Ventana, then call
 * Orientacion to compute the scales. Canvas state such as letter size, style and colours carries
 * over from one call to the next, while the text methods that change the alignment put it back to
 * left and top, which Texto counts on.
 */
#include "output/page_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shared {

using platform::TPoint;

namespace {

constexpr platform::TColor kSilver = 0xC0C0C0;

// A device coordinate moved by some pixels, kept inside the int range.
int Offset(int value, int64_t offset)
{
    return RoundHalfEven(double(value) + double(offset));
}

} // namespace

platform::TColor ColorFromReal(double value)
{
    // Written as a negated comparison so that NaN also ends here and gives 0.
    if (!(std::fabs(value) < 4294967296.0))
        return 0;
    // The step through int64_t keeps negative values defined: -1 wraps to 0xFFFFFFFF, where a
    // direct cast from double to unsigned would be undefined.
    return platform::TColor(uint32_t(int64_t(std::trunc(value))));
}

TPoint PagePainter::WorldPoint(double x, double y) const
{
    // The coordinates are exchanged to match the window limits that PageMetrics::Orientacion
    // exchanged: y is measured against the limits now held in xMin and xMax.
    if (metrics_.orientation == 1)
        return {metrics_.MundoAPixelX(y), metrics_.MundoAPixelY(x)};
    return {metrics_.MundoAPixelX(x), metrics_.MundoAPixelY(y)};
}

void PagePainter::Rule(int x1, int y1, int x2, int y2)
{
    canvas_.MoveTo(x1, y1);
    canvas_.LineTo(x2, y2);
}

// The size is always taken from the style's base, so calls don't build on each other. With a base
// of 10, LetraGrande gives 12.5, rounded to the even 12, and LetraDoble gives 20.
void PagePainter::SetLetterSize(double veces)
{
    const int tamano = RoundHalfEven(veces * style_.base);
    if (style_.byHeight) {
        canvas_.Font.Height = tamano;
    } else {
        // Clears a height left by an earlier font before the point size is set.
        canvas_.Font.Height = 0;
        canvas_.Font.Size = tamano;
    }
}

void PagePainter::Texto(int32_t columna, int32_t linea, const std::string& texto)
{
    canvas_.TextOut(metrics_.ColumnaAPixel(columna), metrics_.LineaAPixel(linea), texto);
}

void PagePainter::TextoDerecha(int32_t linea, const std::string& texto)
{
    canvas_.TextAlign = platform::taRight | platform::taTop;
    // The anchor is the left edge of the column after the last, which is the right edge of the
    // last: with 80 columns, the corner of column 81.
    canvas_.TextOut(metrics_.ColumnaAPixel(int64_t(metrics_.columns) + 1), metrics_.LineaAPixel(linea), texto);
    canvas_.TextAlign = platform::taLeft | platform::taTop;
}

void PagePainter::TextoCentrado(int32_t linea, const std::string& texto)
{
    canvas_.TextAlign = platform::taCenter | platform::taTop;
    // Integer division: 80 and 81 columns both centre the text on the left edge of column 40.
    canvas_.TextOut(metrics_.ColumnaAPixel(metrics_.columns / 2), metrics_.LineaAPixel(linea), texto);
    canvas_.TextAlign = platform::taLeft | platform::taTop;
}

// Besides size and style it undoes the brush and letter colours set by Colores; the pen keeps its
// width and colour.
void PagePainter::Normal()
{
    SetLetterSize(1.0);
    canvas_.Font.Bold = false;
    canvas_.Font.Italic = false;
    canvas_.Font.Underline = false;
    canvas_.Brush.Color = platform::clWhite;
    canvas_.Font.Color = platform::clBlack;
}

void PagePainter::Italica()
{
    // The three style methods set all three flags, so styles replace one another instead of adding
    // up; the letter size isn't touched.
    canvas_.Font.Bold = false;
    canvas_.Font.Italic = true;
    canvas_.Font.Underline = false;
}

void PagePainter::Negrita()
{
    canvas_.Font.Bold = true;
    canvas_.Font.Italic = false;
    canvas_.Font.Underline = false;
}

void PagePainter::NegritaItalica()
{
    canvas_.Font.Bold = true;
    canvas_.Font.Italic = true;
    canvas_.Font.Underline = false;
}

void PagePainter::LetraDoble()
{
    SetLetterSize(2.0);
}

void PagePainter::LetraGrande()
{
    SetLetterSize(1.25);
}

void PagePainter::LineaVertical(int32_t columna, int32_t linea1, int32_t linea2)
{
    const int x = metrics_.CentroColumna(columna);
    Rule(x, metrics_.CentroLinea(linea1), x, metrics_.CentroLinea(linea2));
}

void PagePainter::LineaHorizontal(int32_t columna1, int32_t columna2, int32_t linea)
{
    const int y = metrics_.CentroLinea(linea);
    Rule(metrics_.CentroColumna(columna1), y, metrics_.CentroColumna(columna2), y);
}

// The four sides run between the same cell centres, so their ends meet at the corners.
void PagePainter::Caja(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    LineaHorizontal(columna1, columna2, linea1);
    LineaHorizontal(columna1, columna2, linea2);
    LineaVertical(columna1, linea1, linea2);
    LineaVertical(columna2, linea1, linea2);
}

void PagePainter::Sombra(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    const platform::TColor anterior = canvas_.Brush.Color;
    canvas_.Brush.Color = kSilver;
    // The fill ends at the top-left corner of the last cell, so that column and line stay
    // unshaded: columns 3 to 10 shade 3 to 9.
    canvas_.FillRect({metrics_.ColumnaAPixel(columna1), metrics_.LineaAPixel(linea1),
                      metrics_.ColumnaAPixel(columna2), metrics_.LineaAPixel(linea2)});
    canvas_.Brush.Color = anterior;
}

void PagePainter::Barra(int32_t columna1, int32_t columna2, int32_t linea, double color)
{
    const platform::TColor anterior = canvas_.Brush.Color;
    canvas_.Brush.Color = ColorFromReal(color);
    // With the line's top at 100 and cells 40 high, the bar spans 101 to 136, leaving a gap above
    // the next line.
    canvas_.Rectangle(metrics_.CentroColumna(columna1), Offset(metrics_.LineaAPixel(linea), 1),
                      Offset(metrics_.CentroColumna(columna2), 1),
                      Offset(metrics_.LineaAPixel(int64_t(linea) + 1), -4));
    canvas_.Brush.Color = anterior;
}

void PagePainter::LineaVerticalGruesa(int32_t columna, int32_t linea1, int32_t linea2)
{
    canvas_.Pen.Width = style_.thickWidth;
    const int x = metrics_.CentroColumna(columna);
    // Both ends are pulled in by 2 pixels, which supposes that linea1 is the upper one.
    Rule(x, Offset(metrics_.CentroLinea(linea1), 2), x, Offset(metrics_.CentroLinea(linea2), -2));
    // The width goes back to 1, not to its earlier value, so a width set with AnchoLapiz must be
    // set again after a thick rule.
    canvas_.Pen.Width = 1;
}

// The bar grows upwards from the bottom of a block of `cantidad` lines. The percentage isn't
// limited here, so values above 100 rise over the block's top.
void PagePainter::BarraPorcentaje(int32_t columna1, int32_t columna2, int32_t linea, int32_t cantidad,
                              double porcentaje, double color)
{
    const double abajo = double(metrics_.LineaAPixel(int64_t(linea) + cantidad)) - 8;
    // With the first line's top at 100 and `abajo` at 300, the full height is 199: 50 percent
    // gives 300 - 99.5 - 2 = 198.5, drawn at 198. The final 2 pixels leave a thin bar even at 0
    // percent.
    const double arriba = abajo - (abajo - (double(metrics_.LineaAPixel(linea)) + 1)) * porcentaje / 100 - 2;
    const platform::TColor anterior = canvas_.Brush.Color;
    canvas_.Brush.Color = ColorFromReal(color);
    canvas_.Rectangle(metrics_.CentroColumna(columna1), RoundHalfEven(arriba),
                      Offset(metrics_.CentroColumna(columna2), 1), RoundHalfEven(abajo));
    canvas_.Brush.Color = anterior;
}

void PagePainter::LineaHorizontalGruesa(int32_t columna1, int32_t columna2, int32_t linea)
{
    canvas_.Pen.Width = style_.thickWidth;
    LineaHorizontal(columna1, columna2, linea);
    canvas_.Pen.Width = 1;
}

void PagePainter::Colores(double pincel, double letra)
{
    // Zero or less means "keep the current colour", so black, which is 0, can't be chosen here;
    // Normal sets black letters.
    if (pincel > 0)
        canvas_.Brush.Color = ColorFromReal(pincel);
    if (letra > 0)
        canvas_.Font.Color = ColorFromReal(letra);
}

void PagePainter::Subrayado(int32_t columna1, int32_t columna2, int32_t linea)
{
    // The underline runs 2 pixels above the top of the next line, not through the line's centre as
    // the other rules do.
    const int y = Offset(metrics_.LineaAPixel(int64_t(linea) + 1), -2);
    Rule(metrics_.CentroColumna(columna1), y, metrics_.CentroColumna(columna2), y);
}

// The area ends at the top-left corner of the last cell, so that cell lies outside it. The scales
// stay those of the former area until Orientacion is called.
void PagePainter::AreaEnCeldas(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    metrics_.areaLeft = metrics_.ColumnaAPixel(columna1);
    metrics_.areaRight = metrics_.ColumnaAPixel(columna2);
    metrics_.areaTop = metrics_.LineaAPixel(linea1);
    metrics_.areaBottom = metrics_.LineaAPixel(linea2);
}

// Takes the limits in their unturned order, replacing any exchanged ones; call it before each
// Orientacion, since a turned page swaps them every time.
void PagePainter::Ventana(double xmin, double ymin, double xmax, double ymax)
{
    metrics_.xMin = xmin;
    metrics_.yMin = ymin;
    metrics_.xMax = xmax;
    metrics_.yMax = ymax;
}

void PagePainter::Orientacion(int32_t o)
{
    metrics_.Orientacion(o);
}

void PagePainter::Linea(double x1, double y1, double x2, double y2)
{
    const TPoint desde = WorldPoint(x1, y1);
    const TPoint hasta = WorldPoint(x2, y2);
    Rule(desde.X, desde.Y, hasta.X, hasta.Y);
}

// A drawing area of no height makes a world font of no height: it gets the smallest one instead.
void PagePainter::FuenteMundo(double altura)
{
    // There is one saved font: a second call before RestauraFuente would overwrite it with the
    // world font.
    savedFont_ = canvas_.Font;
    // Subtracting two positions cancels the area's origin and leaves the height in pixels; the
    // wide type keeps the difference from overflowing.
    const int64_t pixeles = int64_t(metrics_.MundoAPixelY(0)) - metrics_.MundoAPixelY(altura);
    platform::TFont fuente;
    fuente.Name = "Courier New";
    fuente.Size = canvas_.Font.Size;
    fuente.Height = int(std::clamp<int64_t>(pixeles < 0 ? -pixeles : pixeles, 1, std::numeric_limits<int>::max()));
    fuente.Color = canvas_.Font.Color;
    // Font orientation counts tenths of a degree, so 900 makes the letters run upwards on a turned
    // page.
    fuente.Orientation = metrics_.orientation == 1 ? 900 : 0;
    canvas_.Font = fuente;
}

void PagePainter::RestauraFuente()
{
    canvas_.Font = savedFont_;
}

void PagePainter::TextoXY(const std::string& texto, double x, double y)
{
    const TPoint p = WorldPoint(x, y);
    canvas_.TextOut(p.X, p.Y, texto);
}

// Drawn as four separate lines, so the brush doesn't fill the inside.
void PagePainter::Rectangulo(double x1, double y1, double x2, double y2)
{
    Linea(x1, y1, x2, y1);
    Linea(x2, y1, x2, y2);
    Linea(x2, y2, x1, y2);
    Linea(x1, y2, x1, y1);
}

void PagePainter::TextoXYDerecha(const std::string& texto, double x, double y)
{
    const TPoint p = WorldPoint(x, y);
    // The point becomes the text's bottom right corner, so the text stands above it and ends
    // there.
    canvas_.TextAlign = platform::taRight | platform::taBottom;
    if (metrics_.orientation == 1)
        canvas_.TextOut(p.X, Offset(p.Y, -4), texto);
    else
        canvas_.TextOut(Offset(p.X, -4), p.Y, texto);
    canvas_.TextAlign = platform::taLeft | platform::taTop;
}

void PagePainter::TextoXYCentrado(const std::string& texto, double x, double y)
{
    const TPoint p = WorldPoint(x, y);
    canvas_.TextAlign = platform::taCenter | platform::taTop;
    // The 4 pixels move the text away from the point on its lower side, which is to the right once
    // the page is turned.
    if (metrics_.orientation == 1)
        canvas_.TextOut(Offset(p.X, 4), p.Y, texto);
    else
        canvas_.TextOut(p.X, Offset(p.Y, 4), texto);
    canvas_.TextAlign = platform::taLeft | platform::taTop;
}

void PagePainter::Cruz(int32_t mitad, double x, double y)
{
    const TPoint p = WorldPoint(x, y);
    // The arms are measured in pixels, so the cross keeps its size at any world scale: 4 gives a
    // span of 8. Widening before the minus sign avoids overflow at the lowest int.
    Rule(Offset(p.X, -int64_t(mitad)), p.Y, Offset(p.X, mitad), p.Y);
    Rule(p.X, Offset(p.Y, -int64_t(mitad)), p.X, Offset(p.Y, mitad));
}

// Measured from the device's zero point, with no margins added, and scaled by the metrics' factor.
// As with AreaEnCeldas, Orientacion must follow.
void PagePainter::AreaEnMm(double izquierda, double superior, double derecha, double inferior)
{
    metrics_.areaLeft = metrics_.MmAPixelX(izquierda);
    metrics_.areaRight = metrics_.MmAPixelX(derecha);
    metrics_.areaTop = metrics_.MmAPixelY(superior);
    metrics_.areaBottom = metrics_.MmAPixelY(inferior);
}

void PagePainter::AnchoLapiz(int32_t ancho)
{
    canvas_.Pen.Width = ancho;
}

void PagePainter::ColorPincel(platform::TColor color)
{
    canvas_.Brush.Color = color;
}

void PagePainter::Elipse(double x1, double y1, double x2, double y2)
{
    const TPoint p1 = WorldPoint(x1, y1);
    const TPoint p2 = WorldPoint(x2, y2);
    canvas_.Ellipse(p1.X, p1.Y, p2.X, p2.Y);
}

void PagePainter::ColorLapiz(platform::TColor color)
{
    canvas_.Pen.Color = color;
}

// The corners are joined in the order given, so they must go round the outline or the sides cross.
void PagePainter::Cuadrilatero(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    canvas_.Polygon({WorldPoint(x1, y1), WorldPoint(x2, y2), WorldPoint(x3, y3), WorldPoint(x4, y4)});
}

void PagePainter::Triangulo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    canvas_.Polygon({WorldPoint(x1, y1), WorldPoint(x2, y2), WorldPoint(x3, y3)});
}

void PagePainter::Arco(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    // The points are mapped one by one and keep their order. The turned page is a rotation, not a
    // mirror image, so the arc's direction stays the same.
    const TPoint p1 = WorldPoint(x1, y1);
    const TPoint p2 = WorldPoint(x2, y2);
    const TPoint p3 = WorldPoint(x3, y3);
    const TPoint p4 = WorldPoint(x4, y4);
    canvas_.Arc(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
}

} // namespace shared
