/*
 * Draws the plane frame on a canvas in two passes and answers mouse picks over it.
 * DibujaEstructura clears the canvas, sets the load scales, fits the view and draws supports,
 * loads, bars and nodes; DibujaResultados then lays diagrams and the deformed shape over that
 * picture with the same view. ReiniciaVista has to measure the model first, because the mean bar
 * length is the basis of the load and diagram scales. Geometry stays in model units with y upwards
 * until PixelX and PixelY convert it, and picking goes back through MundoX and MundoY. Nodes, bars
 * and supports are numbered from 1, and 0 means none.
 */
#include "output/ktx_gra_dibujo.h"

#include "frame/data/ktx_dm1.h"
#include "frame/data/ktx_transferencias.h"
#include "frame/util/formatting.h"
#include "frame/util/nombres_color.h"
#include "frame/util/project_context.h"
#include "platform/core/ui_services.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace ktx {

namespace {

using platform::TPoint;
constexpr double Pi = std::numbers::pi;
constexpr const char* Seccion = "GRA";

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Redondea(double v) { return static_cast<int>(std::nearbyint(v)); }

// The largest magnitude of a result group over both envelope slots, every bar and station.
double MaximoEnvolvente(const TKantra& m, int grupo)
{
    // Without bars the result stays 0, which EscalasDiagramas treats as too small to scale.
    double maximo = 0;
    for (int slot = m.HipEnvolventeMin(); slot <= m.HipEnvolventeMax(); ++slot)
        for (int b = 1; b <= m.NumBarras; ++b)
            for (double v : m.ResBarra(slot, b).group(grupo))
                maximo = std::max(maximo, std::fabs(v));
    return maximo;
}

// The end values and the middle value of a result group, as the value panel shows them.
using Consulta = void (TKantra::*)(int, int, double&, double&, double&) const;

// The labels travel with the member function that delivers their values, so ValoresEn handles the
// four diagrams with one piece of code.
struct Diagrama {
    const char* Di;
    const char* Dm;
    const char* Dj;
    const char* Unidad;
    Consulta consulta;
};

} // namespace

// The defaults of ConfiguracionGrafico serve as fallbacks for missing keys. Besides filling the
// returned object, this sets the global scales EscalaD and EscalaE, each passed through its
// validator first.
ConfiguracionGrafico LeeConfiguracion(const platform::IniFile& ini)
{
    ConfiguracionGrafico c;
    c.Top = ini.ReadInteger(Seccion, "top", c.Top);
    c.Left = ini.ReadInteger(Seccion, "left", c.Left);
    c.Height = ini.ReadInteger(Seccion, "height", c.Height);
    c.Width = ini.ReadInteger(Seccion, "width", c.Width);
    c.FontN = ini.ReadString(Seccion, "FontN", c.FontN);
    c.FontS = ini.ReadInteger(Seccion, "FontS", c.FontS);
    // A colour text that cannot be converted falls back to black, just like a missing key.
    c.FontC = frame::TextoAColor(ini.ReadString(Seccion, "FontC", "clBlack")).value_or(platform::clBlack);
    frame::EscalaD = frame::EscalaDiagramasValida(ini.ReadInteger(Seccion, "EscalaD", 5));
    frame::EscalaE = frame::EscalaDeformadaValida(ini.ReadInteger(Seccion, "EscalaE", 100));
    return c;
}

void GuardaConfiguracion(platform::IniFile& ini, const ConfiguracionGrafico& c, bool conLimites)
{
    // With conLimites false the four position and size keys keep what the file already holds,
    // while font and scales are written regardless.
    if (conLimites) {
        ini.WriteInteger(Seccion, "top", c.Top);
        ini.WriteInteger(Seccion, "left", c.Left);
        ini.WriteInteger(Seccion, "height", c.Height);
        ini.WriteInteger(Seccion, "width", c.Width);
    }
    ini.WriteString(Seccion, "FontN", c.FontN);
    ini.WriteInteger(Seccion, "FontS", c.FontS);
    ini.WriteString(Seccion, "FontC", frame::ColorATexto(c.FontC));
    ini.WriteInteger(Seccion, "EscalaD", frame::EscalaD);
    ini.WriteInteger(Seccion, "EscalaE", frame::EscalaE);
}

std::optional<DefinicionCarga> CargasDM1::BuscaCarga(int numero)
{
    // The table is searched by the number as text. A number without a row gives an empty result,
    // and DibujaCargasBarras then skips that load.
    std::optional<frame::Fila> fila = dm_.Tabla(TablaKtx::CAR).Busca(std::to_string(numero));
    if (!fila)
        return std::nullopt;
    return DefinicionDeFila(*fila);
}

void CargasDM1::RecorreDefiniciones(const std::function<void(const DefinicionCarga&)>& visita)
{
    for (const DefinicionCarga& d : dm_.DefinicionesCarga())
        visita(d);
}

void CargasDM1::RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita)
{
    // This has to stay a named local: it lives until the walk on the next line has ended, whereas
    // a temporary would be destroyed before the walk began.
    frame::ControlesInactivos inactivos(dm_.Tabla(TablaKtx::CANE));
    dm_.RecorreCargasNodo(visita);
}

// Gives the position, counted from 1, of the first row whose "barr" is b, or 0 if there is none.
// The walk goes on to the end, so the test for hallado == 0 keeps later duplicates from replacing
// the first: rows 4, 7, 7 give 2 for bar 7.
int RegistroDeBarra(frame::TablaTrabajo& tabla, int b)
{
    int registro = 0;
    int hallado = 0;
    tabla.Recorre([&](const frame::Fila& f) {
        ++registro;
        if (hallado == 0 && f.Ent("barr") == b)
            hallado = registro;
    });
    return hallado;
}

