/*
 * Turns the text of a dBase expression into postfix code in one pass. The scanner hands the parser
 * one token at a time. The parser checks operand types as it goes and emits an operation once its
 * operands are in the code. While scanning, the compiler also adds up the work pool and remembers
 * the length and decimals of the last field, which later give the size of the result. AssignExpr
 * drives this, sizes the stack and pool from what the pass found, and registers the finished
 * expression. A failure at any depth is thrown as a CompileFailure and ends there as an engine
 * error and a null result.
 */
#include "engine/expr/tz_expr.h"

#include "engine/dbf/tz_error.h"
#include "engine/expr/tz_expr_registry.h"
#include "engine/expr/tz_field_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tz {
namespace {

constexpr size_t kMaxTextLength = 255;
constexpr size_t kMaxWordLength = 80;
constexpr size_t kMaxAliasLength = 10;
// Marks that no numeric field and no keyword has been read yet. It lies above 18, the largest
// count SetResultSize accepts, so an untouched value falls back to the default.
constexpr int kDecimalsUnknown = 19;
constexpr int kDefaultDecimals = 2;
constexpr int kParserStackLimit = 150;
constexpr size_t kMaxWorkPool = 65535;
// Work pool and result length of an expression whose value is a memo; the bytes counted while
// scanning are not used for it.
constexpr size_t kMemoPool = 256;

// Lies within 350 to 363, the range AssignExpr clears on entry, so it does not outlast the next
// compilation. The memory code below lies outside that range and stays.
constexpr uint16_t kExprError = 351;
constexpr uint16_t kNoMemory = 217;

// Token codes beyond the characters that stand for themselves and the keyword codes.
enum TokenCode : int {
    // Tokens share one number space with characters (up to 255) and the operation codes of
    // functions and fields (from 257), so a new code must avoid all of them.
    kTokEnd = 0,
    kTokFalse = 337,
    kTokTrue = 338,
    kTokNot = 339,
    kTokOr = 340,
    kTokAnd = 341,
    // A word that is neither field nor keyword. No parser rule accepts it, so a misspelt field
    // name ends as a syntax error.
    kTokUnknownWord = 336,
    kTokNotEqual = 342,
    kTokLessEqual = 343,
    kTokGreaterEqual = 344,
    kTokSame = 345,
    kTokContained = 346,
    kTokString = 400,
    kTokNumber = 401,
    kTokRefused = 402, // an unterminated string constant or an over-long word or number
};

// A reserved word. Its code is the operation code itself for a function, or a token code for a
// dotted word.
struct Keyword {
    std::string_view name;
    int code;
    // Bytes that each occurrence in the text adds to the work pool, such as 256 for STR or 9 for
    // DTOS.
    size_t poolBytes;
};

// Searched from the top, and the first match wins. At present no two names share their first four
// letters; a new name that did would have its abbreviations taken by whichever entry stands first.
constexpr std::array kKeywords{
    Keyword{"ABS", kOpAbs, 0},
    Keyword{"ASC", kOpAsc, 0},
    Keyword{"AT", kOpAt, 0},
    Keyword{"CDOW", kOpCdow, 15},
    Keyword{"CHR", kOpChr, 2},
    Keyword{"CMONTH", kOpCmonth, 15},
    Keyword{"CTOD", kOpCtod, 0},
    Keyword{"DATE", kOpDate, 0},
    Keyword{"DAY", kOpDay, 0},
    Keyword{"DELETED", kOpDeleted, 0},
    Keyword{"DOW", kOpDow, 0},
    Keyword{"DTOC", kOpDtoc, 11},
    Keyword{"DTOS", kOpDtos, 9},
    Keyword{"IIF", kOpIif, 256},
    Keyword{"INT", kOpInt, 0},
    Keyword{"LEFT", kOpLeft, 0},
    Keyword{"LEN", kOpLen, 0},
    Keyword{"LOWER", kOpLower, 0},
    Keyword{"LTRIM", kOpLtrim, 0},
    Keyword{"MAX", kOpMax, 0},
    Keyword{"MIN", kOpMin, 0},
    Keyword{"MOD", kOpMod, 0},
    Keyword{"MONTH", kOpMonth, 0},
    Keyword{"RECNO", kOpRecno, 0},
    Keyword{"REPLICATE", kOpReplicate, 256},
    Keyword{"RIGHT", kOpRight, 0},
    Keyword{"ROUND", kOpRound, 0},
    Keyword{"RTRIM", kOpRtrim, 0},
    Keyword{"SOUNDEX", kOpSoundex, 15},
    Keyword{"SPACE", kOpSpace, 256},
    Keyword{"STR", kOpStr, 256},
    Keyword{"STUFF", kOpStuff, 0},
    Keyword{"SUBSTR", kOpSubstr, 0},
    Keyword{"TRIM", kOpTrim, 0},
    Keyword{"UPPER", kOpUpper, 0},
    Keyword{"VAL", kOpVal, 0},
    Keyword{"YEAR", kOpYear, 0},
    Keyword{".F.", kTokFalse, 0},
    Keyword{".T.", kTokTrue, 0},
    Keyword{".NOT.", kTokNot, 0},
    Keyword{".OR.", kTokOr, 0},
    Keyword{".AND.", kTokAnd, 0},
};

// A name longer than four letters is also known by every prefix of four letters or more.
const Keyword* FindKeyword(std::string_view word)
{
    for (const Keyword& k : kKeywords) {
        if (word == k.name)
            return &k;
        // REPL and REPLICA both find REPLICATE, while REP is too short. Dotted words are excluded
        // and must be written in full. The word must already be in capitals, as ScanWord delivers
        // it.
        if (k.name.size() > 4 && k.name[0] != '.' && word.size() >= 4 && word.size() < k.name.size()
            && k.name.substr(0, word.size()) == word)
            return &k;
    }
    return nullptr;
}

// What a call may look like: how many arguments the parser accepts, and the name to show when
// their types do not fit.
struct FunctionShape {
    int code;
    std::string_view name;
    size_t minArgs;
    size_t maxArgs;
};

// A function needs an entry here, one in kKeywords under the same code and a case in
// FunctionResult; without this entry its name is a syntax error.
constexpr std::array kFunctions{
    FunctionShape{kOpAbs, "ABS", 1, 1},         FunctionShape{kOpAsc, "ASC", 1, 1},
    FunctionShape{kOpAt, "AT", 2, 2},           FunctionShape{kOpCdow, "CDOW", 1, 1},
    FunctionShape{kOpChr, "CHR", 1, 1},         FunctionShape{kOpCmonth, "CMONTH", 1, 1},
    FunctionShape{kOpCtod, "CTOD", 1, 1},       FunctionShape{kOpDate, "DATE", 0, 0},
    FunctionShape{kOpDay, "DAY", 1, 1},         FunctionShape{kOpDeleted, "DELETED", 0, 0},
    FunctionShape{kOpDow, "DOW", 1, 1},         FunctionShape{kOpDtoc, "DTOC", 1, 1},
    FunctionShape{kOpDtos, "DTOS", 1, 1},       FunctionShape{kOpIif, "IIF", 3, 3},
    FunctionShape{kOpInt, "INT", 1, 1},         FunctionShape{kOpLeft, "LEFT", 2, 2},
    FunctionShape{kOpLen, "LEN", 1, 1},         FunctionShape{kOpLower, "LOWER", 1, 1},
    FunctionShape{kOpLtrim, "LTRIM", 1, 1},     FunctionShape{kOpMax, "MAX", 2, 2},
    FunctionShape{kOpMin, "MIN", 2, 2},         FunctionShape{kOpMod, "MOD", 2, 2},
    FunctionShape{kOpMonth, "MONTH", 1, 1},     FunctionShape{kOpRecno, "RECNO", 0, 0},
    FunctionShape{kOpReplicate, "REPLICATE", 2, 2}, FunctionShape{kOpRight, "RIGHT", 2, 2},
    FunctionShape{kOpRound, "ROUND", 2, 2},     FunctionShape{kOpRtrim, "RTRIM", 1, 1},
    FunctionShape{kOpSoundex, "SOUNDEX", 1, 1}, FunctionShape{kOpSpace, "SPACE", 1, 1},
    FunctionShape{kOpStr, "STR", 1, 3},         FunctionShape{kOpStuff, "STUFF", 4, 4},
    FunctionShape{kOpSubstr, "SUBSTR", 3, 3},   FunctionShape{kOpTrim, "TRIM", 1, 1},
    FunctionShape{kOpUpper, "UPPER", 1, 1},     FunctionShape{kOpVal, "VAL", 1, 1},
    FunctionShape{kOpYear, "YEAR", 1, 1},
};

const FunctionShape* FindFunction(int code)
{
    for (const FunctionShape& f : kFunctions)
        if (f.code == code)
            return &f;
    return nullptr;
}

// The result type of a function applied to arguments of the given types; 0 when they do not fit.
char FunctionResult(int code, std::string_view args)
{
    // The argument types come as one letter each in call order, so LEFT(NAME,3) on a text field
    // asks for "CN" and gives 'C'. No case accepts 'M', so a memo cannot be an argument.
    switch (code) {
    case kOpYear: case kOpMonth: case kOpDow: case kOpDay:
        return args == "D" ? 'N' : 0;
    case kOpAt:
        return args == "CC" ? 'N' : 0;
    case kOpRound: case kOpMod:
        return args == "NN" ? 'N' : 0;
    case kOpMin: case kOpMax:
        return args == "NN" ? 'N' : args == "DD" ? 'D' : 0;
    case kOpInt: case kOpAbs:
        return args == "N" ? 'N' : 0;
    case kOpVal: case kOpLen: case kOpAsc:
        return args == "C" ? 'N' : 0;
    // The argument string needs no check here, nor for DATE and DELETED: their shapes allow no
    // arguments, so ParseCall has already insisted on empty parentheses.
    case kOpRecno:
        return 'N';
    case kOpCtod:
        return args == "C" ? 'D' : 0;
    case kOpDate:
        return 'D';
    case kOpStuff:
        return args == "CNNC" ? 'C' : 0;
    case kOpIif:
        return args == "LCC" ? 'C' : 0;
    case kOpStr:
        // One to three numbers, "N" to "NNN". An empty list would pass this test too, but the
        // minimum in kFunctions rules it out first.
        return args.find_first_not_of('N') == std::string_view::npos ? 'C' : 0;
    case kOpSubstr:
        return args == "CNN" ? 'C' : 0;
    case kOpLeft: case kOpRight: case kOpReplicate:
        return args == "CN" ? 'C' : 0;
    case kOpDtos: case kOpDtoc: case kOpCmonth: case kOpCdow:
        return args == "D" ? 'C' : 0;
    case kOpUpper: case kOpSoundex: case kOpTrim: case kOpRtrim: case kOpLtrim: case kOpLower:
        return args == "C" ? 'C' : 0;
    case kOpSpace: case kOpChr:
        return args == "N" ? 'C' : 0;
    case kOpDeleted:
        return 'L';
    default:
        return 0;
    }
}

// One permitted pairing of operand types for an operator, with the typed operation to emit and the
// type of its result.
struct BinaryRule {
    int token;
    char left;
    char right;
    int operation;
    char result;
};

// The operand types pick the operation: '-' between two dates gives a number of type 'N', between
// a date and a number a date. A pairing that is not listed, such as a date plus a date, is a type
// mismatch. No rule takes 'M', so a memo field can only be the whole expression, at most in
// parentheses.
constexpr std::array kBinaryRules{
    BinaryRule{'+', 'N', 'N', kOpAddNN, 'N'},   BinaryRule{'+', 'N', 'D', kOpAddND, 'D'},
    BinaryRule{'+', 'D', 'N', kOpAddDN, 'D'},   BinaryRule{'+', 'C', 'C', kOpAddCC, 'C'},
    BinaryRule{'-', 'N', 'N', kOpSubNN, 'N'},   BinaryRule{'-', 'D', 'N', kOpSubDN, 'D'},
    BinaryRule{'-', 'D', 'D', kOpSubDD, 'N'},   BinaryRule{'-', 'C', 'C', kOpSubCC, 'C'},
    BinaryRule{'*', 'N', 'N', kOpMul, 'N'},     BinaryRule{'/', 'N', 'N', kOpDiv, 'N'},
    BinaryRule{'^', 'N', 'N', kOpPow, 'N'},
    BinaryRule{'=', 'N', 'N', kOpEqN, 'L'},     BinaryRule{'=', 'D', 'D', kOpEqD, 'L'},
    BinaryRule{'=', 'C', 'C', kOpEqC, 'L'},     BinaryRule{'=', 'L', 'L', kOpEqL, 'L'},
    BinaryRule{kTokSame, 'C', 'C', kOpSame, 'L'},
    BinaryRule{kTokContained, 'C', 'C', kOpContained, 'L'},
    BinaryRule{'>', 'N', 'N', kOpGtN, 'L'},     BinaryRule{'>', 'D', 'D', kOpGtD, 'L'},
    BinaryRule{'>', 'C', 'C', kOpGtC, 'L'},
    BinaryRule{'<', 'N', 'N', kOpLtN, 'L'},     BinaryRule{'<', 'D', 'D', kOpLtD, 'L'},
    BinaryRule{'<', 'C', 'C', kOpLtC, 'L'},
    BinaryRule{kTokNotEqual, 'N', 'N', kOpNeN, 'L'}, BinaryRule{kTokNotEqual, 'D', 'D', kOpNeD, 'L'},
    BinaryRule{kTokNotEqual, 'C', 'C', kOpNeC, 'L'}, BinaryRule{kTokNotEqual, 'L', 'L', kOpNeL, 'L'},
    BinaryRule{kTokLessEqual, 'N', 'N', kOpLeN, 'L'}, BinaryRule{kTokLessEqual, 'D', 'D', kOpLeD, 'L'},
    BinaryRule{kTokLessEqual, 'C', 'C', kOpLeC, 'L'},
    BinaryRule{kTokGreaterEqual, 'N', 'N', kOpGeN, 'L'}, BinaryRule{kTokGreaterEqual, 'D', 'D', kOpGeD, 'L'},
    BinaryRule{kTokGreaterEqual, 'C', 'C', kOpGeC, 'L'},
    BinaryRule{kTokOr, 'L', 'L', kOpOr, 'L'},   BinaryRule{kTokAnd, 'L', 'L', kOpAnd, 'L'},
};

// Binding of the two-operand operators, loosest first; 0 for a token that is no such operator.
int BindingLevel(int token)
{
    // Equality binds more loosely than the ordering comparisons, so .T. = 2 > 1 is read as .T. =
    // (2 > 1). The 0 for other tokens is what ends an operand at a comma, a closing parenthesis or
    // the end of the text.
    switch (token) {
    case kTokOr: return 1;
    case kTokAnd: return 2;
    case '=': case kTokNotEqual: return 3;
    case kTokContained: case kTokSame: return 4;
    case '>': case '<': case kTokGreaterEqual: case kTokLessEqual: return 5;
    case '+': case '-': return 6;
    case '*': case '/': return 7;
    case '^': return 8;
    default: return 0;
    }
}

// Spelling for the mismatch messages. Where two spellings share a token only the token is known,
// so # is reported as <>.
std::string_view OperatorName(int token)
{
    switch (token) {
    case '^': return "** or ^";
    case kTokSame: return "==";
    case kTokContained: return "$";
    case kTokNotEqual: return "<>";
    case kTokLessEqual: return "<=";
    case kTokGreaterEqual: return ">=";
    case kTokOr: return ".OR.";
    case kTokAnd: return ".AND.";
    case '+': return "+";
    case '-': return "-";
    case '*': return "*";
    case '/': return "/";
    case '=': return "=";
    case '>': return ">";
    case '<': return "<";
    default: return "";
    }
}

// One scanned symbol. Which members count depends on the code: the number for a numeric constant,
// the literal index for a string, the field and area for a field. The rest keep their defaults.
struct Token {
    int code = kTokEnd;
    double number = 0.0;
    uint16_t literal = 0;
    FieldInfo field;
    int area = 0; // work area of an aliased field
};

Token TokenOf(int code)
{
    Token token;
    token.code = code;
    return token;
}

// Plain ASCII tests, independent of the locale. An accented letter is therefore not part of a word
// and reaches the parser as a symbol of its own.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Thrown by Fail to leave the nested parser calls at once; AssignExpr catches it, so it does not
// reach the callers.
struct CompileFailure {
    uint16_t code;
    std::string message;
};

// One compilation: the scanner over the expression text and a precedence parser that emits the
// postfix code as it reduces. The text is cut where the scanner stops reading (255 characters, a
// NUL or the character 255).
class Compiler {
public:
    // Keeps views of the text and a reference to the expression, so both must outlive the
    // compiler. Without an installed field source the area stays 0 and words can only be keywords.
    Compiler(TzExpr& expr, std::string_view text) : expr_(expr), fullText_(text)
    {
        size_t end = 0;
        while (end < text.size() && end < kMaxTextLength && text[end] != '\0'
               && static_cast<unsigned char>(text[end]) != 0xFF)
            ++end;
        text_ = text.substr(0, end);
        source_ = CurrentFieldSource();
        currentArea_ = source_ ? source_->CurrentArea() : 0;
    }

