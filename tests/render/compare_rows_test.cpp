// Matching planned and actual rows: keys, the merge by longest matching blocks against a
// plain reference on random input, numbers, names, titles and failures.
#include "render/compare_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "table_fixtures.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::expect_error;
using quorvane::testing::plan;

// Top-level tasks named by the letters of `names`.
ChartConfig letters_plan(const std::string& names) {
    // Each character becomes one task holding only a name, so an empty string gives a plan with no
    // tasks; the merge tests use that for the all-removed and all-added cases.
    Json tasks = Json::array();
    for (char c : names)
        tasks.push_back(Json{{"name", std::string(1, c)}});
    return plan(Json{{"tasks", tasks}}.dump());
}

// Each merged row as its name and its kind: "A=" matched, "A-" removed, "A+" added.
std::vector<std::string> outline(const std::vector<CompareRow>& rows) {
    std::vector<std::string> out;
    for (const CompareRow& row : rows) {
        // Removed is tested before added, and a row that is neither counts as matched, so each row
        // gets exactly one mark.
        char kind = row.is_removed() ? '-' : row.is_added() ? '+' : '=';
        out.push_back(row.task->name + kind);
    }
    return out;
}

using Names = std::vector<std::string>;

TEST(MergeCompareRows, LongestBlocksFirstInPlannedOrder) {
    struct Case {
        std::string planned;
        std::string actual;
        Names expected;
    };
    // Each expected outline follows the longest block first, ties going to the earliest planned
    // position. For "ABCD" vs "ACBD", A matches first. In the window "BCD" vs "CBD" every block
    // has length 1 and planned B comes first, so B matches actual position 2. That leaves actual C
    // before it as "C+" and planned C after it as "C-", removed before D. For "ABXAB" vs "AB", the
    // block at planned 0 beats the equal one at planned 3.
    const std::vector<Case> cases = {
        {"ABCD", "ACBD", {"A=", "C+", "B=", "C-", "D="}},
        {"ABC", "AXC", {"A=", "B-", "X+", "C="}},
        {"AB", "BA", {"B+", "A=", "B-"}},
        {"ABXAB", "AB", {"A=", "B=", "X-", "A-", "B-"}},
        {"XAB", "ABX", {"X-", "A=", "B=", "X+"}},
        {"AB", "ABAB", {"A=", "B=", "A+", "B+"}},
        {"ABC", "CBA", {"C+", "B+", "A=", "B-", "C-"}},
        {"AB", "", {"A-", "B-"}},
        {"", "AB", {"A+", "B+"}},
        // A replace span gives all its removed rows before all its added rows.
        {"AXYB", "APQB", {"A=", "X-", "Y-", "P+", "Q+", "B="}},
        {"ABC", "ABC", {"A=", "B=", "C="}},
    };
    for (const Case& c : cases) {
        ChartConfig p = letters_plan(c.planned);
        ChartConfig a = letters_plan(c.actual);
        auto rows = _merge_compare_rows(testing::flatten(p, p.tasks, p.style),
                                        testing::flatten(a, a.tasks, a.style));
        EXPECT_EQ(outline(rows), c.expected) << c.planned << " vs " << c.actual;
        // row_index must equal the row's place in the merged list, counting removed and added rows
        // as well.
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].row_index, static_cast<int>(i));
    }
}

