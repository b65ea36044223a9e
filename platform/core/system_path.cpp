/*
 * Turns CP1252 names with either folder separator into paths on the disk, and such paths back into
 * names. SystemPath cuts a name into components and settles them from left to right, each inside
 * the folder found so far: the exact spelling in UTF-8 wins, and only when it is missing is the
 * folder listed and compared ignoring case. Listed entries are converted back to CP1252 for that
 * comparison, because case folding works on single bytes. Nothing is kept between calls, so each
 * call looks at the disk again.
 */
#include "platform/core/system_path.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// Unicode code points of CP1252 0x80..0x9F; the five unassigned bytes keep their C1 control.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F)
        return kCp1252High[c - 0x80];
    return c;
}

char ByteOf(char32_t cp)
{
    // Code points 0x80 to 0x9F go to the table too: the five unassigned bytes stand there as
    // themselves, the others have no entry and end as "?".
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are enough here, since no CP1252 character lies above 0x2122. Byte 0x80 is
        // code point 0x20AC and becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8FromCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text)
        AppendUtf8(out, CodePointOf(c));
    return out;
}

// Bytes that are not valid UTF-8 become "?", as do characters CP1252 cannot hold.
std::string Cp1252FromUtf8(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The high bits of the lead byte tell how many continuation bytes follow; a stray
        // continuation byte gives -1. The second test below keeps a sequence cut off by the end of
        // the text from being read past it.
        int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + extra >= text.size()) {
            out += '?';
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes.
        char32_t cp = lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (cont & 0x3F);
        }
        if (!valid) {
            out += '?';
            // Only the lead byte is passed over, so that the bytes after it are read afresh: C3 41
            // gives "?A".
            ++i;
            continue;
        }
        out += ByteOf(cp);
        i += extra + 1;
    }
    return out;
}

unsigned char FoldCase(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // 0xF7 is the division sign; folding it would make it equal to the multiplication sign 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    // These three letters lie 16, not 32, above their capitals: 0x9A folds to 0x8A.
    if (c == 0x9A || c == 0x9C || c == 0x9E)
        return static_cast<unsigned char>(c - 16);
    if (c == 0xFF)
        return 0x9F;
    return c;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Empty components are kept, for the caller to interpret: "\a\" gives "", "a" and "", and an empty
// name gives one empty component.
std::vector<std::string> SplitComponents(std::string_view name)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : name) {
        if (IsSeparator(c)) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

// Looks at the entry itself without following a link, so a link whose target is gone still counts
// as existing. An error counts as missing.
bool Exists(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// The entry of the folder whose name matches ignoring case; the smallest such name when there are
// several, so that the choice does not depend on the order of the folder listing.
std::string FindIgnoringCase(const std::filesystem::path& folder, std::string_view component)
{
    std::error_code ec;
    // An empty folder path means the current folder, as for the first component of a relative
    // name. A folder that cannot be listed gives an empty result, the same as no match.
    std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, ec);
    std::string best;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (SameNameIgnoringCase(Cp1252FromUtf8(entry), component) && (best.empty() || entry < best))
            best = entry;
    }
    return best;
}

} // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(static_cast<unsigned char>(x)) == FoldCase(static_cast<unsigned char>(y));
           });
}

std::filesystem::path SystemPath(std::string_view name)
{
    std::vector<std::string> parts = SplitComponents(name);
    std::filesystem::path result;
    bool parentExists = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // An empty first component followed by others means the name began with a separator, so
        // the path starts at the root. Other empty components, from doubled or trailing
        // separators, are skipped.
        if (i == 0 && part.empty() && parts.size() > 1) {
            result = "/";
            continue;
        }
        if (part.empty())
            continue;
        std::string utf8 = Utf8FromCp1252(part);
        std::filesystem::path exact = result / utf8;
        // Once a component is missing, nothing below it can be looked up, so the rest is appended
        // as written. "." and ".." are taken as they are, because a folder listing does not return
        // them.
        if (!parentExists || part == "." || part == ".." || Exists(exact)) {
            parentExists = parentExists && Exists(exact);
            result = exact;
            continue;
        }
        std::string found = FindIgnoringCase(result, part);
        if (found.empty()) {
            // The missing component keeps the case it was written in, which is the name a newly
            // created file gets.
            parentExists = false;
            result = exact;
        } else {
            result /= found;
        }
    }
    // A trailing separator was lost with the empty components; appending an empty one puts it
    // back, so "data\" becomes "data/".
    if (!name.empty() && IsSeparator(name.back()) && !result.empty() && result != "/")
        result /= "";
    return result;
}

std::string NameFromSystemPath(const std::filesystem::path& path)
{
    // A character outside CP1252 arrives as "?". FindIgnoringCase converts entries the same way,
    // so SystemPath can still match such a name to an entry.
    std::string name = Cp1252FromUtf8(path.string());
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

} // namespace platform