    void Compile()
    {
        // A text of 256 characters or more is refused rather than cut, unless a NUL or character
        // 255 ended it sooner: 300 characters with a NUL after the tenth compile as the first ten.
        if (fullText_.size() > kMaxTextLength && text_.size() == kMaxTextLength) {
            // Moves the reading position to the limit, so that the message shows the last 51
            // characters before it.
            pos_ = kMaxTextLength;
            Fail("Syntax error");
        }
        // Loads the first token. From here each parse method starts with its first token in token_
        // and leaves the token after its construct there.
        Advance();
        char type = ParseExpression();
        // Catches text left over after a complete expression, as in "1 2" or a surplus closing
        // parenthesis.
        if (token_.code != kTokEnd)
            Fail("Syntax error");
        Emit({.operation = kOpEnd});
        expr_.resultType = type;
    }

    // These totals cover the tokens scanned, so they are final only once Compile has returned.
    size_t poolSize() const { return poolSize_; }
    int lastLength() const { return lastLength_; }
    int lastDecimals() const { return lastDecimals_; }

private:
    // Does not return, which is why parser methods with a result can end in a call to it. The text
    // shown ends at the lookahead token, the last one scanned.
    [[noreturn]] void Fail(std::string_view what) const
    {
        std::string message = "Error in expression : ";
        message += what;
        message += "\r\n";
        message += Context();
        message += "\r\n [AssignExpr]";
        throw CompileFailure{kExprError, std::move(message)};
    }

