#include "render/compare_rows.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "quorvane/quorvane.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {
namespace {

constexpr char UNIT_SEPARATOR = '\x1f';

// Longest matching blocks of two sequences of small integers (keys interned as ids; -1 for
// a planned key that no actual row has). Each window builds a suffix automaton over its
// shorter side and walks the other side through it, so one window costs the sum of its
// sides, whatever the keys repeat: the whole matching is at most the number of blocks times
// the length of the sequences, and close to linear when the plans mostly agree.
class BlockFinder {
  public:
    BlockFinder(const std::vector<int>& a, const std::vector<int>& b, std::uint64_t* steps)
        : a_(a), b_(b), steps_(steps) {}

    // Every matching run, in order.
    std::vector<MatchingBlock> matching_blocks() {
        std::vector<MatchingBlock> blocks;
        struct Window {
            std::size_t alo, ahi, blo, bhi;
        };
        std::vector<Window> pending{{0, a_.size(), 0, b_.size()}};
        while (!pending.empty()) {
            Window w = pending.back();
            pending.pop_back();
            if (w.alo == w.ahi || w.blo == w.bhi)
                continue;
            MatchingBlock found = longest(w.alo, w.ahi, w.blo, w.bhi);
            if (found.size == 0)
                continue;
            blocks.push_back(found);
            pending.push_back({w.alo, found.planned, w.blo, found.actual});
            pending.push_back(
                {found.planned + found.size, w.ahi, found.actual + found.size, w.bhi});
        }
        std::sort(blocks.begin(), blocks.end(), [](const MatchingBlock& x, const MatchingBlock& y) {
            return x.planned < y.planned;
        });
        return blocks;
    }

  private:
    using Id = std::uint32_t;
    static constexpr Id NONE = 0xFFFFFFFF;

    // A state: the length of its longest text, its suffix link, where its texts first end
    // on the built side, and the first of its edges.
    struct State {
        Id len;
        Id link;
        Id first_end;
        Id head;
    };
    // An edge: its key, source and target, the source's next edge and its table slot.
    struct Edge {
        int key;
        Id from;
        Id to;
        Id next;
        std::size_t slot;
    };

    // The longest run in the window; of equal lengths the one starting first in a, then in
    // b. Walking one side through the automaton of the other gives, at each position, the
    // longest run of the window ending there, and the state reached knows where its text
    // first ends on the built side: among runs of the greatest length, the earliest start on
    // the walked side comes first, and on the built side the state gives it.
    MatchingBlock longest(std::size_t alo, std::size_t ahi, std::size_t blo, std::size_t bhi) {
        bool build_a = ahi - alo < bhi - blo;
        const std::vector<int>& built = build_a ? a_ : b_;
        const std::vector<int>& walked = build_a ? b_ : a_;
        std::size_t built_lo = build_a ? alo : blo;
        std::size_t walk_lo = build_a ? blo : alo;
        std::size_t walk_hi = build_a ? bhi : ahi;
        build(built, built_lo, build_a ? ahi : bhi);
        MatchingBlock best{alo, blo, 0};
        Id state = 0;
        std::size_t length = 0;
        for (std::size_t i = walk_lo; i < walk_hi; ++i) {
            int key = walked[i];
            if (key < 0) {
                state = 0;
                length = 0;
                continue;
            }
            Id next = edges_at(state, key);
            while (next == NONE && state != 0) {
                state = states_[state].link;
                length = states_[state].len;
                next = edges_at(state, key);
            }
            if (next == NONE) {
                length = 0;
                continue;
            }
            state = edges_[next].to;
            ++length;
            if (length < best.size)
                continue;
            std::size_t walk_start = i + 1 - length;
            std::size_t built_start = built_lo + states_[state].first_end + 1 - length;
            MatchingBlock found = build_a ? MatchingBlock{built_start, walk_start, length}
                                          : MatchingBlock{walk_start, built_start, length};
            if (length > best.size || found.planned < best.planned ||
                (found.planned == best.planned && found.actual < best.actual))
                best = found;
        }
        return best;
    }

    // The suffix automaton of keys[lo, hi), positions counted from lo, in arrays kept from
    // window to window.
    void build(const std::vector<int>& keys, std::size_t lo, std::size_t hi) {
        std::size_t n = hi - lo;
        states_.clear();
        states_.reserve(2 * n + 1);
        states_.push_back({0, NONE, 0, NONE});
        // At most three edges for each key read: the table stays at most three quarters full.
        // A table of the same size is emptied slot by slot, not written whole.
        int bits = 4;
        while ((std::size_t{1} << bits) < 4 * n + 16)
            ++bits;
        if (table_.size() == std::size_t{1} << bits) {
            for (const Edge& e : edges_)
                table_[e.slot] = NONE;
        } else {
            table_.assign(std::size_t{1} << bits, NONE);
        }
        shift_ = 64 - bits;
        edges_.clear();
        edges_.reserve(3 * n);
        Id last = 0;
        for (std::size_t j = 0; j < n; ++j) {
            int key = keys[lo + j];
            Id cur = add_state(states_[last].len + 1, static_cast<Id>(j));
            Id p = last;
            std::size_t slot = 0;
            for (; p != NONE; p = states_[p].link) {
                slot = find(p, key);
                if (table_[slot] != NONE)
                    break;
                add_edge(slot, p, key, cur);
            }
            last = cur;
            if (p == NONE) {
                states_[cur].link = 0;
                continue;
            }
            Id q = edges_[table_[slot]].to;
            if (states_[p].len + 1 == states_[q].len) {
                states_[cur].link = q;
                continue;
            }
            Id clone = add_state(states_[p].len + 1, states_[q].first_end);
            states_[clone].link = states_[q].link;
            for (Id e = states_[q].head; e != NONE; e = edges_[e].next) {
                Edge copy = edges_[e];
                add_edge(find(clone, copy.key), clone, copy.key, copy.to);
            }
            for (; p != NONE; p = states_[p].link) {
                Edge& e = edges_[table_[find(p, key)]];
                if (e.to != q)
                    break;
                e.to = clone;
            }
            states_[q].link = clone;
            states_[cur].link = clone;
        }
    }

