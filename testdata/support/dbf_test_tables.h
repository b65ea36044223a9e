#pragma once

#include "engine/dbf/tz_dbf.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A field of a table made for a test, by its type and size alone.
struct FieldShape {
    char type;
    uint8_t length;
    uint8_t decimals;
    uint16_t gapBefore = 0; // bytes of the record in front of the field that belong to no field
};

// A table of those fields, named F0, F1, ... in order, laid out one after another behind the
// deletion mark, its raw record blank.
inline tz::DbfTable tableOf(const std::vector<FieldShape>& shapes)
{
    tz::DbfTable table;
    uint32_t offset = 1;
    for (const FieldShape& shape : shapes) {
        offset += shape.gapBefore;
        table.fields.push_back({"F" + std::to_string(table.fields.size()), shape.type, shape.length, shape.decimals,
                                static_cast<uint16_t>(offset)});
        offset += shape.length;
    }
    table.recordLength = static_cast<uint16_t>(offset);
    table.raw.assign(offset, ' ');
    return table;
}

// The record buffer that a table which did not write the record reads from its bytes: every text
// parsed, nothing taken from what the writer remembers.
inline std::vector<uint8_t> ReadByAnotherTable(const tz::DbfTable& writer)
{
    tz::DbfTable reader;
    reader.fields = writer.fields;
    reader.raw = writer.raw;
    std::vector<uint8_t> parsed(tz::RecordBufferSize(writer.fields), 0);
    tz::RawToRecordBuffer(reader, parsed.data());
    return parsed;
}

} // namespace testsupport
