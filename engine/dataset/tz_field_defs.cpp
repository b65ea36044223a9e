/*
 * Turns field definition lines into descriptors and table files, and converts between the engine's
 * date texts and date-time values. A line is split, corrected and, if anything changed, reported
 * before its descriptor is used; table creation and the opening of virtual files both go through
 * that one parser, so they correct a line alike. The field list is a snapshot of the current work
 * area. Date conversion depends on the engine's global date style, which the start-up routine sets
 * from the user's settings.
 */
#include "engine/dataset/tz_field_defs.h"

#include "engine/dataset/tz_dataset_messages.h"
#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_message_window.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tz {

namespace {

constexpr size_t kFieldNameLimit = 10;
constexpr int kMaxNumberLength = 20;
constexpr int kMaxNumberDecimals = 18;
constexpr int kMaxCharacterLength = 254;

// Splits at the first three commas only, so "a,b,c,d,e" gives "d,e" as its fourth part. A shorter
// line is padded with empty parts, which lets the parser index all four without checking.
std::vector<std::string> partsOf(const std::string& line)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = line.find(',', start);
        if (comma == std::string::npos)
            break;
        parts.push_back(Trim(line.substr(start, comma - start)));
        start = comma + 1;
    }
    parts.push_back(Trim(line.substr(std::min(start, line.size()))));
    parts.resize(4);
    return parts;
}

bool knownType(char type)
{
    return std::string_view("CDFLMN").find(type) != std::string_view::npos;
}

std::string definitionText(const std::string& name, char type, int length, int decimals)
{
    return name + "," + std::string(1, type) + "," + std::to_string(length) + "," + std::to_string(decimals);
}

} // namespace

TDbfFieldProps::TDbfFieldProps()
{
    // The buffer's start is taken first because each field is kept as a distance from it; Address
    // adds that distance back.
    recordBuffer_ = FieldAddress(0);
    const uint8_t count = FieldCount();
    for (uint8_t b = 1; b <= count; ++b) {
        TDTField f;
        f.name = Field(b);
        f.type = FieldType(b);
        f.length = FieldLen(b);
        f.decimals = FieldDec(b);
        f.offset = static_cast<uint16_t>(FieldAddress(b) - recordBuffer_);
        fields_.push_back(std::move(f));
    }
}

uint8_t* TDbfFieldProps::Address(int i) const
{
    // Number 0 must not reach Item, which subtracts 1 and would throw from at().
    return i == 0 ? recordBuffer_ : recordBuffer_ + Item(i).offset;
}

// The first match wins. Callers must test for 0 before passing the result to Address, which would
// answer with the start of the buffer.
int TDbfFieldProps::IndexOf(const std::string& name) const
{
    const std::string wanted = UpperText(name);
    for (size_t i = 0; i < fields_.size(); ++i)
        if (UpperText(fields_[i].name) == wanted)
            return static_cast<int>(i) + 1;
    return 0;
}

bool HasFourParts(const std::string& line)
{
    return std::count(line.begin(), line.end(), ',') == 3;
}

bool ParseFieldLine(const std::string& line, DbfField& descriptor, bool isVirtualFile,
                    const std::string& componentName)
{
    const std::vector<std::string> parts = partsOf(line);
    const std::string name = parts[0].substr(0, kFieldNameLimit);
    const char lineType = parts[1].empty() ? ' ' : CharUpper(parts[1][0]);
    const int lineLength = TextToSmallInt(parts[2]);
    const int lineDecimals = TextToSmallInt(parts[3]);
    // An X line leaves the descriptor untouched, and both callers then skip the field without
    // failing.
    if (lineType == 'X')
        return false;

    char type = lineType;
    int length = lineLength;
    int decimals = lineDecimals;
    // A virtual file holds a memo field as a ten-digit whole number instead of a memo.
    if (isVirtualFile && type == 'M') {
        type = 'N';
        length = 10;
        decimals = 0;
    }
    // An empty type has become a space by now, so it ends up as C too.
    if (!knownType(type))
        type = 'C';
    // A field's length and decimals are single bytes in the file.
    length = std::clamp(length, 0, 255);
    decimals = std::clamp(decimals, 0, 255);
    // For example N,25,19 becomes 20,18, which leaves the two places needed, while N,5,4 becomes
    // 5,3 and N,1,1 becomes 1,0.
    if (type == 'N') {
        length = std::min(length, kMaxNumberLength);
        decimals = std::min(decimals, kMaxNumberDecimals);
        // Room for at least a digit and the point before the decimals, measured on the corrected
        // length so that the decimals never outgrow the field.
        if (decimals != 0 && length - decimals < 2)
            decimals = std::max(length - 2, 0);
    }
    if (type == 'C' && length > kMaxCharacterLength) {
        length = kMaxCharacterLength;
        decimals = 0;
    }
    const bool corrected = type != lineType || length != lineLength || decimals != lineDecimals;
    // The memo replacement in a virtual file is expected, so it is not reported.
    if (corrected && !(isVirtualFile && lineType == 'M')) {
        ShowDataSetMessage("Invalid field definition for " + componentName + ": " +
                           definitionText(name, lineType, lineLength, lineDecimals) +
                           ". Will use corrected definition: " + definitionText(name, type, length, decimals));
    }
    // The casts lose nothing after the clamps above. The offset stays 0 here; the opening of a
    // virtual file fills it in as it adds up the field sizes.
    descriptor = DbfField{name, type, static_cast<uint8_t>(length), static_cast<uint8_t>(decimals), 0};
    return true;
}

