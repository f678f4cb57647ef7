#include "render/compare_rows.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "quorvane/quorvane.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::detail {
namespace {

constexpr char UNIT_SEPARATOR = '\x1f';

struct Block {
    std::size_t a;
    std::size_t b;
    std::size_t size;
};

// Longest matching blocks of two sequences of small integers (keys interned as ids; -1 for
// a planned key that no actual row has). The actual positions are indexed by key once, so
// one window costs the number of equal pairs it holds, not the product of its sides.
class BlockFinder {
  public:
    BlockFinder(const std::vector<int>& a, const std::vector<int>& b, std::size_t key_count)
        : a_(a),
          b_(b),
          positions_(key_count),
          length_(2, std::vector<std::size_t>(b.size())),
          stamp_(2, std::vector<std::uint64_t>(b.size(), 0)) {
        for (std::size_t j = 0; j < b.size(); ++j)
            positions_[static_cast<std::size_t>(b[j])].push_back(j);
    }

    // Every matching run, in order.
    std::vector<Block> matching_blocks() {
        std::vector<Block> blocks;
        struct Window {
            std::size_t alo, ahi, blo, bhi;
        };
        std::vector<Window> pending{{0, a_.size(), 0, b_.size()}};
        while (!pending.empty()) {
            Window w = pending.back();
            pending.pop_back();
            Block found = longest(w.alo, w.ahi, w.blo, w.bhi);
            if (found.size == 0)
                continue;
            blocks.push_back(found);
            if (w.alo < found.a && w.blo < found.b)
                pending.push_back({w.alo, found.a, w.blo, found.b});
            if (found.a + found.size < w.ahi && found.b + found.size < w.bhi) {
                pending.push_back({found.a + found.size, w.ahi, found.b + found.size, w.bhi});
            }
        }
        std::sort(blocks.begin(), blocks.end(),
                  [](const Block& x, const Block& y) { return x.a < y.a; });
        return blocks;
    }

  private:
    // The longest run in the window; of equal lengths the one starting first in a, then in
    // b. length_[side][j] is the length of the run ending at (i, j), valid when its stamp
    // is the current row's; two alternating rows, and stamps instead of clearing them.
    Block longest(std::size_t alo, std::size_t ahi, std::size_t blo, std::size_t bhi) {
        Block best{alo, blo, 0};
        generation_ += 2;  // no stamp of an earlier window can pass as the previous row
        for (std::size_t i = alo; i < ahi; ++i, ++generation_) {
            int key = a_[i];
            std::size_t now = generation_ & 1;
            std::size_t before = now ^ 1;
            if (key < 0)
                continue;
            const std::vector<std::size_t>& js = positions_[static_cast<std::size_t>(key)];
            for (auto it = std::lower_bound(js.begin(), js.end(), blo); it != js.end(); ++it) {
                std::size_t j = *it;
                if (j >= bhi)
                    break;
                std::size_t k = 1;
                if (j > blo && stamp_[before][j - 1] == generation_ - 1)
                    k = length_[before][j - 1] + 1;
                length_[now][j] = k;
                stamp_[now][j] = generation_;
                if (k > best.size)
                    best = {i + 1 - k, j + 1 - k, k};
            }
        }
        return best;
    }

    const std::vector<int>& a_;
    const std::vector<int>& b_;
    std::vector<std::vector<std::size_t>> positions_;
    std::vector<std::vector<std::size_t>> length_;
    std::vector<std::vector<std::uint64_t>> stamp_;
    std::uint64_t generation_ = 1;
};

}  // namespace

CompareRow::CompareRow(std::optional<Row> planned_row, std::optional<Row> actual_row, int index)
    : planned(std::move(planned_row)), actual(std::move(actual_row)), row_index(index) {
    if (!planned && !actual)
        throw Error("compare row requires planned and/or actual data");
    const Row& base = actual ? *actual : *planned;
    depth = base.depth;
    number = planned ? planned->number : actual->number;
    task = base.task;
}

