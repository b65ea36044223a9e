#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Numbers inside expressions, always with "." as the decimal point whatever the locale.
namespace tz {

// The number at the start of the text: leading blanks, a sign, digits, a decimal point and an
// exponent with optional sign; whatever follows is ignored. 0 when no number starts there.
double ReadNumber(std::string_view text);

// The whole part of a count, position or length, held within +-1e9 (NaN counts as 0).
int64_t WholeNumber(double value);

// The value with exactly `decimals` decimals, rounded half away from zero on its shortest decimal
// form (2.675 gives 2.68); empty for infinity and NaN.
std::string FormatFixed(double value, int decimals);

// The value rounded to `decimals` decimals (0 or less: to a whole number), half away from zero.
double RoundDecimal(double value, int64_t decimals);

} // namespace tz
