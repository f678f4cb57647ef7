// The status report on a Gantt chart: progress strips, colours by field with their legend,
// and the texts after the bars.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "render/bar_labels.hpp"
#include "render/chart.hpp"
#include "render/color_by.hpp"
#include "render/link_drawing.hpp"
#include "render/progress_drawing.hpp"
#include "render/text.hpp"
#include "render/z_order.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::artists_of;
using quorvane::testing::build;
using quorvane::testing::Built;
using quorvane::testing::day;
using quorvane::testing::plan;

std::vector<plot::RoundedBox> bars_of(const plot::Pane& pane) {
    return artists_of<plot::RoundedBox>(pane);
}

std::string failure_of(const std::string& json) {
    try {
        build(json);
    } catch (const Error& e) {
        return e.what();
    }
    return "(built)";
}

TEST(ProgressDrawing, StripCoversTheDoneShareInsideItsBar) {
    Built b = build(R"({"style": {"colors": ["#4080C0"], "bar_height": 0.5}, "tasks": [
        {"name": "A", "start": "2025-01-06", "end": "2025-01-16", "progress": "30%"},
        {"name": "B", "start": "2025-01-06", "end": "2025-01-16"},
        {"name": "C", "start": "2025-01-06", "end": "2025-01-16", "progress": 0},
        {"name": "M", "milestone": true, "date": "2025-01-10", "progress": 100},
        {"name": "P", "children": [
            {"name": "D", "start": "2025-01-06", "end": "2025-01-08", "progress": 100},
            {"name": "E", "start": "2025-01-08", "end": "2025-01-10"}]}]})");
    auto strips = artists_of<plot::Rect>(b.bars());
    ASSERT_EQ(strips.size(), 3u);  // A, the parent's roll-up (50 %) and D
    EXPECT_DOUBLE_EQ(strips[0].x, day(2025, 1, 6));
    EXPECT_DOUBLE_EQ(strips[0].w, 3);  // 30 % of ten days
    EXPECT_DOUBLE_EQ(strips[0].h, 0.5 * PROGRESS_STRIP_SHARE);
    EXPECT_DOUBLE_EQ(strips[0].y, 0 - strips[0].h / 2);  // centred on row 0
    EXPECT_EQ(strips[0].face, "#2A537D");                // the bar's blue, darker
    EXPECT_GT(strips[0].z, Z_BAR);
    EXPECT_DOUBLE_EQ(strips[1].y, 4 - strips[1].h / 2);
    EXPECT_DOUBLE_EQ(strips[1].w, 2);  // half of the parent's four days
    EXPECT_DOUBLE_EQ(strips[2].w, 2);

    Built own = build(R"({"style": {"progress_color": "black"}, "tasks": [
        {"name": "A", "start": "2025-01-06", "end": "2025-01-16", "progress": 50}]})");
    EXPECT_EQ(artists_of<plot::Rect>(own.bars()).at(0).face, "black");
}

// Across days off the strip ends where the done share of the working days is reached, so that
// it agrees with the status check.
TEST(ProgressDrawing, StripCountsWorkingDaysAcrossDaysOff) {
    // Ten working days, Monday 6 January to Friday 31 January, around a two-week shutdown.
    std::string json = R"({"calendar": {"workdays": ["mon", "tue", "wed", "thu", "fri"],
        "holidays": [{"start": "2025-01-13", "end": "2025-01-27"}]},
        "tasks": [{"name": "A", "start": "2025-01-06", "duration": "10wd", "progress": PROGRESS}]})";
    struct Case {
        const char* progress;
        double end;  // where the strip ends
    };
    const Case cases[] = {
        {"50", day(2025, 1, 11)},        // five working days: the shutdown is not done work
        {"55", day(2025, 1, 27) + 0.5},  // half of the first day after it
        {"100", day(2025, 2, 1)},        // the whole bar, up to its end
        {"10", day(2025, 1, 7)},
    };
    for (const Case& c : cases) {
        std::string plan_text = json;
        plan_text.replace(plan_text.find("PROGRESS"), 8, c.progress);
        Built b = build(plan_text);
        std::vector<plot::Rect> strips;
        for (const plot::Rect& r : artists_of<plot::Rect>(b.bars())) {
            if (r.z == Z_PROGRESS)  // not the days-off bands
                strips.push_back(r);
        }
        ASSERT_EQ(strips.size(), 1u) << c.progress;
        EXPECT_DOUBLE_EQ(strips[0].x, day(2025, 1, 6));
        EXPECT_NEAR(strips[0].x + strips[0].w, c.end, 1e-9) << c.progress;
    }
    // Without a calendar every day is a working day: the share of the bar itself.
    schedule::WorkCalendar every_day;
    EXPECT_DOUBLE_EQ(
        done_share(every_day, testing::date(2025, 1, 6), testing::date(2025, 1, 16), 30), 0.3);
}

