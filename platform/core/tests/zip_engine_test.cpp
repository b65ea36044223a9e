#include "platform/core/zip_engine.h"

#include <gtest/gtest.h>

namespace {

TEST(BareName, DropsFoldersOfEitherSeparator)
{
    EXPECT_EQ(platform::BareName("C:\\Obras\\CASA.KRW"), "CASA.KRW");
    EXPECT_EQ(platform::BareName("/tmp/x/CASA.KRW"), "CASA.KRW");
    EXPECT_EQ(platform::BareName("CASA.KRW"), "CASA.KRW");
}

// "Año_PRO.DBF" as the archives of each kind store it: marked UTF-8 (this engine, most tools), UTF-8
// unmarked (tools that do not mark it), the OEM code page of DOS and Windows zip programs; a plain
// ASCII name is the same in all of them.
TEST(EntryNameToAnsi, EachStoredFormReadsAsTheProgramsName)
{
    EXPECT_EQ(platform::EntryNameToAnsi("A\xC3\xB1o_PRO.DBF", true), "A\xF1o_PRO.DBF");
    EXPECT_EQ(platform::EntryNameToAnsi("A\xC3\xB1o_PRO.DBF", false), "A\xF1o_PRO.DBF");
    EXPECT_EQ(platform::EntryNameToAnsi("A\xA4o_PRO.DBF", false), "A\xF1o_PRO.DBF");
    EXPECT_EQ(platform::EntryNameToAnsi("CASA_PRO.DBF", false), "CASA_PRO.DBF");
    EXPECT_EQ(platform::EntryNameToAnsi("CASA_PRO.DBF", true), "CASA_PRO.DBF");
}

} // namespace
