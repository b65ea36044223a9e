/*
 * Converts between calendar dates, day numbers counted from 1899-12-30, and text in a short date
 * format. Encoding and decoding go through a day count based on 1970-01-01, which kDay0 shifts to
 * the other origin. DateToStr and StrToDate both walk the parts that ParseDateFormat makes of the
 * format, so one format string rules the order of day, month and year in both directions. Text and
 * numbers alike become dates through TryEncodeDate, which holds the range checks.
 */
#include "platform/core/tdatetime.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Days from 1 March of year 0 counting, shifted so that 1970-01-01 is 0 (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year, where it shifts no other month.
    y -= m <= 2;
    // Division rounds towards zero, so a negative year is moved down first to get the 400-year
    // block it lies in.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0, 31,
    // 61, 92 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A block of 400 years has 146097 days. For 1899-12-30 the sum is 4 * 146097 + 109511 - 719468
    // = -25569, the value of kDay0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

TDate CivilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. Day 1460 is the leap day that ends the
    // fourth year: (1460 - 1) / 365 gives 3, where 1460 / 365 would already give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    // January and February go back to the calendar year they were moved out of.
    return TDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

const long long kDay0 = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; TryEncodeDate tests it before calling.
int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The short date format as a sequence of 'd', 'm', 'y' runs and literal characters.
struct DatePart {
    char letter; // 'd', 'm', 'y' or 0 for a literal
    int width;
    char literal;
};

std::vector<DatePart> ParseDateFormat(const TFormatSettings& settings)
{
    std::vector<DatePart> parts;
    const std::string& f = settings.ShortDateFormat;
    for (std::size_t i = 0; i < f.size();) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
        if (c == 'd' || c == 'm' || c == 'y') {
            std::size_t j = i;
            while (j < f.size() && std::tolower(static_cast<unsigned char>(f[j])) == c)
                ++j;
            parts.push_back({c, static_cast<int>(j - i), 0});
            i = j;
        } else {
            // "/" in the format stands for the separator of the settings; other characters are
            // copied as they are.
            parts.push_back({0, 0, f[i] == '/' ? settings.DateSeparator : f[i]});
            ++i;
        }
    }
    return parts;
}

std::string Padded(int value, int width)
{
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

} // namespace

// On failure the result is left untouched. A valid date gives a whole number: 1899-12-31 is 1 and
// 1970-01-01 is 25569.
bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    result = static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month),
                                                  static_cast<unsigned>(day)) - kDay0);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid argument to date encode");
    return result;
}

TDate DecodeDate(TDateTime value)
{
    // The time of day is dropped: 1.75 is day 1, 1899-12-31.
    return CivilFromDays(static_cast<long long>(std::floor(value)) + kDay0);
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings)
{
    const TDate date = DecodeDate(value);
    std::string out;
    for (const DatePart& p : ParseDateFormat(settings)) {
        switch (p.letter) {
        case 'd':
            out += Padded(date.Day, p.width >= 2 ? 2 : 1);
            break;
        case 'm':
            out += Padded(date.Month, p.width >= 2 ? 2 : 1);
            break;
        case 'y':
            // One or two letters give the last two digits, so 2005 becomes "05"; a longer run
            // gives at least four digits.
            out += p.width <= 2 ? Padded(date.Year % 100, 2) : Padded(date.Year, 4);
            break;
        default:
            out += p.literal;
        }
    }
    return out;
}

TDateTime StrToDate(std::string_view text, const TFormatSettings& settings)
{
    std::vector<int> numbers;
    std::vector<int> widths;
    for (std::size_t i = 0; i < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            std::size_t j = i;
            int value = 0;
            // At most five digits are taken, which keeps the value within int. A longer run goes
            // on as the next number: "20240105" gives 20240 and 105, two numbers, and is refused.
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && j - i < 5)
                value = value * 10 + (text[j++] - '0');
            numbers.push_back(value);
            widths.push_back(static_cast<int>(j - i));
            i = j;
        } else {
            // Whatever is not a digit only separates numbers, so the text need not use the
            // separator of the settings.
            ++i;
        }
    }
    int day = 0;
    int month = 0;
    int year = 0;
    std::size_t next = 0;
    bool valid = numbers.size() == 3;
    for (const DatePart& p : ParseDateFormat(settings)) {
        if (!valid || p.letter == 0)
            continue;
        // A format with more than three letter runs ends here; one with fewer is caught by the
        // count after the loop.
        if (next >= numbers.size()) {
            valid = false;
            break;
        }
        const int value = numbers[next];
        if (p.letter == 'd')
            day = value;
        else if (p.letter == 'm')
            month = value;
        else
            year = widths[next] <= 2 ? (value < 50 ? 2000 + value : 1900 + value) : value;
        ++next;
    }
    TDateTime result = 0;
    // A format that names one part twice leaves another at 0, which TryEncodeDate refuses.
    if (!valid || next != 3 || !TryEncodeDate(year, month, day, result))
        throw EConvertError("'" + std::string(text) + "' is not a valid date");
    return result;
}

} // namespace platform
