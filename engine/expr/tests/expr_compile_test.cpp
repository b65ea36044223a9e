/*
 * Compiles expression texts over a fixture of fake tables and checks what comes out: the postfix
 * code, the type, length, decimals and work pool size of the result, or the error code and message
 * when a text is refused. Most tests go through the fixture's Compile, which gives nullptr on
 * failure and leaves the reason in TzErrorCode and TzErrorMsg. Unaliased names resolve against the
 * current area of source_, so tests that need other fields add an area and select it before
 * compiling. Evaluation is touched just once, for an expression without fields.
 */
#include "engine/expr/tests/expr_fixture.h"

#include <string>

namespace tz::testing {
namespace {

using CompileTest = ExprTest;

// Puts together the full text expected in TzErrorMsg. The context must come with its own brackets
// and dots, because where the dots stand is part of what the callers check.
std::string ExpressionError(const std::string& what, const std::string& context)
{
    return "Error in expression : " + what + "\r\n" + context + "\r\n [AssignExpr]";
}

// A field operand takes two items: a push of the field's number, then the operation that fetches
// it. So NODO=1 gives push 1, fetch, push 1.0, compare, end: five items for three symbols.
TEST_F(CompileTest, FieldEqualsNumberCompilesToPostfixCode)
{
    TzExpr* expr = Compile("NODO=1");
    ASSERT_NE(expr, nullptr);
    // Fatal on purpose, since the indexing below would run past a shorter code.
    ASSERT_EQ(expr->code.size(), 5u);
    EXPECT_EQ(expr->code[0].operation, kOpPush);
    // The field number is pushed as an integer with the constant type L; numeric constants of the
    // expression itself carry type N and sit in `number`.
    EXPECT_EQ(expr->code[0].constantType, kTypeL);
    EXPECT_EQ(expr->code[0].integer, 1);
    EXPECT_EQ(expr->code[1].operation, kOpFieldN);
    EXPECT_EQ(expr->code[2].operation, kOpPush);
    EXPECT_EQ(expr->code[2].constantType, kTypeN);
    EXPECT_EQ(expr->code[2].number, 1.0);
    EXPECT_EQ(expr->code[3].operation, kOpEqN);
    EXPECT_EQ(expr->code[4].operation, kOpEnd);
    EXPECT_EQ(expr->resultType, 'L');
    EXPECT_EQ(expr->resultLength, 1);
    EXPECT_EQ(expr->text, "NODO=1");
}

// With an alias the work area becomes a second argument, pushed after the field number, and the
// fetch takes both. The alias and the field name are found in lower case too.
TEST_F(CompileTest, AliasedFieldPushesFieldThenWorkArea)
{
    TzExpr* expr = Compile("cargas->nomb");
    ASSERT_NE(expr, nullptr);
    ASSERT_EQ(expr->code.size(), 4u);
    EXPECT_EQ(expr->code[0].integer, 2); // field NOMB
    EXPECT_EQ(expr->code[1].integer, 2); // work area 2
    EXPECT_EQ(expr->code[2].operation, kOpAliasFieldC);
    EXPECT_EQ(expr->code[2].argumentCount, 2);
}

// Operands are emitted before their operation, so an operation listed earlier binds tighter: 1+2*3
// lists the product first, and -2^2 negates before raising. .NOT. also binds before a comparison,
// and .AND. before .OR.. Unary plus leaves no operation behind.
TEST_F(CompileTest, PrecedenceShowsInTheCodeOrder)
{
    struct Case {
        const char* text;
        std::vector<int32_t> operations; // without pushes and fields
    };
    // The two powers of 2^3^2 would be listed alike for either grouping; it takes the value, 64 in
    // the evaluation tests, to show that it groups from the left.
    const Case cases[] = {
        {"1+2*3", {kOpMul, kOpAddNN}},
        {"2^3^2", {kOpPow, kOpPow}},
        {"-2^2", {kOpNegate, kOpPow}},
        {"10-4-3", {kOpSubNN, kOpSubNN}},
        {"NODO=1 .OR. BARR=2 .AND. MOME", {kOpEqN, kOpEqN, kOpAnd, kOpOr}},
        {".NOT. MOME = .T.", {kOpNot, kOpEqL}},
        {"'A'+'B' $ 'XAB' = .T.", {kOpAddCC, kOpContained, kOpEqL}},
        {"1 < 2 = .T.", {kOpLtN, kOpEqL}},
        {"DESC == 'A' = .T.", {kOpSame, kOpEqL}},
        {"+NODO", {}},
    };
    for (const Case& c : cases) {
        TzExpr* expr = Compile(c.text);
        ASSERT_NE(expr, nullptr) << c.text;
        std::vector<int32_t> operations;
        // Keeps the operators and drops the rest, so that the expected lists need not repeat
        // operands or the closing kOpEnd.
        for (const CodeItem& item : expr->code)
            if (item.operation >= kOpAddNN || (item.operation > 0 && item.operation < kOpFieldC))
                operations.push_back(item.operation);
        EXPECT_EQ(operations, c.operations) << c.text;
    }
}

// The pool column counts a terminator for each text: DESC of length 10 takes 11, and DESC+'X'
// takes 11 + 2 = 13. A computed text whose length is not known beforehand counts 256, hence 512
// for two STR calls and 256 + 11 + 2 for the IIF. Numbers, dates and logicals take no pool. Result
// length 0 marks a text with no fixed length.
TEST_F(CompileTest, ResultTypeLengthAndDecimals)
{
    struct Case {
        const char* text;
        char type;
        int length;
        int decimals;
        size_t pool;
    };
    const Case cases[] = {
        {"NODO", 'N', 4, 0, 0},
        {"VALO", 'N', 10, 3, 0},
        {"NODO+VALO", 'N', 10, 2, 0},
        {"VALO*2", 'N', 10, 3, 0},
        {"ROUND(VALO,2)", 'N', 10, 2, 0},
        {"1+2*3", 'N', 13, 2, 0},
        {"RECNO()", 'N', 13, 2, 0},
        {"YEAR(FECH)", 'N', 8, 2, 0},
        {"LARG", 'N', 8, 2, 0},
        {"cargas->nodo", 'N', 6, 2, 0},
        {"DESC", 'C', 10, 0, 11},
        {"UPPER(DESC)", 'C', 10, 0, 11},
        {"TRIM(DESC)", 'C', 10, 0, 11},
        {"LEFT(DESC,2)", 'C', 10, 0, 11},
        {"DESC+'X'", 'C', 0, 0, 13},
        {"'abc'", 'C', 0, 0, 4},
        {"DTOS(FECH)", 'C', 8, 0, 9},
        {"CARGAS->NOMB", 'C', 8, 0, 9},
        {"str(grupo,2)+str(nomb,2)", 'C', 0, 0, 512},
        {"IIF(MOME,DESC,'x')", 'C', 0, 0, 256 + 11 + 2},
        {"FECH", 'D', 8, 0, 0},
        {"DATE()", 'D', 8, 0, 0},
        {"MOME", 'L', 1, 0, 0},
        {"DELETED()", 'L', 1, 0, 0},
        {"NOTA", 'M', 256, 0, 256},
        {"(NOTA)", 'M', 256, 0, 256},
    };
    for (const Case& c : cases) {
        TzExpr* expr = Compile(c.text);
        ASSERT_NE(expr, nullptr) << c.text << ": " << TzErrorMsg;
        EXPECT_EQ(expr->resultType, c.type) << c.text;
        EXPECT_EQ(expr->resultLength, c.length) << c.text;
        EXPECT_EQ(expr->resultDecimals, c.decimals) << c.text;
        EXPECT_EQ(expr->workPoolSize, c.pool) << c.text;
        // The pool already has its full size after compiling, before the first evaluation.
        EXPECT_EQ(expr->workPool.size(), c.pool) << c.text;
    }
}

// Area 2 has a NODO of its own, with length 6 and 2 decimals against 4 and 0 in area 1, so the
// attributes tell which area was searched.
TEST_F(CompileTest, UnaliasedFieldsBelongToTheCurrentWorkArea)
{
    source_.SetCurrentArea(2);
    TzExpr* expr = Compile("NODO");
    ASSERT_NE(expr, nullptr);
    EXPECT_EQ(expr->resultLength, 6);
    EXPECT_EQ(expr->resultDecimals, 2);
    // BARR exists in area 1, but a name without alias is not looked for outside the current area.
    EXPECT_EQ(Compile("BARR"), nullptr);
}

// A keyword may be cut to four letters or more, in either case, as long as what remains is a true
// prefix of the full name.
TEST_F(CompileTest, KeywordsAreKnownByPrefixesOfFourLettersOrMore)
{
    for (const char* text : {"SUBS(DESC,2,3)", "SUBST(DESC,2,3)", "CMON(FECH)", "CMONT(FECH)", "DELE()",
                             "DELET()", "REPL('a',3)", "REPLICAT('a',3)", "SOUN(DESC)", "SOUNDE(DESC)",
                             "LOWE(DESC)", "LTRI(DESC)", "MONT(FECH)", "RECN()", "RIGH(DESC,1)",
                             "ROUN(VALO,1)", "RTRI(DESC)", "SPAC(2)", "STUF(DESC,1,1,'x')", "UPPE(DESC)",
                             "upper(desc)", "Trim(Desc)"}) {
        EXPECT_NE(Compile(text), nullptr) << text << ": " << TzErrorMsg;
    }
    // Refused for being cut below four letters, as SUB and DAT, or for running past the full name,
    // as SUBSTRING after SUBSTR and UPPERS after UPPER.
    for (const char* text : {"SUB(DESC,2,3)", "SUBSTRING(DESC,2,3)", "UPPERS(DESC)", "TRI(DESC)", "DAT()"}) {
        EXPECT_EQ(Compile(text), nullptr) << text;
        EXPECT_EQ(TzErrorCode, 351) << text;
    }
}

// LEFT names both a field of area 1 and a function, and the opening parenthesis decides. Blanks
// before it do not matter: the second text still compiles to a call.
TEST_F(CompileTest, FieldNamedLikeAFunctionIsTheFieldUnlessACallFollows)
{
    TzExpr* field = Compile("LEFT");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->resultType, 'C');
    EXPECT_EQ(field->resultLength, 4);
    TzExpr* call = Compile("left  (DESC, 2)");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->code.back().operation, kOpEnd);
    // The call is the outermost operation, so it stands right before kOpEnd.
    EXPECT_EQ(call->code[call->code.size() - 2].operation, kOpLeft);
}

