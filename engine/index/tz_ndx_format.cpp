/*
 * Lays out, checks and reads the anchor page of an index file, and normalises key expressions.
 * Make and AnchorHeadProblem derive the entry size and the keys per node with the same two
 * functions, so a change to either also decides which existing files are accepted. The functions
 * work on pages and sizes in memory; reading and writing the file is left to the caller.
 */
#include "engine/index/tz_ndx_format.h"

#include <algorithm>
#include <cstring>

namespace tz {

uint16_t EntrySizeFor(uint16_t keyLength)
{
    // The 8 bytes are the child page and the record number. A key of 10 takes 12 bytes, so its
    // entry has 20.
    return static_cast<uint16_t>(8 + (keyLength + 3) / 4 * 4);
}

uint16_t MaxKeysFor(uint16_t entrySize)
{
    // Of the 512 bytes, 4 hold the count and 4 stay free for the rightmost child in the slot after
    // the last entry. With entries of 12 bytes, 42 of them end at 508 and that child fills 508 to
    // 511.
    return static_cast<uint16_t>(504 / entrySize);
}

AnchorHead AnchorHead::Make(char keyType, uint16_t keyLength, bool unique)
{
    AnchorHead head;
    head.SetRootPage(1);
    head.SetPageCount(2);
    head.bytes[9] = static_cast<uint8_t>(keyType);
    Put16(&head.bytes[12], keyLength);
    const uint16_t entrySize = EntrySizeFor(keyLength);
    Put16(&head.bytes[14], MaxKeysFor(entrySize));
    Put16(&head.bytes[16], keyType == 'C' ? 0 : 1);
    Put16(&head.bytes[18], entrySize);
    head.bytes[23] = unique ? 1 : 0;
    return head;
}

std::string AnchorHeadProblem(const AnchorHead& head, uint64_t fileSize)
{
    const char type = head.KeyType();
    if (type != 'C' && type != 'N' && type != 'F' && type != 'D')
        return "unknown key type";
    const uint16_t length = head.KeyLength();
    if (length < 1 || length > kMaxKeyLength || (type != 'C' && length != 8))
        return "key length out of range";
    // The entry size is compared first, so MaxKeysFor divides only by a size known to be right and
    // never by zero.
    if (head.EntrySize() != EntrySizeFor(length) || head.MaxKeys() != MaxKeysFor(head.EntrySize()))
        return "entry size does not fit the key length";
    // Only whole pages count: a file of 1024 bytes has two, so its root can only be page 1.
    const uint64_t pagesInFile = fileSize / kNdxPageSize;
    if (head.RootPage() < 1 || head.RootPage() >= pagesInFile)
        return "root page outside the file";
    if (head.PageCount() < 2)
        return "page count below 2";
    return {};
}

AnchorTail ReadAnchorTail(const NdxPage& anchor)
{
    AnchorTail tail;
    const auto notCount = static_cast<int32_t>(Get32(&anchor[kCheckNotOffset]));
    const auto count = static_cast<int32_t>(Get32(&anchor[kCheckCountOffset]));
    // A tail of zeros fails here, since the complement of 0 is -1; the caller then gets valid
    // false and a count of -1.
    if (notCount != ~count)
        return tail;
    tail.valid = true;
    tail.recordCount = count;
    const char* name = reinterpret_cast<const char*>(&anchor[kTableNameOffset]);
    // A name of 12 characters fills the field without a zero byte, hence the bounded length.
    tail.tableName.assign(name, strnlen(name, kTableNameLength));
    return tail;
}

void WriteAnchorCount(NdxPage& anchor, int32_t recordCount)
{
    Put32(&anchor[kCheckCountOffset], static_cast<uint32_t>(recordCount));
    Put32(&anchor[kCheckNotOffset], static_cast<uint32_t>(~recordCount));
}

void WriteAnchorTail(NdxPage& anchor, int32_t recordCount, std::string_view tableName)
{
    WriteAnchorCount(anchor, recordCount);
    // Clears up to the end of the page, so a shorter name leaves nothing of a longer one behind
    // it.
    std::fill(anchor.begin() + kTableNameOffset, anchor.end(), 0);
    const size_t n = std::min(tableName.size(), kTableNameLength);
    std::memcpy(&anchor[kTableNameOffset], tableName.data(), n);
}

std::string AnchorExpression(const NdxPage& anchor)
{
    const char* text = reinterpret_cast<const char*>(&anchor[kExpressionOffset]);
    return std::string(text, strnlen(text, kMaxKeyLength));
}

NdxPage MakeAnchorPage(const AnchorHead& head, std::string_view storedExpression, int32_t recordCount,
                       std::string_view tableName)
{
    NdxPage page{};
    std::copy(head.bytes.begin(), head.bytes.end(), page.begin());
    // Cut to 100, so that the last byte of the 101-byte area keeps the zero from the empty page.
    const size_t n = std::min<size_t>(storedExpression.size(), kMaxKeyLength);
    std::memcpy(&page[kExpressionOffset], storedExpression.data(), n);
    WriteAnchorTail(page, recordCount, tableName);
    return page;
}

std::string NormaliseExpression(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    char quote = 0;
    for (char c : text) {
        if (quote != 0) {
            // Only the kind of quote that opened the text closes it; the other kind is copied as
            // it is. So name = 'a b' becomes NAME="a b", and after an unclosed quote the rest
            // stays unchanged.
            if (c == quote) {
                out += '"';
                quote = 0;
            } else {
                out += c;
            }
        } else if (c == '"' || c == '\'') {
            out += '"';
            quote = c;
        } else if (c == ' ' || c == '\t') {
            continue;
        } else if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
        } else {
            out += c;
        }
    }
    return out;
}

const std::string& KeyMakerMarker()
{
    static const std::string marker =
        NormaliseExpression("User defined KeyMaker was used to build this index");
    return marker;
}

} // namespace tz