// For a horizontal bar the panel is centred on ax and its lower edge lies 20 pixels below ay.
// Otherwise it goes 5 pixels to the left of ax, or to the right if its left edge would be at 10 or
// less: with a width of 80, ax = 100 gives 15, but ax = 90 would give 5 and so becomes 95.
platform::TPoint PosicionPanel(bool horizontal, int ax, int ay, int ancho, int alto)
{
    if (horizontal)
        return {ax - ancho / 2, ay - alto + 20};
    const int izquierda = ax - ancho - 5;
    return {izquierda > 10 ? izquierda : ax + 5, ay - (alto / 2 - 10)};
}

TDibujoKtx::TDibujoKtx(const TKantra& modelo, CargasGrafico& cargas) : m_(modelo), cargas_(cargas) {}

// ---- View, extents and scales

void TDibujoKtx::CalculaExtremos()
{
    // With no bars this remains 0, which also makes the load scales and the diagram factors 0.
    LargoMedio = 0;
    m_.Extremos(Vista.XMin, Vista.YMin, Vista.XMax, Vista.YMax);
    if (m_.NumBarras > 0) {
        double suma = 0;
        for (int b = 1; b <= m_.NumBarras; ++b)
            suma += m_.LongBarra(b);
        LargoMedio = suma / m_.NumBarras;
    }
}

// Compares only the bounding box with the one stored by the last CalculaExtremos and leaves the
// view untouched. A node moved inside the box therefore does not count as a change.
bool TDibujoKtx::CambioExtremos() const
{
    double xMin = Vista.XMin, yMin = Vista.YMin, xMax = Vista.XMax, yMax = Vista.YMax;
    m_.Extremos(xMin, yMin, xMax, yMax);
    return std::fabs(xMin - Vista.XMin) > 1e-8 || std::fabs(xMax - Vista.XMax) > 1e-8
        || std::fabs(yMin - Vista.YMin) > 1e-8 || std::fabs(yMax - Vista.YMax) > 1e-8;
}

void TDibujoKtx::ReiniciaVista()
{
    CalculaExtremos();
    Vista.Reinicia();
}

void TDibujoKtx::PreparaLienzo()
{
    // Cleared at the start of each first pass; a flag left over from an earlier empty picture
    // would otherwise stop this one and the results after it.
    Vista.NadaQueDibujar = false;
    C().Pen.Color = frame::ColorLinea;
    C().Brush.Color = frame::ColorFondo;
    C().FillRect({0, 0, AnchoLienzo, AltoLienzo});
    C().TextAlign = platform::taRight | platform::taBottom;
    C().Font.Size = Config.FontS;
    C().Font.Name = Config.FontN;
    C().Font.Color = Config.FontC;
}

void TDibujoKtx::EscalasCargas()
{
    // MaximoCarga is used twice, first for node loads and then for bar loads. The order matters,
    // because EscalaAjuste later needs the bar maximum that is left in it.
    MaximoCarga = 0;
    cargas_.RecorreCargasNodo([&](const ktx::CargaNodo& c) {
        MaximoCarga = std::max({MaximoCarga, std::fabs(c.CARX), std::fabs(c.CARY), std::fabs(c.CARG)});
    });
    // With no loads, or only zero ones, 1 stands in as the maximum and avoids a division by zero.
    if (MaximoCarga < 1e-8)
        MaximoCarga = 1.0;
    // The largest load gets a length of EscalaD tenths of the mean bar. With EscalaD 5, mean
    // length 4 and maximum 10 the scale is 0.2, so a load of 10 is drawn 2 long. Factors of the
    // hypothesis are not included: a factor of 1.5 makes it 3 long.
    EscalaCargaNodo = frame::EscalaD / 10.0 * LargoMedio / MaximoCarga;

    // Magnitudes: loads that all act downwards (negative values) are scaled like any others.
    MaximoCarga = 0;
    cargas_.RecorreDefiniciones([&](const DefinicionCarga& d) {
        if (d.Tipo < 4)
            MaximoCarga = std::max({MaximoCarga, std::fabs(d.Vqu1), std::fabs(d.Vqu2)});
    });
    if (MaximoCarga < 1e-8)
        MaximoCarga = 1.0;
    EscalaCargaBarra = frame::EscalaD / 10.0 * LargoMedio / MaximoCarga;
}

void TDibujoKtx::EscalasDiagramas()
{
    // The maximum comes from the envelope slots, so the scale stays the same when another
    // hypothesis is chosen. With EscalaD 5, mean length 4 and maximum 8 the factor is 0.25 and the
    // peak is drawn 2 high. Below 1e-4 the factor is 0 and the curve collapses onto the bar,
    // instead of numerical noise being blown up to full size.
    auto factor = [&](int grupo) {
        const double maximo = MaximoEnvolvente(m_, grupo);
        return maximo >= 1e-4 ? frame::EscalaD / 10.0 * LargoMedio / maximo : 0.0;
    };
    FactorMomento = factor(GrupoMomento);
    FactorCorte = factor(GrupoCorte);
    FactorNormal = factor(GrupoNormal);
    FactorGiro = factor(GrupoGiro);
}

