/*
 * Checks the colour text conversion both ways, from names and numbers to a value and from a value
 * to text, and that written text reads back as the same value.
 */
#include "structure/util/nombres_color.h"

#include <gtest/gtest.h>

namespace {

struct CasoColor {
    const char* texto;
    std::optional<uint32_t> color;
};

TEST(NombresColor, ReadsNamesAndNumbers)
{
    // Red is the low byte and blue the high one, so 16711680 = 0xFF0000 equals clBlue.
    const CasoColor casos[] = {
        {"clBlue", 0xFF0000}, {"clblack", 0}, {"CLGRAY", 0x808080}, {"clRed", 0x0000FF},
        {"$00C0DCC1", 0xC0DCC1}, {"$ff", 0xFF}, {"16711680", 0xFF0000}, {"clNinguno", std::nullopt},
        {"", std::nullopt}, {"$", std::nullopt}, {"12a", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(shared::TextoAColor(c.texto), c.color) << c.texto;
}

TEST(NombresColor, WritesNamesWhereThereAreAndReadsThemBack)
{
    EXPECT_EQ(shared::ColorATexto(0xFF0000), "clBlue");
    EXPECT_EQ(shared::ColorATexto(0x808080), "clGray");
    EXPECT_EQ(shared::ColorATexto(0x000000), "clBlack");
    EXPECT_EQ(shared::ColorATexto(0x123456), "$00123456");
    for (uint32_t c : {0u, 0x123456u, 0xC0DCC0u, 0xFFFFFFu, 0x010203u})
        EXPECT_EQ(shared::TextoAColor(shared::ColorATexto(c)), c);
}

} // namespace
