#include "platform/core/crc32.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLATFORM_CRC32_FOLDS 1
#endif

namespace platform {

namespace {

// Byte by byte, as every processor can.
uint32_t crc32Bytes(uint32_t crc, const unsigned char* bytes, std::size_t size)
{
    return static_cast<uint32_t>(crc32_z(crc, bytes, size));
}

#ifdef PLATFORM_CRC32_FOLDS

// The bytes are taken as one polynomial over two elements, the first bit of each byte its highest
// term, and the check is that polynomial's remainder. Sixteen bytes are folded onto the sixteen
// that lie a stride further on, multiplied by x to the stride's bits modulo the polynomial: the
// remainder of the whole stays as it was, and what is left at last is sixteen bytes whose
// remainder is the whole's, found byte by byte. Each constant is x^n modulo 0x104C11DB7, its bits
// reflected and shifted up by one, n the stride's bits plus or minus 32 for the first and second
// eight bytes of a block.
constexpr long long kFold512First = 0x154442BD4;  // x^544
constexpr long long kFold512Second = 0x1C6E41596; // x^480
constexpr long long kFold128First = 0x1751997D0;  // x^160
constexpr long long kFold128Second = 0x0CCAA009E; // x^96

constexpr std::size_t kBlock = 16;
constexpr std::size_t kFourBlocks = 4 * kBlock;

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i block, __m128i constants, __m128i onto)
{
    const __m128i first = _mm_clmulepi64_si128(block, constants, 0x00);
    const __m128i second = _mm_clmulepi64_si128(block, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(first, second), onto);
}

__attribute__((target("pclmul,sse2"))) inline __m128i load(const unsigned char* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// At least sixteen bytes: four blocks folded at a time while sixty-four remain, then one.
__attribute__((target("pclmul,sse2"))) uint32_t crc32Folding(uint32_t crc, const unsigned char* bytes, std::size_t size)
{
    const __m128i by128 = _mm_set_epi64x(kFold128Second, kFold128First);
    // The running value enters inverted, as the bytes' first 32 bits.
    const __m128i start = _mm_cvtsi32_si128(static_cast<int>(~crc));
    std::size_t at = 0;
    __m128i x;
    if (size >= kFourBlocks) {
        const __m128i by512 = _mm_set_epi64x(kFold512Second, kFold512First);
        __m128i a0 = _mm_xor_si128(load(bytes), start);
        __m128i a1 = load(bytes + kBlock);
        __m128i a2 = load(bytes + 2 * kBlock);
        __m128i a3 = load(bytes + 3 * kBlock);
        for (at = kFourBlocks; size - at >= kFourBlocks; at += kFourBlocks) {
            a0 = fold(a0, by512, load(bytes + at));
            a1 = fold(a1, by512, load(bytes + at + kBlock));
            a2 = fold(a2, by512, load(bytes + at + 2 * kBlock));
            a3 = fold(a3, by512, load(bytes + at + 3 * kBlock));
        }
        x = fold(fold(fold(a0, by128, a1), by128, a2), by128, a3);
    } else {
        x = _mm_xor_si128(load(bytes), start);
        at = kBlock;
    }
    for (; size - at >= kBlock; at += kBlock)
        x = fold(x, by128, load(bytes + at));
    alignas(16) unsigned char left[kBlock];
    _mm_store_si128(reinterpret_cast<__m128i*>(left), x);
    // The running value is in them already: they are checked from an empty register, which the
    // byte-by-byte check, inverting what it is given, takes as all bits set.
    return crc32Bytes(crc32Bytes(0xFFFFFFFFu, left, kBlock), bytes + at, size - at);
}

bool processorFolds()
{
    static const bool folds = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return folds;
}

#endif

} // namespace

uint32_t Crc32(uint32_t crc, std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
#ifdef PLATFORM_CRC32_FOLDS
    if (bytes.size() >= kBlock && processorFolds())
        return crc32Folding(crc, data, bytes.size());
#endif
    return crc32Bytes(crc, data, bytes.size());
}

} // namespace platform
