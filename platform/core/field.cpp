/*
 * Gives typed access to the columns of a dataset's current row. A field keeps no value of its own:
 * getters fetch a variant from the dataset through GetData, and typed setters convert to the
 * field's native type and finish in SetData, which hands the value to the dataset. Blob fields are
 * the exception, moving their content through a stream that the dataset creates. A null reads as a
 * neutral value such as 0 or false in the typed getters, so code that must tell null apart asks
 * IsNull or looks at GetData's result. Property setters only report to the dataset, which passes
 * the change on.
 */
#include "platform/core/field.h"

#include <cmath>
#include <memory>

#include "platform/core/dataset.h"

namespace platform {

namespace {

// Folds A to Z only and ignores the locale, so name and text comparisons give the same answer on
// every machine; other bytes are left as they are.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty prefix matches any text, so callers that give empty input a meaning of its own must
// test for it first.
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i]))
            return false;
    return true;
}

// Lets a getter skip the result of GetData: null, or a variant holding another type, yields the
// fallback. No conversion is tried, so an int64 is not picked up when T is double.
template <class T>
T NativeOr(const TFieldValue& value, T fallback)
{
    const T* native = std::get_if<T>(&value);
    return native ? *native : fallback;
}

std::int64_t RoundToInt64(double value)
{
    // The class library rounded half to even; doubles beyond 2^63 have no integer to give.
    const double rounded = std::nearbyint(value);
    // The bounds are uneven on purpose: -2^63 fits an int64 exactly, but 2^63 is one more than the
    // largest int64, so it must be refused before the cast, whose result would be undefined. NaN
    // and the infinities are caught by isfinite.
    if (!std::isfinite(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        throw EConvertError("'" + FloatToStr(value) + "' is not a valid integer value");
    return static_cast<std::int64_t>(rounded);
}

} // namespace

// Null gives an empty string, which makes it look the same as an empty string value. Booleans come
// out as True or False here, whatever display texts a boolean field has.
std::string FieldValueToString(const TFieldValue& value)
{
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value))
        return FloatToStr(*d);
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? "True" : "False";
    return {};
}

// Comparing sizes first lets the loop index both views with one counter. Case is folded for ASCII
// letters only, so "Name" equals "NAME", while accented letters must match byte for byte.
bool SameFieldName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TField

TField::TField(std::string fieldName, TFieldType dataType, TFieldKind kind)
    : fieldName_(std::move(fieldName)), dataType_(dataType), kind_(kind),
      fieldNo_(kind == TFieldKind::fkCalculated ? -1 : 0)
{
}

TField::~TField() = default;

// Refused while the dataset is open, because a string's slot in the record buffers takes Size+1
// bytes and a later change would no longer agree with the buffers already laid out.
void TField::SetSize(int size)
{
    if (dataSet_ && dataSet_->Active())
        dataSet_->DatabaseError("Cannot perform this operation on an open dataset");
    size_ = size;
}

int TField::Index() const
{
    return dataSet_ ? dataSet_->FieldIndexOf(*this) : -1;
}

// The dataset owns the field order, so a field without a dataset has no position to change and the
// call does nothing.
void TField::SetIndex(int index)
{
    if (dataSet_)
        dataSet_->MoveField(*this, index);
}

void TField::SetDisplayLabel(std::string label)
{
    displayLabel_ = std::move(label);
    PropertyChanged(true);
}

void TField::SetDisplayWidth(int width)
{
    displayWidth_ = width;
    PropertyChanged(true);
}

void TField::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    PropertyChanged(false);
}

void TField::SetVisible(bool visible)
{
    visible_ = visible;
    PropertyChanged(true);
}

// Reached during construction too, for instance when TNumericField sets its alignment. The field
// has not been adopted by a dataset at that point, hence the null test. The flag is true for
// label, width and visibility, false for alignment and formats.
void TField::PropertyChanged(bool layoutAffected)
{
    if (dataSet_)
        dataSet_->FieldPropertyChanged(layoutAffected);
}

// Returns true only for a real value. The variant is reset again when the dataset answers false,
// so a partly written result never reaches the caller, and a dataset that answers true but leaves
// monostate still counts as null.
bool TField::GetData(TFieldValue& value) const
{
    value = std::monostate{};
    if (!dataSet_ || !dataSet_->GetFieldValue(*this, value)) {
        value = std::monostate{};
        return false;
    }
    return !std::holds_alternative<std::monostate>(value);
}

