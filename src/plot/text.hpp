// Measuring and wrapping texts for layouts in inches, in the facility's default font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::plot {

// A font size in points and a weight; the family is always the facility's default.
struct FontSetting {
    double size = 10;
    bool bold = false;
};

// Width in inches of the text as drawn: the widest of its lines (split at line feeds);
// 0 for an empty text. Does not depend on any output dpi.
double text_width_in(std::string_view text, const FontSetting& font);

// The start of each line of `text` that can reach `width_in` inches and a little beyond,
// without measuring: every character but zero-width marks advances at least a known share of
// the size. A text cut this way is at least `width_in` wide when anything was cut, so a width
// compared against `width_in` comes out the same, at the cost of what fits.
std::string clip_to_width(std::string_view text, double width_in, const FontSetting& font);

// Breaks a text into lines no wider than `width_in` by greedy filling of measured
// candidates (equality fits). Paragraphs split at every line break (LF, CR, CRLF, VT,
// FF, U+001C-U+001E, U+0085, U+2028, U+2029), words at runs of Unicode white space,
// joined again by one space. A word wider than the width stands alone, unbroken. An
// empty text gives one empty line; a width of 0 or less gives the text unchanged.
std::vector<std::string> wrap_text(std::string_view text, double width_in, const FontSetting& font);

}  // namespace quorvane::plot
