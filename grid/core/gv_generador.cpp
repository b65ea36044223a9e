/*
 * Writes the text of a plane-grid project, either a blank one with its section headings or a
 * complete rectangular grid made from lists of span lengths. CapacidadEmparrillado works out the
 * size of a grid from its span counts and says why one does not fit; EscribeEmparrillado applies
 * the same test before it writes a line. GeneradorEmparrillado gives these functions, with the
 * captions of the data page, to the shared generator. Numbering formulas and counts must agree,
 * since bars, supports and assignments refer to nodes and bars by number.
 */
#include "grid/core/gv_generador.h"

#include "frame/util/formatting.h"
#include "grid/core/gv_base.h"
#include "grid/core/gv_calc.h"

#include <stdexcept>

namespace gvx {

namespace {

using Lineas = std::vector<std::string>;
using frame::Agrega;
using frame::LineaBarra;

const char* const kNodos = "*  Nro  Coord-X  Coord-Y";
const char* const kBarras = "*  Nro  Desde-i  Hasta-j";
const char* const kRestricciones = "* Nodo (Nodo_Hasta) R-Z R-YZ R-XZ  (C-z) (g-yz) (g-xz)  (K-z) (K-yz) (K-xz)";
const char* const kCargas = "*  Nro    Tipo  (l1) (l2) (q1) (q2) (sentido)";

// Writes 1 in the R-Z, R-YZ and R-XZ columns for a single node; the optional columns in
// parentheses are left out.
std::string LineaApoyo(int nodo)
{
    return frame::FormatoEntero("7", nodo) + frame::FormatoEntero("5", 1) + frame::FormatoEntero("5", 1)
        + frame::FormatoEntero("5", 1);
}

struct CuentasEmparrillado {
    long long nodos, barras, apoyos, semiBanda;
};

// For 3 by 2 spans: 4 * 3 = 12 nodes, 12 + 3 + 2 = 17 bars, 8 + 2 = 10 supports around the edge,
// and a half band of 3 * 5 = 15, three unknowns for each of the nX + 2 nodes from e to e + nX + 1.
// The long long arithmetic holds the products of two int counts, so an oversized grid reaches the
// limit checks with its true size.
CuentasEmparrillado Cuentas(long long nX, long long nY)
{
    // Bars along Y join node e to e + nX + 1: the widest spread of node numbers in a bar.
    return { (nX + 1) * (nY + 1), 2 * nX * nY + nX + nY, 2 * (nX + 1) + 2 * (nY - 1), 3 * (nX + 2) };
}

} // namespace

std::vector<std::string> EscribeBlanco()
{
    Lineas l;
    Agrega(l, { "", "Nodos", kNodos, "" });
    Agrega(l, { "Barras", kBarras, "" });
    Agrega(l, { "Restricciones ", kRestricciones, "" });
    Agrega(l, { "Materiales", "*  Nro     E       G     cT", "" });
    Agrega(l, { "Secciones", "*  Nro       Jt           Jf", "" });
    Agrega(l, { "Asigna.M", frame::ComentarioAsignaM, "" });
    Agrega(l, { "Asigna.S", frame::ComentarioAsignaS, "", "" });
    Agrega(l, { "Cargas", kCargas, "", "" });
    Agrega(l, { "Estado", "*  Nro", "" });
    Agrega(l, { "Cargas.B", frame::ComentarioCargasB, "" });
    Agrega(l, { "Cargas.N", "*  Nodo  (Nodo_Hasta)  F-Z    M-YZ   M-XZ", "", "", "" });
    Agrega(l, { "Hipotesis", frame::ComentarioHipotesis });
    return l;
}

// Returns an empty string when the grid fits, otherwise the first reason found. Counts below one
// are turned away first because the formulas in Cuentas assume at least one span each way.
std::string CapacidadEmparrillado(int tramosX, int tramosY)
{
    if (tramosX < 1 || tramosY < 1)
        return "El emparrillado debe tener al menos un tramo en X y uno en Y";
    const CuentasEmparrillado c = Cuentas(tramosX, tramosY);
    const std::string tamano = "Un emparrillado de " + std::to_string(tramosX) + " por " + std::to_string(tramosY)
        + " tramos";
    if (c.nodos > MaxNodos || c.barras > MaxBarras)
        return tamano + " tiene " + std::to_string(c.nodos) + " nodos y " + std::to_string(c.barras)
            + " barras; la estructura admite hasta " + std::to_string(MaxNodos) + " nodos y "
            + std::to_string(MaxBarras) + " barras";
    if (c.apoyos > MaxApoyos)
        return tamano + " tiene " + std::to_string(c.apoyos) + " nodos restringidos; la estructura admite hasta "
            + std::to_string(MaxApoyos);
    if (c.semiBanda > LimitesGvx().SemiBandaMaxima)
        return tamano + " tiene demasiados tramos en X para el c\xE1lculo";
    return {};
}

std::vector<std::string> EscribeEmparrillado(const std::vector<double>& tramosX, const std::vector<double>& tramosY)
{
    const int nX = static_cast<int>(tramosX.size());
    const int nY = static_cast<int>(tramosY.size());
    const std::string rechazo = CapacidadEmparrillado(nX, nY);
    // Throwing here, before the loops, keeps the int numbering below within the node and bar
    // limits already checked.
    if (!rechazo.empty())
        throw std::length_error(rechazo);
    const std::vector<double> x = frame::Bordes(tramosX);
    const std::vector<double> y = frame::Bordes(tramosY);

    Lineas l;
    Agrega(l, { "", "Nodos", kNodos });
    // Nodes are numbered along X first, row by row. With 3 spans in X, the second node of row 2 is
    // 2 + 4 * 1 = 6. Both coordinate lists are read one place beyond the number of spans.
    for (int r = 1; r <= nY + 1; ++r)
        for (int c = 1; c <= nX + 1; ++c)
            l.push_back(frame::FormatoEntero("6", c + (nX + 1) * (r - 1)) + frame::FormatoReal("9.2", x[c - 1])
                + frame::FormatoReal("9.2", y[r - 1]));

    Agrega(l, { "", "Barras", kBarras, "*  Barras en Y" });
    for (int r = 1; r <= nY; ++r)
        for (int c = 1; c <= nX + 1; ++c) {
            // A bar along Y takes the number of its starting node, so these bars use 1 to (nX + 1)
            // * nY without gaps.
            const int e = c + (nX + 1) * (r - 1);
            l.push_back(LineaBarra(e, e, e + nX + 1));
        }
    Agrega(l, { "", "*  Barras en X" });
    for (int r = 0; r <= nY; ++r)
        for (int c = 1; c <= nX; ++c) {
            const int desde = (nX + 1) * r + c;
            // Bars along X continue after those along Y. For 3 by 2 spans the first is 8 + 0 + 1 =
            // 9, from node 1 to 2, and the last is 8 + 6 + 3 = 17, from node 11 to 12.
            l.push_back(LineaBarra((nX + 1) * nY + nX * r + c, desde, desde + 1));
        }

    Agrega(l, { "", "Restricciones ", kRestricciones });
    for (int c = 1; c <= nX + 1; ++c) {
        l.push_back(LineaApoyo(c));
        l.push_back(LineaApoyo((nX + 1) * nY + c));
    }
    // Only the inner rows, since the corners were written with the first and last rows. With a
    // single span in Y this loop adds nothing.
    for (int r = 2; r <= nY; ++r) {
        l.push_back(LineaApoyo((r - 1) * (nX + 1) + 1));
        l.push_back(LineaApoyo((nX + 1) * r));
    }

    Agrega(l, { "", "Materiales", "*  Nro     E           G          cT",
                  "    1   3,000,000   1,500,000  0.00001   // Hormigon", "" });
    // The torsion constant of a 20 x 40 cm rectangle is about 0.228 b^3 d, with b the smaller side.
    Agrega(l, { "Secciones", "*  Nro       Jt            Jf",
                  "    1        0.228*0.2^3*0.4   0.2*0.4^3/12    // 20x40cm.", "" });
    // One line covers bar 1 to the last and gives them entry 1, the only material and the only
    // section written above.
    const std::string asignacion = "     1          " + std::to_string(Cuentas(nX, nY).barras) + "         1";
    Agrega(l, { "Asigna.M", frame::ComentarioAsignaM });
    l.push_back(asignacion);
    Agrega(l, { "", "Asigna.S", frame::ComentarioAsignaS });
    l.push_back(asignacion);
    Agrega(l, { "", "" });
    Agrega(l, { "Cargas", kCargas, "", "" });
    Agrega(l, { "Estado", "*  Nro", "     1" });
    Agrega(l, { "Cargas.B", frame::ComentarioCargasB, "" });
    Agrega(l, { "Cargas.N", "*  Nodo  (Nodo_Hasta)  F-Z    M-yz   M-xz", "", "", "" });
    Agrega(l, { "Hipotesis", frame::ComentarioHipotesis, "   1    1 " });
    return l;
}

void GeneraProyecto(const std::vector<std::string>& cuerpo)
{
    frame::GeneraTexto(PrimeraLineaGenerada, cuerpo);
}

frame::DatosGenerador GeneradorEmparrillado()
{
    frame::DatosGenerador d = frame::GeneradorPlano(EscribeBlanco, GeneraProyecto);
    d.tipoEstructura = "Emparrillado";
    d.boceto = frame::BocetoEmparrillado();
    d.paginaDatos = "Emparrillado";
    d.rotuloVanos = "Nro de Tramos X :";
    d.rotuloPisos = "Nro de Tramos Y:";
    d.rotuloAncho = "Tramo X :";
    d.rotuloAlto = "Tramo Y :";
    d.anchoDefecto = d.altoDefecto = TramoDefecto;
    d.cabeceraVanos[0] = "T-X";
    d.cabeceraPisos[0] = "T-Y";
    d.cabeceraPisos[1] = "Ancho [m]";
    d.capacidad = CapacidadEmparrillado;
    // The generator passes three lists; a plane grid has no use for the third, so the lambda drops
    // it.
    d.estructura = [](const std::vector<double>& anchos, const std::vector<double>& largos,
                      const std::vector<double>&) { return EscribeEmparrillado(anchos, largos); };
    return d;
}

} // namespace gvx
