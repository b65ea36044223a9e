/*
 * Turns the data lines of a plane-frame project text into entries of modelo_. As a rule a section
 * reader matches the fields of its line to the accepted forms, converts the values with FactorF,
 * FactorL and FactorG, checks their ranges and their fit in the project table columns, and then
 * adds the entry; a failed check ends the reader early. Hypotheses must be in the model before the
 * earthquake and steel-factor lines, which are tested against NumHipotesis. ChequeosLogicos judges
 * the model as a whole, so it needs the sections read first.
 */
#include "frame/core/ktx_corrector.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

namespace ktx {

namespace {

// Direction words of a load line and the angle (degrees) each stands for.
struct Direccion {
    const char* palabra;
    double grados;
    // Set for the words ending in L, whose angle is measured from the bar's own axes.
    bool local;
};
// Angles grow counterclockwise from +Y, so -X is 90 and +X is 270. Words are compared whole, so
// "+X" does not catch "+XL".
constexpr std::array<Direccion, 8> Direcciones { {
    { "+X", 270.0, false },
    { "-X", 90.0, false },
    { "+Y", 0.0, false },
    { "-Y", 180.0, false },
    { "+XL", 270.0, true },
    { "-XL", 90.0, true },
    { "+YL", 0.0, true },
    { "-YL", 180.0, true },
} };

// A node has two translations and a rotation in its plane; a node load two forces and a moment.
const shared::TextoEstructura TextoPortico { false, { { { "X", false }, { "Y", false }, { "G", true } } }, "El cedimiento",
    false, { { { "La fuerza X", shared::ComponenteCarga::Fuerza }, { "La fuerza Y", shared::ComponenteCarga::Fuerza },
        { "El momento", shared::ComponenteCarga::Momento } } } };

} // namespace

const shared::TextoEstructura& TextoKtx() { return TextoPortico; }

std::string Corrector::TextoAngulo(double radianes, double factorG)
{
    // Adding 0.0 turns a negative zero into a plain one, so no "-0.0000" is written. With degrees,
    // 270 gives "270"; with radians the same direction gives "4.7124". The buffer holds even the
    // largest double in fixed notation, which has 309 digits.
    const double valor = radianes / factorG;
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, valor + 0.0, std::chars_format::fixed,
        valor > 10.0 ? 0 : 4);
    return std::string(buffer, r.ptr);
}

void Corrector::LeeBarras()
{
    DatosBarra barra;
    if (!LeeBarra(true, true, barra))
        return;
    modelo_.AgregaBarra(V(1), V(2), V(3), barra.artI, barra.artJ, barra.dimr);
    VerificaModelo();
}

void Corrector::LeeMateriales()
{
    // The letter in field 4 comes with at least a fifth field; a line of three fields keeps type
    // '0'.
    if (!TipificaForma(8,
            { { Entero, Real, Real },
              { Entero, Real, Real, Texto, Real },
              { Entero, Real, Real, Texto, Real, Real },
              { Entero, Real, Real, Texto, Real, Real, Real },
              { Entero, Real, Real, Texto, Real, Real, Real, Bandera } }))
        return;
    char tipo = '0';
    if (NF() > 3 && !LeeLetra(4, "HAM", 40, tipo))
        return;
    const double crp = NF() >= 7 ? V(7) : 1.0;
    // Stresses are force over length squared, so E, br and bs share this one factor, and the
    // checks below see converted values.
    const double tension = FactorF / (FactorL * FactorL);
    const double E = V(2) * tension;
    const double br = V(5) * tension;
    const double bs = V(6) * tension;
    if (tipo == 'A' && br < 1e-8) {
        Mensaje(47);
        return;
    }
    if (!ValidaHormigon(tipo, br, bs, crp, 41, 45))
        return;
    const std::string material = De("del material", V(1));
    if (!ModuloPositivo(E, material))
        return;
    // br is tested against two columns, par1 and par4. The literals are split after \xF3 because a
    // following "d" would be read as another hexadecimal digit of the escape.
    if (!Caben(material,
            { { E, "TzMat", "vale", "El m\xF3" "dulo E" }, { V(3), "TzMat", "valt", "El coeficiente t\xE9rmico" },
                { br, "TzMat", "par1", tipo == 'A' ? "La tensi\xF3n de fluencia" : "El valor Br" },
                { br, "TzMat", "par4", tipo == 'A' ? "La tensi\xF3n de fluencia" : "El valor Br" },
                { bs, "TzMat", "par2", "El valor Bs" },
                { crp, "TzMat", "par3", "El factor de reducci\xF3n pl\xE1stica" } }))
        return;
    modelo_.AgregaMaterial(tipo, V(1), E, V(3), br, bs, crp, V(8));
    VerificaModelo();
}

