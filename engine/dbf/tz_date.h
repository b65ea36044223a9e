#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// The engine's calendar: the process-wide date style, century switch and two-digit-year window,
// the textual forms of a date, Julian day numbers and day and month names. None of these report
// engine errors: invalid dates give neutral results (false, 0, blank texts).
namespace tz {

// Date styles.
enum DateStyle : uint8_t {
    American = 0, // mm/dd/yy
    Ansi = 1,     // yy.mm.dd
    British = 2,  // dd/mm/yy
    Italian = 3,  // dd-mm-yy
    French = 4,   // dd.mm.yy, as are the following
    German = 5,
    Spanish = 6,
    FrenchCanadian = 7,
    Russian = 8,
};

extern uint8_t TzDateStyle;
extern bool TzCentury;           // years written with 4 digits
extern uint16_t TzEpochYear;     // window of two-digit years
extern char TzDecimalChar;       // decimal point of numbers shown and read as text
extern char TzThousandsChar;     // digit-group separator removed when numbers are read
extern std::string TzShortDateFormat; // pattern for the dataset layer ("dd/MM/yyyy")
extern char TzDateSeparator;

// Julian day number of 0001-01-01 minus one; 2000-01-01 is day 2451545.
constexpr double kJulianBase = 1721425;
constexpr double kLastJulianDay = 5373484; // 9999-12-31

void Set_Date_To(uint8_t style);
// Style and number characters from the user's language (the locale's language and territory).
void DateStyleFromLanguage();
std::string BlankDate(uint8_t style);
std::string DateToAmerican(std::string_view date);
std::string AmericanToDate(std::string_view american);
std::string FullYear(std::string_view digits);
int CenturyOf(std::string_view twoDigitYear);
// True for a blank or a valid date, which is then rewritten in the current style.
bool CheckDate(std::string& date);
bool IsLeapYear(int year);

int DayOfWeek(std::string_view date); // 1 Sunday .. 7 Saturday, 0 when not a date
std::string CDow(std::string_view date);
std::string CMonth(std::string_view date);
int DateMonth(std::string_view date);
int DateDay(std::string_view date);
int DateYear(std::string_view date);
std::string DateToKey(std::string_view date);

int DaysBeforeYear(int year);
int DayOfYear(int year, int month, int day);
std::pair<int, int> MonthDayOf(int dayOfYear, bool leap); // month, day
double JulianDay(int year, int month, int day);
double DtosToJulian(std::string_view dtos);
std::string JulianToDate(double julian);
std::string JulianToDtos(double julian);
double DateToJulian(std::string_view date);
std::string DateToDtos(std::string_view date);

} // namespace tz
