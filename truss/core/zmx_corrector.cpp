/*
 * Reads the data lines of a space truss into modelo_, checks the resulting model and adds
 * stabilisers at planar nodes. Each reader first settles the number and types of the fields, then
 * the codes and ranges, and only then writes to the model, so a line refused by those checks
 * leaves its data out. The readers that add elements or loads finish with VerificaModelo. Some
 * lines depend on earlier ones: self-weight needs a load state, and the steel factors need both
 * the design standard and the hypotheses.
 */
#include "truss/core/zmx_corrector.h"

#include "truss/core/zmx_vars.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace zmx {

namespace {

constexpr shared::EstiloMensaje EstiloPlanos { shared::ColorMensaje::AzulMarino, true, false };

// The sign is mandatory and the axis must be upper case: "-Z" passes, while "Z" and "-z" do not.
bool EsDireccion(const std::string& d)
{
    return d == "+X" || d == "+Y" || d == "+Z" || d == "-X" || d == "-Y" || d == "-Z";
}

// A whole-number code of a field, far values kept far so that no code matches them.
double Codigo(double v) { return std::round(std::fabs(v) < 1e9 ? v : 1e9); }

// A node moves along X, Y and Z and does not turn; a node load is a force along each axis.
const shared::TextoEstructura TextoReticulado { true, { { { "X", false }, { "Y", false }, { "Z", false } } }, "El cedimiento",
    false, { { { "La fuerza X", shared::ComponenteCarga::Fuerza }, { "La fuerza Y", shared::ComponenteCarga::Fuerza },
               { "La fuerza Z", shared::ComponenteCarga::Fuerza } } } };

} // namespace

const shared::TextoEstructura& TextoZmx() { return TextoReticulado; }

// The check is the only one to touch the model's bars from its start to its copy.
void Corrector::Limpia()
{
    CorrectorEstructura::Limpia();
    modelo_.IndexaBarras(true);
}

void Corrector::CopiaModelo()
{
    // Ends the indexing that Limpia switched on, and does so before the base class copies the
    // model.
    modelo_.IndexaBarras(false);
    CorrectorEstructura::CopiaModelo();
}

void Corrector::LeeBarras()
{
    DatosBarra barra;
    if (!LeeBarra(false, true, barra))
        return;
    // A dimr below 1e-8, zero included, sets diml to 1; a dimr of 0.5 leaves it at 0.
    const double diml = barra.dimr < 1e-8 ? 1.0 : 0.0;
    modelo_.AgregaBarra(V(1), V(2), V(3), barra.dimr, diml);
    VerificaModelo();
}

void Corrector::LeeMateriales()
{
    if (!TipificaForma(8, { { Entero, Real, Real }, { Entero, Real, Real, Texto, Real } }))
        return;
    // The three-field form carries no letter and keeps '0'; LeeLetra is reached only with five
    // fields.
    char tipo = '0';
    if (NF() == 5 && !LeeLetra(4, "A", 40, tipo))
        return;
    const double L = FactorL;
    // Stresses scale with force over length squared and specific weight with force over length
    // cubed. With FactorF = 1 and FactorL = 0.01 the multipliers are 10,000 and 1,000,000.
    const double tension = FactorF / (L * L);
    const double sfl = V(5) * tension;
    // The yield stress is required only in the five-field form, and it is compared after
    // conversion to the model's units.
    if (NF() == 5 && sfl < 1e-8) {
        Mensaje(41);
        return;
    }
    const double E = V(2) * tension;
    const double pe = V(3) * FactorF / (L * L * L);
    const std::string material = De("del material", V(1));
    if (!ModuloPositivo(E, material))
        return;
    // Some literals are split after a hexadecimal escape because the next letter, such as d or f,
    // is itself a hexadecimal digit and would be read as part of the escape.
    if (!Caben(material,
            { { E, "TzMat", "vale", "El m\xF3" "dulo E" }, { pe, "TzMat", "valg", "El peso espec\xED" "fico" },
                { sfl, "TzMat", "sfl", "La tensi\xF3n de fluencia" } }))
        return;
    modelo_.AgregaMaterial(V(1), E, pe, sfl, tipo);
    VerificaModelo();
}

