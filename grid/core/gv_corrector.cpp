/*
 * Turns the lines of a grid input text into model operations. LeeSeccion picks the reader for the
 * current section; a typical reader fixes the field types by the number of fields, converts the
 * values with FactorL and FactorF, checks limits, has Caben test them against the tables and only
 * then calls the model. VerificaModelo follows the call, because the model reports failure only
 * through its Error. ChequeosLogicos looks at the whole model for gaps that no single line shows.
 */
#include "grid/core/gv_corrector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace gvx {

namespace {

using T = frame::TipoCampo;
constexpr T Texto = T::Texto;
constexpr T Entero = T::Entero;
constexpr T Real = T::Real;
constexpr T Bandera = T::Bandera;

// Direction words that may close a load line, and the number each stands for: the sense of a
// force along Z or the plane of a moment.
struct Direccion {
    const char* palabra;
    const char* valor;
};
// Both pairs share the same numbers, so the load type decides whether 1 means +Z or plane XZ.
constexpr std::array<Direccion, 4> Direcciones { {
    { "+Z", "1" },
    { "-Z", "-1" },
    { "XZ", "1" },
    { "YZ", "-1" },
} };

} // namespace

double TorsionRectangulo(double a, double b)
{
    const double s = std::min(a, b);
    const double l = std::max(a, b);
    // Also keeps the division below from a zero side; a T section without web depth gets 0 for its
    // web here.
    if (!(s > 0.0))
        return 0.0;
    const double r = l / s;
    const double k = (1.0 - 0.62 / r + 0.055 / (r * r * r)) / 3.0;
    return k * s * s * s * l;
}

Corrector::Corrector(TKantra& modelo, std::function<void()> copiaModelo, const frame::CapacidadTablas& capacidad)
    : frame::Corrector(LenguajeGvx(), capacidad)
    , modelo_(modelo)
    , consultas_(modelo)
    , copiaModelo_(std::move(copiaModelo))
{
}

void Corrector::Limpia() { modelo_.Limpia(); }

void Corrector::CopiaModelo()
{
    // The callback is optional, and calling an empty std::function throws.
    if (copiaModelo_)
        copiaModelo_();
}

frame::CuentasModelo Corrector::Cuentas() const { return { modelo_.NumNodos, modelo_.NumBarras, modelo_.NumApoyos }; }

// Has to run right after a model operation, since the next one clears the error.
void Corrector::VerificaModelo()
{
    if (modelo_.Error.flag != 0)
        ErrorModelo(modelo_.TextoError());
}

void Corrector::LeeSeccion(int codigo)
{
    switch (codigo) {
    case SecNodos: LeeNodos(); break;
    case SecBarras: LeeBarras(); break;
    case SecRestricciones: LeeRestricciones(); break;
    case SecMateriales: LeeMateriales(); break;
    case SecSecciones: LeeSecciones(); break;
    case SecAsignaS: LeeAsignaS(); break;
    case SecAsignaM: LeeAsignaM(); break;
    case SecCargas: LeeCargas(); break;
    case SecEstado: LeeEstado(); break;
    case SecCargasB: LeeCargasB(); break;
    case SecCargasN: LeeCargasN(); break;
    case SecHipotesis: LeeHipotesis(); break;
    case SecSacaBarras: LeeSacaBarras(); break;
    case SecSacaNodos: LeeSacaNodos(); break;
    default: break;
    }
}

void Corrector::LeeNodos()
{
    bool correcto = false;
    switch (NF()) {
    case 3: correcto = TipificaCampos({ Entero, Real, Real }); break;
    case 4: correcto = TipificaCampos({ Entero, Real, Real, Bandera }); break;
    default: Mensaje(1); return;
    }
    if (!correcto)
        return;
    const double x = V(2) * FactorL;
    const double y = V(3) * FactorL;
    if (!Caben(De("del nodo", V(1)),
            { { x, "TzNod", "corx", "La coordenada X" }, { y, "TzNod", "cory", "La coordenada Y" } }))
        return;
    modelo_.AgregaNodo(V(1), x, y, V(4));
    VerificaModelo();
}

void Corrector::LeeBarras()
{
    bool correcto = false;
    switch (NF()) {
    case 3: correcto = TipificaCampos({ Entero, Entero, Entero }); break;
    case 5: correcto = TipificaCampos({ Entero, Entero, Entero, Bandera, Bandera }); break;
    default: Mensaje(2); return;
    }
    if (!correcto)
        return;
    modelo_.AgregaBarra(V(1), V(2), V(3), V(4), V(5));
    VerificaModelo();
}

