#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// Switches the process to the decimal-comma locale for one test; the test is skipped where the
// locale is not installed.
class CommaLocale {
public:
    CommaLocale()
    {
        saved_ = std::setlocale(LC_ALL, nullptr);
        active_ = std::setlocale(LC_ALL, "es_ES.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

#define KTX_REQUIRE_COMMA_LOCALE(guard)                                    \
    if (!(guard).active())                                                 \
        GTEST_SKIP() << "locale es_ES.UTF-8 is not installed";             \
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",")