// Messages name the operation by its full or canonical form, not as typed: SUBS reports "SUBSTR",
// # reports "<>", and ^ and ** share one text. .NOT. NODO = 1 fails on .NOT., because it is
// applied to the number before the comparison is made. These texts are shorter than 51 characters,
// so the context shows them whole, without dots.
TEST_F(CompileTest, ErrorsCarryTheExactMessage)
{
    struct Case {
        const char* text;
        const char* what;
    };
    const Case cases[] = {
        {"BARR=3.AND.MOME=.T.", "Syntax error"},
        {".NOT. NODO = 1", "PARSER:Type mismatch in expression \".NOT.\""},
        {"IIF(MOME, 1, 2)", "PARSER:Type mismatch in function \"IIF\""},
        {"NOTA + 'x'", "PARSER:Type mismatch in expression \"+\""},
        {"SUBSTR(DESC,2)", "Syntax error"},
        {"LEFT(DESC,1,2)", "Syntax error"},
        {"STR(1,2,3,4)", "Syntax error"},
        {"STR()", "Syntax error"},
        {"DATE(1)", "Syntax error"},
        {"DATE", "Syntax error"},
        {"XYZ = 1", "Syntax error"},
        {"NADA->NODO = 1", "Syntax error"},
        {"CARGAS->BARR = 1", "Syntax error"},
        {"DESC = 'abc", "Syntax error"},
        {"NODO = 1 !", "Syntax error"},
        {"NODO[1]", "Syntax error"},
        {"NODO % 2", "Syntax error"},
        {".5 + 1", "Syntax error"},
        {"A.AND.B", "Syntax error"},
        {"(NODO = 1", "Syntax error"},
        {"NODO = 1)", "Syntax error"},
        {"", "Syntax error"},
        {"   ", "Syntax error"},
        {"-DESC", "PARSER:Type mismatch in expression \"Unary -\""},
        {"+DESC", "PARSER:Type mismatch in expression \"Unary +\""},
        {"DESC - 1", "PARSER:Type mismatch in expression \"-\""},
        {"DESC * 2", "PARSER:Type mismatch in expression \"*\""},
        {"DESC / 2", "PARSER:Type mismatch in expression \"/\""},
        {"NODO ^ DESC", "PARSER:Type mismatch in expression \"** or ^\""},
        {"NODO ** DESC", "PARSER:Type mismatch in expression \"** or ^\""},
        {"NODO = DESC", "PARSER:Type mismatch in expression \"=\""},
        {"DESC == 1", "PARSER:Type mismatch in expression \"==\""},
        {"1 $ 2", "PARSER:Type mismatch in expression \"$\""},
        {"MOME > MOME", "PARSER:Type mismatch in expression \">\""},
        {"MOME < MOME", "PARSER:Type mismatch in expression \"<\""},
        {"MOME <= MOME", "PARSER:Type mismatch in expression \"<=\""},
        {"MOME >= MOME", "PARSER:Type mismatch in expression \">=\""},
        {"NODO # DESC", "PARSER:Type mismatch in expression \"<>\""},
        {"NODO <> DESC", "PARSER:Type mismatch in expression \"<>\""},
        {"NODO .OR. MOME", "PARSER:Type mismatch in expression \".OR.\""},
        {"MOME .AND. 1", "PARSER:Type mismatch in expression \".AND.\""},
        {"FECH + FECH", "PARSER:Type mismatch in expression \"+\""},
        {"NODO - FECH", "PARSER:Type mismatch in expression \"-\""},
        {"YEAR(NODO)", "PARSER:Type mismatch in function \"YEAR\""},
        {"SUBS(DESC,'a',1)", "PARSER:Type mismatch in function \"SUBSTR\""},
        {"REPL(DESC,'x')", "PARSER:Type mismatch in function \"REPLICATE\""},
        {"CMON(NODO)", "PARSER:Type mismatch in function \"CMONTH\""},
        {"MAX(NODO,FECH)", "PARSER:Type mismatch in function \"MAX\""},
        {"STR(NODO,'2')", "PARSER:Type mismatch in function \"STR\""},
        {"UPPER(NOTA)", "PARSER:Type mismatch in function \"UPPER\""},
        {"STUFF(DESC,1,1,2)", "PARSER:Type mismatch in function \"STUFF\""},
    };
    for (const Case& c : cases) {
        // Cleared so that the 351 checked below comes from this text and not from the one before.
        TzErrorCode = 0;
        EXPECT_EQ(Compile(c.text), nullptr) << c.text;
        EXPECT_EQ(TzErrorCode, 351) << c.text;
        EXPECT_EQ(TzErrorMsg, ExpressionError(c.what, "[" + std::string(c.text) + "]")) << c.text;
    }
}