// The same matching written plainly: every pair of positions tried in every window.
std::vector<std::string> reference_merge(const std::string& a, const std::string& b) {
    // A block is a run of k equal keys starting at position i in the planned string and position j
    // in the actual one.
    struct Block {
        std::size_t i, j, k;
    };
    std::vector<Block> blocks;
    auto find = [&](auto&& self, std::size_t alo, std::size_t ahi, std::size_t blo,
                    std::size_t bhi) -> void {
        // The strict comparison below keeps the first best run found. With i in the outer loop, a
        // tie goes to the smallest planned position, then to the smallest actual one.
        Block best{alo, blo, 0};
        for (std::size_t i = alo; i < ahi; ++i) {
            for (std::size_t j = blo; j < bhi; ++j) {
                std::size_t k = 0;
                while (i + k < ahi && j + k < bhi && a[i + k] == b[j + k])
                    ++k;
                if (k > best.k)
                    best = {i, j, k};
            }
        }
        // A window with no common letter adds nothing; its letters come out later as removed and
        // added rows.
        if (best.k == 0)
            return;
        // Searching the left window, then recording the block, then searching the right window
        // keeps blocks in increasing order on both sides, which the output loop relies on.
        self(self, alo, best.i, blo, best.j);
        blocks.push_back(best);
        self(self, best.i + best.k, ahi, best.j + best.k, bhi);
    };
    find(find, 0, a.size(), 0, b.size());
    // A closing block of size zero at both ends makes the loop below flush the letters left after
    // the last real block.
    blocks.push_back({a.size(), b.size(), 0});
    std::vector<std::string> out;
    std::size_t pa = 0;
    std::size_t pb = 0;
    // Each gap gives its removed letters, then its added letters, then the block's matched
    // letters. This is the order the merge must reproduce.
    for (const Block& block : blocks) {
        for (; pa < block.i; ++pa)
            out.push_back(std::string(1, a[pa]) + "-");
        for (; pb < block.j; ++pb)
            out.push_back(std::string(1, b[pb]) + "+");
        for (std::size_t k = 0; k < block.k; ++k, ++pa, ++pb)
            out.push_back(std::string(1, a[pa]) + "=");
    }
    return out;
}

TEST(MergeCompareRows, AgreesWithPlainSearchOnRandomPlans) {
    // A fixed seed makes every failing pair reproducible from its printed strings.
    std::mt19937 random(20240601);
    for (int round = 0; round < 600; ++round) {
        // Few letters, so keys repeat and equal runs compete; some longer plans.
        std::uniform_int_distribution<int> letter(0, round % 2 == 0 ? 2 : 6);
        // The first 400 rounds use plans of up to 14 rows. The last 200 go up to 60, so the
        // recursion goes deeper.
        std::uniform_int_distribution<int> length(0, round < 400 ? 14 : 60);
        std::string a;
        std::string b;
        for (int n = length(random); n > 0; --n)
            a += static_cast<char>('A' + letter(random));
        for (int n = length(random); n > 0; --n)
            b += static_cast<char>('A' + letter(random));
        // A pair with no rows on either side is skipped, so it never reaches the merge.
        if (a.empty() && b.empty())
            continue;
        ChartConfig p = letters_plan(a);
        ChartConfig q = letters_plan(b);
        auto rows = _merge_compare_rows(testing::flatten(p, p.tasks, p.style),
                                        testing::flatten(q, q.tasks, q.style));
        // ASSERT stops the loop at the first disagreement, printing the pair so it can be
        // replayed.
        ASSERT_EQ(outline(rows), reference_merge(a, b)) << a << " vs " << b;
    }
}

