/*
 * Draws the plane grid, either in plan or in a 3-D view, together with its supports, springs,
 * loads, sections and deflected shape. Symbols are built from points in model coordinates, and
 * Desplazado decides whether an offset goes up along Z or, in plan, along y, so most drawing code
 * serves both views. The load methods that take a bar or a node find the undeflected position and
 * pass it to the variants ending in En, which the animation calls with deflected points. Symbols
 * put the pen back to the line colour when they finish.
 */
#include "grid/ui/gvx_gra_dibujo.h"

#include "structure/util/project_context.h"

#include <cmath>
#include <numbers>

namespace gvx {

namespace {

constexpr double Pi = std::numbers::pi;

const TDibujoGvx::Etiquetas EtiquetasGvx{
    {{"Mi", "Mm", "Mj", "tm"}, {"Ti", "Tm", "Tj", "tm"}, {"Qi", "Qm", "Qj", "t"}, {"Gi", "Gm", "Gj", "rad"}},
    {"Rz[t]", "Myz[t]", "Mxz[tm]"},
};

} // namespace

TDibujoGvx::TDibujoGvx(const TKantra& modelo, shared::CargasGrafico& cargas)
    : shared::TDibujoPlano<TKantra>(modelo, cargas, EtiquetasGvx)
{
}

// ---- View and scales

void TDibujoGvx::CalculaExtremos()
{
    // The base class computes the plan's bounds first; the 3-D branch then replaces them with the
    // bounds of the projected plan.
    shared::TDibujoPlano<TKantra>::CalculaExtremos();
    if (!Opciones.TresD)
        return;
    // With no negative coordinate in the view point these are the bounds of the plan's image.
    shared::TVistaGrafico& v = Vista;
    // The plan bounds are copied because the view is overwritten below while they are still
    // needed.
    const double xMin = v.XMin, xMax = v.XMax, yMin = v.YMin, yMax = v.YMax;
    // Each side of the image comes from one corner of the plan: left from the lowest x and y,
    // right from the highest of both, bottom from highest x with lowest y, and top from the
    // opposite corner.
    v.XMin = Vista3D.X(xMin, yMin, 0);
    v.XMax = Vista3D.X(xMax, yMax, 0);
    v.YMin = Vista3D.Y(xMax, yMin, 0);
    v.YMax = Vista3D.Y(xMin, yMax, 0);
}

// Gives each diagram its own scale, so that its largest ordinate over the envelope reaches EscalaD
// tenths of LargoMedio.
void TDibujoGvx::EscalasDiagramas()
{
    auto factor = [&](int grupo) {
        // A diagram that is practically zero takes 1 as its maximum, which avoids dividing by
        // zero.
        double maximo = MaximoEnvolvente(grupo);
        if (maximo < 1e-8)
            maximo = 1.0;
        // With EscalaD 2, LargoMedio 5 and a maximum of 10 the factor is 0.1, and the largest
        // ordinate is drawn 1 long.
        return shared::EscalaD / 10.0 * LargoMedio / maximo;
    };
    FactorMomento = factor(GrupoMomento);
    // The torsion uses the factor that the base class names for the normal force.
    FactorNormal = factor(GrupoTorsor);
    FactorCorte = factor(GrupoCorte);
    FactorGiro = factor(GrupoGiro);
}

shared::CajaVistaPrevia TDibujoGvx::CajaVista3D() const
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    m_.Extremos(xMin, yMin, xMax, yMax);
    shared::CajaVistaPrevia caja;
    caja.X = xMax - xMin;
    caja.Y = yMax - yMin;
    // The model is flat, so the box gets a height of its own: a quarter of the mean side. A plan
    // of 8 by 4 gives 1.5, and 0.75 for AltoTapa.
    caja.Z = (caja.X + caja.Y) / 2 / 4;
    caja.AltoTapa = caja.Z / 2;
    return caja;
}

// Turns a pixel into a point of the plan. In plan view this is only the change of scale; in 3-D
// the projection is inverted on the grid's plane, and the result is empty when the view gives no
// such point.
std::optional<std::pair<double, double>> TDibujoGvx::Desproyecta3D(int X, int Y) const
{
    const double sx = MundoX(X), sy = MundoY(Y);
    if (!Opciones.TresD)
        return std::make_pair(sx, sy);
    return Vista3D.PuntoDelPlano(sx, sy);
}

