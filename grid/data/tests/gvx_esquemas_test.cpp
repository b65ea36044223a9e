/*
 * Pins down the schema of the grid's bar table, column by column: order, name, type, width,
 * caption, logical values, visibility and tag. The expected rows are compared by position with
 * what EsquemaGvx returns for BAR, so a column that moves fails just as one that changes does.
 */
#include "grid/data/gvx_esquemas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gvx::TablaGvx;

// The grid's bar table as its files and grids have always had it: no buckling factor, the hinge
// flags and the internal numbers hidden, the user numbers first.
TEST(EsquemasGvx, BarsAsTheGridStoresAndShowsThem)
{
    struct Esperado {
        const char* nombre;
        char tipo;
        int largo;
        const char* etiqueta;
        const char* logicos;
        bool visible;
        int tag;
    };
    // The escape \xF3 is a single byte, so the caption is compared as one-byte-per-character text;
    // the same word in UTF-8 would not match.
    const std::vector<Esperado> esperados{
        {"barr", 'N', 4, "", "", false, 10},
        {"desc", 'N', 5, "Nro", "", true, 1},
        {"nodi", 'N', 4, "", "", false, 8},
        {"nodj", 'N', 4, "", "", false, 9},
        {"reli", 'L', 1, "Art. i", "Si;No", false, 6},
        {"relj", 'L', 1, "Art. j", "Si;No", false, 7},
        {"secc", 'N', 3, "Secci\xF3n", "", true, 4},
        {"mate", 'N', 3, "Material", "", true, 5},
        {"desi", 'N', 5, "Nodo i", "", true, 2},
        {"desj", 'N', 5, "Nodo j", "", true, 3},
    };
    const shared::EsquemaTabla& bar = gvx::EsquemaGvx(TablaGvx::BAR);
    EXPECT_EQ(bar.componente, "TzBar");
    EXPECT_EQ(bar.sufijo, "BAR");
    EXPECT_TRUE(bar.archivada);
    EXPECT_TRUE(bar.indice.empty());
    // Stops the test on a different column count, because the loop below indexes bar.campos up to
    // the size of the expected list.
    ASSERT_EQ(bar.campos.size(), esperados.size());
    for (std::size_t k = 0; k < esperados.size(); ++k) {
        const shared::Campo& c = bar.campos[k];
        const Esperado& e = esperados[k];
        // The name goes first and is reported by position; the checks after it are labelled with
        // the expected name.
        EXPECT_EQ(c.nombre, e.nombre) << k;
        EXPECT_EQ(c.tipo, e.tipo) << e.nombre;
        EXPECT_EQ(c.largo, e.largo) << e.nombre;
        EXPECT_EQ(c.decimales, 0) << e.nombre;
        EXPECT_EQ(c.etiqueta, e.etiqueta) << e.nombre;
        EXPECT_EQ(c.formato, "") << e.nombre;
        EXPECT_EQ(c.valoresLogicos, e.logicos) << e.nombre;
        EXPECT_EQ(c.visible, e.visible) << e.nombre;
        EXPECT_EQ(c.tag, e.tag) << e.nombre;
        EXPECT_FALSE(c.opcional) << e.nombre;
    }
}

} // namespace
