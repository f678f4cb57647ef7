// Links between bars and the critical path on the Gantt chart's bar pane.
#include "render/link_drawing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "render/chart.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::artists_of;
using quorvane::testing::build;
using quorvane::testing::Built;
using quorvane::testing::day;
using quorvane::testing::plan;

// A runs 6-10 January; B follows its end, C its start (a day later), D ends with B; E runs
// alone with room to spare, and M closes B and D.
std::string linked_plan(const std::string& style) {
    return R"({"style": )" + style + R"(, "tasks": [
        {"id": "a", "name": "A", "start": "2025-01-06", "duration": "4d"},
        {"id": "b", "name": "B", "after": ["a"], "duration": "2d"},
        {"id": "c", "name": "C", "after": [{"task": "a", "type": "SS", "lag": "1d"}], "duration": "2d"},
        {"id": "d", "name": "D", "after": [{"task": "b", "type": "FF"}], "duration": "1d"},
        {"name": "E", "start": "2025-01-06", "duration": "3d"},
        {"name": "M", "milestone": true, "after": ["b", "d"]}]})";
}

double points_to_days(const plot::Figure& figure) {
    const plot::Pane& bars = figure.panes.at(1);
    return (bars.x_right - bars.x_left) / (bars.width * figure.width * plot::POINTS_PER_INCH);
}

TEST(LinkDrawing, EachLinkRunsFromItsKindsSidesToAHeadAtTheSuccessor) {
    Built b = build(linked_plan(R"({"draw_links": true})"));
    auto curves = artists_of<plot::Curve>(b.bars());
    ASSERT_EQ(curves.size(), 5u);
    struct Expected {
        double x0, y0, x1, y1;
        const char* head;
    };
    const Expected expected[] = {
        {day(2025, 1, 10), 0, day(2025, 1, 10), 1, ">"},  // FS: A's end to B's start
        {day(2025, 1, 6), 0, day(2025, 1, 7), 2, ">"},    // SS: A's start to C's start
        {day(2025, 1, 12), 1, day(2025, 1, 12), 3, "<"},  // FF: B's end to D's end
        {day(2025, 1, 12), 1, day(2025, 1, 12), 5, ">"},  // FS to the milestone
        {day(2025, 1, 12), 3, day(2025, 1, 12), 5, ">"},
    };
    auto heads = artists_of<plot::Marker>(b.bars());
    std::vector<plot::Marker> link_heads;
    for (const auto& m : heads) {
        if (m.code == ">" || m.code == "<")
            link_heads.push_back(m);
    }
    ASSERT_EQ(link_heads.size(), 5u);
    double half_head = 3 * points_to_days(b.figure);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const auto& c = curves[i];
        const auto& e = expected[i];
        EXPECT_DOUBLE_EQ(c.x0, e.x0) << i;
        EXPECT_DOUBLE_EQ(c.y0, e.y0) << i;
        EXPECT_DOUBLE_EQ(c.x1, e.x1) << i;
        EXPECT_DOUBLE_EQ(c.y1, e.y1) << i;
        EXPECT_EQ(c.color, LINK_COLOR) << i;
        // The curve leaves an end rightwards and a start leftwards, and runs into a start
        // from the left and into an end from the right.
        bool from_end = i != 1;
        EXPECT_EQ(c.cx0 > c.x0, from_end) << i;
        EXPECT_EQ(c.cx1 < c.x1, std::string(e.head) == ">") << i;
        EXPECT_EQ(link_heads[i].code, e.head) << i;
        EXPECT_DOUBLE_EQ(link_heads[i].x, e.x1 + (e.head[0] == '>' ? -half_head : half_head));
        EXPECT_DOUBLE_EQ(link_heads[i].y, e.y1);
    }
}

TEST(LinkDrawing, NothingIsAddedWithoutTheStyleKeysOrTheOption) {
    Built linked = build(linked_plan("{}"));
    EXPECT_TRUE(artists_of<plot::Curve>(linked.bars()).empty());
    EXPECT_TRUE(artists_of<plot::Segment>(linked.bars()).empty());
    for (const auto& box : artists_of<plot::RoundedBox>(linked.bars()))
        EXPECT_EQ(box.edge, "none");
    // The same bars given as dates draw the same artists.
    Built dated = build(R"({"tasks": [
        {"name": "A", "start": "2025-01-06", "end": "2025-01-10"},
        {"name": "B", "start": "2025-01-10", "end": "2025-01-12"},
        {"name": "C", "start": "2025-01-07", "end": "2025-01-09"},
        {"name": "D", "start": "2025-01-11", "end": "2025-01-12"},
        {"name": "E", "start": "2025-01-06", "end": "2025-01-09"},
        {"name": "M", "milestone": true, "date": "2025-01-12"}]})");
    EXPECT_EQ(linked.bars().artists.size(), dated.bars().artists.size());
}

TEST(LinkDrawing, CriticalPathOutlinesCriticalTasksAndDrawsTheOthersFloat) {
    for (bool by_option : {true, false}) {
        Built b = by_option ? build(linked_plan("{}"), ChartOptions{.critical_path = true})
                            : build(linked_plan(R"({"critical_path": true,
                                                    "critical_color": "#00FF00"})"));
        std::string red = by_option ? "#D62728" : "#00FF00";
        // A, B and M are critical, and D (it must end with B): outlined. C and E have float.
        std::vector<double> outlined;
        for (const auto& box : artists_of<plot::RoundedBox>(b.bars())) {
            if (box.edge == red)
                outlined.push_back(box.x);
        }
        EXPECT_EQ(outlined,
                  (std::vector<double>{day(2025, 1, 6), day(2025, 1, 10), day(2025, 1, 11)}));
        int marker_outlines = 0;
        for (const auto& m : artists_of<plot::Marker>(b.bars()))
            marker_outlines += m.edge == red && m.face == "none" ? 1 : 0;
        EXPECT_EQ(marker_outlines, 1);
        // Float: C from the 9th to the 12th, E from the 9th to the 12th.
        auto floats = artists_of<plot::Segment>(b.bars());
        ASSERT_EQ(floats.size(), 2u);
        EXPECT_DOUBLE_EQ(floats[0].x0, day(2025, 1, 9));
        EXPECT_DOUBLE_EQ(floats[0].x1, day(2025, 1, 12));
        EXPECT_DOUBLE_EQ(floats[0].y0, 2);
        EXPECT_DOUBLE_EQ(floats[1].y0, 4);
        // Only the driving links between critical tasks are drawn, all in the critical colour:
        // A to B, B to D, B to M and D to M (C's link leads to a task with float).
        auto curves = artists_of<plot::Curve>(b.bars());
        EXPECT_EQ(curves.size(), 4u);
        for (const auto& c : curves)
            EXPECT_EQ(c.color, red);
    }
}

}  // namespace
}  // namespace quorvane::render