int TDibujoGvx::BarraCercana(int X, int Y) const
{
    // Picking is done in the plan when the pixel can be taken back to it, so both views follow the
    // same rule.
    if (const auto p = Desproyecta3D(X, Y))
        return BarraCercanaEn(p->first, p->second);
    // Otherwise the projected midpoint of each bar is compared with the cursor on the drawing
    // itself. The conversion to double comes before the sum, so the midpoint is worked out in
    // double.
    return BarraMasCercana([&](int b, double& x, double& y) {
        Proyecta3D((double(m_.NodoX[m_.BarraI[b]]) + m_.NodoX[m_.BarraJ[b]]) / 2,
                   (double(m_.NodoY[m_.BarraI[b]]) + m_.NodoY[m_.BarraJ[b]]) / 2, 0, x, y);
    }, MundoX(X), MundoY(Y));
}

int TDibujoGvx::NodoCercano(int X, int Y) const
{
    if (const auto p = Desproyecta3D(X, Y))
        return NodoCercanoEn(p->first, p->second);
    // Without a point on the plan, the projected nodes are compared with the cursor on the
    // drawing.
    return NodoMasCercano([&](int n, double& x, double& y) { Proyecta3D(m_.NodoX[n], m_.NodoY[n], 0, x, y); },
                          MundoX(X), MundoY(Y));
}

// The symbol size is a percentage of LargoMedio, so symbols grow with the model and not with the
// window.
double TDibujoGvx::TamanoSimbolo() const { return shared::TamanoApoyo / 100.0 * LargoMedio; }

// ---- Drawing helpers

TDibujoGvx::Punto TDibujoGvx::Desplazado(double x, double y, double z0, double dx, double v) const
{
    // The offset v is vertical in 3-D and runs along y in plan, where the height is dropped. From
    // (2, 3) at height 0.5 with v = 1, the result is (2, 3, 1.5) or (2, 4, 0).
    if (Opciones.TresD)
        return {x + dx, y, z0 + v};
    return {x + dx, y + v, 0};
}

// Outlines a rectangle around the node; a and b are half sides, so D / 3 and D / 6 make it 2D / 3
// wide and D / 3 high. The first corner is repeated to close it, and the diagonals mark springs.
void TDibujoGvx::Figura(double x, double y, double z0, double a, double b, bool diagonales)
{
    auto esquina = [&](double sa, double sb) { return Desplazado(x, y, z0, sa * a, sb * b); };
    Trazo({esquina(-1, -1), esquina(1, -1), esquina(1, 1), esquina(-1, 1), esquina(-1, -1)});
    if (diagonales) {
        Trazo({esquina(-1, -1), esquina(1, 1)});
        Trazo({esquina(1, -1), esquina(-1, 1)});
    }
}

void TDibujoGvx::PuntaHacia(const Punto& punta, const Punto& cola)
{
    // Both ends are projected first, because the direction and length of the head must be those
    // seen on the drawing. The angle is measured from the vertical: a tail straight above the tip
    // gives 0, one to its right gives -pi/2.
    double px, py, cx, cy;
    Proyecta3D(punta.X, punta.Y, punta.Z, px, py);
    Proyecta3D(cola.X, cola.Y, cola.Z, cx, cy);
    // The head's base lies towards the tail, whichever way the shaft runs on the drawing.
    PuntaFlecha(px, py, std::hypot(cx - px, cy - py), std::atan2(-(cx - px), cy - py));
}

// Traces an open square loop in the vertical plane that contains (ex, ey): from one side at mid
// height, down, across, up, and back to the middle of the top. The two open ends are where callers
// put the arrow head. A negative s mirrors the loop through c.
void TDibujoGvx::Bucle(const Punto& c, double ex, double ey, double s)
{
    Trazo({{c.X - s * ex, c.Y - s * ey, c.Z},
           {c.X - s * ex, c.Y - s * ey, c.Z - s},
           {c.X + s * ex, c.Y + s * ey, c.Z - s},
           {c.X + s * ex, c.Y + s * ey, c.Z + s},
           {c.X, c.Y, c.Z + s}});
}

// The plan symbol of a moment, for bars and nodes alike; r keeps the sign of the moment. The brush
// goes back to the background colour afterwards.
void TDibujoGvx::ArcoMomento(double x, double y, double r)
{
    C().Brush.Color = shared::ColorCargaBarra;
    Arco(x, y, r);
    C().Brush.Color = shared::ColorFondo;
}

// ---- Symbols

