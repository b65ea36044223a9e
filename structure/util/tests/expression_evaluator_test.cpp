/*
 * Feeds formulas to ExpressionEvaluator and checks the value, the error number and the position it
 * returns. Most formulas stand in tables run by one parameterized test, which gives each a fresh
 * evaluator with default unit factors and a small fake model. The single tests change what the
 * tables leave fixed: the factors, the model, the nesting depth and the locale. Evaluate packs the
 * output arguments into one Outcome for all of them.
 */
#include "structure/util/expression_evaluator.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Two nodes (3 at (1.5, 2), 7 at (4.25, -1)) and two bars (10, 12).
class FakeModel : public shared::ModelQueries {
public:
    struct Node {
        int number;
        double x;
        double y;
    };
    std::vector<Node> nodes{{3, 1.5, 2.0}, {7, 4.25, -1.0}};
    std::vector<int> bars{10, 12};

    int NodeCount() const override { return static_cast<int>(nodes.size()); }
    int BarCount() const override { return static_cast<int>(bars.size()); }
    // Indexes count from 1, hence the subtraction. at() throws on an index outside the list, so a
    // wrong query fails the test instead of reading stray memory.
    int NodeNumberAt(int index) const override { return nodes.at(index - 1).number; }
    int BarNumberAt(int index) const override { return bars.at(index - 1); }
    // Returns the place in the list counted from 1, or 0 when no node has that number: 7 gives 2
    // and 5 gives 0. A caller must rule out 0 before asking for a coordinate.
    int FindNode(int number) const override
    {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].number == number)
                return static_cast<int>(i + 1);
        return 0;
    }
    double NodeXAt(int index) const override { return nodes.at(index - 1).x; }
    double NodeYAt(int index) const override { return nodes.at(index - 1).y; }
};

struct Outcome {
    double value;
    int32_t error;
    int32_t position;
};

Outcome Evaluate(shared::ExpressionEvaluator& evaluator, const std::string& text)
{
    Outcome out{};
    out.value = evaluator.EvaluaExpresion(text, out.error, out.position);
    return out;
}

constexpr double kPi = 3.141592653589793;
// Marks cases whose error position is not checked. It cannot clash with a real one, as the
// positions listed are 1 or more, and success reports 0.
constexpr int kAny = -1;