std::string CompareRow::description() const {
    if (actual && !actual->task->description.empty())
        return actual->task->description;
    return planned ? planned->task->description : std::string();
}

std::string _compare_key(const Row& row) {
    if (support::truthy(row.task->id))
        return "id:" + support::text_form(row.task->id);
    std::string key = "path:";
    for (std::size_t i = 0; i < row.path_key.size(); ++i) {
        if (i > 0)
            key += UNIT_SEPARATOR;
        key += row.path_key[i];
    }
    return key;
}

std::vector<CompareRow> _merge_compare_rows(const std::vector<Row>& planned_rows,
                                            const std::vector<Row>& actual_rows) {
    std::vector<CompareRow> merged;
    merged.reserve(planned_rows.size() + actual_rows.size());
    auto finish = [&merged] {
        for (std::size_t i = 0; i < merged.size(); ++i)
            merged[i].row_index = static_cast<int>(i);
        return std::move(merged);
    };
    if (planned_rows.empty() || actual_rows.empty()) {
        for (const Row& row : planned_rows)
            merged.emplace_back(row, std::nullopt);
        for (const Row& row : actual_rows)
            merged.emplace_back(std::nullopt, row);
        return finish();
    }

    std::unordered_map<std::string, int> ids;
    std::vector<int> actual_keys;
    actual_keys.reserve(actual_rows.size());
    for (const Row& row : actual_rows) {
        auto [it, added] = ids.try_emplace(_compare_key(row), static_cast<int>(ids.size()));
        actual_keys.push_back(it->second);
    }
    std::vector<int> planned_keys;
    planned_keys.reserve(planned_rows.size());
    for (const Row& row : planned_rows) {
        auto it = ids.find(_compare_key(row));
        planned_keys.push_back(it == ids.end() ? -1 : it->second);
    }

    std::vector<Block> blocks =
        BlockFinder(planned_keys, actual_keys, ids.size()).matching_blocks();
    // A closing empty run makes the gap after the last run one more gap like the others.
    blocks.push_back({planned_rows.size(), actual_rows.size(), 0});
    std::size_t pa = 0;
    std::size_t pb = 0;
    for (const Block& block : blocks) {
        for (; pa < block.a; ++pa)
            merged.emplace_back(planned_rows[pa], std::nullopt);
        for (; pb < block.b; ++pb)
            merged.emplace_back(std::nullopt, actual_rows[pb]);
        for (std::size_t k = 0; k < block.size; ++k, ++pa, ++pb)
            merged.emplace_back(planned_rows[pa], actual_rows[pb]);
    }
    return finish();
}

std::vector<CompareRow> _prepare_compare_rows(const ChartConfig& planned, const ChartConfig& actual,
                                              int render_depth) {
    if (render_depth < 0)
        throw Error("render_depth must be >= 0");
    std::vector<Row> planned_rows =
        _flatten(planned.tasks, planned.style, 0, 0, std::nullopt, "", render_depth);
    std::vector<Row> actual_rows =
        _flatten(actual.tasks, actual.style, 0, 0, std::nullopt, "", render_depth);
    if (planned_rows.empty() && actual_rows.empty())
        throw Error("No tasks to render.");
    return _merge_compare_rows(planned_rows, actual_rows);
}

std::string _compare_display_name(const CompareRow& row) {
    if (row.is_added())
        return "(" + row.task->name + ")";
    return row.task->name;
}

std::string _compare_title(const ChartConfig& planned, const ChartConfig& actual) {
    std::string planned_title = support::strip(planned.title);
    std::string actual_title = support::strip(actual.title);
    if (!planned_title.empty() && !actual_title.empty() && planned_title != actual_title)
        return planned_title + " vs " + actual_title;
    return planned_title.empty() ? actual_title : planned_title;
}

}  // namespace quorvane::detail
