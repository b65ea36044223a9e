#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// dBase expressions of the table engine: the filter of a work area ("BARR=3 .AND.  MOME=.T.") and
// the key of an index ("str(grupo,2)+str(nomb,2)"). AssignExpr compiles a text into a TzExpr,
// a postfix code list with its result type, length and decimals; EvalCompiled runs it against the
// current records of the work areas, which it reaches through the installed FieldSource.
namespace tz {

// Type codes of values inside the compiled code.
enum ValueCode : int32_t {
    kTypeC = 331,
    kTypeN = 332,
    kTypeL = 333,
    kTypeD = 334,
    kTypeM = 335,
};

// Operation codes of the code items.
enum ExprOp : int32_t {
    kOpEnd = -1,
    kOpPush = 0,
    kOpAbs = 257,
    kOpAsc = 259,
    kOpAt = 261,
    kOpCdow = 264,
    kOpChr = 266,
    kOpCmonth = 267,
    kOpCtod = 269,
    kOpDate = 270,
    kOpDay = 271,
    kOpDeleted = 272,
    kOpDow = 274,
    kOpDtoc = 275,
    kOpDtos = 277,
    kOpIif = 283,
    kOpInt = 284,
    kOpLeft = 288,
    kOpLen = 289,
    kOpLower = 292,
    kOpLtrim = 293,
    kOpMax = 294,
    kOpMin = 295,
    kOpMod = 296,
    kOpMonth = 297,
    kOpRecno = 300,
    kOpReplicate = 301,
    kOpRight = 302,
    kOpRound = 303,
    kOpRtrim = 305,
    kOpSoundex = 308,
    kOpSpace = 310,
    kOpStr = 311,
    kOpStuff = 312,
    kOpSubstr = 313,
    kOpTrim = 316,
    kOpUpper = 318,
    kOpVal = 319,
    kOpYear = 320,
    kOpFieldC = 321,
    kOpFieldN = 322,
    kOpFieldL = 323,
    kOpFieldD = 324,
    kOpFieldM = 325,
    kOpAliasFieldC = 326,
    kOpAliasFieldN = 327,
    kOpAliasFieldL = 328,
    kOpAliasFieldD = 329,
    kOpAliasFieldM = 330,
    kOpAddNN = 347,
    kOpAddND = 348,
    kOpAddDN = 349,
    kOpAddCC = 350,
    kOpSubNN = 351,
    kOpSubDN = 352,
    kOpSubDD = 353,
    kOpSubCC = 354,
    kOpMul = 355,
    kOpDiv = 356,
    kOpPow = 357,
    kOpEqN = 358,
    kOpEqD = 359,
    kOpEqC = 360,
    kOpEqL = 361,
    kOpSame = 362,
    kOpContained = 363,
    kOpGtN = 364,
    kOpGtD = 365,
    kOpGtC = 366,
    kOpLtN = 367,
    kOpLtD = 368,
    kOpLtC = 369,
    kOpNeN = 370,
    kOpNeD = 371,
    kOpNeC = 372,
    kOpNeL = 373,
    kOpLeN = 374,
    kOpLeD = 375,
    kOpLeC = 376,
    kOpGeN = 377,
    kOpGeD = 378,
    kOpGeC = 379,
    kOpOr = 380,
    kOpAnd = 381,
    kOpNot = 382,
    kOpNegate = 383,
};

// One postfix item. A push carries its constant: C the index of the literal, N and D the double,
// L the 32-bit integer (also used for field and work-area numbers).
struct CodeItem {
    int32_t operation = kOpEnd;
    int32_t argumentCount = 0;
    int32_t constantType = 0;
    double number = 0.0;
    int32_t integer = 0;
    uint16_t literal = 0;
};

// One value of the work stack. Texts live in the work pool: start offset and length.
struct WorkValue {
    char type = 'N';
    int32_t logical = 0;
    double number = 0.0;
    uint32_t textStart = 0;
    uint32_t textLength = 0;
};

// One conjunct of a filter: a field of the current record compared with a constant
// (`comparison` one of the comparison codes), or a logical field alone (`comparison` kOpFieldL).
struct FieldTest {
    int32_t comparison = kOpFieldL;
    int32_t fieldOperation = kOpFieldL;
    int32_t field = 0;
    CodeItem constant;
};

// A compiled expression. Everything an evaluation needs is sized at compile time, so evaluating
// allocates nothing.
struct TzExpr {
    std::string text;
    char resultType = 'N';
    uint16_t resultLength = 0;
    uint8_t resultDecimals = 0;
    std::vector<std::string> literals;
    std::vector<CodeItem> code;
    std::vector<WorkValue> workStack; // as deep as the code ever needs
    size_t stackDepth = 0;            // values on the stack while running
    size_t workPoolSize = 0;
    std::vector<char> workPool;
    size_t poolTop = 0;
    // When the expression is no more than fields compared with constants and joined by .AND.,
    // those comparisons: a filter decides a record by them, from the fields it names, without
    // running the code. Empty for any other expression.
    std::vector<FieldTest> conjuncts;

    // The value of the last evaluation, read by the result type.
    double NumberResult() const;
    bool LogicalResult() const;
    std::string_view TextResult() const;
};

// Arithmetic faults of an evaluation are recorded under these numbers, never shown, and the
// evaluation goes on with a defined value: a division by zero gives 1E+250, a negative base to a
// fractional power gives 0.
constexpr uint16_t kDivideByZeroError = 358;
constexpr uint16_t kInvalidPowerError = 207;

// Compiles the text against the fields of the current work area (and of aliased ones); none after
// an engine error (351 for a text that does not fit the language).
TzExpr* AssignExpr(std::string_view text);
// Releases a compiled expression and sets the reference to none; a reference that is none or not
// a live compiled expression is left alone.
void FreeExpr(TzExpr*& expr);
// Finds the conjuncts of a compiled expression, if it has them (see TzExpr::conjuncts).
void FindConjuncts(TzExpr& expr);
// Runs the expression against the current records and returns where its value lies: the double of
// an N or D result, the 32-bit integer of an L result, the NUL-terminated text of a C or M result;
// none for no expression. The value stays valid until the next evaluation of the same expression.
const void* EvalCompiled(TzExpr* expr);

} // namespace tz
