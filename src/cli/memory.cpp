#include "cli/memory.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace quorvane::cli {

namespace {

// Heap reserved, and advised, in one piece at start. The task table of a 100 000-task plan
// with 270 000 links peaks at about 340 MB: with 256 MiB its last part took 4 KiB pages, and
// clearing them was a tenth of its time; with 512 MiB it took 1.76 s instead of 1.94 s
// (medians of 5 side by side, busy 2-core machine), the other benchmarks the same.
constexpr int RESERVED_HEAP = 512 << 20;
// Allocations up to this size come from the heap instead of a mapping of their own (glibc's
// largest setting), so that picture strips and large tables share the advised heap.
constexpr int LARGEST_HEAP_CHUNK = 32 << 20;
// The size of a large page, and the alignment it needs.
constexpr std::uintptr_t LARGE_PAGE = 2 << 20;
// glibc's chunk header before each block, and the size word a request gains.
constexpr std::uintptr_t CHUNK_HEADER = 2 * sizeof(std::size_t);
constexpr std::uintptr_t SIZE_WORD = sizeof(std::size_t);

}  // namespace

// On the virtual machines we measure on, the first touch of a 4 KiB page costs 25 to 35 us
// (6 MiB of fresh memory: 38-52 ms in 4 KiB pages, 0.6-1.1 ms in 2 MiB pages). Side by side,
// before and after this: a 10-task PNG 0.184 s and 0.110 s, the table CSV of 10 000 tasks
// 0.379 s and 0.205 s, a 1000-task SVG 0.409 s and 0.267 s. Transparent huge pages are usually
// given only to memory that asks for them (madvise mode), and glibc's own switch for that is
// an environment variable read before main. So the heap is grown once by RESERVED_HEAP,
// which costs address space and no memory, and that range is advised; glibc keeps it (no
// trimming), so every later allocation up to that size lands in it.
//
// Only whole, aligned 2 MiB pieces can be large pages, and the heap starts anywhere (address
// randomisation): allocations from its free end up to the first 2 MiB boundary took 4 KiB
// pages, 1 MiB on average, about 250 page faults. A block that is never used now fills that
// stretch (address space only: its pages are never touched), so that allocations start on
// the boundary.
//
// Without fast bins, small blocks freed go to the thread cache or are merged at once, instead
// of piling up until glibc merges them all, which it does whenever a block of 64 KiB or more
// is freed (every growth of a large vector): that pass was 4 % of the task table of a
// 100 000-task plan with links. Side by side (medians of 5, busy 2-core machine), that
// table took 2.02 s instead of 2.42 s, the one with dates given 0.93 s instead of 1.02 s;
// medians of 11, the 10 000-task table CSV 0.068 s instead of 0.097 s, the 1000-task SVG
// 0.136 s instead of 0.155 s, the 10-task PNG and the 1000-task PNG the same.
void set_up_heap() {
    mallopt(M_MXFAST, 0);
    if (mallopt(M_MMAP_THRESHOLD, LARGEST_HEAP_CHUNK) == 0 ||
        mallopt(M_TOP_PAD, RESERVED_HEAP) == 0 || mallopt(M_TRIM_THRESHOLD, 2 * RESERVED_HEAP) == 0)
        return;
    // A block larger than any free space in the heap makes it grow by the pad now.
    void* block = std::malloc(1 << 20);
    if (block == nullptr)
        return;
    auto start = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // The block came from the heap only when it lies below the program break (and then the
    // reserve lies beyond the boundary below).
    if (start >= end || end - start < static_cast<std::uintptr_t>(RESERVED_HEAP))
        return;
    // Freed, the block went back to the heap's free end, its header first; a block taking
    // all of it up to the boundary comes from there too (a large request, which no small
    // free block fits). Too short a stretch is lengthened by a whole large page. The range
    // is advised first: the filler writes the header of the free end at the boundary, and a
    // 2 MiB piece touched before it is advised keeps small pages.
    std::uintptr_t chunk = start - CHUNK_HEADER;
    std::uintptr_t aligned = (chunk + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    if (aligned - chunk < LARGE_PAGE / 2)
        aligned += LARGE_PAGE;
    madvise(reinterpret_cast<void*>(aligned), end - aligned, MADV_HUGEPAGE);
    void* filler = std::malloc(aligned - chunk - SIZE_WORD);
    if (filler != block)
        std::free(filler);
}

}  // namespace quorvane::cli
