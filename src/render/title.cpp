#include "render/title.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "plot/figure.hpp"
#include "plot/text.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {
namespace {

// Longer words stay whole: breaking one costs a measurement per character, and a word that
// long makes a page too large to draw either way.
constexpr std::size_t MAX_BROKEN_WORD_BYTES = 10000;

// A line wider than `width_in`, broken between characters (never before a zero-width mark):
// for titles in scripts that do not put spaces between words, such as Chinese or Japanese.
void break_between_characters(std::string_view line, double width_in, const FontSetting& font,
                              std::vector<std::string>& out) {
    std::string current;
    std::size_t at = 0;
    while (at < line.size()) {
        // One character with the zero-width marks that follow it.
        std::size_t end = at + support::utf8_char_at(line, at).length;
        while (end < line.size()) {
            support::Utf8Char next = support::utf8_char_at(line, end);
            if (!support::is_zero_width_mark(next.cp))
                break;
            end += next.length;
        }
        std::string_view cluster = line.substr(at, end - at);
        std::string candidate = current + std::string(cluster);
        if (!current.empty() && _measure_text_width_in(candidate, font) > width_in) {
            out.push_back(std::move(current));
            current = std::string(cluster);
        } else {
            current = std::move(candidate);
        }
        at = end;
    }
    out.push_back(std::move(current));
}

}  // namespace

FittedTitle fit_title(const std::string& title, double width_in, const FontSetting& font) {
    FittedTitle fitted{title, 1, 0};
    // Only the start of each line that can reach the width is measured: a title of megabytes
    // costs what fits (and stays within the range of the text engine's widths).
    if (_measure_text_width_in(plot::clip_to_width(title, width_in, font), font) > width_in) {
        std::vector<std::string> lines;
        for (std::string& line : _wrap_text_measured(title, width_in, font)) {
            if (line.size() <= MAX_BROKEN_WORD_BYTES &&
                _measure_text_width_in(line, font) > width_in) {
                break_between_characters(line, width_in, font, lines);
            } else {
                lines.push_back(std::move(line));
            }
        }
        fitted.text.clear();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                fitted.text += '\n';
            fitted.text += lines[i];
        }
    }
    // Line feeds written in the title break it too, as the drawing does.
    fitted.lines = 1 + static_cast<int>(std::count(fitted.text.begin(), fitted.text.end(), '\n'));
    fitted.extra_in = (fitted.lines - 1) * TITLE_LINE_SPACING * font.size / plot::POINTS_PER_INCH;
    return fitted;
}

}  // namespace quorvane::render