void TField::SetData(const TFieldValue& value)
{
    // Reading without a dataset just gives null, but a write would be lost silently, so it raises
    // instead.
    if (!dataSet_)
        throw EDatabaseError("Field '" + fieldName_ + "' has no dataset");
    dataSet_->SetFieldValue(*this, value);
}

bool TField::IsNull() const
{
    TFieldValue value;
    return !GetData(value);
}

void TField::Clear()
{
    SetData(std::monostate{});
}

TFieldValue TField::Value() const
{
    TFieldValue value;
    GetData(value);
    return value;
}

// Dispatches on the type held by the variant, not on the field's type, so the virtual setter does
// the conversion: the string "12" given to an integer field is parsed and stored as 12. A date
// arrives as a double and goes through SetAsFloat. Monostate clears the field.
void TField::SetValue(const TFieldValue& value)
{
    if (const auto* s = std::get_if<std::string>(&value))
        SetAsString(*s);
    else if (const auto* i = std::get_if<std::int64_t>(&value))
        SetAsInteger(*i);
    else if (const auto* d = std::get_if<double>(&value))
        SetAsFloat(*d);
    else if (const auto* b = std::get_if<bool>(&value))
        SetAsBoolean(*b);
    else
        Clear();
}

void TField::AccessError(const char* typeName) const
{
    throw EDatabaseError("Cannot access field '" + DisplayName() + "' as type " + typeName);
}

