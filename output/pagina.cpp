/*
 * Turns page commands given in cells, millimetres or world coordinates into canvas calls in device
 * pixels, through the conversions of the metrics block. Cell commands convert directly, while
 * world points pass through Punto, which also handles turned drawings. Area, window and
 * orientation calls draw nothing: they change the shared block, so they must come before the
 * points meant to use them. Font, pen and brush live on the canvas and carry over from one command
 * to the next, except where a method puts them back itself.
 */
#include "output/pagina.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace frame {

using platform::TPoint;

namespace {

constexpr platform::TColor kPlata = 0xC0C0C0;

// A device coordinate moved by some pixels, kept inside the int range.
int Desplaza(int value, int64_t offset)
{
    // The sum is made in double, so a coordinate near the int limits cannot overflow before it is
    // rounded.
    return Redondea(double(value) + double(offset));
}

} // namespace

platform::TColor ColorDeReal(double value)
{
    // Written as a negated comparison so that NaN also gives 0, as do values of 2^32 or more in
    // size; the casts below are then always defined.
    if (!(std::fabs(value) < 4294967296.0))
        return 0;
    // Drops the fraction and keeps the low 32 bits: 255.9 gives 255, and -1.0 gives the bits
    // 0xFFFFFFFF.
    return platform::TColor(uint32_t(int64_t(std::trunc(value))));
}

TPoint TPagina::Punto(double x, double y) const
{
    // In a turned drawing world y runs across the device and world x runs down it.
    if (medidas_.orientation == 1)
        return {medidas_.MundoAPixelX(y), medidas_.MundoAPixelY(x)};
    return {medidas_.MundoAPixelX(x), medidas_.MundoAPixelY(y)};
}

void TPagina::Regla(int x1, int y1, int x2, int y2)
{
    canvas_.MoveTo(x1, y1);
    canvas_.LineTo(x2, y2);
}

// Scales from the style's base, not from the current size, so repeated calls do not build up: with
// a base of 8, LetraDoble gives 16 however often it is called.
void TPagina::TamanoLetra(double veces)
{
    const int tamano = Redondea(veces * estilo_.base);
    if (estilo_.porAltura) {
        canvas_.Font.Height = tamano;
    } else {
        // Height is cleared first because a font with a nonzero Height is measured by it rather
        // than by Size.
        canvas_.Font.Height = 0;
        canvas_.Font.Size = tamano;
    }
}

void TPagina::Texto(int32_t columna, int32_t linea, const std::string& texto)
{
    canvas_.TextOut(medidas_.ColumnaAPixel(columna), medidas_.LineaAPixel(linea), texto);
}

void TPagina::TextoDerecha(int32_t linea, const std::string& texto)
{
    canvas_.TextAlign = platform::taRight | platform::taTop;
    // Column columns + 1 begins where the last column ends, so the text finishes flush with the
    // right margin. The sum is widened to 64 bits to avoid overflow.
    canvas_.TextOut(medidas_.ColumnaAPixel(int64_t(medidas_.columns) + 1), medidas_.LineaAPixel(linea), texto);
    // The plain text methods set no alignment of their own and count on finding left and top here.
    canvas_.TextAlign = platform::taLeft | platform::taTop;
}

void TPagina::TextoCentrado(int32_t linea, const std::string& texto)
{
    canvas_.TextAlign = platform::taCenter | platform::taTop;
    // The integer division drops a half: 80 and 81 columns both centre the text on the position of
    // column 40.
    canvas_.TextOut(medidas_.ColumnaAPixel(medidas_.columns / 2), medidas_.LineaAPixel(linea), texto);
    canvas_.TextAlign = platform::taLeft | platform::taTop;
}

// Resets size, style, brush and letter colour, but leaves the pen, the font name and the font's
// orientation as they are.
void TPagina::Normal()
{
    TamanoLetra(1.0);
    canvas_.Font.Bold = false;
    canvas_.Font.Italic = false;
    canvas_.Font.Underline = false;
    canvas_.Brush.Color = platform::clWhite;
    canvas_.Font.Color = platform::clBlack;
}

