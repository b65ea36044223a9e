/*
 * Checks the conjuncts, the list of simple field comparisons that compiling may attach to an
 * expression beside its code. EvalCompiled decides by them when they are present, so they must
 * give the same answer as the code. The tests first fix which texts get conjuncts, then evaluate
 * each filter twice per record, once as compiled and once on a copy without conjuncts. Records of
 * text fields, typed slots of a virtual file, and areas without records or fields are covered.
 */
#include "engine/expr/tests/expr_fixture.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tz::testing {
namespace {

using ConjunctsTest = ExprTest;

// The value the code itself gives, whatever conjuncts the expression has.
bool ByTheCode(const TzExpr& expr)
{
    // Works on a copy, so the caller's expression keeps its conjuncts; emptying the list makes
    // EvalCompiled fall back on the code.
    TzExpr plain = expr;
    plain.conjuncts.clear();
    return *static_cast<const int32_t*>(EvalCompiled(&plain)) != 0;
}

// The same call as above, with the conjuncts left in place. It says something about them just when
// the list is not empty, which the record loops below assert first.
bool ByTheConjuncts(TzExpr& expr) { return *static_cast<const int32_t*>(EvalCompiled(&expr)) != 0; }

// The field must stand on the left, without alias, against a plain constant: 3=BARR, BARR=1+2 and
// BARR=NODO give none. A logical field may stand alone. It is all or nothing: one term that does
// not fit, such as an .OR. in parentheses, leaves the whole expression with 0, not with the terms
// that do fit.
TEST_F(ConjunctsTest, OnlyFieldsComparedWithConstantsAndJoinedByAndAreConjuncts)
{
    const struct {
        const char* text;
        std::size_t conjuncts;
    } cases[] = {
        {"BARR=3", 1},
        {"BARR=3 .AND.  MOME=.T.", 2},
        {"MOME", 1},
        {"BARR=3 .AND. MOME", 2},
        {"NODO>=12 .AND. BARR<=3 .AND. DESC='A'", 3},
        {"(NODO<>1 .AND. VALO>0) .AND. (LEFT=='izq' .AND. .NOT. MOME=.F.)", 0},
        {"NODO<>1 .AND. (VALO>0 .AND. LEFT=='izq')", 3},
        {"BARR=3 .OR. MOME", 0},
        {".NOT. MOME", 0},
        {"BARR=NODO", 0},
        {"BARR=1+2", 0},
        {"3=BARR", 0},
        {"BARRAS->BARR=3", 0},
        {"BARR=3 .AND. (NODO=12 .OR. MOME)", 0},
        {".T.", 0},
        {"DESC", 0},
        {"BARR", 0},
        {"FECH=CTOD('01/01/2000')", 0},
        {"DELETED()", 0},
    };
    for (const auto& c : cases) {
        TzExpr* expr = Compile(c.text);
        ASSERT_NE(expr, nullptr) << c.text << ": " << TzErrorMsg;
        EXPECT_EQ(expr->conjuncts.size(), c.conjuncts) << c.text;
    }
}

// Records that try the edges of each conversion: blank numbers, negative and decimal ones, texts
// with and without trailing blanks, every letter a logical field may hold.
void AddEdgeRecords(FakeFieldSource::Area& bars)
{
    const std::vector<std::vector<std::string>> records = {
        {"", "", "", "", "", "", "", "", "", "", ""},
        {"12", "3", "F", "ABC", "20000101", "-2.567", "", "", "", "izq", "-1.50"},
        {"-12", "3", "y", "ABCDEF", "19991231", "0.000", "", "", "", "IZQ", "1.50"},
        {"12", "-3", "t", "AB", "", "2.567", "", "", "", "iz", ""},
        {"1", "3", "N", "abc", "20000101", "1000000", "", "", "", "izqd", "-0.00"},
        {"12", "3.5", "?", " ABC", "20000102", ".5", "", "", "", "", "99999.99"},
        {"0", "0", "Y", "B", "20000101", "-", "", "", "", "a", "1e2"},
    };
    for (const auto& record : records)
        FakeFieldSource::AddDbfRecord(bars, record);
}

// The text constants come shorter than the ten characters of DESC, exactly as long, longer, and
// empty, because comparisons of unequal lengths are where two implementations would most easily
// differ.
const char* const kFilters[] = {
    "BARR=3",
    "BARR=3 .AND.  MOME=.T.",
    "BARR=3 .AND. MOME",
    "MOME",
    "MOME=.F.",
    "MOME<>.T.",
    "NODO<>12",
    "NODO<12",
    "NODO>-12 .AND. BARR<=3",
    "NODO>=12 .AND. BARR<3.5",
    "VALO=2.567",
    "VALO<0",
    "VALO>-2.567",
    "VALO=0",
    "LARG=-1.5",
    "LARG>=0 .AND. LARG<=1.5",
    "DESC='ABC'",
    "DESC='ABC       '",
    "DESC='ABC        x'",
    "DESC=''",
    "DESC<>'ABC'",
    "DESC<>'ABC       '",
    "DESC=='ABC       '",
    "DESC>'AB'",
    "DESC<'B'",
    "DESC>='ABC'",
    "DESC<='ABC'",
    "LEFT='izq' .AND. NODO=12",
    "LEFT<>'' .AND. MOME=.F. .AND. VALO<>0",
};

TEST_F(ConjunctsTest, ConjunctsDecideEveryRecordAsTheCodeDoes)
{
    auto& bars = source_.area(1);
    AddEdgeRecords(bars);
    for (const char* text : kFilters) {
        TzExpr* expr = Compile(text);
        ASSERT_NE(expr, nullptr) << text << ": " << TzErrorMsg;
        // Without conjuncts both evaluations would run the same code and agree whatever happened.
        ASSERT_FALSE(expr->conjuncts.empty()) << text;
        for (std::size_t r = 0; r < bars.records.size(); ++r) {
            bars.current = r;
            EXPECT_EQ(ByTheConjuncts(*expr), ByTheCode(*expr)) << text << " record " << r;
        }
    }
}

// The same agreement for records that hold numbers in binary form instead of text.
TEST_F(ConjunctsTest, ConjunctsReadTheTypedSlotsOfAVirtualFileAsTheCodeDoes)
{
    auto& virt = source_.AddArea(5, "VIRT", RecordLayout::Typed);
    FakeFieldSource::AddField(virt, "BARR", 'N', 4);
    FakeFieldSource::AddField(virt, "REAL", 'N', 8, 2);
    FakeFieldSource::AddField(virt, "TEXTO", 'C', 6);
    FakeFieldSource::AddField(virt, "SINO", 'L', 1);
    const struct {
        int64_t barr;
        double real;
        const char* texto;
        char sino;
    } rows[] = {{3, 2.5, "HOLA", 1}, {3, -2.5, "HO", 0}, {-3, 0, "", 1}, {4, 2.5, "HOLA  ", 2}, {0, 1e-9, "hola", 0}};
    for (const auto& row : rows) {
        virt.records.push_back({TypedInteger(row.barr), TypedDouble(row.real), TypedText(row.texto, 6),
                                std::string(1, row.sino)});
        virt.deleted.push_back(false);
    }
    source_.SetCurrentArea(5);
    const char* const filters[] = {"BARR=3 .AND. SINO=.T.", "BARR<>3 .AND. SINO", "REAL>0 .AND. REAL<=2.5",
                                   "REAL=-2.5", "TEXTO='HO'", "TEXTO<>'HOLA'", "TEXTO>='HOLA  '", "SINO=.F."};
    for (const char* text : filters) {
        TzExpr* expr = Compile(text);
        ASSERT_NE(expr, nullptr) << text << ": " << TzErrorMsg;
        ASSERT_FALSE(expr->conjuncts.empty()) << text;
        for (std::size_t r = 0; r < virt.records.size(); ++r) {
            virt.current = r;
            EXPECT_EQ(ByTheConjuncts(*expr), ByTheCode(*expr)) << text << " record " << r;
        }
    }
    // By hand: bar 3 with the flag set is the first record only.
    TzExpr* barra = Compile("BARR=3 .AND. SINO=.T.");
    std::vector<bool> visible;
    for (std::size_t r = 0; r < virt.records.size(); ++r) {
        virt.current = r;
        visible.push_back(ByTheConjuncts(*barra));
    }
    // The second row fails on the flag and the others on the bar number: -3, 4 and 0.
    EXPECT_EQ(visible, (std::vector<bool>{true, false, false, false, false}));
}

// With no record to read, a text field is all blanks, a number 0 and a logical false, so these
// four filters hold both ways.
TEST_F(ConjunctsTest, ATableWithoutRecordsAndAFieldOfAClosedAreaReadBlank)
{
    TzExpr* blankText = Compile("DESC='          '");
    TzExpr* noText = Compile("DESC<>''");
    TzExpr* zero = Compile("NODO=0 .AND. VALO>=0");
    TzExpr* falseFlag = Compile("MOME=.F.");
    ASSERT_TRUE(blankText && noText && zero && falseFlag);
    source_.area(1).records.clear();
    source_.area(1).deleted.clear();
    for (TzExpr* expr : {blankText, noText, zero, falseFlag}) {
        EXPECT_TRUE(ByTheConjuncts(*expr)) << expr->text;
        EXPECT_TRUE(ByTheCode(*expr)) << expr->text;
    }
    // The area the fields were compiled in is no longer current: the current one lacks them.
    source_.AddArea(7, "OTRA");
    source_.SetCurrentArea(7);
    // No fixed value is expected in an area that lacks the fields; what matters is that both ways
    // still agree.
    for (TzExpr* expr : {blankText, noText, zero, falseFlag})
        EXPECT_EQ(ByTheConjuncts(*expr), ByTheCode(*expr)) << expr->text;
}

} // namespace
} // namespace tz::testing
