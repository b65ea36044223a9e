#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Services that every unit of the table engine shares: process-wide switches, OEM/ANSI text,
// trimming, the local date, the tick clock and file-name pieces.
namespace tz {

extern bool TzAnsiTables;        // the next table opened holds ANSI text (else OEM)
extern bool TzHideDeleted;       // navigation skips records marked deleted
extern bool TzAutoFixCount;      // a table being opened takes its record count from the file size
extern bool TzFlushWrites;       // every record write is followed by a flush
extern uint8_t TzMemoType;       // version byte of new tables with memo fields
extern uint16_t TzMemoBlockSize; // block size of new memo files

std::string AnsiToOemStr(std::string_view text);
std::string OemToAnsiStr(std::string_view text);

// Without the leading and/or trailing characters whose code is below 33.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

struct LocalDateParts {
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t dayOfWeek; // 0 = Sunday
};
LocalDateParts LocalDate();

// Time since the machine started in ticks of the 18.2-Hz PC clock.
uint32_t ClockTicks();

// File names. Both "\" and "/" separate folders; the case of a name is kept as given.
struct FileNameParts {
    std::string dir;  // ends in its separator unless empty
    std::string name; // without extension, at most 64 characters
    std::string ext;  // with its dot, at most 64 characters
};
FileNameParts SplitFileName(std::string_view path);
std::string DefaultExtension(std::string_view path, std::string_view ext);
std::string ForceExtension(std::string_view path, std::string_view ext);
std::string StripExtension(std::string_view path);
// Absolute against the current folder, "/" as separator.
std::string FullFileName(std::string_view path);

} // namespace tz
