/*
 * Draws one frame of the animated structure: supports, bars, hinges, nodes and loads, all on the
 * deformed shape. The factor `a` multiplies the displacements of the load case `Inicio.Hipotesis`;
 * without results the structure is drawn undeformed. Positions are worked out in model coordinates
 * through `NodoDesplazado` and `PuntosDeformados`, and loads are placed on those same points so
 * that they move with the bars. The load methods change the shared pen and brush and set them to
 * the line and background colours before returning.
 */
#include "frame/ui/ktx_anima.h"

#include "structure/util/project_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ktx {

namespace {

constexpr double Pi = std::numbers::pi;

} // namespace

TAnimaKtx::TAnimaKtx(const TKantra& modelo, CargasGrafico& cargas, const InicioAnimacion& inicio)
    : shared::TAnimaGrafico<TDibujoKtx, TKantra>(modelo, inicio, modelo, cargas), cargas_(cargas)
{
}

// Widens the model's own extents to take in each node displaced by the full `Inicio.Amplitud`; the
// limits never shrink.
void TAnimaKtx::ExtremosDeformada()
{
    shared::TVistaGrafico& v = Vista();
    m_.Extremos(v.XMin, v.YMin, v.XMax, v.YMax);
    for (int n = 1; n <= m_.NumNodos; ++n) {
        const auto [x, y] = NodoDesplazado(Inicio.Amplitud, n);
        v.XMin = std::min(v.XMin, x);
        v.XMax = std::max(v.XMax, x);
        v.YMin = std::min(v.YMin, y);
        v.YMax = std::max(v.YMax, y);
    }
}

// A node at X = 4 with DX = 0.002 and a = 100 is drawn at 4.2.
std::pair<double, double> TAnimaKtx::NodoDesplazado(int a, int n) const
{
    if (!HayResultados())
        return {m_.NodoX[n], m_.NodoY[n]};
    const TResNodo& d = m_.ResNodo(Inicio.Hipotesis, n);
    return {m_.NodoX[n] + a * d.DX(), m_.NodoY[n] + a * d.DY()};
}

// Moves each end only along the bar's original axis, by the projection of its node's displacement.
// The transverse part is left to the elastic values that `PuntosDeformados` adds. For a horizontal
// bar with DX = 0.01, DY = 0.03 and a = 10, the end moves 0.1 in x and nothing in y.
void TAnimaKtx::ExtremosDeformados(int a, int b, double& XI, double& YI, double& XJ, double& YJ) const
{
    const double t = m_.AnguloBarra(b);
    const bool hay = HayResultados();
    auto extremo = [&](int nodo, double& x, double& y) {
        double c = 0;
        if (hay) {
            const TResNodo& d = m_.ResNodo(Inicio.Hipotesis, nodo);
            c = a * (d.DX() * std::cos(t) + d.DY() * std::sin(t));
        }
        x = m_.NodoX[nodo] + c * std::cos(t);
        y = m_.NodoY[nodo] + c * std::sin(t);
    };
    extremo(m_.BarraI[b], XI, YI);
    extremo(m_.BarraJ[b], XJ, YJ);
}

// Gives the eleven stations of the bar from end i to end j, and in `phi` the angle of the line
// joining the moved ends, which callers need for hinges and local loads.
std::array<std::pair<double, double>, 11> TAnimaKtx::PuntosDeformados(int a, int b, double& phi) const
{
    double xi, yi, xj, yj;
    ExtremosDeformados(a, b, xi, yi, xj, yj);
    const double L = std::hypot(xj - xi, yj - yi);
    // A bar pointing straight down gets 3 * Pi / 2, where atan2 would give -Pi / 2; the sine and
    // cosine are the same.
    if (std::fabs(xj - xi) <= 1e-8)
        phi = yj - yi > 0 ? Pi / 2 : 3 * Pi / 2;
    else
        phi = std::atan2(yj - yi, xj - xi);
    const TResBarra* r = HayResultados() ? &m_.ResBarra(Inicio.Hipotesis, b) : nullptr;
    std::array<std::pair<double, double>, 11> p;
    for (int k = 1; k <= 11; ++k) {
        // Stations lie L / 10 apart, so k = 3 on a 5 m bar is at 1 m. The elastic value is applied
        // at right angles to the bar, positive to the left looking from i to j: upwards on a
        // horizontal bar drawn left to right.
        const double e = r ? r->at(GrupoElastica, k) * a : 0.0;
        const double cx = xi + (k - 1) * L / 10 * std::cos(phi), cy = yi + (k - 1) * L / 10 * std::sin(phi);
        p[k - 1] = {cx - e * std::sin(phi), cy + e * std::cos(phi)};
    }
    return p;
}

