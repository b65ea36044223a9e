#include "structure/lang/informe.h"
#include "testdata/support/sorteo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

using shared::ClaseLinea;
using shared::InformeMemoria;

struct Coloreo {
    std::size_t linea;
    ClaseLinea clase;
    std::size_t comentario;
};

// The colours a report keeps after `coloreos`, checked against a map of each line's last colour
// for every line up to two past the last one coloured.
void ComparaConMapa(const std::vector<Coloreo>& coloreos)
{
    InformeMemoria informe;
    std::map<std::size_t, InformeMemoria::Color> esperado;
    std::size_t ultima = 0;
    for (const Coloreo& c : coloreos) {
        informe.ColoreaLinea(c.linea, c.clase, c.comentario);
        esperado[c.linea] = { c.clase, c.comentario };
        ultima = std::max(ultima, c.linea);
    }
    EXPECT_EQ(informe.colores.empty(), esperado.empty());
    for (std::size_t linea = 0; linea <= ultima + 2; ++linea) {
        ASSERT_EQ(informe.colores.count(linea), esperado.count(linea)) << linea;
        if (esperado.count(linea) == 0) {
            EXPECT_THROW(informe.colores.at(linea), std::out_of_range) << linea;
            continue;
        }
        EXPECT_EQ(informe.colores.at(linea).clase, esperado.at(linea).clase) << linea;
        EXPECT_EQ(informe.colores.at(linea).comentario, esperado.at(linea).comentario) << linea;
    }
}

TEST(InformeMemoria, EachLineKeepsItsLastColourInAnyOrder)
{
    constexpr auto E = ClaseLinea::Estado;
    constexpr auto T = ClaseLinea::Texto;
    constexpr auto C = ClaseLinea::Comentario;
    constexpr auto S = shared::InformeCorreccion::SinComentario;
    const std::vector<std::vector<Coloreo>> casos = {
        {},
        { { 0, T, S } },
        { { 0, E, S }, { 1, T, 4 }, { 2, C, 0 }, { 5, T, S } },  // in order, with gaps
        { { 3, T, S }, { 3, E, 7 } },                            // the same line again, last
        { { 1, T, S }, { 4, E, S }, { 1, C, 2 } },               // an earlier line again
        { { 9, T, S }, { 5, E, 1 }, { 0, C, S }, { 7, T, 3 } },  // backwards and into a gap
        { { 2, T, S }, { 0, E, S }, { 1, C, 5 }, { 0, T, 6 } },  // before the first, then again
    };
    for (const auto& caso : casos)
        ComparaConMapa(caso);
}

TEST(InformeMemoria, GeneratedColouringsMatchAMap)
{
    testsupport::Sorteo sorteo(49);
    for (int vuelta = 0; vuelta < 200; ++vuelta) {
        std::vector<Coloreo> coloreos;
        std::size_t linea = 0;
        const auto cuantos = static_cast<int>(sorteo() % 40);
        for (int i = 0; i < cuantos; ++i) {
            // Mostly forward, as a check goes, sometimes back to any line or to the same one.
            const auto paso = sorteo() % 6;
            linea = paso == 0 ? sorteo() % (linea + 1) : linea + (paso == 1 ? 0 : paso - 1);
            coloreos.push_back({ linea, static_cast<ClaseLinea>(sorteo() % 3), sorteo() % 3 == 0
                    ? shared::InformeCorreccion::SinComentario
                    : static_cast<std::size_t>(sorteo() % 80) });
        }
        ComparaConMapa(coloreos);
    }
}

TEST(InformeMemoria, StartingACheckForgetsTheColours)
{
    InformeMemoria informe;
    informe.ColoreaLinea(4, ClaseLinea::Texto, 2);
    informe.Inicia("Corrigiendo ...");
    EXPECT_TRUE(informe.colores.empty());
    EXPECT_EQ(informe.colores.count(4), 0u);
    informe.ColoreaLinea(1, ClaseLinea::Estado, shared::InformeCorreccion::SinComentario);
    EXPECT_EQ(informe.colores.at(1).clase, ClaseLinea::Estado);
}

} // namespace