    // Where the scanner stood: up to 51 characters ending at the last one read.
    std::string Context() const
    {
        const size_t p = pos_;
        std::string context;
        size_t shownEnd;
        // Up to position 50 the text is shown from its start; this branch also keeps p - 51 below
        // from going under zero. At position 60 the other branch shows characters 9 to 59 after
        // "[...".
        if (p <= 50) {
            context = "[";
            shownEnd = std::min<size_t>(51, text_.size());
            context.append(text_.substr(0, shownEnd));
        } else {
            context = "[...";
            shownEnd = p;
            context.append(text_.substr(p - 51, 51));
        }
        // Compares with the full text, so the dots also appear when the rest lies beyond the point
        // where scanning was cut.
        context += fullText_.size() > shownEnd ? "...]" : "]";
        return context;
    }

    void Emit(const CodeItem& item) { expr_.code.push_back(item); }
    // Also used for field and work-area numbers, which travel as 32-bit integers under the logical
    // type code.
    void EmitPushLogical(int32_t value)
    {
        Emit({.operation = kOpPush, .argumentCount = 0, .constantType = kTypeL, .integer = value});
    }

    // Gives NUL past the end, which cannot be mistaken for text because the text was cut at its
    // first NUL. Callers can look ahead without a bounds check.
    char Peek(size_t at) const { return at < text_.size() ? text_[at] : '\0'; }