void Corrector::LeeSecciones()
{
    if (!TipificaForma(9, { { Entero, Real }, { Entero, Entero, Entero }, { Entero, Entero, Entero, Real } }))
        return;
    const double area = FactorL * FactorL;
    // The short form gives only the area, so the profile and group arguments are passed as 0.
    if (NF() == 2) {
        if (!Caben("de la secci\xF3n", V(1), { { V(2) * area, "TzSec", "valf", "El \xE1rea" } }))
            return;
        modelo_.AgregaSeccion(V(1), V(2) * area, 0, 0);
        VerificaModelo();
        return;
    }
    // The field count and the code must agree: three fields need a profile code other than 0,
    // while four need code 0 because they bring their own area. Codigo rounds, so 0.3 counts as 0.
    const double codigo = Codigo(V(3));
    if (NF() == 3 && codigo == 0) {
        Mensaje(54);
        return;
    }
    if (NF() == 4 && codigo != 0) {
        Mensaje(55);
        return;
    }
    const std::string seccion = De("de la secci\xF3n", V(1));
    if (!Caben(seccion,
            { { V(2), "TzSec", "valg", "El grupo del perfil" },
                { V(3), "TzSec", "valc", "El c\xF3" "digo del perfil" } }))
        return;
    // Truncation comes first, so 3.7 gives group 3 where rounding alone would give 4. Codigo then
    // limits far values to 1e9, which a 32-bit integer can hold, so the cast cannot overflow.
    const auto grupo = static_cast<std::int32_t>(Codigo(std::trunc(V(2))));
    // With a profile the model takes the area from the profile table; the group stays with the
    // section for the steel design either way.
    if (NF() == 3)
        modelo_.AgregaSeccion(V(1), V(2), V(3), grupo);
    else if (Caben(seccion, { { V(4) * area, "TzSec", "valf", "El \xE1rea" } }))
        modelo_.AgregaSeccion(V(1), V(4) * area, 0, grupo);
    else
        return;
    VerificaModelo();
}

void Corrector::LeePesoPropio()
{
    if (NF() != 1) {
        Mensaje(34);
        return;
    }
    if (!TipificaCampos({ Texto }))
        return;
    if (!EsDireccion(Campo(1))) {
        Mensaje(34);
        return;
    }
    // The weight is loaded into the current load state, so the line is refused while estadoCarga
    // is still 0.
    if (estadoCarga == 0) {
        Mensaje(20);
        return;
    }
    // A load too large for the model arrives as an exception; it becomes an error on this line,
    // and the return skips VerificaModelo.
    try {
        modelo_.PesoPropio(Campo(1), estadoCarga);
    } catch (const shared::ValorNoCabe&) {
        ErrorLinea("El peso propio de las barras es demasiado grande para cargarlo en sus nodos");
        return;
    }
    VerificaModelo();
}

void Corrector::LeeCalculo()
{
    if (!TipificaForma(35, { { Entero }, { Entero, Real } }))
        return;
    const double orden = Codigo(V(1));
    if (orden != 1 && orden != 2) {
        Mensaje(35);
        return;
    }
    // The tolerance is a percentage, and a value of practically zero becomes 1 %. ChequeosLogicos
    // later takes a stored zero to mean that no calculation type was given, so this default also
    // marks the line as read.
    double tolerancia = V(2);
    if (std::fabs(tolerancia) < 1e-8)
        tolerancia = 1.0;
    // The limits sit just outside 0.01 and 10, so that rounding cannot refuse those two values.
    // First order skips this test because it does not iterate.
    if (orden == 2 && (tolerancia < 0.009 || tolerancia > 10.01)) {
        Mensaje(36);
        return;
    }
    // Second order gets up to 25 iterations and first order 0. A tolerance of 0.5 is stored as the
    // fraction 0.005.
    modelo_.MaxIteraciones = orden == 2 ? 25 : 0;
    modelo_.Convergencia.tolerance = std::fabs(tolerancia / 100.0);
}

void Corrector::LeeGNodos() { LeeGeneracion(5, 37); }

void Corrector::LeeGBarras() { LeeGeneracion(7, 39); }

