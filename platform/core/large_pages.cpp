#include "platform/core/large_pages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// The allocator's largest threshold: a block above it always has a mapping of its own.
constexpr int kFromTheHeapUpTo = 32 << 20;
// The stretch marked: blocks just under the threshold, taken one after another from the heap.
constexpr std::size_t kBlocks = 8;
constexpr std::size_t kBlock = std::size_t{30} << 20;

} // namespace

bool AdviseLargePages(void* from, std::size_t bytes)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t first = (begin + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t end = (begin + bytes) / kLargePage * kLargePage;
    return first < end && ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
}

void HeapInLargePages()
{
#if defined(__SANITIZE_ADDRESS__)
    return;
#else
    if (mallopt(M_MMAP_THRESHOLD, kFromTheHeapUpTo) == 0 || mallopt(M_TRIM_THRESHOLD, -1) == 0)
        return;
    // Blocks never written take address space only; freed, they join the heap's free top.
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < kBlocks; ++i)
        if (void* block = std::malloc(kBlock))
            blocks.push_back(block);
    if (!blocks.empty()) {
        const auto [first, last] = std::minmax_element(blocks.begin(), blocks.end());
        auto* from = static_cast<char*>(*first);
        AdviseLargePages(from, static_cast<std::size_t>(static_cast<char*>(*last) - from) + kBlock);
    }
    for (void* block : blocks)
        std::free(block);
#endif
}

} // namespace platform
