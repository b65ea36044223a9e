/*
 * Fills in the shared plane report for a grid: its texts, the rows of bars, restrictions and
 * loads, the unit factors, the reaction sums and the points of the drawings. The values come from
 * the model, which is only read, and take their factors from the unit groups in Opciones when a
 * row is made. The drawing methods work in model coordinates instead and add the deflection, times
 * a factor f, to the page's y; f = 0 gives the undeformed plan. Texts, values and factors are
 * matched by position, so a change of order in one must be made in the others.
 */
#include "grid/ui/gvx_informe.h"

#include "grid/data/gvx_esquemas.h"
#include "output/informe_plano_impl.h"
#include "structure/util/formatting.h"

#include <cmath>

namespace shared {
// The explicit instantiation has to stand in the template's own namespace, with the definitions of
// the impl header in sight. It emits the members of the plane report for the grid's model in this
// translation unit.
template class InformePlano<gvx::TKantra>;
} // namespace shared

namespace gvx {

using shared::Celda;
using shared::FormatoEntero;
using shared::FormatoReal;
using shared::NumeroHoja;

namespace {

// The grid's result groups must carry the shared plane numbers, with torsion in the place of the
// normal force. Renumbering one side alone stops the build here.
static_assert(GrupoMomento == shared::GrupoPlanoMomento && GrupoCorte == shared::GrupoPlanoCorte
              && GrupoTorsor == shared::GrupoPlanoNormal);

shared::TextosPlano Textos()
{
    shared::TextosPlano t;
    t.grilla = true;
    t.detalles = false;
    // Every bar of a slab's border carries its loads and diagrams outwards in the plan.
    t.margenDibujo = 0.4;
    t.restricciones = {" R-Z",     " RYZ",      " RXZ",      "   Cor-Z", "  Cor-YZ",
                       "  Cor-XZ", "   KApo-Z", "  KAPo-YZ", "  KApo-XZ"};
    t.restriccionesHoja = {"R-Z", "R-YZ", "R-XZ", "Cor-Z", "Cor-YZ", "Cor-XZ", "KApo-Z", "KAPo-YZ", "KApo-XZ"};
    // The accents are single Latin-1 bytes. The literal is split after \xED because the d and a
    // that follow are hexadecimal digits and would be taken into the escape; the n after \xF3 is
    // not one and needs no split.
    t.leyendaCargas = {
        "Cod.  Descripci\xF3n    L1 L2  qN1 qN2 ",
        "1/2   Distribu\xED" "da     X  X   X   X  ",
        "  3   Fuerza          X      X      ",
        "  4   Momento Flexi\xF3n X      X      ",
        "  4   Momento Torsi\xF3n X          X  ",
        "  5   Temperatura            X   X  ",
    };
    t.leyendaCargasHoja = {
        "Cod.  Descripci\xF3n     L1 L2  qN1 qN2",
        "1/2   Distribu\xED" "da      X  X   X   X ",
        "  3   Fuerza           X      X     ",
        "  4   Momento Flexi\xF3n  X      X     ",
        "  4   Momento Torsi\xF3n  X          X ",
        "  5   Temperatura             X   X ",
    };
    t.cargasBarra = {"       L1", "       L2", "       qN1", "       qN2"};
    t.cargasNodo = {"       F-Z", "      M-YZ", "      M-XZ"};
    t.desplazamientos = {"  Z ", " YZ ", " XZ "};
    t.reacciones = {"  Z ", "  YZ", "  XZ"};
    t.solicitaciones = {"Momento Flexi\xF3n", "Corte", "Momento Torsi\xF3n"};
    // The diagrams go bending, torsion, shear, while the table of forces above goes bending,
    // shear, torsion. The units below follow the diagrams: tm, tm, t.
    t.diagramas = {"Momento Flexi\xF3n", "Momento Torsi\xF3n", "Corte"};
    t.unidadesDiagramas = {" tm por m", " tm por m", " t por m"};
    return t;
}

// Built during static initialisation, and the constructor of the report passes it on. A report
// must therefore not be created by a static initialiser of another translation unit, as the order
// between units is not fixed.
const shared::TextosPlano kTextos = Textos();

// The bar's material moduli and the section's constants, 0 when unassigned.
struct DatosBarra {
    double E = 0, G = 0, Jt = 0, J = 0;
};

DatosBarra Datos(const TKantra& m, int b)
{
    const int sec = m.BarraSec[b];
    const int mat = m.BarraMat[b];
    using shared::DecimalDeSimple;
    DatosBarra d;
    // A number below 1 means nothing is assigned and must not be used as an index. The zeros of d
    // then stay, so the bar still gets its row in the tables.
    if (mat >= 1) {
        d.E = DecimalDeSimple(m.Materiales.Mat[mat].E);
        d.G = DecimalDeSimple(m.Materiales.Mat[mat].G);
    }
    if (sec >= 1) {
        d.Jt = DecimalDeSimple(m.Secciones.Sec[sec].Jt);
        d.J = DecimalDeSimple(m.Secciones.Sec[sec].J);
    }
    return d;
}

// Jt and J are lengths to the fourth power, so their factor is the length factor to the fourth:
// 100 gives 100,000,000.
double Cuarta(double x) { return x * x * x * x; }

} // namespace

InformeGvx::InformeGvx(shared::TImpresora& impresora, const TKantra& modelo, shared::TablaTrabajo& cargas,
                       shared::TablaTrabajo& cargasNodo)
    : InformePlano(impresora, kTextos, shared::DecimalesPlanos<TablaGvx>(), modelo, cargas, cargasNodo)
{
}

// The functions hold the model by reference and the units by value, so the columns must not
// outlive the model, and a later change of Opciones does not reach them. E and G are forces per
// area, hence the two divisions by the length: with F = 1000 and L = 100 the factor is 0.1.
shared::ColumnasTabla InformeGvx::ColumnasBarras() const
{
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo u = Opciones.U1;
    return {{{2, " Barra", [&m](int b) { return FormatoEntero("6", m.BarraNro[b]); }},
             {9, "       L", [&m, u](int b) { return FormatoReal("12.2", m.LongBarra(b) * u.L); }},
             {22, "       E", [&m, u](int b) { return FormatoReal("12.2", Datos(m, b).E * u.F / u.L / u.L); }},
             {35, "       G", [&m, u](int b) { return FormatoReal("12.2", Datos(m, b).G * u.F / u.L / u.L); }},
             {48, "      Jt", [&m, u](int b) { return FormatoReal("12.8", Datos(m, b).Jt * Cuarta(u.L)); }},
             {61, "       J", [&m, u](int b) { return FormatoReal("12.8", Datos(m, b).J * Cuarta(u.L)); }}},
            74};
}

// Each real cell carries the converted value, its decimals and the factor that converted it; the
// two uses of the factor must stay equal. The decimals of E, G, Jt and J come from the fields of
// the material and section tables, so they follow the schema.
std::vector<shared::ColumnaHoja> InformeGvx::ColumnasHojaBarras() const
{
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo u = Opciones.U1;
    const int dL = decimalesHoja_.coordenadas;
    const int dE = shared::DecimalesCampo(TablaGvx::MAT, "vale");
    const int dG = shared::DecimalesCampo(TablaGvx::MAT, "valg");
    const int dJt = shared::DecimalesCampo(TablaGvx::SEC, "valf");
    const int dJ = shared::DecimalesCampo(TablaGvx::SEC, "valj");
    const double fE = u.F / u.L / u.L, fJ = Cuarta(u.L);
    return {{"Barra", [&m](int b) { return Celda{int32_t(m.BarraNro[b])}; }},
            {"L", [&m, u, dL](int b) { return Celda{NumeroHoja{m.LongBarra(b) * u.L, dL, u.L}}; }},
            {"E", [&m, fE, dE](int b) { return Celda{NumeroHoja{Datos(m, b).E * fE, dE, fE}}; }},
            {"G", [&m, fE, dG](int b) { return Celda{NumeroHoja{Datos(m, b).G * fE, dG, fE}}; }},
            {"Jt", [&m, fJ, dJt](int b) { return Celda{NumeroHoja{Datos(m, b).Jt * fJ, dJt, fJ}}; }},
            {"J", [&m, fJ, dJ](int b) { return Celda{NumeroHoja{Datos(m, b).J * fJ, dJ, fJ}}; }}};
}

// The rotational settlements are rotations and the rotational springs moments per rotation: they
// take the rotation unit (and the springs the force and length units), as the Z ones take theirs.
shared::FilaRestriccion InformeGvx::Restriccion(int r) const
{
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo& u = Opciones.U1;
    const double g = shared::FactorGiro(u.G);
    const auto c = [&](const auto& valores) { return shared::DecimalDeSimple(valores[r]); };
    // The two last triples are the factors of the two before them, in the same order Z, YZ, XZ. In
    // a rotational spring the rotation is the divisor, so g divides: with F = 1000, L = 100 and g
    // = 57.3 a stiffness of 1 becomes about 1745.
    return {m.NodoNro[m.ApoyoNodo[r]],
            m.ApoyoCod[r],
            {c(m.Cedimientos.CZ) * u.L, c(m.Cedimientos.CYZ) * g, c(m.Cedimientos.CXZ) * g},
            {c(m.Resortes.KZ) * u.F / u.L, c(m.Resortes.KYZ) * u.F * u.L / g, c(m.Resortes.KXZ) * u.F * u.L / g},
            {u.L, g, g},
            {u.F / u.L, u.F * u.L / g, u.F * u.L / g}};
}

// A load's value along Z times the hypothesis factor: the checker gives the sense of a force by
// its angle (2 pi up, -pi down, always relative to the bar). A point moment keeps in its angle
// only whether it bends (0 or more) or twists (below 0), and its value is the moment applied: it
// is listed in the column of its kind.
std::vector<shared::CargaBarraInforme> InformeGvx::CargasBarra(int h)
{
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo& u = Opciones.U2;
    std::vector<shared::CargaBarraInforme> filas;
    // Called with a bar, a load definition and the hypothesis factor f; each call adds one row.
    CargasBarraAplicadas(h, [&](int b, const shared::Fila& def, double f) {
        const double L = m.LongBarra(b);
        const double beta = m.AnguloBarra(b);
        const int tipo = def.Ent("tipo");
        const double angu = def.Num("angu");
        const double k = shared::FactorTipoCarga(tipo, u);
        double q1 = 0, q2 = 0;
        if (tipo == 4) {
            (angu >= 0 ? q1 : q2) = def.Num("vqu1") * f;
        } else {
            // With the flag set the angle is relative to the bar, and adding beta here cancels the
            // subtraction below: vqu1 = 2, f = 1.5 and an angle of -pi give q1 = -3. Without the
            // flag the angle is absolute and beta is really taken off.
            const double a = def.Num("long") > 0.9 ? angu + beta : angu;
            q1 = def.Num("vqu1") * std::cos(a - beta) * f;
            q2 = def.Num("vqu2") * std::cos(a - beta) * f;
        }
        // The positions are stored as percentages of the bar: lon1 = 25 on a bar of length 4 gives
        // 1, before the length factor.
        filas.push_back({m.BarraNro[b],
                         tipo,
                         {def.Num("lon1") * L / 100 * u.L, def.Num("lon2") * L / 100 * u.L, q1 * k, q2 * k},
                         {u.L, u.L, k, k}});
    });
    return filas;
}

// In the order of the node-load headings: the force F-Z, then the moments M-YZ and M-XZ.
std::array<double, 3> InformeGvx::FactoresCargaNodo() const
{
    const shared::UnidadesGrupo& u = Opciones.U2;
    return {u.F, u.F * u.L, u.F * u.L};
}

std::array<double, 3> InformeGvx::FactoresDesplazamiento() const
{
    const shared::UnidadesGrupo& u = Opciones.U3;
    return {u.L, u.G, u.G};
}

std::array<double, 3> InformeGvx::FactoresReaccion() const
{
    const double F = Opciones.U3.F;
    return {F, F * Opciones.U5.L, F * Opciones.U5.L};
}

// Bending, shear, torsion: the order of the texts in solicitaciones, not that of the diagrams.
std::array<double, 3> InformeGvx::FactoresSolicitaciones() const
{
    const shared::UnidadesGrupo& u = Opciones.U4;
    return {u.F * u.L, u.F, u.F * u.L};
}

// Nothing is printed, but the four lines are still taken up on the page.
void InformeGvx::LineaOrden() { Linea += 4; }

// Adds the contributions that the model gives for each restriction, counted from 1. Without
// restrictions the sums stay 0.
InformeGvx::Sumas InformeGvx::SumaReacciones(int slot) const
{
    Sumas s;
    for (int r = 1; r <= modelo_.NumApoyos; ++r) {
        const std::array<double, 3> a = modelo_.AporteReaccion(slot, r);
        s.Z += a[0];
        s.YZ += a[1];
        s.XZ += a[2];
    }
    return s;
}

double InformeGvx::SumaReaccion(int linea, int h) const
{
    const Sumas s = SumaReacciones(h);
    return linea == 0 ? s.Z : linea == 1 ? s.YZ : s.XZ;
}

// The drawings in plan: a node moves across the page by its deflection, a bar follows the
// deflection of its 11 stations; loads and hinges keep the bar's plan angle.

InformeGvx::Punto InformeGvx::Nodo(int nodo, double f) const
{
    Punto p{modelo_.NodoX[nodo], modelo_.NodoY[nodo]};
    // With f = 0 the results are not read at all. With f = 100 a deflection of 0.002 moves the
    // node by 0.2 in y.
    if (f != 0)
        p.y += f * modelo_.ResNodo(Hipotesis, nodo).W();
    return p;
}

// Also returns the plan angle of the undeformed bar through `angulo`. Unlike Nodo it looks up the
// results for f = 0 too.
std::array<InformeGvx::Punto, 11> InformeGvx::Deformada(double f, int barra, double& angulo) const
{
    const TKantra& m = modelo_;
    angulo = m.AnguloBarra(barra);
    const double L = m.LongBarra(barra);
    const int i = m.BarraI[barra];
    const TResBarra& r = m.ResBarra(Hipotesis, barra);
    std::array<Punto, 11> q;
    for (int k = 1; k <= 11; ++k) {
        // The stations count from 1 and divide the bar into tenths: on a length of 5, station 1 is
        // at 0, station 3 at 1 and station 11 at 5.
        const double s = (k - 1) * L / 10;
        // The array counts from 0, hence k - 1. The deflection goes to y whatever the angle of the
        // bar, as in Nodo, and is not turned with it.
        q[static_cast<std::size_t>(k - 1)] = {m.NodoX[i] + std::cos(angulo) * s,
                                              m.NodoY[i] + std::sin(angulo) * s + f * r.at(GrupoFlecha, k)};
    }
    return q;
}

// The stiffnesses as the model holds them, in the order Z, YZ, XZ, with no unit factor.
std::array<double, 3> InformeGvx::Resortes(int r) const
{
    const TKantra& m = modelo_;
    return {m.Resortes.KZ[r], m.Resortes.KYZ[r], m.Resortes.KXZ[r]};
}

// The loads are drawn on the undeformed plan, and the undeformed structure comes last, over the
// deflected one.
void InformeGvx::DibujaDeformada()
{
    DibujaCargas(0);
    DibujaEstructura(FactorDeformada);
    DibujaEstructura(0);
}

} // namespace gvx