// The three style methods set every flag, so styles replace each other instead of adding up:
// Negrita after Italica is bold only. The size is kept.
void TPagina::Italica()
{
    canvas_.Font.Bold = false;
    canvas_.Font.Italic = true;
    canvas_.Font.Underline = false;
}

void TPagina::Negrita()
{
    canvas_.Font.Bold = true;
    canvas_.Font.Italic = false;
    canvas_.Font.Underline = false;
}

void TPagina::NegritaItalica()
{
    canvas_.Font.Bold = true;
    canvas_.Font.Italic = true;
    canvas_.Font.Underline = false;
}

void TPagina::LetraDoble()
{
    TamanoLetra(2.0);
}

void TPagina::LetraGrande()
{
    TamanoLetra(1.25);
}

void TPagina::LineaVertical(int32_t columna, int32_t linea1, int32_t linea2)
{
    const int x = medidas_.CentroColumna(columna);
    Regla(x, medidas_.CentroLinea(linea1), x, medidas_.CentroLinea(linea2));
}

void TPagina::LineaHorizontal(int32_t columna1, int32_t columna2, int32_t linea)
{
    const int y = medidas_.CentroLinea(linea);
    Regla(medidas_.CentroColumna(columna1), y, medidas_.CentroColumna(columna2), y);
}

// All four rules run through cell centres, so they meet exactly at the corners.
void TPagina::Caja(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    LineaHorizontal(columna1, columna2, linea1);
    LineaHorizontal(columna1, columna2, linea2);
    LineaVertical(columna1, linea1, linea2);
    LineaVertical(columna2, linea1, linea2);
}

void TPagina::Sombra(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    const platform::TColor anterior = canvas_.Brush.Color;
    canvas_.Brush.Color = kPlata;
    canvas_.FillRect({medidas_.ColumnaAPixel(columna1), medidas_.LineaAPixel(linea1),
                      medidas_.ColumnaAPixel(columna2), medidas_.LineaAPixel(linea2)});
    canvas_.Brush.Color = anterior;
}

void TPagina::Barra(int32_t columna1, int32_t columna2, int32_t linea, double color)
{
    const platform::TColor anterior = canvas_.Brush.Color;
    canvas_.Brush.Color = ColorDeReal(color);
    // The bar stays inside its line: with line tops at 100 and 120 it runs from 101 to 116.
    canvas_.Rectangle(medidas_.CentroColumna(columna1), Desplaza(medidas_.LineaAPixel(linea), 1),
                      Desplaza(medidas_.CentroColumna(columna2), 1),
                      Desplaza(medidas_.LineaAPixel(int64_t(linea) + 1), -4));
    canvas_.Brush.Color = anterior;
}

void TPagina::LineaVerticalGruesa(int32_t columna, int32_t linea1, int32_t linea2)
{
    canvas_.Pen.Width = estilo_.anchoGrueso;
    const int x = medidas_.CentroColumna(columna);
    // With linea1 above linea2, the rule is drawn in by 2 pixels at both ends.
    Regla(x, Desplaza(medidas_.CentroLinea(linea1), 2), x, Desplaza(medidas_.CentroLinea(linea2), -2));
    // The pen returns to 1, not to its earlier width, so a width set by AnchoLapiz does not
    // outlast a thick rule.
    canvas_.Pen.Width = 1;
}

// Draws a bar that grows upwards from the foot of a block of cantidad lines. The percentage is not
// clamped, so above 100 the bar rises past the block.
void TPagina::BarraPorcentaje(int32_t columna1, int32_t columna2, int32_t linea, int32_t cantidad,
                              double porcentaje, double color)
{
    const double abajo = double(medidas_.LineaAPixel(int64_t(linea) + cantidad)) - 8;
    // With the block from 99 to 200, abajo is 192 and the full span 92, so 50 percent puts the top
    // at 192 - 46 - 2 = 144. The last 2 pixels keep a thin bar visible at 0 percent.
    const double arriba = abajo - (abajo - (double(medidas_.LineaAPixel(linea)) + 1)) * porcentaje / 100 - 2;
    const platform::TColor anterior = canvas_.Brush.Color;
    canvas_.Brush.Color = ColorDeReal(color);
    canvas_.Rectangle(medidas_.CentroColumna(columna1), Redondea(arriba),
                      Desplaza(medidas_.CentroColumna(columna2), 1), Redondea(abajo));
    canvas_.Brush.Color = anterior;
}