void Corrector::LeeRestricciones()
{
    // A node and three flags make 4 fields, settlements make 7 and springs 10. A second node
    // number, which opens a range, adds one: 5, 8 or 11.
    const bool rango = NF() == 5 || NF() == 8 || NF() == 11;
    // The remainder is 0 without a range and 1 with one; 6 and 9 fields leave 2 and are refused.
    if (NF() < 4 || NF() > 11 || (NF() - 4) % 3 > 1) {
        Mensaje(7);
        return;
    }
    std::vector<frame::TipoCampo> tipos { Entero };
    if (rango)
        tipos.push_back(Entero);
    tipos.insert(tipos.end(), { Bandera, Bandera, Bandera });
    // Pads the list with reals: 8 fields become two integers, three flags and three settlements.
    tipos.resize(static_cast<std::size_t>(NF()), Real);
    if (!TipificaCampos(tipos))
        return;
    const int d = rango ? 1 : 0;
    const double nodo = V(1);
    const double hasta = rango ? V(2) : nodo;
    // Settlements are a length and two rotations in radians; springs a force per length and two
    // moments per radian.
    const double L = FactorL;
    const double K = FactorF / FactorL;
    const double KG = FactorF * FactorL;
    const double cz = V(5 + d) * L, cyz = V(6 + d), cxz = V(7 + d);
    const double kz = V(8 + d) * K, kyz = V(9 + d) * KG, kxz = V(10 + d) * KG;
    if (!Caben(De("del nodo", nodo),
            { { cz, "TzApo", "cedx", "El cedimiento Z" }, { cyz, "TzApo", "cedy", "El giro impuesto YZ" },
                { cxz, "TzApo", "cedg", "El giro impuesto XZ" }, { kz, "TzApo", "elax", "El resorte Z" },
                { kyz, "TzApo", "elay", "El resorte YZ" }, { kxz, "TzApo", "elag", "El resorte XZ" } }))
        return;
    const auto restringe = [&](double n) {
        modelo_.AgregaRestriccion(n, V(2 + d), V(3 + d), V(4 + d), cz, cyz, cxz, kz, kyz, kxz);
    };
    // The first node goes alone, so that a failure there, such as a number that does not exist,
    // ends the line. A range from 3 to 7 over nodes 3, 5 and 9 restrains 3 here and 5 in the loop.
    restringe(nodo);
    if (modelo_.Error.flag != 0) {
        VerificaModelo();
        return;
    }
    // The range walks the nodes that exist, so numbers missing from it are passed over and a
    // range of any width takes no longer than the node list.
    for (int i = 1; i <= modelo_.NumNodos; ++i) {
        const double numero = modelo_.NodoNro[i];
        if (numero <= std::trunc(nodo) || numero > std::trunc(hasta))
            continue;
        restringe(numero);
        VerificaModelo();
    }
}

