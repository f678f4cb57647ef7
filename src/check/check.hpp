// The checker's helpers beside its public functions (quorvane/check.hpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quorvane/check.hpp"

namespace quorvane::check {

// Every failure the reader meets in a decoded description, in file order, each where the
// reader placed it: the read stops at the first one, this one goes on past each. Failures the
// reader cannot place are left out.
std::vector<Finding> reading_problems(const Json& data, const std::string& base_folder);
// What --check lists after a read of `data` failed with `failure`: the failure where the
// reader placed it (with the id it most likely misspells, for an unknown id), then every other
// failure of the description, in file order.
std::vector<Finding> failed_read_findings(const Error& failure, const Json& data,
                                          const std::string& base_folder);

// Damerau (optimal string alignment) distance of two ASCII-lower-cased texts.
std::size_t key_distance(std::string_view a, std::string_view b);

}  // namespace quorvane::check