// The lookups of the matching stay within a small multiple of the windows it searches, so
// keys repeated everywhere cost the number of runs times the length, not more.
TEST(MatchingBlocks, WorkGrowsWithTheWindowsNotWithEqualPairs) {
    // N sets the sizes: quadratic for the repeated key, linear for the long run and the large
    // plans.
    constexpr std::size_t N = 2000;
    struct Case {
        const char* shape;
        std::vector<int> planned;
        std::vector<int> actual;
        std::size_t blocks;
        std::uint64_t searched;  // planned and actual keys of every window searched
    };
    std::vector<Case> cases;
    {
        // N planned "A" against 2N actual "A", "B": N runs of one row, window k holding
        // N - k planned and 2N - 2k actual keys.
        Case c{"repeated key", std::vector<int>(N, 0), {}, N, 3 * N * (N + 1) / 2};
        // Actual becomes 0,1,0,1,… so each planned 0 matches the next actual 0 alone. Window k
        // holds (N−k)+(2N−2k) keys, summing to 3N(N+1)/2; with N=2 that is 6+3=9.
        for (std::size_t i = 0; i < N; ++i)
            c.actual.insert(c.actual.end(), {0, 1});
        cases.push_back(c);
    }
    {
        // A long run of one key on both sides, longer on the actual side: states made one
        // after another must not crowd the lookup table (as a plain multiplicative hash
        // made them do). One run, then a window of one planned key and 4N actual ones.
        Case c{"long run", {2}, {2}, 1, (N + 2) + (5 * N + 1) + (1 + 4 * N)};
        // Planned is 2, then N zeros, then 4. Actual is 2 followed by 5N zeros, so the single
        // block is the leading 2 plus N zeros, N+1 long.
        c.planned.insert(c.planned.end(), N, 0);
        c.planned.push_back(4);
        // After that block the right window is planned {4} against the remaining 4N zeros, which
        // share no key, so no second block appears.
        c.actual.insert(c.actual.end(), 5 * N, 0);
        cases.push_back(c);
    }
    {
        std::vector<int> keys(50 * N);
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = static_cast<int>(i);
        // Distinct keys on identical plans make one block covering everything, found in a single
        // window of both full lists.
        cases.push_back({"same plan", keys, keys, 1, 2 * keys.size()});
        // One row changed in the middle: the whole, then the half after the change.
        std::vector<int> edited = keys;
        edited[keys.size() / 2] = -1;
        // Changing index size/2 leaves size/2 keys before it and one fewer after, so the first
        // half is chosen first. The right window then holds size/2 keys on each side.
        cases.push_back({"one change", edited, keys, 2, 3 * keys.size()});
    }
    for (const Case& c : cases) {
        // The optional counter is filled through the pointer. The lower bound proves it was
        // updated, and the upper bound keeps the work within six times the keys searched.
        std::uint64_t steps = 0;
        std::vector<MatchingBlock> blocks = _matching_blocks(c.planned, c.actual, &steps);
        EXPECT_EQ(blocks.size(), c.blocks) << c.shape;
        EXPECT_GT(steps, 0u) << c.shape;
        EXPECT_LE(steps, 6 * c.searched) << c.shape;
    }
    // Without a counter the matching gives the same blocks. Each planned 0 pairs with actual
    // position 2k, the earliest 0 still free.
    std::vector<MatchingBlock> blocks = _matching_blocks(cases[0].planned, cases[0].actual);
    for (std::size_t k = 0; k < N; ++k) {
        ASSERT_EQ(blocks[k].planned, k);
        ASSERT_EQ(blocks[k].actual, 2 * k);
        ASSERT_EQ(blocks[k].size, 1u);
    }
}

TEST(CompareKey, IdsAndNamePaths) {
    ChartConfig config = plan(R"({"tasks": [
        {"name": "Seven", "id": "7"}, {"name": "Seven too", "id": 7},
        {"name": "Zero", "id": 0}, {"name": "Empty", "id": ""}, {"name": "Text zero", "id": "0"},
        {"name": "Fraction", "id": 2.0}, {"name": "False", "id": false},
        {"name": "Parent", "children": [{"name": "Child"}, {"name": "Keyed", "id": "k"}]}]})");
    std::vector<Row> rows = testing::flatten(config, config.tasks, config.style);
    Names keys;
    for (const Row& row : rows)
        keys.push_back(_compare_key(row));
    // A string id and the equal number share a key. Number 0, the empty string and false give no
    // id and fall back to the name path. The string "0" and 2.0 keep their text. A child path
    // joins names with \x1f. The literal is split so that "C" is not read as part of the hex
    // escape.
    EXPECT_EQ(keys, (Names{"id:7", "id:7", "path:Zero", "path:Empty", "id:0", "id:2.0",
                           "path:False", "path:Parent",
                           "path:Parent\x1f"
                           "Child",
                           "id:k"}));
}