TEST(ProgressDrawing, AChartWithoutProgressHasNoStripNoLabelNoLegend) {
    Built b = build(R"({"tasks": [{"name": "A", "start": "2025-01-06", "end": "2025-01-16",
        "owner": "Ann"}]})");
    EXPECT_TRUE(artists_of<plot::Rect>(b.bars()).empty());
    EXPECT_TRUE(artists_of<plot::Text>(b.bars()).empty());
    EXPECT_FALSE(b.bars().legend);
}

// Values take palette colours in the order the rows first show them; a task without the
// field keeps its outline colour and a task's own colour wins.
TEST(ColorBy, FirstSeenOrderWithLegendEntries) {
    Built b = build(R"({"style": {"colors": ["#111111", "#222222", "#333333", "#444444",
        "#555555"], "color_by": "owner"}, "tasks": [
        {"name": "A", "owner": "Zoe", "start": "2025-01-06", "end": "2025-01-08"},
        {"name": "B", "owner": "Ann", "start": "2025-01-06", "end": "2025-01-08"},
        {"name": "C", "owner": "Zoe", "start": "2025-01-06", "end": "2025-01-08"},
        {"name": "E", "owner": "Bo", "color": "#ABCDEF", "start": "2025-01-06", "end": "2025-01-08"},
        {"name": "F", "owner": 7, "start": "2025-01-06", "end": "2025-01-08"},
        {"name": "D", "owner": "", "start": "2025-01-06", "end": "2025-01-08"}]})");
    std::vector<std::string> faces;
    for (const auto& bar : bars_of(b.bars()))
        faces.push_back(bar.face);
    // D keeps the fifth outline colour: A, B, C and F took the four before it.
    EXPECT_EQ(faces, (std::vector<std::string>{"#111111", "#222222", "#111111", "#ABCDEF",
                                               "#333333", "#555555"}));
    ASSERT_TRUE(b.bars().legend);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& e : b.bars().legend->entries)
        entries.emplace_back(e.label, e.face);
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"Zoe", "#111111"}, {"Ann", "#222222"}, {"7", "#333333"}}));
    EXPECT_GE(b.bars().legend->x, 1.0);  // outside the bar pane, on its right
}

TEST(ColorBy, ALongValueIsCutInTheLegend) {
    Built b =
        build(R"({"style": {"color_by": "owner"}, "tasks": [
        {"name": "A", "owner": ")" +
              std::string(200000, 'x') + R"(", "start": "2025-01-06", "end": "2025-01-08"}]})");
    ASSERT_TRUE(b.bars().legend);
    EXPECT_EQ(b.bars().legend->entries.at(0).label,
              std::string(MAX_LEGEND_LABEL_CHARACTERS, 'x') + "\u2026");
}

TEST(ColorBy, ComputedColumnsColourToo) {
    Built b = build(R"({"style": {"colors": ["#111111", "#222222"], "color_by": "critical"},
        "tasks": [{"id": "a", "name": "A", "start": "2025-01-06", "end": "2025-01-10"},
                  {"name": "B", "start": "2025-01-06", "end": "2025-01-08"}]})");
    ASSERT_TRUE(b.bars().legend);
    ASSERT_EQ(b.bars().legend->entries.size(), 2u);
    // The computed critical column reads as words; a task's own "critical" field as written.
    EXPECT_EQ(b.bars().legend->entries[0].label, "Critical");
    EXPECT_EQ(b.bars().legend->entries[1].label, "Not critical");
    Built own = build(R"({"style": {"color_by": "critical"}, "tasks": [
        {"name": "A", "critical": true, "start": "2025-01-06", "end": "2025-01-10"}]})");
    EXPECT_EQ(own.bars().legend->entries.at(0).label, "true");
}