// Error 0 means that value is expected; with any other number the result must be exactly 0,
// whatever the part read so far was worth.
struct Case {
    const char* text;
    double value;
    int32_t error;
    int32_t position = kAny;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class EvaluatorCases : public ::testing::TestWithParam<Case> {};

TEST_P(EvaluatorCases, GivesTheValueOrTheNumberedError)
{
    const Case& c = GetParam();
    FakeModel model;
    shared::ExpressionEvaluator evaluator;
    // The evaluator is given a pointer, so the model has to live as long as the evaluations.
    evaluator.Modelo = &model;
    Outcome out = Evaluate(evaluator, c.text);
    EXPECT_EQ(out.error, c.error);
    if (c.error == 0) {
        // The tolerance is relative above 1 and absolute below it: for 1000 it is 1e-10, for 0.5
        // it is 1e-13.
        EXPECT_NEAR(out.value, c.value, 1e-13 * std::max(1.0, std::fabs(c.value)));
        EXPECT_EQ(out.position, 0);
        return;
    }
    EXPECT_EQ(out.value, 0.0);
    if (c.position != kAny) {
        EXPECT_EQ(out.position, c.position);
    }
}

// Expected values are worked out by hand (or are published constants: e, pi, sinh 1, ...).
const Case kNumbers[] = {
    {"7", 7, 0},
    {"2.5", 2.5, 0},
    {".5", 0.5, 0},
    {"5.", 5, 0},
    {"2 5", 25, 0},
    {"1E3", 1000, 0},
    {"1E5", 100000, 0},
    {"1e-3", 0.001, 0},
    {"1.5E+2", 150, 0},
    {"1.E2", 100, 0},
    {"0.1", 0.1, 0},
    {"1E-400", 0, 0},
    {"1E", 0, 4, 2},
    {"1E+", 0, 4, 2},
    {"1EA", 0, 4, 2},
    {".", 0, 4, 1},
    {"1E400", 0, 7},
};
// Blanks inside a number are skipped, so "2 5" is 25. An exponent too small gives 0 without error,
// but one too large gives error 7. An exponent without digits is reported at its E: position 2 in
// "1E+".
INSTANTIATE_TEST_SUITE_P(Numbers, EvaluatorCases, ::testing::ValuesIn(kNumbers));

// Operators of equal rank group from the left, powers included: 2^3^2 is 8^2 = 64, not 2^9. A
// minus at the start acts after the power, so -2^2 is -4; a minus after another operator belongs
// to the operand, so 3*-2^2 is 3*4 = 12.
const Case kOperators[] = {
    {"2+3*4", 14, 0},
    {"2-3-4", -5, 0},
    {"8/4/2", 1, 0},
    {"7/2", 3.5, 0},
    {"2^3^2", 64, 0},
    {"2^-1", 0.5, 0},
    {"-2^2", -4, 0},
    {"3*-2^2", 12, 0},
    {"+5", 5, 0},
    {"-(2+3)", -5, 0},
    {"2^0.5", 1.4142135623730951, 0},
    {"(-2)^3", -8, 0},
    {"(-2)^2", 4, 0},
    {"(-2)^-1", -0.5, 0},
    {" 1 + 2 ", 3, 0},
    {"1E30*1E6", 1e36, 0},
};
INSTANTIATE_TEST_SUITE_P(Operators, EvaluatorCases, ::testing::ValuesIn(kOperators));

// The three kinds of bracket are interchangeable, even within a pair: "(2]" is 2. A value beside a
// bracket or before a word is multiplied, after any power: 3(2)^2 is 12. A number right after a
// word is an error, as in "PI3". A bracket left open is reported one past the end of the text, at
// 3 for "(2".
const Case kBracketsAndImplicitProducts[] = {
    {"2(3)", 6, 0},
    {"(2)3", 6, 0},
    {"(2) 3", 6, 0},
    {"(2)(3)", 6, 0},
    {"[2]{3}", 6, 0},
    {"(2]", 2, 0},
    {"{1+2)*3", 9, 0},
    {"[(1+1)*{2+1}]", 6, 0},
    {"(2).5", 1, 0},
    {"2PI", 2 * kPi, 0},
    {"2 PI", 2 * kPi, 0},
    {"2pi", 2 * kPi, 0},
    {"PI(2)", 2 * kPi, 0},
    {"(2)PI", 2 * kPi, 0},
    {"3(2)^2", 12, 0},
    {"2EXP(1)", 2 * 2.718281828459045, 0},
    {"(2", 0, 3, 3},
    {"((2)", 0, 3, 5},
    {"()", 0, 2, 2},
    {"PI3", 0, 2, 3},
    {"2PI 3", 0, 2, 5},
};
INSTANTIATE_TEST_SUITE_P(Brackets, EvaluatorCases, ::testing::ValuesIn(kBracketsAndImplicitProducts));

// The factorial binds tighter than a product but acts on the result of a function written without
// brackets: "SQRT 9!" is 3! = 6, while "SQRT(9!)" is the root of 362880. 32! is the last that
// fits; 33! gives error 7. Negative or fractional arguments give error 6, and a second "!" is not
// accepted.
const Case kFactorials[] = {
    {"3!", 6, 0},
    {"0!", 1, 0},
    {"1!", 1, 0},
    {"(3)!", 6, 0},
    {"2*3!", 12, 0},
    {"32!", 263130836933693530167218012160000000.0, 0},
    {"FACT 5", 120, 0},
    {"FACT(4)", 24, 0},
    {"SQRT 9!", 6, 0},
    {"SQRT(9!)", 602.3952191045344, 0},
    {"3!!", 0, 2, 3},
    {"33!", 0, 7},
    {"(-1)!", 0, 6},
    {"2.5!", 0, 6},
    {"FACT(-2)", 0, 6},
};
INSTANTIATE_TEST_SUITE_P(Factorials, EvaluatorCases, ::testing::ValuesIn(kFactorials));

// Default factors: tonnes, metres, degrees.
const Case kUnits[] = {
    {"5CM", 0.05, 0},
    {"3MM", 0.003, 0},
    {"2M", 2, 0},
    {"2T", 2, 0},
    {"500KG", 0.5, 0},
    {"RAD", 57.29577951308232, 0},
    {"30GRAD", 30, 0},
    {"1M+20CM", 1.2, 0},
};
// A unit word is a factor that needs no sign after its number, and it binds tighter than a sum:
// 1M+20CM is 1 + 20*0.01 = 1.2.
INSTANTIATE_TEST_SUITE_P(Units, EvaluatorCases, ::testing::ValuesIn(kUnits));

// Brackets around an argument are optional, and functions can follow one another: SQRT SQRT 16 is
// 2. Trigonometric functions take radians whatever the angle unit, so SIN 30GRAD is the sine of 30
// radians. INT cuts toward zero. A logarithm of 0 gives error 7, of a negative number error 8;
// COTH 0 and its like give error 9.
const Case kFunctions[] = {
    {"INT 2.7", 2, 0},
    {"INT(-2.7)", -2, 0},
    {"ABS(-3)", 3, 0},
    {"COZ 7", 7, 0},
    {"SQRT 16", 4, 0},
    {"sqrt 16", 4, 0},
    {"SQRT(-1)", 0, 8},
    {"SQR 3", 9, 0},
    {"SQR(-3)", 9, 0},
    {"SQR 1E19", 0, 7},
    {"SQR(-1E19)", 0, 7},
    {"LNG 1", 0, 0},
    {"LNG(EXP 2)", 2, 0},
    {"LNG 0", 0, 7},
    {"LNG(-1)", 0, 8},
    {"LOG 1000", 3, 0},
    {"LOG 0", 0, 7},
    {"LOG(-1)", 0, 8},
    {"EXP 0", 1, 0},
    {"EXP 1", 2.718281828459045, 0},
    {"EXP(-100)", 0, 0},
    {"EXP 85", 0, 7},
    {"SINH 0", 0, 0},
    {"SINH 1", 1.1752011936438014, 0},
    {"SINH(-86)", 0, 7},
    {"COSH 0", 1, 0},
    {"COSH 1", 1.5430806348152437, 0},
    {"COSH 86", 0, 7},
    {"TANH 0", 0, 0},
    {"TANH 1", 0.7615941559557649, 0},
    {"SECH 0", 1, 0},
    {"CSCH 1", 0.8509181282393216, 0},
    {"CSCH 0", 0, 9},
    {"COTH 1", 1.3130352854993312, 0},
    {"COTH 0", 0, 9},
    {"SIN 0", 0, 0},
    {"SIN(PI/2)", 1, 0},
    {"SIN 30GRAD", -0.9880316240928618, 0},
    {"COS PI", -1, 0},
    {"TAN 0", 0, 0},
    {"TAN(PI/4)", 1, 0},
    {"SEC 0", 1, 0},
    {"CSC(PI/2)", 1, 0},
    {"CSC 0", 0, 9},
    {"COT(PI/4)", 1, 0},
    {"COT 0", 0, 9},
    {"ASIN 0.5", kPi / 6, 0},
    {"ASIN 1", kPi / 2, 0},
    {"ASIN(-1)", -kPi / 2, 0},
    {"ASIN 2", 0, 8},
    {"ACOS 0", kPi / 2, 0},
    {"ACOS 1", 0, 0},
    {"ACOS(-1)", kPi, 0},
    {"ACOS(-0.5)", 2 * kPi / 3, 0},
    {"ACOS 1.5", 0, 8},
    {"ATAN 1", kPi / 4, 0},
    {"SQRT SQRT 16", 2, 0},
    {"2SQRT 4", 4, 0},
};
INSTANTIATE_TEST_SUITE_P(Functions, EvaluatorCases, ::testing::ValuesIn(kFunctions));

// Nodes 3 (1.5, 2) and 7 (4.25, -1); bars 10 and 12.
const Case kModelQueries[] = {
    {"NNO", 7, 0},
    {"CNO", 2, 0},
    {"NBA", 12, 0},
    {"CBA", 2, 0},
    {"CNO+1", 3, 0},
    {"COX 7", 4.25, 0},
    {"COY 7", -1, 0},
    {"COX 3", 1.5, 0},
    {"COY(NNO)", -1, 0},
    {"COX 6.6", 4.25, 0},
    {"COX 5", 0, 0},
    {"COX(-3)", 0, 0},
    {"COX 65539", 0, 0},
    {"COX 1E30", 0, 0},
};
// CNO and CBA are counts, while NNO and NBA give the numbers at the end of each list, 7 and 12.
// The argument is rounded, so COX 6.6 asks for node 7, and an unknown node reads as 0 without
// error. 65539 is 65536 + 3: cut to 16 bits it would wrongly find node 3 and give 1.5.
INSTANTIATE_TEST_SUITE_P(ModelQueries, EvaluatorCases, ::testing::ValuesIn(kModelQueries));

// Positions count characters from 1, and a text that ends too soon is reported one past its end:
// "2+" at 3. A carriage return is not a blank, so it gives error 1. "E5" is an unknown name
// because a number cannot start with its exponent. A base of zero is refused even in 0^2. 2/1E-320
// gives error 7, not 9, since the divisor is tiny but not zero.
const Case kErrors[] = {
    {"", 0, 2, 1},
    {"   ", 0, 2, 4},
    {"2+", 0, 2, 3},
    {"2 3 +", 0, 2, 6},
    {")", 0, 2, 1},
    {"2)", 0, 2, 2},
    {"A", 0, 5, 1},
    {"2X", 0, 5, 2},
    {"E5", 0, 5, 1},
    {"$", 0, 1, 1},
    {"2,5", 0, 1, 2},
    {"X<I>", 0, 5, 1},
    {"1<2", 0, 1, 2},
    {"5\r", 0, 1, 2},
    {"5\r+9", 0, 1, 2},
    {"1/0", 0, 9, 3},
    {"5/0.0", 0, 9},
    {"1/(2-2)", 0, 9},
    {"(1/0)+1", 0, 9},
    {"0^2", 0, 8, 3},
    {"0^0", 0, 8},
    {"(-8)^(1/3)", 0, 8},
    {"1+10^100", 0, 7},
    {"2*10^100", 0, 7},
    {"10^37", 0, 7},
    {"1E30*1E30", 0, 7},
    {"2E37+1", 0, 7},
    {"-2E37-1", 0, 7},
    {"1E300/1E-300", 0, 7},
    {"2/1E-320", 0, 7},
};
INSTANTIATE_TEST_SUITE_P(Errors, EvaluatorCases, ::testing::ValuesIn(kErrors));

// A factor is the size of the user's unit in metres, tonnes or radians, and each unit word is
// divided by it: 5CM is 0.05/0.01 = 5 and 2T is 2/0.001 = 2000.
TEST(Evaluator, UnitWordsFollowTheUserUnits)
{
    shared::ExpressionEvaluator evaluator;
    evaluator.FactorL = 0.01; // the text is in centimetres
    evaluator.FactorF = 0.001; // and in kilograms
    evaluator.FactorG = 1.0; // and in radians
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "5CM").value, 5.0);
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "2M").value, 200.0);
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "4MM").value, 0.4);
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "2T").value, 2000.0);
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "3KG").value, 3.0);
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "RAD").value, 1.0);
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "180GRAD").value, kPi);
}

