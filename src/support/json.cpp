#include "support/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "quorvane/error.hpp"

namespace quorvane::support {
namespace {

// A DOM builder that counts depth and refuses integers that did not fit 64 bits (the
// library would otherwise turn them silently into imprecise fractions).
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

  public:
    explicit BoundedBuilder(Json& root) : Base(root, false) {}

    bool start_object(std::size_t n) {
        enter();
        return Base::start_object(n);
    }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool start_array(std::size_t n) {
        enter();
        return Base::start_array(n);
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    bool number_float(double value, const std::string& text) {
        if (text.find_first_of(".eE") == std::string::npos) {
            throw Error("integer " + shorten(text) + " is too large (more than 64 bits)");
        }
        return Base::number_float(value, text);
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        std::string message = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (message.rfind("[json.exception.", 0) == 0) {
            auto close = message.find("] ");
            if (close != std::string::npos) {
                message.erase(0, close + 2);
            }
        }
        throw Error(message);
    }

  private:
    void enter() {
        if (++depth_ > MAX_JSON_DEPTH) {
            throw Error("JSON nesting is deeper than " + std::to_string(MAX_JSON_DEPTH) +
                        " levels");
        }
    }
    static std::string shorten(const std::string& text) {
        return text.size() <= 40 ? text : text.substr(0, 37) + "...";
    }
    int depth_ = 0;
};

void append_compact(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first)
                    out += ", ";
                first = false;
                append_compact(out, item);
            }
            out += ']';
            break;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first)
                    out += ", ";
                first = false;
                out += Json(key).dump();
                out += ": ";
                append_compact(out, item);
            }
            out += '}';
            break;
        }
        case Json::value_t::number_float:
            out += format_double(value.get<double>());
            break;
        default:
            out += value.dump();
    }
}

}  // namespace

Json parse_json_text(std::string_view text) {
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) {
        throw Error("the file starts with a UTF-8 byte-order mark, which is not accepted");
    }
    Json root;
    BoundedBuilder builder(root);
    Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json,
                    true, false);
    return root;
}

std::string format_double(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci is "[-]d[.ddd]e[+-]XX"
    bool negative = sci[0] == '-';
    if (negative)
        sci.erase(0, 1);
    auto epos = sci.find('e');
    std::string digits = sci.substr(0, epos);
    int exponent = std::stoi(sci.substr(epos + 1));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent <= 15) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            auto int_len = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= int_len) {
                out += digits;
                out.append(int_len - digits.size(), '0');
                out += ".0";
            } else {
                out += digits.substr(0, int_len);
                out += '.';
                out += digits.substr(int_len);
            }
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    int magnitude = std::abs(exponent);
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
    return out;
}

std::string text_form(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::number_float:
            return format_double(value.get<double>());
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        default:
            return compact_json(value);
    }
}

std::string in_quotes(std::string_view text) {
    std::string out = "'";
    out += text;
    out += "'";
    return out;
}

std::string quoted_form(const Json& value) {
    return value.is_string() ? support::in_quotes(value.get<std::string>()) : text_form(value);
}

std::string compact_json(const Json& value) {
    std::string out;
    append_compact(out, value);
    return out;
}

bool truthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return false;
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return value.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned:
            return value.get<std::uint64_t>() != 0;
        case Json::value_t::number_float:
            return value.get<double>() != 0.0;
        case Json::value_t::string:
            // The library's empty() is false for every string, so ask the text itself.
            return !value.get_ref<const std::string&>().empty();
        case Json::value_t::array:
        case Json::value_t::object:
            return !value.empty();
        default:
            return true;
    }
}

bool is_number(const Json& value) {
    return value.is_number();
}

}  // namespace quorvane::support

namespace quorvane::support {

std::string id_key(const Json& id) {
    switch (id.type()) {
        case Json::value_t::string:
            return "s" + id.get<std::string>();
        case Json::value_t::number_integer:
            return "n" + std::to_string(id.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return "n" + std::to_string(id.get<std::uint64_t>());
        case Json::value_t::number_float: {
            double v = id.get<double>();
            if (v == 0.0)
                return "n0";  // -0.0 equals 0
            // Whole fractions in the range of an integer kind use that kind's key, so that
            // 7.0 finds 7 up to the very ends of both ranges (-2^63 and 2^64 are exact).
            if (std::trunc(v) == v && v >= -9223372036854775808.0 && v < 9223372036854775808.0) {
                return "n" + std::to_string(static_cast<std::int64_t>(v));
            }
            if (std::trunc(v) == v && v > 0 && v < 18446744073709551616.0) {
                return "n" + std::to_string(static_cast<std::uint64_t>(v));
            }
            return "n" + format_double(v);
        }
        case Json::value_t::boolean:
            return id.get<bool>() ? "btrue" : "bfalse";
        default:
            return "j" + compact_json(id);
    }
}

}  // namespace quorvane::support
