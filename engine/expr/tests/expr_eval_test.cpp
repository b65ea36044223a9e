/*
 * Evaluates compiled expressions and checks their values, together with the error code where it
 * matters. EvalCompiled returns an untyped pointer into storage of the expression, and resultType
 * tells how to read it: a double for N and D, an int32_t for L, a zero-terminated text for C and
 * M. The tables of cases cover operators and functions by result type. The remaining tests change
 * state between compiling and evaluating, such as the current area or record, the date style, the
 * century switch, the locale or automatic error handling, to show what is looked up at evaluation
 * time.
 */
#include "engine/expr/tests/expr_fixture.h"

#include <clocale>
#include <cstring>
#include <string>

namespace tz::testing {
namespace {

using EvalTest = ExprTest;

// Dates are day numbers held in a double, so adding 1 gives the next day; a blank date is 0.
constexpr double kJan1st2000 = 2451545; // Saturday

// Shared by the number and date tables, as both kinds of result are read as a double.
struct NumberCase {
    const char* text;
    double value;
};

TEST_F(EvalTest, Numbers)
{
    const NumberCase cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"2^3^2", 64},
        {"2**3", 8},
        {"-2^2", 4},
        {"2^-1", 0.5},
        {"10-4-3", 3},
        {"2*3/4", 1.5},
        {"-NODO", -12},
        {"+NODO", 12},
        {"- -3", 3},
        {"NODO+VALO", 14.567},
        {"cargas->nodo*2", 14.5},
        {"LARG", -1.5},
        {"FECH-CTOD('25/12/1999')", 7},
        {"ABS(-2.5)", 2.5},
        {"INT(-2.7)", -2},
        {"INT(2.7)", 2},
        {"ASC('A')", 65},
        {"ASC('')", 0},
        {"ASC('\xE9')", 233},
        {"AT('BC', 'ABCD')", 2},
        {"AT('X', 'ABC')", 0},
        {"AT('', 'ABC')", 0},
        {"LEN(DESC)", 10},
        {"LEN(TRIM(DESC))", 3},
        {"LEN('')", 0},
        {"VAL('12.5')", 12.5},
        {"VAL('  -3.5E2  ')", -350},
        {"VAL('+.5')", 0.5},
        {"VAL('12 kg')", 12},
        {"VAL('1,5')", 1},
        {"VAL('kg')", 0},
        {"VAL('')", 0},
        {"VAL('INF')", 0},
        {"MOD(-7, 2)", -1},
        {"MOD(7.9, 2)", 1},
        {"MOD(7, -2)", 1},
        {"MAX(1, 2)", 2},
        {"MIN(1, 2)", 1},
        {"ROUND(2.567, 2)", 2.57},
        {"ROUND(2.57, 2)", 2.57},
        {"ROUND(2.675, 2)", 2.68},
        {"ROUND(1.005, 2)", 1.01},
        {"ROUND(0.125, 2)", 0.13},
        {"ROUND(-2.5, 0)", -3},
        {"ROUND(2.4, 0)", 2},
        {"ROUND(1234.5, -1)", 1235},
        {"ROUND(999.996, 2)", 1000},
        {"ROUND(VALO, 1)", 2.6},
        {"YEAR(FECH)", 2000},
        {"MONTH(FECH)", 1},
        {"DAY(FECH)", 1},
        {"DOW(FECH)", 7},
        {"DOW(CTOD('02/01/2000'))", 1},
        {"DOW(CTOD('01/03/1900'))", 5},
        {"YEAR(CTOD('01/02/1999'))", 1999},
        {"MONTH(CTOD('01/02/1999'))", 2},
        {"YEAR(CTOD(''))", 0},
        {"DOW(CTOD(''))", 0},
        {"RECNO()", 1},
        {"DATE()-DATE()", 0},
    };
    for (const NumberCase& c : cases) {
        TzExpr* expr = Compile(c.text);
        ASSERT_NE(expr, nullptr) << c.text << ": " << TzErrorMsg;
        // Fatal, because the cast below would misread a result of another type.
        ASSERT_EQ(expr->resultType, 'N') << c.text;
        const double value = *static_cast<const double*>(EvalCompiled(expr));
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        // Odd input such as VAL('kg') or an empty date gives 0 without raising an error.
        EXPECT_EQ(TzErrorCode, 0) << c.text;
    }
}

