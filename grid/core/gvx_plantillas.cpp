/*
 * Turns the choices of the item dialogs into lines of project text. For sections and loads, one
 * function supplies the starting values and another places the edited values in a line by
 * position, so the two must agree on the order; materials come from a fixed table. The caller
 * keeps track of whether an item is the first, which brings the heading with it, and no state is
 * held here. Values are copied as typed, without checking their contents.
 */
#include "grid/core/gvx_plantillas.h"

#include <array>
#include <stdexcept>

namespace gvx {

namespace {

const char* const kCargas = "*  Nro    Tipo  (l1) (l2) (q1) (q2) (sentido)";

// Fragments of a line, not numbers: the leading blanks are the column separators, because
// LineasMaterial joins the fields with nothing between them. Empty strings leave the optional
// columns out.
struct ValoresMaterial {
    const char *E, *G, *cT, *Tipo, *Br, *Bs;
};

constexpr std::array<ValoresMaterial, 3> Materiales { {
    { "    300,000kg/cm^2", "    150,000kg/cm^2", "   0.00001", "    H", "    175kg/cm^2", "  4,200kg/cm^2" },
    { "  2,100,000kg/cm^2", "    800,000kg/cm^2", "   0.00001", "", "", "" },
    { "     30,000kg/cm^2", "      2,000kg/cm^2", "    0.0001", "", "", "" },
} };

// Throws when a value is missing instead of reading past the end; surplus values are ignored. The
// reference returned points into the caller's vector.
const std::string& Valor(const std::vector<std::string>& valores, std::size_t k)
{
    if (k >= valores.size())
        throw std::invalid_argument("template value missing");
    return valores[k];
}

} // namespace

std::vector<std::string> CabeceraSeccion(SeccionGvx seccion)
{
    switch (seccion) {
    case SecNodos: return { "Nodos", "*  Nro  Coord-X  Coord-Y" };
    case SecBarras: return { "Barras", "*  Nro  Desde-i  Hasta-j" };
    case SecRestricciones:
        return { "Restricciones", "* Nodo (Nodo_Hasta) R-Z R-YZ R-XZ  (C-z) (g-yz) (g-xz)  (K-z) (K-yz) (K-xz)" };
    case SecCargasB: return { "Cargas.B", "*  Barra  (Barra_Hasta) Nro_de_Carga" };
    case SecCargasN: return { "Cargas.N", "*  Nodo  (Nodo_Hasta)  F-Z    M-YZ   M-XZ" };
    default: return {};
    }
}

// `tipo` is the row of the table. A value of 3 or more throws std::out_of_range, and so does a
// negative one, which the cast turns into a huge index.
std::vector<std::string> LineasMaterial(bool primera, int numero, int tipo)
{
    const ValoresMaterial& v = Materiales.at(static_cast<std::size_t>(tipo));
    std::vector<std::string> lineas;
    if (primera)
        lineas = { "Materiales", "*  Nro          E         G          cT    (Tipo)    (Br)    (Bs)" };
    lineas.push_back("    " + std::to_string(numero) + v.E + v.G + v.cT + v.Tipo + v.Br + v.Bs);
    return lineas;
}

// The column comment is a separate literal from the one in LineasMaterial, so a change of columns
// has to be made in both.
std::vector<std::string> FinMateriales(bool agregado)
{
    if (agregado)
        return { "" };
    return { "Materiales", "*  Nro     E        G         cT    (Tipo)    (Br)    (Bs)" };
}

// The order is the one LineasSeccion reads by index. In the R and T values h is the depth less hp:
// 0.40 - 0.03 = 0.37 and 0.80 - 0.03 = 0.77.
std::vector<std::string> ValoresSeccionIniciales(int tipo)
{
    switch (tipo) {
    case SeccionRectangular: return { "0.20", "0.40", "0.37", "0.03" };
    case SeccionCircular: return { "0.25" };
    case SeccionT: return { "0.60", "0.15", "0.20", "0.80", "0.77", "0.03" };
    default: throw std::invalid_argument("section template type");
    }
}

std::vector<std::string> LineasSeccion(bool primera, int numero, int tipo, const std::vector<std::string>& v)
{
    std::vector<std::string> lineas;
    // With false, FinSecciones returns the heading; with true it would give just an empty line.
    if (primera)
        lineas = FinSecciones(false);
    std::string linea = "    " + std::to_string(numero);
    switch (tipo) {
    case SeccionRectangular:
        linea += "    R      " + Valor(v, 0) + "    " + Valor(v, 1) + "   " + Valor(v, 2) + "    " + Valor(v, 3);
        break;
    case SeccionCircular:
        // A circle has no type letter: its radius goes into formulas for the Jt and Jf columns. A
        // radius of 0.25 stands for about 0.00614 and 0.00307.
        linea += "      Pi/2*" + Valor(v, 0) + "^4      Pi/4*" + Valor(v, 0) + "^4";
        break;
    case SeccionT:
        linea += "    T      " + Valor(v, 0) + "    " + Valor(v, 1) + "   " + Valor(v, 2) + "    " + Valor(v, 3) + "   "
            + Valor(v, 4) + "    " + Valor(v, 5);
        break;
    default: throw std::invalid_argument("section template type");
    }
    lineas.push_back(linea);
    return lineas;
}

std::vector<std::string> FinSecciones(bool agregado)
{
    if (agregado)
        return { "" };
    return { "Secciones", "*  Nro       Jt           Jf", "*  Nro  Tipo(R)   b      d",
        "*  Nro  Tipo(R)   b      d      h       hp", "*  Nro  Tipo(T)   b      d      b0      d0     h       hp" };
}

std::vector<std::string> ValoresCargaIniciales(int tipo)
{
    switch (tipo) {
    case CargaUniformeP: return { "1" };
    case CargaTrapecialP: return { "10", "90", "1", "2" };
    case CargaFuerzaP: return { "50", "3" };
    case CargaMomentoP: return { "50", "3" };
    case CargaTemperaturaP: return { "20", "20" };
    default: throw std::invalid_argument("load template type");
    }
}

std::vector<std::string> LineasCarga(bool primera, int numero, int tipo, const std::vector<std::string>& v, int sentido)
{
    std::vector<std::string> lineas;
    if (primera)
        lineas = FinCargas(false);
    // Any value other than 0 selects the second choice. Forces take the direction, a moment takes
    // the plane and a temperature uses neither.
    const std::string direccion = sentido == 0 ? "+Z" : "-Z";
    const std::string plano = sentido == 0 ? "YZ" : "XZ";
    std::string linea = "   " + std::to_string(numero);
    // The type number written is the dialog's choice plus one, so CargaUniformeP, which is 0,
    // becomes load type 1.
    switch (tipo) {
    case CargaUniformeP: linea += "       1               " + Valor(v, 0) + "       " + direccion; break;
    case CargaTrapecialP:
        linea += "       2     " + Valor(v, 0) + "   " + Valor(v, 1) + "   " + Valor(v, 2) + "   " + Valor(v, 3) + "   "
            + direccion;
        break;
    case CargaFuerzaP: linea += "       3     " + Valor(v, 0) + "        " + Valor(v, 1) + "       " + direccion; break;
    case CargaMomentoP: linea += "       4     " + Valor(v, 0) + "        " + Valor(v, 1) + "       " + plano; break;
    case CargaTemperaturaP: linea += "       5     " + Valor(v, 0) + "        " + Valor(v, 1); break;
    default: throw std::invalid_argument("load template type");
    }
    lineas.push_back(linea);
    return lineas;
}

std::vector<std::string> FinCargas(bool agregado)
{
    if (agregado)
        return { "" };
    return { "Cargas", kCargas };
}

} // namespace gvx
