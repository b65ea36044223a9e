/*
 * Builds project texts as lists of lines, either a blank form or a double-layer truss worked out
 * from bay widths, depth and rise, and turns rows of an older input format into the current one.
 * In the truss writer, node, bar and support rows all take their node numbers from the same two
 * formulas, which keeps the sections in agreement. Both writers close with the same final
 * sections. The functions that return dialog data hook the writers and the conversion in as
 * callbacks.
 */
#include "truss/core/zmx_generador.h"

#include "structure/util/awk_parser.h"
#include "structure/util/formatting.h"

namespace zmx {

namespace {

using Lineas = std::vector<std::string>;
using shared::Agrega;

const char* const kNodos = "*  Nro  Coord-X   Coord-Y   Coord-Z";
const char* const kBarras = "*  Nro  Desde-i  Hasta-j";
const char* const kRestricciones = "*  Nodo  R-X  R-Y  R-Z (C-x) (C-y) (C-z) (K-x) (K-y) (K-z)";
const char* const kSecciones = "*  Nro        F   ";
const char* const kCargasN = "*  Nodo  (Nodo_Hasta)  F-X    F-Y   F-Z";

// The sections that close both kinds of generated text, from the calculation on.
void AgregaFinal(Lineas& l)
{
    // Accented letters are single bytes given as hex escapes. An escape takes in every hex digit
    // that follows it, so a text with a digit or a letter from a to f right after one has to be
    // split into two literals.
    Agrega(l, { "C\xE1lculo", "* Orden (Tolerancia)", "   1", "", "Dimensionamiento",
                  "*  Norma    V\xEDnculos.Extremos", "     1              11", "", "Uniones",
                  "*  Tipo  Tau.Bul\xF3n   D.min  Dmax  Holgura  Caras.Abulonadas Secciones.de.corte",
                  "     1  2400kg/cm^2   0.0   10.0   0.0           1                   1", "", "Hipotesis.D",
                  "*  H1    H2    H3    H4   H5    H6   H7   H8   H9  H10", "" });
}

// Takes running numbers and writes them doubled: bar 3 from node 1 to node 6 comes out as 6, 2 and
// 12, which leaves the odd numbers free. Node rows, supports and the assignment range are doubled
// too and must stay in step.
std::string LineaBarra(int barra, int desde, int hasta)
{
    return shared::FormatoEntero("6", 2 * barra) + shared::FormatoEntero("9", 2 * desde)
        + shared::FormatoEntero("9", 2 * hasta);
}

// The three ones fall under R-X, R-Y and R-Z; the optional columns in brackets are left off.
std::string LineaApoyo(int nodo)
{
    return shared::FormatoEntero("7", 2 * nodo) + shared::FormatoEntero("5", 1) + shared::FormatoEntero("5", 1)
        + shared::FormatoEntero("5", 1);
}

} // namespace

Lineas EscribeBlanco()
{
    Lineas l;
    Agrega(l, { "", "Nodos", kNodos, "", "Barras", kBarras, "", "Restricciones ", kRestricciones, "", "Materiales",
                  "*  Nro     E               Pe        Tipo   Sfl", "", "Secciones", kSecciones, "", "Asigna.M",
                  shared::ComentarioAsignaM, "", "Asigna.S", shared::ComentarioAsignaS, "", "", "Estado", "*  Nro", "", "Peso.P", "*  +- XYZ", "",
                  "Cargas.N", kCargasN, "", "", "Hipotesis", shared::ComentarioHipotesis, "" });
    AgregaFinal(l);
    return l;
}

// Needs at least one width in each direction and a length along X above zero, since the rise is
// worked out by dividing by nx and by half that length.
Lineas EscribeEstero(const std::vector<double>& anchosX, const std::vector<double>& anchosY, double altura, double flecha)
{
    const int nx = static_cast<int>(anchosX.size());
    const int ny = static_cast<int>(anchosY.size());
    const std::vector<double> X = shared::Bordes(anchosX);
    const std::vector<double> Y = shared::Bordes(anchosY);
    // Nodes are numbered from 1, nx + 1 lower ones and then the nx upper ones, so a lower row
    // starts 2 * nx + 1 after the one before. With nx = 2, lower row 1 is 1 to 3, upper row 1 is 4
    // and 5, and lower row 2 starts at 6.
    const auto inferior = [nx](int r, int i) { return i + (2 * nx + 1) * (r - 1); };
    const auto superior = [nx](int r, int i) { return (2 * nx + 1) * (r - 1) + nx + 1 + i; };
    // The rise goes in equal steps of the whole length, whatever the bay widths.
    const double C = X[static_cast<std::size_t>(nx)] / 2.0;
    const double D = X[static_cast<std::size_t>(nx)] / nx;
    // A parabola that is 0 at both ends and 1 at mid-length. With five bays of 5 m, C is 12.5 and
    // D is 5, so the second lower node gets 5 * (2 - 0.4) / 12.5 = 0.64.
    const auto subida = [C](double s) { return s * (2.0 - s / C) / C; };

    Lineas l;
    Agrega(l, { "", "Variables", "* Var  Valor_Inicial" });
    // The node heights are written as expressions in F1 and Z, so changing either value in the
    // text reshapes the truss without generating it again.
    l.push_back("F1     " + shared::FormatoReal("0.2", flecha) + "         // Flecha en X");
    l.push_back("Z      " + shared::FormatoReal("0.2", altura) + "         // Altura Z");
    Agrega(l, { "", "Nodos", kNodos });
    for (int r = 1; r <= ny + 1; ++r) {
        for (int i = 1; i <= nx + 1; ++i)
            l.push_back(shared::FormatoEntero("6", 2 * inferior(r, i)) + shared::FormatoReal("9.2", X[i - 1])
                + shared::FormatoReal("9.2", Y[r - 1]) + shared::FormatoReal("11.4", subida((i - 1) * D)) + "*F1");
        // There is one upper row fewer than lower rows: the last lower row closes the mesh.
        if (r > ny)
            continue;
        // Upper nodes stand at the middle of their bay, hence the rise taken at i - 0.5 steps.
        for (int i = 1; i <= nx; ++i)
            l.push_back(shared::FormatoEntero("6", 2 * superior(r, i))
                + shared::FormatoReal("9.2", (X[i - 1] + X[i]) / 2.0) + shared::FormatoReal("9.2", (Y[r - 1] + Y[r]) / 2.0)
                + shared::FormatoReal("11.4", subida((i - 0.5) * D)) + "*F1+Z");
    }
    Agrega(l, { "", "Barras", "*  Malla Inferior", "*  Barras en Y", "", kBarras });
    // Bar numbers run on without a gap through all the groups, each formula starting after the
    // total of the groups before it.
    for (int r = 1; r <= ny; ++r)
        for (int i = 1; i <= nx + 1; ++i)
            l.push_back(LineaBarra(i + (nx + 1) * (r - 1), inferior(r, i), inferior(r + 1, i)));
    Agrega(l, { kBarras, "", "*  Barras en X" });
    for (int r = 1; r <= ny + 1; ++r)
        for (int i = 1; i <= nx; ++i)
            l.push_back(LineaBarra(i + (nx + 1) * ny + nx * (r - 1), inferior(r, i), inferior(r, i + 1)));
    Agrega(l, { "", "*  Malla Superior", "*  Barras en Y", "", kBarras });
    // The lower mesh has ny * (2 * nx + 1) + nx bars; r starts at 1, so nx * r supplies that last
    // nx. With nx = ny = 2 the lower mesh ends at 12 and this group is 13 and 14.
    for (int r = 1; r <= ny - 1; ++r)
        for (int i = 1; i <= nx; ++i)
            l.push_back(LineaBarra(i + ny * (2 * nx + 1) + nx * r, superior(r, i), superior(r + 1, i)));
    Agrega(l, { kBarras, "", "*  Barras en X" });
    for (int r = 1; r <= ny; ++r)
        for (int i = 1; i <= nx - 1; ++i)
            l.push_back(LineaBarra(ny * (3 * nx + 1) + i + (nx - 1) * (r - 1), superior(r, i), superior(r, i + 1)));
    Agrega(l, { "", "*  Diagonales", "*  Barras en Y", "", kBarras });
    // The last number used by the two meshes, 4 * nx * ny, so the counter is raised before each
    // diagonal is written.
    int barra = ny * (3 * nx + 1) + (nx - 1) * ny;
    for (int r = 1; r <= ny; ++r)
        for (int i = 1; i <= nx; ++i) {
            const int u = superior(r, i);
            // The four lower corners of the bay, taken in turn around it.
            for (const int n : { inferior(r, i), inferior(r, i + 1), inferior(r + 1, i + 1), inferior(r + 1, i) })
                l.push_back(LineaBarra(++barra, u, n));
        }
    Agrega(l, { "", "Restricciones ", "* Eje X inferior", kRestricciones });
    for (int i = 1; i <= nx + 1; ++i)
        l.push_back(LineaApoyo(inferior(1, i)));
    // Here "superior" means the far edge in Y; the supported nodes still belong to the lower mesh.
    Agrega(l, { "", "* Eje X superior", kRestricciones });
    for (int i = 1; i <= nx + 1; ++i)
        l.push_back(LineaApoyo(inferior(ny + 1, i)));
    Agrega(l, { "", "* Eje Y izquierda", kRestricciones });
    // The corners at rows 1 and ny + 1 are already written with the edges along X.
    for (int r = 2; r <= ny; ++r)
        l.push_back(LineaApoyo(inferior(r, 1)));
    Agrega(l, { "", "* Eje Y derecha", kRestricciones });
    for (int r = 1; r <= ny + 1; ++r)
        l.push_back(LineaApoyo(inferior(r, nx + 1)));
    Agrega(l, { "", "Materiales", "*  Nro       E               Pe       Tipo      Sfl",
                  "    1     2,100,000kg/cm^2   7.8t/m^3   A     2,400kg/cm^2  // Acero", "", "Secciones", kSecciones,
                  "    1     0.05*0.05  // 5cm x 5cm", "", "Asigna.M", shared::ComentarioAsignaM });
    // Four diagonals a bay on top of the meshes make 8 * nx * ny bars, the last written as 16 * nx
    // * ny: 64 for a 2 by 2 truss. Adding or removing bars means changing this total.
    const std::string rango = "     2          " + std::to_string(16 * nx * ny) + "             1 ";
    l.push_back(rango);
    Agrega(l, { "", "Asigna.S", shared::ComentarioAsignaS });
    l.push_back(rango);
    Agrega(l, { "", "", "Estado", "*  Nro", "     1", "", "Peso.P", "*  +- XYZ", "    -Z", "", "Cargas.N", kCargasN, "",
                  "", "Hipotesis", shared::ComentarioHipotesis, "   1    1", "" });
    AgregaFinal(l);
    return l;
}

void GeneraProyecto(const std::vector<std::string>& cuerpo)
{
    shared::GeneraTexto("* ZMX-RETICUALDOS ESPACIALES", cuerpo);
}

shared::DatosGenerador GeneradorEstero()
{
    shared::DatosGenerador d;
    d.tipoEstructura = "Estero";
    d.boceto = shared::BocetoEstero();
    d.paginaDatos = "Estero";
    d.rotuloVanos = "Nro Tramos X :";
    d.rotuloPisos = "Nro Tramos Y:";
    d.minVanos = d.minPisos = 2;
    // At 50 by 50 the last bar is written as 40000, which still fits the 16 bits the model keeps a
    // bar number in.
    d.maxVanos = d.maxPisos = 50;
    d.vanosInicial = d.pisosInicial = 5;
    d.rotuloAncho = "Tramo X :";
    d.rotuloAlto = "Tramo Y :";
    d.anchoInicial = d.altoInicial = "5.00";
    d.cabeceraVanos[0] = "T-X";
    d.cabeceraVanos[1] = "Ancho [m]";
    d.cabeceraPisos[0] = "T-Y";
    d.cabeceraPisos[1] = "Ancho [m]";
    // The rise may be nought (a flat truss) or downwards, as far as a length goes either way.
    const shared::RangoDecimal flecha { -shared::RangoLongitud.maximo, shared::RangoLongitud.maximo };
    // The order matters: the `estructura` callback reads entry 0 as the depth and entry 1 as the
    // rise.
    d.entradas = { { "Altura Z :", "2.00", shared::RangoLongitud, "" },
        { "Flecha (X)", "2.00", flecha, " Parab\xF3lica " } };
    d.capacidad = [](int, int) { return std::string(); };
    d.blanco = EscribeBlanco;
    d.estructura = [](const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& e) {
        return EscribeEstero(x, y, e.at(0), e.at(1));
    };
    d.genera = GeneraProyecto;
    return d;
}

namespace {

const char* const kTitulo = "Conversi\xF3n Zimra";

// Gives the columns to keep, or an empty string when the row is a heading or has the wrong number
// of fields. Bars may carry more than three fields; those after the third are dropped.
std::string FilaDeBloque(const shared::TAwkParser& p, int bloque)
{
    const int nf = p.NF;
    const std::string f1 = p.Field(1);
    switch (bloque) {
    case BloqueVariables:
        if (f1 != "NUMERO" && nf == 2)
            return shared::JuntaColumnas({ f1, p.Field(2) });
        break;
    case BloqueNodos:
        if (f1 != "NUMERO" && nf == 4)
            return shared::JuntaColumnas({ f1, p.Field(2), p.Field(3), p.Field(4) });
        break;
    case BloqueBarras:
        if (f1 != "GRUPOS" && nf >= 3)
            return shared::JuntaColumnas({ f1, p.Field(2), p.Field(3) });
        break;
    case BloqueRestringidos:
        if (f1 != "NODOS" && nf == 4)
            return shared::JuntaColumnas({ f1, p.Field(2), p.Field(3), p.Field(4) });
        break;
    default: break;
    }
    return {};
}

} // namespace

// Lines must come in file order with the same `bloque` passed on, since a row is read according to
// the block an earlier header set.
std::string ConvertLine(std::string_view line, int& bloque)
{
    // A block ends at the definitions that follow it; tabs stay as they are.
    return shared::ConvierteLineaAntigua(line, bloque, { FilaDeBloque, "DEFINICION", "DE", false });
}

bool ConvierteProyecto()
{
    return shared::ConvierteProyectoAntiguo(
        "* ZMX-Reticulados Espaciales", "* Convertido de Zimra-III : ", ConvertLine, kTitulo);
}

shared::DatosConvertidor ConvertidorZimra()
{
    return { kTitulo, "Conversi\xF3n archivos Zimra-II  a Zimra Windows", ConvierteProyecto };
}

} // namespace zmx
