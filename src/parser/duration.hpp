// Reading durations and lags: "14", "14d", "2 weeks", "3M", "1y", "5wd".
#pragma once

#include <string>

#include "quorvane/models.hpp"

namespace quorvane::reading {

// The duration grammar: "14", "14d", "2 weeks", "3M", "1y", "5wd" (whole text, any letter case).
extern const std::string DURATION_RE;

// Fails with "Invalid duration spec '…'. Use e.g. …" on anything else.
Duration _parse_duration(const Json& spec);

}  // namespace quorvane::reading
