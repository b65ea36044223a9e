/*
 * Draws the plane frame's supports, springs, sections, loads and deformed bars on the canvas of
 * the shared drawing class. Positions are worked out in model coordinates and turned into pixels
 * last, while support and spring symbols keep a fixed pixel size. Load sizes are multiplied by a
 * scale and by the factor f, and diagram factors come from the largest value of each group. Most
 * symbols change the shared pen or brush, so they put the line and background colours back for
 * whatever is drawn next.
 */
#include "frame/ui/ktx_gra_dibujo.h"

#include "frame/data/ktx_dm1.h"
#include "structure/util/project_context.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ktx {

namespace {

using platform::TPoint;
constexpr double Pi = std::numbers::pi;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Redondea(double v) { return static_cast<int>(std::nearbyint(v)); }

const TDibujoKtx::Etiquetas EtiquetasKtx{
    {{"Mi", "Mm", "Mj", "tm"}, {"Ni", "Nm", "Nj", "t"}, {"Qi", "Qm", "Qj", "t"}, {"Gi", "Gm", "Gj", "rad"}},
    {"Rx[t]", "Ry[t]", "M[tm]"},
};

} // namespace

// Gives the position, counted from 1, of the first row for bar b, or 0 if there is none. The walk
// still passes over the remaining rows, and the test on hallado keeps a later duplicate from
// replacing the first.
int RegistroDeBarra(shared::TablaTrabajo& tabla, int b)
{
    int registro = 0;
    int hallado = 0;
    tabla.Recorre([&](const shared::Fila& f) {
        ++registro;
        if (hallado == 0 && f.Ent("barr") == b)
            hallado = registro;
    });
    return hallado;
}

TDibujoKtx::TDibujoKtx(const TKantra& modelo, CargasGrafico& cargas)
    : shared::TDibujoPlano<TKantra>(modelo, cargas, EtiquetasKtx)
{
}

// ---- Scales

void TDibujoKtx::EscalasDiagramas()
{
    // The largest value of a group is drawn EscalaD tenths of the mean length long. With EscalaD
    // 5, a mean length of 4 and a maximum of 20 the factor is 0.1, so the peak measures 2. A
    // maximum under 1e-4 gives 0, which avoids dividing by almost nothing.
    auto factor = [&](int grupo) {
        const double maximo = MaximoEnvolvente(grupo);
        return maximo >= 1e-4 ? shared::EscalaD / 10.0 * LargoMedio / maximo : 0.0;
    };
    FactorMomento = factor(GrupoMomento);
    FactorCorte = factor(GrupoCorte);
    FactorNormal = factor(GrupoNormal);
    FactorGiro = factor(GrupoGiro);
}

// ---- Symbols

void TDibujoKtx::DibujaApoyo(bool vertical, bool atras, double xm, double ym, int codigo)
{
    const int x = PixelX(xm), y = PixelY(ym);
    const int s = shared::TamanoApoyo;
    const int h = Redondea(s / 2.0);
    C().Pen.Color = shared::ColorApoyo;
    // The tip touches the node and the body extends away from the bar: it turns to the other side
    // only when the bar is vertical and the node is its far end.
    auto trianguloY = [&](bool base) {
        const int d = vertical && atras ? -1 : 1;
        C().Polyline({{x, y}, {x - s, y + d * s}, {x + s, y + d * s}, {x, y}});
        if (base)
            LineaPx(x - s - 2, y + d * (s + 2), x + s + 2, y + d * (s + 2));
    };
    // The same rule for the horizontal direction, where only a bar that is not vertical can turn
    // the symbol.
    auto trianguloX = [&]() {
        const int d = !vertical && atras ? 1 : -1;
        C().Polyline({{x, y}, {x + d * s, y + s}, {x + d * s, y - s}, {x, y}});
        LineaPx(x + d * (s + 2), y + s + 2, x + d * (s + 2), y - s - 2);
    };
    auto cuadrado = [&]() {
        C().Polyline({{x - h, y + h}, {x + h, y + h}, {x + h, y - h}, {x - h, y - h}, {x - h, y + h}});
    };
    // The wall line runs across the bar, and d puts the hatching on the side away from it.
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
    // Codes 3 and 5 add the square of code 1 to the triangles of 2 and 4, while 6 and 7 have
    // symbols of their own. Any other code draws nothing.
    switch (codigo) {
    case 1: cuadrado(); break;
    case 2: trianguloY(true); break;
    case 3: trianguloY(true); cuadrado(); break;
    case 4: trianguloX(); break;
    case 5: trianguloX(); cuadrado(); break;
    case 6: trianguloY(false); break;
    case 7: pared(); break;
    default: break;
    }
    C().Pen.Color = shared::ColorLinea;
}

