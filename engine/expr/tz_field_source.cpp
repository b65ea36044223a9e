/*
 * Keeps one unowned source pointer, null until set; a later call replaces it.
 */
#include "engine/expr/tz_field_source.h"

namespace tz {
namespace {

FieldSource* installedSource = nullptr;

} // namespace

void SetFieldSource(FieldSource* source) { installedSource = source; }

FieldSource* CurrentFieldSource() { return installedSource; }

} // namespace tz
