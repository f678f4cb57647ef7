// The plan's tasks in pre-order beside the schedule being worked out: the tree as positions
// (parent, end of each subtree) and the dates settled so far. Internal to the planning passes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quorvane/error.hpp"
#include "quorvane/schedule.hpp"
#include "schedule/work_calendar.hpp"

namespace quorvane::schedule {

inline constexpr std::uint32_t NO_TASK = static_cast<std::uint32_t>(-1);

// How a message shows an id or a task's name: as JSON writes it ("design", 7, [1, 2]), and
// a text between single quotes ('design', 7).
std::string json_shown(const TaskId& id);
std::string name_shown(const std::string& name);
std::string quoted_shown(const TaskId& id);

struct PlanState {
    const std::vector<const Task*>& tasks;  // pre-order
    std::vector<ScheduledTask>& dates;      // the same order
    const WorkCalendar& calendar;
    std::vector<std::uint32_t> parent{};
    std::vector<std::uint32_t> subtree_end{};  // descendants of i are i+1 .. subtree_end[i]-1

    PlanState(const std::vector<const Task*>& tasks, std::vector<ScheduledTask>& dates,
              const WorkCalendar& calendar);

    std::size_t size() const { return tasks.size(); }
    bool is_ancestor(std::uint32_t a, std::uint32_t d) const { return a < d && d < subtree_end[a]; }
    template <class F>
    void for_children(std::uint32_t i, F f) const {
        for (std::uint32_t c = i + 1; c < subtree_end[i]; c = subtree_end[c])
            f(c);
    }
    // A duration the task gave and that has not been applied yet.
    bool duration_pending(std::uint32_t i) const { return dates[i].duration_pending(*tasks[i]); }
    // The task's duration; fails with the message of one that cannot be read.
    const Duration& duration_of(std::uint32_t i) const;
    // Places a task at `start`: a milestone without a date on it too, and a pending duration
    // gives its end.
    void place(std::uint32_t i, const Date& start);
    // Where the task stands in the plan's tree, as a JSON path: "tasks[2].children[0]".
    std::string path_of(std::uint32_t i) const;
    // Places a failure at the task and the key that caused it.
    [[noreturn]] void fail_at(std::uint32_t i, const char* key, const std::string& message) const;
    // A date the key's value pushed past the calendar's years, as a failure of the task and
    // the key ("after of task "B": date value out of range ..."); one placed already passes on.
    [[noreturn]] void fail_beyond(std::uint32_t i, const char* key, const Error& e) const;

    // The task's effective dates as settled so far (children's when its own are absent).
    std::optional<Date> effective_start(std::uint32_t i) const;
    std::optional<Date> effective_end(std::uint32_t i) const;
};

}  // namespace quorvane::schedule