void Corrector::LeeGeneracion(int campos, int mensaje)
{
    if (NF() != campos) {
        Mensaje(mensaje);
        return;
    }
    if (!TipificaCampos(std::vector<shared::TipoCampo>(static_cast<std::size_t>(campos), Entero)))
        return;
    bool ceros = false;
    // The loop goes on after a zero, so each one gets its own message before the line is refused.
    // Truncation makes 0.5 count as zero too, while negative whole numbers pass.
    for (int k = 1; k <= campos; ++k)
        if (std::trunc(V(k)) == 0) {
            Mensaje(38);
            ceros = true;
        }
    if (ceros)
        return;
    // The field count also selects the generator: 5 for nodes, 7 for bars.
    if (campos == 5)
        modelo_.GeneraNodos(V(1), V(2), V(3), V(4), V(5));
    else
        modelo_.GeneraBarras(V(1), V(2), V(3), V(4), V(5), V(6), V(7));
    VerificaModelo();
}

void Corrector::LeeDimensionamiento()
{
    if (!TipificaForma(42, { { Entero }, { Entero, Entero } }))
        return;
    const double norma = Codigo(V(1));
    if (norma != 1 && norma != 2 && norma != 3) {
        Mensaje(43);
        return;
    }
    const double vinculos = Codigo(V(2));
    // Only standard 1 restricts this code, to two digits that are each 1 or 2; the other standards
    // accept whatever fits its field.
    if (norma == 1 && vinculos != 11 && vinculos != 12 && vinculos != 21 && vinculos != 22) {
        Mensaje(44);
        return;
    }
    if (!Caben("", { { vinculos, "TzPro", "vext", "El c\xF3" "digo de v\xEDnculos extremos" } }))
        return;
    // Both values went through Codigo, whose magnitude never exceeds 1e9, so the casts to 32 bits
    // are in range.
    modelo_.ParAcero.NORM = static_cast<std::int32_t>(norma);
    modelo_.ParAcero.VEXT = static_cast<std::int32_t>(vinculos);
}

void Corrector::LeeUniones()
{
    if (NF() != 7) {
        Mensaje(45);
        return;
    }
    if (!TipificaCampos({ Entero, Real, Real, Real, Real, Entero, Entero }))
        return;
    const double tipo = Codigo(V(1));
    const double caras = Codigo(V(6));
    const double cortes = Codigo(V(7));
    if (tipo != 1) {
        Mensaje(46);
        return;
    }
    if (V(2) < 1e-8) {
        Mensaje(47);
        return;
    }
    if (caras != 1 && caras != 2) {
        Mensaje(48);
        return;
    }
    if (cortes != 1 && cortes != 2) {
        Mensaje(49);
        return;
    }
    if (!Caben("del bul\xF3n",
            { { V(2), "TzPro", "taub", "La tensi\xF3n Tau" }, { V(3), "TzPro", "dmi", "El di\xE1metro m\xEDnimo" },
                { V(4), "TzPro", "dma", "El di\xE1metro m\xE1ximo" }, { V(5), "TzPro", "holg", "La holgura" } }))
        return;
    shared::TParAcero& p = modelo_.ParAcero;
    // Type 1 is the only one that gets past the checks above, so the constant equals the value
    // read.
    p.UTIP = 1;
    p.TAUB = V(2);
    p.DMI = V(3);
    p.DMA = V(4);
    p.HOLG = V(5);
    p.CARB = static_cast<std::int32_t>(caras);
    p.SECC = static_cast<std::int32_t>(cortes);
}

