// The two value types shared by the model and every layer below it.
#pragma once

#include <chrono>

#include <nlohmann/json.hpp>

namespace quorvane {

// A JSON value with its kind kept: integers and fractions stay apart and object
// members keep their input order.
using Json = nlohmann::ordered_json;

// A calendar date of the proleptic Gregorian calendar, years 1 to 9999.
using Date = std::chrono::year_month_day;

}  // namespace quorvane