void Corrector::LeeMateriales()
{
    bool correcto = false;
    switch (NF()) {
    case 4: correcto = TipificaCampos({ Entero, Real, Real, Real }); break;
    case 7: correcto = TipificaCampos({ Entero, Real, Real, Real, Texto, Real, Real }); break;
    case 8: correcto = TipificaCampos({ Entero, Real, Real, Real, Texto, Real, Real, Real }); break;
    default: Mensaje(8); return;
    }
    if (!correcto)
        return;
    char tipo = '0';
    if (NF() > 4) {
        const std::string& t = Campo(5);
        if (t != "H" && t != "A" && t != "M") {
            Mensaje(34);
            return;
        }
        tipo = t[0];
    }
    const double tension = FactorF / (FactorL * FactorL);
    const double br = V(6) * tension;
    const double bs = V(7) * tension;
    const double crp = NF() == 8 ? V(8) : 1.0;
    // Only type H needs both strengths and a factor of at most 1; the other types meet just the
    // lower bound below.
    if (tipo == 'H') {
        if (br < 1e-8 || bs < 1e-8) {
            Mensaje(35);
            return;
        }
        if (crp < 1e-8 || crp > 1.0) {
            Mensaje(39);
            return;
        }
    }
    // A bar of this material would have no stiffness (or no bending stiffness): the calculation
    // could only call it a mechanism at one of its nodes.
    if (crp < 1e-8) {
        Mensaje(39);
        return;
    }
    const double E = V(2) * tension;
    const double G = V(3) * tension;
    const std::string material = De("del material", V(1));
    if (!(E > 0)) {
        ErrorLinea("El m\xF3" "dulo E " + material + " debe ser mayor que cero");
        return;
    }
    // Zero is accepted: the calculation takes a bar without torsion stiffness but not one without
    // bending stiffness.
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
    bool correcto = false;
    switch (NF()) {
    case 3: correcto = TipificaCampos({ Entero, Real, Real }); break;
    case 4: correcto = TipificaCampos({ Entero, Texto, Real, Real }); break;
    case 6: correcto = TipificaCampos({ Entero, Texto, Real, Real, Real, Real }); break;
    case 8: correcto = TipificaCampos({ Entero, Texto, Real, Real, Real, Real, Real, Real }); break;
    default: Mensaje(9); return;
    }
    if (!correcto)
        return;
    char tipo = '0';
    if (NF() > 3) {
        if (Campo(2) != "R" && Campo(2) != "T") {
            Mensaje(36);
            return;
        }
        tipo = Campo(2)[0];
    }
    double Jt = 0, Jf = 0, b = 0, d = 0, b0 = 0, d0 = 0, h = 0, hp = 0;
    if (tipo == '0') {
        Jt = V(2);
        Jf = V(3);
    } else if (tipo == 'R') {
        b = V(3);
        d = V(4);
        if (NF() >= 6) {
            h = V(5);
            hp = V(6);
        }
        Jf = b * d * d * d / 12.0;
        Jt = TorsionRectangulo(b, d);
    } else {
        b = V(3);
        d = V(4);
        if (NF() >= 6) {
            b0 = V(5);
            d0 = V(6);
        }
        if (NF() == 8) {
            h = V(7);
            hp = V(8);
        }
        // Flange b by d on a web b0 by d0 - d, with yc measured from the foot of the web. For b =
        // 1, d = 0.1, b0 = 0.2, d0 = 0.5 the areas are 0.1 and 0.08 and yc = (0.045 + 0.016) /
        // 0.18 = 0.339.
        const double a1 = b * d;
        const double a2 = (d0 - d) * b0;
        const double yc = a1 + a2 != 0.0 ? (a1 * (d0 - d / 2.0) + b0 * (d0 - d) * (d0 - d) / 2.0) / (a1 + a2) : 0.0;
        // Each part adds its own inertia and its area times the squared distance to yc; the same
        // numbers give about 0.00393.
        Jf = a1 * std::pow(d0 - d / 2.0 - yc, 2) + b * d * d * d / 12.0 + b0 * std::pow(d0 - d, 3) / 12.0
            + a2 * std::pow((d0 - d) / 2.0 - yc, 2);
        // An open section twists as its flange and web apart: the sum of the two rectangles.
        Jt = TorsionRectangulo(b, d) + TorsionRectangulo(b0, d0 - d);
    }
    const double L = FactorL;
    // The inertias were computed in the text's units, so they take the fourth power of the factor.
    // Converting b and d before that point would scale them twice.
    Jt *= L * L * L * L;
    Jf *= L * L * L * L;
    b *= L;
    d *= L;
    b0 *= L;
    d0 *= L;
    h *= L;
    hp *= L;
    if (Jt < 1e-8 || Jf < 1e-8) {
        Mensaje(40);
        return;
    }
    if (tipo != '0') {
        if (b < 0.05 || d < 0.05 || (tipo == 'T' && (b0 < 0.05 || d0 < 0.05))) {
            Mensaje(37);
            return;
        }
        // A missing h or hp, or one beyond the depth, falls back to a distance of 0.03: a
        // rectangle with d = 0.40 gets h = 0.37 and hp = 0.03.
        const double canto = tipo == 'R' ? d : d0;
        if (h < 1e-8 || h > canto)
            h = canto - 0.03;
        if (hp < 1e-8 || hp > canto)
            hp = 0.03;
        // The flange may not be narrower than the web nor deeper than the whole section.
        if (tipo == 'T' && (b < b0 || d0 < d)) {
            Mensaje(38);
            return;
        }
    }
    if (!Caben(De("de la secci\xF3n", V(1)),
            { { Jt, "TzSec", "valf", "La inercia a torsi\xF3n Jt" }, { Jf, "TzSec", "valj", "La inercia Jf" },
                { b, "TzSec", "par1", "El ancho b" }, { d, "TzSec", "par2", "El canto d" },
                { b0, "TzSec", "par3", "El ancho b0" }, { d0, "TzSec", "par4", "El canto d0" },
                { h, "TzSec", "par5", "El valor h" }, { hp, "TzSec", "par6", "El valor hp" } }))
        return;
    modelo_.AgregaSeccion(tipo, V(1), Jt, Jf, b, d, b0, d0, h, hp);
    VerificaModelo();
}