// The context is a window of at most 51 characters ending where the scanner stopped. Dots before
// it mean that earlier text was cut off, dots after it that unread or unshown text follows.
TEST_F(CompileTest, ContextShowsTheLast51CharactersRead)
{
    // The scanner has read 60 characters when it meets "!".
    std::string text = "DESC = '" + std::string(50, 'x') + "'!";
    // 8 characters up to the opening quote, 50 x, the closing quote and the "!" make 60, so the
    // window starts at 60 - 51 = 9.
    ASSERT_EQ(text.size(), 60u);
    text += std::string(60, 'y');
    EXPECT_EQ(Compile(text), nullptr);
    EXPECT_EQ(TzErrorMsg, ExpressionError("Syntax error", "[..." + text.substr(9, 51) + "...]"));

    // Read to the end: nothing follows the characters shown.
    std::string tail = "NODO = 1 .AND. " + std::string(60, ' ') + "DESC";
    EXPECT_EQ(Compile(tail), nullptr);
    EXPECT_EQ(TzErrorMsg, ExpressionError("PARSER:Type mismatch in expression \".AND.\"",
                                          "[..." + tail.substr(tail.size() - 51) + "]"));

    // An early error in a long text shows its first 51 characters.
    std::string early = "NODO = 'x' .AND. " + std::string(80, ' ') + "MOME";
    EXPECT_EQ(Compile(early), nullptr);
    EXPECT_EQ(TzErrorMsg,
              ExpressionError("PARSER:Type mismatch in expression \"=\"", "[" + early.substr(0, 51) + "...]"));
}

