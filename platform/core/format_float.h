#pragma once

// Number and date texts of the dataset fields. Texts that go to files or keys always use the
// fixed settings (a "." decimal point); only the display texts of the fields follow the display
// settings, which the user interface may set once from the user's locale.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A text that cannot be read as the number or date asked for.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    // Order and widths of day, month and year: "d", "dd", "m", "mm", "yy", "yyyy", any case,
    // joined by DateSeparator.
    std::string ShortDateFormat = "dd/mm/yyyy";
};

// The settings the fields' display texts use; the fixed settings until someone sets others.
const TFormatSettings& DisplayFormatSettings();
void SetDisplayFormatSettings(const TFormatSettings& settings);

// Picture formatting: "0" a digit always shown, "#" a digit shown when significant, the first
// "." the decimal point, "," in the integer part groups thousands, "E+00"/"E-0" scientific
// notation, quoted text and any other character literal; up to three sections
// "positive;negative;zero". An empty picture gives FloatToStr.
std::string FormatFloat(std::string_view picture, double value,
                        const TFormatSettings& settings = TFormatSettings{});

// Shortest text of at most `precision` significant digits, scientific ("1.5E20", "1E-7") only
// when the exponent reaches the precision or the value is below 0.00001.
std::string FloatToStrGeneral(double value, int precision,
                              const TFormatSettings& settings = TFormatSettings{});
std::string FloatToStr(double value, const TFormatSettings& settings = TFormatSettings{});

// Whole-text conversions; blanks around the number are allowed. Failures raise EConvertError.
double StrToFloat(std::string_view text, const TFormatSettings& settings = TFormatSettings{});
std::int64_t StrToInt64(std::string_view text);

} // namespace platform
