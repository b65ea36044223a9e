/*
 * Reads the whole index file into memory, decodes the anchor page at offset 0 and then walks the
 * tree of 512-byte pages from the root. Problems are gathered as text in a Report instead of being
 * thrown, so one call can show several. The tree is walked only when the anchor passes, because
 * page offsets, entry size and key length all come from it. The walk hands each subtree the
 * separator keys around it as bounds and appends leaf entries from left to right, which gives the
 * order that run() checks at the end.
 */
#pragma once

// An index checker for the tests that reads an index file by its published layout alone (it
// shares no code with the engine's reader): the anchor, the page count, the key order, the
// bounds of every subtree and the leaf entries in order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace ndxcheck {

// Equality is by the key's bytes, stricter than compareKeys for numbers: minus zero and zero
// differ here but compare as 0 there.
struct LeafEntry {
    std::string key; // key-length bytes
    uint32_t record;
    bool operator==(const LeafEntry& o) const { return key == o.key && record == o.record; }
};

// The anchor fields keep their defaults when the file size is wrong, and entries stays empty when
// an anchor check fails, so look at ok() before relying on them.
struct Report {
    std::vector<std::string> problems;
    char keyType = 0;
    unsigned keyLength = 0;
    unsigned maxKeys = 0;
    bool unique = false;
    uint32_t root = 0;
    uint32_t pageCount = 0;
    std::string expression;
    bool tailValid = false;
    int32_t tailCount = 0;
    std::string tailTable;
    std::vector<LeafEntry> entries; // in tree order
    bool ok() const { return problems.empty(); }
    std::string text() const
    {
        std::string all;
        for (const auto& p : problems)
            all += p + "\n";
        return all;
    }
};

inline uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    // The bytes promote to int; the top one is widened to uint32_t first so that a value of 0x80
    // or more is not shifted into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
