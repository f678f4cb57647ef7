// Titles within the figure's width, the room the layouts make for them, the fixed gap over a
// drawn table, and the document title that every figure carries.
#include "render/title.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plan_helpers.hpp"
#include "plot/figure.hpp"
#include "quorvane/quorvane.hpp"
#include "render/burn_chart.hpp"
#include "render/burn_matrix.hpp"
#include "render/burn_table.hpp"
#include "render/chart.hpp"
#include "render/compare_chart.hpp"
#include "render/compare_rows.hpp"
#include "render/compare_table.hpp"
#include "render/rows.hpp"
#include "render/table.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {
namespace {

const std::string LONG_TITLE =
    "Harbour Visitor Centre and Waterfront Promenade: Design, Procurement, Construction, "
    "Fit-out and Opening of the Whole Site, Phase Two";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// Every line no wider than `width_in`, and the words those of `title` in order.
void expect_wrapped(const std::string& text, const std::string& title, double width_in,
                    const FontSetting& font) {
    std::vector<std::string> lines = lines_of(text);
    EXPECT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(_measure_text_width_in(line, font), width_in) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, title);
}

ChartConfig plan_with(const std::string& title, int tasks, const std::string& style = "{}") {
    Json p = Json::parse(R"({"tasks": []})");
    p["title"] = title;
    p["style"] = Json::parse(style);
    for (int i = 0; i < tasks; ++i) {
        p["tasks"].push_back(Json::parse(R"({"start": "2024-01-01", "end": "2024-02-01"})"));
        p["tasks"].back()["name"] = "Task " + std::to_string(i + 1);
        p["tasks"].back()["cost"] = 100 + i;
    }
    return parse_chart(p);
}

TEST(FitTitle, UnchangedWhenItFitsWrappedWhenNot) {
    FontSetting font{15, true};
    // Fitting titles keep their spacing, blanks included.
    for (std::string title : {"Plan", "  Two  spaces ", "   ", "", "Line one\nLine two"}) {
        FittedTitle f = fit_title(title, 10, font);
        EXPECT_EQ(f.text, title);
        int breaks = static_cast<int>(std::count(title.begin(), title.end(), '\n'));
        EXPECT_EQ(f.lines, 1 + breaks);
        EXPECT_DOUBLE_EQ(f.extra_in, breaks * 1.2 * 15 / 72);
    }
    FittedTitle f = fit_title(LONG_TITLE, 10, font);
    expect_wrapped(f.text, LONG_TITLE, 10, font);
    EXPECT_EQ(f.lines, static_cast<int>(lines_of(f.text).size()));
    EXPECT_DOUBLE_EQ(f.extra_in, (f.lines - 1) * 1.2 * 15 / 72);
}

TEST(FitTitle, TitleOfManyWordsWrapsToo) {
    // Past the widths a text layout can express in one line (about 29 000 inches).
    std::string title;
    for (int i = 0; i < 30000; ++i)
        title += (i > 0 ? " word" : "word") + std::to_string(i);
    FontSetting font{15, true};
    FittedTitle f = fit_title(title, 10, font);
    EXPECT_GT(f.lines, 1500);
    expect_wrapped(f.text, title, 10, font);
}

TEST(FitTitle, WordsWiderThanTheWidthBreakBetweenCharacters) {
    FontSetting font{15, true};
    // Chinese without spaces, and a Thai word with marks above its letters.
    for (std::string title :
         {std::string("港口游客中心与滨水长廊的设计采购施工装修及全面开放第二期交付计划二零二五年"),
          std::string("โครงการพัฒนาศูนย์บริการนักท่องเที่ยวและทางเดินริมน้ำระยะที่สอง")}) {
        FittedTitle f = fit_title(title, 4, font);
        std::vector<std::string> lines = lines_of(f.text);
        EXPECT_GT(lines.size(), 1u);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(_measure_text_width_in(line, font), 4) << line;
            // No line begins with a mark that belongs to the letter before it.
            EXPECT_FALSE(support::is_zero_width_mark(support::utf8_char_at(line, 0).cp)) << line;
            joined += line;
        }
        EXPECT_EQ(joined, title);
    }
    // Spaces still come first: only the over-wide word is broken.
    FittedTitle mixed =
        fit_title("Plan 港口游客中心与滨水长廊的设计采购施工装修及全面开放", 3, font);
    EXPECT_EQ(lines_of(mixed.text).front(), "Plan");
}

