/*
 * Checks date parsing, formatting and calendar arithmetic against literal values, round trips and
 * the C library's calendar. The routines read global settings, so the same text means different
 * dates under different styles, century flags and epochs; tests that convert date texts therefore
 * call use first, and the fixture puts the settings back afterwards. Day numbers link the forms: a
 * text or a yyyymmdd string is turned into a number and back.
 */
#include "engine/dbf/tz_date.h"

#include "engine/dbf/tests/date_settings.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tz {
namespace {

using DateTest = DateSettingsTest;

TEST_F(DateTest, CheckDatePlacesTwoDigitYearsByTheEpochWindow)
{
    // The epoch is the first year of a hundred-year window. From 1956 the window ends at 2055, so
    // 99 is 1999; from 2000 it ends at 2099, so the same text becomes 2099.
    use(British, true, 1956);
    std::string date = "1/2/99";
    EXPECT_TRUE(CheckDate(date));
    EXPECT_EQ(date, "01/02/1999");
    use(British, true, 2000);
    date = "1/2/99";
    EXPECT_TRUE(CheckDate(date));
    EXPECT_EQ(date, "01/02/2099");
}

TEST_F(DateTest, CheckDateTableOfValidAndInvalidDates)
{
    struct Case {
        uint8_t style;
        bool century;
        const char* in;
        bool valid;
        const char* out; // the text after a valid check
    };
    // A valid text comes back padded and with the year width the century flag asks for, so a
    // four-digit year is cut to two when the flag is off. Leap days are judged on the full year,
    // even where only two digits are shown. A blank date with its separators counts as valid.
    const Case cases[] = {
        {British, true, "29/02/2000", true, "29/02/2000"},
        {British, true, "29/02/1900", false, ""},
        {British, true, "31/04/2001", false, ""},
        {British, true, "  /  /    ", true, "  /  /    "},
        {British, true, "", false, ""},    // no separator: not a date text at all
        {British, false, " / / ", true, "  /  /  "},
        {British, true, "00/01/2001", false, ""},
        {British, true, "32/01/2001", false, ""},
        {British, true, "01/13/2001", false, ""},
        {British, true, "ab/cd/efgh", false, ""},
        {British, true, "31/12/9999", true, "31/12/9999"},
        {British, false, "25/12/2024", true, "25/12/24"},
        {British, false, "5/3/7", true, "05/03/07"},
        // Epoch 1956: "56" is 1956 (leap), "55" is 2055 (not leap), "00" is 2000 (leap).
        {British, true, "29/02/56", true, "29/02/1956"},
        {British, true, "29/02/55", false, ""},
        {British, true, "29/02/00", true, "29/02/2000"},
        {British, false, "29/02/56", true, "29/02/56"},
        {American, true, "02/29/2004", true, "02/29/2004"},
        {American, true, "2/30/2004", false, ""},
        {Ansi, true, "2004.02.29", true, "2004.02.29"},
        {Italian, false, "1-2-3", true, "01-02-03"},
        {German, true, "3.10.1990", true, "03.10.1990"},
        {British, true, "2001", false, ""},
    };
    for (const auto& c : cases) {
        use(c.style, c.century, 1956);
        std::string date = c.in;
        EXPECT_EQ(CheckDate(date), c.valid) << c.in;
        // A rejected text must come back untouched, so the expected value is then the input
        // itself.
        EXPECT_EQ(date, c.valid ? std::string(c.out) : std::string(c.in)) << c.in;
    }
}

TEST_F(DateTest, DayOfWeekAndNames)
{
    use(American, false);
    // Days run from Sunday = 1 to Saturday = 7; 1 January 2000 was a Saturday.
    EXPECT_EQ(DayOfWeek("01/01/2000"), 7);
    EXPECT_EQ(DayOfWeek("01/01/00"), 7);
    for (uint8_t style : {American, Ansi, British}) {
        use(style, true);
        EXPECT_EQ(CDow(JulianToDate(2451545)), "Saturday ");
    }
    use(Spanish, true);
    EXPECT_EQ(CDow("01.01.2000"), "Sabado   ");
    EXPECT_EQ(CMonth("01.09.2000"), "Septiembre");
    EXPECT_EQ(CDow("  .  .    "), std::string(10, ' '));
    EXPECT_EQ(CMonth("  .  .    "), std::string(9, ' '));
    use(German, true);
    // The style also picks the language of the names, which are padded to the longest one in that
    // language: German days take 10 characters (Donnerstag), French days 8 (Mercredi).
    EXPECT_EQ(CDow("02.01.2000"), "Sonntag   ");
    EXPECT_EQ(CMonth("02.03.2000"), "M\x84rz     ");
    use(French, true);
    EXPECT_EQ(CDow("03.01.2000"), "Lundi   ");
}

TEST_F(DateTest, DayOfWeekAgreesWithTheSystemCalendar)
{
    use(American, true);
    // A step of 97 is one day short of 14 weeks, so successive samples move back one weekday and
    // all seven are covered.
    for (double jd = 2415021; jd < 2488070; jd += 97) { // 1900 .. 2100
        std::string text = JulianToDate(jd);
        std::tm tm{};
        tm.tm_year = DateYear(text) - 1900;
        tm.tm_mon = DateMonth(text) - 1;
        tm.tm_mday = DateDay(text);
        tm.tm_hour = 12;
        // Called for its side effect: it fills in tm_wday from the date, in UTC, so the local time
        // zone cannot shift the day.
        timegm(&tm);
        ASSERT_EQ(DayOfWeek(text), tm.tm_wday + 1) << text;
    }
}

TEST_F(DateTest, JulianDayNumbers)
{
    EXPECT_EQ(JulianDay(2000, 1, 1), 2451545);
    // The supported range runs from 1 January of year 1 to 31 December 9999. An impossible date
    // gives 0, which no real date in the range uses.
    EXPECT_EQ(JulianDay(1, 1, 1), 1721426);
    EXPECT_EQ(JulianDay(9999, 12, 31), 5373484);
    EXPECT_EQ(JulianDay(2001, 2, 29), 0);
    EXPECT_EQ(JulianDay(2001, 13, 1), 0);
    use(Italian, false);
    EXPECT_EQ(JulianToDate(2451545), "01-01-00");
    EXPECT_EQ(JulianToDtos(2451545), "20000101");
    // One day beyond either end gives a blank date in the current style, or eight blanks from
    // JulianToDtos.
    EXPECT_EQ(JulianToDate(1721425), "  -  -  ");
    EXPECT_EQ(JulianToDate(5373485), "  -  -  ");
    EXPECT_EQ(JulianToDtos(1721425), "        ");
    EXPECT_EQ(JulianToDtos(5373485), "        ");
    EXPECT_EQ(JulianToDtos(1721426), "00010101");
    EXPECT_EQ(JulianToDtos(5373484), "99991231");
    use(Russian, false);
    EXPECT_EQ(JulianToDate(2451545), "01/01/00");
    EXPECT_EQ(DtosToJulian("        "), 0);
    EXPECT_EQ(DtosToJulian("20010229"), 0);
    // The explicit length keeps the embedded zero and the four characters after it in the string;
    // only the text before the zero may count.
    EXPECT_EQ(DtosToJulian(std::string("20000101\0junk", 13)), 2451545);
}

TEST_F(DateTest, JulianRoundTripOverTheWholeRange)
{
    // The century must be on: a two-digit year would be read back inside the epoch window, and
    // most of the range would not survive the round trip.
    use(American, true);
    // Whole day numbers of this size are exact in a double, so plain equality is enough.
    for (double jd = 1721426; jd <= 5373484; jd += 1237) {
        std::string dtos = JulianToDtos(jd);
        ASSERT_EQ(DtosToJulian(dtos), jd) << dtos;
        ASSERT_EQ(DateToJulian(JulianToDate(jd)), jd);
    }
}

TEST_F(DateTest, DateToJulianAndDtosForceTheCentury)
{
    use(British, false, 1956);
    EXPECT_EQ(DateToJulian("01/01/00"), 2451545);
    // The year has to be read in full although the century is off: 1900 is not a leap year, but
    // its last two digits alone would mean 2000, which is.
    EXPECT_EQ(DateToJulian("29/02/1900"), 0);
    EXPECT_EQ(DateToJulian("  /  /  "), 0);
    EXPECT_EQ(DateToDtos("1/2/99"), "19990201");
    EXPECT_EQ(DateToDtos("  /  /  "), "        ");
    // Forcing the century must not leave the global flag changed.
    EXPECT_FALSE(TzCentury);
    EXPECT_EQ(DateToKey("01/02/99"), "19990201");
}

TEST_F(DateTest, BlankDatesAndStyles)
{
    use(British, false);
    // The style passed in decides the separators and where the year stands; the global century
    // flag decides whether the year takes two or four blanks.
    EXPECT_EQ(BlankDate(American), "  /  /  ");
    EXPECT_EQ(BlankDate(Ansi), "  .  .  ");
    EXPECT_EQ(BlankDate(Italian), "  -  -  ");
    EXPECT_EQ(BlankDate(Russian), "  .  .  ");
    use(British, true);
    EXPECT_EQ(BlankDate(Ansi), "    .  .  ");
    EXPECT_EQ(BlankDate(British), "  /  /    ");
    EXPECT_EQ(TzShortDateFormat, "dd/MM/yyyy");
    // An unknown style number falls back to American, and the format keeps the four-digit year
    // because the century is still on.
    Set_Date_To(42);
    EXPECT_EQ(TzDateStyle, American);
    EXPECT_EQ(TzShortDateFormat, "MM/dd/yyyy");
}

TEST_F(DateTest, AmericanFormConversions)
{
    use(Ansi, true, 1956);
    EXPECT_EQ(DateToAmerican("99.2.1"), "02/01/1999");
    EXPECT_EQ(AmericanToDate("02/01/1999"), "1999.02.01");
    // A text without separators is returned as it is.
    EXPECT_EQ(DateToAmerican("20000101"), "20000101");
    use(Italian, false);
    EXPECT_EQ(DateToAmerican("31-12-99"), "12/31/99");
    EXPECT_EQ(AmericanToDate(" / / "), "  -  -  ");
}

TEST_F(DateTest, DaysAndMonths)
{
    EXPECT_EQ(DayOfYear(2000, 12, 31), 366);
    EXPECT_EQ(DayOfYear(2001, 12, 31), 365);
    // Impossible dates give -1, since day numbers in a year start at 1.
    EXPECT_EQ(DayOfYear(-1, 1, 1), -1);
    EXPECT_EQ(DayOfYear(2001, 2, 29), -1);
    EXPECT_EQ(DayOfYear(2001, 4, 31), -1);
    EXPECT_EQ(DayOfYear(2001, 1, 0), -1);
    // January and a leap February make 31 + 29 = 60 days, so day 60 is 29 February; in an ordinary
    // year they make 59 and day 60 is 1 March.
    EXPECT_EQ(MonthDayOf(60, true), std::make_pair(2, 29));
    EXPECT_EQ(MonthDayOf(61, true), std::make_pair(3, 1));
    EXPECT_EQ(MonthDayOf(60, false), std::make_pair(3, 1));
    EXPECT_EQ(MonthDayOf(365, false), std::make_pair(12, 31));
    EXPECT_EQ(DaysBeforeYear(1), 0);
    EXPECT_EQ(DaysBeforeYear(2), 365);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
}

TEST_F(DateTest, DateStyleFromTheLanguage)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied at once, because the setenv calls below may invalidate the pointer getenv returned;
    // afterwards the pointer is only tested for null.
    std::string keep = saved ? saved : "";
    struct Case {
        const char* locale;
        uint8_t style;
        char decimal;
        char thousands;
    };
    // The territory matters as well as the language: fr_CA and fr_FR differ in style and
    // separators. Names without an encoding suffix are accepted too.
    const Case cases[] = {
        {"es_ES.UTF-8", Spanish, ',', '.'}, {"en_US.UTF-8", American, '.', ','}, {"en_GB", British, '.', ','},
        {"de_DE", German, ',', '.'},        {"fr_CA", FrenchCanadian, '.', ','}, {"fr_FR", French, ',', '.'},
        {"it_IT", Italian, ',', '.'},       {"ru_RU", Russian, '.', ' '},        {"C", American, '.', ','},
    };
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        DateStyleFromLanguage();
        // EXPECT lets the loop carry on after a mismatch, so the environment variable is still
        // restored below; an ASSERT would return before that.
        EXPECT_EQ(TzDateStyle, c.style) << c.locale;
        EXPECT_EQ(TzDecimalChar, c.decimal) << c.locale;
        EXPECT_EQ(TzThousandsChar, c.thousands) << c.locale;
    }
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

} // namespace
} // namespace tz