void Corrector::LeeAsignaS()
{
    double desde = 0, hasta = 0, numero = 0;
    if (!LeeRango(10, false, desde, hasta, numero))
        return;
    modelo_.AsignaSeccion(desde, hasta, numero);
    VerificaModelo();
}

void Corrector::LeeAsignaM()
{
    double desde = 0, hasta = 0, numero = 0;
    if (!LeeRango(10, false, desde, hasta, numero))
        return;
    modelo_.AsignaMaterial(desde, hasta, numero);
    VerificaModelo();
}

void Corrector::LeeCargas()
{
    // The word becomes its number before the fields are typed, because the direction is read as a
    // real.
    for (const auto& direccion : Direcciones)
        if (Campo(NF()) == direccion.palabra) {
            CambiaCampo(NF(), direccion.valor);
            break;
        }
    bool correcto = false;
    switch (NF()) {
    case 4: correcto = TipificaCampos({ Entero, Entero, Real, Real }); break;
    case 5: correcto = TipificaCampos({ Entero, Entero, Real, Real, Real }); break;
    case 7: correcto = TipificaCampos({ Entero, Entero, Real, Real, Real, Real, Real }); break;
    default: Mensaje(11); return;
    }
    if (!correcto)
        return;
    const double tipo = std::trunc(V(2));
    // The count alone does not tell the type: 5 fields suit types 3 and 4, and 4 fields suit 1 and
    // 5. A type 2 line with 5 fields passes the first test and stops below with message 13.
    const int campos = tipo == 1 ? 4 : tipo == 2 ? 7 : tipo == 3 ? 5 : tipo == 4 ? 5 : tipo == 5 ? 4 : 0;
    if (campos == 0) {
        Mensaje(17);
        return;
    }
    if (NF() != campos) {
        Mensaje(11 + static_cast<int>(tipo));
        return;
    }
    const double F = FactorF, L = FactorL;
    // The direction becomes an angle: 1 gives 2 pi, -1 gives -pi, and so does anything below 1e-8.
    const auto sentido = [](double v) { return v >= 1e-8 ? 2.0 * std::numbers::pi : -std::numbers::pi; };
    double l1 = 0, l2 = 100, q1 = 0, q2 = 0, angulo = 0;
    switch (static_cast<int>(tipo)) {
    case 1:
        q1 = q2 = V(3) * F / L;
        angulo = sentido(V(4));
        break;
    case 2:
        l1 = V(3);
        l2 = V(4);
        q1 = V(5) * F / L;
        q2 = V(6) * F / L;
        angulo = sentido(V(7));
        break;
    case 3:
        l1 = V(3);
        q1 = V(4) * F;
        angulo = sentido(V(5));
        break;
    case 4:
        l1 = V(3);
        q1 = V(4) * F * L;
        // A moment stores its plane here instead of an angle, 1 for XZ and -1 for YZ.
        angulo = V(5) >= 1e-8 ? 1.0 : -1.0;
        break;
    default:
        // Type 5 takes its two values as written, without units of force or length.
        q1 = V(3);
        q2 = V(4);
        break;
    }
    // For types 3 and 4, l2 is still 100, so this only bounds l1. Equal positions of type 2 pass
    // here and are left to DefineCarga, which wants L2 above L1.
    if (l1 < 0 || l1 > 100 || l2 < 0 || l2 > 100 || l1 > l2) {
        Mensaje(27);
        return;
    }
    if (tipo <= 3 && (q1 < 0 || q2 < 0)) {
        Mensaje(28);
        return;
    }
    // One positive value is enough: -10 and 10 pass for type 5, while a moment, whose q2 stays 0,
    // needs a positive q1.
    if (q1 < 1e-8 && q2 < 1e-8) {
        Mensaje(32);
        return;
    }
    if (!Caben(De("de la carga", V(1)),
            { { q1, "TzCar", "vqu1", "El valor q1" }, { q2, "TzCar", "vqu2", "El valor q2" } }))
        return;
    modelo_.DefineCarga(V(1), tipo, l1, l2, q1, q2, angulo, true);
    VerificaModelo();
}