// Defaults for conversions a field type doesn't support. AccessError throws, so the getters need
// no return value; a subclass overrides the ones that make sense for it.
std::string TField::GetAsString() const { AccessError("String"); }
std::int64_t TField::GetAsInteger() const { AccessError("Integer"); }
double TField::GetAsFloat() const { AccessError("Float"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
void TField::SetAsString(const std::string&) { AccessError("String"); }
void TField::SetAsInteger(std::int64_t) { AccessError("Integer"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }

// The base has one text for both display and editing, so the flag is ignored; types with a
// separate display form override this.
std::string TField::GetText(bool) const
{
    return GetAsString();
}

// ---------------------------------------------------------------------------------------------
// TStringField

TStringField::TStringField(std::string fieldName, TFieldKind kind, int size)
    : TField(std::move(fieldName), TFieldType::ftString, kind)
{
    SetSize(size);
}

std::string TStringField::GetAsString() const
{
    TFieldValue value;
    GetData(value);
    return NativeOr<std::string>(value, {});
}

// Longer text is cut to Size bytes without an error: with Size 3, "abcd" is stored as "abc". A
// Size of 0 means no limit.
void TStringField::SetAsString(const std::string& value)
{
    SetData(Size() > 0 && static_cast<int>(value.size()) > Size()
                ? value.substr(0, static_cast<std::size_t>(Size()))
                : value);
}

std::int64_t TStringField::GetAsInteger() const { return StrToInt64(GetAsString()); }
double TStringField::GetAsFloat() const { return StrToFloat(GetAsString()); }

// Only the first character counts: T or Y in either case is true, and anything else, including
// null or empty text, is false. SetAsBoolean writes "T" or "F", which this reads back correctly.
bool TStringField::GetAsBoolean() const
{
    const std::string text = GetAsString();
    return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
}

TDateTime TStringField::GetAsDateTime() const
{
    return StrToDate(GetAsString(), DisplayFormatSettings());
}

void TStringField::SetAsInteger(std::int64_t value) { SetAsString(std::to_string(value)); }
void TStringField::SetAsFloat(double value) { SetAsString(FloatToStr(value)); }
void TStringField::SetAsBoolean(bool value) { SetAsString(value ? "T" : "F"); }

// ---------------------------------------------------------------------------------------------
// TNumericField

TNumericField::TNumericField(std::string fieldName, TFieldType dataType, TFieldKind kind)
    : TField(std::move(fieldName), dataType, kind)
{
    SetAlignment(TAlignment::taRightJustify);
}

void TNumericField::SetDisplayFormat(std::string format)
{
    displayFormat_ = std::move(format);
    PropertyChanged(false);
}

// ---------------------------------------------------------------------------------------------
// TIntegerField

TIntegerField::TIntegerField(std::string fieldName, TFieldKind kind)
    : TNumericField(std::move(fieldName), TFieldType::ftInteger, kind)
{
}

std::int64_t TIntegerField::GetAsInteger() const
{
    TFieldValue value;
    GetData(value);
    return NativeOr<std::int64_t>(value, 0);
}

double TIntegerField::GetAsFloat() const { return static_cast<double>(GetAsInteger()); }

// Null has to be tested separately, since GetAsInteger returns 0 for it and the text would then be
// "0" instead of empty.
std::string TIntegerField::GetAsString() const
{
    return IsNull() ? std::string() : std::to_string(GetAsInteger());
}

std::string TIntegerField::GetText(bool displayText) const
{
    TFieldValue value;
    if (!GetData(value))
        return {};
    const std::int64_t number = NativeOr<std::int64_t>(value, 0);
    // The format applies to display text only. Editing text stays a plain number, so that it can
    // be parsed again after the user changes it.
    if (displayText && !DisplayFormat().empty())
        return FormatFloat(DisplayFormat(), static_cast<double>(number), DisplayFormatSettings());
    return std::to_string(number);
}

// Empty text means null, not 0, which mirrors GetAsString and keeps a null intact when its text is
// copied back.
void TIntegerField::SetAsString(const std::string& value)
{
    if (value.empty())
        Clear();
    else
        SetAsInteger(StrToInt64(value));
}

void TIntegerField::SetAsInteger(std::int64_t value) { SetData(value); }
// Rounds half to even under the default rounding mode, so 2.5 becomes 2 and 3.5 becomes 4. Values
// outside the int64 range raise EConvertError.
void TIntegerField::SetAsFloat(double value) { SetAsInteger(RoundToInt64(value)); }

// ---------------------------------------------------------------------------------------------
// TFloatField

TFloatField::TFloatField(std::string fieldName, TFieldKind kind)
    : TNumericField(std::move(fieldName), TFieldType::ftFloat, kind)
{
}

void TFloatField::SetPrecision(int precision)
{
    // Clamped to 2 through 15 significant digits, so 1 becomes 2 and 20 becomes 15; a double
    // carries 15 decimal digits reliably. GetText uses the result only when no display format
    // applies.
    precision_ = precision < 2 ? 2 : (precision > 15 ? 15 : precision);
    PropertyChanged(false);
}

double TFloatField::GetAsFloat() const
{
    TFieldValue value;
    GetData(value);
    return NativeOr<double>(value, 0.0);
}

std::int64_t TFloatField::GetAsInteger() const { return RoundToInt64(GetAsFloat()); }

std::string TFloatField::GetAsString() const
{
    return IsNull() ? std::string() : FloatToStr(GetAsFloat());
}

std::string TFloatField::GetText(bool displayText) const
{
    TFieldValue value;
    if (!GetData(value))
        return {};
    const double number = NativeOr<double>(value, 0.0);
    if (displayText && !DisplayFormat().empty())
        return FormatFloat(DisplayFormat(), number, DisplayFormatSettings());
    return FloatToStrGeneral(number, precision_, DisplayFormatSettings());
}

// Counterpart of GetText: it parses with the display settings, while SetAsString parses without
// them. Text the user typed belongs here, and text made by GetAsString belongs in SetAsString.
void TFloatField::SetText(const std::string& text)
{
    if (text.empty())
        Clear();
    else
        SetAsFloat(StrToFloat(text, DisplayFormatSettings()));
}

void TFloatField::SetAsString(const std::string& value)
{
    if (value.empty())
        Clear();
    else
        SetAsFloat(StrToFloat(value));
}

void TFloatField::SetAsInteger(std::int64_t value) { SetAsFloat(static_cast<double>(value)); }
void TFloatField::SetAsFloat(double value) { SetData(value); }

// ---------------------------------------------------------------------------------------------
// TBooleanField

TBooleanField::TBooleanField(std::string fieldName, TFieldKind kind)
    : TField(std::move(fieldName), TFieldType::ftBoolean, kind)
{
}

// Takes the true text, a semicolon and the false text: "Yes;No" gives "Yes" and "No". Without a
// semicolon the whole string is the true text and the false text is empty; an empty string
// restores True and False. Both parts are cached because reading, parsing and the default width
// all use them.
void TBooleanField::SetDisplayValues(std::string values)
{
    displayValues_ = std::move(values);
    if (displayValues_.empty()) {
        trueText_ = "True";
        falseText_ = "False";
    } else {
        const std::size_t semicolon = displayValues_.find(';');
        trueText_ = displayValues_.substr(0, semicolon);
        falseText_ = semicolon == std::string::npos ? std::string() : displayValues_.substr(semicolon + 1);
    }
    PropertyChanged(false);
}

bool TBooleanField::GetAsBoolean() const
{
    TFieldValue value;
    GetData(value);
    return NativeOr<bool>(value, false);
}

std::string TBooleanField::GetAsString() const
{
    if (IsNull())
        return {};
    return GetAsBoolean() ? trueText_ : falseText_;
}

// Wide enough for the longer text, so 5 for True and False.
int TBooleanField::DefaultDisplayWidth() const
{
    return static_cast<int>(std::max(trueText_.size(), falseText_.size()));
}

// Accepts any leading part of a display text in any ASCII case, so "f" or "FAL" matches "False".
// The false text is tried first and wins when both texts begin with the input. Empty input is
// handled before that because it would match as a prefix of either text.
void TBooleanField::SetAsString(const std::string& value)
{
    if (value.empty())
        Clear();
    else if (StartsWithNoCase(falseText_, value))
        SetAsBoolean(false);
    else if (StartsWithNoCase(trueText_, value))
        SetAsBoolean(true);
    else
        throw EDatabaseError("'" + value + "' is not a valid boolean value for field '" + DisplayName() + "'");
}

void TBooleanField::SetAsBoolean(bool value) { SetData(value); }

// ---------------------------------------------------------------------------------------------
// TDateField

TDateField::TDateField(std::string fieldName, TFieldKind kind)
    : TField(std::move(fieldName), TFieldType::ftDate, kind)
{
}

TDateTime TDateField::GetAsDateTime() const
{
    TFieldValue value;
    GetData(value);
    return NativeOr<double>(value, 0.0);
}

double TDateField::GetAsFloat() const { return GetAsDateTime(); }

// A null date reads as 0.0, which is itself a valid day number, so null is tested first to give
// empty text.
std::string TDateField::GetAsString() const
{
    return IsNull() ? std::string() : DateToStr(GetAsDateTime(), DisplayFormatSettings());
}

std::string TDateField::GetText(bool) const
{
    return GetAsString();
}

void TDateField::SetAsString(const std::string& value)
{
    if (value.empty())
        Clear();
    else
        SetAsDateTime(StrToDate(value, DisplayFormatSettings()));
}

void TDateField::SetAsFloat(double value) { SetAsDateTime(value); }
// Drops the time of day, so 45000.75 is stored as 45000. SetAsString and SetAsFloat come through
// here as well, which keeps stored dates whole.
void TDateField::SetAsDateTime(TDateTime value) { SetData(std::floor(value)); }

// ---------------------------------------------------------------------------------------------
// TBlobField

TBlobField::TBlobField(std::string fieldName, TFieldType dataType, TFieldKind kind)
    : TField(std::move(fieldName), dataType, kind)
{
}

// Checks null before opening a stream, so that null stays distinct from an empty blob. Otherwise
// the whole content is loaded as a string.
TFieldValue TBlobField::Value() const
{
    if (IsNull())
        return std::monostate{};
    return GetAsString();
}

std::string TBlobField::GetAsString() const
{
    if (!DataSet())
        throw EDatabaseError("Field '" + FieldName() + "' has no dataset");
    // Reading changes nothing; the stream takes the field as the dataset's event argument.
    std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(const_cast<TBlobField&>(*this), TBlobStreamMode::bmRead);
    std::string value;
    char chunk[4096];
    // Read may deliver less than a full chunk, so the loop appends just the bytes received and
    // goes on until nothing more comes. The length is passed explicitly, which keeps zero bytes in
    // the content.
    for (std::int64_t got; (got = stream->Read(chunk, sizeof chunk)) > 0;)
        value.append(chunk, static_cast<std::size_t>(got));
    stream->Close();
    return value;
}

// Replaces the whole content through a write stream and does not pass through SetData. The stream
// is closed before the count is compared, so it is also finished when a short write raises.
void TBlobField::SetAsString(const std::string& value)
{
    if (!DataSet())
        throw EDatabaseError("Field '" + FieldName() + "' has no dataset");
    std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(*this, TBlobStreamMode::bmWrite);
    const std::int64_t written = stream->Write(value.data(), static_cast<std::int64_t>(value.size()));
    stream->Close();
    if (written != static_cast<std::int64_t>(value.size()))
        throw EDatabaseError("Field '" + DisplayName() + "': only " + std::to_string(written) + " of " +
                             std::to_string(value.size()) + " bytes were stored");
}

// For display, a placeholder stands in for the content, so a grid can draw the cell without
// reading the blob as text; the capitals show that there is a value.
std::string TBlobField::GetText(bool displayText) const
{
    if (!displayText)
        return GetAsString();
    return IsNull() ? "(Memo)" : "(MEMO)";
}

// ---------------------------------------------------------------------------------------------
// TMemoField

TMemoField::TMemoField(std::string fieldName, TFieldKind kind)
    : TBlobField(std::move(fieldName), TFieldType::ftMemo, kind)
{
}

} // namespace platform
