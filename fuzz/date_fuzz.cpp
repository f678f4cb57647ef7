// Dates read with any format: the input is a format, a zero byte, and the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "quorvane/error.hpp"
#include "support/date_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t zero = input.find('\0');
    std::string format = zero == std::string::npos ? "%Y-%m-%d" : input.substr(0, zero);
    std::string text = zero == std::string::npos ? input : input.substr(zero + 1);
    try {
        quorvane::support::read_date(text, format);
    } catch (const quorvane::Error&) {
    }
    return 0;
}