bool CreateTable(const std::vector<std::string>& dbfFields, const std::string& fileName, bool isVirtualFile,
                 const std::string& componentName)
{
    if (dbfFields.empty()) {
        ShowDataSetMessage(DataSetText(kMsgNoFieldLines));
        return false;
    }
    std::vector<FieldDefinition> definitions;
    for (const std::string& line : dbfFields) {
        // Commas are checked before the file is created, so a malformed line leaves an existing
        // table alone.
        if (!HasFourParts(line))
            return false;
        DbfField descriptor;
        if (ParseFieldLine(line, descriptor, isVirtualFile, componentName))
            definitions.push_back({descriptor.name, descriptor.type, descriptor.length, descriptor.decimals});
    }
    // With automatic handling off, a failed creation comes back as the error code tested below;
    // the caller's setting is then restored.
    const bool saved = SetAutoHandling(false);
    DbfTable table;
    CreateDbf(table, fileName, definitions);
    SetAutoHandling(saved);
    return TzErrorCode == 0;
}

platform::TDateTime DateTextToDateTime(const std::string& text, bool strict)
{
    std::string t = TrimLeftText(text).substr(0, 10);
    if (CheckDate(t)) {
        if (t == BlankDate(TzDateStyle))
            return 0;
        // The engine writes the date with its century whatever its own style, so the value does
        // not depend on how the user's display settings order day, month and year.
        const std::string dtos = DateToDtos(t);
        // "20240315" is cut into 2024, 03 and 15.
        return platform::EncodeDate(std::stoi(dtos.substr(0, 4)), std::stoi(dtos.substr(4, 2)),
                                    std::stoi(dtos.substr(6, 2)));
    }
    // The untrimmed, uncut text goes to StrToDate here, not the ten characters the engine refused.
    if (strict && !text.empty())
        return platform::StrToDate(text, platform::DisplayFormatSettings());
    return 0;
}

std::string DateTimeToDateText(platform::TDateTime value)
{
    // Zero stands for the blank date in both directions, so a blank survives a round trip.
    if (value == 0)
        return BlankDate(TzDateStyle);
    const platform::TDate date = platform::DecodeDate(value);
    return JulianToDate(JulianDay(date.Year, date.Month, date.Day));
}

void StartDataSetUnit(const platform::TFormatSettings& user)
{
    TzThousandsChar = user.ThousandSeparator;
    TzDecimalChar = user.DecimalSeparator;
    TzCentury = UpperText(user.ShortDateFormat).find("YYYY") != std::string::npos;
    const char first = user.ShortDateFormat.empty() ? ' ' : CharUpper(user.ShortDateFormat[0]);
    // Month first, or any other start, stays American; "dd.mm.yyyy" gives German, "dd/mm/yyyy"
    // British and "yyyy-mm-dd" Ansi.
    uint8_t style = American;
    if (first == 'D')
        style = user.DateSeparator == '-' ? Italian : user.DateSeparator == '.' ? German : British;
    else if (first == 'Y')
        style = Ansi;
    Set_Date_To(style);
    // Read only after the style is set, so that the pattern and separator copied are those of the
    // new style. The other display settings are kept.
    platform::TFormatSettings display = platform::DisplayFormatSettings();
    display.ShortDateFormat = TzShortDateFormat;
    display.DateSeparator = TzDateSeparator;
    platform::SetDisplayFormatSettings(display);
}

void Wait(unsigned milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Messages are handled at least once, even for 0 milliseconds.
    do {
        HandleMessages();
    } while (std::chrono::steady_clock::now() < until);
}

} // namespace tz
