#include "support/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "quorvane/error.hpp"
#include "support/unicode.hpp"

namespace quorvane::support {
namespace {

// Builds the document from the parser's events. It counts depth, refuses integers that did
// not fit 64 bits (the library would otherwise turn them silently into imprecise fractions),
// and fills objects in linear time: the library's own builder finds each key by a linear
// search of the members so far, which makes an object of n keys cost n^2. Here each open
// object keeps a hash index of its keys; a repeated key keeps its first place and takes the
// last value, as before.
class BoundedBuilder {
  public:
    explicit BoundedBuilder(Json& root) : root_(root) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string& text) {
        if (text.find_first_of(".eE") == std::string::npos) {
            throw Error("integer " + shorten(text) + " is too large (more than 64 bits)");
        }
        return put(Json(value));
    }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) {
        enter();
        Json* object = put(Json::object());
        // Room for the members of most objects (tasks, links) at once: growing one at a time
        // copied every member twice, as a key that is const cannot be moved.
        static_cast<Json::object_t::Container&>(object->get_ref<Json::object_t&>())
            .reserve(OBJECT_ROOM);
        open_.push_back(Open{object, {}, {}});
        return true;
    }
    bool key(Json::string_t& value) {
        open_.back().key = std::move(value);
        return true;
    }
    bool end_object() {
        leave();
        return true;
    }
    bool start_array(std::size_t) {
        enter();
        Json* array = put(Json::array());
        open_.push_back(Open{array, {}, {}});
        return true;
    }
    bool end_array() {
        leave();
        return true;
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
    // Members an object has room for when it opens.
    static constexpr std::size_t OBJECT_ROOM = 4;
    // Objects with this many members are searched through an index of their keys.
    static constexpr std::size_t INDEXED_MEMBERS = 16;

    struct Open {
        Json* value;  // stays valid: a container only grows while it is the innermost one
        std::string key;
        std::unordered_map<std::string, std::size_t> index;  // large objects: member positions
    };

    // Places a value in the innermost open container (or as the root); returns where it went.
    Json* put(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Open& top = open_.back();
        if (top.value->is_array()) {
            auto& items = top.value->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        auto& members =
            static_cast<Json::object_t::Container&>(top.value->get_ref<Json::object_t&>());
        if (std::size_t at = position_of(top, members); at != members.size()) {
            members[at].second = std::move(value);
            return &members[at].second;
        }
        append_member(*top.value, std::move(top.key), std::move(value));
        return &members.back().second;
    }
    // Where the object already holds the pending key, or the number of its members. Small
    // objects (most: tasks, links) are searched; an index is built only for large ones. An
    // index for every object was a fifth of the reading of a plan with 270 000 links.
    static std::size_t position_of(Open& top, const Json::object_t::Container& members) {
        if (members.size() < INDEXED_MEMBERS) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == top.key)
                    return i;
            }
            return members.size();
        }
        if (top.index.empty()) {
            for (std::size_t i = 0; i < members.size(); ++i)
                top.index.emplace(members[i].first, i);
        }
        auto [found, fresh] = top.index.try_emplace(top.key, members.size());
        return fresh ? members.size() : found->second;
    }
    void enter() {
        if (++depth_ > MAX_JSON_DEPTH) {
            throw Error("JSON nesting is deeper than " + std::to_string(MAX_JSON_DEPTH) +
                        " levels");
        }
    }
    void leave() {
        --depth_;
        open_.pop_back();
    }
    static std::string shorten(const std::string& text) {
        return text.size() <= 40 ? text : text.substr(0, 37) + "...";
    }
    Json& root_;
    std::vector<Open> open_;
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

void append_member(Json& object, std::string key, Json value) {
    // The member list is a vector underneath; adding at its end skips the library's search.
    auto& members = object.get_ref<Json::object_t&>();
    static_cast<Json::object_t::Container&>(members).emplace_back(std::move(key), std::move(value));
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

std::string kind_name(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

const Json* member(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::string quoted_form(const Json& value) {
    return value.is_string() ? support::in_quotes(value.get<std::string>())
                             : echo(text_form(value));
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