TEST(Evaluator, CoordinatesAreGivenInTheUserLengthUnit)
{
    FakeModel model;
    shared::ExpressionEvaluator evaluator;
    evaluator.Modelo = &model;
    evaluator.FactorL = 0.01;
    // Node 7 lies 4.25 m from the origin: 425 in a text written in centimetres.
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "COX 7 + 100").value, 525.0);
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "COY 3").value, 200.0);
}

// Zero, negative and very small factors count as 1, which avoids dividing by them. The fields
// themselves are overwritten too, so a caller that reads them after an evaluation finds 1.
TEST(Evaluator, FactorsTooSmallAreTakenAndLeftAsOne)
{
    shared::ExpressionEvaluator evaluator;
    evaluator.FactorL = 1e-7;
    evaluator.FactorF = -1e-9;
    evaluator.FactorG = 0.0;
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "5CM").value, 0.05);
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "7KG").value, 0.007);
    EXPECT_DOUBLE_EQ(Evaluate(evaluator, "RAD").value, 1.0);
    EXPECT_EQ(evaluator.FactorL, 1.0);
    EXPECT_EQ(evaluator.FactorF, 1.0);
    EXPECT_EQ(evaluator.FactorG, 1.0);
}

TEST(Evaluator, WithoutModelOrOnAnEmptyModelQueriesReadZero)
{
    shared::ExpressionEvaluator evaluator;
    for (const char* text : {"NNO", "CNO", "NBA", "CBA", "COX 7", "COY 3"})
        EXPECT_EQ(Evaluate(evaluator, text).value, 0.0) << text;
    // With empty lists there is no last node or bar to ask for; the at() of the fake would throw
    // if the evaluator asked without looking at the count first.
    FakeModel empty;
    empty.nodes.clear();
    empty.bars.clear();
    evaluator.Modelo = &empty;
    for (const char* text : {"NNO", "CNO", "NBA", "CBA", "COX 7", "COY 3"}) {
        Outcome out = Evaluate(evaluator, text);
        EXPECT_EQ(out.value, 0.0) << text;
        EXPECT_EQ(out.error, 0) << text;
    }
}