// A date plus or minus a number stays a date, in either order of the sum; the difference of two
// dates is a number and stands in the table above. An impossible day such as 31/02 reads as the
// blank date, 0, and the year 00 as 2000.
TEST_F(EvalTest, Dates)
{
    const NumberCase cases[] = {
        {"FECH", kJan1st2000},
        {"FECH+1", kJan1st2000 + 1},
        {"1+FECH", kJan1st2000 + 1},
        {"FECH-1", kJan1st2000 - 1},
        {"CTOD('01/01/2000')", kJan1st2000},
        {"CTOD('1/1/00')", kJan1st2000},
        {"CTOD('31/02/2000')", 0},
        {"CTOD('  /  /    ')", 0},
        {"CTOD('')", 0},
        {"MAX(FECH, FECH+3)", kJan1st2000 + 3},
        {"MIN(FECH, FECH+3)", kJan1st2000},
    };
    for (const NumberCase& c : cases) {
        TzExpr* expr = Compile(c.text);
        ASSERT_NE(expr, nullptr) << c.text << ": " << TzErrorMsg;
        EXPECT_EQ(expr->resultType, 'D') << c.text;
        EXPECT_EQ(*static_cast<const double*>(EvalCompiled(expr)), c.value) << c.text;
    }
}

// For texts, = compares just as many characters as the right side has, so 'ABC' = 'AB' holds but
// 'AB' = 'ABC' would not be the same question. The other comparisons use the full texts: 'ABC' <>
// 'AB' holds as well, so <> is not the negation of =. An empty right side equals none of the
// non-empty texts here, and $ does not find an empty text. Letters are ordered as unsigned bytes,
// which puts \xE9 after z.
TEST_F(EvalTest, Logicals)
{
    struct Case {
        const char* text;
        bool value;
    };
    const Case cases[] = {
        {"NODO=12", true},
        {"NODO=1", false},
        {"BARR=3 .AND.  MOME=.T.", true},
        {"BARR=3 .AND. MOME=.F.", false},
        {"MOME", true},
        {".NOT. MOME", false},
        {"MOME = .F.", false},
        {"MOME # .F.", true},
        {"MOME <> .T.", false},
        {".T. .OR. .F.", true},
        {".F. .OR. .F.", false},
        {"NODO = 12 .AND. BARR = 3 .OR. .F.", true},
        {"NODO = 1 .OR. BARR = 3 .AND. .F.", false},
        {"DESC = 'AB'", true},
        {"DESC = 'ABC       '", true},
        {"DESC = 'ABD'", false},
        {"DESC = ''", false},
        {"DESC == 'ABC'", false},
        {"DESC == 'ABC       '", true},
        {"'AB' $ 'XABY'", true},
        {"'' $ DESC", false},
        {"'ABC' > 'AB'", true},
        {"'a' > 'B'", true},
        {"'\xE9' > 'z'", true},
        {"'ABC' = 'AB'", true},
        {"'ABC' <> 'AB'", true},
        {"'AB' <> 'AB'", false},
        {"'AB' < 'ABC'", true},
        {"'AB' <= 'AB'", true},
        {"'AB' >= 'AC'", false},
        {"'A' + 'B' = 'AB'", true},
        {"1 < 2 = .T.", true},
        {"2 >= 2 .AND. 2 <= 2 .AND. 3 > 2 .AND. 2 < 3", true},
        {"NODO <> 12", false},
        {"FECH > CTOD('31/12/1999')", true},
        {"FECH = CTOD('01/01/2000')", true},
        {"FECH <> CTOD('01/01/2000')", false},
        {"FECH >= FECH .AND. FECH <= FECH .AND. .NOT. (FECH < FECH)", true},
        {"DELETED()", false},
        {"CARGAS->NOMB = 'VIENTO'", true},
    };
    for (const Case& c : cases) {
        TzExpr* expr = Compile(c.text);
        ASSERT_NE(expr, nullptr) << c.text << ": " << TzErrorMsg;
        ASSERT_EQ(expr->resultType, 'L') << c.text;
        const int32_t value = *static_cast<const int32_t*>(EvalCompiled(expr));
        // A logical result is exactly 1 or 0, not merely nonzero.
        EXPECT_EQ(value, c.value ? 1 : 0) << c.text;
        EXPECT_EQ(expr->LogicalResult(), c.value) << c.text;
    }
}

