#include "frame/lang/lineas.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testdata/support/temp_dir.h"

namespace {

TEST(TextoLineas, LineEndsAndTabs)
{
    const frame::TextoLineas t(std::string("a\tb\r\nc\nd\re\r\n\r\nf"));
    EXPECT_EQ(t.Lineas(), (std::vector<std::string> { "a b", "c", "d", "e", "", "f" }));
    EXPECT_EQ(frame::TextoLineas(std::string("x\r\n")).NumLineas(), 1u);
    EXPECT_EQ(frame::TextoLineas(std::string("")).NumLineas(), 0u);
    EXPECT_EQ(frame::TextoLineas(std::vector<std::string> { "1\t2" }).Linea(0), "1 2");
}

TEST(TextoLineas, ReadsAFileAsBytes)
{
    testsupport::TempDir dir;
    {
        std::ofstream f(dir.file("P.KTX"), std::ios::binary);
        f << "* KTX-PORTICO\r\nC\xE1lculo\r\n";
    }
    const auto t = frame::LeeTextoProyecto(dir.file("P.KTX"));
    ASSERT_EQ(t.NumLineas(), 2u);
    EXPECT_EQ(t.Linea(1), "C\xE1lculo");
    EXPECT_THROW(frame::LeeTextoProyecto(dir.file("NADA.KTX")), std::runtime_error);
}

} // namespace