    Id add_state(Id len, Id first_end) {
        states_.push_back({len, NONE, first_end, NONE});
        return static_cast<Id>(states_.size() - 1);
    }

    // The table slot that holds the edge leaving `state` on `key`, or the empty slot where
    // it would go.
    std::size_t find(Id state, int key) {
        // Fully mixed (the finaliser of splitmix64): with a plain multiplication, consecutive
        // states land in adjacent slots, and linear probing then walks long clusters.
        std::uint64_t h = (std::uint64_t{state} << 32) | static_cast<std::uint32_t>(key);
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
        h ^= h >> 31;
        std::size_t mask = table_.size() - 1;
        for (auto s = static_cast<std::size_t>(h >> shift_);; s = (s + 1) & mask) {
            count();
            Id e = table_[s];
            if (e == NONE || (edges_[e].from == state && edges_[e].key == key))
                return s;
        }
    }

    // The edge leaving `state` on `key`, or NONE.
    Id edges_at(Id state, int key) { return table_[find(state, key)]; }

    void add_edge(std::size_t slot, Id state, int key, Id to) {
        auto e = static_cast<Id>(edges_.size());
        edges_.push_back({key, state, to, states_[state].head, slot});
        states_[state].head = e;
        table_[slot] = e;
    }

    void count() {
        if (steps_)
            ++*steps_;
    }

    const std::vector<int>& a_;
    const std::vector<int>& b_;
    std::uint64_t* steps_;
    std::vector<State> states_;
    std::vector<Edge> edges_;
    std::vector<Id> table_;  // open addressing on (source, key)
    int shift_ = 60;
};
}  // namespace

std::vector<MatchingBlock> _matching_blocks(const std::vector<int>& planned,
                                            const std::vector<int>& actual, std::uint64_t* steps) {
    return BlockFinder(planned, actual, steps).matching_blocks();
}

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
    if (!row.task->id.blank())
        return "id:" + std::string(row.task->id.text());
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

    std::vector<MatchingBlock> blocks = _matching_blocks(planned_keys, actual_keys);
    // A closing empty run makes the gap after the last run one more gap like the others.
    blocks.push_back({planned_rows.size(), actual_rows.size(), 0});
    std::size_t pa = 0;
    std::size_t pb = 0;
    for (const MatchingBlock& block : blocks) {
        for (; pa < block.planned; ++pa)
            merged.emplace_back(planned_rows[pa], std::nullopt);
        for (; pb < block.actual; ++pb)
            merged.emplace_back(std::nullopt, actual_rows[pb]);
        for (std::size_t k = 0; k < block.size; ++k, ++pa, ++pb)
            merged.emplace_back(planned_rows[pa], actual_rows[pb]);
    }
    return finish();
}

std::vector<CompareRow> _prepare_compare_rows(const ChartConfig& planned,
                                              const Schedule& planned_schedule,
                                              const ChartConfig& actual,
                                              const Schedule& actual_schedule, int render_depth) {
    return _prepare_compare_rows(planned, planned_schedule, ResolvedStyle(planned.style), actual,
                                 actual_schedule, render_depth);
}

std::vector<CompareRow> _prepare_compare_rows(const ChartConfig& planned,
                                              const Schedule& planned_schedule,
                                              const ResolvedStyle& planned_style,
                                              const ChartConfig& actual,
                                              const Schedule& actual_schedule, int render_depth) {
    require_render_depth(render_depth);
    std::vector<Row> planned_rows =
        _flatten(planned.tasks, planned_schedule, planned_style, render_depth);
    std::vector<Row> actual_rows =
        _flatten(actual.tasks, actual_schedule, ResolvedStyle(actual.style), render_depth);
    if (planned_rows.empty() && actual_rows.empty())
        fail_without_rows();
    // Compare outputs draw in the planned plan's style.
    std::vector<CompareRow> rows = _merge_compare_rows(planned_rows, actual_rows);
    for (CompareRow& row : rows) {
        row.label = numbered_label(row.number, _compare_display_name(row), planned_style);
        row.bold = row_label_bold(*row.task, row.depth, planned_style);
    }
    return rows;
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

}  // namespace quorvane::render
