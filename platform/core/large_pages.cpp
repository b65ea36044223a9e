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
// The allocator's own words between two blocks it took one after the other.
constexpr std::ptrdiff_t kBlockSeam = 64;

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
    // Every thread takes its memory from this heap too: a thread's first allocation would map a
    // heap of its own, whose pages are all fresh, while it races the others for the mapping lock.
    mallopt(M_ARENA_MAX, 1);
    // Blocks never written take address space only; freed, they join the heap's free top.
    std::vector<char*> blocks;
    for (std::size_t i = 0; i < kBlocks; ++i)
        if (void* block = std::malloc(kBlock))
            blocks.push_back(static_cast<char*>(block));
    std::sort(blocks.begin(), blocks.end());
    // Blocks one right after another (the heap grown in one stretch) are marked as one stretch;
    // a block the allocator had to map elsewhere is marked alone, and nothing between is touched.
    for (std::size_t first = 0, last = 0; first < blocks.size(); first = ++last) {
        while (last + 1 < blocks.size() && blocks[last + 1] - (blocks[last] + kBlock) < kBlockSeam)
            ++last;
        AdviseLargePages(blocks[first], static_cast<std::size_t>(blocks[last] + kBlock - blocks[first]));
    }
    for (char* block : blocks)
        std::free(block);
#endif
}

} // namespace platform
