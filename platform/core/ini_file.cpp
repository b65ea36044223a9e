/*
 * Reads and updates settings kept as lines of text, holding only the file name between calls. A
 * read goes through ReadValue, which loads the lines, finds the section and then the key, and
 * strips the quotes; the typed readers convert that text. A write loads the same lines, changes or
 * inserts what it needs and hands the whole list to WriteLines. The helpers pass positions in that
 * list, so a range or index holds only until lines are inserted.
 */
#include "platform/core/ini_file.h"

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text)
{
    auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Callers trim first, so blanks inside the quotes survive. The size test keeps a lone quote from
// counting as both ends.
std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The lines of the file without their ends; an empty list for a missing file, nothing for a file
// that exists but cannot be read (a write must not replace what it could not read).
std::optional<std::vector<std::string>> ReadLines(const std::string& fileName)
{
    std::vector<std::string> lines;
    std::filesystem::path path = systemPath(fileName);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec) || ec)
            return std::nullopt;
        return lines;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    // A final line end adds no empty line, so rewriting does not lengthen the file:
    // "a\r\n\r\nb\r\n" gives "a", "" and "b".
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The name of a "[Section]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    std::string_view text = Trim(line);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    text.remove_prefix(1);
    auto close = text.find(']');
    // A header without its closing bracket still counts, so "[Main" names Main. "[]" gives an
    // empty name, which still ends the section before it.
    return Trim(close == std::string_view::npos ? text : text.substr(0, close));
}

// Both views point into the parsed line and last only as long as it does.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    // Splitting at the first equals sign leaves later ones in the value: "a=b=c" is key "a", value
    // "b=c".
    auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// Lines [begin, end) of the first section of that name; begin is the header line.
struct SectionRange {
    std::size_t begin;
    std::size_t end;
};

std::optional<SectionRange> FindSection(const std::vector<std::string>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(lines[i]);
        if (!name || !sameNameIgnoringCase(*name, section))
            continue;
        std::size_t end = i + 1;
        // Any header ends the section, even one repeating its name, so keys under a second header
        // of that name are not found.
        while (end < lines.size() && !SectionName(lines[end]))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

// Starts after the header; of duplicate keys the first wins, for reads and writes alike.
std::optional<std::size_t> FindKey(const std::vector<std::string>& lines, SectionRange range, std::string_view key)
{
    for (std::size_t i = range.begin + 1; i < range.end; ++i) {
        auto entry = ParseKeyLine(lines[i]);
        if (entry && sameNameIgnoringCase(entry->key, key))
            return i;
    }
    return std::nullopt;
}

// Written beside the old file and renamed over it, so that a failed write never leaves half a file.
bool WriteLines(const std::string& fileName, const std::vector<std::string>& lines)
{
    std::string bytes;
    // Every line gets CR LF, including the last and those that were read with a bare LF.
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return ReplaceFile(resolvePath(fileName), bytes) == 0;
}

// The sign comes before the base prefix, and the whole text must be digits: "-$10" gives -16,
// while "12 px" and a bare "$" give nothing.
std::optional<int32_t> ParseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (base == 16) {
        // Colours and masks are written as eight hexadecimal digits: they fill the 32 bits.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        auto bits = static_cast<uint32_t>(magnitude);
        // Eight digits may set the sign bit, so "$FFFFFFFF" reads as -1. Negating as unsigned
        // wraps without overflow.
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (magnitude > (negative ? 2147483648ull : 2147483647ull))
        return std::nullopt;
    // Negated in 64 bits because 2147483648, the magnitude of the lowest value, does not fit in
    // int32_t.
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}

std::optional<std::string> ReadValue(const std::string& fileName, std::string_view section, std::string_view key)
{
    auto lines = ReadLines(fileName);
    if (!lines)
        return std::nullopt;
    auto range = FindSection(*lines, section);
    if (!range)
        return std::nullopt;
    auto index = FindKey(*lines, *range, key);
    if (!index)
        return std::nullopt;
    // FindKey has already parsed this line, so the result is present. The copy is needed because
    // the views point into lines, which ends with this call.
    return std::string(Unquote(ParseKeyLine((*lines)[*index])->value));
}

} // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    // A key with nothing after the equals sign reads as an empty string, not as the default.
    return ReadValue(fileName_, section, key).value_or(std::string(defaultValue));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const
{
    auto text = ReadValue(fileName_, section, key);
    if (!text)
        return defaultValue;
    return ParseInteger(*text).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // Words such as "true" are not numbers and so give the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    auto read = ReadLines(fileName_);
    // Stops before any write when an existing file could not be read; a missing one gives an empty
    // list and is built from nothing.
    if (!read)
        return false;
    std::vector<std::string>& lines = *read;
    std::string keyLine = std::string(key) + "=" + std::string(value);
    auto range = FindSection(lines, section);
    if (!range) {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(keyLine);
        return WriteLines(fileName_, lines);
    }
    if (auto index = FindKey(lines, *range, key)) {
        // Keeps the key's spelling from the file, not the caller's. The new string is complete
        // before it replaces the line the key view points into.
        lines[*index] = std::string(ParseKeyLine(lines[*index])->key) + "=" + std::string(value);
        return WriteLines(fileName_, lines);
    }
    // A new key goes after the last line of the section that is not blank.
    std::size_t insertAt = range->end;
    // With the header at 3, a key at 4, blanks at 5 and 6 and the end at 7, the new key goes in at
    // 5. The lower bound keeps it below the header.
    while (insertAt > range->begin + 1 && Trim(lines[insertAt - 1]).empty())
        --insertAt;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), keyLine);
    return WriteLines(fileName_, lines);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

} // namespace platform
