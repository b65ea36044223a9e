// The drawings of the plane frame's report: the structure, its loads, its deformed shape and the
// diagrams of internal forces, fitted into blocks of text cells with the page layer's world
// commands. Symbol sizes are fractions of the world window, so drawings look alike at any scale.

#include "output/ktx_informe.h"

#include "frame/util/project_context.h"
#include "frame/util/nombres_color.h"
#include "platform/core/ui_services.h"

#include <cmath>
#include <numbers>

namespace ktx {

namespace {

constexpr double kPi = std::numbers::pi;

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and
// 0.5 gives 0, so callers must handle a zero result before dividing by it.
double RedondeoPar(double x) { return std::nearbyint(x); }

} // namespace

// The sizes are thousandths of the world window: 15 for a support means 1.5 % of its width, and 15
// for the letters 1.5 % of its height. The load and diagram factors are left as they are.
void InformeKtx::ValoresIniciales()
{
    TamanoArticulacion = 5;
    TamanoApoyo = 15;
    NumerosNodos = 1;
    NumerosBarras = 1;
    TamanoLetra = 15;
    Hipotesis = 1;
}

// Sets the world window (XMin to YMax) from which the symbol methods take their sizes, so it has
// to run before them. One scale serves both axes, which keeps angles true and circles round.
void InformeKtx::AreaDibujo(int32_t c1, int32_t l1, int32_t c2, int32_t l2, int32_t f, int32_t fija)
{
    const TKantra& m = modelo_;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    m.Extremos(xmin, ymin, xmax, ymax);
    BarraMasLarga();
    // With a deformed shape the window must hold both the original nodes and the displaced ones,
    // so the extents only grow here. Just the nodes are measured, not the bow of the bars between
    // them.
    if (f != 0) {
        for (int n = 1; n <= m.NumNodos; ++n) {
            const Punto p = Nodo(n, f);
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
    }
    auto& imp = Impresora;
    const double izquierda = imp.ColumnaAMm(c1);
    const double derecha = imp.ColumnaAMm(c2);
    const double arriba = imp.LineaAMm(l1);
    const double abajo = imp.LineaAMm(l2);
    // A block of no width or height cannot be drawn into at any scale: it counts as 1 mm.
    const double ancho = std::max(derecha - izquierda, 1.0);
    const double alto = std::max(abajo - arriba, 1.0);
    // The direction that needs more world length per millimetre governs; the other one is left
    // with spare room.
    const double metrosPorMm = std::max((xmax - xmin) / ancho, (ymax - ymin) / alto);
    // Scale 1:n for coordinates in metres, taken as the next multiple of 25 strictly above the
    // exact fit. 10 m in 150 mm needs 66.7 and gives 75; an exact 50 also gives 75, so some margin
    // remains in both directions.
    double n = (std::trunc(1000 * metrosPorMm / 25) + 1) * 25;
    // A fixed scale is accepted only when it is coarser than the computed one, since a finer one
    // would push the structure out of the block: with n = 75, 100 is taken and 50 is ignored.
    if (std::fabs(double(fija)) > 1e-8 && fija > n)
        n = fija;
    Escala = n;
    const double anchoMundo = ancho * n / 1000;
    const double altoMundo = alto * n / 1000;
    // The spare world length is split equally to centre the structure: 150 mm at 1:75 show 11.25
    // m, so a 10 m frame gets 0.625 m on each side.
    XMin = xmin - (anchoMundo - (xmax - xmin)) / 2;
    XMax = XMin + anchoMundo;
    YMin = ymin - (altoMundo - (ymax - ymin)) / 2;
    YMax = YMin + altoMundo;
    imp.AreaEnMm(izquierda, arriba, izquierda + ancho, arriba + alto);
    imp.Ventana(XMin, YMin, XMax, YMax);
    imp.Orientacion(0);
    imp.FuenteMundo((YMax - YMin) * TamanoLetra / 1000);
}

// Fills in only the load factors that are still zero; a value already set is kept. A factor is
// load per unit of world length, and the drawing methods divide by it.
void InformeKtx::FactoresCargas()
{
    if (std::fabs(FactorDistribuidas) >= 1e-8 && std::fabs(FactorConcentradas) >= 1e-8)
        return;
    // The maxima come from the load tables as stored, before any hypothesis factor. A load drawn
    // with a factor of 1.5 can therefore be half as long again as the size aimed at here.
    double distribuida = 0, concentrada = 0;
    // Magnitudes: loads that all act downwards (negative values) are drawn at their size too.
    cargas_.Recorre([&](const frame::Fila& c) {
        const double mayor = std::max(std::fabs(c.Num("vqu1")), std::fabs(c.Num("vqu2")));
        const int tipo = c.Ent("tipo");
        if (tipo < 3)
            distribuida = std::max(distribuida, mayor);
        else if (tipo == 3 || tipo == 4)
            concentrada = std::max(concentrada, mayor);
    });
    {
        frame::ControlesInactivos inactivos(cargasNodo_);
        cargasNodo_.Recorre([&](const frame::Fila& c) {
            concentrada = std::max({concentrada, std::fabs(c.Num("carx")), std::fabs(c.Num("cary")),
                                    std::fabs(c.Num("carg"))});
        });
    }
    // The largest load should measure about a quarter of BarraMayor: 20 on a 5 m bar gives 20 /
    // 1.25 = 16, and is drawn 1.25 long. A result rounded to zero, or a BarraMayor of zero,
    // becomes 1 so that later divisions hold.
    auto factor = [this](double maximo) {
        const double f = BarraMayor > 1e-8 ? RedondeoPar(maximo / (0.25 * BarraMayor)) : 0.0;
        return f == 0 ? 1.0 : f;
    };
    if (std::fabs(FactorDistribuidas) < 1e-8)
        FactorDistribuidas = factor(distribuida);
    if (std::fabs(FactorConcentradas) < 1e-8)
        FactorConcentradas = factor(concentrada);
}

// Computes the diagram factors that are exactly zero and keeps the others. The maxima are read
// from the two result slots after the last hypothesis, so the factors do not depend on which
// Hipotesis is selected.
void InformeKtx::FactoresDiagramas()
{
    if (FactorMomento != 0 && FactorNormal != 0 && FactorCorte != 0)
        return;
    const TKantra& m = modelo_;
    double M = 0, N = 0, Q = 0;
    for (int s = NumHipotesis + 1; s <= NumHipotesis + 2; ++s)
        for (int b = 1; b <= m.NumBarras; ++b)
            for (int k = 1; k <= 11; ++k) {
                const TResBarra& r = m.ResBarra(s, b);
                M = std::max(M, std::fabs(r.at(GrupoMomento, k)));
                N = std::max(N, std::fabs(r.at(GrupoNormal, k)));
                Q = std::max(Q, std::fabs(r.at(GrupoCorte, k)));
            }
    // BarraMayor must already be positive. From 10 upwards the factor is rounded to tens, below
    // that to units: 47 becomes 50, 7.3 becomes 7 and 0.3 becomes 1. A diagram with no values is
    // treated as if its maximum were 1.
    auto factor = [this](double maximo) {
        double F = (maximo < 1e-8 ? 1.0 : maximo) / (0.25 * BarraMayor);
        F = F >= 10 ? RedondeoPar(F / 10) * 10 : RedondeoPar(F);
        return F == 0 ? 1.0 : F;
    };
    if (FactorMomento == 0)
        FactorMomento = factor(M);
    if (FactorNormal == 0)
        FactorNormal = factor(N);
    if (FactorCorte == 0)
        FactorCorte = factor(Q);
}

// Position of a node, with its displacement in the current Hipotesis magnified f times. With f = 0
// the results are not read at all.
InformeKtx::Punto InformeKtx::Nodo(int nodo, double f) const
{
    Punto p{modelo_.NodoX[nodo], modelo_.NodoY[nodo]};
    if (f != 0) {
        const TResNodo& d = modelo_.ResNodo(Hipotesis, nodo);
        p.x += f * d.DX();
        p.y += f * d.DY();
    }
    return p;
}

// Moves each end only along the bar's axis, by the projection of its displacement on that axis. On
// a horizontal bar with f = 100, DX = 0.01 and DY = -0.02, the end moves 1 in x and 0 in y;
// Deformada supplies the offset across the bar.
std::pair<InformeKtx::Punto, InformeKtx::Punto> InformeKtx::ExtremosDeformados(double f, int barra) const
{
    const TKantra& m = modelo_;
    const double a = m.AnguloBarra(barra);
    auto mueve = [&](int nodo) {
        const TResNodo& d = m.ResNodo(Hipotesis, nodo);
        const double s = std::cos(a) * f * d.DX() + std::sin(a) * f * d.DY();
        return Punto{m.NodoX[nodo] + s * std::cos(a), m.NodoY[nodo] + s * std::sin(a)};
    };
    return {mueve(m.BarraI[barra]), mueve(m.BarraJ[barra])};
}

std::array<InformeKtx::Punto, 11> InformeKtx::Deformada(double f, int barra, double& angulo) const
{
    const auto [i, j] = ExtremosDeformados(f, barra);
    const double dx = j.x - i.x, dy = j.y - i.y;
    const double L = std::hypot(dx, dy);
    angulo = std::fabs(dx) > 1e-8 ? std::atan2(dy, dx) : (dy > 0 ? kPi / 2 : 3 * kPi / 2);
    const TResBarra& r = modelo_.ResBarra(Hipotesis, barra);
    std::array<Punto, 11> q;
    for (int k = 1; k <= 11; ++k) {
        const double v = f * r.at(GrupoElastica, k);
        const double s = (k - 1) * L / 10;
        q[static_cast<std::size_t>(k - 1)] = {i.x + std::cos(angulo) * s - std::sin(angulo) * v,
                                              i.y + std::sin(angulo) * s + std::cos(angulo) * v};
    }
    return q;
}

// Turns a position in percent of the length, counted from end I, into world coordinates: directly
// on the straight bar, or by interpolating between the points of Deformada.
InformeKtx::Punto InformeKtx::PuntoBarra(int barra, double porcentaje, double f) const
{
    const TKantra& m = modelo_;
    // A position outside the bar is taken at the nearer end.
    const double p = std::clamp(porcentaje, 0.0, 100.0);
    if (f == 0) {
        const double a = m.AnguloBarra(barra);
        const double d = m.LongBarra(barra) * p / 100;
        const int i = m.BarraI[barra];
        return {m.NodoX[i] + std::cos(a) * d, m.NodoY[i] + std::sin(a) * d};
    }
    double angulo = 0;
    const auto q = Deformada(f, barra, angulo);
    // The small subtraction puts a position that falls on a point into the segment before it, so
    // 100 stays within the last one. For p = 50, s is 4 and t is 1, which gives point 5; for p =
    // 35, s is 3 and t is 0.5.
    const auto s = static_cast<std::size_t>(std::fabs(std::trunc((p - 0.001) / 10)));
    const double t = p / 10 - double(s);
    const Punto& a = q[std::min<std::size_t>(s, 10)];
    const Punto& b = q[std::min<std::size_t>(s + 1, 10)];
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// A relative angle is added to the bar's direction, which on the deformed shape is the line
// between its moved ends and not the local tangent. Otherwise the angle is used unchanged.
double InformeKtx::AnguloCarga(int barra, bool relativa, double angu, double f) const
{
    if (!relativa)
        return angu;
    if (f == 0)
        return angu + modelo_.AnguloBarra(barra);
    double angulo = 0;
    Deformada(f, barra, angulo);
    return angu + angulo;
}

void InformeKtx::NumeroCentrado(int numero, double x, double y)
{
    Impresora.TextoXYCentrado(std::to_string(numero), x, y);
}

void InformeKtx::NumeroDerecha(int numero, double x, double y)
{
    Impresora.TextoXYDerecha(std::to_string(numero), x, y);
}

// The centre is shifted by one radius along angulo, so the circle touches the point instead of
// surrounding it. Callers pass the direction that leads into the bar. The background fill hides
// the line underneath, so the bar has to be drawn first.
void InformeKtx::CirculoArticulacion(double x, double y, double angulo)
{
    const double r = (XMax - XMin) * TamanoArticulacion / 1000;
    const double cx = x + r * std::cos(angulo), cy = y + r * std::sin(angulo);
    Impresora.ColorPincel(frame::ColorFondo);
    Impresora.Elipse(cx - r, cy - r, cx + r, cy + r);
}

void InformeKtx::CirculoNodo(double x, double y)
{
    const double r = (XMax - XMin) * TamanoArticulacion / 1000;
    Impresora.ColorPincel(frame::ColorFondo);
    Impresora.Elipse(x - r, y - r, x + r, y + r);
}

// Filled head with its tip at (x, y), its length and half width being percentages of largo. Angle
// 0 points towards -y, pi / 2 towards +x, pi towards +y and -pi / 2 towards -x.
void InformeKtx::PuntaFlecha(double x, double y, double largo, double angulo)
{
    const double l1 = largo * frame::LargoFlecha / 100;
    const double l2 = largo * frame::AnchoFlecha / 100;
    const double bx = x - l1 * std::sin(angulo), by = y + l1 * std::cos(angulo);
    Impresora.Triangulo(x, y, bx - l2 * std::cos(angulo), by - l2 * std::sin(angulo), bx + l2 * std::cos(angulo),
                        by + l2 * std::sin(angulo));
}

// The sign of radio chooses the sense of turning, so it must not be made absolute. A negative
// radius swaps the corners of the box and moves both arc ends to the opposite side of the centre.
void InformeKtx::ArcoMomento(double x, double y, double radio)
{
    Impresora.Arco(x - radio, y - radio, x + radio, y + radio, x - radio, y, x, y + radio);
    // With radio = -2 at the origin the tip is at (0, -2); the head's length is negative too,
    // which turns it towards +x. With radio = 2 the tip is at (-2, 0) and points towards +y.
    if (radio <= 1e-8)
        PuntaFlecha(x, y + radio, radio, -kPi / 2);
    else
        PuntaFlecha(x - radio, y, radio, kPi);
}

// Takes the bar that BarraDelNodo gives and reports where it leaves the node. lado is 0 when its
// other end is above the node (vertical = 1) or to its right (vertical = 0), otherwise 1. A node
// without bars gets 0 and 0.
void InformeKtx::Orientacion(int nodo, int& vertical, int& lado) const
{
    const TKantra& m = modelo_;
    vertical = 0;
    lado = 0;
    const int b = m.BarraDelNodo(nodo);
    if (b == 0)
        return;
    const int otro = m.BarraI[b] == nodo ? m.BarraJ[b] : m.BarraI[b];
    vertical = m.EsHorizontal(b) ? 0 : 1;
    if (vertical)
        lado = m.NodoY[otro] > m.NodoY[nodo] ? 0 : 1;
    else
        lado = m.NodoX[otro] > m.NodoX[nodo] ? 0 : 1;
}

// Draws the symbol for a support code, using Orientacion's results to turn it away from the bar. A
// code outside 1 to 7 draws nothing.
void InformeKtx::DibujaApoyo(int vertical, int lado, double x, double y, int codigo)
{
    auto& p = Impresora;
    const double e = (XMax - XMin) * TamanoApoyo / 1000;
    p.ColorLapiz(ColorApoyos);
    auto trianguloAbajo = [&](bool suelo) {
        // The triangle hangs below the node unless a vertical bar comes from below, in which case
        // it is turned upwards to stay clear of that bar.
        const double s = vertical == 1 && lado == 1 ? 1 : -1;
        p.Linea(x, y, x - e, y + s * e);
        p.Linea(x - e, y + s * e, x + e, y + s * e);
        p.Linea(x + e, y + s * e, x, y);
        if (suelo)
            p.Linea(x - 1.2 * e, y + s * 1.2 * e, x + 1.2 * e, y + s * 1.2 * e);
    };
    auto trianguloIzquierda = [&] {
        // The same rule sideways: the triangle goes to the left unless a horizontal bar comes from
        // that side.
        const double s = vertical == 0 && lado == 1 ? 1 : -1;
        p.Linea(x, y, x + s * e, y + e);
        p.Linea(x + s * e, y + e, x + s * e, y - e);
        p.Linea(x + s * e, y - e, x, y);
        p.Linea(x + s * 1.2 * e, y + 1.2 * e, x + s * 1.2 * e, y - 1.2 * e);
    };
    auto cuadrado = [&] {
        const double h = e / 2;
        p.Linea(x - h, y - h, x + h, y - h);
        p.Linea(x + h, y - h, x + h, y + h);
        p.Linea(x + h, y + h, x - h, y + h);
        p.Linea(x - h, y + h, x - h, y - h);
    };
    switch (codigo) {
    case 1: cuadrado(); break;
    case 2: trianguloAbajo(true); break;
    case 3:
        trianguloAbajo(true);
        cuadrado();
        break;
    case 4: trianguloIzquierda(); break;
    case 5:
        trianguloIzquierda();
        cuadrado();
        break;
    case 6: trianguloAbajo(false); break;
    case 7:
        // The base line crosses the bar's direction, and its five slanted strokes go to the side
        // opposite the bar.
        if (vertical == 1) {
            const double s = lado == 1 ? 1 : -1;
            p.Linea(x - e, y, x + e, y);
            for (double d : {-e, -e / 2, 0.0, e / 2, e})
                p.Linea(x + d, y, x + d - e / 2, y + s * e / 2);
        } else {
            const double s = lado == 1 ? 1 : -1;
            p.Linea(x, y - e, x, y + e);
            for (double d : {-e, -e / 2, 0.0, e / 2, e})
                p.Linea(x, y + d, x + s * e / 2, y + d + e / 2);
        }
        break;
    default: break;
    }
    p.ColorLapiz(frame::ColorLinea);
}

// Each stiffness that is not zero adds its own symbol, so several may share a node. Each zigzag is
// four half sizes long, twice e, and lado alone decides its direction: towards positive x or y for
// 1, negative for 0.
void InformeKtx::DibujaResortes(int lado, double x, double y, double KX, double KY, double KG)
{
    auto& p = Impresora;
    const double e = (XMax - XMin) * TamanoApoyo / 1000;
    const double h = e / 2;
    const double s = lado == 1 ? 1 : -1;
    p.ColorLapiz(ColorApoyos);
    if (std::fabs(KX) > 1e-8) {
        const double px[] = {x, x + s * h, x + 2 * s * h, x + 3 * s * h, x + 4 * s * h};
        const double py[] = {y, y - h, y + h, y - h, y};
        for (int k = 0; k < 4; ++k)
            p.Linea(px[k], py[k], px[k + 1], py[k + 1]);
    }
    if (std::fabs(KY) > 1e-8) {
        const double px[] = {x, x - h, x + h, x - h, x};
        const double py[] = {y, y + s * h, y + 2 * s * h, y + 3 * s * h, y + 4 * s * h};
        for (int k = 0; k < 4; ++k)
            p.Linea(px[k], py[k], px[k + 1], py[k + 1]);
    }
    if (std::fabs(KG) > 1e-8) {
        // Two rings of radius 0.7 e and 0.6 e. The larger goes first because a filled ellipse
        // would cover a smaller one drawn before it.
        for (double r : {h + 0.2 * e, h + 0.1 * e})
            p.Elipse(x - r, y - r, x + r, y + r);
    }
    p.ColorLapiz(frame::ColorLinea);
}

// Later items cover earlier ones: supports, then each bar with its hinges and number, then the
// nodes. The node circles come last so that their fill hides the bar ends meeting there.
void InformeKtx::DibujaEstructura(int32_t f)
{
    const TKantra& m = modelo_;
    auto& p = Impresora;
    for (int i = 1; i <= m.NumApoyos; ++i) {
        const int nodo = m.ApoyoNodo[i];
        int vertical = 0, lado = 0;
        Orientacion(nodo, vertical, lado);
        const Punto en = Nodo(nodo, f);
        DibujaApoyo(vertical, lado, en.x, en.y, m.ApoyoCod[i]);
        DibujaResortes(lado, en.x, en.y, m.Resortes.KX[i], m.Resortes.KY[i], m.Resortes.KG[i]);
    }
    for (int b = 1; b <= m.NumBarras; ++b) {
        double angulo = m.AnguloBarra(b);
        if (f == 0) {
            p.AnchoLapiz(frame::AnchoLineaBarra);
            const Punto i = Nodo(m.BarraI[b], 0), j = Nodo(m.BarraJ[b], 0);
            p.Linea(i.x, i.y, j.x, j.y);
            p.AnchoLapiz(1);
        } else {
            // Deformada also replaces angulo, so the hinges below follow the line of the deformed
            // bar.
            const auto q = Deformada(f, b, angulo);
            for (std::size_t k = 1; k < q.size(); ++k)
                p.Linea(q[k - 1].x, q[k - 1].y, q[k].x, q[k].y);
        }
        const Punto i = Nodo(m.BarraI[b], f), j = Nodo(m.BarraJ[b], f);
        const int rel = m.BarraRel[b];
        if ((rel == 1 || rel == 3) && m.NodoArt[m.BarraJ[b]] != 1)
            CirculoArticulacion(j.x, j.y, angulo + kPi);
        if ((rel == 2 || rel == 3) && m.NodoArt[m.BarraI[b]] != 1)
            CirculoArticulacion(i.x, i.y, angulo);
        if (NumerosBarras) {
            const double x = (i.x + j.x) / 2, y = (i.y + j.y) / 2;
            if (m.EsHorizontal(b))
                NumeroCentrado(m.BarraNro[b], x, y);
            else
                NumeroDerecha(m.BarraNro[b], x, y);
        }
    }
    for (int n = 1; n <= m.NumNodos; ++n) {
        const Punto en = Nodo(n, f);
        if (m.NodoArt[n] == 1)
            CirculoNodo(en.x, en.y);
        // The label is the number held in NodoNro, not the index n used to reach the node.
        if (NumerosNodos)
            NumeroDerecha(m.NodoNro[n], en.x, en.y);
    }
}

// Draws the load as a filled shape between its two positions on the bar, with the offset at each
// end proportional to its value. Unequal values give a trapezium, and a zero at one end a
// triangle.
void InformeKtx::CargaDistribuida(int barra, bool relativa, double lon1, double lon2, double q1, double q2,
                                  double angu, double factor, double f)
{
    auto& p = Impresora;
    p.ColorLapiz(frame::ColorLinea);
    p.ColorPincel(ColorCargaDistribuida);
    const Punto s1 = PuntoBarra(barra, lon1, f), s2 = PuntoBarra(barra, lon2, f);
    const double c = AnguloCarga(barra, relativa, angu, f);
    // Offsets in world units, so FactorDistribuidas must not be zero: q = 20 with a hypothesis
    // factor of 1.5 and a scale of 16 gives 1.875. At angle 0 a positive value lies on the -y side
    // of the bar.
    const double h1 = factor * q1 / FactorDistribuidas, h2 = factor * q2 / FactorDistribuidas;
    p.Cuadrilatero(s1.x, s1.y, s1.x + h1 * std::sin(c), s1.y - h1 * std::cos(c), s2.x + h2 * std::sin(c),
                   s2.y - h2 * std::cos(c), s2.x, s2.y);
    p.ColorLapiz(frame::ColorLinea);
    p.ColorPincel(frame::ColorFondo);
}

void InformeKtx::CargaConcentrada(int barra, bool relativa, double lon1, double P, double angu, double factor,
                                  double f)
{
    auto& p = Impresora;
    p.ColorLapiz(ColorCargaConcentrada);
    p.ColorPincel(ColorCargaConcentrada);
    const Punto en = PuntoBarra(barra, lon1, f);
    const double c = AnguloCarga(barra, relativa, angu, f);
    // Length in world units, which needs a nonzero FactorConcentradas. The sign is kept and puts
    // the tail on one side of the bar or the other.
    const double d = factor * P / FactorConcentradas;
    const double tx = en.x + d * std::sin(c), ty = en.y - d * std::cos(c);
    p.Linea(en.x, en.y, tx, ty);
    PuntaFlecha(en.x, en.y, std::hypot(tx - en.x, ty - en.y), c - kPi);
    p.ColorLapiz(frame::ColorLinea);
    p.ColorPincel(frame::ColorFondo);
}

void InformeKtx::CargaMomento(int barra, double f, double lon1, double M, double factor)
{
    auto& p = Impresora;
    p.ColorLapiz(ColorCargaConcentrada);
    p.ColorPincel(ColorCargaConcentrada);
    const Punto en = PuntoBarra(barra, lon1, f);
    // The scaled moment is the diameter of the arc, so half of it is passed: 20 at a scale of 16
    // gives a radius of 0.625. The sign goes along because ArcoMomento takes the sense from it.
    ArcoMomento(en.x, en.y, factor * M / FactorConcentradas / 2);
    p.ColorLapiz(frame::ColorLinea);
    p.ColorPincel(frame::ColorFondo);
}

// Draws each component separately, with the arrow tip on the node and the tail on the side the
// force comes from. Fx = 32 at a scale of 16 starts 2 to the left and points right; a negative Fy
// starts above and points down.
void InformeKtx::CargaNodo(double f, int nodo, double Fx, double Fy, double M, double factor)
{
    auto& p = Impresora;
    p.ColorLapiz(ColorCargaConcentrada);
    p.ColorPincel(ColorCargaConcentrada);
    const Punto n = Nodo(nodo, f);
    const double k = factor / FactorConcentradas;
    const double mx = Fx * k;
    if (std::fabs(mx) > 1e-8) {
        p.Linea(n.x, n.y, n.x - mx, n.y);
        PuntaFlecha(n.x, n.y, std::fabs(mx), mx <= 1e-8 ? -kPi / 2 : kPi / 2);
    }
    const double my = Fy * k;
    if (std::fabs(my) > 1e-8) {
        p.Linea(n.x, n.y, n.x, n.y - my);
        PuntaFlecha(n.x, n.y, std::fabs(my), my <= 1e-8 ? 0 : kPi);
    }
    if (std::fabs(M) > 1e-8)
        ArcoMomento(n.x, n.y, M * k / 2);
    p.ColorLapiz(frame::ColorLinea);
    p.ColorPincel(frame::ColorFondo);
}

// Draws the loads of the current Hipotesis, each multiplied by the factor its load state has in
// that hypothesis; a state with a zero factor is skipped.
void InformeKtx::DibujaCargas(int32_t f)
{
    const TKantra& m = modelo_;
    const int h = Hipotesis;
    if (CargasEnBarras) {
        // Distributed loads go in the first pass, and point loads and moments in the second, so
        // the filled shapes cannot cover the arrows.
        for (int pasada = 1; pasada <= 2; ++pasada)
            for (int i = 1; i <= m.CargasBarra.Num; ++i) {
                const TCargaBarra& c = m.CargasBarra.Item[i];
                // Result slots after the last hypothesis have no row of state factors to apply, so
                // their factor is zero and no load is drawn.
                const double factor = h <= NumHipotesis ? m.FactorHip[h][c.Estado] : 0.0;
                if (std::fabs(factor) <= 1e-8)
                    continue;
                // The bar only refers to a load by number. A reference whose definition is not in
                // the table is passed over.
                const std::optional<frame::Fila> def = cargas_.Busca(std::to_string(c.Carga));
                if (!def)
                    continue;
                const int tipo = def->Ent("tipo");
                const bool relativa = def->Num("long") > 0.9;
                if (pasada == 1 && (tipo == 1 || tipo == 2))
                    CargaDistribuida(c.Barra, relativa, def->Num("lon1"), def->Num("lon2"), def->Num("vqu1"),
                                     def->Num("vqu2"), def->Num("angu"), factor, f);
                else if (pasada == 2 && tipo == 3)
                    CargaConcentrada(c.Barra, relativa, def->Num("lon1"), def->Num("vqu1"), def->Num("angu"), factor,
                                     f);
                else if (pasada == 2 && tipo == 4)
                    CargaMomento(c.Barra, f, def->Num("lon1"), def->Num("vqu1"), factor);
            }
    }
    if (CargasEnNodos) {
        frame::ControlesInactivos inactivos(cargasNodo_);
        cargasNodo_.Recorre([&](const frame::Fila& r) {
            const int estado = r.Ent("esta");
            const int nodo = r.Ent("nodo");
            // State and node come straight from table rows and are used as indices below, so rows
            // out of range are dropped first.
            if (estado < 1 || estado > MaxEstados || nodo < 1 || nodo > m.NumNodos || h > NumHipotesis)
                return;
            const double factor = m.FactorHip[h][estado];
            if (std::fabs(factor) > 1e-8)
                CargaNodo(f, nodo, r.Num("carx"), r.Num("cary"), r.Num("carg"), factor);
        });
    }
}

// Draws the active diagrams on the undeformed bars. The values are divided by the diagram factors,
// so FactoresDiagramas has to have replaced any zero beforehand.
void InformeKtx::DibujaDiagramas()
{
    platform::HourglassCursor reloj;
    const TKantra& m = modelo_;
    auto& p = Impresora;
    struct Diagrama {
        uint8_t activo;
        platform::TColor color;
        double factor;
        int grupo;
    };
    const Diagrama diagramas[] = {{DiagramaMomento, ColorMomento, FactorMomento, GrupoMomento},
                                  {DiagramaNormal, ColorNormal, FactorNormal, GrupoNormal},
                                  {DiagramaCorte, ColorCorte, FactorCorte, GrupoCorte}};
    for (int b = 1; b <= m.NumBarras; ++b) {
        const double L = m.LongBarra(b);
        const double a = m.AnguloBarra(b);
        const int i = m.BarraI[b];
        for (const Diagrama& d : diagramas) {
            if (!d.activo)
                continue;
            p.ColorLapiz(d.color);
            auto curva = [&](int slot) {
                const TResBarra& r = m.ResBarra(slot, b);
                Punto anterior;
                for (int k = 1; k <= 11; ++k) {
                    const Punto s{m.NodoX[i] + std::cos(a) * (k - 1) * L / 10,
                                  m.NodoY[i] + std::sin(a) * (k - 1) * L / 10};
                    const double v = r.at(d.grupo, k) / d.factor;
                    const Punto q{s.x + v * std::sin(a), s.y - v * std::cos(a)};
                    p.Linea(s.x, s.y, q.x, q.y);
                    if (k > 1)
                        p.Linea(anterior.x, anterior.y, q.x, q.y);
                    anterior = q;
                }
            };
            curva(Hipotesis);
            // The following slot is added as a second curve. When Hipotesis is NumHipotesis + 1,
            // the pair is the same two slots that FactoresDiagramas measures.
            if (SoloEnvolventes)
                curva(Hipotesis + 1);
            p.ColorLapiz(frame::ColorLinea);
        }
    }
}

} // namespace ktx