// Rows as "name kind number depth".
Names described(const std::vector<CompareRow>& rows) {
    Names out;
    for (const CompareRow& row : rows) {
        char kind = row.is_removed() ? '-' : row.is_added() ? '+' : '=';
        // Number and depth are shown so the cases below can check which side each comes from.
        out.push_back(row.task->name + kind + " " + row.number + " " + std::to_string(row.depth));
    }
    return out;
}

TEST(PrepareCompareRows, KeysDecideWhatCanMatchAndOrderWhatIsMatched) {
    struct Case {
        const char* what;
        const char* planned;
        const char* actual;
        Names expected;
    };
    // In the first case the matched row shows the actual name Bee and depth 1 but keeps the
    // planned number 2. In the renamed-parent case, x gets a different path on each side and so
    // cannot match. Its removed rows come before its added rows, and y still matches by id. An
    // added row keeps its own number, so X and C both show 2.
    const std::vector<Case> cases = {
        {"an id keeps a renamed task that moved under a new parent",
         R"([{"name": "A"}, {"name": "B", "id": "b", "start": "2024-01-01"}, {"name": "C"}])",
         R"([{"name": "A", "children": [{"name": "Bee", "id": "b", "start": "2024-02-01"}]},
             {"name": "C"}])",
         {"A= 1 0", "Bee= 2 1", "C= 3 0"}},
        {"an id on one side only never matches",
         R"([{"name": "A", "id": "a"}])",
         R"([{"name": "A"}])",
         {"A- 1 0", "A+ 1 0"}},
        {"a renamed parent changes the paths below it",
         R"([{"name": "P", "children": [{"name": "x"}, {"name": "y", "id": "y"}]}])",
         R"([{"name": "Q", "children": [{"name": "x"}, {"name": "y", "id": "y"}]}])",
         {"P- 1 0", "x- 1.1 1", "Q+ 1 0", "x+ 1.1 1", "y= 1.2 1"}},
        {"names compare exactly",
         R"([{"name": "Build"}, {"name": "Test run"}])",
         R"([{"name": "build"}, {"name": "Test  run"}])",
         {"Build- 1 0", "Test run- 2 0", "build+ 1 0", "Test  run+ 2 0"}},
        {"numbers come from the planned side",
         R"(["A", "B", "C"])",
         R"(["A", "C"])",
         {"A= 1 0", "B- 2 0", "C= 3 0"}},
        {"added rows keep their own numbers",
         R"(["A", "C"])",
         R"(["A", "X", "C"])",
         {"A= 1 0", "X+ 2 0", "C= 2 0"}},
        {"an empty actual plan", R"(["A", "B"])", "[]", {"A- 1 0", "B- 2 0"}},
        {"an empty planned plan", "[]", R"(["A"])", {"A+ 1 0"}},
    };
    for (const Case& c : cases) {
        ChartConfig p = plan(std::string(R"({"tasks": )") + c.planned + "}");
        ChartConfig a = plan(std::string(R"({"tasks": )") + c.actual + "}");
        // The last argument is the render depth. Zero shows every level, as the depth test below
        // shows.
        EXPECT_EQ(described(testing::compare_rows_for(p, a, 0)), c.expected) << c.what;
    }
}

TEST(PrepareCompareRows, MatchedRowsShowTheActualTask) {
    ChartConfig p = plan(R"({"tasks": [{"name": "B", "id": "b", "start": "2024-01-01",
                                         "description": "old"}]})");
    ChartConfig a = plan(R"({"tasks": [{"name": "Bee", "id": "b", "start": "2024-02-01"}]})");
    auto rows = testing::compare_rows_for(p, a, 0);
    ASSERT_EQ(rows.size(), 1u);
    // A matched row's task is the actual task, dates included. Its description falls back to the
    // planned one when the actual one is empty.
    EXPECT_EQ(rows[0].task, rows[0].actual->task);
    EXPECT_EQ(rows[0].task->start, testing::date(2024, 2, 1));
    EXPECT_EQ(rows[0].description(), "old");  // the actual one is empty
}