// The default palette grows to twenty distinct colours for more than ten values; a palette
// the style gives is used as it is.
TEST(ColorBy, TwentyDistinctColoursBeforeAnyRepeats) {
    auto faces_for = [](int owners, const char* colors) {
        std::string tasks;
        for (int i = 0; i < owners; ++i) {
            tasks += std::string(i > 0 ? "," : "") + R"({"name": "T", "owner": "O)" +
                     std::to_string(i) + R"(", "start": "2025-01-06", "end": "2025-01-08"})";
        }
        Built b = build(std::string(R"({"style": {"color_by": "owner")") + colors +
                        R"(}, "tasks": [)" + tasks + "]}");
        std::vector<std::string> faces;
        for (const auto& e : b.bars().legend->entries)
            faces.push_back(e.face);
        return faces;
    };
    std::vector<std::string> ten = faces_for(10, "");
    EXPECT_EQ(ten, DEFAULT_PALETTE);
    std::vector<std::string> twelve = faces_for(12, "");
    EXPECT_EQ(std::set<std::string>(twelve.begin(), twelve.end()).size(), 12u);
    EXPECT_EQ(twelve[10], MORE_PALETTE[0]);
    std::vector<std::string> all = DEFAULT_PALETTE;
    all.insert(all.end(), MORE_PALETTE.begin(), MORE_PALETTE.end());
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 20u);
    EXPECT_EQ(faces_for(21, "")[20], DEFAULT_PALETTE[0]);
    EXPECT_EQ(faces_for(3, R"(, "colors": ["#111111", "#222222"])")[2], "#111111");
}

TEST(BarLabels, ValuesJoinedAfterTheBarAndClippedAtThePane) {
    Built b = build(R"({"calendar": {"workdays": ["mon", "tue", "wed", "thu", "fri"]},
        "style": {"bar_labels": ["owner", "finish", "cost"], "show_progress": true}, "tasks": [
        {"name": "A", "owner": "Ann", "cost": 12, "start": "2025-01-09", "duration": "3wd",
         "progress": 40},
        {"name": "B", "start": "2025-01-06", "end": "2025-01-08"},
        {"name": "M", "milestone": true, "date": "2025-01-10", "owner": "Bo"},
        {"name": "Far", "owner": "Cy", "start": "2025-01-06", "end": "2025-03-30"}],
        "end": "2025-02-01"})");
    auto texts = artists_of<plot::Text>(b.bars());
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "40%  \u00b7  Ann  \u00b7  2025-01-13  \u00b7  12");
    EXPECT_EQ(texts[1].text, "2025-01-07");
    EXPECT_EQ(texts[2].text, "Bo  \u00b7  2025-01-10");
    const plot::Pane& pane = b.bars();
    double per_point =
        (pane.x_right - pane.x_left) / (pane.width * b.figure.width * plot::POINTS_PER_INCH);
    EXPECT_NEAR(texts[0].x, day(2025, 1, 14) + BAR_LABEL_GAP_PT * per_point, 1e-9);
    EXPECT_NEAR(texts[2].x, day(2025, 1, 10) + (BAR_LABEL_GAP_PT + 7) * per_point, 1e-9);
    EXPECT_DOUBLE_EQ(texts[0].y, 0);
    EXPECT_DOUBLE_EQ(texts[3].y, 3);
    // A bar that runs past the pane puts its text beyond the edge: clipped there, not lost
    // in the page's size.
    EXPECT_GT(texts[3].x, pane.x_right);
    for (const auto& text : texts) {
        EXPECT_EQ(text.clip, plot::Clip::pane);
        EXPECT_EQ(text.ha, plot::HAlign::left);
    }
}