void TDibujoKtx::EscalaAjuste()
{
    // The margin is one mean bar length: a load as long as the largest reaches that far out.
    const double margen = 2 * EscalaCargaBarra / double(frame::EscalaD) * 5 * MaximoCarga;
    // The terms cancel: 2 * (EscalaD / 10 * LargoMedio / MaximoCarga) / EscalaD * 5 * MaximoCarga
    // is LargoMedio. This holds only while MaximoCarga is still the value EscalaCargaBarra was
    // computed with and EscalaD is not 0.
    Vista.EscalaAjuste(margen);
}

// ---- Symbols

void TDibujoKtx::LineaPx(int x1, int y1, int x2, int y2)
{
    C().MoveTo(x1, y1);
    C().LineTo(x2, y2);
}

void TDibujoKtx::Linea(double x1, double y1, double x2, double y2)
{
    LineaPx(PixelX(x1), PixelY(y1), PixelX(x2), PixelY(y2));
}

void TDibujoKtx::Poligono(const std::vector<TPoint>& puntos) { C().Polygon(puntos); }

// The tip is at (x, y) and the head points along (sin a, -cos a): 0 is down, Pi / 2 right, Pi up
// and -Pi / 2 left. Its size is a percentage of L, so it grows with the shaft. A negative L puts
// the base on the other side of the tip and so reverses the head.
void TDibujoKtx::PuntaFlecha(double x, double y, double L, double a)
{
    const double lh = frame::LargoFlecha * L / 100;
    const double hw = frame::AnchoFlecha * L / 100;
    const double bx = x - lh * std::sin(a), by = y + lh * std::cos(a);
    const double cx = hw * std::cos(a), cy = hw * std::sin(a);
    Poligono({{PixelX(x), PixelY(y)}, {PixelX(bx - cx), PixelY(by - cy)}, {PixelX(bx + cx), PixelY(by + cy)}});
}

void TDibujoKtx::Arco(double x, double y, double r)
{
    C().Arc(PixelX(x - r), PixelY(y - r), PixelX(x + r), PixelY(y + r), PixelX(x - r), PixelY(y), PixelX(x),
            PixelY(y + r));
    // The sign of r gives the sense of the moment. A positive r puts the head at the left of the
    // circle pointing up, which is clockwise. A negative r puts it at the bottom, where the
    // negative length turns the -Pi / 2 head to the right, which is anticlockwise.
    if (r > 1e-8)
        PuntaFlecha(x - r, y, r, Pi);
    else
        PuntaFlecha(x, y + r, r, -Pi / 2);
}

// The symbol goes on the side of the node away from its bar. By default triangles hang below or to
// the left; atras, meaning that the bar leaves downwards or to the left, flips the symbol along
// the direction of the bar. Sizes are in pixels and do not change with the zoom.
void TDibujoKtx::DibujaApoyo(bool vertical, bool atras, double xm, double ym, int codigo)
{
    const int x = PixelX(xm), y = PixelY(ym);
    const int s = frame::TamanoApoyo;
    const int h = Redondea(s / 2.0);
    C().Pen.Color = frame::ColorApoyo;
    auto trianguloY = [&](bool base) {
        // Pixel y grows downwards, so d = 1 puts the base below the node and d = -1 above it, out
        // of the way of a bar that leaves downwards.
        const int d = vertical && atras ? -1 : 1;
        C().Polyline({{x, y}, {x - s, y + d * s}, {x + s, y + d * s}, {x, y}});
        if (base)
            LineaPx(x - s - 2, y + d * (s + 2), x + s + 2, y + d * (s + 2));
    };
    auto trianguloX = [&]() {
        const int d = !vertical && atras ? 1 : -1;
        C().Polyline({{x, y}, {x + d * s, y + s}, {x + d * s, y - s}, {x, y}});
        LineaPx(x + d * (s + 2), y + s + 2, x + d * (s + 2), y - s - 2);
    };
    auto cuadrado = [&]() {
        C().Polyline({{x - h, y + h}, {x + h, y + h}, {x + h, y - h}, {x - h, y - h}, {x - h, y + h}});
    };
    auto pared = [&]() {
        if (!vertical) {
            const int d = atras ? h : -h;
            LineaPx(x, y - s, x, y + s);
            LineaPx(x, y - s, x + d, y - h);
            LineaPx(x, y - h, x + d, y);
            LineaPx(x, y, x + d, y + h);
            LineaPx(x, y + h, x + d, y + s);
            LineaPx(x, y + s, x + d, y + s + h);
        } else {
            const int d = atras ? -h : h;
            LineaPx(x - s, y, x + s, y);
            LineaPx(x - s, y, x - s - h, y + d);
            LineaPx(x - h, y, x - s, y + d);
            LineaPx(x, y, x - h, y + d);
            LineaPx(x + h, y, x, y + d);
            LineaPx(x + s, y, x + h, y + d);
        }
    };
    switch (codigo) {
    case 1: cuadrado(); break;
    case 2: trianguloY(true); break;
    case 3: trianguloY(true); cuadrado(); break;
    case 4: trianguloX(); break;
    case 5: trianguloX(); cuadrado(); break;
    case 6: trianguloY(false); break;
    case 7: pared(); break;
    // A code outside 1 to 7 draws no symbol; springs are still drawn, since DibujaApoyos calls
    // DibujaResortes separately.
    default: break;
    }
    // Symbols put the pen back to ColorLinea when they finish. DibujaBarras sets only the pen
    // width and relies on this colour.
    C().Pen.Color = frame::ColorLinea;
}

