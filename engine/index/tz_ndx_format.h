#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The index file as it lies on disk: 512-byte pages, page 0 the anchor, node pages from 1, all
// integers little-endian. Everything that reads or writes bytes of an index file goes through here.
namespace tz {

constexpr size_t kNdxPageSize = 512;
constexpr uint16_t kMaxKeyLength = 100;
constexpr size_t kAnchorHeadSize = 24;
constexpr size_t kExpressionOffset = 24;
constexpr size_t kExpressionArea = 101; // the expression and its zero byte
constexpr size_t kCheckNotOffset = 488;
constexpr size_t kCheckCountOffset = 492;
constexpr size_t kTableNameOffset = 496;
constexpr size_t kTableNameLength = 12;
constexpr size_t kNodeEntriesOffset = 4;

using NdxPage = std::array<uint8_t, kNdxPageSize>;

// Little-endian integers in node and anchor bytes; inline, since every key comparison among
// equal keys and every entry read takes one.
inline uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline void Put16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void Put32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// 8 + the key length rounded up to a multiple of 4.
uint16_t EntrySizeFor(uint16_t keyLength);
// Entries per node: 504 div entry size.
uint16_t MaxKeysFor(uint16_t entrySize);

// Bytes 0..23 of the anchor, kept as they stand in the file and written back byte for byte.
struct AnchorHead {
    std::array<uint8_t, kAnchorHeadSize> bytes{};

    uint32_t RootPage() const { return Get32(&bytes[0]); }
    uint32_t PageCount() const { return Get32(&bytes[4]); }
    char KeyType() const { return static_cast<char>(bytes[9]); }
    uint16_t KeyLength() const { return Get16(&bytes[12]); }
    uint16_t MaxKeys() const { return Get16(&bytes[14]); }
    uint16_t NumericKey() const { return Get16(&bytes[16]); }
    uint16_t EntrySize() const { return Get16(&bytes[18]); }
    bool Unique() const { return bytes[23] != 0; }

    void SetRootPage(uint32_t page) { Put32(&bytes[0], page); }
    void SetPageCount(uint32_t count) { Put32(&bytes[4], count); }

    // A fresh head for a key of this type and length: root 1, page count 2.
    static AnchorHead Make(char keyType, uint16_t keyLength, bool unique);
};

// What is wrong with a head read from a file of that many bytes; empty when it can be used. The
// sizes must agree with the key length, the type letter must be known, and the root and page
// count must lie inside the file.
std::string AnchorHeadProblem(const AnchorHead& head, uint64_t fileSize);

// The verification tail: the record count and its bitwise NOT, and the table's file name.
struct AnchorTail {
    bool valid = false;
    int32_t recordCount = -1;
    std::string tableName;
};
AnchorTail ReadAnchorTail(const NdxPage& anchor);
// The record count and its complement, the verification of the anchor.
void WriteAnchorCount(NdxPage& anchor, int32_t recordCount);
void WriteAnchorTail(NdxPage& anchor, int32_t recordCount, std::string_view tableName);

// The expression area of an anchor, up to its zero byte, at most 100 characters.
std::string AnchorExpression(const NdxPage& anchor);
// A whole anchor page: head, expression (as the file holds it) and verification tail.
NdxPage MakeAnchorPage(const AnchorHead& head, std::string_view storedExpression, int32_t recordCount,
                       std::string_view tableName);

// Outside quotes: blanks and tabs removed, letters a..z in capitals; both quote characters
// become the double quote; quoted text stays as it is.
std::string NormaliseExpression(std::string_view text);
// The normalised form of the text that marks an index built with a key-maker routine.
const std::string& KeyMakerMarker();

// Node pages: entry count at 0, entries from 4 (child page, record number, key, padding), and in
// an inner node the rightmost child in the child field of entry slot n.
class NodeView {
public:
    NodeView(uint8_t* page, uint16_t entrySize) : page_(page), entrySize_(entrySize) {}

    uint16_t Count() const { return Get16(page_); }
    void SetCount(uint16_t n) { Put16(page_, n); }
    uint8_t* Entry(size_t i) const { return page_ + kNodeEntriesOffset + i * entrySize_; }
    uint32_t Child(size_t i) const { return Get32(Entry(i)); }
    uint32_t Record(size_t i) const { return Get32(Entry(i) + 4); }
    uint8_t* Key(size_t i) const { return Entry(i) + 8; }
    void SetChild(size_t i, uint32_t page) { Put32(Entry(i), page); }
    void SetRecord(size_t i, uint32_t record) { Put32(Entry(i) + 4, record); }
    // A leaf has 0 in the child field of its first entry.
    bool IsLeaf() const { return Child(0) == 0; }
    // The 16-bit word after the count: the modified flag of a node held in memory.
    bool Modified() const { return Get16(page_ + 2) != 0; }
    void SetModified(bool on) { Put16(page_ + 2, on ? 1 : 0); }

private:
    uint8_t* page_;
    uint16_t entrySize_;
};

} // namespace tz