// The bar's direction is not used: atras alone turns both zigzags round. Stiffnesses are compared
// by absolute value, and each one that is practically zero leaves out its symbol.
void TDibujoKtx::DibujaResortes(bool, bool atras, double xm, double ym, double KX, double KY, double KG)
{
    const int x = PixelX(xm), y = PixelY(ym);
    const int h = Redondea(shared::TamanoApoyo / 2.0);
    const int d = atras ? -1 : 1;
    C().Pen.Color = shared::ColorApoyo;
    if (std::fabs(KX) > 1e-8)
        C().Polyline({{x, y}, {x - d * h, y - h}, {x - d * 2 * h, y + h}, {x - d * 3 * h, y - h}, {x - d * 4 * h, y}});
    if (std::fabs(KY) > 1e-8)
        C().Polyline({{x, y}, {x - h, y + d * h}, {x + h, y + d * 2 * h}, {x - h, y + d * 3 * h}, {x, y + d * 4 * h}});
    if (std::fabs(KG) > 1e-8) {
        C().Ellipse(x - h - 2, y - h - 2, x + h + 2, y + h + 2);
        C().Ellipse(x - h + 1, y - h + 1, x + h - 1, y + h - 1);
    }
    C().Pen.Color = shared::ColorLinea;
}

void TDibujoKtx::DibujaSeccion(std::uint32_t color, double xi, double yi, double xj, double yj, double d, double a)
{
    // Half the depth, measured square to the bar. For a = 0 and d = 0.4, hs is 0 and hc is 0.2, so
    // the corners lie 0.2 above and below the axis.
    const double hs = d / 2 * std::sin(a), hc = d / 2 * std::cos(a);
    C().Brush.Color = color;
    Poligono({{PixelX(xi - hs), PixelY(yi + hc)}, {PixelX(xj - hs), PixelY(yj + hc)},
              {PixelX(xj + hs), PixelY(yj - hc)}, {PixelX(xi + hs), PixelY(yi - hc)}});
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoKtx::CargaNodo(int nodo, double FX, double FY, double M, double f)
{
    C().Pen.Color = shared::ColorCargaNodo;
    C().Brush.Color = shared::ColorCargaNodo;
    const double X = m_.NodoX[nodo], Y = m_.NodoY[nodo];
    const double dx = FX * EscalaCargaNodo * f, dy = FY * EscalaCargaNodo * f, dm = M * EscalaCargaNodo * f;
    // The shaft ends at the node, coming from the side opposite to the force: dx = 1 draws it from
    // X - 1 to X. Head angles count from downwards, so Pi / 2 points right and Pi points up.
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
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoKtx::CargaDistribuida(int barra, bool local, double l1, double l2, double q1, double q2, double angulo,
                                  double f)
{
    // A local load turns with the bar; a global one keeps its own angle. With A = 0 the unit
    // vector is (0, -1), so positive ordinates are drawn below the bar.
    const double A = local ? angulo + m_.AnguloBarra(barra) : angulo;
    const double ux = std::sin(A), uy = -std::cos(A);
    double x1, y1, x2, y2;
    PuntoDeBarra(barra, l1, x1, y1);
    PuntoDeBarra(barra, l2, x2, y2);
    const double t1 = q1 * EscalaCargaBarra * f, t2 = q2 * EscalaCargaBarra * f;
    C().Brush.Color = shared::ColorRelleno;
    Poligono({{PixelX(x1), PixelY(y1)}, {PixelX(x1 + t1 * ux), PixelY(y1 + t1 * uy)},
              {PixelX(x2 + t2 * ux), PixelY(y2 + t2 * uy)}, {PixelX(x2), PixelY(y2)}});
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoKtx::CargaConcentrada(int barra, bool local, double l1, double q, double angulo, double f)
{
    const double A = local ? angulo + m_.AnguloBarra(barra) : angulo;
    double x, y;
    PuntoDeBarra(barra, l1, x, y);
    const double t = q * EscalaCargaBarra * f;
    C().Pen.Color = shared::ColorCargaBarra;
    C().Brush.Color = shared::ColorCargaBarra;
    Linea(x, y, x + t * std::sin(A), y - t * std::cos(A));
    // The signed length turns the head round for a reversed force, so that it always points from
    // the shaft to the bar, in the sense the force acts.
    PuntaFlecha(x, y, t, A - Pi);
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoKtx::CargaMomento(int barra, double l1, double m, double f)
{
    double x, y;
    PuntoDeBarra(barra, l1, x, y);
    C().Pen.Color = shared::ColorCargaBarra;
    C().Brush.Color = shared::ColorCargaBarra;
    // The arc takes half the scaled moment with its sign, as for a moment on a node.
    Arco(x, y, m * EscalaCargaBarra * f / 2);
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

// ---- Passes

bool TDibujoKtx::BarraConAtras(int nodo, bool& vertical) const
{
    // Set before the early return, because DibujaApoyos passes an uninitialised variable and uses
    // it even for a node without bars.
    vertical = false;
    const int b = m_.BarraDelNodo(nodo);
    if (b == 0)
        return false;
    const int otro = m_.BarraI[b] == nodo ? m_.BarraJ[b] : m_.BarraI[b];
    vertical = !m_.EsHorizontal(b);
    // True when the other end is not strictly above the node, or not strictly to its right for a
    // horizontal bar. On a bar from x = 0 to x = 4 the node at 4 gives true, so its support is
    // drawn on the right.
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

void TDibujoKtx::CargaDeBarra(int pasada, int barra, const DefinicionCarga& d, double f)
{
    // Areas belong to pass 1 and arrows and arcs to pass 2, so passes run in that order keep the
    // filled shapes from covering the arrows. Vqu1 holds the load, force or moment according to
    // the type.
    if (pasada == 1 && (d.Tipo == CargaUniforme || d.Tipo == CargaTrapecial))
        CargaDistribuida(barra, d.Local, d.Lon1, d.Lon2, d.Vqu1, d.Vqu2, d.Angulo, f);
    else if (pasada == 2 && d.Tipo == CargaPuntual)
        CargaConcentrada(barra, d.Local, d.Lon1, d.Vqu1, d.Angulo, f);
    else if (pasada == 2 && d.Tipo == MomentoPuntual)
        CargaMomento(barra, d.Lon1, d.Vqu1, f);
}

std::optional<double> TDibujoKtx::LadoSeccion(int barra) const
{
    // The depth of the rectangle of that area and inertia.
    const int s = m_.BarraSec[barra];
    // The range is tested before the section is indexed; a bar without a valid section, or with
    // zero area, has no depth to draw.
    if (s < 1 || s > m_.Secciones.Num || m_.Secciones.Sec[s].F == 0)
        return std::nullopt;
    // For a rectangle J / F is the depth squared over 12. An area of 0.12 and an inertia of 0.0016
    // give 0.16, hence a depth of 0.4.
    const double cociente = 12.0 * m_.Secciones.Sec[s].J / m_.Secciones.Sec[s].F;
    // Written as a negation so that a NaN is rejected along with negative values.
    if (!(cociente >= 0) || !std::isfinite(cociente))
        return std::nullopt;
    return std::sqrt(cociente);
}

void TDibujoKtx::DibujaSeccionDeBarra(int barra, std::uint32_t color, double lado)
{
    const int i = m_.BarraI[barra], j = m_.BarraJ[barra];
    DibujaSeccion(color, m_.NodoX[i], m_.NodoY[i], m_.NodoX[j], m_.NodoY[j], lado, m_.AnguloBarra(barra));
}

void TDibujoKtx::DibujaDeformada(int barra)
{
    const double t = m_.AnguloBarra(barra);
    const double E = shared::EscalaE;
    // Moves an end only by the part of its displacement that lies along the bar; the sideways part
    // is left to the elastic ordinates below. With t = 0, E = 100, DX = 0.002 and DY = 0.01, x
    // grows by 0.2 and y stays.
    auto extremo = [&](int nodo, double& x, double& y) {
        const TResNodo& d = m_.ResNodo(Hipotesis, nodo);
        const double c = E * (d.DX() * std::cos(t) + d.DY() * std::sin(t));
        x = m_.NodoX[nodo] + c * std::cos(t);
        y = m_.NodoY[nodo] + c * std::sin(t);
    };
    double xi, yi, xj, yj;
    extremo(m_.BarraI[barra], xi, yi);
    extremo(m_.BarraJ[barra], xj, yj);
    const double L = std::hypot(xj - xi, yj - yi);
    double phi;
    // A chord with no horizontal run gets its angle directly; if both ends coincide the result is
    // 3 * Pi / 2.
    if (std::fabs(xj - xi) <= 1e-8)
        phi = yj - yi > 0 ? Pi / 2 : 3 * Pi / 2;
    else
        phi = std::atan2(yj - yi, xj - xi);
    const TResBarra& r = m_.ResBarra(Hipotesis, barra);
    std::vector<TPoint> puntos;
    // Eleven points divide the chord into tenths: k = 1 is the start, 6 the middle and 11 the end.
    // Each is shifted square to the chord by its magnified ordinate, upwards for a positive value
    // on a bar running to the right.
    for (int k = 1; k <= 11; ++k) {
        const double e = r.at(GrupoElastica, k) * E;
        const double cx = xi + (k - 1) * L / 10 * std::cos(phi), cy = yi + (k - 1) * L / 10 * std::sin(phi);
        puntos.push_back({PixelX(cx - e * std::sin(phi)), PixelY(cy + e * std::cos(phi))});
    }
    C().Polyline(puntos);
}

} // namespace ktx