// The zigzags run left and down from the node, or right and up with atras, and are 4 * h pixels
// long: TamanoApoyo 10 gives h = 5 and a length of 20. Only the presence of a stiffness matters,
// not its size.
void TDibujoKtx::DibujaResortes(bool, bool atras, double xm, double ym, double KX, double KY, double KG)
{
    const int x = PixelX(xm), y = PixelY(ym);
    const int h = Redondea(frame::TamanoApoyo / 2.0);
    const int d = atras ? -1 : 1;
    C().Pen.Color = frame::ColorApoyo;
    if (std::fabs(KX) > 1e-8)
        C().Polyline({{x, y}, {x - d * h, y - h}, {x - d * 2 * h, y + h}, {x - d * 3 * h, y - h}, {x - d * 4 * h, y}});
    if (std::fabs(KY) > 1e-8)
        C().Polyline({{x, y}, {x - h, y + d * h}, {x + h, y + d * 2 * h}, {x - h, y + d * 3 * h}, {x, y + d * 4 * h}});
    if (std::fabs(KG) > 1e-8) {
        // The larger circle comes first because Ellipse also fills its inside and would cover the
        // smaller one. With h = 5 the radii are 7 and 4.
        C().Ellipse(x - h - 2, y - h - 2, x + h + 2, y + h + 2);
        C().Ellipse(x - h + 1, y - h + 1, x + h - 1, y + h - 1);
    }
    C().Pen.Color = frame::ColorLinea;
}

// A hinged node is filled with the background colour, which hides the bar ends beneath it, so
// nodes must be drawn after the bars. A radius of 0 or less turns the symbol off.
void TDibujoKtx::DibujaNodo(bool articulado, double xm, double ym)
{
    const int r = articulado ? frame::RadioArticulacion : frame::RadioNodo;
    if (r <= 0)
        return;
    const int x = PixelX(xm), y = PixelY(ym);
    C().Brush.Color = articulado ? frame::ColorFondo : frame::ColorLinea;
    C().Ellipse(x - r, y - r, x + r, y + r);
    C().Brush.Color = frame::ColorFondo;
}

// The centre is moved r pixels from the node in the direction a, so the circle touches the node
// and lies on the bar. The shift is in pixels and looks the same at every zoom; the sine is
// subtracted because pixel y grows downwards. Callers pass the direction from the node into the
// bar.
void TDibujoKtx::DibujaRotula(double xm, double ym, double a)
{
    const int r = frame::RadioArticulacion;
    const int x = PixelX(xm) + Redondea(r * std::cos(a));
    const int y = PixelY(ym) - Redondea(r * std::sin(a));
    C().Brush.Color = frame::ColorFondo;
    C().Ellipse(x - r, y - r, x + r, y + r);
}

// Also writes the bar numbers. The text is placed by the canvas's current TextAlign, which the
// caller must set beforehand.
void TDibujoKtx::NumeroNodo(int numero, double x, double y)
{
    const int r = frame::RadioArticulacion;
    C().TextOut(PixelX(x) - r, PixelY(y) - r, std::to_string(numero));
}

// Draws the bar as a band of width d centred on its axis, with corners d / 2 to either side: for a
// horizontal bar they are at y + d / 2 and y - d / 2. The corners go round the outline in order,
// as otherwise the polygon would cross itself.
void TDibujoKtx::DibujaSeccion(std::uint32_t color, double xi, double yi, double xj, double yj, double d, double a)
{
    const double hs = d / 2 * std::sin(a), hc = d / 2 * std::cos(a);
    C().Brush.Color = color;
    Poligono({{PixelX(xi - hs), PixelY(yi + hc)}, {PixelX(xj - hs), PixelY(yj + hc)},
              {PixelX(xj + hs), PixelY(yj - hc)}, {PixelX(xi + hs), PixelY(yi - hc)}});
    C().Pen.Color = frame::ColorLinea;
    C().Brush.Color = frame::ColorFondo;
}

void TDibujoKtx::CargaNodo(int nodo, double FX, double FY, double M, double f)
{
    C().Pen.Color = frame::ColorCargaNodo;
    C().Brush.Color = frame::ColorCargaNodo;
    const double X = m_.NodoX[nodo], Y = m_.NodoY[nodo];
    // With FX = 10, a scale of 0.2 and f = 1.5, dx is 3: the shaft starts 3 to the left of the
    // node and the head touches the node pointing right. A negative force mirrors this.
    const double dx = FX * EscalaCargaNodo * f, dy = FY * EscalaCargaNodo * f, dm = M * EscalaCargaNodo * f;
    if (std::fabs(dx) > 1e-8) {
        Linea(X, Y, X - dx, Y);
        PuntaFlecha(X, Y, std::fabs(dx), dx > 1e-8 ? Pi / 2 : -Pi / 2);
    }
    if (std::fabs(dy) > 1e-8) {
        Linea(X, Y, X, Y - dy);
        PuntaFlecha(X, Y, std::fabs(dy), dy > 1e-8 ? Pi : 0.0);
    }
    if (std::fabs(M) > 1e-8)
        Arco(X, Y, dm / 2);
    C().Pen.Color = frame::ColorLinea;
    C().Brush.Color = frame::ColorFondo;
}

// The position is a percentage of the bar length measured from node BarraI: 25 on a bar 6 long is
// 1.5 from that node. Values outside 0 to 100 are not clamped and fall beyond the ends.
void TDibujoKtx::PuntoDeBarra(int barra, double porcentaje, double& x, double& y) const
{
    const double L = m_.LongBarra(barra), t = m_.AnguloBarra(barra);
    x = m_.NodoX[m_.BarraI[barra]] + std::cos(t) * L * porcentaje / 100;
    y = m_.NodoY[m_.BarraI[barra]] + std::sin(t) * L * porcentaje / 100;
}