void Corrector::LeeSecciones()
{
    bool correcto = false;
    bool acero = false;
    bool conTipo = false;
    std::uint8_t invertido = 0;
    // The number of fields picks the form: three give F and J directly, five a steel profile with
    // group and code, and four or eight a lettered shape.
    switch (NF()) {
    case 3: correcto = TipificaCampos({ Entero, Real, Real }); break;
    case 4:
        correcto = TipificaCampos({ Entero, Texto, Real, Real });
        conTipo = true;
        break;
    case 5:
        correcto = TipificaCampos({ Entero, Real, Real, Entero, Entero });
        acero = true;
        break;
    case 6:
        // Six fields can mean two things. The line is an inverted steel profile only when it ends
        // in "I" and field 2 is neither R nor T; otherwise it is read as a lettered shape with
        // four dimensions.
        if (Campo(2) != "R" && Campo(2) != "T" && Campo(6) == "I") {
            correcto = TipificaCampos({ Entero, Real, Real, Entero, Entero, Texto });
            acero = true;
            invertido = 1;
        } else {
            correcto = TipificaCampos({ Entero, Texto, Real, Real, Real, Real });
            conTipo = true;
        }
        break;
    case 8:
        correcto = TipificaCampos({ Entero, Texto, Real, Real, Real, Real, Real, Real });
        conTipo = true;
        break;
    default: Mensaje(9); return;
    }
    if (!correcto)
        return;

    char tipo = acero ? 'A' : '0';
    if (conTipo && !LeeLetra(2, "RT", 37, tipo))
        return;
    FormaSeccion forma = LeeForma(tipo);
    double F = 0, J = 0;
    if (tipo == '0' || tipo == 'A') {
        F = V(2);
        J = V(3);
    } else if (tipo == 'R') {
        const double b = forma.b, d = forma.d;
        F = b * d;
        J = b * d * d * d / 12.0;
    } else {
        const double b = forma.b, d = forma.d, b0 = forma.b0, d0 = forma.d0;
        // The T is split into flange a1 and web a2, with the centroid height y measured from the
        // bottom of the web. For b = 1, d = 0.1, b0 = 0.2, d0 = 0.5: a1 = 0.1, a2 = 0.08, F =
        // 0.18, y = 0.339 and, by the parallel axis theorem, J = 0.00393. A zero area gives y = 0
        // instead of a division by zero.
        const double a1 = b * d;
        const double a2 = (d0 - d) * b0;
        F = a1 + a2;
        const double y = F != 0.0 ? (a1 * (d0 - d / 2.0) + a2 * (d0 - d) / 2.0) / F : 0.0;
        J = b * d * d * d / 12.0 + a1 * std::pow(d0 - d / 2.0 - y, 2) + b0 * std::pow(d0 - d, 3) / 12.0
            + a2 * std::pow((d0 - d) / 2.0 - y, 2);
    }
    // Areas scale with the square of the length unit and inertias with its fourth power: with
    // FactorL = 0.01, an F of 800 becomes 0.08.
    const double L = FactorL;
    F *= L * L;
    J *= L * L * L * L;

    if (tipo == 'A') {
        const double codigo = V(5);
        // A steel section is described either by its code or by F and J, not both: code 0 needs
        // both values, and a positive code needs both at zero.
        if (codigo < 1e-8 && (F < 1e-8 || J < 1e-8)) {
            Mensaje(48);
            return;
        }
        if (codigo > 1e-8 && (F > 1e-8 || J > 1e-8)) {
            Mensaje(49);
            return;
        }
        if (!Caben("de la secci\xF3n", V(1),
                { { F, "TzSec", "valf", "El \xE1rea F" }, { J, "TzSec", "valj", "La inercia J" },
                    { V(4), "TzSec", "valg", "El grupo del perfil" },
                    { V(5), "TzSec", "valc", "El c\xF3" "digo del perfil" } }))
            return;
        modelo_.AgregaSeccion(tipo, invertido, V(1), F, J, V(4), V(5), 0, 0, 0, 0);
        VerificaModelo();
        return;
    }
    if (!CompletaSeccion(forma, { F, "TzSec", "valf", "El \xE1rea F" }, { J, "TzSec", "valj", "La inercia J" }, 46,
            38, 39))
        return;
    modelo_.AgregaSeccion(tipo, 0, V(1), F, J, forma.b, forma.d, forma.b0, forma.d0, forma.h, forma.hp);
    VerificaModelo();
}

void Corrector::LeeCargas()
{
    // A direction word in the last field is replaced by its angle in the user's unit before
    // LeeCargaBarra runs, which can then read it as a number. The local flag has to be kept here,
    // since the number no longer shows it.
    bool local = false;
    if (NF() > 0) {
        for (const auto& direccion : Direcciones)
            if (Campo(NF()) == direccion.palabra) {
                CambiaCampo(NF(), TextoAngulo(direccion.grados * std::numbers::pi / 180.0, FactorG));
                local = direccion.local;
                break;
            }
    }
    CargaLeida carga;
    if (!LeeCargaBarra(4, carga))
        return;
    // Only load types up to 3 carry a direction; the others store angle 0.
    const double angulo = carga.tipo <= 3 ? carga.direccion * FactorG : 0.0;
    // A trapezoid of no length would divide by its length in the calculation.
    if (!ValidaCarga(carga, true, true)
        || !Caben("de la carga", V(1), { { angulo, "TzCar", "angu", "La direcci\xF3n" } }))
        return;
    modelo_.DefineCarga(V(1), carga.tipo, local, carga.l1, carga.l2, carga.q1, carga.q2, angulo);
    VerificaModelo();
}