// The example plan's title fits: its page, panes and title stand where the pads put them.
TEST(ChartTitle, ExamplePlanDrawsAsBefore) {
    ChartConfig config = load_chart(std::string(QUORVANE_EXAMPLES) + "/plan.json");
    plot::Figure f = build_chart_figure(config, ChartOptions{});
    std::size_t n = testing::rows_for(config, 0).size();
    double height = static_cast<double>(n) * 0.3 + 0.9 + 0.25;  // rows of the default 0.3 in
    EXPECT_DOUBLE_EQ(f.height, height);
    EXPECT_DOUBLE_EQ(f.panes[0].bottom + f.panes[0].height, 1 - 0.9 / height);
    ASSERT_EQ(f.texts.size(), 1u);
    EXPECT_EQ(f.texts[0].text, config.title);
    EXPECT_EQ(f.texts[0].y, 1 - 0.9 * 0.2 / height);
    EXPECT_EQ(f.document_title, config.title);
}

// Inches from the figure's top edge down to the top of its panes, and to the title's top.
struct TopEdges {
    double panes;
    double title;
};
TopEdges top_edges(const plot::Figure& f) {
    return {(1 - f.panes[0].bottom - f.panes[0].height) * f.height,
            (1 - f.texts.at(0).y) * f.height};
}

TEST(ChartTitle, LongTitleWrapsAndThePanesMoveDown) {
    for (std::string ticks : {"top", "bottom"}) {
        SCOPED_TRACE(ticks);
        std::string style = R"({"width": 10, "tick_position": ")" + ticks + R"("})";
        plot::Figure one = build_chart_figure(plan_with("Plan", 4, style), ChartOptions{});
        plot::Figure wrapped = build_chart_figure(plan_with(LONG_TITLE, 4, style), ChartOptions{});
        const std::string& text = wrapped.texts.at(0).text;
        expect_wrapped(text, LONG_TITLE, 10, {15, true});
        EXPECT_EQ(wrapped.document_title, LONG_TITLE);
        double extra = (static_cast<double>(lines_of(text).size()) - 1) * 1.2 * 15 / 72;
        EXPECT_DOUBLE_EQ(wrapped.width, 10);
        EXPECT_DOUBLE_EQ(wrapped.height, one.height + extra);
        // The first line stays where a one-line title stands; the panes make room below.
        TopEdges a = top_edges(one);
        TopEdges b = top_edges(wrapped);
        EXPECT_NEAR(b.title, a.title, 1e-12);
        EXPECT_NEAR(b.panes, a.panes + extra, 1e-12);
        // The rows keep their height.
        EXPECT_NEAR(wrapped.panes[0].height * wrapped.height, one.panes[0].height * one.height,
                    1e-12);
        // The page no longer widens past the figure: it is as wide as with a short title.
        plot::PageBox page = plot::page_box(wrapped);
        plot::PageBox narrow = plot::page_box(one);
        EXPECT_DOUBLE_EQ(page.x0, narrow.x0);
        EXPECT_DOUBLE_EQ(page.x1, narrow.x1);
    }
}

TEST(ChartTitle, CompareChartWrapsItsTitleToo) {
    ChartConfig planned = plan_with(LONG_TITLE, 3, R"({"width": 9})");
    ChartConfig actual = plan_with(LONG_TITLE, 3, R"({"width": 9})");
    plot::Figure f = build_compare_chart_figure(planned, actual, ChartOptions{});
    expect_wrapped(f.texts.at(0).text, LONG_TITLE, 9, {15, true});
    EXPECT_EQ(f.document_title, LONG_TITLE);
    plot::Figure short_title = build_compare_chart_figure(
        plan_with("P", 3, R"({"width": 9})"), plan_with("P", 3, R"({"width": 9})"), ChartOptions{});
    double extra = (static_cast<double>(lines_of(f.texts[0].text).size()) - 1) * 1.2 * 15 / 72;
    EXPECT_NEAR(top_edges(f).panes, top_edges(short_title).panes + extra, 1e-12);
}

// Inches between the table's top edge and the title's top edge.
double task_table_gap(const plot::Figure& f) {
    const plot::Pane& pane = f.panes.at(0);
    return (f.texts.at(0).y - (pane.bottom + pane.height)) * f.height;
}

TEST(TableTitle, GapOverTheTableStaysThatOfTenRows) {
    for (double font_size : {12.0, 9.0}) {
        SCOPED_TRACE(font_size);
        std::string style = R"({"width": 8, "font_size": )" + std::to_string(font_size) + "}";
        auto built = [&](int n, const std::string& title) {
            ChartConfig config = plan_with(title, n, style);
            return build_table_figure(testing::rows_for(config, 0), config);
        };
        // Ten one-line rows and the footer-less default columns: 1.3 + 10 x 1.6 line units.
        plot::Figure ten = built(10, "Plan");
        double line_height = font_size * 1.5 / 72;
        EXPECT_DOUBLE_EQ(ten.height, (1.3 + 10 * 1.6) * line_height + 0.8);
        EXPECT_EQ(ten.texts.at(0).y, 0.97);
        double gap = (0.97 - 0.85) * ten.height;
        EXPECT_NEAR(task_table_gap(ten), gap, 1e-12);
        for (int n : {1, 3, 300}) {
            SCOPED_TRACE(n);
            EXPECT_NEAR(task_table_gap(built(n, "Plan")), gap, 1e-9);
        }
        // A wrapped title keeps its last line where a one-line title has it.
        plot::Figure wrapped = built(300, LONG_TITLE);
        expect_wrapped(wrapped.texts.at(0).text, LONG_TITLE, 8, {font_size + 3, true});
        double extra = (static_cast<double>(lines_of(wrapped.texts[0].text).size()) - 1) * 1.2 *
                       (font_size + 3) / 72;
        EXPECT_NEAR(task_table_gap(wrapped), gap + extra, 1e-9);
        EXPECT_EQ(wrapped.document_title, LONG_TITLE);
    }
}