// Out-of-range arguments are bent, not refused. SUBSTR from 0 starts at 1; LEFT with -1 is empty,
// while RIGHT with -1 gives the whole text. CHR wraps by 256, so 321 and -191 both give 65, "A".
// The minus operator moves the trailing blanks of the left text to the end: 'AB  ' - 'CD' is "ABCD
// ". STR is 10 wide without decimals by default, and fills the width with stars when the number
// does not fit. Texts longer than 255 characters are cut.
TEST_F(EvalTest, Texts)
{
    struct Case {
        const char* text;
        std::string value;
    };
    const Case cases[] = {
        {"DESC", "ABC       "},
        {"TRIM(DESC)", "ABC"},
        {"RTRIM(DESC)", "ABC"},
        {"LTRIM('  A ')", "A "},
        {"'AB  ' - 'CD'", "ABCD  "},
        {"'AB  ' + 'CD'", "AB  CD"},
        {"'   ' - 'X'", "X   "},
        {"DESC - 'X'", "ABCX       "},
        {"UPPER('abc\xE9\xE0')", "ABC\xC9\xC0"},
        {"LOWER('ABC\xC9')", "abc\xE9"},
        {"STR(3.14159, 6, 2)", "  3.14"},
        {"STR(123456)", "    123456"},
        {"STR(1000, 3)", "***"},
        {"STR(-1.5, 5, 1)", " -1.5"},
        {"STR(2.5)", "         3"},
        {"STR(-0.001, 6, 2)", "  0.00"},
        {"STR(1, 0)", ""},
        {"STR(0.125, 5, 2)", " 0.13"},
        {"STR(1E20, 5)", "*****"},
        {"STR(VALO, 10, 3)", "     2.567"},
        {"str(grupo,2)+str(nomb,2)", " 745"},
        {"SUBSTR('ABCDEF', 0, 2)", "AB"},
        {"SUBSTR('ABC', 5, 1)", ""},
        {"SUBSTR('ABC', 2, 5)", "BC"},
        {"SUBSTR('ABC', 2, -1)", ""},
        {"RIGHT('ABC', 0)", ""},
        {"RIGHT('ABC', -1)", "ABC"},
        {"RIGHT('ABC', 2)", "BC"},
        {"LEFT('ABC', -1)", ""},
        {"LEFT('ABC', 2)", "AB"},
        {"LEFT('ABC', 9)", "ABC"},
        {"STUFF('ABCDEF', 2, 3, 'xy')", "AxyEF"},
        {"STUFF('ABC', 9, 1, 'x')", "ABCx"},
        {"STUFF('ABC', 0, 1, 'x')", "xABC"},
        {"STUFF('ABC', 2, 0, 'x')", "AxBC"},
        {"STUFF('ABC', 2, 9, 'x')", "Ax"},
        {"REPLICATE('ab', 3)", "ababab"},
        {"REPL('ab', 0)", ""},
        {"SPACE(3)", "   "},
        {"SPACE(-1)", ""},
        {"CHR(65)", "A"},
        {"CHR(321)", "A"},
        {"CHR(-191)", "A"},
        {"CHR(0)", ""},
        {"IIF(MOME, 'si', 'no')", "si"},
        {"IIF(NODO=1, 'si', 'no')", "no"},
        {"DTOS(FECH)", "20000101"},
        {"DTOC(FECH)", "01/01/2000"},
        {"DTOS(CTOD(''))", "        "},
        {"CDOW(FECH)", "Saturday "},
        {"CMONTH(FECH)", "January  "},
        {"CDOW(CTOD(''))", "          "},
        {"CMONTH(CTOD(''))", "         "},
        {"SOUNDEX('Robert')", "R163"},
        {"SOUNDEX(DESC)", "A120"},
        {"CARGAS->NOMB", "VIENTO  "},
        {"LEFT", "izq "},
        {"UPPER(LEFT) + LEFT(DESC, 1)", "IZQ A"},
        {"REPLICATE('x', 300)", std::string(255, 'x')},
        {"DESC + REPLICATE('y', 250)", "ABC       " + std::string(245, 'y')},
        {"SPACE(300)", std::string(255, ' ')},
        {"STR(1, 300)", std::string(254, ' ') + "1"},
    };
    for (const Case& c : cases) {
        TzExpr* expr = Compile(c.text);
        ASSERT_NE(expr, nullptr) << c.text << ": " << TzErrorMsg;
        ASSERT_EQ(expr->resultType, 'C') << c.text;
        const char* value = static_cast<const char*>(EvalCompiled(expr));
        // Reads up to the terminator, while TextResult is the accessor for the same result; both
        // must agree.
        EXPECT_EQ(std::string(value), c.value) << c.text;
        EXPECT_EQ(expr->TextResult(), c.value) << c.text;
        EXPECT_EQ(TzErrorCode, 0) << c.text;
    }
}

