#pragma once

#include "engine/index/tz_index_node.h"

#include <string>

// Building an index file for the table of the current work area from scratch.
namespace tz {

// Writes the index file (closed again at the end); the error state tells success.
void MakeIndex(const std::string& fileName, const KeyMaker& keyMaker, const std::string& expression, bool unique,
               bool descending, bool soundex);
// The option words " UNIQUE", " SOUNDEX", " DESCENDING" and " NOCACHE" are taken out of the name.
void MakeIndexFromExpression(const std::string& expression, const std::string& fileNameWithOptions);
void MakeIndexWithKeyMaker(const KeyMaker& keyMaker, const std::string& fileNameWithOptions);

struct IndexOptions {
    bool unique = false;
    bool soundex = false;
    bool descending = false;
    bool noCache = false;
};
// Takes the option words out of the name (whole words, any case) and trims it.
IndexOptions TakeIndexOptions(std::string& name);
// The name with the extension NDX when it has none and the table's folder in front when it names
// no folder; its case is kept.
std::string IndexPathOf(const std::string& name);
// The table's file name and extension without folder, as the anchor's tail holds it.
std::string AnchorTableName();
// The expression or marker as the anchor holds it (OEM for an OEM table).
std::string StoredExpression(const IndexDesc& index);

} // namespace tz
