#include "plot/text.hpp"

#include <cmath>

#include "plot/figure.hpp"
#include "plot/font.hpp"
#include "support/unicode.hpp"

namespace quorvane::plot {
namespace {

// Paragraphs between line breaks; CR LF is one break, and a break that ends the text
// opens no further paragraph.
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        support::Utf8Char c = support::utf8_char_at(text, i);
        if (!support::is_line_break(c.cp)) {
            i += c.length;
            continue;
        }
        out.push_back(text.substr(start, i - start));
        i += c.length;
        if (c.cp == 0x0D && i < text.size() && text[i] == '\n')
            ++i;
        start = i;
    }
    if (start < text.size())
        out.push_back(text.substr(start));
    return out;
}

std::vector<std::string_view> words(std::string_view paragraph) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    std::size_t word_start = std::string_view::npos;
    while (i < paragraph.size()) {
        support::Utf8Char c = support::utf8_char_at(paragraph, i);
        if (support::is_space(c.cp)) {
            if (word_start != std::string_view::npos) {
                out.push_back(paragraph.substr(word_start, i - word_start));
                word_start = std::string_view::npos;
            }
        } else if (word_start == std::string_view::npos) {
            word_start = i;
        }
        i += c.length;
    }
    if (word_start != std::string_view::npos)
        out.push_back(paragraph.substr(word_start));
    return out;
}

}  // namespace

double text_width_in(std::string_view text, const FontSetting& font) {
    return measure_text_width_in(text, font.size, font.bold);
}

std::string clip_to_width(std::string_view text, double width_in, const FontSetting& font) {
    if (!(font.size > 0) || !(width_in >= 0))
        return std::string(text);
    double max_chars = std::ceil(width_in * 72.0 / (MIN_ADVANCE_EM * font.size)) + 1;
    if (static_cast<double>(text.size()) <= max_chars)
        return std::string(text);
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        out += shaping_text(text.substr(start, end == std::string_view::npos ? end : end - start),
                            max_chars);
        if (end == std::string_view::npos)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::vector<std::string> wrap_text(std::string_view text, double width_in,
                                   const FontSetting& font) {
    if (text.empty())
        return {std::string()};
    if (!(width_in > 0))
        return {std::string(text)};
    // Greedy: a line takes the next word while the line with it still fits, and the first
    // word always. Measuring every candidate shapes a line once per word it holds; instead
    // the break is guessed from the words' own widths (cached, as words repeat) and then
    // confirmed on whole lines: the line up to the guess fits and one more word does not.
    // A line's width grows with every word added, so that is the greedy break; a wrong
    // guess is walked to the right one a word at a time.
    const double space = text_width_in(" ", font);
    std::vector<std::string> lines;
    for (std::string_view paragraph : paragraphs(text)) {
        std::vector<std::string_view> ws = words(paragraph);
        if (ws.empty()) {
            lines.emplace_back();
            continue;
        }
        auto join = [&](std::size_t first, std::size_t count) {
            std::string line(ws[first]);
            for (std::size_t i = first + 1; i < first + count; ++i) {
                line += ' ';
                line += ws[i];
            }
            return line;
        };
        std::size_t first = 0;
        while (first < ws.size()) {
            std::size_t left = ws.size() - first;
            auto fits = [&](std::size_t count) {
                return count == 1 || text_width_in(join(first, count), font) <= width_in;
            };
            std::size_t count = 1;
            double guess = text_width_in(ws[first], font);
            while (count < left) {
                guess += space + text_width_in(ws[first + count], font);
                if (!(guess <= width_in))
                    break;
                ++count;
            }
            if (!fits(count)) {
                do {
                    --count;
                } while (!fits(count));
            } else {
                while (count < left && fits(count + 1))
                    ++count;
            }
            lines.push_back(join(first, count));
            first += count;
        }
    }
    return lines;
}

}  // namespace quorvane::plot
