// A thin owner of one compiled PCRE2 pattern (UTF mode, Unicode properties).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::support {

// Unicode white space, written out as a character class body: PCRE2's \s is not
// the same set (it misses U+001C..U+001F and matches U+180E).
inline constexpr const char* WHITE_SPACE_CLASS =
    "\\t\\n\\x0b\\f\\r\\x1c-\\x1f \\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}"
    "\\x{202f}\\x{205f}\\x{3000}";

class Regex {
  public:
    struct Options {
        bool caseless = false;
    };
    // Throws std::logic_error when the pattern does not compile: patterns are ours.
    explicit Regex(const std::string& pattern) : Regex(pattern, Options{}) {}
    Regex(const std::string& pattern, Options options);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Matches anchored at the start; succeeds only when the match ends at the end of the
    // text. Returns every group (index 0 is the whole match); an unset group is nullopt.
    std::optional<std::vector<std::optional<std::string>>> full_match(std::string_view text) const;
    // Index of a named group.
    int group_index(const std::string& name) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::support
