// Compiles one pattern at construction, in UTF mode with Unicode properties and optionally
// caseless, and throws std::logic_error carrying PCRE2's message when it does not compile. Impl
// owns the compiled code and one match-data block sized for its groups, and frees both. Every
// full_match call reuses that block: it runs an anchored match and copies out each set group.
// group_index maps a group name to its number.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "support/regex.hpp"

#include <pcre2.h>

#include <stdexcept>

namespace quorvane::support {

struct Regex::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    ~Impl() {
        pcre2_match_data_free(match);
        pcre2_code_free(code);
    }
};

Regex::Regex(const std::string& pattern, Options options) : impl_(std::make_unique<Impl>()) {
    // PCRE2_MATCH_INVALID_UTF lets subjects holding invalid UTF-8 be searched instead of failing
    // with an error.
    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (options.caseless)
        flags |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                &error, &offset, nullptr);
    if (impl_->code == nullptr) {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(error, buf, sizeof buf);
        throw std::logic_error("bad pattern " + pattern + ": " +
                               reinterpret_cast<const char*>(buf));
    }
    impl_->match = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
}

Regex::~Regex() = default;

std::optional<std::vector<std::optional<std::string>>> Regex::full_match(
    std::string_view text) const {
    int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                         PCRE2_ANCHORED, impl_->match, nullptr);
    if (rc < 0)
        return std::nullopt;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(impl_->match);
    // PCRE2_ANCHORED pins only the start: "ab" against "abc" succeeds with end offset 2, so
    // comparing the end with the size is what makes the match full.
    if (ov[1] != text.size())
        return std::nullopt;
    uint32_t count = 0;
    pcre2_pattern_info(impl_->code, PCRE2_INFO_CAPTURECOUNT, &count);
    std::vector<std::optional<std::string>> groups(count + 1);
    // rc is one more than the highest group that was set, so later groups stay nullopt.
    for (uint32_t i = 0; i <= count && static_cast<int>(i) < rc; ++i) {
        if (ov[2 * i] == PCRE2_UNSET)
            continue;
        groups[i] = std::string(text.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]));
    }
    return groups;
}

int Regex::group_index(const std::string& name) const {
    int n =
        pcre2_substring_number_from_name(impl_->code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
    if (n < 0)
        throw std::logic_error("no group named " + name);
    return n;
}

}  // namespace quorvane::support