// The lines of a memo are joined with nothing put between them.
TEST_F(EvalTest, MemoFieldReadsItsLinesRunTogether)
{
    TzExpr* expr = Compile("NOTA");
    ASSERT_NE(expr, nullptr);
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(expr)), "Primera linea segunda");

    // The pool of 256 bytes holds at most 255 characters; each line at most 255.
    source_.area(1).memos[1] = {std::string(300, 'a'), std::string(10, 'b')};
    // The first line alone fills the 255 characters, so nothing of the second gets in.
    EXPECT_EQ(std::string(static_cast<const char*>(EvalCompiled(expr))), std::string(255, 'a'));
    source_.area(1).memos[1] = {std::string(250, 'a'), std::string(10, 'b')};
    EvalCompiled(expr);
    // After 250 characters there is room for 5 of the 10 b.
    EXPECT_EQ(expr->TextResult(), std::string(250, 'a') + "bbbbb");
}

// One compiled expression is evaluated under both settings, so the switch, which shortens years in
// date texts, must not reach YEAR.
TEST_F(EvalTest, YearIsTheFullYearWhateverTheCenturySwitch)
{
    TzExpr* expr = Compile("YEAR(CTOD('01/02/1999'))");
    ASSERT_NE(expr, nullptr);
    TzCentury = false;
    EXPECT_EQ(*static_cast<const double*>(EvalCompiled(expr)), 1999);
    TzCentury = true;
    EXPECT_EQ(*static_cast<const double*>(EvalCompiled(expr)), 1999);
}

// The day and month must come from the date itself and not from a text with a two-digit year. 1
// March 1900 was a Thursday; written with year 00 and read back it would become 1 March 2000, a
// Wednesday.
TEST_F(EvalTest, DayAndMonthNamesOfDatesOutsideTheTwoDigitYearWindow)
{
    TzExpr* day = Compile("CDOW(CTOD('01/03/1900'))");
    TzExpr* month = Compile("CMONTH(CTOD('01/03/1900'))");
    ASSERT_TRUE(day && month);
    for (bool century : {true, false}) {
        TzCentury = century;
        EXPECT_STREQ(static_cast<const char*>(EvalCompiled(day)), "Thursday ") << century;
        EXPECT_STREQ(static_cast<const char*>(EvalCompiled(month)), "March    ") << century;
    }
    TzCentury = true;
    // The date style also chooses the language of the names, again without compiling anew. The
    // padding changes with it: month names are 9 wide in English and 10 in Spanish.
    Set_Date_To(Spanish);
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(day)), "Jueves   ");
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(month)), "Marzo     ");
}

