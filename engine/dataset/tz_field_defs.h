#pragma once

#include "engine/dbf/tz_dbf.h"
#include "platform/core/format_float.h"
#include "platform/core/tdatetime.h"

#include <cstdint>
#include <string>
#include <vector>

// What the dataset components share about fields: the field list read from an open table, the
// published field definition lines ("nodo, N, 4, 0") with their corrections, the creation of a
// table from those lines and the date texts of the engine as date-time values.
namespace tz {

// One field of an open table: its description and where its value lies in the engine's record
// buffer of the work area.
struct TDTField {
    std::string name;
    char type = 'C';
    uint16_t length = 0;
    uint16_t decimals = 0;
    uint16_t offset = 0;
};

// The fields of the table open in the current work area, read when a dataset opens.
class TDbfFieldProps {
public:
    // Built from the current work area.
    TDbfFieldProps();

    int Count() const { return static_cast<int>(fields_.size()); }
    // Fields are numbered from 1.
    const TDTField& Item(int i) const { return fields_.at(static_cast<size_t>(i - 1)); }
    // The value of field i in the record buffer; the deletion flag for 0.
    uint8_t* Address(int i) const;
    // The field of that name (case ignored), 0 when absent.
    int IndexOf(const std::string& name) const;

private:
    uint8_t* recordBuffer_ = nullptr;
    std::vector<TDTField> fields_;
};

// Reads one definition line (without checking its commas) into a descriptor, corrected; the
// correction is reported to the user with the component's name. False for an X line.
bool ParseFieldLine(const std::string& line, DbfField& descriptor, bool isVirtualFile,
                    const std::string& componentName);
// Whether a definition line has exactly the three commas that separate its four parts.
bool HasFourParts(const std::string& line);

// Creates (or replaces) the table file from the definition lines; false on any failure, the
// engine's error, when there is one, left in the error state.
bool CreateTable(const std::vector<std::string>& dbfFields, const std::string& fileName, bool isVirtualFile,
                 const std::string& componentName);

// The date-time of an engine date text; 0 for a blank date. A text the engine refuses gives 0,
// or with `strict` is read by the class library's StrToDate (which raises when it cannot).
platform::TDateTime DateTextToDateTime(const std::string& text, bool strict);
// The engine's text (current style) of a date-time; the blank date for 0.
std::string DateTimeToDateText(platform::TDateTime value);

// Start of the dataset layer: the engine's number characters, century switch and date style
// follow the user's settings, and the class library's date format becomes the engine's pattern so
// that both read and write dates alike.
void StartDataSetUnit(const platform::TFormatSettings& user);

// Lets the message loop run until at least `milliseconds` have passed, the engine left as it was
// (HandleMessages).
void Wait(unsigned milliseconds);

} // namespace tz