    // The parser's stack of pending symbols; it holds at most 150 entries.
    void Enter(int symbols)
    {
        // Called before the parser goes deeper, so it also bounds the recursion: 150 open
        // parentheses pass, the next one fails. Leave has to give back the same count; after a
        // failure that no longer matters, as the compilation is abandoned.
        depth_ += symbols;
        if (depth_ > kParserStackLimit)
            Fail("Parser_stack_overflow");
    }
    void Leave(int symbols) { depth_ -= symbols; }

    // Scanning has effects beyond the token: it stores literals, adds pool bytes and updates the
    // last length and decimals. Each token must therefore be read once only, with no going back.
    void Advance() { token_ = NextToken(); }

    Token NextToken()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
        // The end is a token too. For an empty text it is the first one, and ParsePrimary turns it
        // into a syntax error.
        if (pos_ >= text_.size())
            return {};
        const char c = text_[pos_];
        if (c == '"' || c == '\'')
            return ScanString(c);
        if (IsDigit(c))
            return ScanNumber();
        // A point starts a word, so that .T. and .AND. are read whole. Numbers must start with a
        // digit.
        if (IsLetter(c) || c == '_' || c == '.')
            return ScanWord();
        return ScanOperator(c);
    }

    Token ScanString(char quote)
    {
        // The constant runs to the next quote of the same kind and has no escapes; the other kind
        // may stand inside, as in "it's".
        const size_t start = pos_ + 1;
        const size_t close = text_.find(quote, start);
        if (close == std::string_view::npos) {
            // Puts the reading position at the end, so the error text shows the unclosed constant
            // up to there.
            pos_ = text_.size();
            return TokenOf(kTokRefused);
        }
        pos_ = close + 1;
        const std::string_view constant = text_.substr(start, close - start);
        // The extra byte is for the terminating NUL.
        poolSize_ += constant.size() + 1;
        expr_.literals.emplace_back(constant);
        Token token = TokenOf(kTokString);
        // The index fits easily: each constant takes at least its two quotes, so 255 characters
        // hold no more than 127 of them.
        token.literal = static_cast<uint16_t>(expr_.literals.size() - 1);
        return token;
    }