TEST(TableTitle, CompareTableKeepsTheGap) {
    auto gap_of = [](int n) {
        ChartConfig planned = plan_with("Plan", n);
        ChartConfig actual = plan_with("Plan", n);
        std::vector<CompareRow> rows = testing::compare_rows_for(planned, actual, 0);
        return task_table_gap(build_compare_table_figure(rows, planned, actual));
    };
    EXPECT_NEAR(gap_of(300), gap_of(10), 1e-9);
}

plot::Figure burn_table(const std::string& title, int series, const std::string& style = "{}") {
    return build_burn_table_figure(
        _build_burn_matrix(plan_with(title, series, style), "cost", "month", 0));
}

// The table's top edge in inches from the figure's bottom, from the pane and the table box.
double burn_table_top(const plot::Figure& f) {
    const plot::Pane& pane = f.panes.at(0);
    const auto& table = std::get<plot::Table>(pane.artists.at(0));
    return (pane.bottom + table.y1 * pane.height) * f.height;
}

TEST(BurnTableTitle, GapAndEmptyStripStayThoseOfTenRows) {
    // Nine series and the footer: ten body rows.
    plot::Figure ten = burn_table("Apollo", 9);
    EXPECT_DOUBLE_EQ(ten.height, 1 + 0.45 * 11);
    EXPECT_DOUBLE_EQ(ten.texts.at(0).y, 0.98);
    double gap = ten.texts[0].y * ten.height - burn_table_top(ten);
    double strip = (ten.panes[0].bottom + ten.panes[0].height) * ten.height - burn_table_top(ten);
    for (int series : {1, 4, 299}) {
        SCOPED_TRACE(series);
        plot::Figure f = burn_table("Apollo", series);
        const plot::Pane& pane = f.panes[0];
        EXPECT_NEAR(f.texts.at(0).y * f.height - burn_table_top(f), gap, 1e-9);
        double pane_top = (pane.bottom + pane.height) * f.height;
        // Small tables keep their place; a taller one no longer shows a growing blank strip.
        if (f.height <= ten.height) {
            EXPECT_DOUBLE_EQ(pane.bottom + pane.height, 0.88);
        } else {
            EXPECT_NEAR(pane_top - burn_table_top(f), strip, 1e-9);
        }
        // Rows keep the height the figure gives them.
        EXPECT_NEAR(burn_table_top(f) - pane.bottom * f.height, 0.92 * 0.77 * f.height, 1e-9);
    }
    // A page of 10 in: at 8 in the texts no longer fit the cells, and the page would widen.
    plot::Figure wrapped = burn_table(LONG_TITLE, 299, R"({"width": 10})");
    std::string drawn = wrapped.texts.at(0).text;
    expect_wrapped(drawn, LONG_TITLE + " Burn Matrix", wrapped.width, {15, true});
    double extra = (static_cast<double>(lines_of(drawn).size()) - 1) * 1.2 * 15 / 72;
    EXPECT_NEAR(wrapped.texts[0].y * wrapped.height - burn_table_top(wrapped), gap + extra, 1e-9);
    EXPECT_EQ(wrapped.document_title, LONG_TITLE + " Burn Matrix");
}

TEST(BurnChartTitle, WrapsWithinTheFigureAboutThePaneCentre) {
    for (int series : {1, 3}) {
        SCOPED_TRACE(series);
        plot::Figure f = build_burn_chart_figure(_build_burn_matrix(
            plan_with(LONG_TITLE, series, R"({"width": 8})"), "cost", "month", 0));
        const plot::Pane& pane = f.panes.at(0);
        double centre = pane.left + pane.width / 2;
        double room = 2 * std::min(centre, 1 - centre) * f.width;
        expect_wrapped(pane.title, LONG_TITLE + " Burn by Month", room, {14, true});
        EXPECT_EQ(f.document_title, LONG_TITLE + " Burn by Month");
    }
    plot::Figure short_title =
        build_burn_chart_figure(_build_burn_matrix(plan_with("Apollo", 1), "cost", "month", 0));
    EXPECT_EQ(short_title.panes.at(0).title, "Apollo Burn by Month");
}

}  // namespace
}  // namespace quorvane::render
