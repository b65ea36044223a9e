/*
 * Supplies the plane frame's own part of a report whose page and sheet layout is run by the base
 * InformePlano. The overrides return column definitions, rows and unit factors, and the base
 * fetches them through virtual calls. Values are read from modelo_ in the model's units and
 * multiplied by the factors in Opciones: U1 for geometry, U2 for loads, U3 for displacements and
 * reactions, U4 for internal forces. Page and worksheet versions of a table are separate methods
 * that must be kept in step. The last methods compute deflections, reaction sums and the displaced
 * shape, which need the results of a finished calculation.
 */
#include "frame/ui/ktx_informe.h"

#include "output/informe_plano_impl.h"
#include "structure/data/esquemas_portico.h"
#include "structure/util/formatting.h"

#include <cmath>

namespace shared {
// Compiles the members of the shared report for TKantra in this file, which is why the
// implementation header is included here.
template class InformePlano<ktx::TKantra>;
} // namespace shared

namespace ktx {

using shared::Alineacion;
using shared::Celda;
using shared::FormatoEntero;
using shared::FormatoReal;

namespace {

// The shared report picks results by its own group numbers. If either set is renumbered, the build
// stops here instead of printing shears under the heading of normal forces.
static_assert(GrupoMomento == shared::GrupoPlanoMomento && GrupoCorte == shared::GrupoPlanoCorte
              && GrupoNormal == shared::GrupoPlanoNormal);

constexpr double kPi = std::numbers::pi;

// The order of each list is a contract with the methods below: restricciones follows the
// settlements and then the springs of Restriccion, cargasBarra the six values of CargasBarra, and
// solicitaciones the factors of FactoresSolicitaciones. The diagramas list has another order,
// Normal before Corte, and unidadesDiagramas goes with that one. The padded texts are for the
// page, those ending in Hoja for the worksheet.
shared::TextosPlano Textos()
{
    shared::TextosPlano t;
    t.grilla = false;
    t.detalles = true;
    t.restricciones = {" R-X",     " R-Y",     " R-G",      "   Cor-X", "   Cor-Y",
                       "   Cor-G", "   KApo-X", "   KAPo-Y", "   KApo-G"};
    t.restriccionesHoja = {"R-X", "R-Y", "R-G", "Cor-X", "Cor-Y", "Cor-G", "KApo-X", "KAPo-Y", "KApo-G"};
    // The literal is split after \xED because a hex escape takes in every hex digit that follows,
    // and the d and a of the next letters would be read as part of it.
    t.leyendaCargas = {
        "Cod.  Descripci\xF3n  L1 L2  qN1 qN2  qT1 qT2",
        "1/2   Distribu\xED" "da   X  X   X   X    X   X ",
        "  3   Fuerza        X      X        X     ",
        "  4   Momento       X                     ",
        "  5   Temperatura          X   X          ",
    };
    t.leyendaCargasHoja = t.leyendaCargas;
    t.cargasBarra = {"       L1", "       L2", "       qN1", "       qN2", "       qT1", "       qT2"};
    t.cargasNodo = {"       F-X", "       F-Y", "   Momento"};
    t.desplazamientos = {"  X ", "  Y ", "  G "};
    t.reacciones = {"  X ", "  Y ", "  M "};
    t.solicitaciones = {"Momento", "Corte", "Normal"};
    t.diagramas = {"Momento", "Normal", "Corte"};
    t.unidadesDiagramas = {" tm por m", " t por m", " t por m"};
    return t;
}

const shared::TextosPlano kTextos = Textos();

} // namespace

InformeKtx::InformeKtx(shared::TImpresora& impresora, const TKantra& modelo, shared::TablaTrabajo& cargas,
                       shared::TablaTrabajo& cargasNodo)
    : InformePlano(impresora, kTextos, shared::DecimalesPlanos<TablaKtx>(), modelo, cargas, cargasNodo)
{
}

// The program's tables.

// The frame's nodes may be hinged as a whole.
shared::ColumnasTabla InformeKtx::ColumnasNodos() const
{
    // A reference to the model itself, so the lambdas that capture it stay valid after this method
    // returns. A local value captured by reference would dangle.
    const TKantra& m = modelo_;
    shared::ColumnasTabla t = InformePlano::ColumnasNodos();
    t.columnas.push_back(
        {42, " Articulado", [&m](int n) { return std::string(m.NodoArt[n] == 1 ? "     SI" : "     --"); }});
    // The added column starts at 42 and its heading is 11 characters wide, so the table now ends
    // at 53. Move both together.
    t.fin = 53;
    return t;
}

std::vector<shared::ColumnaHoja> InformeKtx::ColumnasHojaNodos() const
{
    const TKantra& m = modelo_;
    std::vector<shared::ColumnaHoja> columnas = InformePlano::ColumnasHojaNodos();
    columnas.push_back(
        {"Articulado",
         [&m](int n) { return Celda{shared::Rotulo{Alineacion::Centro, m.NodoArt[n] == 1 ? "SI" : "--"}}; },
         Alineacion::Centro});
    return columnas;
}

namespace {

// The material's modulus and the section's area and inertia of a bar, as the decimals the model's
// singles stand for; 0 when unassigned.
struct DatosBarra {
    double E = 0, F = 0, J = 0;
};

// The indices are tested before the tables are read, so a bar with no material or section gives
// zeros without touching entry 0.
DatosBarra Datos(const TKantra& m, int b)
{
    const int sec = m.BarraSec[b];
    const int mat = m.BarraMat[b];
    using shared::DecimalDeSimple;
    return {mat >= 1 ? DecimalDeSimple(m.Materiales.Mat[mat].E) : 0.0,
            sec >= 1 ? DecimalDeSimple(m.Secciones.Sec[sec].F) : 0.0,
            sec >= 1 ? DecimalDeSimple(m.Secciones.Sec[sec].J) : 0.0};
}

// Code 2 is a hinge at end i, 1 a hinge at end j and 3 a hinge at both. Any other code prints as
// not hinged at either end.
bool ArticuladaI(int rel) { return rel == 2 || rel == 3; }
bool ArticuladaJ(int rel) { return rel == 1 || rel == 3; }

} // namespace

shared::ColumnasTabla InformeKtx::ColumnasBarras() const
{
    const TKantra& m = modelo_;
    // Copied, and captured by value below, because the lambdas run after this method has returned.
    const shared::UnidadesGrupo u = Opciones.U1;
    // Each start is the previous start plus the field width, with a blank before some columns: L
    // begins at 15 and takes 10, so E begins at 26. E scales as force over length squared, F as
    // length squared and J as length to the fourth: with u.L = 100 and u.F = 1, an E of 2100000
    // prints as 210.00 and an F of 0.09 as 900.
    return {{{2, " Barra", [&m](int b) { return FormatoEntero("6", m.BarraNro[b]); }},
             {9, " Ai", [&m](int b) { return std::string(ArticuladaI(m.BarraRel[b]) ? " SI" : " --"); }},
             {12, " Aj", [&m](int b) { return std::string(ArticuladaJ(m.BarraRel[b]) ? " SI" : " --"); }},
             {15, "    L", [&m, u](int b) { return FormatoReal("10.2", m.LongBarra(b) * u.L); }},
             {26, "     E", [&m, u](int b) { return FormatoReal("12.2", Datos(m, b).E * u.F / u.L / u.L); }},
             {39, "     F", [&m, u](int b) { return FormatoReal("12.6", Datos(m, b).F * u.L * u.L); }},
             {52, "     J", [&m, u](int b) { return FormatoReal("12.8", Datos(m, b).J * u.L * u.L * u.L * u.L); }}},
            65};
}

std::vector<shared::ColumnaHoja> InformeKtx::ColumnasHojaBarras() const
{
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo u = Opciones.U1;
    auto marca = [](bool si) { return Celda{shared::Rotulo{Alineacion::Centro, si ? "SI" : "--"}}; };
    const int dL = decimalesHoja_.coordenadas;
    // The decimals come from the field definitions of the material and section tables, so the
    // sheet follows the precision declared there.
    const int dE = shared::DecimalesCampo(TablaKtx::MAT, "vale");
    const int dF = shared::DecimalesCampo(TablaKtx::SEC, "valf");
    const int dJ = shared::DecimalesCampo(TablaKtx::SEC, "valj");
    // The factors already applied to the values, handed over beside each one. They must match the
    // products written in the cells below.
    const double fE = u.F / u.L / u.L, fF = u.L * u.L, fJ = fF * fF;
    return {{"Barra", [&m](int b) { return Celda{int32_t(m.BarraNro[b])}; }},
            {"Ai", [&m, marca](int b) { return marca(ArticuladaI(m.BarraRel[b])); }, Alineacion::Centro},
            {"Aj", [&m, marca](int b) { return marca(ArticuladaJ(m.BarraRel[b])); }, Alineacion::Centro},
            {"L", [&m, u, dL](int b) { return Celda{shared::NumeroHoja{m.LongBarra(b) * u.L, dL, u.L}}; }},
            {"E", [&m, u, dE, fE](int b) { return Celda{shared::NumeroHoja{Datos(m, b).E * u.F / u.L / u.L, dE, fE}}; }},
            {"F", [&m, u, dF, fF](int b) { return Celda{shared::NumeroHoja{Datos(m, b).F * u.L * u.L, dF, fF}}; }},
            {"J", [&m, u, dJ, fJ](int b) {
                 return Celda{shared::NumeroHoja{Datos(m, b).J * u.L * u.L * u.L * u.L, dJ, fJ}};
             }}};
}

shared::FilaRestriccion InformeKtx::Restriccion(int r) const
{
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo& u = Opciones.U1;
    // Rotations are multiplied by g, so a rotational stiffness, a moment per rotation, is divided
    // by it. With g = 100 and the other factors 1, a settlement of 0.01 becomes 1 and a stiffness
    // of 500 becomes 5.
    const double g = shared::FactorGiro(u.G);
    const auto c = [&](const auto& valores) { return shared::DecimalDeSimple(valores[r]); };
    return {m.NodoNro[m.ApoyoNodo[r]],
            m.ApoyoCod[r],
            {c(m.Cedimientos.CX) * u.L, c(m.Cedimientos.CY) * u.L, c(m.Cedimientos.CG) * g},
            {c(m.Resortes.KX) * u.F / u.L, c(m.Resortes.KY) * u.F / u.L, c(m.Resortes.KG) * u.F * u.L / g},
            {u.L, u.L, g},
            {u.F / u.L, u.F / u.L, u.F * u.L / g}};
}

std::vector<shared::CargaBarraInforme> InformeKtx::CargasBarra(int h)
{
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo& u = Opciones.U2;
    std::vector<shared::CargaBarraInforme> filas;
    CargasBarraAplicadas(h, [&](int b, const shared::Fila& def, double f) {
        const double L = m.LongBarra(b);
        const double t = m.AnguloBarra(b);
        // A load given in the bar's axes gets the bar's angle added, so a is measured in the
        // global axes in both cases and a - t is the angle to the bar.
        const double a = def.Num("long") > 0.9 ? def.Num("angu") + t : def.Num("angu");
        const int tipo = def.Ent("tipo");
        const double k = shared::FactorTipoCarga(tipo, u);
        // The factor f of the load in this hypothesis scales the intensities only, never the
        // positions. k converts units and depends on the type of load.
        const double q1 = def.Num("vqu1") * f * k;
        const double q2 = def.Num("vqu2") * f * k;
        // Positions are stored as percentages of the bar: 25 on a bar of length 4 is 1, before the
        // unit factor.
        const double L1 = def.Num("lon1") * L / 100 * u.L;
        const double L2 = def.Num("lon2") * L / 100 * u.L;
        const std::vector<double> factores{u.L, u.L, k, k, k, k};
        // A temperature has no direction: its values are printed as given.
        if (tipo == 5)
            filas.push_back({m.BarraNro[b], tipo, {L1, L2, q1, q2, 0, 0}, factores});
        else
            filas.push_back({m.BarraNro[b],
                             tipo,
                             {L1, L2, q1 * std::cos(a - t), q2 * std::cos(a - t), q1 * std::sin(t - a),
                              q2 * std::sin(t - a)},
                             factores});
    });
    return filas;
}

std::array<double, 3> InformeKtx::FactoresCargaNodo() const
{
    const shared::UnidadesGrupo& u = Opciones.U2;
    return {u.F, u.F, u.F * u.L};
}

std::array<double, 3> InformeKtx::FactoresDesplazamiento() const
{
    const shared::UnidadesGrupo& u = Opciones.U3;
    return {u.L, u.L, u.G};
}

std::array<double, 3> InformeKtx::FactoresReaccion() const
{
    const shared::UnidadesGrupo& u = Opciones.U3;
    // U3.L is the unit of the displacements, so the length in the reaction moment is taken from U5
    // instead.
    return {u.F, u.F, u.F * Opciones.U5.L};
}

std::array<double, 3> InformeKtx::FactoresSolicitaciones() const
{
    const shared::UnidadesGrupo& u = Opciones.U4;
    return {u.F * u.L, u.F, u.F};
}

void InformeKtx::LineaOrden() { TextoOrden(modelo_.MaxIteraciones); }

void InformeKtx::HojaOrden(HojaWk1& hoja, int32_t fila) const
{
    hoja.Izquierda(0, fila, shared::TextoCalculo(modelo_.MaxIteraciones));
}

// Results of the frame alone.

std::pair<double, double> InformeKtx::ExtremosFlecha(int barra, int slot) const
{
    const TKantra& m = modelo_;
    const double a = m.AnguloBarra(barra);
    // Projects the node's displacement on the bar's left normal (-sin a, cos a): DY for a bar
    // running to the right, -DX for one running upwards.
    auto transversal = [&](int nodo) {
        const TResNodo& d = m.ResNodo(slot, nodo);
        return -std::sin(a) * d.DX() + std::cos(a) * d.DY();
    };
    return {transversal(m.BarraI[barra]), transversal(m.BarraJ[barra])};
}

double InformeKtx::FlechaMaxima(int barra, int slot) const
{
    const auto [ei, ej] = ExtremosFlecha(barra, slot);
    const TResBarra& r = modelo_.ResBarra(slot, barra);
    double flecha = 0;
    for (int k = 1; k <= 11; ++k) {
        // Chord ordinate minus elastic line at station k. With ends at 0 and 10, the chord at
        // station 6 is 5; an elastic line of 3 there gives 2. The strict comparison below keeps
        // the first of equal deviations, and a straight bar returns 0.
        const double d = ei + (ej - ei) * (k - 1) / 10.0 - r.at(GrupoElastica, k);
        if (std::fabs(d) > std::fabs(flecha))
            flecha = d;
    }
    return flecha;
}

InformeKtx::Sumas InformeKtx::SumaReacciones(int slot) const
{
    const TKantra& m = modelo_;
    Sumas s;
    // Without restrictions there is no first node to take moments about, so the sums stay at zero.
    if (m.NumApoyos < 1)
        return s;
    const int n1 = m.ApoyoNodo[1];
    for (int r = 1; r <= m.NumApoyos; ++r) {
        const int n = m.ApoyoNodo[r];
        const double rx = m.Reacciones.RX(slot, r);
        const double ry = m.Reacciones.RY(slot, r);
        s.X += rx;
        s.Y += ry;
        // Coordinates are widened to double before subtracting. An upward reaction of 5 placed 4
        // to the right of the first node adds -20, since clockwise is positive.
        s.M += m.Reacciones.RM(slot, r) + (double(m.NodoY[n]) - m.NodoY[n1]) * rx
               - (double(m.NodoX[n]) - m.NodoX[n1]) * ry;
    }
    return s;
}

double InformeKtx::SumaReaccion(int linea, int h) const
{
    const Sumas s = SumaReacciones(h);
    // Any line other than 0 and 1 gives the moment. All the sums are worked out again at each
    // call.
    return linea == 0 ? s.X : linea == 1 ? s.Y : s.M;
}

void InformeKtx::DetallesDesplazamientos()
{
    const TKantra& m = modelo_;
    const shared::OpcionesImpresion& o = Opciones;
    auto& p = Impresora;
    if (o.E11) {
        SaltoSiPasa(14);
        Linea += 2;
        shared::TablaInforme elastica = TablaResultados(
            "El\xE1stica", {2, 8, 13, 84, 91, 98}, {" Barra", "  L-x", shared::kCabeceraHipotesis, "   Min", "   Max"});
        IniciaTabla(elastica, 14);
        for (int b = 1; b <= m.NumBarras; ++b) {
            AntesDeFila(elastica, 14);
            for (int k = 1; k <= 11; ++k) {
                // The bar's number stands once per block, on the line of the seventh station.
                if (k == 7)
                    p.Texto(2, Linea + 6, FormatoEntero("6", m.BarraNro[b]));
                auto valor = [&](int s) { return m.ResBarra(s, b).at(GrupoElastica, k) * o.U3.L; };
                p.Texto(8, Linea + k - 1, FormatoReal("5.1", m.LongBarra(b) / 10 * (k - 1)));
                p.Texto(13, Linea + k - 1, TextosHipotesis("7.1", valor));
                p.Texto(84, Linea + k - 1, Envolvente("7.1", valor));
            }
            // Eleven stations and one blank line.
            Linea += 12;
        }
        CierraTabla(elastica);
    }
    if (o.FMA) {
        SaltoSiPasa(8);
        Linea += 2;
        std::vector<shared::Columna> columnas{
            {2, " Barra", [&m](int b) { return FormatoEntero("6", m.BarraNro[b]); }},
            {13, shared::kCabeceraHipotesis,
             [this, &o](int b) {
                 return TextosHipotesis("7.1", [&](int h) { return std::fabs(FlechaMaxima(b, h)) * o.U3.L; });
             }},
            {91, "   Max", [this, &o](int b) {
                 // The maximum is taken over the absolute deflections of the hypotheses, each
                 // measured from its own chord, and not from the envelope slots of the elastic
                 // line.
                 double mayor = 0;
                 for (int h = 1; h <= NumHipotesis; ++h)
                     mayor = std::max(mayor, std::fabs(FlechaMaxima(b, h)));
                 return FormatoReal("7.1", mayor * o.U3.L);
             }}};
        TablaDeFilas("Flecha M\xE1xima", columnas, 98, m.NumBarras, 8, {91});
    }
}

void InformeKtx::HojaDetallesDesplazamientos(HojaWk1& hoja, int32_t& r)
{
    // r is both input and output: it enters as the current row and leaves past the last row
    // written, so whatever follows continues from there.
    const TKantra& m = modelo_;
    const shared::OpcionesImpresion& o = Opciones;
    const int n = NumHipotesis;
    if (o.E11) {
        r += 4;
        hoja.Derecha(1, r, "Elastica");
        r += 1;
        CabeceraResultados(hoja, r, "Barra", "L-x");
        r += 1;
        for (int b = 1; b <= m.NumBarras; ++b) {
            hoja.Entero(1, r + 6, m.BarraNro[b]);
            for (int k = 1; k <= 11; ++k) {
                EscribeNumero(hoja, 2, r + k - 1, {m.LongBarra(b) / 10 * (k - 1), decimalesHoja_.coordenadas});
                // Slots n + 1 and n + 2 hold the envelope and go to the fixed columns 13 and 14
                // whatever n is: with n = 3, slot 4 lands in 13 and slot 5 in 14.
                for (int s = 1; s <= n + 2; ++s)
                    EscribeNumero(hoja, s <= n ? 2 + s : 12 + s - n, r + k - 1,
                                  {m.ResBarra(s, b).at(GrupoElastica, k) * o.U3.L, decimalesHoja_.solicitaciones,
                                      o.U3.L});
            }
            r += 12;
        }
    }
    if (o.FMA) {
        r += 4;
        hoja.Derecha(1, r, "Flecha M\xE1xima");
        r += 1;
        hoja.Derecha(1, r, "Barra");
        // Headings are written for the maximum number of hypotheses, though only the first n
        // columns get values, so Max keeps its place in column 14.
        for (int h = 1; h <= MaxHipotesis; ++h)
            hoja.Entero(2 + h, r, h);
        hoja.Derecha(14, r, "Max");
        r += 1;
        for (int b = 1; b <= m.NumBarras; ++b) {
            hoja.Entero(1, r, m.BarraNro[b]);
            double mayor = 0;
            for (int h = 1; h <= n; ++h) {
                const double d = std::fabs(FlechaMaxima(b, h));
                EscribeNumero(hoja, 2 + h, r, {d * o.U3.L, decimalesHoja_.solicitaciones, o.U3.L});
                mayor = std::max(mayor, d);
            }
            EscribeNumero(hoja, 14, r, {mayor * o.U3.L, decimalesHoja_.solicitaciones, o.U3.L});
            r += 1;
        }
    }
}

// The drawings of the frame: nodes move by their displacements, bars follow their elastic line
// across the chord of their moved ends.

InformeKtx::Punto InformeKtx::Nodo(int nodo, double f) const
{
    Punto p{modelo_.NodoX[nodo], modelo_.NodoY[nodo]};
    // With f = 0 the results are not read, so the undeformed drawing does not depend on them.
    if (f != 0) {
        const TResNodo& d = modelo_.ResNodo(Hipotesis, nodo);
        p.x += f * d.DX();
        p.y += f * d.DY();
    }
    return p;
}

std::pair<InformeKtx::Punto, InformeKtx::Punto> InformeKtx::ExtremosDeformados(double f, int barra) const
{
    const TKantra& m = modelo_;
    const double a = m.AnguloBarra(barra);
    auto mueve = [&](int nodo) {
        const TResNodo& d = m.ResNodo(Hipotesis, nodo);
        // Only the displacement along the bar moves the ends here. The part across it is already
        // in the elastic line that Deformada adds, and using the full displacement would count it
        // twice.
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
    // For a practically vertical chord the angle is set by the sign of dy, so a downward one gets
    // 3*pi/2 where atan2 would give -pi/2; both name the same direction. A chord of no length also
    // takes 3*pi/2.
    angulo = std::fabs(dx) > 1e-8 ? std::atan2(dy, dx) : (dy > 0 ? kPi / 2 : 3 * kPi / 2);
    const TResBarra& r = modelo_.ResBarra(Hipotesis, barra);
    std::array<Punto, 11> q;
    for (int k = 1; k <= 11; ++k) {
        const double v = f * r.at(GrupoElastica, k);
        // Stations divide the moved chord into ten parts, so station 6 falls at its middle.
        // Results count from 1 and the returned array from 0.
        const double s = (k - 1) * L / 10;
        q[static_cast<std::size_t>(k - 1)] = {i.x + std::cos(angulo) * s - std::sin(angulo) * v,
                                              i.y + std::sin(angulo) * s + std::cos(angulo) * v};
    }
    return q;
}

std::array<double, 3> InformeKtx::Resortes(int r) const
{
    const TKantra& m = modelo_;
    return {m.Resortes.KX[r], m.Resortes.KY[r], m.Resortes.KG[r]};
}

void InformeKtx::DibujaDeformada()
{
    // Loads and structure take the same factor so that both are drawn on the same displaced shape.
    DibujaCargas(FactorDeformada);
    DibujaEstructura(FactorDeformada);
}

} // namespace ktx
