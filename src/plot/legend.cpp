// A frameless legend: a column of swatches with their labels.
#include <algorithm>
#include <string>

#include "plot/font.hpp"
#include "plot/layout.hpp"

namespace quorvane::plot {
namespace {

// Metrics in multiples of the legend's font size.
constexpr double GAP_TO_ANCHOR = 0.5;
constexpr double BORDER_PAD = 0.4;
constexpr double LABEL_SPACING = 0.5;
constexpr double SWATCH_W = 2.0;
constexpr double SWATCH_H = 0.7;
constexpr double SWATCH_TO_TEXT = 0.8;
// A legend held within its pane shows this many rows at least.
constexpr std::size_t LEAST_ROWS = 5;

}  // namespace

std::vector<Prim> legend_prims(const Legend& legend, const Frame& frame, const Figure& figure) {
    std::vector<Prim> out;
    if (legend.entries.empty())
        return out;
    // The anchor in page points: pane reads x and y as fractions of the frame, figure as fractions
    // of the figure's size in inches converted to points, and data goes through the frame's
    // scales.
    double ax = 0;
    double ay = 0;
    switch (legend.coords) {
        case Coords::pane:
            ax = frame.x0 + legend.x * (frame.x1 - frame.x0);
            ay = frame.y0 + legend.y * (frame.y1 - frame.y0);
            break;
        case Coords::figure:
            ax = legend.x * figure.width * POINTS_PER_INCH;
            ay = legend.y * figure.height * POINTS_PER_INCH;
            break;
        case Coords::data:
            ax = frame.px(legend.x);
            ay = frame.py(legend.y);
            break;
    }
    double fs = legend.size;
    FontMetrics m = font_metrics(fs, false);
    // A row is as tall as a line of text or as the swatch, whichever is larger.
    double row_h = std::max(m.ascent + m.descent, SWATCH_H * fs);
    double left = ax + GAP_TO_ANCHOR * fs;
    // Page y runs upwards, so the box hangs below and to the right of the anchor, half a font size
    // away from it.
    double top = ay - GAP_TO_ANCHOR * fs;
    double inner = left + BORDER_PAD * fs;
    double text_x = inner + (SWATCH_W + SWATCH_TO_TEXT) * fs;
    Color text_color = parse_color(legend.color);

    // Reserves the legend's whole box, pads included, for the tight save.
    RectPrim frame_box{.x0 = left, .y0 = top, .x1 = text_x, .y1 = top};
    double y = top - BORDER_PAD * fs;
    const double step = row_h + LABEL_SPACING * fs;
    // This is the space from the first row's top down to the pane's bottom, plus one spacing,
    // because the last row needs none after it. With fs 10, row_h 12 and 80 points left, room is
    // 85, step is 17 and fit is 5.
    const double room = y - frame.y0 + LABEL_SPACING * fs;
    const std::size_t fit = room > 0 ? static_cast<std::size_t>(room / step) : 0;
    const std::size_t rows = legend.within_pane ? std::max(fit, LEAST_ROWS) : legend.entries.size();
    const std::size_t count = legend.entries.size();
    // When the entries overflow, one row goes to the "and N more" line: 12 entries with 5 rows
    // show 4 and then "and 8 more". rows is at least 5 whenever count can exceed it, so rows - 1
    // cannot wrap.
    const std::size_t shown = count <= rows ? count : rows - 1;
    std::vector<Prim> texts;
    for (std::size_t k = 0; k < shown; ++k) {
        const LegendEntry& e = legend.entries[k];
        double mid = y - row_h / 2;
        out.push_back(RectPrim{inner, mid - SWATCH_H * fs / 2, inner + SWATCH_W * fs,
                               mid + SWATCH_H * fs / 2, parse_color(e.face), parse_color(e.edge),
                               e.edge_width});
        TextPrim text{place_text(e.label, text_x, mid, HAlign::left, VAlign::center, fs, false, 1.2,
                                 0, RotationMode::box),
                      text_color};
        if (!text.text.box.empty)
            frame_box.x1 = std::max(frame_box.x1, text.text.box.x1);
        // Texts are held back here and appended after every swatch.
        texts.push_back(std::move(text));
        y -= step;
    }
    if (shown < count) {
        TextPrim more{
            place_text("and " + std::to_string(count - shown) + " more", inner, y - row_h / 2,
                       HAlign::left, VAlign::center, fs, false, 1.2, 0, RotationMode::box),
            text_color};
        if (!more.text.box.empty)
            frame_box.x1 = std::max(frame_box.x1, more.text.box.x1);
        texts.push_back(std::move(more));
        y -= step;
    }
    // y now sits one step below the last row. Adding the spacing back gives that row's bottom, and
    // the pad goes below it.
    frame_box.x1 += BORDER_PAD * fs;
    frame_box.y0 = y + LABEL_SPACING * fs - BORDER_PAD * fs;
    // With both alphas at zero, Painter::prim skips this rect, so it only sets the legend's
    // bounds.
    frame_box.face.a = 0;
    frame_box.edge.a = 0;
    // Placed first, so the box precedes the swatches, which precede the texts.
    out.insert(out.begin(), frame_box);
    out.insert(out.end(), texts.begin(), texts.end());
    return out;
}

}  // namespace quorvane::plot
