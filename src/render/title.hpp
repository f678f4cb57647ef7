// Titles that keep within the width of their figure.
#pragma once

#include <string>

#include "render/text.hpp"

namespace quorvane::detail {

// Baselines of a title's lines stand this many font sizes apart (plot::Text's default).
inline constexpr double TITLE_LINE_SPACING = 1.2;

struct FittedTitle {
    std::string text;     // the title as drawn: lines joined by line feeds
    int lines = 1;        // its number of lines
    double extra_in = 0;  // height in inches of the lines beyond the first
};

// A title as it is drawn within `width_in` inches: unchanged when each of its lines fits,
// else broken at white space into lines no wider than that; a word wider than the width is
// broken between characters (one of more than 10 000 bytes stays whole).
FittedTitle fit_title(const std::string& title, double width_in, const FontSetting& font);

}  // namespace quorvane::detail
