/*
 * Keeps the drawing window's settings in the ini file and supplies the base drawing steps. Points
 * in space go through Proyecta3D to plane coordinates and through PixelX and PixelY to the canvas,
 * while symbols start from plane coordinates. PreparaLienzo sets the pen, brush, font and text
 * alignment that the symbols rely on, so it comes before them.
 */
#include "output/gra_dibujo.h"

#include "structure/util/nombres_color.h"
#include "structure/util/project_context.h"

#include <cmath>
#include <numbers>

namespace shared {

namespace {

using platform::TPoint;
constexpr double Pi = std::numbers::pi;
constexpr const char* Seccion = "GRA";

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Redondea(double v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace

ConfiguracionGrafico LeeConfiguracion(const platform::IniFile& ini)
{
    ConfiguracionGrafico c;
    c.Top = ini.ReadInteger(Seccion, "top", c.Top);
    c.Left = ini.ReadInteger(Seccion, "left", c.Left);
    c.Height = ini.ReadInteger(Seccion, "height", c.Height);
    c.Width = ini.ReadInteger(Seccion, "width", c.Width);
    c.FontN = ini.ReadString(Seccion, "FontN", c.FontN);
    c.FontS = ini.ReadInteger(Seccion, "FontS", c.FontS);
    c.FontC = TextoAColor(ini.ReadString(Seccion, "FontC", "clBlack")).value_or(platform::clBlack);
    // The two scales are not part of the returned settings: reading the configuration changes the
    // shared EscalaD and EscalaE at once.
    EscalaD = EscalaDiagramasValida(ini.ReadInteger(Seccion, "EscalaD", 5));
    EscalaE = EscalaDeformadaValida(ini.ReadInteger(Seccion, "EscalaE", 100));
    return c;
}

void GuardaConfiguracion(platform::IniFile& ini, const ConfiguracionGrafico& c, bool conLimites)
{
    // Without limits the window position and size already in the file stay as they are.
    if (conLimites) {
        ini.WriteInteger(Seccion, "top", c.Top);
        ini.WriteInteger(Seccion, "left", c.Left);
        ini.WriteInteger(Seccion, "height", c.Height);
        ini.WriteInteger(Seccion, "width", c.Width);
    }
    ini.WriteString(Seccion, "FontN", c.FontN);
    ini.WriteInteger(Seccion, "FontS", c.FontS);
    ini.WriteString(Seccion, "FontC", ColorATexto(c.FontC));
    ini.WriteInteger(Seccion, "EscalaD", EscalaD);
    ini.WriteInteger(Seccion, "EscalaE", EscalaE);
}

platform::TPoint PosicionPanel(bool horizontal, int ax, int ay, int ancho, int alto)
{
    if (horizontal)
        return {ax - ancho / 2, ay - alto + 20};
    // The panel goes left of the point unless that brings it within 10 pixels of the edge: with
    // ancho = 200, ax = 300 gives 95, but ax = 150 gives -55 and so 155, on the right.
    const int izquierda = ax - ancho - 5;
    return {izquierda > 10 ? izquierda : ax + 5, ay - (alto / 2 - 10)};
}

// ---- View

void TDibujoGrafico::ReiniciaVista()
{
    FijaVista3D();
    CalculaExtremos();
    Vista.Reinicia();
}

InicioAnimacion TDibujoGrafico::Animacion(int posH, int posV, int anchoScroll, int altoScroll) const
{
    InicioAnimacion a;
    a.XMin = MundoX(posH);
    a.XMax = MundoX(posH + anchoScroll);
    // Pixel rows grow downwards and world Y upwards, so the top of the visible part gives YMax and
    // its bottom YMin.
    a.YMax = MundoY(posV);
    a.YMin = MundoY(posV + altoScroll);
    a.Amplitud = EscalaE;
    a.Hipotesis = Hipotesis;
    a.Zoom = Vista.Zoom;
    a.CargasNodo = Opciones.CargasN;
    a.CargasBarra = Opciones.CargasB;
    a.Vista3D = Vista3D;
    a.ColoresAxil = Opciones.Normal;
    return a;
}

void TDibujoGrafico::Proyecta3D(double x, double y, double z, double& sx, double& sy) const
{
    if (Opciones.TresD) {
        sx = Vista3D.X(x, y, z);
        sy = Vista3D.Y(x, y, z);
    } else {
        // Without the 3D option z is dropped and x, y already are the plane coordinates.
        sx = x;
        sy = y;
    }
}

void TDibujoGrafico::Linea3D(double x1, double y1, double z1, double x2, double y2, double z2)
{
    double sx1, sy1, sx2, sy2;
    Proyecta3D(x1, y1, z1, sx1, sy1);
    Proyecta3D(x2, y2, z2, sx2, sy2);
    Linea(sx1, sy1, sx2, sy2);
}

platform::TPoint TDibujoGrafico::Pixel(const Punto3D& p) const
{
    double sx, sy;
    Proyecta3D(p.X, p.Y, p.Z, sx, sy);
    return {PixelX(sx), PixelY(sy)};
}

void TDibujoGrafico::Trazo(const std::vector<Punto3D>& puntos)
{
    std::vector<TPoint> pixeles;
    for (const Punto3D& p : puntos)
        pixeles.push_back(Pixel(p));
    C().Polyline(pixeles);
}

void TDibujoGrafico::PreparaLienzo()
{
    Vista.NadaQueDibujar = false;
    C().Pen.Color = ColorLinea;
    C().Brush.Color = ColorFondo;
    C().FillRect({0, 0, AnchoLienzo, AltoLienzo});
    C().TextAlign = platform::taRight | platform::taBottom;
    C().Font.Size = Config.FontS;
    C().Font.Name = Config.FontN;
    C().Font.Color = Config.FontC;
}

double TDibujoGrafico::MargenDeCargas(double escala, double maximo)
{
    // The margin shrinks as EscalaD grows: escala = 0.1 and maximo = 3 give 0.6 at EscalaD = 5 and
    // 0.3 at 10.
    return 2 * escala / double(EscalaD) * 5 * maximo;
}

// ---- Symbols

void TDibujoGrafico::LineaPx(int x1, int y1, int x2, int y2)
{
    C().MoveTo(x1, y1);
    C().LineTo(x2, y2);
}

void TDibujoGrafico::Linea(double x1, double y1, double x2, double y2)
{
    LineaPx(PixelX(x1), PixelY(y1), PixelX(x2), PixelY(y2));
}

void TDibujoGrafico::Poligono(const std::vector<TPoint>& puntos) { C().Polygon(puntos); }

// The tip is at (x, y) and the head's length and half width are percentages of L. Angle 0 puts the
// base above the tip, so the arrow points down; Pi / 2 points right and Pi up.
void TDibujoGrafico::PuntaFlecha(double x, double y, double L, double a)
{
    const double lh = LargoFlecha * L / 100;
    const double hw = AnchoFlecha * L / 100;
    const double bx = x - lh * std::sin(a), by = y + lh * std::cos(a);
    const double cx = hw * std::cos(a), cy = hw * std::sin(a);
    Poligono({{PixelX(x), PixelY(y)}, {PixelX(bx - cx), PixelY(by - cy)}, {PixelX(bx + cx), PixelY(by + cy)}});
}

void TDibujoGrafico::Arco(double x, double y, double r)
{
    C().Arc(PixelX(x - r), PixelY(y - r), PixelX(x + r), PixelY(y + r), PixelX(x - r), PixelY(y), PixelX(x),
            PixelY(y + r));
    // The sign of r picks the end that carries the head. A positive r puts it at the left point,
    // pointing up; r = -2 puts it at (x, y - 2), pointing right, because the negative length also
    // turns the head round.
    if (r > 1e-8)
        PuntaFlecha(x - r, y, r, Pi);
    else
        PuntaFlecha(x, y + r, r, -Pi / 2);
}

void TDibujoGrafico::DibujaNodo(bool articulado, double xm, double ym)
{
    const int r = articulado ? RadioArticulacion : RadioNodo;
    if (r <= 0)
        return;
    const int x = PixelX(xm), y = PixelY(ym);
    C().Brush.Color = articulado ? ColorFondo : ColorLinea;
    C().Ellipse(x - r, y - r, x + r, y + r);
    // The background brush is put back so that shapes drawn next are not filled with the line
    // colour.
    C().Brush.Color = ColorFondo;
}

void TDibujoGrafico::DibujaRotula(double xm, double ym, double a)
{
    const int r = RadioArticulacion;
    // The centre lies one radius from the point in direction a, so the circle touches the point: a
    // = 0 moves it right, a = Pi / 2 up.
    const int x = PixelX(xm) + Redondea(r * std::cos(a));
    const int y = PixelY(ym) - Redondea(r * std::sin(a));
    C().Brush.Color = ColorFondo;
    C().Ellipse(x - r, y - r, x + r, y + r);
}

void TDibujoGrafico::NumeroNodo(int numero, double x, double y)
{
    const int r = RadioArticulacion;
    // With the right and bottom alignment from PreparaLienzo, the number ends above and to the
    // left of the node, clear of its circle.
    C().TextOut(PixelX(x) - r, PixelY(y) - r, std::to_string(numero));
}

} // namespace shared