    Token ScanNumber()
    {
        const size_t start = pos_;
        bool point = false;
        bool exponent = false;
        // Takes digits, one point before any exponent and one E in either case; anything else ends
        // the number, a second point included.
        while (pos_ < text_.size()) {
            const char c = Capital(text_[pos_]);
            if (IsDigit(c)) {
            } else if (c == '.' && !point && !exponent) {
                point = true;
            } else if (c == 'E' && !exponent) {
                exponent = true;
            } else {
                break;
            }
            ++pos_;
        }
        if (pos_ - start > kMaxWordLength)
            return TokenOf(kTokRefused);
        std::string digits(text_.substr(start, pos_ - start));
        for (char& c : digits)
            c = Capital(c);
        double value = 0.0;
        // Reads a point as the decimal sign whatever the locale. A constant leaves the last length
        // and decimals alone, so they describe fields and words only.
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        Token token = TokenOf(kTokNumber);
        token.number = value;
        return token;
    }

    // Reads a name or dotted word in capitals, with an optional alias in front as in ALIAS->NAME,
    // and looks it up first as a field, then as a keyword.
    Token ScanWord()
    {
        const size_t start = pos_;
        std::string word;
        std::string alias;
        bool aliased = false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // Points belong to the word, so A.AND.B is one word and blanks must part .AND. from
            // the names around it. After an alias arrow a point ends the word instead.
            if (IsLetter(c) || IsDigit(c) || c == '_' || (c == '.' && !aliased)) {
                word += Capital(c);
                // Only the first arrow after a non-empty name makes an alias. Any other '-' ends
                // the word and is read next as a minus sign.
                ++pos_;
            } else if (c == '-' && Peek(pos_ + 1) == '>' && !aliased && !word.empty()) {
                aliased = true;
                alias = std::move(word);
                word.clear();
                pos_ += 2;
            } else {
                break;
            }
        }
        if (pos_ - start > kMaxWordLength)
            return TokenOf(kTokRefused);
        // Fields come first, so a field named DATE hides the keyword of that name unless a
        // parenthesis follows.
        if (std::optional<Token> field = ResolveField(aliased, alias, word))
            return *field;
        // An aliased name that was not found keeps its arrow, so it cannot match a keyword:
        // X->DATE does not become the function.
        return ResolveKeyword(aliased ? alias + "->" + word : word);
    }

    std::optional<Token> ResolveField(bool aliased, const std::string& alias, const std::string& name)
    {
        if (!source_)
            return std::nullopt;
        int area = currentArea_;
        // Only the first ten characters of the alias are looked up; longer ones that agree in
        // these name the same area. Area 0 means there is none.
        if (aliased)
            area = source_->AreaOfAlias(std::string_view(alias).substr(0, kMaxAliasLength));
        if (area == 0)
            return std::nullopt;
        std::optional<FieldInfo> field = source_->FindField(area, name);
        // A name followed by '(' is left to the keywords, so LEFT(NAME,3) still calls the function
        // in a table that has a field LEFT.
        if (!field || NextCharacterOpensCall())
            return std::nullopt;
        int code;
        switch (field->type) {
        case 'C': code = kOpFieldC; break;
        case 'N': case 'F': code = kOpFieldN; break;
        case 'L': code = kOpFieldL; break;
        case 'D': code = kOpFieldD; break;
        case 'M': code = kOpFieldM; break;
        default: return std::nullopt;
        }
        lastLength_ = field->length;
        if (field->type == 'C')
            poolSize_ += static_cast<size_t>(field->length) + 1;
        // A numeric field passes on its own decimals only if no numeric field or other word came
        // before it. PRICE with 3 decimals gives 3; in PRICE*RATE the second field sets the
        // default of 2.
        if (field->type == 'N' || field->type == 'F')
            lastDecimals_ = lastDecimals_ == kDecimalsUnknown ? field->decimals : kDefaultDecimals;
        // Relies on each aliased field code lying exactly 5 above the plain one, as 321 and 326 do
        // for text.
        Token token = TokenOf(aliased ? code + 5 : code);
        token.field = *field;
        token.area = aliased ? area : 0;
        return token;
    }

    bool NextCharacterOpensCall() const
    {
        size_t at = pos_;
        while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t'))
            ++at;
        return Peek(at) == '(';
    }

    Token ResolveKeyword(const std::string& word)
    {
        // A word that is no field forgets the last field's length and settles the decimals at the
        // default. In INT(PRICE) the field read afterwards sets the length again, but the decimals
        // stay at 2.
        lastLength_ = 0;
        lastDecimals_ = kDefaultDecimals;
        const Keyword* keyword = FindKeyword(word);
        if (!keyword)
            return TokenOf(kTokUnknownWord);
        // Counted as soon as the word is read, before it is known whether the call is well formed;
        // a failed compilation discards the total.
        poolSize_ += keyword->poolBytes;
        return TokenOf(keyword->code);
    }

    Token ScanOperator(char c)
    {
        const char next = Peek(pos_ + 1);
        auto take = [this](size_t length, int code) {
            pos_ += length;
            return TokenOf(code);
        };
        switch (c) {
        case '=': return next == '=' ? take(2, kTokSame) : take(1, '=');
        // ** and ^ are one token from here on, just as # and <> are.
        case '*': return next == '*' ? take(2, '^') : take(1, '*');
        case '#': return take(1, kTokNotEqual);
        case '$': return take(1, kTokContained);
        case '<':
            if (next == '>')
                return take(2, kTokNotEqual);
            return next == '=' ? take(2, kTokLessEqual) : take(1, '<');
        case '>': return next == '=' ? take(2, kTokGreaterEqual) : take(1, '>');
        // Any other character is its own token, and the parser refuses those it has no rule for.
        // The cast keeps bytes above 127 positive, below the keyword codes.
        default: return take(1, static_cast<unsigned char>(c));
        }
    }

    char ParseExpression() { return ParseBinary(1); }

    // Reads an operand, then takes operators that bind at least as tightly as minLevel. In A+B*C
    // the right side of '+' is parsed from level 7 and takes in B*C, so the code is A B C * +.
    char ParseBinary(int minLevel)
    {
        char left = ParseUnary();
        for (int level = BindingLevel(token_.code); level >= minLevel && level > 0;
             level = BindingLevel(token_.code)) {
            const int op = token_.code;
            Enter(2);
            Advance();
            // One level higher makes equal operators group from the left: 8-3-2 is (8-3)-2 = 3,
            // and 2^3^2 is (2^3)^2 = 64.
            const char right = ParseBinary(level + 1);
            left = ReduceBinary(op, left, right);
            Leave(2);
        }
        return left;
    }

    // Runs once the code of both operands has been emitted, so adding the operation here puts it
    // in postfix order.
    char ReduceBinary(int op, char left, char right)
    {
        for (const BinaryRule& rule : kBinaryRules) {
            if (rule.token == op && rule.left == left && rule.right == right) {
                Emit({.operation = rule.operation, .argumentCount = 2});
                return rule.result;
            }
        }
        Fail("PARSER:Type mismatch in expression \"" + std::string(OperatorName(op)) + "\"");
    }

    // Handles .NOT. and the signs, which may be repeated. Their operand is a single primary, so
    // they bind tighter than any two-operand operator: -2^2 is (-2)^2 = 4, and .NOT. A=B negates A
    // before comparing.
    char ParseUnary()
    {
        const int op = token_.code;
        if (op != kTokNot && op != '-' && op != '+')
            return ParsePrimary();
        Enter(1);
        Advance();
        const char operand = ParseUnary();
        if (op == kTokNot) {
            if (operand != 'L')
                Fail("PARSER:Type mismatch in expression \".NOT.\"");
            Emit({.operation = kOpNot, .argumentCount = 1});
        } else if (operand != 'N') {
            Fail(op == '-' ? "PARSER:Type mismatch in expression \"Unary -\""
                           : "PARSER:Type mismatch in expression \"Unary +\"");
        } else if (op == '-') {
            // Unary plus gets the same type check but emits nothing, since it leaves the value as
            // it is.
            Emit({.operation = kOpNegate, .argumentCount = 1});
        }
        Leave(1);
        return operand;
    }

    char ParsePrimary()
    {
        // A copy, because Advance overwrites token_ while the values of this token are still
        // needed.
        const Token token = token_;
        switch (token.code) {
        case '(': {
            Enter(1);
            Advance();
            const char type = ParseExpression();
            if (token_.code != ')')
                Fail("Syntax error");
            Leave(1);
            Advance();
            return type;
        }
        case kTokTrue:
        case kTokFalse:
            EmitPushLogical(token.code == kTokTrue ? 1 : 0);
            Advance();
            return 'L';
        case kTokString:
            Emit({.operation = kOpPush, .argumentCount = 0, .constantType = kTypeC, .literal = token.literal});
            Advance();
            return 'C';
        case kTokNumber:
            Emit({.operation = kOpPush, .argumentCount = 0, .constantType = kTypeN, .number = token.number});
            Advance();
            return 'N';
        default:
            break;
        }
        // The ten field codes, plain and aliased, must stay consecutive for this range test and
        // for the type lookup in EmitField.
        if (token.code >= kOpFieldC && token.code <= kOpAliasFieldM)
            return EmitField(token);
        if (const FunctionShape* function = FindFunction(token.code))
            return ParseCall(*function);
        Fail("Syntax error");
    }

    // Pushes the field number and, for an aliased field, the work area on top of it; the field
    // operation then takes these one or two values and leaves the field's value.
    char EmitField(const Token& token)
    {
        EmitPushLogical(token.field.number);
        const bool aliased = token.code >= kOpAliasFieldC;
        if (aliased)
            EmitPushLogical(token.area);
        Emit({.operation = token.code, .argumentCount = aliased ? 2 : 1});
        Advance();
        static constexpr char kTypes[] = {'C', 'N', 'L', 'D', 'M'};
        // The types stand in the order of the field codes, and the remainder folds the aliased
        // codes onto the plain ones: 327 - 321 = 6 gives index 1, 'N'.
        return kTypes[(token.code - kOpFieldC) % 5];
    }

    char ParseCall(const FunctionShape& function)
    {
        Enter(2);
        Advance();
        // Parentheses are required even without arguments: DATE() is a call, DATE alone a syntax
        // error.
        if (token_.code != '(')
            Fail("Syntax error");
        Advance();
        std::string args;
        if (function.maxArgs > 0) {
            for (;;) {
                args += ParseExpression();
                // A comma is accepted only while another argument is allowed, so LEFT(NAME,1,2)
                // fails at its second comma and STR(N,5) passes with two of its three.
                if (token_.code == ',' && args.size() < function.maxArgs) {
                    Advance();
                    continue;
                }
                if (token_.code == ')' && args.size() >= function.minArgs)
                    break;
                Fail("Syntax error");
            }
        } else if (token_.code != ')') {
            Fail("Syntax error");
        }
        const char result = FunctionResult(function.code, args);
        if (result == 0)
            Fail("PARSER:Type mismatch in function \"" + std::string(function.name) + "\"");
        // The count goes into the code because it can vary, as with STR, and StackDepthNeeded
        // relies on it.
        Emit({.operation = function.code, .argumentCount = static_cast<int32_t>(args.size())});
        Leave(2);
        Advance();
        return result;
    }

    TzExpr& expr_;
    std::string_view fullText_;
    std::string_view text_;
    // Borrowed from the installed source and not released here; it may be null.
    FieldSource* source_ = nullptr;
    int currentArea_ = 0;
    size_t pos_ = 0;
    Token token_;
    int depth_ = 0;
    size_t poolSize_ = 0;
    int lastLength_ = 0;
    int lastDecimals_ = kDecimalsUnknown;
};