// A text stands clear of a float line and of a link's head at its bar's end, and one that runs
// past the pane is drawn whole, the legend moved beside it.
TEST(BarLabels, ClearOfFloatLinesAndHeadsAndNeverCut) {
    Built b = build(R"({"style": {"draw_links": true, "critical_path": true,
        "bar_labels": ["owner"], "color_by": "owner"}, "tasks": [
        {"id": "a", "name": "A", "start": "2025-01-06", "end": "2025-01-16", "owner": "Ann"},
        {"name": "B", "start": "2025-01-06", "end": "2025-01-08", "owner": "Bo"},
        {"name": "C", "after": [{"task": "a", "type": "FF"}], "duration": "3d", "owner": "Cy"},
        {"name": "M", "milestone": true, "date": "2025-01-16",
         "owner": "Dee, with the whole team and the client present"}]})");
    const plot::Pane& pane = b.bars();
    double per_point =
        (pane.x_right - pane.x_left) / (pane.width * b.figure.width * plot::POINTS_PER_INCH);
    auto texts = artists_of<plot::Text>(pane);
    ASSERT_EQ(texts.size(), 4u);
    // B's float runs to A's end, its tick 3.5 pt further; C's FF head is 6 pt past its end.
    EXPECT_NEAR(texts[1].x, day(2025, 1, 16) + (3.5 + BAR_LABEL_GAP_PT) * per_point, 1e-9);
    EXPECT_NEAR(texts[2].x, day(2025, 1, 16) + (6 + BAR_LABEL_GAP_PT) * per_point, 1e-9);
    EXPECT_EQ(texts[0].clip, plot::Clip::pane);
    EXPECT_EQ(texts[3].clip, plot::Clip::none);
    ASSERT_TRUE(pane.legend);
    double end = texts[3].x + _measure_text_width_in(texts[3].text, {texts[3].size, false}) *
                                  plot::POINTS_PER_INCH * per_point;
    double past = (end - pane.x_left) / (pane.x_right - pane.x_left);
    EXPECT_GT(past, 1.05);
    EXPECT_GE(pane.legend->x, past);  // just beside the text
    EXPECT_LT(pane.legend->x, past + 0.05);
}

// A deadline is a mark across its row at the end of its day, red when the finish is past it,
// with its date as the SVG tooltip; a label it would cross starts after it.
TEST(Deadlines, MarkedOnTheRowRedWhenMissed) {
    Built b = build(R"({"style": {"bar_labels": ["owner"]}, "tasks": [
        {"name": "Kept", "start": "2025-01-06", "end": "2025-01-10", "deadline": "2025-01-10",
         "owner": "Ann and the whole design team"},
        {"name": "Missed", "start": "2025-01-06", "end": "2025-01-16", "deadline": "2025-01-11"},
        {"name": "None", "start": "2025-01-06", "end": "2025-01-08"}]})");
    const plot::Pane& pane = b.bars();
    double per_point =
        (pane.x_right - pane.x_left) / (pane.width * b.figure.width * plot::POINTS_PER_INCH);
    std::vector<plot::Rect> marks;
    for (const plot::Rect& r : artists_of<plot::Rect>(pane)) {
        if (r.z == Z_DEADLINE)
            marks.push_back(r);
    }
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[0].x + marks[0].w / 2, day(2025, 1, 11), 1e-9);
    EXPECT_NEAR(marks[0].w, DEADLINE_MARK_WIDTH * per_point, 1e-9);
    EXPECT_EQ(marks[0].face, DEADLINE_COLOR);
    EXPECT_EQ(marks[0].title, "Deadline 2025-01-10");
    EXPECT_NEAR(marks[0].y + marks[0].h / 2, 0, 1e-9);
    EXPECT_EQ(marks[1].face, MISSED_DEADLINE_COLOR);
    EXPECT_EQ(marks[1].title, "Deadline 2025-01-11, missed: it finishes on 2025-01-16");
    // Kept's label, from its bar's end, would run over the mark a day later.
    auto texts = artists_of<plot::Text>(pane);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].x,
                day(2025, 1, 11) + (DEADLINE_MARK_WIDTH / 2 + BAR_LABEL_GAP_PT) * per_point, 1e-9);
}

TEST(BarLabels, BadSettingsAndProgressFailTheChart) {
    const std::string task =
        R"("tasks": [{"name": "A", "start": "2025-01-06", "end": "2025-01-08"}])";
    EXPECT_EQ(failure_of(R"({"style": {"bar_labels": "owner"}, )" + task + "}"),
              "style bar_labels must be a list of field names, not 'owner'");
    EXPECT_EQ(failure_of(R"({"style": {"bar_labels": ["owner", " "]}, )" + task + "}"),
              "style bar_labels entries must be field names, not ' '");
    EXPECT_EQ(failure_of(R"({"style": {"color_by": ["owner"]}, )" + task + "}"),
              R"(style color_by must be a field name, not ["owner"])");
    EXPECT_EQ(
        failure_of(R"({"tasks": [{"name": "A", "start": "2025-01-06", "end": "2025-01-08",
        "progress": "lots"}]})"),
        R"(progress of task "A": "lots" is not a number from 0 to 100 or a percentage such as "40%")");
}

}  // namespace
}  // namespace quorvane::render
