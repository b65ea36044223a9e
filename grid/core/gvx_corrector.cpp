#include "grid/core/gvx_corrector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace gvx {

namespace {

// Direction words that may close a load line, and the number each stands for: the sense of a
// force along Z or the plane of a moment.
struct Direccion {
    const char* palabra;
    const char* valor;
};
constexpr std::array<Direccion, 4> Direcciones { {
    { "+Z", "1" },
    { "-Z", "-1" },
    { "XZ", "1" },
    { "YZ", "-1" },
} };

// A node moves along Z and turns in the planes YZ and XZ; a node load is a force along Z and a
// moment in each plane, the model keeping the moment in XZ with the opposite sign of the text.
const shared::TextoEstructura TextoEmparrillado { false, { { { "Z", false }, { "YZ", true }, { "XZ", true } } },
    "El giro impuesto", true,
    { { { "La fuerza Z", shared::ComponenteCarga::Fuerza }, { "El momento YZ", shared::ComponenteCarga::Momento },
        { "El momento XZ", shared::ComponenteCarga::MomentoOpuesto } } } };

} // namespace

double TorsionRectangulo(double a, double b)
{
    const double s = std::min(a, b);
    const double l = std::max(a, b);
    if (!(s > 0.0))
        return 0.0;
    const double r = l / s;
    const double k = (1.0 - 0.62 / r + 0.055 / (r * r * r)) / 3.0;
    return k * s * s * s * l;
}

const shared::TextoEstructura& TextoGvx() { return TextoEmparrillado; }

void Corrector::LeeBarras()
{
    DatosBarra barra;
    if (!LeeBarra(true, false, barra))
        return;
    modelo_.AgregaBarra(V(1), V(2), V(3), barra.artI, barra.artJ);
    VerificaModelo();
}

void Corrector::LeeMateriales()
{
    if (!TipificaForma(8,
            { { Entero, Real, Real, Real },
              { Entero, Real, Real, Real, Texto, Real, Real },
              { Entero, Real, Real, Real, Texto, Real, Real, Real } }))
        return;
    char tipo = '0';
    if (NF() > 4 && !LeeLetra(5, "HAM", 34, tipo))
        return;
    const double tension = FactorF / (FactorL * FactorL);
    const double br = V(6) * tension;
    const double bs = V(7) * tension;
    const double crp = NF() == 8 ? V(8) : 1.0;
    if (!ValidaHormigon(tipo, br, bs, crp, 35, 39))
        return;
    const double E = V(2) * tension;
    const double G = V(3) * tension;
    const std::string material = De("del material", V(1));
    if (!ModuloPositivo(E, material))
        return;
    if (G < 0) {
        ErrorLinea("El m\xF3" "dulo G " + material + " no puede ser negativo");
        return;
    }
    if (!Caben(material,
            { { E, "TzMat", "vale", "El m\xF3" "dulo E" }, { G, "TzMat", "valg", "El m\xF3" "dulo G" },
                { V(4), "TzMat", "valt", "El coeficiente t\xE9rmico" }, { br, "TzMat", "par1", "El valor Br" },
                { bs, "TzMat", "par2", "El valor Bs" },
                { crp, "TzMat", "par3", "El factor de reducci\xF3n pl\xE1stica" } }))
        return;
    modelo_.AgregaMaterial(tipo, V(1), E, G, V(4), br, bs, crp);
    VerificaModelo();
}

void Corrector::LeeSecciones()
{
    if (!TipificaForma(9,
            { { Entero, Real, Real },
              { Entero, Texto, Real, Real },
              { Entero, Texto, Real, Real, Real, Real },
              { Entero, Texto, Real, Real, Real, Real, Real, Real } }))
        return;
    char tipo = '0';
    if (NF() > 3 && !LeeLetra(2, "RT", 36, tipo))
        return;
    FormaSeccion forma = LeeForma(tipo);
    double Jt = 0, Jf = 0;
    if (tipo == '0') {
        Jt = V(2);
        Jf = V(3);
    } else if (tipo == 'R') {
        const double b = forma.b, d = forma.d;
        Jf = b * d * d * d / 12.0;
        Jt = TorsionRectangulo(b, d);
    } else {
        const double b = forma.b, d = forma.d, b0 = forma.b0, d0 = forma.d0;
        const double a1 = b * d;
        const double a2 = (d0 - d) * b0;
        const double yc = a1 + a2 != 0.0 ? (a1 * (d0 - d / 2.0) + b0 * (d0 - d) * (d0 - d) / 2.0) / (a1 + a2) : 0.0;
        Jf = a1 * std::pow(d0 - d / 2.0 - yc, 2) + b * d * d * d / 12.0 + b0 * std::pow(d0 - d, 3) / 12.0
            + a2 * std::pow((d0 - d) / 2.0 - yc, 2);
        // An open section twists as its flange and web apart: the sum of the two rectangles.
        Jt = TorsionRectangulo(b, d) + TorsionRectangulo(b0, d0 - d);
    }
    const double L = FactorL;
    Jt *= L * L * L * L;
    Jf *= L * L * L * L;
    if (!CompletaSeccion(forma, { Jt, "TzSec", "valf", "La inercia a torsi\xF3n Jt" },
            { Jf, "TzSec", "valj", "La inercia Jf" }, 40, 37, 38))
        return;
    modelo_.AgregaSeccion(tipo, V(1), Jt, Jf, forma.b, forma.d, forma.b0, forma.d0, forma.h, forma.hp);
    VerificaModelo();
}

void Corrector::LeeCargas()
{
    for (const auto& direccion : Direcciones)
        if (Campo(NF()) == direccion.palabra) {
            CambiaCampo(NF(), direccion.valor);
            break;
        }
    CargaLeida carga;
    if (!LeeCargaBarra(5, carga))
        return;
    // The direction field gives the sense of a force, as an angle of 2 pi or -pi, or the plane of a
    // moment.
    const bool positivo = carga.direccion >= 1e-8;
    double angulo = 0;
    if (carga.tipo <= 3)
        angulo = positivo ? 2.0 * std::numbers::pi : -std::numbers::pi;
    else if (carga.tipo == 4)
        angulo = positivo ? 1.0 : -1.0;
    if (!ValidaCarga(carga, false, false))
        return;
    modelo_.DefineCarga(V(1), carga.tipo, carga.l1, carga.l2, carga.q1, carga.q2, angulo, true);
    VerificaModelo();
}

void Corrector::ChequeosLogicos()
{
    ChequeaNodosEnBarras();
    ChequeaBarrasYApoyos();
}

} // namespace gvx