void TDibujoKtx::CargaDistribuida(int barra, bool local, double l1, double l2, double q1, double q2, double angulo,
                                  double f)
{
    // A local angle turns with the bar, a global one does not. At A = 0 the offset direction is
    // straight down, so a negative load, which acts downwards, gives a negative length and is
    // drawn above the bar: t = -1 puts the edge at y + 1. If the two ends differ in sign, the
    // outline crosses the bar and forms two triangles.
    const double A = local ? angulo + m_.AnguloBarra(barra) : angulo;
    const double ux = std::sin(A), uy = -std::cos(A);
    double x1, y1, x2, y2;
    PuntoDeBarra(barra, l1, x1, y1);
    PuntoDeBarra(barra, l2, x2, y2);
    const double t1 = q1 * EscalaCargaBarra * f, t2 = q2 * EscalaCargaBarra * f;
    C().Brush.Color = frame::ColorRelleno;
    Poligono({{PixelX(x1), PixelY(y1)}, {PixelX(x1 + t1 * ux), PixelY(y1 + t1 * uy)},
              {PixelX(x2 + t2 * ux), PixelY(y2 + t2 * uy)}, {PixelX(x2), PixelY(y2)}});
    C().Pen.Color = frame::ColorLinea;
    C().Brush.Color = frame::ColorFondo;
}

void TDibujoKtx::CargaConcentrada(int barra, bool local, double l1, double q, double angulo, double f)
{
    const double A = local ? angulo + m_.AnguloBarra(barra) : angulo;
    double x, y;
    PuntoDeBarra(barra, l1, x, y);
    const double t = q * EscalaCargaBarra * f;
    C().Pen.Color = frame::ColorCargaBarra;
    C().Brush.Color = frame::ColorCargaBarra;
    // Uses the same direction as CargaDistribuida: with A = 0 and t = -1 the shaft starts 1 above
    // the bar and ends on it.
    Linea(x, y, x + t * std::sin(A), y - t * std::cos(A));
    // The signed length turns the head round for a reversed force, so that it always points from
    // the shaft to the bar, in the sense the force acts.
    PuntaFlecha(x, y, t, A - Pi);
    C().Pen.Color = frame::ColorLinea;
    C().Brush.Color = frame::ColorFondo;
}

void TDibujoKtx::CargaMomento(int barra, double l1, double m, double f)
{
    double x, y;
    PuntoDeBarra(barra, l1, x, y);
    C().Pen.Color = frame::ColorCargaBarra;
    C().Brush.Color = frame::ColorCargaBarra;
    // Half the scaled value is the radius, so the diameter is what compares with the length of a
    // force arrow.
    Arco(x, y, m * EscalaCargaBarra * f / 2);
    C().Pen.Color = frame::ColorLinea;
    C().Brush.Color = frame::ColorFondo;
}

// ---- First pass

double TDibujoKtx::FactorEstado(int estado) const
{
    // Positions above NumHipotesis belong to the envelope and have no factors of their own, so 0
    // is returned and no loads appear with them. The test also keeps both indexes inside the
    // table.
    if (Hipotesis < 1 || Hipotesis > m_.NumHipotesis || estado < 1 || estado > MaxEstados)
        return 0;
    return m_.FactorHip[Hipotesis][estado];
}

bool TDibujoKtx::BarraConAtras(int nodo, bool& vertical) const
{
    vertical = false;
    const int b = m_.BarraDelNodo(nodo);
    if (b == 0)
        return false;
    // The bar may be stored in either direction, so the far node is whichever end is not this one.
    const int otro = m_.BarraI[b] == nodo ? m_.BarraJ[b] : m_.BarraI[b];
    vertical = !m_.EsHorizontal(b);
    // True if the far node is not strictly higher, or for a horizontal bar not strictly further
    // right. A node at x = 5 whose bar ends at x = 0 gives true, and its symbol moves to the
    // right-hand side.
    return vertical ? !(m_.NodoY[otro] > m_.NodoY[nodo]) : !(m_.NodoX[otro] > m_.NodoX[nodo]);
}

void TDibujoKtx::DibujaApoyos()
{
    for (int r = 1; r <= m_.NumApoyos; ++r) {
        const int n = m_.ApoyoNodo[r];
        bool vertical;
        const bool atras = BarraConAtras(n, vertical);
        DibujaApoyo(vertical, atras, m_.NodoX[n], m_.NodoY[n], m_.ApoyoCod[r]);
        DibujaResortes(vertical, atras, m_.NodoX[n], m_.NodoY[n], m_.Resortes.KX[r], m_.Resortes.KY[r],
                       m_.Resortes.KG[r]);
    }
}