std::pair<double, double> TAnimaKtx::PuntoDeformado(const std::array<std::pair<double, double>, 11>& puntos,
                                                    double p) const
{
    int i;
    double t;
    // `i` is the station that starts the segment and `t` the fraction within it; `i` may be 9 at
    // most, as the next point is read too. With t = 0.25 between x = 2.0 and 2.4 the result is
    // 2.1.
    shared::TramoDeBarra(p, i, t);
    const auto& [x1, y1] = puntos[i];
    const auto& [x2, y2] = puntos[i + 1];
    return {x1 + t * (x2 - x1), y1 + t * (y2 - y1)};
}

// Each force component is a separate arrow with its tip on the node and its tail on the side the
// force comes from. With FX = 2, scale 0.5 and f = 1 the tail lies 1 to the left. The arrowhead
// angles used here are 0 for down, Pi / 2 for right and Pi for up.
void TAnimaKtx::CargaNodo(int a, int nodo, double FX, double FY, double M, double f)
{
    C().Pen.Color = shared::ColorCargaNodo;
    C().Brush.Color = shared::ColorCargaNodo;
    const auto [X, Y] = NodoDesplazado(a, nodo);
    const double escala = Simbolos.EscalaCargaNodo;
    const double dx = FX * escala * f, dy = FY * escala * f, dm = M * escala * f;
    if (std::fabs(dx) > 1e-8) {
        Simbolos.Linea(X, Y, X - dx, Y);
        Simbolos.PuntaFlecha(X, Y, std::fabs(dx), dx > 1e-8 ? Pi / 2 : -Pi / 2);
    }
    if (std::fabs(dy) > 1e-8) {
        Simbolos.Linea(X, Y, X, Y - dy);
        Simbolos.PuntaFlecha(X, Y, std::fabs(dy), dy > 1e-8 ? Pi : 0.0);
    }
    if (std::fabs(M) > 1e-8)
        Simbolos.Arco(X, Y, dm / 2);
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TAnimaKtx::CargaDistribuida(int a, int barra, bool local, double l1, double l2, double q1, double q2,
                                 double angulo, double f)
{
    double phi;
    const auto puntos = PuntosDeformados(a, barra, phi);
    // A local angle is measured from the deformed bar, so the load turns with it. The angle is in
    // radians, and the offset goes to the side the load comes from: Pi puts it above the bar, for
    // a load pressing down.
    const double A = local ? angulo + phi : angulo;
    const double ux = std::sin(A), uy = -std::cos(A);
    const auto [x1, y1] = PuntoDeformado(puntos, l1);
    const auto [x2, y2] = PuntoDeformado(puntos, l2);
    const double escala = Simbolos.EscalaCargaBarra;
    const double t1 = q1 * escala * f, t2 = q2 * escala * f;
    C().Brush.Color = shared::ColorRelleno;
    // The corners run along the bar and back along the load's edge, so the outline does not cross
    // itself when q1 and q2 have the same sign.
    C().Polygon({{PixelX(x1), PixelY(y1)}, {PixelX(x1 + t1 * ux), PixelY(y1 + t1 * uy)},
                 {PixelX(x2 + t2 * ux), PixelY(y2 + t2 * uy)}, {PixelX(x2), PixelY(y2)}});
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TAnimaKtx::CargaConcentrada(int a, int barra, bool local, double l1, double q, double angulo, double f)
{
    double phi;
    const auto puntos = PuntosDeformados(a, barra, phi);
    const double A = local ? angulo + phi : angulo;
    const auto [x, y] = PuntoDeformado(puntos, l1);
    const double t = q * Simbolos.EscalaCargaBarra * f;
    C().Pen.Color = shared::ColorCargaBarra;
    C().Brush.Color = shared::ColorCargaBarra;
    Simbolos.Linea(x, y, x + t * std::sin(A), y - t * std::cos(A));
    // The tip rests on the bar and the tail at the offset, hence the half turn: A = Pi gives 0,
    // pointing down.
    Simbolos.PuntaFlecha(x, y, t, A - Pi);
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TAnimaKtx::CargaMomento(int a, int barra, double l1, double m, double f)
{
    double phi;
    const auto puntos = PuntosDeformados(a, barra, phi);
    const auto [x, y] = PuntoDeformado(puntos, l1);
    C().Pen.Color = shared::ColorCargaBarra;
    C().Brush.Color = shared::ColorCargaBarra;
    Simbolos.Arco(x, y, m * Simbolos.EscalaCargaBarra * f / 2);
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

// What is painted later covers what came before, so nodes go over the bar ends and loads over the
// structure.
void TAnimaKtx::PintaCuadro(int a)
{

    for (int r = 1; r <= m_.NumApoyos; ++r) {
        const int n = m_.ApoyoNodo[r];
        bool vertical;
        const bool atras = Simbolos.BarraConAtras(n, vertical);
        const auto [x, y] = NodoDesplazado(a, n);
        Simbolos.DibujaApoyo(vertical, atras, x, y, m_.ApoyoCod[r]);
        Simbolos.DibujaResortes(vertical, atras, x, y, m_.Resortes.KX[r], m_.Resortes.KY[r], m_.Resortes.KG[r]);
    }

    C().Pen.Color = shared::ColorDeformada;
    for (int b = 1; b <= m_.NumBarras; ++b) {
        double phi;
        const auto puntos = PuntosDeformados(a, b, phi);
        std::vector<platform::TPoint> linea;
        for (const auto& [x, y] : puntos)
            linea.push_back({PixelX(x), PixelY(y)});
        C().Polyline(linea);
        const int i = m_.BarraI[b], j = m_.BarraJ[b];
        // Release 1 frees end j, 2 frees end i and 3 both. An articulated node is already marked
        // by `DibujaNodo`, so no hinge is added there. At j the angle is turned by Pi so that it
        // points back into the bar.
        if ((m_.BarraRel[b] == 1 || m_.BarraRel[b] == 3) && m_.NodoArt[j] == 0) {
            const auto [x, y] = NodoDesplazado(a, j);
            Simbolos.DibujaRotula(x, y, phi + Pi);
        }
        if ((m_.BarraRel[b] == 2 || m_.BarraRel[b] == 3) && m_.NodoArt[i] == 0) {
            const auto [x, y] = NodoDesplazado(a, i);
            Simbolos.DibujaRotula(x, y, phi);
        }
    }
    for (int n = 1; n <= m_.NumNodos; ++n) {
        const auto [x, y] = NodoDesplazado(a, n);
        Simbolos.DibujaNodo(m_.NodoArt[n] == 1, x, y);
    }

    // Two passes over the bar loads: filled distributed loads first, then forces and moments, so
    // that no fill hides an arrow. Loads with a zero state factor, a bar number out of range or no
    // definition are skipped, and other load types draw nothing.
    if (Inicio.CargasBarra)
        for (int pasada = 1; pasada <= 2; ++pasada)
            for (int k = 1; k <= m_.CargasBarra.Num; ++k) {
                const TCargaBarra& e = m_.CargasBarra.Item[k];
                const double f = FactorEstado(e.Estado);
                if (std::fabs(f) <= 1e-8 || e.Barra < 1 || e.Barra > m_.NumBarras)
                    continue;
                const std::optional<DefinicionCarga> d = cargas_.BuscaCarga(e.Carga);
                if (!d)
                    continue;
                if (pasada == 1 && (d->Tipo == CargaUniforme || d->Tipo == CargaTrapecial))
                    CargaDistribuida(a, e.Barra, d->Local, d->Lon1, d->Lon2, d->Vqu1, d->Vqu2, d->Angulo, f);
                else if (pasada == 2 && d->Tipo == CargaPuntual)
                    CargaConcentrada(a, e.Barra, d->Local, d->Lon1, d->Vqu1, d->Angulo, f);
                else if (pasada == 2 && d->Tipo == MomentoPuntual)
                    CargaMomento(a, e.Barra, d->Lon1, d->Vqu1, f);
            }
    // The parameter needs `ktx::CargaNodo` because inside the class the plain name means the
    // drawing method, called below through `this`.
    if (Inicio.CargasNodo)
        cargas_.RecorreCargasNodo([&](const ktx::CargaNodo& c) {
            const double f = FactorEstado(c.ESTA);
            if (std::fabs(f) > 1e-8 && c.NODO >= 1 && c.NODO <= m_.NumNodos)
                this->CargaNodo(a, c.NODO, c.CARX, c.CARY, c.CARG, f);
        });
    C().Pen.Color = shared::ColorLinea;
}

} // namespace ktx
