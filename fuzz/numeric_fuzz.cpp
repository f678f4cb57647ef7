// Amounts: reading a text as an amount, writing it back in its style, scaled by a factor.
#include <cstddef>
#include <cstdint>
#include <string>

#include "quorvane/error.hpp"
#include "render/numeric.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t zero = input.find('\0');
    std::string value = input.substr(0, zero);
    std::string factor = zero == std::string::npos ? "1" : input.substr(zero + 1);
    try {
        auto read = render::_parse_numeric_table_value(Json(value));
        if (!read)
            return 0;
        render::_format_numeric_table_value(read->amount, *read);
        support::Decimal scale = render::_coerce_display_factor(Json(factor));
        render::_format_numeric_display(read->amount, *read, scale);
    } catch (const Error&) {
    }
    return 0;
}
