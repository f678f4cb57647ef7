/*
 * Tests for turning a task outline into chart rows. flatten walks the tasks in pre-order and gives
 * each row a dotted number, a depth, a path of names, a row index, a pointer into the config's
 * tasks and a colour. The colour comes from the style's palette or from the parent's colour
 * lightened. rows_for then cuts the rows to a render depth, and the colour and milestone helpers
 * are checked on their own.
 */
#include "render/rows.hpp"

#include <gtest/gtest.h>

#include "plan_helpers.hpp"

#include <string>
#include <vector>

#include "quorvane/quorvane.hpp"
#include "support/json.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::flatten;
using quorvane::testing::parse;
using quorvane::testing::rows_for;

// Collects one field per row in row order, so a whole flatten result can be compared as a single
// vector.
std::vector<std::string> colors_of(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows)
        out.push_back(row.color);
    return out;
}

std::vector<std::string> numbers_of(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows)
        out.push_back(row.number);
    return out;
}

// 1, 2, 2.1, 2.2, 2.2.1, 3
const char* const OUTLINE = R"({"style": {"subtask_lightening_pct": 20}, "tasks": [
    "A",
    {"name": "B", "children": ["B1", {"name": "B2", "children": ["B21"]}]},
    {"name": "C", "milestone": true}
]})";

// Tracing OUTLINE: A is 1, B is 2, its children B1 and B2 are 2.1 and 2.2, B21 is 2.2.1, and C is
// 3. Depth counts levels below the top, and row_index is simply the position in the pre-order
// list.
TEST(Flatten, PreOrderRowsWithNumbersPathsAndIndexes) {
    ChartConfig config = parse(OUTLINE);
    auto rows = flatten(config, config.tasks, config.style);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(numbers_of(rows), (std::vector<std::string>{"1", "2", "2.1", "2.2", "2.2.1", "3"}));
    std::vector<int> depths;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].row_index, static_cast<int>(i));
        depths.push_back(rows[i].depth);
    }
    EXPECT_EQ(depths, (std::vector<int>{0, 0, 1, 1, 2, 0}));
    EXPECT_EQ(rows[4].path_key, (std::vector<std::string>{"B", "B2", "B21"}));
    EXPECT_EQ(rows[0].path_key, (std::vector<std::string>{"A"}));
    // Rows point at the model's tasks, not at copies.
    EXPECT_EQ(rows[4].task, &config.tasks[1].children[1].children[0]);
}

// Eleven top-level tasks use up the ten default entries, and the eleventh wraps to the first. In
// the second plan only B's non-empty own colour skips the palette. D's empty colour counts as
// none, and the milestone M still takes the fourth entry.
TEST(Flatten, PaletteWrapsAndOwnColoursTakeNoEntry) {
    std::string tasks;
    for (int i = 0; i < 11; ++i)
        tasks += std::string(i ? "," : "") + "\"T" + std::to_string(i) + "\"";
    ChartConfig eleven = parse(R"({"tasks": [)" + tasks + "]}");
    std::vector<std::string> expected = DEFAULT_PALETTE;
    expected.push_back("#4472C4");
    EXPECT_EQ(colors_of(flatten(eleven, eleven.tasks, eleven.style)), expected);

    ChartConfig own = parse(
        R"({"tasks": ["A", {"name": "B", "color": "#123456"}, "C", {"name": "D", "color": ""},)"
        R"( {"name": "M", "milestone": true}]})");
    EXPECT_EQ(colors_of(flatten(own, own.tasks, own.style)),
              (std::vector<std::string>{"#4472C4", "#123456", "#ED7D31", "#70AD47", "#FF5757"}));
}