// No model is set, so the query words read 0 and the product with (1) is 0, still without error.
TEST(Evaluator, EveryWordOfTheTableIsAName)
{
    shared::ExpressionEvaluator evaluator;
    for (std::string_view word : shared::ExpressionEvaluator::Claves) {
        // Each word followed by an argument reads without error (the units and queries then
        // multiply by it); no word is taken for something else.
        Outcome out = Evaluate(evaluator, std::string(word) + "(1)");
        EXPECT_EQ(out.error, 0) << word;
    }
}

// 150 levels are evaluated normally, while 100000 must end in error 7 before the recursion uses up
// the stack. Function names in a row nest as well, so they need the same limit as brackets.
TEST(Evaluator, NestingDeeperThanAnyFormulaIsAnOverflowNotACrash)
{
    shared::ExpressionEvaluator evaluator;
    EXPECT_EQ(Evaluate(evaluator, std::string(150, '(') + "2" + std::string(150, ')')).value, 2.0);
    EXPECT_EQ(Evaluate(evaluator, std::string(100000, '(') + "2" + std::string(100000, ')')).error, 7);
    std::string functions;
    for (int i = 0; i < 100000; ++i)
        functions += "ABS ";
    EXPECT_EQ(Evaluate(evaluator, functions + "2").error, 7);
}

