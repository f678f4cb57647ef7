/*
 * Prepares titles for vector files and edits a streamed SVG document as it passes. Title text is
 * cleaned of characters XML forbids and then escaped. SvgTitleInserter holds bytes back until the
 * root "<svg" tag has closed and inserts the title element right after that tag. After that, when
 * there are shape titles, it works line by line, holding back the unfinished last line. Each line
 * whose fill carries the key opacity is decoded back to an index into the shape list, has the
 * shape's real fill written in its place, and gets a <title> child when the element closes on that
 * line.
 */
#include "plot/document_title.hpp"

#include <cstdio>
#include <utility>

#include "support/unicode.hpp"

namespace quorvane::plot {

std::string document_title_text(std::string_view title) {
    std::u32string kept;
    for (char32_t c : support::utf8_decode(title)) {
        // C0 control characters are dropped, except tab, line feed and carriage return.
        bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        if (control || c == 0xFFFE || c == 0xFFFF)
            continue;
        kept.push_back(c);
    }
    return support::utf8_encode(kept);
}

std::string xml_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// The opacity of every stand-in colour: no 8-bit alpha gives it, and Cairo writes it as is.
constexpr double KEY_ALPHA = 0.654321;
constexpr std::string_view KEY_OPACITY = ";fill-opacity:0.654321;";
constexpr std::string_view FILL_RGB = "fill:rgb(";

// Reads "37%" from `text` at `pos`, moving past it; -1 when no whole percentage stands there.
int read_percent(std::string_view text, std::size_t& pos) {
    int value = 0;
    std::size_t digits = 0;
    // At most three digits are read, which is enough for 0..100 and keeps `value` from growing on
    // long digit runs.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0 || pos >= text.size() || text[pos] != '%')
        return -1;
    ++pos;
    return value;
}

std::string percent(double channel) {
    char text[32];
    // "%.6g" with a literal percent sign: a channel of 0.5 becomes "50%".
    std::snprintf(text, sizeof text, "%.6g%%", channel * 100);
    return text;
}

}  // namespace

Color shape_title_key(std::size_t index) {
    // The index is split into two base-100 digits, and blue holds 99 minus the low digit as a
    // check: index 1234 gives (0.34, 0.12, 0.65).
    double low = static_cast<double>(index % 100);
    double high = static_cast<double>(index / 100 % 100);
    return {low / 100, high / 100, (99 - low) / 100, KEY_ALPHA};
}

SvgTitleInserter::SvgTitleInserter(std::string_view title, const std::vector<ShapeTitle>* shapes)
    : element_("\n<title>" + xml_escaped(document_title_text(title)) + "</title>"),
      done_(title.empty()),
      shapes_(shapes) {}

std::string SvgTitleInserter::feed(std::string_view bytes) {
    std::string out;
    if (done_) {
        out = std::string(bytes);
    } else {
        pending_.append(bytes);
        // The root element is the first "<svg" tag; its attribute values hold no '>'.
        std::size_t root = pending_.find("<svg");
        std::size_t end = root == std::string::npos ? root : pending_.find('>', root);
        // The root tag has not closed yet, so everything is buffered and nothing is returned.
        if (end == std::string::npos)
            return {};
        done_ = true;
        out = pending_.substr(0, end + 1) + element_ + pending_.substr(end + 1);
        pending_.clear();
    }
    // Line editing continues while a partial line is held, even when there are no shapes, so that
    // the held bytes are still emitted.
    bool editing = (shapes_ != nullptr && !shapes_->empty()) || !partial_line_.empty();
    return editing ? edit_lines(out, false) : out;
}

std::string SvgTitleInserter::finish() {
    done_ = true;
    std::string rest = std::exchange(pending_, {});
    bool editing = (shapes_ != nullptr && !shapes_->empty()) || !partial_line_.empty();
    return editing ? edit_lines(rest, true) : rest;
}

std::string SvgTitleInserter::edit_lines(std::string_view bytes, bool last) {
    partial_line_.append(bytes);
    // Before the last piece, only text up to and including the last line feed is edited; the
    // remainder waits for more bytes.
    std::size_t complete = last ? partial_line_.size() : partial_line_.rfind('\n');
    if (complete == std::string::npos)
        return {};
    if (!last)
        ++complete;
    std::string out;
    std::string_view text(partial_line_.data(), complete);
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::size_t length = eol == std::string_view::npos ? text.size() : eol + 1;
        out += edit_line(text.substr(0, length));
        text.remove_prefix(length);
    }
    partial_line_.erase(0, complete);
    return out;
}

std::string SvgTitleInserter::edit_line(std::string_view line) const {
    std::size_t opacity = line.find(KEY_OPACITY);
    // The fill is searched backwards from the opacity, so the nearest "fill:rgb(" before the key
    // opacity is the one decoded.
    std::size_t fill = opacity == std::string_view::npos ? opacity : line.rfind(FILL_RGB, opacity);
    if (fill == std::string_view::npos || shapes_ == nullptr)
        return std::string(line);
    std::size_t pos = fill + FILL_RGB.size();
    int low = read_percent(line, pos);
    bool ok = low >= 0 && pos < line.size() && line[pos++] == ',';
    int high = ok ? read_percent(line, pos) : -1;
    ok = high >= 0 && pos < line.size() && line[pos++] == ',';
    int check = ok ? read_percent(line, pos) : -1;
    // Accepted only when both digits are below 100, blue equals 99 - low, and the closing
    // parenthesis sits directly before the key opacity; otherwise the line passes unchanged.
    ok = ok && low < 100 && high < 100 && check == 99 - low && pos + 1 == opacity &&
         line[pos] == ')';
    // Rebuilds the index from the two digits: 12% and 34% give 1234.
    std::size_t index = static_cast<std::size_t>(high * 100 + low);
    if (!ok || index >= shapes_->size())
        return std::string(line);
    const ShapeTitle& shape = (*shapes_)[index];
    std::string out(line.substr(0, fill));
    out += "fill:rgb(" + percent(shape.fill.r) + "," + percent(shape.fill.g) + "," +
           percent(shape.fill.b) + ");fill-opacity:";
    char alpha[32];
    std::snprintf(alpha, sizeof alpha, "%.6g;", shape.fill.a);
    out += alpha;
    std::string_view rest = line.substr(opacity + KEY_OPACITY.size());
    // A one-line empty element <path .../> gets the title as its child.
    std::size_t close = rest.rfind("/>");
    // The element name runs from just after '<' to the first space, tab or '>'.
    std::size_t name_end = line.find_first_of(" \t>", 1);
    if (line.starts_with('<') && close != std::string_view::npos &&
        name_end != std::string_view::npos) {
        // The "/>" is replaced by "><title>…</title></name>", so the self-closed element gets an
        // explicit closing tag.
        out += rest.substr(0, close);
        out += "><title>" + xml_escaped(document_title_text(shape.title)) + "</title></" +
               std::string(line.substr(1, name_end - 1)) + ">";
        out += rest.substr(close + 2);
    } else {
        out += rest;
    }
    return out;
}

}  // namespace quorvane::plot