// The style is set after compiling, so both conversions must look it up when they run.
// '12/31/1999' is a date just when the month comes first, and its four-digit year is accepted with
// the century switch off.
TEST_F(EvalTest, DateTextsFollowTheDateStyle)
{
    TzExpr* text = Compile("DTOC(FECH)");
    TzExpr* back = Compile("CTOD('12/31/1999')");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(back, nullptr);
    Set_Date_To(American);
    TzCentury = false;
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(text)), "01/01/00");
    EXPECT_EQ(*static_cast<const double*>(EvalCompiled(back)), kJan1st2000 - 1);
    Set_Date_To(Italian);
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(text)), "01-01-00");
}

// The denominator is 12 - 12 = 0. Division by zero is reported through the error code and a huge
// value, and evaluation goes on even though automatic handling is active.
TEST_F(EvalTest, DivisionByZeroGivesAHugeValueAndAnErrorTheCallerSees)
{
    SetAutoHandling(true); // would end the program for any other error
    TzExpr* expr = Compile("10/(NODO-12)");
    ASSERT_NE(expr, nullptr);
    double value = 0;
    ASSERT_NO_THROW(value = *static_cast<const double*>(EvalCompiled(expr)));
    EXPECT_EQ(value, 1E+250);
    EXPECT_EQ(TzErrorCode, 358);
    EXPECT_EQ(TakeErrorMsg(), "Error during evaluation: Divide by 0 [Evaluate/Engine]");
    // Automatic handling must still be on after the evaluation, or later errors would no longer
    // reach the handler.
    EXPECT_TRUE(TzAutoHandle);
}

// A negative power of 0 counts as a division by zero and gives 1E+250 with 358. A negative base
// with a fractional exponent has no real value and gives 0 with 207. MOD(5, 0.5) cuts its divisor
// to 0 and also reports 358, but with the value 0.
TEST_F(EvalTest, PowerAndModuloNeverEndTheProgram)
{
    SetAutoHandling(true);
    struct Case {
        const char* text;
        double value;
        uint16_t error;
    };
    const Case cases[] = {
        {"0^2", 0, 0},
        {"0^0", 1, 0},
        {"(-2)^3", -8, 0},
        {"(-2)^2", 4, 0},
        {"(-2)^-1", -0.5, 0},
        {"4^0.5", 2, 0},
        {"0^-1", 1E+250, 358},
        {"(-8)^(1/3)", 0, 207},
        {"MOD(5, 0.5)", 0, 358},
    };
    for (const Case& c : cases) {
        // Compiling clears just a pending 351, so a 358 or 207 from one case would otherwise still
        // be there in the next.
        TzErrorCode = 0;
        TzExpr* expr = Compile(c.text);
        ASSERT_NE(expr, nullptr) << c.text;
        // No case expects -1, so an evaluation that throws cannot pass as a right value.
        double value = -1;
        ASSERT_NO_THROW(value = *static_cast<const double*>(EvalCompiled(expr))) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(TzErrorCode, c.error) << c.text;
    }
}

// Blank values keep their width: DESC still gives ten blanks before the bar, and the blank date
// gives eight. The blank memo is empty.
TEST_F(EvalTest, TableWithoutRecordsReadsBlankValues)
{
    source_.area(1).records.clear();
    source_.area(1).deleted.clear();
    TzExpr* text = Compile("DESC + '|'");
    TzExpr* number = Compile("NODO + VALO");
    TzExpr* logical = Compile("MOME");
    TzExpr* date = Compile("DTOS(FECH)");
    TzExpr* memo = Compile("NOTA");
    ASSERT_TRUE(text && number && logical && date && memo);
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(text)), "          |");
    EXPECT_EQ(*static_cast<const double*>(EvalCompiled(number)), 0.0);
    EXPECT_EQ(*static_cast<const int32_t*>(EvalCompiled(logical)), 0);
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(date)), "        ");
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(memo)), "");
}

// Compiled while area 1 is current, evaluated while area 3 is: the value comes from the second. An
// expression that must stay with one table needs the alias.
TEST_F(EvalTest, UnaliasedFieldsAreReadFromTheAreaCurrentAtEvaluation)
{
    auto& other = source_.AddArea(3, "OTRAS");
    FakeFieldSource::AddField(other, "NODO", 'N', 4);
    FakeFieldSource::AddDbfRecord(other, {"99"});
    TzExpr* expr = Compile("NODO");
    ASSERT_NE(expr, nullptr);
    source_.SetCurrentArea(3);
    EXPECT_EQ(*static_cast<const double*>(EvalCompiled(expr)), 99);
}