// Limits are tried on both sides: 255 characters for the whole text, 80 for a number.
TEST_F(CompileTest, OverLongTextsWordsAndNumbersAreRefused)
{
    std::string fits = "NODO=1" + std::string(249, ' ');
    ASSERT_EQ(fits.size(), 255u);
    EXPECT_NE(Compile(fits), nullptr);

    // The text is 6 + 250 + 9 = 265 characters long. Scanning stops after 255, so the window is
    // characters 204 to 254 and is followed by dots.
    std::string tooLong = "NODO=1" + std::string(250, ' ') + ".OR. MOME";
    EXPECT_EQ(Compile(tooLong), nullptr);
    EXPECT_EQ(TzErrorCode, 351);
    EXPECT_EQ(TzErrorMsg, ExpressionError("Syntax error", "[..." + tooLong.substr(204, 51) + "...]"));

    const std::string digits80(80, '1');
    TzExpr* number = Compile(digits80);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(Compile(std::string(81, '1')), nullptr);
    EXPECT_EQ(TzErrorCode, 351);

    EXPECT_EQ(Compile(std::string(81, 'A')), nullptr);
    EXPECT_EQ(TzErrorCode, 351);
    EXPECT_EQ(Compile("CARGAS->" + std::string(80, 'N')), nullptr);
    EXPECT_EQ(TzErrorCode, 351);
}

