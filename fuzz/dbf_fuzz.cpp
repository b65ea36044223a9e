// Opens arbitrary bytes as a DBF table and reads, formats and rewrites every record: a damaged
// table must be refused with an engine error or read within its bounds.
#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// A header can claim far more records than the file holds; this bounds the time spent on one
// input.
constexpr int32_t kRecordLimit = 64;

const std::string& scratchFile()
{
    static const std::string name = "/tmp/ktx-dbf-fuzz-" + std::to_string(getpid()) + ".dbf";
    return name;
}

// Reading stops at the first engine error. The writes come last, so that they do not alter what is
// read: the first record goes back as it was read, if there is one, and then a blank one is
// appended.
void readEverything()
{
    int32_t count = tz::RecCount();
    for (int32_t r = 1; r <= count && r <= kRecordLimit && tz::TzErrorCode == 0; ++r) {
        tz::ReadRecord(*tz::CurrentWorkArea(), r);
        for (uint8_t f = 1; f <= tz::FieldCount(); ++f)
            tz::FieldAsText(f);
        tz::Peek(1, r);
    }
    if (count > 0) {
        tz::ReadRecord(*tz::CurrentWorkArea(), 1);
        tz::Replace();
    }
    tz::ClearRecord();
    tz::Append();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The engine is started once and serves all the inputs of the process.
    static bool started = [] {
        tz::StartEngine();
        return true;
    }();
    (void)started;
    FILE* out = std::fopen(scratchFile().c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    // The error state is global and would otherwise carry over from the previous input.
    tz::ResetErrorState();
    tz::SetAutoHandling(false);
    // The parity of the size picks the setting without using up a byte: 33 bytes give false, 34
    // give true.
    tz::TzAnsiTables = size % 2 == 0;
    tz::Select(1);
    tz::Use(scratchFile() + " EXCLUSIVE");
    if (tz::TzErrorCode == 0 && tz::CurrentWorkArea())
        readEverything();
    // Done for refused tables too, since the next input uses the same area and file name.
    tz::CloseArea();
    std::remove(scratchFile().c_str());
    return 0;
}
