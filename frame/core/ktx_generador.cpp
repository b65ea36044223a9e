/*
 * Writes new project texts as lists of lines, either blank or for a regular portal frame, in the
 * section layout that the project text check reads. CapacidadPortico compares the counts from
 * Cuentas with the model's limits, and EscribePortico hands it to the shared mesh writer as its
 * size check. GeneradorPortico bundles these functions with the dialog texts, and GeneraProyecto
 * puts the chosen lines into the project file.
 */
#include "frame/core/ktx_generador.h"

#include "frame/core/ktx_base.h"
#include "frame/core/ktx_calc.h"
#include "structure/lang/texto_generado.h"
#include "structure/util/project_context.h"

namespace ktx {

namespace {

using Lineas = std::vector<std::string>;
using shared::Agrega;

const char* const kNodos = "*  Nro  Coord-X  Coord-Y (Articulado 1/0)";
const char* const kBarras = "*  Nro  Desde-i  Hasta-j (Art-i 1/0) (Art-j 1/0)";
const char* const kRestricciones = "*  Nodo  R-X  R-Y  R-G (C-x) (C-y) (C-g) (K-x) (K-y) (K-g)";
const char* const kCargas = "*  Nro    Tipo  (l1) (l2) (q1) (q2) (ang)";
const char* const kCargasN = "*  Nodo  (Nodo_Hasta)  F-X    F-Y   M";
const char* const kCalculo = "* Orden (Tolerancia)";

// Bars are P(V + 1) columns plus PV beams, which makes 2PV + P. Two spans and three storeys give
// 12 nodes, 15 bars, 3 supports and a half band of 3 (2 + 2) = 12. The 64-bit arguments keep the
// products from overflowing before they are compared.
shared::CuentasEstructura Cuentas(long long vanos, long long pisos)
{
    // Columns join node e to e + V + 1: the widest spread of node numbers in a bar.
    return { (vanos + 1) * (pisos + 1), 2 * pisos * vanos + pisos, vanos + 1, 3 * (vanos + 2) };
}

} // namespace

std::vector<std::string> EscribeBlanco()
{
    Lineas l = shared::AbreBlanco(kNodos, kBarras, kRestricciones, "*  Nro     E       cT  (Tipo)   (Br)   (Bs)",
        "*  Nro       F           J");
    Agrega(l, { "Cargas", kCargas, "" });
    Agrega(l, { "", "Estado", "*  Nro", "" });
    Agrega(l, { "Cargas.B", shared::ComentarioCargasB, "" });
    Agrega(l, { "Cargas.N", kCargasN, "" });
    Agrega(l, { "", "" });
    Agrega(l, { "Hipotesis", shared::ComentarioHipotesis, "" });
    Agrega(l, { "C\xE1lculo", kCalculo, "  1" });
    return l;
}

std::string CapacidadPortico(int vanos, int pisos)
{
    // Checked apart from the limits, because zero spans would still give small positive counts
    // that fit the model.
    if (vanos < 1 || pisos < 1)
        return "El p\xF3rtico debe tener al menos un vano y un piso";
    const std::string tamano = "Un p\xF3rtico de " + std::to_string(vanos) + " vanos y " + std::to_string(pisos) + " pisos";
    return shared::RechazoCapacidad(tamano, Cuentas(vanos, pisos),
        { MaxNodos, MaxBarras, MaxApoyos, LimitesKtx().SemiBandaMaxima }, "vanos");
}

std::vector<std::string> EscribePortico(const std::vector<double>& anchos, const std::vector<double>& alturas)
{
    const int V = static_cast<int>(anchos.size());
    const int P = static_cast<int>(alturas.size());
    Lineas l = shared::LineasMalla(
        CapacidadPortico, anchos, alturas, { kNodos, kBarras, 1, "*  Columnas ", "*  Vigas ", kRestricciones });
    // Nodes are numbered level by level from the ground, so the first V + 1 are the column feet.
    for (int i = 1; i <= V + 1; ++i)
        l.push_back(shared::LineaApoyo(i));

    Agrega(l, { "", "Materiales", "*  Nro     E          cT       (Tipo)  (Br)         (Bs)",
                  "    1    3,000,000     0.00001   H      175kg/cm^2  4,200kg/cm^2  // Hormigon", "" });
    // The section line has six fields with R in the second, which LeeSecciones reads as a
    // rectangle: F = 0.08 and J = 0.0010667 in metres.
    Agrega(l, { "Secciones", "*  Nro       F                J", "*  Nro  Tipo(R)   b      d",
                  "*  Nro  Tipo(R)   b      d      h       hp",
                  "    1     R      0.20    0.40   0.37    0.03  // 20cm X 40cm", "" });
    // A single row covers bar 1 to the last bar, 15 in the example of two spans and three storeys.
    shared::AgregaAsignaciones(l, "     1          " + std::to_string(2 * P * V + P) + "      1");
    Agrega(l, { "Cargas", kCargas, "", "" });
    Agrega(l, { "Estado", "*  Nro", "    1", "" });
    Agrega(l, { "Cargas.B", shared::ComentarioCargasB, "" });
    Agrega(l, { "Cargas.N", kCargasN, "", "", "" });
    Agrega(l, { "Hipotesis", shared::ComentarioHipotesis, "   1    1 ", "" });
    Agrega(l, { "C\xE1lculo", kCalculo, "  1" });
    return l;
}

void GeneraProyecto(const std::vector<std::string>& cuerpo)
{
    shared::GeneraTexto(shared::ThisProgram.textHeader, cuerpo);
}

shared::DatosGenerador GeneradorPortico()
{
    return shared::GeneradorPlano(EscribeBlanco, GeneraProyecto, CapacidadPortico, EscribePortico,
        { "P\xF3rtico ", "Portico", shared::BocetoPortico(), { "Nro de Vanos :", "Nro de Pisos :" },
            { "Ancho Vanos :", "Altura Pisos :" }, { "Vano", "Piso", "Altura [m]" } });
}

} // namespace ktx
