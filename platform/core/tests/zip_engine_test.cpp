#include "platform/core/zip_engine.h"

#include <gtest/gtest.h>

namespace {

TEST(BareName, DropsFoldersOfEitherSeparator)
{
    EXPECT_EQ(platform::BareName("C:\\Obras\\CASA.KRW"), "CASA.KRW");
    EXPECT_EQ(platform::BareName("/tmp/x/CASA.KRW"), "CASA.KRW");
    EXPECT_EQ(platform::BareName("CASA.KRW"), "CASA.KRW");
}

} // namespace