void TPagina::LineaHorizontalGruesa(int32_t columna1, int32_t columna2, int32_t linea)
{
    canvas_.Pen.Width = estilo_.anchoGrueso;
    LineaHorizontal(columna1, columna2, linea);
    canvas_.Pen.Width = 1;
}

void TPagina::Colores(double pincel, double letra)
{
    // Zero or less means keep the current colour, so black cannot be chosen here; ColorPincel
    // accepts it for the brush and Normal brings back black letters.
    if (pincel > 0)
        canvas_.Brush.Color = ColorDeReal(pincel);
    if (letra > 0)
        canvas_.Font.Color = ColorDeReal(letra);
}

void TPagina::Subrayado(int32_t columna1, int32_t columna2, int32_t linea)
{
    // Two pixels above the next line's top, so the underline stays within its own line.
    const int y = Desplaza(medidas_.LineaAPixel(int64_t(linea) + 1), -2);
    Regla(medidas_.CentroColumna(columna1), y, medidas_.CentroColumna(columna2), y);
}

// The edges are stored as pixels, so the area does not follow later changes of cell size. AreaEnMm
// fills the same fields, and the last call wins.
void TPagina::AreaEnCeldas(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    medidas_.areaLeft = medidas_.ColumnaAPixel(columna1);
    medidas_.areaRight = medidas_.ColumnaAPixel(columna2);
    medidas_.areaTop = medidas_.LineaAPixel(linea1);
    medidas_.areaBottom = medidas_.LineaAPixel(linea2);
}

void TPagina::Ventana(double xmin, double ymin, double xmax, double ymax)
{
    medidas_.xMin = xmin;
    medidas_.yMin = ymin;
    medidas_.xMax = xmax;
    medidas_.yMax = ymax;
}

void TPagina::Orientacion(int32_t o)
{
    medidas_.Orientacion(o);
}

void TPagina::Linea(double x1, double y1, double x2, double y2)
{
    const TPoint desde = Punto(x1, y1);
    const TPoint hasta = Punto(x2, y2);
    Regla(desde.X, desde.Y, hasta.X, hasta.Y);
}

// A drawing area of no height makes a world font of no height: it gets the smallest one instead.
void TPagina::FuenteMundo(double altura)
{
    // There is one saved font: a second call before RestauraFuente would replace it with the world
    // font.
    fuenteGuardada_ = canvas_.Font;
    // The height is the distance in pixels between world 0 and altura, whichever way the axis
    // runs: pixels 500 and 480 give 20.
    const int64_t pixeles = int64_t(medidas_.MundoAPixelY(0)) - medidas_.MundoAPixelY(altura);
    // Starts from a default font, so bold, italic and underline are not carried over from the
    // canvas.
    platform::TFont fuente;
    fuente.Name = "Courier New";
    fuente.Size = canvas_.Font.Size;
    fuente.Height = int(std::clamp<int64_t>(pixeles < 0 ? -pixeles : pixeles, 1, std::numeric_limits<int>::max()));
    fuente.Color = canvas_.Font.Color;
    // Orientation counts tenths of a degree, so 900 is a quarter turn, matching the exchanged axes
    // of Punto.
    fuente.Orientation = medidas_.orientation == 1 ? 900 : 0;
    canvas_.Font = fuente;
}

void TPagina::RestauraFuente()
{
    // Brings back the whole font, so a letter colour or style set since FuenteMundo is lost too.
    canvas_.Font = fuenteGuardada_;
}

void TPagina::TextoXY(const std::string& texto, double x, double y)
{
    const TPoint p = Punto(x, y);
    canvas_.TextOut(p.X, p.Y, texto);
}