// Both parentheses and unary operators use up parser stack. The nested texts have 201 and 252
// characters, within the 255 allowed, so the refusal comes from depth and not from length; closing
// just 100 of the 151 parentheses keeps it so.
TEST_F(CompileTest, DeepNestingOverflowsTheParserStack)
{
    EXPECT_NE(Compile(std::string(100, '(') + "1" + std::string(100, ')')), nullptr);
    EXPECT_EQ(Compile(std::string(151, '(') + "1" + std::string(100, ')')), nullptr);
    EXPECT_EQ(TzErrorCode, 351);
    EXPECT_NE(TzErrorMsg.find("Parser_stack_overflow"), std::string::npos);
    std::string chain;
    for (int i = 0; i < 80; ++i)
        chain += "-";
    EXPECT_NE(Compile(chain + "1"), nullptr);
    EXPECT_EQ(Compile(std::string(160, '-') + "1"), nullptr);
    EXPECT_NE(TzErrorMsg.find("Parser_stack_overflow"), std::string::npos);
}

// Constants are stored without their outer quotes, and either kind of quote may stand inside the
// other kind. An empty constant still gets an entry and a byte of the pool.
TEST_F(CompileTest, StringConstantsAreKeptAsWrittenAndCountInThePool)
{
    TzExpr* expr = Compile("'It''s' + \"say \"\"x\"\"\" + ''");
    EXPECT_EQ(expr, nullptr); // a doubled quote closes the constant
    expr = Compile("\"It's\" + 'say \"x\"' + ''");
    ASSERT_NE(expr, nullptr);
    ASSERT_EQ(expr->literals.size(), 3u);
    EXPECT_EQ(expr->literals[0], "It's");
    EXPECT_EQ(expr->literals[1], "say \"x\"");
    EXPECT_EQ(expr->literals[2], "");
    // 4, 7 and 0 characters, each with its terminator.
    EXPECT_EQ(expr->workPoolSize, 5u + 8u + 1u);
}

