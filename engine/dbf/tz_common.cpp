/*
 * Holds the switches that the engine's units read, plus small text, clock and file-name helpers
 * that keep no state between calls. The extension helpers all work on the pieces SplitFileName
 * cuts out, while FullFileName only turns separators round and puts the current folder in front.
 * None of the helpers sets an engine error code.
 */
#include "engine/dbf/tz_common.h"

#include "platform/core/code_page.h"

#include <cmath>
#include <ctime>
#include <filesystem>

namespace tz {

bool TzAnsiTables = false;
bool TzHideDeleted = false;
bool TzAutoFixCount = false;
bool TzFlushWrites = false;
uint8_t TzMemoType = 0x8B;
uint16_t TzMemoBlockSize = 512;

namespace {

constexpr size_t kNamePartLimit = 64;

bool isTrimmed(char c)
{
    // Without the cast, a letter such as 0x82 would be negative where char is signed and would be
    // trimmed as a blank.
    return static_cast<unsigned char>(c) < 33;
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/' || c == ':';
}

} // namespace

std::string AnsiToOemStr(std::string_view text)
{
    return platform::ansiToOem(text);
}

std::string OemToAnsiStr(std::string_view text)
{
    return platform::oemToAnsi(text);
}

std::string TrimLeft(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && isTrimmed(text[first]))
        ++first;
    return std::string(text.substr(first));
}

std::string TrimRight(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && isTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text)
{
    return TrimLeft(TrimRight(text));
}

LocalDateParts LocalDate()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
            static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
}

uint32_t ClockTicks()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    double ms = static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
    // Rounded to the nearest tick: 10 s give 182.06, hence 182.
    return static_cast<uint32_t>(std::llround(ms / 1000.0 * 18.20648193));
}

// The dot is looked for after the last separator only, so a dot in a folder name starts no
// extension. "C:\data\a.b.dbf" gives "C:\data\", "a.b" and ".dbf"; without a dot the extension is
// empty.
FileNameParts SplitFileName(std::string_view path)
{
    size_t nameStart = path.size();
    while (nameStart > 0 && !isSeparator(path[nameStart - 1]))
        --nameStart;
    std::string_view file = path.substr(nameStart);
    size_t dot = file.rfind('.');
    if (dot == std::string_view::npos)
        dot = file.size();
    return {std::string(path.substr(0, nameStart)), std::string(file.substr(0, std::min(dot, kNamePartLimit))),
            std::string(file.substr(dot, kNamePartLimit))};
}

// A path that has an extension, even a lone dot, comes back unchanged. Otherwise blanks at the end
// of the name go first, so that "a  " becomes "a.DBF".
std::string DefaultExtension(std::string_view path, std::string_view ext)
{
    FileNameParts parts = SplitFileName(path);
    if (!parts.ext.empty())
        return std::string(path);
    return parts.dir + TrimRight(parts.name) + "." + std::string(ext.substr(0, kNamePartLimit));
}

std::string ForceExtension(std::string_view path, std::string_view ext)
{
    FileNameParts parts = SplitFileName(path);
    return parts.dir + parts.name + "." + std::string(ext.substr(0, kNamePartLimit));
}

std::string StripExtension(std::string_view path)
{
    FileNameParts parts = SplitFileName(path);
    return parts.dir + parts.name;
}

std::string FullFileName(std::string_view path)
{
    std::string slashed(path);
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    // An absolute path returns here with its "." and ".." parts still in it; only a relative one
    // is normalised below, by text alone and without looking at the disk.
    if (!slashed.empty() && slashed[0] == '/')
        return slashed;
    std::string cwd = platform::utf8ToAnsi(std::filesystem::current_path().string());
    if (cwd.empty() || cwd.back() != '/')
        cwd += '/';
    return std::filesystem::path(cwd + slashed).lexically_normal().string();
}

} // namespace tz
