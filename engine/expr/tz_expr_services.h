#pragma once

#include "engine/expr/tz_field_source.h"

// The expression layer plugged into the engine: the work areas as the source of field names and
// values, and the compile and evaluate services through which the work-area layer reaches
// filters.
namespace tz {

// The engine's work areas as the compiler and the evaluator see them: a table's fields are read
// as the text of its current raw record, a virtual file's from its typed record buffer.
class WorkAreaFields : public FieldSource {
public:
    int CurrentArea() const override;
    int AreaOfAlias(std::string_view alias) const override;
    std::optional<FieldInfo> FindField(int area, std::string_view name) const override;
    bool ReadField(int area, int number, FieldData& data) const override;
    bool RecordDeleted(int area) const override;
    int32_t RecordNumber(int area) const override;
    std::vector<std::string> MemoLines(int area, int32_t block) const override;
};

// Installs the work areas as the field source and fills the engine's expression services; run
// at program start after the engine has started (which empties the service tables).
void InstallExpressionServices();

} // namespace tz
