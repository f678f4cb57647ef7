#include "render/text.hpp"

#include <algorithm>

namespace quorvane::detail {
namespace {

// One code point decoded from UTF-8; invalid bytes decode as themselves, one at a time,
// so that they pass through unchanged and never count as breaks or white space.
struct Decoded {
    char32_t cp;
    std::size_t len;
};

Decoded decode(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80)
        return {b0, 1};
    std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (len == 0 || i + len > s.size())
        return {0xFFFD, 1};
    char32_t cp = b0 & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0xFFFD, 1};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    return {cp, len};
}

bool is_line_break(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x1C || c == 0x1D ||
           c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Paragraphs between line breaks; CR LF is one break, and a break that ends the text
// opens no further paragraph.
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        Decoded d = decode(text, i);
        if (!is_line_break(d.cp)) {
            i += d.len;
            continue;
        }
        out.push_back(text.substr(start, i - start));
        i += d.len;
        if (d.cp == 0x0D && i < text.size() && text[i] == '\n')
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
        Decoded d = decode(paragraph, i);
        if (is_white_space(d.cp)) {
            if (word_start != std::string_view::npos) {
                out.push_back(paragraph.substr(word_start, i - word_start));
                word_start = std::string_view::npos;
            }
        } else if (word_start == std::string_view::npos) {
            word_start = i;
        }
        i += d.len;
    }
    if (word_start != std::string_view::npos)
        out.push_back(paragraph.substr(word_start));
    return out;
}

}  // namespace

double _measure_text_width_in(std::string_view text, const FontSetting& font) {
    return plot::measure_text_width_in(text, font.size, font.bold);
}

std::vector<std::string> _wrap_text_measured(std::string_view text, double width_in,
                                             const FontSetting& font) {
    if (text.empty())
        return {std::string()};
    if (!(width_in > 0))
        return {std::string(text)};
    std::vector<std::string> lines;
    for (std::string_view paragraph : paragraphs(text)) {
        std::vector<std::string_view> ws = words(paragraph);
        if (ws.empty()) {
            lines.emplace_back();
            continue;
        }
        std::string current(ws[0]);
        for (std::size_t i = 1; i < ws.size(); ++i) {
            std::string candidate = current + " " + std::string(ws[i]);
            if (_measure_text_width_in(candidate, font) <= width_in) {
                current = std::move(candidate);
            } else {
                lines.push_back(std::move(current));
                current = std::string(ws[i]);
            }
        }
        lines.push_back(std::move(current));
    }
    return lines;
}

void _draw_strike_line(plot::Pane& pane, double figure_width_in, double start_x, double y,
                       std::string_view text, const FontSetting& font) {
    if (text.empty())
        return;
    double pane_width_in = pane.width * figure_width_in;
    if (!(pane_width_in > 0))
        return;
    double fraction = _measure_text_width_in(text, font) / pane_width_in;
    double end_x = std::min(start_x + fraction, 0.99);
    pane.add(plot::Segment{.x0 = start_x,
                           .y0 = y,
                           .x1 = end_x,
                           .y1 = y,
                           .color = "#111111",
                           .width = 1.2,
                           .style = plot::LineStyle::solid,
                           .z = 6,
                           .alpha = 1,
                           .clip = true});
}

}  // namespace quorvane::detail
