/*
 * Runs a compiled expression as a stack machine and returns a pointer to its result. Code items
 * push constants and field values, or pop operands and push what they yield; numbers and logicals
 * sit in the stack slots, while texts sit in a byte pool that grows and shrinks along with the
 * stack. FindConjuncts picks out logical expressions made of field tests joined by .AND., and
 * EvalCompiled decides those test by test instead of running the code. Both ways leave the result
 * in slot 0, so they must agree on comparison rules and on what an unreadable field counts as.
 */
#include "engine/expr/tz_expr.h"

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_keys.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_text.h"
#include "engine/expr/tz_expr_numbers.h"
#include "engine/expr/tz_field_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tz {
namespace {

// Besides texts, this caps the numeric arguments of functions such as SPACE, STR and STUFF before
// they are cast to narrower or unsigned types.
constexpr size_t kMaxText = 255;
// Takes the place of a quotient with a zero divisor and of zero raised to a negative power. Modulo
// returns 0 instead.
constexpr double kDivideByZeroResult = 1E+250;

// Errors of arithmetic inside an expression are recorded for the caller to read, never shown and
// never allowed to end the program: the evaluation goes on with a defined value.
void ReportArithmeticError(uint16_t code, const std::string& message)
{
    // The earlier mode is handed back right after SetError, so the change lasts for this one
    // error.
    const bool previous = SetAutoHandling(false);
    SetError(code, message);
    SetAutoHandling(previous);
}

void ReportDivideByZero() { ReportArithmeticError(kDivideByZeroError, "Error during evaluation: Divide by 0 [Evaluate/Engine]"); }

// Splits on the sign of the base to keep std::pow away from zero with a negative exponent and from
// a negative base with a fractional one. Power(-2, 3) gives -8, Power(0, 0) gives 1, and Power(-2,
// 0.5) records an error and gives 0.
double Power(double base, double exponent)
{
    if (base > 0.0)
        return std::pow(base, exponent);
    if (base == 0.0) {
        if (exponent > 0.0)
            return 0.0;
        if (exponent == 0.0)
            return 1.0;
        ReportDivideByZero();
        return kDivideByZeroResult;
    }
    if (exponent == std::trunc(exponent))
        return std::pow(base, exponent);
    ReportArithmeticError(kInvalidPowerError, "Error during evaluation: Invalid power [Evaluate/Engine]");
    return 0.0;
}

// Both operands lose their fraction first, and the result takes the sign of the first:
// Modulo(-7.9, 3.2) works out fmod(-7, 3) = -1. A divisor of 0.5 truncates to 0 and so counts as a
// division by zero.
double Modulo(double a, double b)
{
    const double whole = std::trunc(a);
    const double divisor = std::trunc(b);
    if (divisor == 0.0) {
        ReportDivideByZero();
        return 0.0;
    }
    return std::fmod(whole, divisor);
}

// When the shared length compares equal, the shorter text sorts first, so 'AB' comes before 'ABC'.
// Neither side is padded, which makes 'AB' and 'AB' with a trailing blank differ.
int CompareTexts(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    if (int c = CompareBytes(a.data(), b.data(), n); c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Only the space character counts as a blank. The result is a view into the argument, so it lives
// no longer than the bytes behind it.
std::string_view WithoutTrailingBlanks(std::string_view text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view WithoutLeadingBlanks(std::string_view text)
{
    const size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// A text as the work stack holds it: up to a NUL, at most 255 characters.
std::string_view StackText(std::string_view text)
{
    text = text.substr(0, std::min(text.size(), kMaxText));
    // Without a NUL, find returns npos, and min turns that back into the full size.
    return text.substr(0, std::min(text.size(), text.find('\0')));
}

// Numbers and dates are both held as doubles and compared exactly, without a tolerance. The
// default branch means "<=", so a caller may pass only number or date comparisons.
bool ComparesNumbers(int comparison, double a, double b)
{
    switch (comparison) {
    case kOpEqN: case kOpEqD: return a == b;
    case kOpNeN: case kOpNeD: return a != b;
    case kOpGtN: case kOpGtD: return a > b;
    case kOpLtN: case kOpLtD: return a < b;
    case kOpGeN: case kOpGeD: return a >= b;
    default: return a <= b;
    }
}

// Any code other than kOpEqL is taken as "not equal", so Holds deals with a bare logical field
// before it calls this.
bool ComparesLogicals(int comparison, bool a, bool b) { return comparison == kOpEqL ? a == b : a != b; }

bool ComparesTexts(int comparison, std::string_view a, std::string_view b)
{
    switch (comparison) {
    // The right side must be a prefix of the left: 'AB' = 'ABC' fails because the left is too
    // short. An empty right side equals nothing, not even an empty left side.
    case kOpEqC: return !b.empty() && a.substr(0, std::min(a.size(), b.size())) == b;
    case kOpSame: return a == b;
    // "<>" compares whole texts while "=" compares a prefix: 'ABC' = 'AB' and 'ABC' <> 'AB'
    // both hold. Stored filters and keys rely on both rules as they are.
    case kOpNeC: return a != b;
    case kOpGtC: return CompareTexts(a, b) > 0;
    case kOpLtC: return CompareTexts(a, b) < 0;
    case kOpGeC: return CompareTexts(a, b) >= 0;
    default: return CompareTexts(a, b) <= 0;
    }
}

// A text being built for the work stack; it never holds more than 255 characters.
class TextBuilder {
public:
    void Append(std::string_view text)
    {
        // What does not fit is dropped without an error. length_ stays at or below kMaxText, so
        // the subtraction cannot wrap.
        const size_t n = std::min(text.size(), kMaxText - length_);
        // An empty view may carry a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (n > 0)
            std::memcpy(buffer_.data() + length_, text.data(), n);
        length_ += n;
    }
    // The count is unsigned, so callers bring negative values up to 0 first; a wrapped one would
    // fill the whole buffer with the character.
    void Append(char c, size_t count)
    {
        const size_t n = std::min(count, kMaxText - length_);
        std::memset(buffer_.data() + length_, c, n);
        length_ += n;
    }
    std::string_view View() const { return {buffer_.data(), length_}; }
    char* Data() { return buffer_.data(); }

private:
    std::array<char, kMaxText> buffer_{};
    size_t length_ = 0;
};

// Carries out one evaluation on the stack and pool that belong to the expression. Texts are
// allocated in the order of their slots, and that is what lets Pop give pool space back by moving
// poolTop down.
class Evaluator {
public:
    explicit Evaluator(TzExpr& expr) : expr_(expr), source_(CurrentFieldSource()) {}

    void Run()
    {
        // Starting both tops at zero puts the final value in workStack[0] and a text result at the
        // first byte of the pool, where EvalCompiled looks for them.
        expr_.poolTop = 0;
        expr_.stackDepth = 0;
        for (const CodeItem& item : expr_.code) {
            if (item.operation == kOpEnd)
                return;
            Execute(item);
        }
    }

    // The value of an expression made of conjuncts, the one the code would leave. Reading a field
    // and comparing it with a constant has no effect beyond its value, so the first conjunct that
    // fails decides.
    void Decide()
    {
        expr_.poolTop = 0;
        expr_.stackDepth = 0;
        const auto& tests = expr_.conjuncts;
        // Leaves the stack as Run would, with one logical in slot 0. all_of stops at the first
        // test that fails, so the fields of later tests are not read. It yields true for an empty
        // list, so EvalCompiled comes here only when there are conjuncts.
        PushLogical(std::all_of(tests.begin(), tests.end(), [this](const FieldTest& test) { return Holds(test); }));
    }

private:
    // Work stack and pool.
    WorkValue& NewSlot() { return expr_.workStack[expr_.stackDepth++]; }
    // A slot is reused as it was left. Each push sets the type and the members that belong to it,
    // and the others may still hold values from earlier use.
    void PushNumber(double value, char type = 'N')
    {
        WorkValue& slot = NewSlot();
        slot.type = type;
        slot.number = value;
    }
    void PushLogical(bool value)
    {
        WorkValue& slot = NewSlot();
        slot.type = 'L';
        slot.logical = value ? 1 : 0;
    }
    // Copies the text (up to a NUL, at most 255 characters) to the pool top. The text may lie in
    // the pool itself, at or above the top.
    void PushText(std::string_view text, char type = 'C')
    {
        text = StackText(text);
        WorkValue& slot = NewSlot();
        slot.type = type;
        slot.textStart = static_cast<uint32_t>(expr_.poolTop);
        // The slot is taken and given a length of 0 before the pool is asked for room. On overflow
        // it stays behind as an empty text, so later pops still find the number of operands they
        // expect.
        slot.textLength = 0;
        // The extra byte holds the closing NUL, which lets EvalCompiled return the pool as a C
        // string.
        if (!Allocate(text.size() + 1)) {
            SetError(354, "Working pool overflow [PARSER/Allocate]");
            return;
        }
        char* at = expr_.workPool.data() + slot.textStart;
        // Source and target can overlap, as when LTRIM pushes the tail of the text it has just
        // popped, hence memmove. The NUL is written after the move because its place may still
        // hold a source byte before it.
        if (!text.empty())
            std::memmove(at, text.data(), text.size());
        at[text.size()] = '\0';
        slot.textLength = static_cast<uint32_t>(text.size());
    }
    // On failure poolTop stays where it was, so a shorter text can still be pushed afterwards.
    bool Allocate(size_t bytes)
    {
        if (expr_.poolTop + bytes > expr_.workPool.size())
            return false;
        expr_.poolTop += bytes;
        return true;
    }
    // Popping a text or memo frees its pool bytes by moving the top back to where that text began.
    // The bytes themselves are not cleared, and operators and functions rely on this when they
    // read operands they have already popped.
    WorkValue Pop()
    {
        const WorkValue value = expr_.workStack[--expr_.stackDepth];
        if (value.type == 'C' || value.type == 'M')
            expr_.poolTop = value.textStart;
        return value;
    }
    double PopNumber() { return Pop().number; }
    bool PopLogical() { return Pop().logical != 0; }
    // The text stays readable after the pop until something is pushed over it.
    std::string_view PopText()
    {
        const WorkValue value = Pop();
        return {expr_.workPool.data() + value.textStart, value.textLength};
    }

    void Execute(const CodeItem& item)
    {
        switch (item.operation) {
        case kOpPush: PushConstant(item); break;
        case kOpFieldC: case kOpFieldN: case kOpFieldL: case kOpFieldD: case kOpFieldM: {
            // The field number was pushed just before as a logical constant, so it is read from
            // the logical member and not from number.
            const int field = Pop().logical;
            // The difference becomes the kind 0 to 4 of PushField, so the five field codes must
            // stay consecutive in the order C, N, L, D, M. The alias codes below follow the same
            // rule.
            PushField(item.operation - kOpFieldC, field, CurrentArea());
            break;
        }
        case kOpAliasFieldC: case kOpAliasFieldN: case kOpAliasFieldL: case kOpAliasFieldD:
        case kOpAliasFieldM: {
            // The area was pushed after the field number and therefore comes off first.
            const int area = Pop().logical;
            const int field = Pop().logical;
            PushField(item.operation - kOpAliasFieldC, field, area);
            break;
        }
        default:
            // Codes from kOpAddNN upward are operators and the remaining ones below it are
            // functions, so the place of a new code in the numbering decides which handler gets
            // it.
            if (item.operation >= kOpAddNN)
                ExecuteOperator(item.operation);
            else
                ExecuteFunction(item);
            break;
        }
    }

    void PushConstant(const CodeItem& item)
    {
        switch (item.constantType) {
        case kTypeC: PushText(expr_.literals[item.literal]); break;
        case kTypeN: PushNumber(item.number); break;
        case kTypeD: PushNumber(item.number, 'D'); break;
        // The integer is stored as it is, not through PushLogical, because field and area numbers
        // travel as logical constants too; PushLogical would turn field 7 into 1.
        case kTypeL: { WorkValue& slot = NewSlot(); slot.type = 'L'; slot.logical = item.integer; break; }
        default: SetError(356, "Unknown data type (none of \"C\",\"N\",\"F\",\"L\",\"D\"or\"M\") [PARSER/PushWD]");
        }
    }

    int CurrentArea() const { return source_ ? source_->CurrentArea() : 0; }

    // One field of the current record of the area; kind 0..4 for C, N, L, D, M.
    void PushField(int kind, int number, int area)
    {
        FieldData field;
        // A missing source, a failed read and an empty record all end in a blank of the field's
        // own kind, so the operators that follow still find an operand of the right type.
        if (!source_ || !source_->ReadField(area, number, field) || field.empty) {
            PushBlank(kind, field.info.length);
            return;
        }
        switch (kind) {
        case 0: PushText(FieldText(field)); break;
        case 1: PushNumber(FieldNumber(field)); break;
        case 2: PushLogical(FieldLogical(field)); break;
        case 3: PushNumber(FieldDate(field), 'D'); break;
        default:
            // The field holds only the number of the memo's block: a binary integer in the Typed
            // layout, a number to be parsed in the other. PushMemo then fetches the text.
            PushMemo(area, field.layout == RecordLayout::Typed
                               ? static_cast<int32_t>(TypedInteger(field.bytes, kMemoFieldSize))
                               : static_cast<int32_t>(WholeNumber(ReadNumber(field.bytes))));
        }
    }

    // The value of a field as PushField pushes it; a field that could not be read or has no
    // record, as PushBlank pushes it.
    bool Holds(const FieldTest& test)
    {
        FieldData field;
        const bool read = source_ && source_->ReadField(CurrentArea(), test.field, field) && !field.empty;
        switch (test.fieldOperation) {
        case kOpFieldL: {
            const bool value = read && FieldLogical(field);
            // A comparison of kOpFieldL marks a logical field standing alone, whose value is the
            // answer; the constant is not looked at.
            return test.comparison == kOpFieldL ? value : ComparesLogicals(test.comparison, value, test.constant.integer != 0);
        }
        case kOpFieldC: {
            // Declared outside the condition because text below may be a view into it until the
            // comparison is done.
            TextBuilder blanks;
            if (!read)
                blanks.Append(' ', static_cast<size_t>(std::max(0, field.info.length)));
            // Field and literal both pass through StackText because PushText would cut them the
            // same way. Without it a text with a NUL or more than 255 characters could compare
            // differently here than in Run.
            const std::string_view text = read ? StackText(FieldText(field)) : blanks.View();
            return ComparesTexts(test.comparison, text, StackText(expr_.literals[test.constant.literal]));
        }
        case kOpFieldD: return ComparesNumbers(test.comparison, read ? FieldDate(field) : 0.0, test.constant.number);
        default: return ComparesNumbers(test.comparison, read ? FieldNumber(field) : 0.0, test.constant.number);
        }
    }

    static bool Typed(const FieldData& field) { return field.layout == RecordLayout::Typed; }
    static std::string_view FieldText(const FieldData& field)
    {
        // In the Typed layout the first byte is not part of the text and is skipped. The min keeps
        // substr from throwing when there are no bytes.
        return Typed(field) ? field.bytes.substr(std::min<size_t>(1, field.bytes.size())) : field.bytes;
    }
    static double FieldNumber(const FieldData& field)
    {
        // The declared decimals choose the binary form of a Typed number: none means an integer,
        // otherwise a double.
        return Typed(field) ? TypedNumber(field.bytes, field.info.decimals > 0) : ReadNumber(field.bytes);
    }
    static bool FieldLogical(const FieldData& field)
    {
        return Typed(field) ? (!field.bytes.empty() && field.bytes[0] != 0) : IsTrueLetter(field.bytes);
    }
    static double FieldDate(const FieldData& field)
    {
        return Typed(field) ? TypedDate(field.bytes) : DtosToJulian(field.bytes);
    }

    void PushBlank(int kind, int length)
    {
        switch (kind) {
        case 0: {
            TextBuilder blanks;
            // A blank text field keeps its declared width, so a field of length 3 gives three
            // spaces and not an empty text. A negative length counts as 0.
            blanks.Append(' ', static_cast<size_t>(std::max(0, length)));
            PushText(blanks.View());
            break;
        }
        case 1: PushNumber(0.0); break;
        case 2: PushLogical(false); break;
        case 3: PushNumber(0.0, 'D'); break;
        default: PushText({}, 'M');
        }
    }

    static bool IsTrueLetter(std::string_view bytes)
    {
        // Only the first byte decides. A blank, or any letter but these four, reads as false.
        return !bytes.empty() && (bytes[0] == 'Y' || bytes[0] == 'y' || bytes[0] == 'T' || bytes[0] == 't');
    }
    static int64_t TypedInteger(std::string_view bytes, size_t size)
    {
        // Going through int32_t keeps the sign when the value is widened: four 0xFF bytes give -1,
        // not 4294967295. The size argument picks the width, and the min keeps the copy inside a
        // field that is shorter.
        if (size == sizeof(int32_t)) {
            int32_t value = 0;
            std::memcpy(&value, bytes.data(), std::min(bytes.size(), size));
            return value;
        }
        int64_t value = 0;
        std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
        return value;
    }
    static double TypedNumber(std::string_view bytes, bool hasDecimals)
    {
        if (!hasDecimals)
            return static_cast<double>(TypedInteger(bytes, kIntegerFieldSize));
        double value = 0.0;
        // A field with fewer than eight bytes reads as 0, since part of a double would be a
        // meaningless number.
        if (bytes.size() >= sizeof value)
            std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }
    static double TypedDate(std::string_view bytes)
    {
        if (bytes.empty())
            return 0.0;
        // The first byte gives the length of the date text, limited to the bytes that follow it: a
        // length of 10 in a field of 9 bytes is cut to 8. The unsigned cast keeps lengths above
        // 127 from turning negative.
        const size_t length = std::min<size_t>(static_cast<unsigned char>(bytes[0]), bytes.size() - 1);
        return DtosToJulian(DateToDtos(bytes.substr(1, length)));
    }

    // The memo's lines, each up to 255 characters, run together until the pool is full.
    void PushMemo(int area, int32_t block)
    {
        WorkValue& slot = NewSlot();
        slot.type = 'M';
        slot.textStart = static_cast<uint32_t>(expr_.poolTop);
        slot.textLength = 0;
        // With no byte left, the slot stays as an empty memo, and no error is recorded, unlike in
        // PushText.
        if (expr_.poolTop >= expr_.workPool.size())
            return;
        // One byte is set aside for the closing NUL: with 100 bytes free, room is 99, and poolTop
        // can at most reach the end of the pool.
        const size_t room = expr_.workPool.size() - expr_.poolTop - 1;
        char* at = expr_.workPool.data() + expr_.poolTop;
        size_t length = 0;
        for (const std::string& line : source_->MemoLines(area, block)) {
            // The 255 limit applies to each line, not to the memo as a whole, so a memo on the
            // stack can be longer than any other text.
            const size_t n = std::min({line.size(), kMaxText, room - length});
            std::memcpy(at + length, line.data(), n);
            length += n;
            if (length == room)
                break;
        }
        at[length] = '\0';
        slot.textLength = static_cast<uint32_t>(length);
        // Moving the top past the NUL makes the memo an ordinary pool text that Pop can release.
        expr_.poolTop += length + 1;
    }

    void ExecuteOperator(int operation)
    {
        // The operators with one operand are handled first, because the code below pops two.
        switch (operation) {
        case kOpNot: PushLogical(!PopLogical()); return;
        case kOpNegate: PushNumber(-PopNumber()); return;
        default: break;
        }
        // The right operand was pushed last. Once both are popped, their texts still lie in the
        // pool above the top, so they have to be read before the next push.
        const WorkValue right = Pop();
        const WorkValue left = Pop();
        const double a = left.number;
        const double b = right.number;
        switch (operation) {
        case kOpAddNN: PushNumber(a + b); break;
        // Dates are day numbers, so date plus or minus a number stays a date, while the difference
        // of two dates is a plain count of days.
        case kOpAddND: case kOpAddDN: PushNumber(a + b, 'D'); break;
        case kOpSubNN: case kOpSubDD: PushNumber(a - b); break;
        case kOpSubDN: PushNumber(a - b, 'D'); break;
        case kOpMul: PushNumber(a * b); break;
        case kOpDiv:
            if (b == 0.0) {
                ReportDivideByZero();
                PushNumber(kDivideByZeroResult);
            } else {
                PushNumber(a / b);
            }
            break;
        case kOpPow: PushNumber(Power(a, b)); break;
        case kOpEqN: case kOpEqD: case kOpNeN: case kOpNeD: case kOpGtN: case kOpGtD:
        case kOpLtN: case kOpLtD: case kOpGeN: case kOpGeD: case kOpLeN: case kOpLeD:
            PushLogical(ComparesNumbers(operation, a, b));
            break;
        case kOpEqL: case kOpNeL: PushLogical(ComparesLogicals(operation, left.logical != 0, right.logical != 0)); break;
        // Both sides were evaluated before this point, so .OR. and .AND. never skip their right
        // operand here.
        case kOpOr: PushLogical(left.logical != 0 || right.logical != 0); break;
        case kOpAnd: PushLogical(left.logical != 0 && right.logical != 0); break;
        default: ExecuteTextOperator(operation, TextOf(left), TextOf(right)); break;
        }
    }

    std::string_view TextOf(const WorkValue& value) const
    {
        return {expr_.workPool.data() + value.textStart, value.textLength};
    }

    void ExecuteTextOperator(int operation, std::string_view a, std::string_view b)
    {
        switch (operation) {
        case kOpAddCC: {
            // The two texts lie apart in the pool with a NUL between them, so they are joined
            // outside it before being pushed.
            TextBuilder text;
            text.Append(a);
            text.Append(b);
            PushText(text.View());
            break;
        }
        case kOpSubCC: {
            const std::string_view kept = WithoutTrailingBlanks(a);
            TextBuilder text;
            text.Append(kept);
            text.Append(b);
            // The trailing blanks of the left text move to the end, which keeps the total length:
            // 'AB  ' - 'CD' gives 'ABCD  '. Beyond 255 characters these blanks are the first to be
            // cut.
            text.Append(a.substr(kept.size()));
            PushText(text.View());
            break;
        }
        // The left text is searched for in the right one. find would report an empty text at
        // position 0, so that case is ruled out first.
        case kOpContained: PushLogical(!a.empty() && b.find(a) != std::string_view::npos); break;
        case kOpEqC: case kOpSame: case kOpNeC: case kOpGtC: case kOpLtC: case kOpGeC: case kOpLeC:
            PushLogical(ComparesTexts(operation, a, b));
            break;
        default: SetError(356, "Unknown data type (none of \"C\",\"N\",\"F\",\"L\",\"D\"or\"M\") [PARSER/PopWD]");
        }
    }

    void ExecuteFunction(const CodeItem& item)
    {
        switch (item.operation) {
        case kOpAbs: PushNumber(std::fabs(PopNumber())); break;
        // Cuts toward zero, so -2.7 becomes -2.
        case kOpInt: PushNumber(std::trunc(PopNumber())); break;
        // The unsigned cast gives bytes above 127 as 128 to 255 instead of negative numbers; an
        // empty text gives 0.
        case kOpAsc: { const std::string_view c = PopText(); PushNumber(c.empty() ? 0 : static_cast<unsigned char>(c[0])); break; }
        case kOpLen: PushNumber(static_cast<double>(PopText().size())); break;
        case kOpVal: PushNumber(ReadNumber(WithoutTrailingBlanks(PopText()))); break;
        case kOpAt: {
            const std::string_view haystack = PopText();
            const std::string_view needle = PopText();
            const size_t at = needle.empty() ? std::string_view::npos : haystack.find(needle);
            // Positions count from 1 and 0 means not found: 'C' in 'ABC' is found at index 2 and
            // gives 3.
            PushNumber(at == std::string_view::npos ? 0.0 : static_cast<double>(at + 1));
            break;
        }
        // The last argument is popped in a statement of its own, because C++ leaves open the order
        // in which two pops within one call would run. MOD does the same.
        case kOpRound: { const double d = PopNumber(); PushNumber(RoundDecimal(PopNumber(), WholeNumber(d))); break; }
        case kOpMod: { const double b = PopNumber(); PushNumber(Modulo(PopNumber(), b)); break; }
        case kOpMax: case kOpMin: {
            const WorkValue b = Pop();
            const WorkValue a = Pop();
            const bool max = item.operation == kOpMax;
            // The result takes the type of the first argument, so the larger of two dates is still
            // a date.
            PushNumber(max ? std::max(a.number, b.number) : std::min(a.number, b.number), a.type);
            break;
        }
        case kOpRecno: PushNumber(source_ ? source_->RecordNumber(CurrentArea()) : 0.0); break;
        case kOpDeleted: PushLogical(source_ && source_->RecordDeleted(CurrentArea())); break;
        case kOpDate: { const LocalDateParts today = LocalDate(); PushNumber(JulianDay(today.year, today.month, today.day), 'D'); break; }
        case kOpCtod: { const std::string_view c = PopText(); PushNumber(DateToJulian(c.substr(0, std::min<size_t>(10, c.size()))), 'D'); break; }
        case kOpYear: case kOpMonth: case kOpDay: PushNumber(DatePart(item.operation, PopNumber())); break;
        case kOpDow: PushNumber(DayOfWeekOf(PopNumber())); break;
        default: ExecuteTextFunction(item); break;
        }
    }

    // Year, month or day of a day number, read from its yyyymmdd form; 0 for no date.
    static double DatePart(int operation, double julian)
    {
        // Kept in a local because digits is a view into it. Characters 0 to 3 are the year, 4 and
        // 5 the month, 6 and 7 the day, so a month text of '03' gives 3.
        const std::string dtos = JulianToDtos(julian);
        const std::string_view digits = operation == kOpYear ? std::string_view(dtos).substr(0, 4)
                                        : operation == kOpMonth ? std::string_view(dtos).substr(4, 2)
                                                                : std::string_view(dtos).substr(6, 2);
        return ReadNumber(digits);
    }

    // The date text with its four-digit year, so that reading it back never moves the date into
    // another century.
    static std::string FullDateText(double julian)
    {
        // TzCentury is shared with other code, so its value is saved here and put back before
        // returning.
        const bool century = TzCentury;
        TzCentury = true;
        std::string text = JulianToDate(julian);
        TzCentury = century;
        return text;
    }

    static double DayOfWeekOf(double julian)
    {
        // A leading blank in the yyyymmdd form means there is no date, and the result 0 lies
        // outside the range 1 to 7 of real days.
        if (JulianToDtos(julian).front() == ' ')
            return 0.0;
        // Day number 2451545 gives 2451546 % 7 = 6 and so 7; the next day gives 0 and so 1.
        return static_cast<double>((static_cast<int64_t>(julian) + 1) % 7 + 1);
    }

    void ExecuteTextFunction(const CodeItem& item)
    {
        switch (item.operation) {
        // An empty date gives blanks of a fixed width, 10 here and 9 for the month name, rather
        // than an empty text.
        case kOpCdow: { const double d = PopNumber(); PushText(d == 0.0 ? std::string(10, ' ') : CDow(FullDateText(d))); break; }
        case kOpCmonth: { const double d = PopNumber(); PushText(d == 0.0 ? std::string(9, ' ') : CMonth(FullDateText(d))); break; }
        case kOpDtoc: PushText(JulianToDate(PopNumber())); break;
        case kOpDtos: PushText(JulianToDtos(PopNumber())); break;
        case kOpChr: {
            // The remainder in C++ keeps the sign, so 256 is added and the remainder taken again:
            // -1 becomes 255, and 321 becomes 65.
            const int64_t code = ((WholeNumber(PopNumber()) % 256) + 256) % 256;
            const char c = static_cast<char>(code);
            PushText(code == 0 ? std::string_view() : std::string_view(&c, 1));
            break;
        }
        case kOpSpace: {
            TextBuilder text;
            text.Append(' ', CountOf(PopNumber()));
            PushText(text.View());
            break;
        }
        case kOpStr: Str(item.argumentCount); break;
        case kOpIif: {
            // Both alternatives have been evaluated by now and come off in reverse order, the
            // condition last. The views stay readable until PushText moves the chosen text down to
            // the new top.
            const std::string_view otherwise = PopText();
            const std::string_view then = PopText();
            PushText(PopLogical() ? then : otherwise);
            break;
        }
        case kOpLeft: case kOpRight: case kOpReplicate: {
            const int64_t n = WholeNumber(PopNumber());
            const std::string_view c = PopText();
            if (item.operation == kOpReplicate)
                Replicate(c, n);
            else
                PushText(item.operation == kOpLeft ? Left(c, n) : Right(c, n));
            break;
        }
        case kOpSubstr: {
            const int64_t count = WholeNumber(PopNumber());
            const int64_t start = WholeNumber(PopNumber());
            PushText(Substr(PopText(), start, count));
            break;
        }
        case kOpStuff: {
            // This view must survive the three pops that follow. It does, because nothing is
            // pushed until Stuff has built its result.
            const std::string_view insert = PopText();
            const int64_t count = WholeNumber(PopNumber());
            const int64_t start = WholeNumber(PopNumber());
            Stuff(PopText(), start, count, insert);
            break;
        }
        case kOpUpper: case kOpLower: {
            const std::string_view c = PopText();
            TextBuilder text;
            text.Append(c);
            for (size_t i = 0; i < c.size(); ++i)
                text.Data()[i] = item.operation == kOpUpper ? CharUpper(c[i]) : CharLower(c[i]);
            PushText(text.View());
            break;
        }
        case kOpLtrim: PushText(WithoutLeadingBlanks(PopText())); break;
        case kOpRtrim: case kOpTrim: PushText(WithoutTrailingBlanks(PopText())); break;
        case kOpSoundex: PushText(SoundexCode(PopText())); break;
        default: SetError(356, "Unknown data type (none of \"C\",\"N\",\"F\",\"L\",\"D\"or\"M\") [PARSER/PopWD]");
        }
    }

    // Clamping comes before the cast, so a negative count gives 0 instead of a huge unsigned
    // number.
    static size_t CountOf(double n) { return static_cast<size_t>(std::clamp<int64_t>(WholeNumber(n), 0, kMaxText)); }

    // Zero and negative counts give an empty text, and a count past the end gives the whole text.
    static std::string_view Left(std::string_view c, int64_t n)
    {
        if (n <= 0)
            return {};
        return c.substr(0, std::min<size_t>(c.size(), static_cast<size_t>(n)));
    }

    // Unlike Left, a negative count returns the whole text. Right('ABCDE', 2) starts at index 3
    // and gives 'DE'.
    static std::string_view Right(std::string_view c, int64_t n)
    {
        if (n == 0)
            return {};
        if (n < 0 || static_cast<size_t>(n) >= c.size())
            return c;
        return c.substr(c.size() - static_cast<size_t>(n));
    }

    static std::string_view Substr(std::string_view c, int64_t start, int64_t count)
    {
        // A start below 1 is moved to 1 without shortening the count: start 0 with count 2 on
        // 'ABCDE' gives 'AB'. A start past the end is caught next, before substr could throw.
        start = std::max<int64_t>(start, 1);
        if (count <= 0 || static_cast<size_t>(start) > c.size())
            return {};
        return c.substr(static_cast<size_t>(start - 1), static_cast<size_t>(std::min<int64_t>(count, kMaxText)));
    }

    void Replicate(std::string_view c, int64_t n)
    {
        TextBuilder text;
        // Stops as soon as the builder is full, so a huge count costs no more than 255 rounds.
        // 'AB' repeated 200 times reaches 254 characters after 127 rounds, and the next round adds
        // a single 'A'.
        for (int64_t i = 0; i < n && !c.empty() && text.View().size() < kMaxText; ++i)
            text.Append(c);
        PushText(text.View());
    }

    // A start before the text puts insert in front and a start past the end puts it behind;
    // neither removes anything. In between, Stuff('ABCDE', 2, 3, 'X') keeps 'A', drops 'BCD' and
    // gives 'AXE'.
    void Stuff(std::string_view c, int64_t start, int64_t count, std::string_view insert)
    {
        TextBuilder text;
        if (start < 1) {
            text.Append(insert);
            text.Append(c);
        } else if (static_cast<size_t>(start) > c.size()) {
            text.Append(c);
            text.Append(insert);
        } else {
            const size_t at = static_cast<size_t>(start - 1);
            const size_t removed = count <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(std::min<int64_t>(count, kMaxText)), c.size() - at);
            text.Append(c.substr(0, at));
            text.Append(insert);
            text.Append(c.substr(at + removed));
        }
        PushText(text.View());
    }

    void Str(int arguments)
    {
        int64_t decimals = 0;
        int64_t length = 10;
        // Arguments come off last first, and those not given keep the defaults of width 10 and no
        // decimals.
        if (arguments == 3)
            decimals = WholeNumber(PopNumber());
        if (arguments >= 2)
            length = WholeNumber(PopNumber());
        const double value = PopNumber();
        TextBuilder text;
        if (length > 0) {
            const size_t width = static_cast<size_t>(std::min<int64_t>(length, kMaxText));
            const std::string digits = FormatFixed(value, static_cast<int>(std::clamp<int64_t>(decimals, 0, kMaxText)));
            // A number that does not fit is shown as asterisks and not cut, since a cut number
            // would look like a valid one: 12345 in width 3 gives '***'. A shorter one is padded
            // on the left.
            if (digits.empty() || digits.size() > width) {
                text.Append('*', width);
            } else {
                text.Append(' ', width - digits.size());
                text.Append(digits);
            }
        }
        PushText(text.View());
    }

    TzExpr& expr_;
    // May be null. Every use checks for that first except PushMemo, which is reached only after
    // ReadField has succeeded through it.
    FieldSource* source_;
};

} // namespace

namespace {

// What the code has left on the stack so far, as the search for conjuncts sees it.
struct Operand {
    enum Kind { Constant, Field, Tests } kind = Constant;
    CodeItem item; // the constant, or the field's operation
    // The field's number, taken from the logical constant pushed ahead of the field operation.
    int32_t field = 0;
    std::vector<FieldTest> tests;
};

// The field operation and the constant type a comparison takes; none for other operations.
struct ComparisonShape {
    int32_t fieldOperation;
    int32_t constantType;
};

// Maps a comparison to the operand types it needs. An operation without a shape, such as
// kOpContained, makes FindConjuncts give up on the expression.
std::optional<ComparisonShape> ShapeOf(int32_t operation)
{
    switch (operation) {
    case kOpEqN: case kOpNeN: case kOpGtN: case kOpLtN: case kOpGeN: case kOpLeN: return ComparisonShape{kOpFieldN, kTypeN};
    case kOpEqD: case kOpNeD: case kOpGtD: case kOpLtD: case kOpGeD: case kOpLeD: return ComparisonShape{kOpFieldD, kTypeD};
    case kOpEqL: case kOpNeL: return ComparisonShape{kOpFieldL, kTypeL};
    case kOpEqC: case kOpSame: case kOpNeC: case kOpGtC: case kOpLtC: case kOpGeC: case kOpLeC:
        return ComparisonShape{kOpFieldC, kTypeC};
    default: return std::nullopt;
    }
}

// A logical field alone is a conjunct as it stands.
bool AsTests(Operand& operand)
{
    if (operand.kind == Operand::Field && operand.item.operation == kOpFieldL) {
        // With kOpFieldL in the place of the comparison, Holds returns the field's value itself;
        // the constant stays at its default.
        operand.tests = {FieldTest{kOpFieldL, kOpFieldL, operand.field, {}}};
        operand.kind = Operand::Tests;
    }
    return operand.kind == Operand::Tests;
}

} // namespace

// The code is read as the evaluator would run it, with operands that stand for what it pushes;
// any operation but a field of the current work area, a constant (a negative number included), a
// comparison of the two and .AND. leaves the expression without conjuncts.
void FindConjuncts(TzExpr& expr)
{
    // Cleared before anything else, so each early return leaves the list empty, which tells
    // EvalCompiled to run the code.
    expr.conjuncts.clear();
    if (expr.resultType != 'L')
        return;
    // For QTY > 5 .AND. PAID, the stack holds a field and a constant, which the comparison merges
    // into one list of tests. PAID then adds a field, and .AND. joins both into a list of two.
    std::vector<Operand> stack;
    for (const CodeItem& item : expr.code) {
        if (item.operation == kOpEnd)
            break;
        if (item.operation == kOpPush) {
            stack.push_back({Operand::Constant, item, 0, {}});
            continue;
        }
        // A negative number is a number pushed and negated.
        if (item.operation == kOpNegate && !stack.empty() && stack.back().kind == Operand::Constant &&
            stack.back().item.constantType == kTypeN) {
            // The sign is changed in the copy on this stack only. The code in expr stays as it is,
            // so Run would still negate the number itself.
            stack.back().item.number = -stack.back().item.number;
            continue;
        }
        // The range takes in the C, N, L and D codes and leaves out memo fields, which Holds
        // cannot test.
        const bool field = item.operation >= kOpFieldC && item.operation <= kOpFieldD;
        if (field && !stack.empty() && stack.back().kind == Operand::Constant && stack.back().item.constantType == kTypeL) {
            Operand& number = stack.back();
            // The right-hand side is built completely before it is assigned, so the field number
            // is still read from the old constant.
            number = {Operand::Field, item, number.item.integer, {}};
            continue;
        }
        // Stops at a field whose number was not a constant and at an operation without two
        // operands, such as a function applied to a single field.
        if (field || stack.size() < 2)
            return;
        Operand right = std::move(stack.back());
        stack.pop_back();
        Operand& left = stack.back();
        if (item.operation == kOpAnd) {
            if (!AsTests(left) || !AsTests(right))
                return;
            // Appending the right side keeps the tests in the order the code has them, and Decide
            // goes through them in that order.
            left.tests.insert(left.tests.end(), right.tests.begin(), right.tests.end());
            continue;
        }
        const std::optional<ComparisonShape> shape = ShapeOf(item.operation);
        // The field must be on the left and the constant on the right, so a test written as 5 <
        // QTY is left to Run.
        if (!shape || left.kind != Operand::Field || left.item.operation != shape->fieldOperation ||
            right.kind != Operand::Constant || right.item.constantType != shape->constantType)
            return;
        left = {Operand::Tests, {}, 0, {FieldTest{item.operation, shape->fieldOperation, left.field, right.item}}};
    }
    // Exactly one operand must remain, and it must consist of tests. A lone constant does not
    // qualify and is evaluated by Run.
    if (stack.size() == 1 && AsTests(stack.back()))
        expr.conjuncts = std::move(stack.back().tests);
}

// Reads slot 0 without looking at its type, so it means something only after an evaluation whose
// result is a number or a date.
double TzExpr::NumberResult() const { return workStack.empty() ? 0.0 : workStack[0].number; }

bool TzExpr::LogicalResult() const { return !workStack.empty() && workStack[0].logical != 0; }

// Goes by the stored length and not by a NUL. The view points into the pool, so the next
// evaluation overwrites it.
std::string_view TzExpr::TextResult() const
{
    if (workStack.empty() || workPool.empty())
        return {};
    return {workPool.data() + workStack[0].textStart, workStack[0].textLength};
}

// The returned pointer leads into the expression's own storage and holds good until the next
// evaluation. What it points to depends on resultType: a double for N and D, the logical member
// for L, and NUL-ended text otherwise. A null expression gives a null pointer.
const void* EvalCompiled(TzExpr* expr)
{
    if (!expr)
        return nullptr;
    Evaluator evaluator(*expr);
    if (expr->conjuncts.empty())
        evaluator.Run();
    else
        evaluator.Decide();
    switch (expr->resultType) {
    case 'N': case 'D': return &expr->workStack[0].number;
    case 'L': return &expr->workStack[0].logical;
    // The bottom text starts at offset 0, so the start of the pool is the result.
    default: return expr->workPool.empty() ? "" : expr->workPool.data();
    }
}

} // namespace tz