void TDibujoKtx::DibujaCargasBarras()
{
    // Two passes over the same list: the filled distributed loads first, then forces and moments,
    // so that no filled area covers an arrow.
    for (int pasada = 1; pasada <= 2; ++pasada)
        for (int k = 1; k <= m_.CargasBarra.Num; ++k) {
            const TCargaBarra& e = m_.CargasBarra.Item[k];
            const double f = FactorEstado(e.Estado);
            // Loads with no effect in this hypothesis or with a bar out of range are dropped
            // before the table search, and before the bar number is used as an index.
            if (std::fabs(f) <= 1e-8 || e.Barra < 1 || e.Barra > m_.NumBarras)
                continue;
            const std::optional<DefinicionCarga> d = cargas_.BuscaCarga(e.Carga);
            if (!d)
                continue;
            if (pasada == 1 && (d->Tipo == CargaUniforme || d->Tipo == CargaTrapecial))
                CargaDistribuida(e.Barra, d->Local, d->Lon1, d->Lon2, d->Vqu1, d->Vqu2, d->Angulo, f);
            else if (pasada == 2 && d->Tipo == CargaPuntual)
                CargaConcentrada(e.Barra, d->Local, d->Lon1, d->Vqu1, d->Angulo, f);
            else if (pasada == 2 && d->Tipo == MomentoPuntual)
                CargaMomento(e.Barra, d->Lon1, d->Vqu1, f);
        }
}

void TDibujoKtx::DibujaCargasNodos()
{
    cargas_.RecorreCargasNodo([&](const ktx::CargaNodo& c) {
        const double f = FactorEstado(c.ESTA);
        // The node number comes from a table row, so its range is checked before CargaNodo uses it
        // to index the coordinates.
        if (std::fabs(f) > 1e-8 && c.NODO >= 1 && c.NODO <= m_.NumNodos)
            CargaNodo(c.NODO, c.CARX, c.CARY, c.CARG, f);
    });
}

void TDibujoKtx::DibujaBarras()
{
    for (int b = 1; b <= m_.NumBarras; ++b) {
        const int i = m_.BarraI[b], j = m_.BarraJ[b];
        const double xi = m_.NodoX[i], yi = m_.NodoY[i], xj = m_.NodoX[j], yj = m_.NodoY[j];
        const double t = m_.AnguloBarra(b);
        if (Opciones.Secciones) {
            std::uint32_t color = frame::ColorSeccion1;
            double d = 0.1;
            const int s = m_.BarraSec[b];
            // The section number is checked before it is used as an index, and F before it
            // divides. A failed check gives -1, which keeps d at 0.1 and selects the second
            // colour.
            const double cociente = s >= 1 && s <= m_.Secciones.Num && m_.Secciones.Sec[s].F != 0
                ? 12.0 * m_.Secciones.Sec[s].J / m_.Secciones.Sec[s].F
                : -1.0;
            if (cociente >= 0 && std::isfinite(cociente))
                d = std::min(std::sqrt(cociente), 10.0);
            else
                color = frame::ColorSeccion2;
            // A bar without material also gets the second colour but keeps the depth found above.
            if (m_.BarraMat[b] == 0)
                color = frame::ColorSeccion2;
            DibujaSeccion(color, xi, yi, xj, yj, d, t);
        } else {
            C().Pen.Width = frame::AnchoLineaBarra;
            Linea(xi, yi, xj, yj);
            C().Pen.Width = 1;
        }
        // Release codes 2 and 3 mark the BarraI end, 1 and 3 the BarraJ end. Nothing is drawn if
        // the node itself is hinged, since DibujaNodo puts a circle there. The BarraJ end adds Pi
        // to the angle so that the circle moves back into the bar.
        if ((m_.BarraRel[b] == 2 || m_.BarraRel[b] == 3) && m_.NodoArt[i] == 0)
            DibujaRotula(xi, yi, t);
        if ((m_.BarraRel[b] == 1 || m_.BarraRel[b] == 3) && m_.NodoArt[j] == 0)
            DibujaRotula(xj, yj, t + Pi);
        if (Opciones.Barras) {
            C().TextAlign = (m_.EsHorizontal(b) ? platform::taCenter : platform::taRight) | platform::taBottom;
            NumeroNodo(m_.BarraNro[b], (xi + xj) / 2, (yi + yj) / 2);
        }
    }
}

void TDibujoKtx::DibujaNodos()
{
    // Set again here because DibujaBarras may have left the text centred for a horizontal bar.
    C().TextAlign = platform::taRight | platform::taBottom;
    for (int n = 1; n <= m_.NumNodos; ++n) {
        DibujaNodo(m_.NodoArt[n] == 1, m_.NodoX[n], m_.NodoY[n]);
        if (Opciones.Nodos)
            NumeroNodo(m_.NodoNro[n], m_.NodoX[n], m_.NodoY[n]);
    }
}

void TDibujoKtx::DibujaEstructura()
{
    platform::HourglassCursor espera;
    PreparaLienzo();
    // The scales have to come before EscalaAjuste, which derives its margin from them; whatever is
    // drawn afterwards depends on the fitted view.
    EscalasCargas();
    EscalaAjuste();
    if (Vista.NadaQueDibujar)
        return;
    DibujaApoyos();
    if (Opciones.CargasB)
        DibujaCargasBarras();
    if (Opciones.CargasN)
        DibujaCargasNodos();
    // Bars follow supports and loads so that filled areas do not hide them, and nodes come last to
    // cover the bar ends.
    DibujaBarras();
    DibujaNodos();
}

// ---- Second pass