TEST_F(EvalTest, DeletedAndRecnoFollowTheCurrentRecord)
{
    auto& bars = source_.area(1);
    FakeFieldSource::AddDbfRecord(bars, {"13"}, true);
    TzExpr* deleted = Compile("DELETED()");
    TzExpr* recno = Compile("RECNO()");
    // `current` counts from 0 and RECNO() from 1, so this is record 2, the one added as deleted.
    bars.current = 1;
    EXPECT_EQ(*static_cast<const int32_t*>(EvalCompiled(deleted)), 1);
    EXPECT_EQ(*static_cast<const double*>(EvalCompiled(recno)), 2);
}

// Each slot holds its value in the form the field type asks for; the date is a text of ten
// characters in day-first order, although its field length is 8. The single text checked joins one
// piece from each of the five fields.
TEST_F(EvalTest, VirtualFileFieldsAreReadFromTheirTypedSlots)
{
    auto& virt = source_.AddArea(5, "VIRT", RecordLayout::Typed);
    FakeFieldSource::AddField(virt, "ENTERO", 'N', 5);
    FakeFieldSource::AddField(virt, "REAL", 'N', 8, 2);
    FakeFieldSource::AddField(virt, "TEXTO", 'C', 6);
    FakeFieldSource::AddField(virt, "FECHA", 'D', 8);
    FakeFieldSource::AddField(virt, "SINO", 'L', 1);
    virt.records.push_back({TypedInteger(-42), TypedDouble(3.25), TypedText("HOLA", 6),
                            TypedText("02/01/2000", 10), std::string(1, '\1')});
    virt.deleted.push_back(false);
    TzExpr* expr = Compile("STR(VIRT->ENTERO,4)+STR(VIRT->REAL,6,2)+VIRT->TEXTO+DTOS(VIRT->FECHA)"
                           "+IIF(VIRT->SINO,'T','F')");
    ASSERT_NE(expr, nullptr) << TzErrorMsg;
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(expr)), " -42  3.25HOLA  20000102T");
}

// Under a Spanish locale the C library reads and prints a decimal comma, so conversions that
// followed it would stop at the point in "1.5" and print "2,567".
TEST_F(EvalTest, NumbersUseThePointWhateverTheLocale)
{
    // Copied at once, because the text setlocale returns may be overwritten by the next call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "es_ES.UTF-8"))
        GTEST_SKIP() << "es_ES.UTF-8 is not installed";
    TzExpr* text = Compile("STR(VALO, 8, 3) + STR(VAL('1.5') * 2, 5, 1)");
    TzExpr* number = Compile("VALO + VAL('0.5')");
    ASSERT_TRUE(text && number);
    EXPECT_STREQ(static_cast<const char*>(EvalCompiled(text)), "   2.567  3.0");
    EXPECT_DOUBLE_EQ(*static_cast<const double*>(EvalCompiled(number)), 3.067);
    // The locale belongs to the whole process and would carry over into the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
}

// The result lives in the expression's own pool, at the same address on each evaluation here. A
// caller that wants to keep a text must copy it before evaluating that expression again.
TEST_F(EvalTest, RepeatedEvaluationReusesStackAndPool)
{
    TzExpr* expr = Compile("UPPER(DESC) + STR(NODO, 4)");
    ASSERT_NE(expr, nullptr);
    const void* first = EvalCompiled(expr);
    const char* pool = expr->workPool.data();
    EXPECT_EQ(EvalCompiled(expr), first);
    EXPECT_EQ(expr->workPool.data(), pool);
    EXPECT_STREQ(static_cast<const char*>(first), "ABC         12");
    // A null expression is accepted and gives a null result.
    EXPECT_EQ(EvalCompiled(nullptr), nullptr);
}

} // namespace
} // namespace tz::testing