// An empty or null colors list falls back to the first default entry for every row. A two-entry
// list wraps on the third task.
TEST(Flatten, PaletteFromStyle) {
    ChartConfig empty = parse(R"({"style": {"colors": []}, "tasks": ["A", "B"]})");
    EXPECT_EQ(colors_of(flatten(empty, empty.tasks, empty.style)),
              (std::vector<std::string>{"#4472C4", "#4472C4"}));
    ChartConfig null = parse(R"({"style": {"colors": null}, "tasks": ["A"]})");
    EXPECT_EQ(colors_of(flatten(null, null.tasks, null.style)),
              (std::vector<std::string>{"#4472C4"}));
    ChartConfig two =
        parse(R"({"style": {"colors": ["red", "#00FF00"]}, "tasks": ["A", "B", "C"]})");
    EXPECT_EQ(colors_of(flatten(two, two.tasks, two.style)),
              (std::vector<std::string>{"red", "#00FF00", "red"}));
}

// Each child lightens its parent's shown colour by the percentage, not the palette entry. For 20
// %, 0x44 is 68, and 68 + 187 × 0.2 = 105.4 gives 0x69. The grandchild then starts from 105: 105 +
// 150 × 0.2 = 135 gives 0x87. A percentage above 100 gives white, a negative one leaves the colour
// as it is, and names and short forms pass through unchanged.
TEST(Flatten, ChildrenLightenTheirParentsColour) {
    struct Case {
        const char* pct;
        const char* parent;
        std::vector<std::string> expected;  // parent, child, grandchild
    };
    const Case cases[] = {
        {"20", "#4472C4", {"#4472C4", "#698ED0", "#87A5D9"}},
        {"0", "#4472C4", {"#4472C4", "#4472C4", "#4472C4"}},
        {"0", "#4472c4", {"#4472c4", "#4472C4", "#4472C4"}},
        {"150", "#4472C4", {"#4472C4", "#FFFFFF", "#FFFFFF"}},
        {"-20", "#4472C4", {"#4472C4", "#4472C4", "#4472C4"}},
        {"20.0", "orange", {"orange", "orange", "orange"}},
        {"50", "#abc", {"#abc", "#abc", "#abc"}},
    };
    for (const auto& c : cases) {
        ChartConfig config = parse(std::string(R"({"style": {"subtask_lightening_pct": )") + c.pct +
                                   R"(}, "tasks": [{"name": "P", "color": ")" + c.parent +
                                   R"(", "children": [{"name": "C", "children": ["G"]}]}]})");
        EXPECT_EQ(colors_of(flatten(config, config.tasks, config.style)), c.expected)
            << c.pct << " " << c.parent;
    }
}

