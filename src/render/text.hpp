// Text measurement, wrapping and strike-through for layouts in inches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/figure.hpp"

namespace quorvane::detail {

// A font size in points and a weight; the family is always the drawing facility's default.
struct FontSetting {
    double size = 10;
    bool bold = false;
};

// Width in inches of the text as drawn: the widest of its lines (split at line feeds);
// 0 for an empty text. Does not depend on any output dpi.
double _measure_text_width_in(std::string_view text, const FontSetting& font);

// Breaks a text into lines no wider than `width_in` by greedy filling of measured
// candidates (equality fits). Paragraphs split at every line break (LF, CR, CRLF, VT,
// FF, U+001C-U+001E, U+0085, U+2028, U+2029), words at runs of Unicode white space,
// joined again by one space. A word wider than the width stands alone, unbroken. An
// empty text gives one empty line; a width of 0 or less gives the text unchanged.
std::vector<std::string> _wrap_text_measured(std::string_view text, double width_in,
                                             const FontSetting& font);

// Adds to `pane` a line through a text drawn left-aligned at (start_x, y), as long as the
// text is wide (ending at x 0.99 at most): "#111111", 1.2 pt, z 6, clipped to the pane.
// The pane's x range must be 0..1. Nothing for an empty text or a pane of no width.
void _draw_strike_line(plot::Pane& pane, double figure_width_in, double start_x, double y,
                       std::string_view text, const FontSetting& font);

}  // namespace quorvane::detail