void TDibujoKtx::DibujaCurva(int barra, int grupo, int slot, double factor)
{
    const double L = m_.LongBarra(barra), t = m_.AnguloBarra(barra);
    const double xi = m_.NodoX[m_.BarraI[barra]], yi = m_.NodoY[m_.BarraI[barra]];
    const TResBarra& r = m_.ResBarra(slot, barra);
    double xAnt = 0, yAnt = 0;
    // The eleven stations lie at tenths of the length, station 1 at BarraI and 11 at BarraJ. Each
    // gets a line across the bar, and from the second on also a segment joining it to the previous
    // value.
    for (int k = 1; k <= 11; ++k) {
        const double sx = xi + std::cos(t) * (k - 1) * L / 10, sy = yi + std::sin(t) * (k - 1) * L / 10;
        const double o = r.at(grupo, k) * factor;
        // Positive values go to the right of the direction from BarraI to BarraJ: on a horizontal
        // bar running rightwards, an ordinate of 0.5 is drawn 0.5 below the axis.
        const double dx = sx + o * std::sin(t), dy = sy - o * std::cos(t);
        Linea(sx, sy, dx, dy);
        if (k > 1)
            Linea(xAnt, yAnt, dx, dy);
        xAnt = dx;
        yAnt = dy;
    }
}

void TDibujoKtx::DibujaDeformada(int barra)
{
    const double t = m_.AnguloBarra(barra);
    const double E = frame::EscalaE;
    auto extremo = [&](int nodo, double& x, double& y) {
        const TResNodo& d = m_.ResNodo(Hipotesis, nodo);
        // Only the movement along the bar shifts its ends; movement across it enters through the
        // GrupoElastica values below. For a horizontal bar with DX 0.002, DY -0.01 and E 100, the
        // end moves 0.2 in x and nothing in y.
        const double c = E * (d.DX() * std::cos(t) + d.DY() * std::sin(t));
        x = m_.NodoX[nodo] + c * std::cos(t);
        y = m_.NodoY[nodo] + c * std::sin(t);
    };
    double xi, yi, xj, yj;
    extremo(m_.BarraI[barra], xi, yi);
    extremo(m_.BarraJ[barra], xj, yj);
    const double L = std::hypot(xj - xi, yj - yi);
    double phi;
    if (std::fabs(xj - xi) <= 1e-8)
        phi = yj - yi > 0 ? Pi / 2 : 3 * Pi / 2;
    else
        phi = std::atan2(yj - yi, xj - xi);
    const TResBarra& r = m_.ResBarra(Hipotesis, barra);
    std::vector<TPoint> puntos;
    for (int k = 1; k <= 11; ++k) {
        const double e = r.at(GrupoElastica, k) * E;
        const double cx = xi + (k - 1) * L / 10 * std::cos(phi), cy = yi + (k - 1) * L / 10 * std::sin(phi);
        // The sign is opposite to that of DibujaCurva: a positive value goes to the left of the
        // direction of the bar, which is upwards when it runs rightwards.
        puntos.push_back({PixelX(cx - e * std::sin(phi)), PixelY(cy + e * std::cos(phi))});
    }
    C().Polyline(puntos);
}

void TDibujoKtx::DibujaResultados()
{
    // Relies on the flag left by DibujaEstructura, which must have run first with this view.
    if (Vista.NadaQueDibujar)
        return;
    // A project marked calculated whose result blocks are missing has nothing to show.
    const frame::ReservedCounts& reservados = m_.ResReservados;
    if (reservados.slots < m_.HipEnvolventeMax() || reservados.bars < m_.NumBarras
        || reservados.nodes < m_.NumNodos)
        return;
    platform::HourglassCursor espera;
    // Has to follow the check on reserved results, because it reads the envelope slots of every
    // bar, and precede the table below, which copies the factors.
    EscalasDiagramas();
    struct Curva {
        bool activa;
        int grupo;
        double factor;
        std::uint32_t color;
    };
    const Curva curvas[] = {
        {Opciones.Momentos, GrupoMomento, FactorMomento, frame::ColorMomento},
        {Opciones.Normal, GrupoNormal, FactorNormal, frame::ColorNormal},
        {Opciones.Corte, GrupoCorte, FactorCorte, frame::ColorCorte},
        {Opciones.Giros, GrupoGiro, FactorGiro, frame::ColorGiro},
    };
    if (Opciones.AlgunDiagrama())
        for (int b = 1; b <= m_.NumBarras; ++b)
            for (const Curva& c : curvas) {
                if (!c.activa)
                    continue;
                C().Pen.Color = c.color;
                DibujaCurva(b, c.grupo, Hipotesis, c.factor);
                // An envelope takes two slots, so Hipotesis must be the first of the pair and the
                // second curve comes from the next one.
                if (Envolvente)
                    DibujaCurva(b, c.grupo, Hipotesis + 1, c.factor);
                C().Pen.Color = frame::ColorLinea;
            }
    // DibujaDeformada reads a single slot, so no deformed shape is drawn with the envelope.
    if (!Envolvente && Opciones.Deformada) {
        C().Pen.Color = frame::ColorDeformada;
        for (int b = 1; b <= m_.NumBarras; ++b)
            DibujaDeformada(b);
        C().Pen.Color = frame::ColorLinea;
    }
}

// ---- Picking

int TDibujoKtx::BarraCercana(int X, int Y) const
{
    const double wx = MundoX(X), wy = MundoY(Y);
    double mejor = 9.9e10;
    int barra = 0;
    for (int b = 1; b <= m_.NumBarras; ++b) {
        const int i = m_.BarraI[b], j = m_.BarraJ[b];
        const double d = std::hypot((double(m_.NodoX[i]) + m_.NodoX[j]) / 2 - wx,
                                    (double(m_.NodoY[i]) + m_.NodoY[j]) / 2 - wy);
        if (d < mejor) {
            mejor = d;
            barra = b;
        }
    }
    // Only the bar with the nearest midpoint is considered, and it counts if the click is closer
    // than a quarter of its length: 1.5 from the middle for a bar 6 long. Otherwise the result is
    // 0, even if the click is on the bar near one end.
    return barra > 0 && m_.LongBarra(barra) / 4 > mejor ? barra : 0;
}

