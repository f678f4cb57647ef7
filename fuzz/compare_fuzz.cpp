// Compare matching: two key sequences from the input's bytes (few distinct keys, so runs
// compete), matched and checked against the plain search of every pair in every window.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/compare_rows.hpp"

namespace {

using quorvane::render::MatchingBlock;

// The longest run of the window by trying every pair of positions; the earliest in planned,
// then in actual, among the longest.
void plain_blocks(const std::vector<int>& a, const std::vector<int>& b, std::size_t alo,
                  std::size_t ahi, std::size_t blo, std::size_t bhi,
                  std::vector<MatchingBlock>& out) {
    MatchingBlock best{alo, blo, 0};
    for (std::size_t i = alo; i < ahi; ++i) {
        for (std::size_t j = blo; j < bhi; ++j) {
            std::size_t k = 0;
            while (i + k < ahi && j + k < bhi && a[i + k] >= 0 && a[i + k] == b[j + k])
                ++k;
            if (k > best.size)
                best = {i, j, k};
        }
    }
    if (best.size == 0)
        return;
    plain_blocks(a, b, alo, best.planned, blo, best.actual, out);
    out.push_back(best);
    plain_blocks(a, b, best.planned + best.size, ahi, best.actual + best.size, bhi, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Planned keys up to the first 0xFF byte, actual keys after it; a planned 0xFE is a key
    // that no actual row has.
    std::vector<int> planned;
    std::vector<int> actual;
    std::vector<int>* side = &planned;
    for (std::size_t i = 0; i < size && i < 400; ++i) {
        if (data[i] == 0xFF && side == &planned) {
            side = &actual;
            continue;
        }
        int key = data[i] % 6;
        if (side == &planned && data[i] == 0xFE)
            key = -1;
        side->push_back(key);
    }
    std::uint64_t steps = 0;
    std::vector<MatchingBlock> found = quorvane::render::_matching_blocks(planned, actual, &steps);
    std::vector<MatchingBlock> expected;
    plain_blocks(planned, actual, 0, planned.size(), 0, actual.size(), expected);
    if (found.size() != expected.size())
        __builtin_trap();
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i].planned != expected[i].planned || found[i].actual != expected[i].actual ||
            found[i].size != expected[i].size)
            __builtin_trap();
    }
    // Each window costs a small multiple of its two sides (some eight lookups a key), and
    // every block opens at most two more windows.
    std::uint64_t sides = planned.size() + actual.size();
    if (steps > 32 * sides * (2 * found.size() + 1) + 64)
        __builtin_trap();
    return 0;
}
