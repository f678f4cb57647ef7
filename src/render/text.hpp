// Text measurement, wrapping and strike-through for the renderers' layouts in inches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/figure.hpp"
#include "plot/text.hpp"

namespace quorvane::render {

// The colour of every text of labels and tables.
inline constexpr const char* TEXT_COLOR = "#111111";

using FontSetting = plot::FontSetting;

// Width in inches of the text as drawn (see plot::text_width_in).
inline double _measure_text_width_in(std::string_view text, const FontSetting& font) {
    return plot::text_width_in(text, font);
}

// Greedy line filling by measured width (see plot::wrap_text).
inline std::vector<std::string> _wrap_text_measured(std::string_view text, double width_in,
                                                    const FontSetting& font) {
    return plot::wrap_text(text, width_in, font);
}

// Adds to `pane` a line through a text drawn left-aligned at (start_x, y), as long as the
// text is wide (ending at x STRIKE_END_X at most): "#111111", 1.2 pt, z 6, clipped to the
// pane. The pane's x range must be 0..1. Nothing for an empty text or a pane of no width.
inline constexpr double STRIKE_END_X = 0.99;
void _draw_strike_line(plot::Pane& pane, double figure_width_in, double start_x, double y,
                       std::string_view text, const FontSetting& font);

}  // namespace quorvane::render
