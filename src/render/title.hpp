// Titles that keep within the width of their figure.
#pragma once

#include <string>

#include "render/text.hpp"

namespace quorvane::render {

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

// The one rule of a table's title: its top edge stands `gap_in` inches above the table (the
// gap of a ten-row table, whatever the rows), lowered by the lines beyond its first. Written
// as a change of its usual place `usual_y` (figure fraction), `usual_gap_in` inches above the
// table on a figure `height_in` high, which a table of ten rows keeps exactly.
inline double title_y_holding_gap(double usual_y, double usual_gap_in, double gap_in,
                                  double extra_in, double height_in) {
    return usual_y + (gap_in + extra_in - usual_gap_in) / height_in;
}

}  // namespace quorvane::render
