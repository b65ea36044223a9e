#pragma once

#include "engine/expr/tz_field_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tz::testing {

// Work areas held in memory for the expression tests: each field of a record is kept as the bytes
// the area's layout gives it (DBF text, or the typed slots of a virtual file).
class FakeFieldSource : public FieldSource {
public:
    // fields and names run in parallel, as do records and deleted, so entries must be added to
    // both of a pair. A record holds one string per field, in field order.
    struct Area {
        std::string alias;
        std::vector<FieldInfo> fields;
        std::vector<std::string> names;
        RecordLayout layout = RecordLayout::DbfText;
        std::vector<std::vector<std::string>> records;
        std::vector<bool> deleted;
        size_t current = 0; // 0-based index of the current record
        std::map<int32_t, std::vector<std::string>> memos;
    };

    Area& AddArea(int number, std::string alias, RecordLayout layout = RecordLayout::DbfText)
    {
        // A number already in use gives back the existing area with its fields and records. The
        // reference stays valid when other areas are added, because map nodes do not move.
        Area& area = areas_[number];
        area.alias = std::move(alias);
        area.layout = layout;
        return area;
    }

    static void AddField(Area& area, std::string name, char type, int length, int decimals = 0)
    {
        // Field numbers start at 1: the first field is added while the list is empty and gets 0 +
        // 1.
        area.fields.push_back({static_cast<int>(area.fields.size()) + 1, type, length, decimals});
        area.names.push_back(std::move(name));
    }

    // A DBF record from field texts: C padded with blanks, numbers right-aligned.
    static void AddDbfRecord(Area& area, const std::vector<std::string>& values, bool deleted = false)
    {
        std::vector<std::string> record;
        for (size_t i = 0; i < area.fields.size(); ++i) {
            const FieldInfo& field = area.fields[i];
            // A missing value becomes blanks for the whole field. In a numeric field of length 6,
            // 7.25 gets two blanks in front.
            std::string value = i < values.size() ? values[i] : std::string();
            const size_t length = static_cast<size_t>(field.length);
            if (value.size() < length) {
                const bool rightAligned = field.type == 'N' || field.type == 'F' || field.type == 'M';
                value = rightAligned ? std::string(length - value.size(), ' ') + value
                                     : value + std::string(length - value.size(), ' ');
            }
            // Values longer than the field lose their right end, numbers included.
            record.push_back(value.substr(0, length));
        }
        area.records.push_back(std::move(record));
        area.deleted.push_back(deleted);
    }

    void SetCurrentArea(int area) { current_ = area; }
    Area& area(int number) { return areas_.at(number); }

    int CurrentArea() const override { return current_; }

    int AreaOfAlias(std::string_view alias) const override
    {
        // Only the first 10 characters of the stored alias are compared, with case, against the
        // whole argument. Areas above 32 are passed over, the lowest matching number wins, and 0
        // means no match.
        for (const auto& [number, area] : areas_)
            if (number <= 32 && std::string_view(area.alias).substr(0, 10) == alias)
                return number;
        return 0;
    }

    std::optional<FieldInfo> FindField(int number, std::string_view name) const override
    {
        const Area* area = Find(number);
        if (!area)
            return std::nullopt;
        for (size_t i = 0; i < area->names.size(); ++i)
            if (area->names[i] == name)
                return area->fields[i];
        return std::nullopt;
    }

    bool ReadField(int number, int field, FieldData& data) const override
    {
        const Area* area = Find(number);
        if (!area || field < 1 || static_cast<size_t>(field) > area->fields.size())
            return false;
        data.info = area->fields[static_cast<size_t>(field) - 1];
        data.layout = area->layout;
        // An area without records still succeeds, with empty set and no bytes, so the caller can
        // tell it from an unknown field.
        data.empty = area->records.empty();
        // The view points into the stored record, so it lasts only while that string is unchanged.
        // current must be a valid index whenever there are records.
        data.bytes = data.empty ? std::string_view() : std::string_view(area->records[area->current][static_cast<size_t>(field) - 1]);
        return true;
    }

    bool RecordDeleted(int number) const override
    {
        const Area* area = Find(number);
        return area && !area->records.empty() && area->deleted[area->current];
    }

    int32_t RecordNumber(int number) const override
    {
        const Area* area = Find(number);
        // An area without records reports 1, since current starts at 0. An unknown area reports 0.
        return area ? static_cast<int32_t>(area->current) + 1 : 0;
    }

    std::vector<std::string> MemoLines(int number, int32_t block) const override
    {
        const Area* area = Find(number);
        // Block numbers start at 1, so zero or a negative number means no memo.
        if (!area || block <= 0)
            return {};
        auto it = area->memos.find(block);
        return it == area->memos.end() ? std::vector<std::string>() : it->second;
    }

private:
    const Area* Find(int number) const
    {
        auto it = areas_.find(number);
        return it == areas_.end() ? nullptr : &it->second;
    }

    std::map<int, Area> areas_;
    int current_ = 1;
};

// Typed slots of a virtual-file record.
inline std::string TypedText(const std::string& text, size_t length)
{
    // The slot takes length + 1 bytes: AB with length 4 is the byte 2, the two letters and two
    // blanks. The text must be no longer than length.
    std::string slot(1, static_cast<char>(text.size()));
    slot += text;
    slot.resize(length + 1, ' ');
    return slot;
}

inline std::string TypedDouble(double value)
{
    // The eight bytes are copied in the machine's own order, the form in which a double lies in
    // the record buffer.
    std::string slot(sizeof value, '\0');
    std::memcpy(slot.data(), &value, sizeof value);
    return slot;
}

inline std::string TypedInteger(int64_t value)
{
    std::string slot(sizeof value, '\0');
    std::memcpy(slot.data(), &value, sizeof value);
    return slot;
}

} // namespace tz::testing
