/*
 * Draws a strike-through over left-aligned text in a pane. The text's measured inch width becomes
 * a fraction of the pane's width, and the line is capped at STRIKE_END_X.
 */
#include "render/text.hpp"

#include <algorithm>

#include "render/z_order.hpp"

namespace quorvane::render {

void _draw_strike_line(plot::Pane& pane, double figure_width_in, double start_x, double y,
                       std::string_view text, const FontSetting& font) {
    if (text.empty())
        return;
    // pane.width is a share of the figure, so this is the pane's width in inches.
    double pane_width_in = pane.width * figure_width_in;
    // Written as a negated comparison, so that zero, negative and NaN widths all return before the
    // division.
    if (!(pane_width_in > 0))
        return;
    double fraction = _measure_text_width_in(text, font) / pane_width_in;
    // An 8 in pane and a 2 in text give 0.25; from start_x 0.8 the end would be 1.05, so it stops
    // at 0.99.
    double end_x = std::min(start_x + fraction, STRIKE_END_X);
    pane.add(plot::Segment{.x0 = start_x,
                           .y0 = y,
                           .x1 = end_x,
                           .y1 = y,
                           .color = TEXT_COLOR,
                           .width = 1.2,
                           .style = plot::LineStyle::solid,
                           .z = Z_STRIKE,
                           .alpha = 1,
                           .clip = true});
}

}  // namespace quorvane::render
