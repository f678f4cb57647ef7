#include "support/message_text.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "support/unicode.hpp"

namespace quorvane::support {
namespace {

std::string escaped(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t shown = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (shown == limit) {
            out += "\xE2\x80\xA6";  // …
            break;
        }
        Utf8Char c = utf8_char_at(text, at);
        if (c.cp < 0x20 || c.cp == 0x7F || (c.cp >= 0x80 && c.cp < 0xA0) || c.cp == 0x2028 ||
            c.cp == 0x2029) {
            // Control characters and line separators would break the one-line message.
            char buf[16];
            switch (c.cp) {
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    std::snprintf(buf, sizeof buf, c.cp < 0x100 ? "\\x%02x" : "\\u%04x",
                                  static_cast<unsigned>(c.cp));
                    out += buf;
            }
        } else {
            out.append(text.substr(at, c.length));
        }
        at += c.length;
        ++shown;
    }
    return out;
}

}  // namespace

std::string echo(std::string_view text) {
    return escaped(text, MAX_ECHO_CHARACTERS);
}

std::string one_line(std::string_view text) {
    return escaped(text, std::string_view::npos);
}

std::string in_quotes(std::string_view text) {
    std::string out = "'";
    out += echo(text);
    out += "'";
    return out;
}

std::string json_string(std::string_view text) {
    // The library's own escapes, so that a text reads as in every other JSON the system
    // shows; bytes that are no UTF-8 (only possible in a plan built in code) become U+FFFD.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quorvane::support
