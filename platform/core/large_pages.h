#pragma once

// The heap of a program that works through models of many megabytes, taken in large pages where
// the system offers them for the asking: each page of memory first written costs a fault, and
// where faults are dear (a virtual machine) an opening or a first calculation pays more for its
// fresh memory than for its work. A large page takes one fault for what costs hundreds otherwise.
#include <cstddef>

namespace platform {

// To be called first thing in the program, before its threads start: blocks up to the allocator's
// largest threshold come from the heap, the heap is no longer given back to the system as it
// shrinks, every thread allocates from it, and a stretch of it is reserved (address space only)
// and marked for large pages. Where the system has no large pages to give, or another allocator
// stands in (the sanitizers'), it changes nothing that matters.
void HeapInLargePages();

// Marks for large pages the whole large pages that lie within [from, from + bytes) of memory this
// process has mapped; false when there is none, or the system refuses.
bool AdviseLargePages(void* from, std::size_t bytes);

} // namespace platform