// How deep the work stack grows while the code runs.
size_t StackDepthNeeded(const std::vector<CodeItem>& code)
{
    // Follows the depth through the code. 1+2*3 is three pushes, then '*' and '+', with depths 1,
    // 2, 3, 2, 1, so 3 is returned. The subtraction cannot go below zero because operands come
    // before the operation that takes them.
    size_t depth = 0;
    size_t deepest = 0;
    for (const CodeItem& item : code) {
        if (item.operation == kOpEnd)
            break;
        if (item.operation == kOpPush)
            ++depth;
        else
            depth = depth - static_cast<size_t>(item.argumentCount) + 1;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// Derives the declared size of the result from the last field or word scanned, not from the
// operations themselves, so it may only run after a successful Compile.
void SetResultSize(TzExpr& expr, const Compiler& compiler)
{
    expr.resultDecimals = 0;
    switch (expr.resultType) {
    case 'N': {
        const int decimals = compiler.lastDecimals() <= 18 ? compiler.lastDecimals() : kDefaultDecimals;
        int length = compiler.lastLength();
        // A length too short for a digit, a point and the decimals is dropped, and decimals + 11
        // used instead. A field of length 8 with 2 decimals keeps 8; the constant 5 has no length
        // and gets 13 with 2 decimals.
        if (length < decimals + 2)
            length = 0;
        if (length == 0)
            length = decimals + 11;
        expr.resultLength = static_cast<uint16_t>(length);
        expr.resultDecimals = static_cast<uint8_t>(decimals);
        break;
    }
    case 'C':
        // A length is given only when the pool holds nothing but the last field. UPPER(NAME) on 20
        // characters counts 21 bytes and gives 20; NAME+CITY with 20 and 10 counts 32 against 11
        // and gives 0, meaning no fixed length.
        expr.resultLength = compiler.poolSize() == static_cast<size_t>(compiler.lastLength()) + 1
                                ? static_cast<uint16_t>(compiler.lastLength())
                                : 0;
        break;
    case 'D': expr.resultLength = 8; break;
    case 'L': expr.resultLength = 1; break;
    default: expr.resultLength = static_cast<uint16_t>(kMemoPool); break;
    }
}

} // namespace

TzExpr* AssignExpr(std::string_view text)
{
    // Clears an expression error left by an earlier call, so that a success does not leave it
    // standing. Errors outside this range are kept.
    if (TzErrorCode >= 350 && TzErrorCode <= 363)
        TzErrorCode = 0;
    auto expr = std::make_unique<TzExpr>();
    Compiler compiler(*expr, text);
    try {
        compiler.Compile();
    } catch (const CompileFailure& failure) {
        // Drops the half-built expression. The compiler still refers to it and must not be used
        // after this point.
        expr.reset();
        SetError(failure.code, failure.message);
        return nullptr;
    }
    expr->text = std::string(text.substr(0, std::min(text.size(), kMaxTextLength)));
    // Fixed here because evaluation allocates nothing: the bytes counted in the scan are all it
    // gets. A compiled text that needs more than 65535 is given up with the memory error.
    expr->workPoolSize = expr->resultType == 'M' ? kMemoPool : compiler.poolSize();
    if (expr->workPoolSize > kMaxWorkPool) {
        expr.reset();
        SetError(kNoMemory, " [AssignExpr]");
        return nullptr;
    }
    expr->workPool.assign(expr->workPoolSize, '\0');
    // Must follow Compile, since the depth is read from the finished code.
    expr->workStack.resize(std::max<size_t>(1, StackDepthNeeded(expr->code)));
    SetResultSize(*expr, compiler);
    // Comes after the code and its types are complete, as it looks for simple comparisons in them.
    FindConjuncts(*expr);
    // Hands ownership to the registry. The caller gets the registered pointer and gives it back
    // through FreeExpr, which leaves unregistered ones alone.
    return RegisterExpr(std::move(expr));
}

} // namespace tz