// A string or boolean percentage, or a string palette, must raise Error. Its message must fit on
// one line.
TEST(Flatten, StyleValuesOfTheWrongKindFailWithOneLine) {
    for (const char* style : {R"({"subtask_lightening_pct": "20"})",
                              R"({"subtask_lightening_pct": true})", R"({"colors": "red"})"}) {
        ChartConfig config = parse(std::string(R"({"style": )") + style + R"(, "tasks": ["A"]})");
        try {
            flatten(config, config.tasks, config.style);
            ADD_FAILURE() << style;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

// Here A takes the empty first entry, so A1 and A2 draw entries 1 and 2 themselves. B and C then
// continue from entry 1 again, because the children advanced only their own copy of the counter.
TEST(Flatten, ChildrenCountPaletteEntriesOnACopyOfTheCounter) {
    // An empty palette colour leaves children without a parent colour, so they take palette
    // entries; those entries are not counted at the parent's level.
    ChartConfig config = parse(R"({"style": {"colors": ["", "#111111", "#222222"]}, "tasks": [)"
                               R"({"name": "A", "children": ["A1", "A2"]}, "B", "C"]})");
    EXPECT_EQ(colors_of(flatten(config, config.tasks, config.style)),
              (std::vector<std::string>{"", "#111111", "#222222", "#111111", "#222222"}));
}

// path_key is built from names alone, so it cannot tell same-named siblings apart; only the number
// (1.1 and 1.2) does.
TEST(Flatten, SiblingsWithTheSameNameShareTheirPath) {
    ChartConfig config = parse(R"({"tasks": [{"name": "P", "children": ["X", "X"]}]})");
    auto rows = flatten(config, config.tasks, config.style);
    EXPECT_EQ(rows[1].path_key, rows[2].path_key);
    EXPECT_NE(rows[1].number, rows[2].number);
}

// Numbers and colours are fixed on the full outline before cutting, so the top level keeps "3" and
// C's colour. row_index is assigned again after the cut: C is row 5 in the full list but row 2
// here. Depth 0 means no limit, and any depth at or beyond the outline's three levels gives all
// rows.
TEST(PrepareRows, RenderDepthLimitsLevelsButNotNumbersOrColours) {
    ChartConfig config = parse(OUTLINE);
    auto all = rows_for(config, 0);
    auto top = rows_for(config, 1);
    auto two = rows_for(config, 2);
    EXPECT_EQ(numbers_of(top), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(numbers_of(two), (std::vector<std::string>{"1", "2", "2.1", "2.2", "3"}));
    EXPECT_EQ(numbers_of(rows_for(config, 3)), numbers_of(all));
    EXPECT_EQ(numbers_of(rows_for(config, 99)), numbers_of(all));
    EXPECT_EQ(colors_of(top), (std::vector<std::string>{all[0].color, all[1].color, all[5].color}));
    EXPECT_EQ(two[3].color, all[3].color);
    EXPECT_EQ(top[2].row_index, 2);
}

// A negative render depth and a plan without tasks each fail with a fixed message.
TEST(PrepareRows, Failures) {
    ChartConfig config = parse(OUTLINE);
    try {
        rows_for(config, -1);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "render_depth must be >= 0");
    }
    try {
        rows_for(parse("{}"), 0);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "No tasks to render.");
    }
    // The depth check comes first.
    try {
        rows_for(parse("{}"), -1);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "render_depth must be >= 0");
    }
}

// Each channel moves toward 255 by the amount and rounds half to even. For #4472C4 at 0.5: 68 +
// 93.5 = 161.5 rounds to 162 (A2), 114 + 70.5 = 184.5 to 184 (B8), and 196 + 29.5 = 225.5 to 226
// (E2). A readable result is written in upper case with a single #.
TEST(Lighten, TowardWhiteRoundingHalvesToEven) {
    struct Case {
        const char* color;
        double amount;
        const char* expected;
    };
    const Case cases[] = {
        {"#000000", 0.5, "#808080"},    // 127.5 rounds to 128
        {"#020202", 0.5, "#808080"},    // 128.5 rounds to 128
        {"#4472C4", 0.5, "#A2B8E2"},    //
        {"#4472C4", 0.78, "#D6E0F2"},   //
        {"#4472C4", 0.2, "#698ED0"},    //
        {"#4472c4", 0.0, "#4472C4"},    // upper case even when unchanged
        {"##4472c4", 0.0, "#4472C4"},   // every leading # removed
        {"4472c4", 0.0, "#4472C4"},     //
        {"#4472C4", 2.0, "#FFFFFF"},    // amount held to 0..1
        {"#4472C4", -1.0, "#4472C4"},   //
        {"orange", 0.5, "orange"},      // names pass unchanged
        {"#abc", 0.5, "#abc"},          // so do short forms
        {"#GG0000", 0.5, "#GG0000"},    // and unreadable digits
        {"#4472C4 ", 0.5, "#4472C4 "},  //
        {"", 0.5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_lighten(c.color, c.amount), c.expected) << c.color << " " << c.amount;
    }
}

// Each channel is scaled by 1 − amount and truncated. For example 0xFF × 0.92 = 234.6 gives 234
// (EA), and 0xF5 gives 225.4, which is 225 (E1). With "#FFFFF" the groups are FF, FF and F: 15 ×
// 0.5 = 7.5 truncates to 7, which is written as two digits, 07.
TEST(Darken, TowardBlackCuttingTowardZero) {
    struct Case {
        const char* color;
        double amount;
        const char* expected;
    };
    const Case cases[] = {
        {"#F5F5F5", 0.08, "#E1E1E1"},   //
        {"#FFFFFF", 0.08, "#EAEAEA"},   //
        {"#E0E0E0", 0.08, "#CECECE"},   //
        {"#e0e0e0", 0.08, "#CECECE"},   //
        {"##F5F5F5", 0.08, "#E1E1E1"},  //
        {"#FFFFFF", 0.2, "#CCCCCC"},    //
        {"#FFFFFF", 0.0, "#FFFFFF"},    //
        {"#101010FF", 0.5, "#080808"},  // characters after the sixth ignored
        {"#FFFFF", 0.5, "#7F7F07"},     // a last group of one digit
        {"orange", 0.08, "orange"},     //
        {"#abc", 0.08, "#abc"},         // a missing group
        {"#GG0000", 0.08, "#GG0000"},   //
        {"", 0.08, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_darken(c.color, c.amount), c.expected) << c.color << " " << c.amount;
    }
    EXPECT_EQ(_darken("#FFFFFF"), "#CCCCCC");  // 0.2 by default
}

// A milestone uses its own colour and marker when they are non-empty, otherwise the style's. Empty
// strings count as unset. With a default Style the fallbacks are #FFD700 and "D".
TEST(MilestoneMarkerAndColour, OwnValuesElseTheStyle) {
    ChartConfig config = parse(
        R"({"style": {"milestone_color": "#00AA00", "milestone_marker": "o"}, "tasks": [)"
        R"({"name": "M", "milestone": true}, {"name": "N", "milestone": true, "color": "red",)"
        R"( "marker": "s"}, {"name": "E", "milestone": true, "color": "", "marker": ""}]})");
    auto rows = flatten(config, config.tasks, config.style);
    EXPECT_EQ(rows[0].color, "#4472C4");  // the row still takes a palette entry
    // The colour helper takes the row, so it sees the row's palette colour, while the marker
    // helper takes only the task.
    EXPECT_EQ(_milestone_color(rows[0], render::ResolvedStyle(config.style)), "#00AA00");
    EXPECT_EQ(_milestone_marker(*rows[0].task, render::ResolvedStyle(config.style)), "o");
    EXPECT_EQ(_milestone_color(rows[1], render::ResolvedStyle(config.style)), "red");
    EXPECT_EQ(_milestone_marker(*rows[1].task, render::ResolvedStyle(config.style)), "s");
    EXPECT_EQ(_milestone_color(rows[2], render::ResolvedStyle(config.style)), "#00AA00");
    EXPECT_EQ(_milestone_marker(*rows[2].task, render::ResolvedStyle(config.style)), "o");
    Style defaults;
    EXPECT_EQ(_milestone_color(rows[0], render::ResolvedStyle(defaults)), "#FFD700");
    EXPECT_EQ(_milestone_marker(*rows[0].task, render::ResolvedStyle(defaults)), "D");
}

}  // namespace
}  // namespace quorvane::render