void Corrector::LeeEstado()
{
    // The qualified name calls the base reader; a plain call would recurse. The model takes the
    // new state only if that line was accepted.
    if (frame::Corrector::LeeEstado())
        modelo_.EstadoActual = static_cast<std::uint16_t>(estadoCarga);
}

void Corrector::LeeCargasB()
{
    double desde = 0, hasta = 0, carga = 0;
    if (!LeeRango(10, true, desde, hasta, carga))
        return;
    modelo_.AsignaCargas(estadoCarga, desde, hasta, carga);
    VerificaModelo();
}

void Corrector::LeeCargasN()
{
    bool correcto = false;
    bool cuenta = true;
    double desde = 0, hasta = 0, fz = 0, myz = 0, mxz = 0;
    switch (NF()) {
    case 4:
        correcto = TipificaCampos({ Entero, Real, Real, Real });
        desde = hasta = V(1);
        fz = V(2);
        myz = V(3);
        mxz = V(4);
        break;
    case 5:
        correcto = TipificaCampos({ Entero, Entero, Real, Real, Real });
        desde = V(1);
        hasta = V(2);
        fz = V(3);
        myz = V(4);
        mxz = V(5);
        break;
    default:
        Mensaje(26);
        // The line goes on to the state check, so a wrong count and a missing load state are both
        // reported.
        cuenta = false;
    }
    if (estadoCarga == 0) {
        Mensaje(20);
        return;
    }
    if (!cuenta || !correcto)
        return;
    // The model keeps moments in plane XZ with the opposite sign of the text.
    const double momento = FactorF * FactorL;
    fz *= FactorF;
    myz *= momento;
    mxz *= -momento;
    if (!Caben(De("del nodo", desde),
            { { fz, "TzCanE", "carx", "La fuerza Z" }, { myz, "TzCanE", "cary", "El momento YZ" },
                { mxz, "TzCanE", "carg", "El momento XZ" } }))
        return;
    modelo_.CargasNodos(estadoCarga, desde, hasta, fz, myz, mxz);
    VerificaModelo();
}

void Corrector::LeeHipotesis()
{
    if (!LeeNumeroYValores(21, 10))
        return;
    // States without a factor keep 0. Fields 2, 3 and on belong to states 1, 2 and on: 1.0 and 1.5
    // after the number become factores[0] and factores[1].
    std::array<double, MaxEstados> factores {};
    for (int k = 2; k <= NF(); ++k)
        factores[static_cast<std::size_t>(k - 2)] = V(k);
    if (!CabenFactores())
        return;
    modelo_.AgregaHipotesis(V(1), factores);
    VerificaModelo();
}

void Corrector::LeeSacaBarras()
{
    if (!LeeNumero(29))
        return;
    modelo_.SacaBarra(V(1));
    VerificaModelo();
}

void Corrector::LeeSacaNodos()
{
    if (!LeeNumero(30))
        return;
    modelo_.SacaNodo(V(1));
    VerificaModelo();
}

// Reports each finding instead of stopping at the first. A bar of zero length, or without section
// or material, would otherwise reach the calculation, which refuses it as a mechanism at its end
// i.
void Corrector::ChequeosLogicos()
{
    for (int i = 1; i <= modelo_.NumNodos; ++i)
        if (modelo_.BarraDelNodo(i) == 0)
            ErrorLogico("El Nodo " + std::to_string(modelo_.NodoNro[i]) + " No pertenece a ninguna Barra");
    for (int b = 1; b <= modelo_.NumBarras; ++b) {
        const std::string barra = "La Barra " + std::to_string(modelo_.BarraNro[b]);
        if (modelo_.LongBarra(b) < 1e-8)
            ErrorLogico(barra + " Tiene longitud cero");
        // Index 0 means nothing was assigned.
        if (modelo_.BarraSec[b] == 0)
            ErrorLogico(barra + " NO tiene una secci\xF3n asignada");
        if (modelo_.BarraMat[b] == 0)
            ErrorLogico(barra + " NO tiene un Material asignado");
    }
    if (modelo_.NumApoyos == 0)
        ErrorLogico("Debe haber alg\xFAn nodo restringido");
    if (modelo_.NumHipotesis == 0)
        ErrorLogico("No hay Hip\xF3tesis definidas");
}

} // namespace gvx