TEST(PrepareCompareRows, RenderDepthLimitsBothPlans) {
    const char* tree = R"({"tasks": [{"name": "A", "children": [{"name": "a1"}]}, {"name": "B"}]})";
    ChartConfig p = plan(tree);
    ChartConfig a =
        plan(R"({"tasks": [{"name": "A", "children": [{"name": "a2"}]}, {"name": "B"}]})");
    // Depth 1 keeps only top-level rows, so the differing children a1 and a2 never take part in
    // the match.
    EXPECT_EQ(described(testing::compare_rows_for(p, a, 1)), (Names{"A= 1 0", "B= 2 0"}));
    EXPECT_EQ(described(testing::compare_rows_for(p, a, 0)),
              (Names{"A= 1 0", "a1- 1.1 1", "a2+ 1.1 1", "B= 2 0"}));
}

TEST(PrepareCompareRows, Failures) {
    ChartConfig empty = plan(R"({"tasks": []})");
    ChartConfig one = plan(R"({"tasks": ["A"]})");
    // Two empty plans, a negative depth and a row with neither side each fail with their own
    // message.
    expect_error([&] { testing::compare_rows_for(empty, empty, 0); }, "No tasks to render.");
    expect_error([&] { testing::compare_rows_for(one, one, -1); }, "render_depth must be >= 0");
    expect_error([] { CompareRow(); }, "compare row requires planned and/or actual data");
}

TEST(CompareRow, SidesColoursAndDescriptions) {
    ChartConfig p = plan(R"({"tasks": [{"name": "T", "description": "planned words"}],
                             "style": {"colors": ["#111111"]}})");
    ChartConfig a = plan(R"({"tasks": [{"name": "T", "description": "actual words"}],
                             "style": {"colors": ["#222222"]}})");
    Row planned = testing::flatten(p, p.tasks, p.style)[0];
    Row actual = testing::flatten(a, a.tasks, a.style)[0];
    // The third argument sets row_index. Each side keeps its own colour, and the description
    // prefers the actual side.
    CompareRow both(planned, actual, 4);
    EXPECT_EQ(both.row_index, 4);
    EXPECT_EQ(both.description(), "actual words");
    EXPECT_EQ(both.planned->color, "#111111");
    EXPECT_EQ(both.actual->color, "#222222");
    EXPECT_FALSE(both.is_added());
    EXPECT_FALSE(both.is_removed());
    CompareRow removed(planned, std::nullopt);
    EXPECT_TRUE(removed.is_removed());
    EXPECT_EQ(removed.description(), "planned words");
    CompareRow added(std::nullopt, actual);
    EXPECT_TRUE(added.is_added());
    EXPECT_EQ(added.description(), "actual words");
}

TEST(CompareDisplayName, AddedInParentheses) {
    ChartConfig p = plan(R"({"tasks": ["Test"]})");
    Row row = testing::flatten(p, p.tasks, p.style)[0];
    // Only a row with no planned side is put in parentheses.
    EXPECT_EQ(_compare_display_name(CompareRow(std::nullopt, row)), "(Test)");
    EXPECT_EQ(_compare_display_name(CompareRow(row, std::nullopt)), "Test");
    EXPECT_EQ(_compare_display_name(CompareRow(row, row)), "Test");
}

TEST(CompareTitle, TrimmedAndJoinedWhenTheyDiffer) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"Plan", " Plan ", "Plan"},
        {"Plan", "Actual", "Plan vs Actual"},
        {"", "Actual", "Actual"},
        {"Plan", "", "Plan"},
        {"", "", ""},
        {"  ", "\t", ""},
    };
    for (const auto& [planned, actual, expected] : cases) {
        ChartConfig p;
        ChartConfig a;
        p.title = planned;
        a.title = actual;
        // Titles are trimmed before comparing. Equal titles appear once, a blank one gives way to
        // the other, and two blank titles give the empty string.
        EXPECT_EQ(_compare_title(p, a), expected) << planned << "|" << actual;
    }
}

}  // namespace
}  // namespace quorvane::render
