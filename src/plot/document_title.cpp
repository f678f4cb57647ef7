#include "plot/document_title.hpp"

#include <utility>

#include "support/unicode.hpp"

namespace quorvane::plot {

std::string document_title_text(std::string_view title) {
    std::u32string kept;
    for (char32_t c : support::utf8_decode(title)) {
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

SvgTitleInserter::SvgTitleInserter(std::string_view title)
    : element_("\n<title>" + xml_escaped(document_title_text(title)) + "</title>"),
      done_(title.empty()) {}

std::string SvgTitleInserter::feed(std::string_view bytes) {
    if (done_)
        return std::string(bytes);
    pending_.append(bytes);
    // The root element is the first "<svg" tag; its attribute values hold no '>'.
    std::size_t root = pending_.find("<svg");
    if (root == std::string::npos)
        return {};
    std::size_t end = pending_.find('>', root);
    if (end == std::string::npos)
        return {};
    done_ = true;
    std::string out = pending_.substr(0, end + 1) + element_ + pending_.substr(end + 1);
    pending_.clear();
    return out;
}

std::string SvgTitleInserter::finish() {
    done_ = true;
    return std::exchange(pending_, {});
}

}  // namespace quorvane::plot