inline unsigned le16(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

// Negative, zero or positive as the index orders the two keys: bytes for C, doubles otherwise.
inline int compareKeys(char type, const std::string& a, const std::string& b)
{
    if (type == 'C') {
        // The length is taken from a, so both keys must be equally long, as those from keyAt are.
        int c = std::memcmp(a.data(), b.data(), a.size());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    double x, y;
    // Copied out because the string's bytes need not be aligned for a double.
    std::memcpy(&x, a.data(), 8);
    std::memcpy(&y, b.data(), 8);
    return x < y ? -1 : x > y ? 1 : 0;
}

class Checker {
public:
    explicit Checker(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    Report run()
    {
        // Two pages are the least: the anchor and one node. A file that could not be opened leaves
        // no bytes and is reported here too.
        if (bytes_.size() < 1024 || bytes_.size() % 512 != 0) {
            fail("file size " + std::to_string(bytes_.size()) + " is not a whole number of pages >= 2");
            return r_;
        }
        r_.root = le32(bytes_, 0);
        r_.pageCount = le32(bytes_, 4);
        r_.keyType = static_cast<char>(bytes_[9]);
        r_.keyLength = le16(bytes_, 12);
        r_.maxKeys = le16(bytes_, 14);
        const unsigned numeric = le16(bytes_, 16);
        entrySize_ = le16(bytes_, 18);
        r_.unique = bytes_[23] != 0;
        // The text ends at the first zero byte, or after 101 bytes when there is none.
        for (size_t i = 24; i < 125 && bytes_[i]; ++i)
            r_.expression += static_cast<char>(bytes_[i]);
        const int32_t notCount = static_cast<int32_t>(le32(bytes_, 488));
        r_.tailCount = static_cast<int32_t>(le32(bytes_, 492));
        // The count is stored beside its complement, so a count of 3 needs -4 at 488. A mismatch
        // is only noted in the report and is not a problem.
        r_.tailValid = notCount == ~r_.tailCount;
        for (size_t i = 496; i < 508 && bytes_[i]; ++i)
            r_.tailTable += static_cast<char>(bytes_[i]);

        if (std::string("CNFD").find(r_.keyType) == std::string::npos)
            fail("key type letter");
        if (r_.keyLength < 1 || r_.keyLength > 100)
            fail("key length");
        // The key is padded to a multiple of four after two 4-byte words: length 10 gives 8 + 12 =
        // 20, and then 504 / 20 = 25 keys at most.
        if (entrySize_ != 8 + (r_.keyLength + 3) / 4 * 4)
            fail("entry size");
        // The zero test comes first to keep the division from running on a zero entry size.
        if (entrySize_ == 0 || r_.maxKeys != 504 / entrySize_)
            fail("max keys");
        if (numeric != (r_.keyType == 'C' ? 0u : 1u))
            fail("numeric word");
        if (bytes_[8] != 0 || bytes_[10] != 0 || bytes_[11] != 0 || bytes_[20] || bytes_[21] || bytes_[22])
            fail("reserved anchor bytes not zero");
        if (r_.pageCount != bytes_.size() / 512)
            fail("page count " + std::to_string(r_.pageCount) + " but the file holds " +
                 std::to_string(bytes_.size() / 512) + " pages");
        if (r_.root < 1 || r_.root >= r_.pageCount)
            fail("root page out of range");
        // The walk computes offsets from these values, so it must not start on an anchor that
        // failed.
        if (!r_.ok())
            return r_;
        std::string none;
        walk(r_.root, nullptr, nullptr, 0);
        // Compares neighbours across leaf borders as well; equal keys pass.
        for (size_t i = 1; i < r_.entries.size(); ++i)
            if (compareKeys(r_.keyType, r_.entries[i - 1].key, r_.entries[i].key) > 0)
                fail("leaf keys out of order at entry " + std::to_string(i));
        return r_;
    }

private:
    void fail(const std::string& what) { r_.problems.push_back(what); }

    std::string keyAt(uint32_t page, unsigned i) const
    {
        // A page has 4 bytes before its entries, and an entry has child and record words before
        // its key. With 20-byte entries, entry 2 of page 1 has its key at 512 + 4 + 40 + 8 = 564.
        const size_t at = page * 512 + 4 + i * entrySize_ + 8;
        return std::string(bytes_.begin() + at, bytes_.begin() + at + r_.keyLength);
    }
    uint32_t wordAt(uint32_t page, unsigned i, unsigned field) const
    {
        return le32(bytes_, page * 512 + 4 + i * entrySize_ + field * 4);
    }

    // Keys of the subtree must lie in [low, high] (either bound may be open).
    void walk(uint32_t page, const std::string* low, const std::string* high, int depth)
    {
        if (page < 1 || page >= r_.pageCount) {
            fail("child page " + std::to_string(page) + " outside the file");
            return;
        }
        // Remembering the pages also ends the recursion when a child points back to a page above
        // it.
        if (!seen_.insert(page).second) {
            fail("page " + std::to_string(page) + " reached twice");
            return;
        }
        if (depth > 64) {
            fail("tree deeper than 64");
            return;
        }
        const unsigned n = le16(bytes_, page * 512);
        // Stops here because a larger count would make the entry reads run past the page; most
        // later faults are recorded and the walk goes on.
        if (n > r_.maxKeys) {
            fail("page " + std::to_string(page) + " holds " + std::to_string(n) + " entries");
            return;
        }
        if (le16(bytes_, page * 512 + 2) != 0)
            fail("page " + std::to_string(page) + " has a non-zero word at 2");
        // The first child word decides the kind for the whole page; an empty page with a zero
        // there counts as a leaf.
        const bool leaf = wordAt(page, 0, 0) == 0;
        std::string previous;
        for (unsigned i = 0; i < n; ++i) {
            std::string key = keyAt(page, i);
            if (low && compareKeys(r_.keyType, key, *low) < 0)
                fail("page " + std::to_string(page) + " key below its subtree's lower bound");
            if (high && compareKeys(r_.keyType, key, *high) > 0)
                fail("page " + std::to_string(page) + " key above its subtree's upper bound");
            if (i > 0 && compareKeys(r_.keyType, previous, key) > 0)
                fail("page " + std::to_string(page) + " keys out of order");
            if (leaf) {
                if (wordAt(page, i, 0) != 0)
                    fail("leaf page " + std::to_string(page) + " entry with a child");
                r_.entries.push_back({key, wordAt(page, i, 1)});
            } else {
                if (wordAt(page, i, 1) != 0)
                    fail("inner page " + std::to_string(page) + " entry with a record number");
                // The child lies between the preceding key and this one, both inclusive, so
                // duplicates may span subtrees. The first child inherits the page's own lower
                // bound.
                walk(wordAt(page, i, 0), i > 0 ? &previous : low, &key, depth + 1);
            }
            // Must follow the recursive walk, which still holds a pointer to the preceding key as
            // its lower bound.
            previous = key;
        }
        // An inner page has one child more than keys, its word following the last entry. It still
        // fits in a full page: 25 entries of 20 bytes put it at 504.
        if (!leaf)
            walk(wordAt(page, n, 0), n > 0 ? &previous : low, high, depth + 1);
    }

    std::vector<uint8_t> bytes_;
    unsigned entrySize_ = 0;
    std::set<uint32_t> seen_;
    Report r_;
};

inline Report check(const std::string& path)
{
    return Checker(path).run();
}

} // namespace ndxcheck
