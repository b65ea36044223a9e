#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tz {

// What the expression layer needs to know of one field of a work area.
struct FieldInfo {
    int number = 0;    // 1-based field number within its work area
    char type = ' ';   // 'C', 'N', 'F', 'L', 'D' or 'M'
    int length = 0;
    int decimals = 0;
};

// How a work area keeps the current record: a DBF record holds every field as text; a virtual
// file or linked list holds typed values (C: length byte and text; D: length byte and date text
// in the current date style; N/F: double with decimals, 64-bit integer without; L: one byte;
// M: 32-bit block number), as the record buffer of a work area holds them.
enum class RecordLayout { DbfText, Typed };

struct FieldData {
    FieldInfo info;
    RecordLayout layout = RecordLayout::DbfText;
    bool empty = false;
    std::string_view bytes;
};

// The work areas as the expression compiler and evaluator see them. The work-area layer and the
// virtual files plug in behind it; tests use a small fake. Work-area numbers are those of the
// engine (1 to 33 for callers).
class FieldSource {
public:
    virtual ~FieldSource() = default;

    virtual int CurrentArea() const = 0;
    // The first work area 1..32 whose alias, cut to 10 characters, equals the given alias
    // (already cut to 10 characters and upper-cased); 0 when none has it.
    virtual int AreaOfAlias(std::string_view alias) const = 0;
    // The field of that work area whose name equals the given upper-cased name exactly.
    virtual std::optional<FieldInfo> FindField(int area, std::string_view name) const = 0;

    // Field `number` of the current record of the area: its description, the area's layout and
    // the field's bytes in that layout (for the typed layout the whole slot, length byte
    // included); `empty` when the table has no records at all. False when there is no such field.
    virtual bool ReadField(int area, int number, FieldData& data) const = 0;
    virtual bool RecordDeleted(int area) const = 0;
    virtual std::int32_t RecordNumber(int area) const = 0;
    // The lines of a memo in order, without their line breaks; none for block 0 or less.
    virtual std::vector<std::string> MemoLines(int area, std::int32_t block) const = 0;
};

// The source the compiler and the evaluator use; none until the work-area layer installs one.
void SetFieldSource(FieldSource* source);
FieldSource* CurrentFieldSource();

} // namespace tz
