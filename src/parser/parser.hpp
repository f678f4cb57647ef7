// The description reader: JSON into the model. It reads and nothing else: the schedule
// (quorvane/schedule.hpp) works out the dates the plan does not give.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/style_keys.hpp"
#include "quorvane/error.hpp"
#include "quorvane/models.hpp"
#include "support/as_reading.hpp"

namespace quorvane::reading {

// The keys the reader takes from a task object; every other key goes to the task's fields.
inline constexpr std::array<std::string_view, 14> KNOWN_TASK_KEYS = {
    "id",     "end",      "bold",     "date",      "name",       "color",       "start",
    "marker", "children", "duration", "milestone", "not_before", "description", "marker_size"};
// Task keys of the planning layer; they also stay in the task's fields as read.
inline constexpr std::array<std::string_view, 3> PLANNING_TASK_KEYS = {"after", "deadline",
                                                                       "progress"};
// The keys the reader takes from the top level; others are ignored (such as "$schema").
inline constexpr std::array<std::string_view, 10> TOP_LEVEL_KEYS = {
    "dateformat", "date_format", "start",  "end",      "title",
    "style",      "tasks",       "arrows", "calendar", "status_date"};
// The keys the reader takes from the calendar object.
inline constexpr std::array<std::string_view, 4> CALENDAR_KEYS = {"workdays", "holidays",
                                                                  "holidays_file", "shade"};
// The keys the reader takes from an arrow object; others are ignored.
inline constexpr std::array<std::string_view, 4> ARROW_KEYS = {"from", "to", "color", "label"};

// Reads a date value (which must be a text) with the description's format.
Date _parse_date(const Json& value, const std::string& fmt);
Style _parse_style(const Json& data);
// `consumed`, when given, is `data` itself, which the caller gives up: extra fields are moved
// out of it.
Task _parse_task(const Json& data, const std::string& date_format, int depth,
                 Json* consumed = nullptr);
// The whole reading, with holiday files relative to `base_folder`; `consumed` as for
// _parse_task. `after_tasks`, when given, sees the plan once its tasks are read, before the
// arrows: the command schedules it there, so that of several faults the one reported stays
// the first the command has always met.
ChartConfig _parse_chart(const Json& data, const std::string& base_folder, Json* consumed = nullptr,
                         const std::function<void(const ChartConfig&)>& after_tasks = {});

// What a read that goes on past its failures gathers: each failure, placed, with where it
// stands in the file (the index of each key and element on its way from the top).
class ReadProblems {
  public:
    explicit ReadProblems(const Json& top) : top_(top) {}
    const Json& top() const { return top_; }
    void add(std::vector<std::size_t> order, Error error) {
        found_.emplace_back(std::move(order), std::move(error));
    }
    // The failures in the order of the file.
    std::vector<Error> in_file_order() &&;

  private:
    const Json& top_;
    std::vector<std::pair<std::vector<std::size_t>, Error>> found_{};
};
// Where `key` stands among the keys of `object` (their count when absent).
std::size_t key_index(const Json& object, std::string_view key);

// Every failure a read of `data` meets, in file order: the read goes on past each one, leaving
// the value out, and does not schedule. Empty when the description reads.
std::vector<Error> _read_problems(const Json& data, const std::string& base_folder);

}  // namespace quorvane::reading
