// The bytes a table and its indexes hold after a fixed series of appends, changes, deletions and
// index builds, pinned by their fingerprints: whatever the engine does to be fast (buffered
// writes, cached nodes), the files it leaves must stay byte for byte what they were, in
// exclusive and in shared use alike.
#include "engine/index/tests/index_fixture.h"

#include "engine/index/tz_index_make.h"
#include "engine/index/tz_index_open.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

// FNV-1a, 64 bits: enough to tell any change of a file's bytes.
uint64_t fingerprint(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hex(uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

constexpr int kRows = 9000; // more records than one sorting run of a bulk build holds

Row rowOf(std::mt19937& random)
{
    const uint32_t v = random();
    char name[8];
    std::snprintf(name, sizeof name, "K%04u", v % 3001);
    char date[12];
    std::snprintf(date, sizeof date, "%02u/%02u/%04u", 1 + v % 28, 1 + (v >> 5) % 12, 1980 + (v >> 9) % 40);
    return {name, static_cast<double>(static_cast<int>(v % 200001) - 100000) / 100.0, (v & 7) == 0 ? "" : date,
            static_cast<int>(v % 13)};
}

class StoredBytesTest : public IndexTest {
protected:
    // Appends with an index kept up to date key by key, changes and deletes some records, then
    // builds a second index in bulk and closes everything.
    void writeFiles(const std::string& openExtra)
    {
        open(openExtra);
        tz::Index_On("nombre", "NOMBRE");
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
        std::mt19937 random(2024);
        for (int i = 0; i < kRows; ++i)
            append(rowOf(random));
        for (int32_t r = 7; r <= kRows; r += 97) {
            goTo(r);
            replaceCurrent(rowOf(random));
        }
        const bool shared = !tz::CurrentWorkArea()->exclusive;
        for (int32_t r = 5; r <= kRows; r += 301) {
            goTo(r);
            if (shared)
                tz::RLock();
            tz::DeleteRec();
            if (shared)
                tz::Unlock();
        }
        tz::CloseIndexes();
        tz::Index_On("valor", "VALOR");
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
        tz::CloseArea();
        ASSERT_EQ(tz::TzErrorCode, 0) << tz::TzErrorMsg;
    }

    std::string fingerprints()
    {
        std::vector<uint8_t> table = bytesOf("TABLA.DBF");
        // The header's date of last change is today's.
        for (size_t i = 1; i <= 3 && i < table.size(); ++i)
            table[i] = 0;
        return "TABLA.DBF " + hex(fingerprint(table)) + " NOMBRE.NDX " + hex(fingerprint(bytesOf("NOMBRE.NDX"))) +
               " VALOR.NDX " + hex(fingerprint(bytesOf("VALOR.NDX")));
    }
};

const char* const kExpected =
    "TABLA.DBF b5314708e4e17326 NOMBRE.NDX ab6381752f2ccc28 VALOR.NDX e270bd65243e0d53";

TEST_F(StoredBytesTest, ExclusiveTableAndIndexesKeepTheirBytes)
{
    writeFiles(" EXCLUSIVE");
    EXPECT_EQ(fingerprints(), kExpected);
    EXPECT_TRUE(check("NOMBRE.NDX").ok()) << check("NOMBRE.NDX").text();
    EXPECT_TRUE(check("VALOR.NDX").ok()) << check("VALOR.NDX").text();
}

TEST_F(StoredBytesTest, SharedTableAndIndexesKeepTheirBytes)
{
    writeFiles("");
    EXPECT_EQ(fingerprints(), kExpected);
}

} // namespace
