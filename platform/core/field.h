#pragma once

// The fields of a dataset: one object per column, reading and writing the current row of its
// dataset in the value's own type, and carrying what grids and views show (label, format,
// width, alignment, visibility).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/tdatetime.h"

namespace platform {

class TDataSet;

// Errors of the dataset model (wrong state, unknown field, read-only data, bad value).
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TFieldType { ftUnknown, ftString, ftInteger, ftFloat, ftBoolean, ftDate, ftMemo };
enum class TFieldKind { fkData, fkCalculated };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
// How a stream over a blob field's value is opened: to read it, or to replace it.
enum class TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// A field's value as datasets exchange it. Each field type has one native alternative:
// ftString std::string (CP1252), ftInteger std::int64_t, ftFloat double, ftBoolean bool,
// ftDate double (a TDateTime of whole days). std::monostate is null. A memo field's value is
// its text (std::string); what the dataset keeps in its record buffer for it is its own affair.
using TFieldValue = std::variant<std::monostate, std::string, std::int64_t, double, bool>;

// `v` as the value `value` holds, as a T, written over the T it already holds: a walk that reads
// every record into the same values keeps the room their texts took.
template <class T, class Variant, class U> void AssignInPlace(Variant& value, U&& v)
{
    if (T* held = std::get_if<T>(&value))
        *held = std::forward<U>(v);
    else
        value.template emplace<T>(std::forward<U>(v));
}

// The text of a value: "" for null, numbers with "." and 15 significant digits, booleans
// "True"/"False". Used where a value becomes a search key.
std::string FieldValueToString(const TFieldValue& value);

// Case-insensitive (ASCII) comparison of field names.
bool SameFieldName(std::string_view a, std::string_view b);

class TField {
public:
    TField(std::string fieldName, TFieldType dataType, TFieldKind kind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;
    virtual ~TField();

    TDataSet* DataSet() const { return dataSet_; }
    const std::string& FieldName() const { return fieldName_; }
    TFieldType DataType() const { return dataType_; }
    TFieldKind FieldKind() const { return kind_; }
    bool Calculated() const { return kind_ == TFieldKind::fkCalculated; }
    // Position of the column in the table (1-based) while the dataset is open; -1 for a
    // calculated field, 0 for a data field not bound to a column.
    int FieldNo() const { return fieldNo_; }
    // Characters of a string field; 0 for other types.
    int Size() const { return size_; }
    void SetSize(int size);
    // Position of a calculated field's value in the calculated-field area of a record buffer.
    int Offset() const { return offset_; }

    // Position in the dataset's field list (the column order of grids).
    int Index() const;
    void SetIndex(int index);

    // Display properties.
    std::string DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(std::string label);
    std::string DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }
    void SetDisplayWidth(int width);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    bool IsNull() const;
    void Clear();
    virtual TFieldValue Value() const;
    void SetValue(const TFieldValue& value);

    std::string AsString() const { return GetAsString(); }
    std::int64_t AsInteger() const { return GetAsInteger(); }
    double AsFloat() const { return GetAsFloat(); }
    bool AsBoolean() const { return GetAsBoolean(); }
    TDateTime AsDateTime() const { return GetAsDateTime(); }
    virtual void SetAsString(const std::string& value);
    virtual void SetAsInteger(std::int64_t value);
    virtual void SetAsFloat(double value);
    virtual void SetAsBoolean(bool value);
    virtual void SetAsDateTime(TDateTime value);

    // The text a grid shows (display format, display values) and the text an edit control
    // shows and takes (no display format). Both follow the display settings, as AsString and
    // SetAsString never do.
    std::string DisplayText() const { return GetText(true); }
    std::string Text() const { return GetText(false); }
    virtual void SetText(const std::string& text) { SetAsString(text); }

protected:
    virtual std::string GetAsString() const;
    virtual std::int64_t GetAsInteger() const;
    virtual double GetAsFloat() const;
    virtual bool GetAsBoolean() const;
    virtual TDateTime GetAsDateTime() const;
    virtual std::string GetText(bool displayText) const;
    virtual int DefaultDisplayWidth() const { return 10; }

    // The value of the current row; false for null (value then std::monostate).
    bool GetData(TFieldValue& value) const;
    void SetData(const TFieldValue& value);
    [[noreturn]] void AccessError(const char* typeName) const;
    // A display property changed: grids redraw (layout: columns change) or repaint values.
    void PropertyChanged(bool layoutAffected);

private:
    friend class TDataSet;

