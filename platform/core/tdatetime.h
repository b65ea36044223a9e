#pragma once

// Calendar dates as the class library's date-time value: days since 30 December 1899 (day 0),
// the fraction of a day being the time.

#include <string>
#include <string_view>

#include "platform/core/format_float.h"

namespace platform {

using TDateTime = double;

struct TDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

// EConvertError for a day that does not exist (year 1..9999).
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// The date part of a date-time (the time of day is dropped).
TDate DecodeDate(TDateTime value);

// The date written with the settings' short date format ("dd/mm/yyyy" by default).
std::string DateToStr(TDateTime value, const TFormatSettings& settings = TFormatSettings{});
// Day, month and year as the short date format orders them, separated by any non-digits; a
// two-digit year is taken as 1950..2049. EConvertError for anything else.
TDateTime StrToDate(std::string_view text, const TFormatSettings& settings = TFormatSettings{});

} // namespace platform
