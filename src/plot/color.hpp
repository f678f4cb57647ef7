// Colour texts as the drawing facility reads them.
#pragma once

#include <string_view>

namespace quorvane::plot {

// Components in 0..1, not premultiplied.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

// Reads "#rgb", "#rrggbb", "#rrggbbaa" (hex digits in any case), the 148 CSS colour names
// (any case), the letters b g r c m y k w, and "none" (fully transparent). Anything else
// throws quorvane::Error "invalid colour '<text>'".
Color parse_color(std::string_view text);
// The colour of `text` with its opacity multiplied by `alpha` (0..1).
Color parse_color(std::string_view text, double alpha);

}  // namespace quorvane::plot
