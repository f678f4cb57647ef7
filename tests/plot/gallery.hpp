// One figure with every kind of artist, pane decoration, legend and table.
#pragma once

#include <string>

#include "plot/figure.hpp"
#include "plot/text.hpp"

namespace quorvane::plot::testing {

// Pane indexes of the gallery.
inline constexpr int LABELS = 0;
inline constexpr int GANTT = 1;
inline constexpr int BARS = 2;
inline constexpr int TABLE = 3;

// Panes are added in the order LABELS, GANTT, BARS, TABLE, so those constants index fig.panes.
// Adding, removing or reordering panes here means updating the constants too, or the tests will
// read the wrong pane.
inline Figure make_gallery() {
    Figure fig{.width = 10, .height = 7, .background = "#FFFFFF"};

    // A label pane and a time pane side by side, rows growing downwards.
    Pane& labels = fig.add_pane(pane_by_edges(0.0, 0.18, 0.55, 0.9));
    labels.axis_on = false;
    // y_bottom is larger than y_top, so row 0 is drawn at the top. Each row i is centred on y = i,
    // with half a unit of room above the first row and below the last.
    labels.y_bottom = 5.5;
    labels.y_top = -0.5;
    const char* names[] = {
        "Design", "Build the long thing that runs past", "Test", "Removed", "Ship", "Markers"};
    // Six names on rows 0 to 5; only the first is bold. Row 3 is the one struck through below.
    for (int i = 0; i < 6; ++i) {
        labels.add(Text{.x = 0.08,
                        .y = static_cast<double>(i),
                        .text = names[i],
                        .va = VAlign::center,
                        .size = 11,
                        .bold = i == 0,
                        .color = "#111111",
                        .clip = Clip::pane});
    }
    // A struck-through label: a clipped segment as wide as the measured text.
    double removed_width = text_width_in("Removed", {.size = 11}) / (labels.width * fig.width);
    labels.add(Segment{.x0 = 0.08,
                       .y0 = 3,
                       .x1 = 0.08 + removed_width,
                       .y1 = 3,
                       .color = "#111111",
                       .width = 1.2,
                       .z = 6,
                       .clip = true});

    Pane& gantt = fig.add_pane(pane_by_edges(0.18, 0.98, 0.55, 0.9));
    gantt.x_left = 0;
    gantt.x_right = 30;
    gantt.y_bottom = 5.5;
    gantt.y_top = -0.5;
    gantt.background = "#FAFAFF";
    gantt.x_axis.major = {0, 7, 14, 21, 28};
    gantt.x_axis.labels = {"Mar 04", "Mar 11", "Mar 18", "Mar 25", "Apr 01"};
    gantt.x_axis.minor = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    gantt.x_axis.tick_side = Side::top;
    gantt.x_axis.label_side = Side::top;
    gantt.x_axis.label_size = 11;
    gantt.x_axis.major_style.pad = 4;
    gantt.x_axis.minor_style = {.length = 4, .width = 0.6, .color = "#CCCCCC", .pad = 0};
    gantt.y_axis.tick_side = Side::none;
    gantt.y_axis.label_side = Side::none;
    gantt.spines.left.visible = false;
    gantt.spines.right.visible = false;
    gantt.spines.bottom.visible = false;
    gantt.spines.top.color = "#CCCCCC";
    // Shades rows 1, 3 and 5, alternating with plain rows. The band at row 1 is the one whose
    // colour the PNG test samples and blends with.
    for (int i = 1; i < 6; i += 2) {
        gantt.add(Band{.y0 = i - 0.5, .y1 = i + 0.5, .color = "#E8E8F0", .z = 0});
    }
    // Solid week lines on the same x values as the major ticks.
    for (double x : {0.0, 7.0, 14.0, 21.0, 28.0}) {
        gantt.add(VLine{.x = x, .color = "#CCCCCC", .width = 1.0, .z = 1});
    }
    // Dotted day lines. Multiples of 7 are skipped so they do not overdraw the solid week lines: x
    // = 7 is skipped and x = 8 is drawn.
    for (double x = 1; x < 30; ++x) {
        if (static_cast<int>(x) % 7 == 0)
            continue;
        gantt.add(
            VLine{.x = x, .color = "#DDDDDD", .width = 0.5, .style = LineStyle::dotted, .z = 1});
    }
    // z 2.2 puts this line above the grid (z 1) and below the task boxes (z 3), so the boxes cover
    // it where they cross.
    gantt.add(VLine{.x = 10,
                    .color = "#C00000",
                    .width = 2.0,
                    .style = LineStyle::dashed,
                    .z = 2.2,
                    .alpha = 0.95});
    // Row 0 bar from x 1 to 7. Its y of -0.25 and height of 0.5 centre it on row 0.
    gantt.add(RoundedBox{.x = 1,
                         .y = -0.25,
                         .w = 6,
                         .h = 0.5,
                         .pad = 0.02,
                         .radius = 0.02,
                         .face = "#4472C4",
                         .z = 3,
                         .alpha = 0.9});
    // Row 1 bar from x 7 to 33, past the pane's right end of 30. At x 20 the PNG test checks its
    // 0.9 alpha blended over the row 1 band.
    gantt.add(RoundedBox{.x = 7,
                         .y = 0.75,
                         .w = 26,
                         .h = 0.5,
                         .pad = 0.02,
                         .radius = 0.02,
                         .face = "#ED7D31",
                         .z = 3,
                         .alpha = 0.9});
    // A planned outline around an actual fill.
    gantt.add(RoundedBox{.x = 14,
                         .y = 1.705,
                         .w = 5,
                         .h = 0.59,
                         .pad = 0.02,
                         .radius = 0.02,
                         .face = "none",
                         .edge = "#70AD47",
                         .edge_width = 2.0,
                         .z = 2.8});
    // The fill is thinner (1.84 to 2.16) than the outline (1.705 to 2.295) and shifted one unit
    // right. With z 3.2 against the outline's 2.8, it is drawn above the outline.
    gantt.add(RoundedBox{.x = 15,
                         .y = 1.84,
                         .w = 5,
                         .h = 0.32,
                         .pad = 0.02,
                         .radius = 0.02,
                         .face = "#70AD47",
                         .z = 3.2,
                         .alpha = 0.9});
    // A dash-dot rectangle with no fill on row 3, spanning x 3 to 11.
    gantt.add(Rect{.x = 3,
                   .y = 2.75,
                   .w = 8,
                   .h = 0.5,
                   .face = "none",
                   .edge = "#7030A0",
                   .edge_width = 1.5,
                   .style = LineStyle::dash_dot,
                   .z = 3});
    // The red diamond at (22, 4) is sampled by the PNG test. Moving it breaks that check.
    gantt.add(Marker{.x = 22, .y = 4, .code = "D", .size = 14, .face = "#FF0000", .z = 5});
    // A connector from just after the row 0 bar's end (7.02, 0) to the row 2 outline's start (14,
    // 2). Both control points sit at x 10.5, one at the start's height and one at the end's.
    gantt.add(Curve{.x0 = 7.02,
                    .y0 = 0,
                    .cx0 = 10.5,
                    .cy0 = 0,
                    .cx1 = 10.5,
                    .cy1 = 2,
                    .x1 = 14,
                    .y1 = 2,
                    .color = "#888888",
                    .width = 1.4,
                    .z = 6});
    gantt.add(Segment{.x0 = 22,
                      .y0 = 3.5,
                      .x1 = 29,
                      .y1 = 4.5,
                      .color = "#333333",
                      .width = 1.0,
                      .style = LineStyle::dotted,
                      .z = 4});
    const char* codes[] = {"o", "s", "D", "d", "^", "v", "<", ">", "p", "h", "H", "8",
                           "*", "P", "X", ".", "+", "x", "1", "2", "3", "4", "|", "_"};
    // The 24 codes are spaced 1.2 apart from 0.6, so the last one sits at 0.6 + 23 × 1.2 = 28.2,
    // inside the range of 0 to 30.
    for (int i = 0; i < 24; ++i) {
        gantt.add(Marker{.x = 0.6 + i * 1.2,
                         .y = 5,
                         .code = codes[i],
                         .size = 10,
                         .face = "#2060C0",
                         .edge = "#000000",
                         .edge_width = 1.0,
                         .z = 5});
    }
    // Text clipped to the pane: runs far past the figure's right edge but is cut off.
    gantt.add(Text{.x = 24,
                   .y = 0,
                   .text = "a clipped note that runs far beyond the right edge of the figure",
                   .va = VAlign::center,
                   .size = 11,
                   .clip = Clip::pane});
    // Right-aligned, two lines ending at x 29.5, clipped to a rectangle covering row 3 between x
    // 20 and 30.
    gantt.add(Text{.x = 29.5,
                   .y = 3,
                   .text = "right\naligned",
                   .ha = HAlign::right,
                   .va = VAlign::center,
                   .size = 9,
                   .color = "#444444",
                   .line_spacing = 1.35,
                   .clip = Clip::rect,
                   .clip_rect = {.x0 = 20, .y0 = 2.5, .x1 = 30, .y1 = 3.5}});

    // A stacked bar chart with automatic ranges, value ticks, a legend and titles.
    Pane& bars = fig.add_pane(pane_by_edges(0.08, 0.52, 0.1, 0.42));
    const double a[] = {300, 500, 200, 800};
    const double b[] = {100, 250, 400, 150};
    const char* buckets[] = {"2024-01", "2024-02", "2024-03", "2024-04"};
    // Each second bar starts where the first one ends, so they stack. At i = 3 the first bar
    // covers 0 to 800 and the second 800 to 950.
    for (int i = 0; i < 4; ++i) {
        bars.add(Bar{.x = static_cast<double>(i),
                     .width = 0.72,
                     .bottom = 0,
                     .height = a[i],
                     .face = "#4472C4",
                     .edge = "white",
                     .edge_width = 0.7,
                     .z = 3});
        bars.add(Bar{.x = static_cast<double>(i),
                     .width = 0.72,
                     .bottom = a[i],
                     .height = b[i],
                     .face = "#ED7D31",
                     .edge = "white",
                     .edge_width = 0.7,
                     .z = 3});
    }
    // This sets the pane's ranges from the bars. It must run before nice_ticks reads y_bottom and
    // y_top.
    autoscale_bars(bars);
    bars.x_axis.major = {0, 1, 2, 3};
    bars.x_axis.labels = {buckets[0], buckets[1], buckets[2], buckets[3]};
    bars.x_axis.label_rotation = 35;
    bars.x_axis.label_ha = HAlign::right;
    bars.x_axis.label_size = 9;
    // The tick values come from the autoscaled range. label_fn then turns each one into a dollar
    // string cut to an integer.
    bars.y_axis.major = nice_ticks(bars.y_bottom, bars.y_top);
    bars.y_axis.label_fn = [](double v) { return "$" + std::to_string(static_cast<int>(v)); };
    bars.y_axis.title = "Cost per Month";
    // One grid line per y tick, so this loop must follow the assignment of the ticks.
    for (double v : bars.y_axis.major) {
        bars.add(HLine{.y = v, .color = "#CCCCCC", .width = 1.0, .z = 1, .alpha = 0.8});
    }
    bars.title = "Apollo Burn by Month";
    bars.title_size = 12;
    bars.title_bold = true;
    // The legend swatches repeat the two bars' face and edge, so they match what is drawn.
    bars.legend = Legend{
        .entries =
            {{.label = "1.  Phase A", .face = "#4472C4", .edge = "white", .edge_width = 0.7},
             {.label = "2.  Phase B", .face = "#ED7D31", .edge = "white", .edge_width = 0.7}},
        .size = 9};

    // A grid table in a pane without axis.
    Pane& table = fig.add_pane(pane_by_edges(0.72, 0.98, 0.1, 0.42));
    table.axis_on = false;
    // The three column shares sum to 1. The top edge at 0.92 leaves a strip of the pane empty
    // above the table.
    Table t{.x0 = 0,
            .y0 = 0,
            .x1 = 1,
            .y1 = 0.92,
            .column_shares = {0.2, 0.4, 0.4},
            .font_size = 9,
            .edge = "#CCCCCC"};
    // A header row and two data rows, each with three cells, one per column share. The layout test
    // shows a row with too few cells throws.
    t.rows = {{{.text = "Task", .fill = "#E1E1E1", .bold = true, .color = "#111111"},
               {.text = "Name", .fill = "#E1E1E1", .bold = true, .color = "#111111"},
               {.text = "2024-01", .fill = "#E1E1E1", .bold = true, .color = "#111111"}},
              {{.text = "1.", .fill = "#D6E0F2"},
               {.text = "Phase A", .bold = true},
               {.text = "$300", .align = HAlign::right}},
              {{.text = "2.", .fill = "#F5F5F5"},
               {.text = "Phase B", .fill = "#F5F5F5"},
               {.text = "$100", .fill = "#F5F5F5", .align = HAlign::center}}};
    table.add(t);

    // Placed in figure coordinates, 0.98 of the height up with its top at that point. A
    // figure-level text in data coordinates makes lay_out throw.
    fig.add_text(Text{.x = 0.5,
                      .y = 0.98,
                      .text = "Gallery of the drawing facility",
                      .coords = Coords::figure,
                      .ha = HAlign::center,
                      .va = VAlign::top,
                      .size = 15,
                      .bold = true});
    return fig;
}

}  // namespace quorvane::plot::testing