void Corrector::LeeHipotesisD()
{
    // NORM stays 0 until LeeDimensionamiento accepts a standard, so that line must come before
    // this one.
    if (modelo_.ParAcero.NORM == 0) {
        Mensaje(50);
        return;
    }
    std::vector<shared::TipoCampo> tipos(static_cast<std::size_t>(NF()), Real);
    if (!TipificaCampos(tipos))
        return;
    // One factor is expected for each hypothesis the model holds at this moment, so the hypotheses
    // must be read earlier.
    const int hipotesis = modelo_.NumHipotesis;
    if (NF() != hipotesis) {
        Mensaje(51);
        return;
    }
    for (int h = 1; h <= hipotesis; ++h) {
        const double caso = Codigo(V(h));
        if (modelo_.ParAcero.NORM == 2 && caso != 1 && caso != 2) {
            Mensaje(52);
            return;
        }
    }
    for (int h = 1; h <= hipotesis; ++h)
        if (V(h) < 1e-8) {
            Mensaje(53);
            return;
        }
    for (int h = 1; h <= hipotesis; ++h)
        if (!Caben("de la hip\xF3tesis", h, { { V(h), "TzHfa", "facd", "El factor del acero" } }))
            return;
    // Stored in a separate loop after all the checks, so that one bad factor does not leave the
    // list half replaced. Hypotheses count from 1.
    for (int h = 1; h <= hipotesis; ++h)
        modelo_.FactorHipAcero[h] = static_cast<float>(V(h));
}

void Corrector::ChequeosLogicos()
{
    // The bars at each node are gathered once and serve the whole loop. Messages use NodoNro, the
    // node's own number, rather than its index i.
    const TKantra::BarrasEnNodos barras(modelo_);
    for (int i = 1; i <= modelo_.NumNodos; ++i)
        if (modelo_.NodoMalSustentado(i, barras))
            ErrorLogico("El Nodo " + std::to_string(modelo_.NodoNro[i]) + " Esta mal sustentado");
    ChequeaBarrasYApoyos();
    if (std::fabs(modelo_.Convergencia.tolerance) < 1e-8)
        ErrorLogico("No se defini\xF3 el tipo de CAlCULO");
}

void Corrector::AgregaAlResumen()
{
    // The counts are saved before NodosPlanos runs, because the stabilisers raise them and the
    // original sizes could not be read from the model afterwards.
    modelo_.NumNodosOriginal = modelo_.NumNodos;
    modelo_.NumBarrasOriginal = modelo_.NumBarras;
    modelo_.NumRestriccionesOriginal = modelo_.NumApoyos;
    MuestraPaso("Nodos Planos");
    if (NodosPlanos() == 0)
        return;
    LineaMensajes();
    LineaMensajes("Total con Nodos Planos");
    LineasCuentas(Cuentas());
    LineaMensajes();
}

int Corrector::NodosPlanos()
{
    modelo_.ToleranciaPlanos = ToleranciaPlanos;
    int agregados = 0;
    // The count is fixed before the loop because stabilisers append nodes, and those must not be
    // examined in turn.
    const int nodos = modelo_.NumNodos;
    // A stabiliser only adds a bar at the node it ties and at its own new node: the nodes still to
    // come keep the bars they had.
    const TKantra::BarrasEnNodos barras(modelo_);
    for (int n = 1; n <= nodos; ++n) {
        // A false result has two meanings: the node needed no stabiliser, or the stabiliser
        // failed, which only the model's error flag tells apart.
        if (!modelo_.NodoPlano(n, barras)) {
            // A stabiliser that does not fit leaves the node a mechanism: the structure cannot be
            // calculated as it stands.
            if (modelo_.Error.flag != 0)
                ErrorLogico(modelo_.TextoError());
            continue;
        }
        // The heading is written with the first stabiliser, so a model without planar nodes prints
        // none of it.
        if (++agregados == 1) {
            LineaMensajes(std::string(), EstiloPlanos);
            LineaMensajes("NODOS PLANOS", EstiloPlanos);
            LineaMensajes(std::string(), EstiloPlanos);
        }
        // The bar just added is the last one in the model, so NumBarras is its index.
        LineaMensajes("Se agreg\xF3 al Nodo " + std::to_string(modelo_.NodoNro[n]) + " la Barra "
                + std::to_string(modelo_.BarraNro[modelo_.NumBarras]),
            EstiloPlanos);
    }
    if (agregados > 0) {
        LineaMensajes();
        LineaMensajes("RESUMEN NODOS PLANOS");
        // Each stabiliser brings one node and one bar, so the same counter serves both totals.
        LineaMensajes("Nodos Agregados    : " + std::to_string(agregados));
        LineaMensajes("Barras Agregadas   : " + std::to_string(agregados));
    }
    return agregados;
}

} // namespace zmx