// One field of 40000 characters fits the pool, but joining two adds up to about 80000 bytes and is
// refused. This error has its own code, 217, and its message carries no context, just the routine.
TEST_F(CompileTest, WorkPoolAboveItsLimitIsRefused)
{
    auto& wide = source_.AddArea(3, "ANCHA");
    FakeFieldSource::AddField(wide, "TEXTO", 'C', 40000);
    source_.SetCurrentArea(3);
    EXPECT_NE(Compile("TEXTO"), nullptr);
    EXPECT_EQ(Compile("TEXTO+TEXTO"), nullptr);
    EXPECT_EQ(TzErrorCode, 217);
    EXPECT_EQ(TzErrorMsg, " [AssignExpr]");
}

// HIPOTESIS12 is known by HIPOTESIS1, so whatever follows the tenth character is ignored.
// HIPOTESIS has nine characters and is a different alias, not an abbreviation.
TEST_F(CompileTest, AliasIsComparedOnItsFirstTenCharacters)
{
    auto& longAlias = source_.AddArea(4, "HIPOTESIS12");
    FakeFieldSource::AddField(longAlias, "CASO", 'N', 3);
    EXPECT_NE(Compile("HIPOTESIS1->CASO"), nullptr);
    EXPECT_NE(Compile("HIPOTESIS12->CASO"), nullptr);
    EXPECT_NE(Compile("HIPOTESIS19->CASO"), nullptr);
    EXPECT_EQ(Compile("HIPOTESIS->CASO"), nullptr);
}

// Compiling clears a pending 351, its own kind of error. An error of another origin, here 5, must
// survive a successful compile so that the caller can still see it.
TEST_F(CompileTest, PendingExpressionErrorIsClearedByTheNextCompile)
{
    TzErrorCode = 351;
    EXPECT_NE(Compile("NODO=1"), nullptr);
    EXPECT_EQ(TzErrorCode, 0);
    TzErrorCode = 5;
    EXPECT_NE(Compile("NODO=1"), nullptr);
    EXPECT_EQ(TzErrorCode, 5);
}

// Uses AssignExpr directly because the test does the freeing itself. FreeExpr sets the caller's
// variable to nullptr when it releases the expression, so a variable that keeps its address shows
// that nothing was released.
TEST_F(CompileTest, FreeExprReleasesOnlyLiveExpressions)
{
    TzExpr* expr = AssignExpr("NODO=1");
    ASSERT_NE(expr, nullptr);
    TzExpr* copy = expr;
    FreeExpr(expr);
    EXPECT_EQ(expr, nullptr);
    FreeExpr(copy); // no longer live: left alone
    EXPECT_NE(copy, nullptr);
    TzExpr* none = nullptr;
    FreeExpr(none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(CompileTest, ErrorWithAutomaticHandlingEndsThroughTheHandler)
{
    SetAutoHandling(true);
    EXPECT_THROW(AssignExpr("NODO = "), ProgramHalted);
    // Turned off again here, after a non-fatal check, so this line is reached even when the
    // expected exception does not come.
    SetAutoHandling(false);
}

// Constants need no tables: without a field source they compile and evaluate as usual, while a
// field name cannot be resolved and gives nullptr.
TEST_F(CompileTest, CompilesWithoutAnyFieldSource)
{
    SetFieldSource(nullptr);
    TzExpr* expr = Compile("1+1");
    ASSERT_NE(expr, nullptr);
    EXPECT_EQ(*static_cast<const double*>(EvalCompiled(expr)), 2.0);
    EXPECT_EQ(Compile("NODO"), nullptr);
}

} // namespace
} // namespace tz::testing