// Made of four lines, so it is only an outline and the brush plays no part.
void TPagina::Rectangulo(double x1, double y1, double x2, double y2)
{
    Linea(x1, y1, x2, y1);
    Linea(x2, y1, x2, y2);
    Linea(x2, y2, x1, y2);
    Linea(x1, y2, x1, y1);
}

void TPagina::TextoXYDerecha(const std::string& texto, double x, double y)
{
    const TPoint p = Punto(x, y);
    canvas_.TextAlign = platform::taRight | platform::taBottom;
    // The 4 pixels go left on level text and up on turned text: a point at (100, 50) becomes (96,
    // 50) or (100, 46).
    if (medidas_.orientation == 1)
        canvas_.TextOut(p.X, Desplaza(p.Y, -4), texto);
    else
        canvas_.TextOut(Desplaza(p.X, -4), p.Y, texto);
    canvas_.TextAlign = platform::taLeft | platform::taTop;
}

void TPagina::TextoXYCentrado(const std::string& texto, double x, double y)
{
    const TPoint p = Punto(x, y);
    canvas_.TextAlign = platform::taCenter | platform::taTop;
    // Here the 4 pixels go down on level text and to the right on turned text.
    if (medidas_.orientation == 1)
        canvas_.TextOut(Desplaza(p.X, 4), p.Y, texto);
    else
        canvas_.TextOut(p.X, Desplaza(p.Y, 4), texto);
    canvas_.TextAlign = platform::taLeft | platform::taTop;
}

// The arm length is in pixels, so the mark keeps its size at any world scale: mitad 3 at X 100
// runs from 97 to 103. It is widened before the minus sign because the lowest int32_t has no
// positive counterpart.
void TPagina::Cruz(int32_t mitad, double x, double y)
{
    const TPoint p = Punto(x, y);
    Regla(Desplaza(p.X, -int64_t(mitad)), p.Y, Desplaza(p.X, mitad), p.Y);
    Regla(p.X, Desplaza(p.Y, -int64_t(mitad)), p.X, Desplaza(p.Y, mitad));
}

void TPagina::AreaEnMm(double izquierda, double superior, double derecha, double inferior)
{
    medidas_.areaLeft = medidas_.MmAPixelX(izquierda);
    medidas_.areaRight = medidas_.MmAPixelX(derecha);
    medidas_.areaTop = medidas_.MmAPixelY(superior);
    medidas_.areaBottom = medidas_.MmAPixelY(inferior);
}

void TPagina::AnchoLapiz(int32_t ancho)
{
    canvas_.Pen.Width = ancho;
}

void TPagina::ColorPincel(platform::TColor color)
{
    canvas_.Brush.Color = color;
}

void TPagina::Elipse(double x1, double y1, double x2, double y2)
{
    const TPoint p1 = Punto(x1, y1);
    const TPoint p2 = Punto(x2, y2);
    canvas_.Ellipse(p1.X, p1.Y, p2.X, p2.Y);
}

// Normal does not reset this colour; it holds for later rules and outlines until changed.
void TPagina::ColorLapiz(platform::TColor color)
{
    canvas_.Pen.Color = color;
}

// The canvas closes the polygon and fills it with the brush. Corners must be given in order around
// the shape, or its sides cross.
void TPagina::Cuadrilatero(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    canvas_.Polygon({Punto(x1, y1), Punto(x2, y2), Punto(x3, y3), Punto(x4, y4)});
}

void TPagina::Triangulo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    canvas_.Polygon({Punto(x1, y1), Punto(x2, y2), Punto(x3, y3)});
}

// The first two points box the ellipse; the last two set where the arc starts and ends, as seen
// from its centre.
void TPagina::Arco(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    const TPoint p1 = Punto(x1, y1);
    const TPoint p2 = Punto(x2, y2);
    const TPoint p3 = Punto(x3, y3);
    const TPoint p4 = Punto(x4, y4);
    canvas_.Arc(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
}

} // namespace frame
