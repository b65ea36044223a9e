#include "platform/core/crc32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The check computed bit by bit, as the polynomial's definition reads.
uint32_t BitByBit(uint32_t crc, std::string_view bytes)
{
    uint32_t c = ~crc;
    for (const char b : bytes) {
        c ^= static_cast<unsigned char>(b);
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

std::string RandomBytes(std::mt19937& random, std::size_t size)
{
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST(Crc32, TheValueOfTheNineDigitsIsTheOnePublished)
{
    EXPECT_EQ(platform::Crc32(0, "123456789"), 0xCBF43926u);
    EXPECT_EQ(platform::Crc32(0, ""), 0u);
}

// Every length up to a few hundred bytes (below, at and beyond each stride the check takes), some
// lengths of many strides, from every alignment and any running value.
TEST(Crc32, AgreesWithTheCheckComputedBitByBit)
{
    std::mt19937 random(20261217);
    const std::string bytes = RandomBytes(random, (std::size_t{1} << 20) + 64);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 300; ++size)
        sizes.push_back(size);
    for (std::size_t size : {1023u, 4096u, 65536u + 13u, (1u << 20) + 7u})
        sizes.push_back(size);
    for (const std::size_t size : sizes) {
        for (std::size_t from = 0; from < 16; from += size > 300 ? 5 : 1) {
            const uint32_t crc = static_cast<uint32_t>(random());
            const std::string_view part(bytes.data() + from, size);
            ASSERT_EQ(platform::Crc32(crc, part), BitByBit(crc, part)) << size << " bytes from " << from;
            ASSERT_EQ(platform::Crc32(0, part), BitByBit(0, part)) << size << " bytes from " << from;
        }
    }
    // Bytes all set or all clear: the running value's inversion shows in neither.
    for (const char fill : {'\0', '\xFF'}) {
        const std::string same(1000, fill);
        EXPECT_EQ(platform::Crc32(0, same), BitByBit(0, same));
    }
}

// The value of a whole, taken part by part as an entry is read piece by piece, is the whole's.
TEST(Crc32, TheValueOfTheWholeIsThatOfItsPartsInTurn)
{
    std::mt19937 random(7);
    const std::string bytes = RandomBytes(random, 200000);
    const uint32_t whole = BitByBit(0, bytes);
    for (int round = 0; round < 20; ++round) {
        uint32_t crc = 0;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t part = std::min<std::size_t>(bytes.size() - at, random() % (round < 10 ? 100 : 70000));
            crc = platform::Crc32(crc, std::string_view(bytes).substr(at, part));
            at += part;
        }
        EXPECT_EQ(crc, whole) << round;
    }
}

} // namespace