void TDibujoGvx::DibujaApoyo(int codigo, double x, double y, double z0)
{
    const double D = TamanoSimbolo();
    C().Pen.Color = shared::ColorApoyo;
    // Bit 4 draws a triangle with its apex at the node, and the two low bits choose the rectangle.
    // Code 5 gives the triangle with the tall rectangle of case 1, D / 3 wide and 2D / 3 high.
    if (codigo & 4) {
        const Punto nodo = Desplazado(x, y, z0, 0, 0);
        Trazo({nodo, Desplazado(x, y, z0, -D / 2, -D / 2), Desplazado(x, y, z0, D / 2, -D / 2), nodo});
    }
    switch (codigo & 3) {
    case 3: Figura(x, y, z0, D / 6, D / 6, false); break;
    case 2: Figura(x, y, z0, D / 3, D / 6, false); break;
    case 1: Figura(x, y, z0, D / 6, D / 3, false); break;
    default: break;
    }
    C().Pen.Color = shared::ColorLinea;
}

void TDibujoGvx::DibujaResortes(double x, double y, double z0, double Kz, double Kyz, double Kxz)
{
    const double D = TamanoSimbolo();
    C().Pen.Color = shared::ColorApoyo;
    // The deflection spring is a zigzag that starts at the node and ends 4D / 5 below it.
    if (Kz > 1e-8)
        Trazo({Desplazado(x, y, z0, 0, 0), Desplazado(x, y, z0, D / 3, -D / 5),
               Desplazado(x, y, z0, -D / 3, -2 * D / 5), Desplazado(x, y, z0, D / 3, -3 * D / 5),
               Desplazado(x, y, z0, -D / 3, -4 * D / 5)});
    // The three tests are exclusive: both rotational springs give a square, Kyz alone the wide
    // rectangle and Kxz alone the tall one. The diagonals tell them from the rigid restraints of
    // DibujaApoyo.
    if (Kyz > 1e-8 && Kxz > 1e-8)
        Figura(x, y, z0, D / 6, D / 6, true);
    if (Kyz > 1e-8 && Kxz < 1e-8)
        Figura(x, y, z0, D / 3, D / 6, true);
    if (Kxz > 1e-8 && Kyz < 1e-8)
        Figura(x, y, z0, D / 6, D / 3, true);
    C().Pen.Color = shared::ColorLinea;
}

