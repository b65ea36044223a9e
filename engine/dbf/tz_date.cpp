/*
 * Converts dates between the text of the current style, an American month/day/year form, yyyymmdd
 * texts and Julian day numbers. Text in the user's style first passes through DateToAmerican,
 * which reads it by TzDateStyle, and the other functions pick their parts from that result. Julian
 * conversions go through a day of the year plus the days before that year. TzDateStyle, TzCentury
 * and TzEpochYear are process-wide, so the same text can mean another date after one of them
 * changes. Set_Date_To keeps style, separator and format pattern in step.
 */
#include "engine/dbf/tz_date.h"

#include "engine/dbf/tz_common.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace tz {

uint8_t TzDateStyle = American;
bool TzCentury = false;
// The window of two-digit years starts 70 years before the year in which the process starts: a
// start in 2024 gives 1954, so 54 to 99 mean 1954 to 1999 and 00 to 53 mean 2000 to 2053.
uint16_t TzEpochYear = static_cast<uint16_t>(LocalDate().year - 70);
char TzDecimalChar = '.';
char TzThousandsChar = ',';
std::string TzShortDateFormat = "MM/dd/yy";
char TzDateSeparator = '/';

namespace {

// Entry m is the number of days up to the end of month m in a common year, so entry month - 1 is
// what lies before a month.
const int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Days start with Sunday to match DayOfWeek less one. The widths are those of the longest name, to
// which CDow and CMonth pad the others.
struct NameTable {
    size_t dayWidth;
    std::array<const char*, 7> days;
    size_t monthWidth;
    std::array<const char*, 12> months;
};

// French and German names in code page 850, Russian ones in code page 866, as the tables ship.
const NameTable kEnglish = {9,
                            {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
                            9,
                            {"January", "February", "March", "April", "May", "June", "July", "August",
                             "September", "October", "November", "December"}};
const NameTable kItalian = {9,
                            {"Domenica", "Lunedi", "Martedi", "Mercoledi", "Giovedi", "Venerdi", "Sabato"},
                            9,
                            {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto",
                             "Settembre", "Ottobre", "Novembre", "Dicembre"}};
// The literal for December is split after \x82 because the following "ce" would otherwise be read
// as more digits of the hexadecimal escape.
const NameTable kFrench = {8,
                           {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"},
                           9,
                           {"Janvier", "F\x82vrier", "Mars", "Avril", "Mai", "Juin", "Juillet", "Ao\x96t",
                            "Septembre", "Octobre", "Novembre", "D\x82" "cembre"}};
const NameTable kGerman = {10,
                           {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
                           9,
                           {"Januar", "Februar", "M\x84rz", "April", "Mai", "Juni", "Juli", "August",
                            "September", "Oktober", "November", "Dezember"}};
const NameTable kSpanish = {9,
                            {"Domingo", "Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado"},
                            10,
                            {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                             "Septiembre", "Octubre", "Noviembre", "Diciembre"}};
const NameTable kRussian = {
    11,
    {"\x82\xAE\xE1\xAA\xE0\xA5\xE1\xA5\xAD\xEC\xA5", "\x8F\xAE\xAD\xA5\xA4\xA5\xAB\xEC\xAD\xA8\xAA",
     "\x82\xE2\xAE\xE0\xAD\xA8\xAA", "\x91\xE0\xA5\xA4\xA0", "\x97\xA5\xE2\xA2\xA5\xE0\xA3",
     "\x8F\xEF\xE2\xAD\xA8\xE6\xA0", "\x91\xE3\xA1\xA1\xAE\xE2\xA0"},
    8,
    {"\x9F\xAD\xA2\xA0\xE0\xEC", "\x94\xA5\xA2\xE0\xA0\xAB\xEC", "\x8C\xA0\xE0\xE2", "\x80\xAF\xE0\xA5\xAB\xEC",
     "\x8C\xA0\xA9", "\x88\xEE\xAD\xEC", "\x88\xEE\xAB\xEC", "\x80\xA2\xA3\xE3\xE1\xE2",
     "\x91\xA5\xAD\xE2\xEF\xA1\xE0\xEC", "\x8E\xAA\xE2\xEF\xA1\xE0\xEC", "\x8D\xAE\xEF\xA1\xE0\xEC",
     "\x84\xA5\xAA\xA0\xA1\xE0\xEC"}};

const NameTable& namesOfStyle(uint8_t style)
{
    switch (style) {
    case Italian:
        return kItalian;
    case French:
    case FrenchCanadian:
        return kFrench;
    case German:
        return kGerman;
    case Spanish:
        return kSpanish;
    case Russian:
        return kRussian;
    default:
        return kEnglish;
    }
}

std::string padRight(std::string text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// Only lengthens: a text already wider than asked for stays whole, so twoDigits(123) is "123".
std::string padZeros(std::string text, size_t width)
{
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

std::string twoDigits(int value)
{
    return padZeros(std::to_string(value), 2);
}

std::string cutAtNul(std::string_view text)
{
    return std::string(text.substr(0, text.find('\0')));
}

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Gives 0 for an empty text and for one with any other character in it, so a caller that must tell
// 0 from a non-number asks allDigits first.
int numberOf(std::string_view digits)
{
    return allDigits(digits) ? std::atoi(std::string(digits).c_str()) : 0;
}

// Splits at the first two occurrences of the separator; missing parts are empty.
std::array<std::string, 3> splitDate(std::string_view text, char separator)
{
    std::array<std::string, 3> parts;
    size_t start = 0;
    for (int k = 0; k < 2; ++k) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts[k] = std::string(text.substr(start));
            return parts;
        }
        // Further separators are not looked for after the second, so they stay inside the third
        // part.
        parts[k] = std::string(text.substr(start, at - start));
        start = at + 1;
    }
    parts[2] = std::string(text.substr(start));
    return parts;
}

std::string americanBlank()
{
    return TzCentury ? "  /  /    " : "  /  /  ";
}

// The year of a date text: four digits stand as they are, fewer are placed by the epoch window.
int placedYear(std::string_view digits)
{
    int value = numberOf(digits);
    // With the window starting in 1954, "24" becomes 2000 + 24 = 2024 and "1924" stays 1924.
    return digits.size() <= 2 ? CenturyOf(digits) + value : value;
}

// Writes day, month and year texts in the given style with the given separator.
std::string writeInStyle(uint8_t style, const std::string& day, const std::string& month, const std::string& year,
                         char separator)
{
    switch (style) {
    case American:
        return month + separator + day + separator + year;
    case Ansi:
        return year + separator + month + separator + day;
    default:
        return day + separator + month + separator + year;
    }
}

char separatorOfStyle(uint8_t style)
{
    switch (style) {
    case American:
    case British:
        return '/';
    case Italian:
        return '-';
    default:
        return '.';
    }
}

// Month, day and year (placed in its century) of an American form, or false when not a date.
bool partsOfAmerican(std::string_view a, int& year, int& month, int& day)
{
    // Year digits start at index 6, so the shortest form is 8 characters long. Only the shape is
    // tested here: a month of 13 passes, and the ranges are left to the callers.
    if (a.size() < 8 || a[2] != '/' || a[5] != '/')
        return false;
    if (!allDigits(a.substr(0, 2)) || !allDigits(a.substr(3, 2)) || !allDigits(a.substr(6)))
        return false;
    month = numberOf(a.substr(0, 2));
    day = numberOf(a.substr(3, 2));
    year = placedYear(a.substr(6));
    return true;
}

bool americanParts(std::string_view date, int& year, int& month, int& day)
{
    return partsOfAmerican(DateToAmerican(date), year, month, day);
}

std::string yearText(int year)
{
    return TzCentury ? padZeros(std::to_string(year), 4) : twoDigits(year % 100);
}

// Runs a normalisation with the century switch on and restores it.
template <typename F>
auto withCentury(F f)
{
    // The switch is global, so DateToAmerican, FullYear and CheckDate called inside f see it too
    // and keep the century in their texts.
    bool saved = TzCentury;
    TzCentury = true;
    auto result = f();
    TzCentury = saved;
    return result;
}

} // namespace

// An unknown style falls back to American. The pattern takes its year width from TzCentury at the
// time of the call, so after a change of that switch this must run again. German with the century
// on gives "dd.MM.yyyy".
void Set_Date_To(uint8_t style)
{
    TzDateStyle = style > Russian ? static_cast<uint8_t>(American) : style;
    TzDateSeparator = separatorOfStyle(TzDateStyle);
    std::string yy = TzCentury ? "yyyy" : "yy";
    TzShortDateFormat = writeInStyle(TzDateStyle, "dd", "MM", yy, TzDateSeparator);
}

void DateStyleFromLanguage()
{
    // The first variable that is set and not empty decides, and the later ones are not consulted.
    const char* names[] = {"LC_ALL", "LC_TIME", "LANG"};
    std::string locale;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // "de_DE.UTF-8" gives language "de" and territory "DE". A locale such as "C" matches no
    // language below and keeps the American style.
    std::string language = locale.substr(0, locale.find_first_of("_.@"));
    std::string territory = locale.size() > language.size() + 1 && locale[language.size()] == '_'
                                ? locale.substr(language.size() + 1, 2)
                                : "";
    uint8_t style = American;
    if (language == "de")
        style = German;
    else if (language == "en")
        style = territory == "US" ? American : British;
    else if (language == "es")
        style = Spanish;
    else if (language == "fr")
        style = territory == "CA" ? FrenchCanadian : French;
    else if (language == "it")
        style = Italian;
    else if (language == "ru")
        style = Russian;
    Set_Date_To(style);
    // The range relies on the order of the enumeration: Italian, French, German and Spanish take
    // the decimal comma, while FrenchCanadian lies beyond it and gets the point.
    if (style >= Italian && style <= Spanish) {
        TzDecimalChar = ',';
        TzThousandsChar = '.';
    } else if (style == Russian) {
        TzDecimalChar = '.';
        TzThousandsChar = ' ';
    } else {
        TzDecimalChar = '.';
        TzThousandsChar = ',';
    }
}

std::string BlankDate(uint8_t style)
{
    std::string yearBlank = TzCentury ? "    " : "  ";
    switch (style) {
    case American:
    case British:
        return "  /  /" + yearBlank;
    case Ansi:
        return yearBlank + ".  .  ";
    case Italian:
        return "  -  -" + yearBlank;
    default:
        return "  .  ." + yearBlank;
    }
}

// The order of the parts comes from TzDateStyle, not from the separator found. In British style
// "5.3.24" becomes "03/05/24", or "03/05/2024" with the century on and a window from 1954. A text
// without a separator comes back as it is, so callers must test the shape of the result.
std::string DateToAmerican(std::string_view date)
{
    std::string text(date.substr(0, 10));
    char separator = 0;
    // No break here: the last candidate found wins, so a slash takes precedence over a dash and a
    // dash over a dot.
    for (char candidate : {'.', '-', '/'})
        if (text.find(candidate) != std::string::npos)
            separator = candidate;
    if (separator == 0)
        return std::string(date);
    text = cutAtNul(text);
    auto parts = splitDate(text, separator);
    bool allEmpty = true;
    for (auto& part : parts) {
        part = Trim(part).substr(0, 4);
        allEmpty = allEmpty && part.empty();
    }
    // Tested before the padding, which would turn empty parts into "00" and hide a blank date.
    if (allEmpty)
        return americanBlank();
    for (auto& part : parts)
        part = padZeros(part, 2);
    std::string result;
    switch (TzDateStyle) {
    case American:
        result = parts[0] + "/" + parts[1] + "/" + FullYear(parts[2]);
        break;
    case Ansi:
        result = parts[1] + "/" + parts[2] + "/" + FullYear(parts[0]);
        break;
    default:
        result = parts[1] + "/" + parts[0] + "/" + FullYear(parts[2]);
        break;
    }
    return result.substr(0, 10);
}

// The way back from DateToAmerican: the parts arrive as month, day and year and leave in the order
// and with the separator of the current style.
std::string AmericanToDate(std::string_view american)
{
    auto parts = splitDate(cutAtNul(american), '/');
    bool allEmpty = true;
    for (auto& part : parts) {
        part = Trim(part);
        allEmpty = allEmpty && part.empty();
    }
    if (allEmpty)
        return BlankDate(TzDateStyle);
    for (auto& part : parts)
        part = padZeros(part, 2);
    return writeInStyle(TzDateStyle, parts[1], parts[0], FullYear(parts[2]), separatorOfStyle(TzDateStyle));
}

// With the century off the digits stay as given, so a four-digit year is not shortened here. With
// it on, "24" becomes "2024" in a window from 1954, and other lengths are filled with zeros: "999"
// gives "0999".
std::string FullYear(std::string_view digits)
{
    std::string year(digits.substr(0, 4));
    if (!TzCentury)
        return year;
    if (year.size() == 2)
        year = twoDigits(CenturyOf(year) / 100 % 100) + year;
    return padZeros(year, 4);
}

// Two digits below those of TzEpochYear belong to the next century: with 1954, "53" gives 2000 and
// "54" gives 1900. A text that is not a number counts as 0.
int CenturyOf(std::string_view twoDigitYear)
{
    int century = TzEpochYear / 100 * 100;
    return numberOf(twoDigitYear) < TzEpochYear % 100 ? century + 100 : century;
}

// The date is rewritten only when the result is true; a refused text is left as the caller gave
// it. A text without any separator is refused, the empty one included.
bool CheckDate(std::string& date)
{
    std::string american = DateToAmerican(Trim(date).substr(0, 10));
    if (american == americanBlank()) {
        date = BlankDate(TzDateStyle);
        return true;
    }
    if (american.size() != 8 && american.size() != 10)
        return false;
    int year = 0, month = 0, day = 0;
    if (!partsOfAmerican(american, year, month, day))
        return false;
    // February has 29 days here so that the leap-year test below decides about the last one.
    static const int kMonthLength[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kMonthLength[month])
        return false;
    if (month == 2 && day == 29 && !IsLeapYear(year))
        return false;
    // The century is dropped only after the leap-year test has used it: "03/05/2024" becomes
    // "03/05/24".
    if (american.size() == 10 && !TzCentury)
        american.erase(6, 2);
    date = AmericanToDate(american);
    return true;
}

bool IsLeapYear(int year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// Zeller's congruence, with k the year within its century and j the century. The ranges of day and
// month are not tested here.
int DayOfWeek(std::string_view date)
{
    int year = 0, m = 0, q = 0;
    if (!americanParts(date, year, m, q))
        return 0;
    int k = year % 100;
    int j = year / 100;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the year. In a year ending in 00 that step also goes back a century: January
    // 2000 works with k = 99 and j = 19.
    if (m < 3) {
        m += 12;
        if (k == 0) {
            k = 99;
            --j;
        } else {
            --k;
        }
    }
    // Plain division rounds towards zero, which would be one too high when j is -1, as it is for
    // January of year 0.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    int h = q + (26 * m + 26) / 10 + k + k / 4 + floorDiv(j, 4) - 2 * j;
    // The sum can be negative because of the term - 2 * j, so the remainder is lifted into 0 to 6.
    // There 0 is Saturday, reported as 7. For 2000-01-01 the sum is 1 + 36 + 99 + 24 + 4 - 38 =
    // 126, which leaves 0.
    h = ((h % 7) + 7) % 7;
    return h == 0 ? 7 : h;
}

std::string CDow(std::string_view date)
{
    int dow = DayOfWeek(date);
    if (dow == 0)
        return std::string(10, ' ');
    const NameTable& names = namesOfStyle(TzDateStyle);
    return padRight(names.days[dow - 1], names.dayWidth);
}

std::string CMonth(std::string_view date)
{
    int year = 0, month = 0, day = 0;
    if (!americanParts(date, year, month, day) || month < 1 || month > 12)
        return std::string(9, ' ');
    const NameTable& names = namesOfStyle(TzDateStyle);
    return padRight(names.months[month - 1], names.monthWidth).substr(0, 10);
}

int DateMonth(std::string_view date)
{
    return numberOf(std::string_view(DateToAmerican(date)).substr(0, 2));
}

int DateDay(std::string_view date)
{
    std::string american = DateToAmerican(date);
    return american.size() >= 5 ? numberOf(std::string_view(american).substr(3, 2)) : 0;
}

// Returns the year as the American form writes it, without placing it in a century: 24 for
// "03/05/24" with the century off.
int DateYear(std::string_view date)
{
    std::string american = DateToAmerican(date);
    return american.size() > 6 ? numberOf(std::string_view(american).substr(6)) : 0;
}

// Year, month and day in this order make keys that sort as text in the order of time. A year
// shorter than four characters gets its century in front whatever TzCentury says, so "03/05/24"
// gives "20240305" with a window from 1954.
std::string DateToKey(std::string_view date)
{
    std::string american = DateToAmerican(date);
    std::string year = american.size() > 6 ? american.substr(6) : "";
    if (year.size() < 4)
        year = twoDigits(CenturyOf(year) / 100 % 100) + year;
    std::string month = american.substr(0, 2);
    std::string day = american.size() >= 5 ? american.substr(3, 2) : "";
    return (year + month + day).substr(0, 8);
}

// Days from 0001-01-01 up to the last day of the year before, leap days included. For 2000 this is
// 1999 * 365 + 499 - 19 + 4 = 730119.
int DaysBeforeYear(int year)
{
    if (year < 2)
        return 0;
    int y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

// Counts from 1 and returns -1 for a day that does not exist. In a leap year 1 March is 59 + 1 + 1
// = 61.
int DayOfYear(int year, int month, int day)
{
    if (year < 0 || month < 1 || month > 12 || day < 1)
        return -1;
    bool leap = IsLeapYear(year);
    int length = kDaysBefore[month] - kDaysBefore[month - 1] + (leap && month == 2 ? 1 : 0);
    if (day > length)
        return -1;
    return kDaysBefore[month - 1] + day + (leap && month > 2 ? 1 : 0);
}

std::pair<int, int> MonthDayOf(int dayOfYear, bool leap)
{
    if (leap && dayOfYear == 60)
        return {2, 29};
    // Past 29 February a leap year runs one day ahead of the table, so day 61 is looked up as 60
    // and gives 1 March.
    if (leap && dayOfYear > 60)
        --dayOfYear;
    int month = 1;
    while (month < 12 && dayOfYear > kDaysBefore[month])
        ++month;
    return {month, dayOfYear - kDaysBefore[month - 1]};
}

// Day 1 of year 1 is kJulianBase + 1. For 2000-01-01 the sum is 1 + 730119 + 1721425 = 2451545. An
// impossible date gives 0, which lies outside the range that julianParts accepts.
double JulianDay(int year, int month, int day)
{
    int doy = DayOfYear(year, month, day);
    if (doy < 0)
        return 0;
    return doy + DaysBeforeYear(year) + kJulianBase;
}

double DtosToJulian(std::string_view dtos)
{
    std::string text = cutAtNul(dtos.substr(0, 8));
    // Blanks fail this test, so an empty date field yields 0 like an invalid one.
    if (text.size() != 8 || !allDigits(text))
        return 0;
    std::string_view t(text);
    return JulianDay(numberOf(t.substr(0, 4)), numberOf(t.substr(4, 2)), numberOf(t.substr(6, 2)));
}

namespace {

// Year, month and day of a Julian day number within the accepted range.
bool julianParts(double julian, int& year, int& month, int& day)
{
    // Written as a negated comparison so that NaN is refused as well, before the conversion to
    // int.
    if (!(julian > kJulianBase) || julian > kLastJulianDay)
        return false;
    int n = static_cast<int>(std::trunc(julian) - kJulianBase);
    // n div 366 years have surely passed, so the date lies in that year + 1 or later.
    int c = n / 366 + 1;
    // Day 730120, which is 2000-01-01, starts at year 1995 with 1827 days left. The loop then
    // takes off 1995 to 1999 and leaves day 1 of 2000. The first guess is close, so only a few
    // rounds are needed even near year 9999.
    n -= DaysBeforeYear(c);
    while (n > (IsLeapYear(c) ? 366 : 365)) {
        n -= IsLeapYear(c) ? 366 : 365;
        ++c;
    }
    auto [m, d] = MonthDayOf(n, IsLeapYear(c));
    year = c;
    month = m;
    day = d;
    return true;
}

} // namespace

std::string JulianToDate(double julian)
{
    int year = 0, month = 0, day = 0;
    if (!julianParts(julian, year, month, day)) {
        std::string blank = BlankDate(TzDateStyle);
        // Russian dates are written with slashes here although separatorOfStyle gives a dot, so
        // the blank form borrows the British one to match. DateToAmerican reads either separator.
        if (TzDateStyle == Russian)
            blank = BlankDate(British);
        return blank;
    }
    char separator = TzDateStyle == Russian ? '/' : separatorOfStyle(TzDateStyle);
    return writeInStyle(TzDateStyle, twoDigits(day), twoDigits(month), yearText(year), separator);
}

std::string JulianToDtos(double julian)
{
    int year = 0, month = 0, day = 0;
    if (!julianParts(julian, year, month, day))
        return std::string(8, ' ');
    return padZeros(std::to_string(year), 4) + twoDigits(month) + twoDigits(day);
}

double DateToJulian(std::string_view date)
{
    return withCentury([&] {
        std::string text(date);
        int year = 0, month = 0, day = 0;
        // CheckDate also accepts a blank date, whose parts are not digits, so americanParts is
        // what turns it into 0. The century switch keeps the year at four digits in between, so a
        // year outside the two-digit window survives.
        if (!CheckDate(text) || !americanParts(text, year, month, day))
            return 0.0;
        return JulianDay(year, month, day);
    });
}

// Rearranges the parts without testing that the day exists; DateToJulian is the one that does.
std::string DateToDtos(std::string_view date)
{
    return withCentury([&] {
        auto parts = splitDate(DateToAmerican(date), '/');
        for (auto& part : parts)
            part = Trim(part);
        std::string dtos = padZeros(parts[2], 4) + padZeros(parts[0], 2) + padZeros(parts[1], 2);
        // A blank date has three empty parts, which the padding turns into zeros; they become the
        // eight spaces that JulianToDtos also gives for no date.
        return dtos == "00000000" ? std::string(8, ' ') : dtos;
    });
}

} // namespace tz