    TDataSet* dataSet_ = nullptr;
    std::string fieldName_;
    TFieldType dataType_;
    TFieldKind kind_;
    int fieldNo_ = 0;
    int size_ = 0;
    int offset_ = 0;
    std::string displayLabel_;
    int displayWidth_ = 0;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool visible_ = true;
    bool readOnly_ = false;
    int tag_ = 0;
};

class TStringField : public TField {
public:
    explicit TStringField(std::string fieldName, TFieldKind kind = TFieldKind::fkData, int size = 20);
    void SetAsString(const std::string& value) override;
    void SetAsInteger(std::int64_t value) override;
    void SetAsFloat(double value) override;
    void SetAsBoolean(bool value) override;

protected:
    std::string GetAsString() const override;
    std::int64_t GetAsInteger() const override;
    double GetAsFloat() const override;
    bool GetAsBoolean() const override;
    TDateTime GetAsDateTime() const override;
    int DefaultDisplayWidth() const override { return Size(); }
};

// Common part of the number fields: the display format is a FormatFloat picture.
class TNumericField : public TField {
public:
    TNumericField(std::string fieldName, TFieldType dataType, TFieldKind kind);
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string format);

private:
    std::string displayFormat_;
};

// Whole numbers, held in 64 bits.
class TIntegerField : public TNumericField {
public:
    explicit TIntegerField(std::string fieldName, TFieldKind kind = TFieldKind::fkData);
    void SetAsString(const std::string& value) override;
    void SetAsInteger(std::int64_t value) override;
    void SetAsFloat(double value) override;

protected:
    std::string GetAsString() const override;
    std::int64_t GetAsInteger() const override;
    double GetAsFloat() const override;
    std::string GetText(bool displayText) const override;
    int DefaultDisplayWidth() const override { return 11; }
};

class TFloatField : public TNumericField {
public:
    explicit TFloatField(std::string fieldName, TFieldKind kind = TFieldKind::fkData);
    // Significant digits of the text without a display format: 2 to 15, default 15.
    int Precision() const { return precision_; }
    void SetPrecision(int precision);
    void SetAsString(const std::string& value) override;
    void SetAsInteger(std::int64_t value) override;
    void SetAsFloat(double value) override;
    void SetText(const std::string& text) override;

protected:
    std::string GetAsString() const override;
    std::int64_t GetAsInteger() const override;
    double GetAsFloat() const override;
    std::string GetText(bool displayText) const override;

private:
    int precision_ = 15;
};

class TBooleanField : public TField {
public:
    explicit TBooleanField(std::string fieldName, TFieldKind kind = TFieldKind::fkData);
    // "true text;false text", e.g. "Si;No"; empty restores "True;False".
    const std::string& DisplayValues() const { return displayValues_; }
    void SetDisplayValues(std::string values);
    // Accepts a prefix of either text, without regard to case; "" makes the field null.
    void SetAsString(const std::string& value) override;
    void SetAsBoolean(bool value) override;

protected:
    std::string GetAsString() const override;
    bool GetAsBoolean() const override;
    int DefaultDisplayWidth() const override;

private:
    std::string displayValues_;
    std::string trueText_ = "True";
    std::string falseText_ = "False";
};

// Dates (whole days). Texts use the short date format of the display settings, as the
// engine's date style follows the same user setting.
class TDateField : public TField {
public:
    explicit TDateField(std::string fieldName, TFieldKind kind = TFieldKind::fkData);
    void SetAsString(const std::string& value) override;
    void SetAsFloat(double value) override;
    void SetAsDateTime(TDateTime value) override;

protected:
    std::string GetAsString() const override;
    double GetAsFloat() const override;
    TDateTime GetAsDateTime() const override;
    std::string GetText(bool displayText) const override;
};

// A field whose value lies outside the record buffer: it is read and written through a stream
// that the dataset opens over it (CreateBlobStream), which also decides what a write needs (the
// edit state, a field that may be changed). Null while the row holds no value.
class TBlobField : public TField {
public:
    TFieldValue Value() const override;
    // Replaces the whole value; "" leaves the row without one.
    void SetAsString(const std::string& value) override;

protected:
    TBlobField(std::string fieldName, TFieldType dataType, TFieldKind kind);
    std::string GetAsString() const override;
    // Grids show "(Memo)" for a row without a value and "(MEMO)" for one with a value, never the
    // value itself; the edit text is the value.
    std::string GetText(bool displayText) const override;
};

// Text of any length kept apart from the row (CP1252).
class TMemoField : public TBlobField {
public:
    explicit TMemoField(std::string fieldName, TFieldKind kind = TFieldKind::fkData);
};

} // namespace platform