void TDibujoGvx::DibujaSeccion(std::uint32_t color, double xi, double yi, double xj, double yj, double ancho,
                               double canto, double a)
{
    // Half the width, taken across the bar. For a bar along x and a width of 0.4, corners 0 and 3
    // lie 0.2 above and below end i.
    const double s = std::sin(a) * ancho / 2, c = std::cos(a) * ancho / 2;
    // The corners run round the outline, i and j on one side, then j and i on the other; taking
    // them in another order would make the faces cross themselves.
    const double esquinas[4][2] = {{xi - s, yi + c}, {xj - s, yj + c}, {xj + s, yj - c}, {xi + s, yi - c}};
    auto cara = [&](std::initializer_list<std::pair<int, double>> vertices) {
        std::vector<platform::TPoint> puntos;
        for (const auto& [k, z] : vertices)
            puntos.push_back(Pixel({esquinas[k][0], esquinas[k][1], z}));
        Poligono(puntos);
    };
    C().Brush.Color = color;
    cara({{0, 0.0}, {1, 0.0}, {2, 0.0}, {3, 0.0}});
    if (Opciones.TresD) {
        // The 3-D view adds the lower face at -canto and the side between corners 3 and 2; the
        // upper face lies in the grid's plane.
        cara({{0, -canto}, {1, -canto}, {2, -canto}, {3, -canto}});
        cara({{3, 0.0}, {2, 0.0}, {2, -canto}, {3, -canto}});
    }
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoGvx::CargaNodoEn(double X, double Y, double z0, double Fz, double Myz, double Mxz, double f)
{
    const double Sn = EscalaCargaNodo;
    C().Pen.Color = shared::ColorCargaNodo;
    C().Brush.Color = shared::ColorCargaNodo;
    const double L = Fz * Sn * f;
    if (std::fabs(L) > 1e-8) {
        // The tip is at the node and the tail at -L, so a positive force comes from below and
        // points up; a negative one comes from above.
        const Punto nodo = Desplazado(X, Y, z0, 0, 0), cola = Desplazado(X, Y, z0, 0, -L);
        Linea3D(nodo.X, nodo.Y, nodo.Z, cola.X, cola.Y, cola.Z);
        PuntaHacia(nodo, cola);
    }
    // Each moment turns in the vertical plane through the node across its own axis: YZ along y,
    // XZ along x.
    const struct {
        double M, ex, ey;
    } momentos[] = {{Myz, 0, 1}, {Mxz, 1, 0}};
    for (const auto& m : momentos) {
        const double largo = m.M * Sn * f;
        // The sign of the load and that of the state factor combine here, so a negative factor
        // also turns the moment round.
        if (std::fabs(largo) <= 1e-8)
            continue;
        // The loop is always drawn with the absolute size; in 3-D the sign only chooses which open
        // end carries the head.
        const double q = largo / 4, a = std::fabs(q);
        // The plan view has no vertical plane to show, so it passes the signed radius to the arc
        // and goes on to the next moment.
        if (!Opciones.TresD) {
            ArcoMomento(X, Y, q);
            continue;
        }
        Bucle({X, Y, z0}, m.ex, m.ey, a);
        C().Brush.Color = shared::ColorCargaNodo;
        double sx, sy;
        if (q < 1e-8) {
            // A negative moment has its head at the loop's start, at mid height; a positive one
            // has it at the end, in the middle of the top.
            Proyecta3D(X - a * m.ex, Y - a * m.ey, z0, sx, sy);
            PuntaFlecha(sx, sy, q, 0);
        } else {
            Proyecta3D(X, Y, z0 + a, sx, sy);
            PuntaFlecha(sx, sy, q, -Pi / 2);
        }
    }
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoGvx::CargaDistribuidaEn(const Punto& a1, const Punto& a2, double q1, double q2, double A, double f)
{
    const double t1 = q1 * EscalaCargaBarra * f, t2 = q2 * EscalaCargaBarra * f;
    // The direction from the bar towards the load's tail. With angle 0 it is (0, -1), so a
    // positive load lies below the bar and pushes up, the same sense as a positive node force.
    const double u = std::sin(A), w = -std::cos(A);
    C().Brush.Color = shared::ColorRelleno;
    // The vertices go out from the first point, along the loaded edge and back to the second, so
    // different ordinates give a trapezium. With q1 = 2, a scale of 0.1 and f = 1, the first
    // ordinate is 0.2.
    Poligono({Pixel(a1), Pixel(Desplazado(a1.X, a1.Y, a1.Z, t1 * u, t1 * w)),
              Pixel(Desplazado(a2.X, a2.Y, a2.Z, t2 * u, t2 * w)), Pixel(a2)});
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoGvx::CargaConcentradaEn(const Punto& q, double valor, double A, double f)
{
    const double t = valor * EscalaCargaBarra * f;
    C().Pen.Color = shared::ColorCargaBarra;
    C().Brush.Color = shared::ColorCargaBarra;
    // The tail is set off against the sense of the load and the tip stays on the bar at q; the
    // sign of valor or of f moves the tail to the other side.
    const Punto cola = Desplazado(q.X, q.Y, q.Z, t * std::sin(A), -t * std::cos(A));
    Linea3D(q.X, q.Y, q.Z, cola.X, cola.Y, cola.Z);
    PuntaHacia(q, cola);
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoGvx::CargaMomentoEn(const Punto& q, double valor, double f, double angulo, double tetaBarra)
{
    // A third of the frame program's radius.
    const double m = valor * EscalaCargaBarra * f / 6;
    C().Pen.Color = shared::ColorCargaBarra;
    if (Opciones.TresD) {
        // A moment about the bar's axis (angle given) turns across it, along it otherwise.
        const double ex = angulo <= 1e-8 ? std::cos(tetaBarra) : std::sin(tetaBarra);
        const double ey = angulo <= 1e-8 ? std::sin(tetaBarra) : std::cos(tetaBarra);
        Bucle(q, ex, ey, m);
        C().Brush.Color = shared::ColorCargaBarra;
        double sx, sy;
        // A positive moment has its head at the loop's start. A negative one mirrors the loop,
        // whose end then lies at q.Z + m, below the point, and the head goes there.
        if (m > 1e-8) {
            Proyecta3D(q.X - m * ex, q.Y - m * ey, q.Z, sx, sy);
            PuntaFlecha(sx, sy, m, Pi);
        } else {
            Proyecta3D(q.X, q.Y, q.Z + m, sx, sy);
            PuntaFlecha(sx, sy, m, -Pi / 2);
        }
    } else {
        ArcoMomento(q.X, q.Y, m);
    }
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoGvx::CargaNodo(int nodo, double Fz, double Myz, double Mxz, double f)
{
    // Height 0 places the load on the undeflected grid; the animation passes the node's deflection
    // instead.
    CargaNodoEn(m_.NodoX[nodo], m_.NodoY[nodo], 0, Fz, Myz, Mxz, f);
}

// In plan a local load has its angle turned with the bar: angle 0 on a bar at pi/2 gives pi/2, and
// the ordinates run along x, still across the bar. A global load keeps its own angle.
void TDibujoGvx::CargaDistribuida(int barra, bool local, double l1, double l2, double q1, double q2, double angulo,
                                  double f)
{
    // The 3-D view draws every load in the vertical plane along x, whatever its flag.
    const double A = local && !Opciones.TresD ? angulo + m_.AnguloBarra(barra) : angulo;
    double x1, y1, x2, y2;
    PuntoDeBarra(barra, l1, x1, y1);
    PuntoDeBarra(barra, l2, x2, y2);
    CargaDistribuidaEn({x1, y1, 0}, {x2, y2, 0}, q1, q2, A, f);
}

void TDibujoGvx::CargaConcentrada(int barra, bool local, double l1, double q, double angulo, double f)
{
    // The bar's angle is added under the same condition as for distributed loads, so both kinds
    // lean alike on one bar.
    const double A = local && !Opciones.TresD ? angulo + m_.AnguloBarra(barra) : angulo;
    double x, y;
    PuntoDeBarra(barra, l1, x, y);
    CargaConcentradaEn({x, y, 0}, q, A, f);
}

void TDibujoGvx::CargaMomento(int barra, double l1, double m, double f, double angulo)
{
    double x, y;
    PuntoDeBarra(barra, l1, x, y);
    CargaMomentoEn({x, y, 0}, m, f, angulo, m_.AnguloBarra(barra));
}

// ---- Passes

void TDibujoGvx::DibujaApoyos()
{
    for (int r = 1; r <= m_.NumApoyos; ++r) {
        const int n = m_.ApoyoNodo[r];
        DibujaApoyo(m_.ApoyoCod[r], m_.NodoX[n], m_.NodoY[n], 0);
        DibujaResortes(m_.NodoX[n], m_.NodoY[n], 0, m_.Resortes.KZ[r], m_.Resortes.KYZ[r], m_.Resortes.KXZ[r]);
    }
}

// Draws the load only in the pass it belongs to: filled areas in pass 1, point loads and moments
// in pass 2. Types outside these four, such as a temperature, draw nothing.
void TDibujoGvx::CargaDeBarra(int pasada, int barra, const shared::DefinicionCarga& d, double f)
{
    if (pasada == 1 && (d.Tipo == shared::CargaUniforme || d.Tipo == shared::CargaTrapecial))
        CargaDistribuida(barra, d.Local, d.Lon1, d.Lon2, d.Vqu1, d.Vqu2, d.Angulo, f);
    else if (pasada == 2 && d.Tipo == shared::CargaPuntual)
        CargaConcentrada(barra, d.Local, d.Lon1, d.Vqu1, d.Angulo, f);
    else if (pasada == 2 && d.Tipo == shared::MomentoPuntual)
        CargaMomento(barra, d.Lon1, d.Vqu1, f, d.Angulo);
}

std::optional<double> TDibujoGvx::LadoSeccion(int barra) const
{
    // The side of the square of that flexural inertia.
    const int s = m_.BarraSec[barra];
    // A bar whose section number is outside the table has no side to draw, and the test keeps the
    // number from indexing past it.
    if (s < 1 || s > m_.Secciones.Num)
        return std::nullopt;
    // A square of side h has inertia h^4 / 12, so the side is the fourth root of 12 J: J = 108
    // gives 1296 and a side of 6.
    const double lado = std::pow(12.0 * m_.Secciones.Sec[s].J, 0.25);
    // Written as a negated comparison so that it also catches NaN, which a negative inertia
    // produces. An inertia of zero passes and gives a side of 0.
    if (!(lado >= 0) || !std::isfinite(lado))
        return std::nullopt;
    return lado;
}

void TDibujoGvx::DibujaSeccionDeBarra(int barra, std::uint32_t color, double lado)
{
    const int i = m_.BarraI[barra], j = m_.BarraJ[barra];
    // The same side serves as width and depth, since the section is drawn as its equivalent
    // square.
    DibujaSeccion(color, m_.NodoX[i], m_.NodoY[i], m_.NodoX[j], m_.NodoY[j], lado, lado, m_.AnguloBarra(barra));
}

void TDibujoGvx::DibujaDeformada(int barra)
{
    // The station deflections hold the whole deflection: the ends need no displacement of their own.
    const TResBarra& r = m_.ResBarra(Hipotesis, barra);
    std::vector<Punto> puntos;
    for (int k = 1; k <= 11; ++k) {
        double sx, sy;
        Estacion(barra, k, sx, sy);
        // The deflection is an offset from the station's place on the bar: up along Z in 3-D and
        // along y in plan. EscalaE magnifies it, and the sign of the result gives the side.
        puntos.push_back(Desplazado(sx, sy, 0, 0, shared::EscalaE * r.at(GrupoFlecha, k)));
    }
    Trazo(puntos);
}

} // namespace gvx
