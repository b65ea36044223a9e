#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The work-area layer never calls the index, expression, memo and virtual-file layers by name:
// each installs its table of routines when the program starts, and the engine calls a routine
// only when it is installed (an empty std::function means "not installed").
namespace tz {

struct WorkArea;

// Requests passed to the virtual-file manager for a virtual work area.
enum class VFileRequest : uint8_t {
    Close = 1,
    Delete = 2,
    Read = 3,
    Init = 4,
    Pack = 5,
    Write = 8,
    Recall = 9,
};

// What the virtual-file layer keeps in a work area; it derives its own state from this.
struct VirtualFileData {
    virtual ~VirtualFileData() = default;
};

// A compiled expression (a filter or an index key), owned by whoever compiled it.
struct CompiledExpression {
    virtual ~CompiledExpression() = default;
};

struct VirtualFileServices {
    // record: the record a read or write is about; extra: passed through from PutDbfRecord.
    std::function<void(WorkArea& area, VFileRequest request, int32_t record, int32_t extra)> request;
};

struct IndexServices {
    std::function<bool(WorkArea& area)> controls;             // an index controls the work area
    std::function<void(WorkArea& area)> closeIndexes;         // before the work area closes
    std::function<bool(WorkArea& area)> takeWriteSemaphore;   // around a change of the table
    std::function<void(WorkArea& area)> releaseWriteSemaphore;
    std::function<void(WorkArea& area)> appendNewKey;         // keys of an appended record
    std::function<void(WorkArea& area)> noteOldKeys;          // keys before a replace
    std::function<void(WorkArea& area)> replaceKeys;          // keys after a replace
    std::function<void(WorkArea& area)> reindex;              // after a pack
    // Navigation in index order: record numbers of the first, last, next and prior key (record
    // count + 1 for an empty index; next and prior give the same number when there is none
    // further), the index's own end and beginning flags, and the upkeep of its position.
    std::function<int32_t(WorkArea& area)> firstKey;
    std::function<int32_t(WorkArea& area)> lastKey;
    std::function<int32_t(WorkArea& area)> nextKey;
    std::function<int32_t(WorkArea& area)> priorKey;
    std::function<bool(WorkArea& area)> atEnd;
    std::function<bool(WorkArea& area)> atBeginning;
    std::function<void(WorkArea& area)> setEnd;
    std::function<void(WorkArea& area)> setBeginning;
    std::function<void(WorkArea& area)> synchronise;          // the controlling index on the current record
    std::function<void(WorkArea& area)> storeKeys;            // after every move
    std::function<bool()> found;                              // the last search or walk stands on its key
    std::function<void(WorkArea& area, bool on)> readSemaphore; // around every move in index order
    // The current record's key of an index slot as text, and of the controlling order ("Rec:"
    // and the record number in natural order).
    std::function<std::string(WorkArea& area, uint8_t slot)> keyText;
    std::function<std::string(WorkArea& area)> controllingKeyText;
    std::function<std::string(WorkArea& area, uint8_t slot)> indexFileName;
};

struct ExpressionServices {
    std::function<std::unique_ptr<CompiledExpression>(const std::string& text)> compile;
    std::function<bool(WorkArea& area, CompiledExpression& expression)> evaluateLogical;
};

struct MemoServices {
    // Opens the memo file of a table (name without extension); returns an engine error number.
    std::function<uint16_t(WorkArea& area, const std::string& baseName)> open;
    std::function<void(WorkArea& area)> close;
    std::function<bool(WorkArea& area)> pack;
    // The lines of the memo that starts at the block, in order, without their line breaks.
    std::function<std::vector<std::string>(WorkArea& area, int32_t block)> readLines;
};

VirtualFileServices& TzVirtualFileServices();
IndexServices& TzIndexServices();
ExpressionServices& TzExpressionServices();
MemoServices& TzMemoServices();
// Empties the four tables (engine start).
void ClearServiceTables();

} // namespace tz