void Corrector::LeeCalculo()
{
    if (!TipificaForma(33, { { Entero }, { Entero, Real }, { Entero, Real, Real } }))
        return;
    const double orden = std::round(V(1));
    if (orden != 1 && orden != 2) {
        Mensaje(36);
        return;
    }
    double tolerancia = V(2);
    double fmc = V(3);
    // A tolerance or FMC of practically zero becomes 1, that is 1 % and no magnification. This
    // also keeps the stored tolerance positive, which ChequeosLogicos relies on.
    if (std::fabs(tolerancia) < 1e-8)
        tolerancia = 1.0;
    if (std::fabs(fmc) < 1e-8)
        fmc = 1.0;
    if (orden == 2) {
        // The limits are slightly wider than the 0.1 to 10 of the message, so rounding does not
        // refuse a value typed at the limit. First order skips these range checks.
        if (tolerancia < 0.09 || tolerancia > 10.01) {
            Mensaje(34);
            return;
        }
        if (fmc < 0.99 || fmc > 3.01) {
            Mensaje(44);
            return;
        }
    }
    // MaxIteraciones carries the order to the calculation: 0 means a single first-order solution.
    // The tolerance is stored as a fraction, so 1 % becomes 0.01.
    modelo_.MaxIteraciones = orden == 2 ? 25 : 0;
    modelo_.Convergencia.FMC = std::fabs(fmc);
    modelo_.Convergencia.tolerance = std::fabs(tolerancia / 100.0);
}

void Corrector::LeeSismo()
{
    if (NF() != 6) {
        Mensaje(42);
        return;
    }
    if (!TipificaCampos({ Entero, Real, Real, Real, Real, Real }))
        return;
    if (V(1) < 1 || V(1) > modelo_.NumHipotesis) {
        Mensaje(43);
        return;
    }
    if (!Caben("del sismo de la hip\xF3tesis", V(1),
            { { V(2), "TzHfa", "facz", "El valor Z" }, { V(3), "TzHfa", "facm", "El valor M_C" },
                { V(4), "TzHfa", "facq", "El valor Q_C" }, { V(5), "TzHfa", "favm", "El valor M_V" },
                { V(6), "TzHfa", "favq", "El valor Q_V" } }))
        return;
    modelo_.AgregaSismo(V(1), V(2), V(3), V(4), V(5), V(6));
    VerificaModelo();
}

void Corrector::LeeHipotesisA()
{
    if (!LeeNumeroYValores(21, 11))
        return;
    const double norma = std::round(V(1));
    if (norma != 1 && norma != 2) {
        Mensaje(51);
        return;
    }
    const int hipotesis = modelo_.NumHipotesis;
    // One factor per hypothesis follows the code number: three hypotheses need exactly four
    // fields.
    if (NF() != hipotesis + 1) {
        Mensaje(59);
        return;
    }
    modelo_.ParAcero.NORM = static_cast<std::int32_t>(norma);
    for (int h = 1; h <= hipotesis; ++h) {
        const double factor = V(h + 1);
        if (norma == 1 && std::fabs(factor - 1) > 1e-8 && std::fabs(factor - 2) > 1e-8) {
            Mensaje(60);
            return;
        }
    }
    for (int h = 1; h <= hipotesis; ++h)
        if (V(h + 1) < 1e-8) {
            Mensaje(61);
            return;
        }
    for (int h = 1; h <= hipotesis; ++h) {
        const std::string campo = "hd" + std::to_string(h);
        if (!Caben("de la hip\xF3tesis", h, { { V(h + 1), "TzPro", campo.c_str(), "El factor del acero" } }))
            return;
    }
    // Factors are stored in a loop of their own, after all have passed, so a refused line leaves
    // none of them half replaced. Index h starts at 1.
    for (int h = 1; h <= hipotesis; ++h)
        modelo_.FactorHipAcero[h] = static_cast<float>(V(h + 1));
}

void Corrector::ChequeosLogicos()
{
    ChequeaNodosEnBarras();
    ChequeaBarrasYApoyos();
    // LeeCalculo leaves a positive tolerance, so anything else counts as a calculation type not
    // given. The negated comparison catches a NaN too.
    if (!(modelo_.Convergencia.tolerance > 0))
        ErrorLogico("No se defini\xF3 el tipo de CAlCULO");
}

} // namespace ktx
