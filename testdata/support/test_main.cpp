#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // The programs run in the C locale for everything written to files; tests that need another
    // locale set it themselves and restore it.
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
