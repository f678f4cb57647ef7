// The checker's helpers beside its public functions (quorvane/check.hpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quorvane/check.hpp"

namespace quorvane::check {

// Every date of a decoded description that the reader cannot read, in file order, each with
// its JSON path: the read stops at the first one, this goes on.
std::vector<Finding> unreadable_dates(const Json& data);

// Damerau (optimal string alignment) distance of two ASCII-lower-cased texts.
std::size_t key_distance(std::string_view a, std::string_view b);

}  // namespace quorvane::check
