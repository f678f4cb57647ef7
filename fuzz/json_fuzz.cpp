// JSON text into the model: the reader, its limits and the description rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quorvane/quorvane.hpp"
#include "support/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        quorvane::Json value = quorvane::support::parse_json_text(text);
        quorvane::support::compact_json(value);
        quorvane::parse_scheduled_chart(value);
    } catch (const quorvane::Error&) {
        // One clear failure is a fine outcome; crashes and hangs are what is looked for.
    }
    return 0;
}