// Unlike BarraCercana this sets no practical distance limit: as long as there are nodes, a click
// far away still picks the closest one. On equal distances the lower index wins.
int TDibujoKtx::NodoCercano(int X, int Y) const
{
    const double wx = MundoX(X), wy = MundoY(Y);
    double mejor = 9.9e10;
    int nodo = 0;
    for (int n = 1; n <= m_.NumNodos; ++n) {
        const double d = std::hypot(m_.NodoX[n] - wx, m_.NodoY[n] - wy);
        if (d < mejor) {
            mejor = d;
            nodo = n;
        }
    }
    return nodo;
}

std::optional<PanelValores> TDibujoKtx::ValoresEn(int X, int Y) const
{
    const int h = Hipotesis;
    const int n = m_.NumHipotesis;
    PanelValores p;
    // Above NumHipotesis the selection is the envelope, whose two slots h and h + 1 fill the two
    // rows of the panel.
    p.DosFilas = h > n;
    const bool calculado = frame::EstadoProyecto >= 10 && m_.ResReservados.slots >= m_.HipEnvolventeMax();
    auto fmt = [](double v) { return frame::FormatoDosDecimales(v); };
    if (Opciones.AlgunDiagrama() && calculado) {
        const int b = BarraCercana(X, Y);
        if (b > 0) {
            static const Diagrama momento{"Mi", "Mm", "Mj", "tm", &TKantra::ValoresMomento};
            static const Diagrama normal{"Ni", "Nm", "Nj", "t", &TKantra::ValoresNormal};
            static const Diagrama corte{"Qi", "Qm", "Qj", "t", &TKantra::ValoresCorte};
            static const Diagrama giro{"Gi", "Gm", "Gj", "rad", &TKantra::ValoresGiro};
            // With several diagrams switched on, the panel shows just one, in the order moments,
            // normal, shear, rotations.
            const Diagrama& d = Opciones.Momentos ? momento : Opciones.Normal ? normal : Opciones.Corte ? corte : giro;
            p.Horizontal = m_.EsHorizontal(b);
            p.Lb = "B " + std::to_string(m_.BarraNro[b]);
            p.Ll = fmt(m_.LongBarra(b)) + "m";
            p.LDi = d.Di;
            p.LDm = d.Dm;
            p.LDj = d.Dj;
            auto fila = [&](int slot, std::string& Li, std::string& Lm, std::string& Lj) {
                double vi = 0, vm = 0, vj = 0;
                // Slot 0 stands for an unused second row, which then shows formatted zeros without
                // a query to the model.
                if (slot > 0)
                    (m_.*d.consulta)(slot, b, vi, vm, vj);
                Li = fmt(vi);
                Lm = fmt(vm);
                Lj = fmt(vj);
            };
            fila(h, p.Li1, p.Lm1, p.Lj1);
            fila(p.DosFilas ? h + 1 : 0, p.Li2, p.Lm2, p.Lj2);
            p.lu1 = p.lu2 = d.Unidad;
            return p;
        }
    }
    // Reactions are offered only for a calculated project: otherwise the arrays hold the values of
    // an earlier calculation, which no longer belong to this structure.
    const int nodo = NodoCercano(X, Y);
    // Reached without a diagram or when no bar was hit. Only the nearest node is tried, and if it
    // has no support the result is empty.
    if (nodo == 0 || h < 1 || !calculado)
        return std::nullopt;
    for (int r = 1; r <= m_.NumApoyos; ++r) {
        if (m_.ApoyoNodo[r] != nodo)
            continue;
        p.Horizontal = true;
        p.Lb = "N " + std::to_string(m_.NodoNro[nodo]);
        p.Ll = "( " + fmt(m_.NodoX[nodo]) + " , " + fmt(m_.NodoY[nodo]) + " )m";
        p.LDi = "Rx[t]";
        p.LDm = "Ry[t]";
        p.LDj = "M[tm]";
        auto fila = [&](int slot, std::string& Li, std::string& Lm, std::string& Lj) {
            Li = fmt(slot > 0 ? m_.Reacciones.RX(slot, r) : 0.0);
            Lm = fmt(slot > 0 ? m_.Reacciones.RY(slot, r) : 0.0);
            Lj = fmt(slot > 0 ? m_.Reacciones.RM(slot, r) : 0.0);
        };
        fila(h, p.Li1, p.Lm1, p.Lj1);
        fila(p.DosFilas ? h + 1 : 0, p.Li2, p.Lm2, p.Lj2);
        return p;
    }
    return std::nullopt;
}

InicioAnimacion TDibujoKtx::Animacion(int posH, int posV, int anchoScroll, int altoScroll) const
{
    InicioAnimacion a;
    // Turns the visible part of the scrolled picture into model coordinates. The top pixel row
    // gives YMax because pixel y grows downwards.
    a.XMin = MundoX(posH);
    a.XMax = MundoX(posH + anchoScroll);
    a.YMax = MundoY(posV);
    a.YMin = MundoY(posV + altoScroll);
    a.Amplitud = frame::EscalaE;
    a.Hipotesis = Hipotesis;
    a.Zoom = Vista.Zoom;
    a.CargasNodo = Opciones.CargasN;
    a.CargasBarra = Opciones.CargasB;
    return a;
}

} // namespace ktx
