// The command's heap: once advised, the allocations that follow lie in a range of large
// pages that starts on a 2 MiB boundary. Runs in a process of its own whose main advises
// the heap before anything else allocates much.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/memory.hpp"

// AddressSanitizer brings an allocator of its own, which the heap's set-up does not reach.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_GLIBC_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_GLIBC_MALLOC 0
#endif
#endif
#ifndef QUORVANE_GLIBC_MALLOC
#define QUORVANE_GLIBC_MALLOC 1
#endif

namespace {

constexpr std::uintptr_t LARGE_PAGE = 2 << 20;

// The mapping of /proc/self/smaps that holds `address`: its start, flags and large pages.
struct Mapping {
    std::uintptr_t start = 0;
    std::string flags;
    long huge_kb = -1;
};

Mapping mapping_of(const void* address) {
    auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Mapping found;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> lo >> dash >> hi && dash == '-') {
            if (inside)
                break;
            inside = lo <= at && at < hi;
            found.start = lo;
        } else if (inside && line.rfind("AnonHugePages:", 0) == 0) {
            found.huge_kb = std::stol(line.substr(14));
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            found.flags = line.substr(8) + " ";
        }
    }
    return inside ? found : Mapping{};
}

std::string transparent_huge_pages() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string setting;
    std::getline(in, setting);
    return setting;
}

TEST(Heap, AllocationsLieInLargePagesFromA2MiBBoundary) {
    if (!QUORVANE_GLIBC_MALLOC)
        GTEST_SKIP() << "the sanitizer's allocator replaces glibc's";
    // Below the mapping threshold: from the heap.
    constexpr std::size_t SIZE = 6 << 20;
    auto* block = static_cast<unsigned char*>(std::malloc(SIZE));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, SIZE);
    Mapping m = mapping_of(block);
    ASSERT_NE(m.start, 0u);
    EXPECT_EQ(m.start % LARGE_PAGE, 0u) << std::hex << m.start;
    EXPECT_NE(m.flags.find(" hg "), std::string::npos) << m.flags;
    // 6 MiB written hold at least two whole large pages, where the system gives them.
    if (transparent_huge_pages().find("[never]") == std::string::npos) {
        EXPECT_GE(m.huge_kb, 4096) << "large pages of the mapping";
    }
    std::free(block);
}

}  // namespace

int main(int argc, char** argv) {
    quorvane::cli::set_up_heap();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