// A value substituted into a text in its shortest round-trip form reads back exactly.
TEST(Evaluator, TakesValuesInFullPrecision)
{
    shared::ExpressionEvaluator evaluator;
    for (double v : {1.0666666666666667e-3, -3.0, 0.1, 1.0 / 3.0, -123456789.12345678, 2.2250738585072014e-308,
                     6.02214076e23}) {
        // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
        // to_chars writes no terminator, hence the string built from two pointers.
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        ASSERT_EQ(ec, std::errc());
        // The brackets keep a negative value whole wherever it is put: (-3)^2 is 9, but -3^2 would
        // be -9.
        std::string text = "(" + std::string(buffer, end) + ")";
        Outcome out = Evaluate(evaluator, text);
        EXPECT_EQ(out.error, 0) << text;
        // Compared exactly, since one bit lost in reading would be a different number.
        EXPECT_EQ(out.value, v) << text;
    }
    EXPECT_EQ(Evaluate(evaluator, "(-3)^2").value, 9.0);
    EXPECT_EQ(Evaluate(evaluator, "2(-3)").value, -6.0);
}

TEST(Evaluator, NumbersReadTheSameInACommaLocale)
{
    // setlocale returns null when the locale is not installed; the test is then skipped, as it
    // would prove nothing.
    if (!std::setlocale(LC_ALL, "es_ES.UTF-8"))
        GTEST_SKIP() << "es_ES.UTF-8 is not installed";
    shared::ExpressionEvaluator evaluator;
    Outcome out = Evaluate(evaluator, "2.5*1.5E-1");
    // The locale belongs to the whole process, so it is set back before the checks and before any
    // other test.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(out.error, 0);
    EXPECT_DOUBLE_EQ(out.value, 0.375);
}

} // namespace

namespace {

// The same two nodes in space: node 3 at height 0.5, node 7 at height -2.
class FakeSpaceModel : public FakeModel {
public:
    bool HasZ() const override { return true; }
    // Takes the place in the list, not the node number: place 1 is node 3, and any other is
    // treated as node 7.
    double NodeZAt(int index) const override { return index == 1 ? 0.5 : -2.0; }
};

// In a model with heights COZ looks up the node and converts the height to the user's length unit:
// -2 m is -200 in centimetres. In a plane model it hands back its argument unchanged, so the last
// check gives 7 although FactorL is still 0.01.
TEST(Evaluator, CozReadsTheHeightOfAModelInSpace)
{
    shared::ExpressionEvaluator evaluator;
    FakeSpaceModel model;
    evaluator.Modelo = &model;
    EXPECT_EQ(Evaluate(evaluator, "COZ 7").value, -2.0);
    EXPECT_EQ(Evaluate(evaluator, "COZ(3)+1").value, 1.5);
    EXPECT_EQ(Evaluate(evaluator, "COZ 5").value, 0.0);
    evaluator.FactorL = 0.01; // a text in centimetres
    EXPECT_EQ(Evaluate(evaluator, "COZ 7").value, -200.0);
    FakeModel plane;
    evaluator.Modelo = &plane;
    EXPECT_EQ(Evaluate(evaluator, "COZ 7").value, 7.0);
}

} // namespace
