// The planning stage: what the working calendar, the links, the durations and the progress
// make of a plan's dates. A reader fills the plan with what the file gave; schedule_plan
// derives the rest into a Schedule beside it and never writes into the plan.
//
//   quorvane::ChartConfig plan = quorvane::load_chart("plan.json");
//   quorvane::Schedule schedule = quorvane::schedule_plan(plan);
//   bool critical = schedule.of(plan.tasks[0]).analysis.critical;
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "quorvane/models.hpp"

namespace quorvane {

// What the links and the deadlines make of a task's dates. Floats count working days.
struct TaskAnalysis {
    std::optional<Date> early_start{};
    std::optional<Date> early_finish{};
    std::optional<Date> late_start{};
    std::optional<Date> late_finish{};
    std::optional<long> total_float{};
    std::optional<long> free_float{};
    bool critical = false;
    // The late dates would fall before 0001-01-01 (a deadline or a link reaching back past
    // it): the task has none, and no floats; every other task keeps its own.
    bool late_before_first_day = false;
};

// How far a task has come, settled once dates and working days are known.
struct TaskStatus {
    // 0 to 100: the task's own `progress`, or for a parent without one its children's weighted
    // by their working days. Absent when neither gives one.
    std::optional<double> progress{};
    bool rolled_up = false;  // progress comes from the children
    // The progress as a whole percent, halves up, worked out in decimals (a roll-up of
    // exactly 12.5 is 13).
    std::optional<long> percent{};
    // A `progress` that cannot be read (or a parent's child with one): the message each output
    // that reads the progress fails with. progress is then absent.
    std::string progress_error{};
    // The last working day of the task: the day before its end moved back to a working day;
    // a milestone's own day.
    std::optional<Date> finish{};
    // The share the dates expect by the plan's status date, 0 to 100, read as a straight line
    // over the task's working days; absent without a status date or dates.
    std::optional<double> expected_progress{};
    // Working days of work behind that line (done work less the elapsed working days),
    // positive when behind; absent where expected_progress or progress is.
    std::optional<double> behind_days{};
};

// One link as the network took it.
struct LinkState {
    bool in_network = false;  // false: the link was left out (a not_before alone that names
                              // no task, or its own parent or subtask)
    // Working days from the date the link allows to the successor's date it constrains, once
    // both are dated: 0 when the link holds its successor where it is, negative when a given
    // date breaks it.
    std::optional<long> slack{};
};

// The derived facts of one task.
struct ScheduledTask {
    // The task's own dates: as given, or worked out from its duration, not_before and links.
    std::optional<Date> start{};
    std::optional<Date> end{};
    std::optional<Date> milestone_date{};
    // Milestones: their day. Others: their own date, else the earliest start (latest end)
    // among their children's. Absent when nothing gives one.
    std::optional<Date> effective_start{};
    std::optional<Date> effective_end{};
    // The duration that gave `end` (the backward pass subtracts it); absent while a duration
    // could not be applied.
    std::optional<Duration> applied_duration{};
    // Working days from the effective start up to the effective end on the plan's calendar
    // (every day when it gives none); absent without such dates.
    std::optional<long> working_days{};
    // One entry per link of the task, in the order of Task::links.
    std::vector<LinkState> links{};
    TaskAnalysis analysis{};
    TaskStatus status{};

    // A milestone's day: its date, else its start.
    std::optional<Date> milestone_day() const { return milestone_date ? milestone_date : start; }
    // A duration that was given but could not be applied (no start to count it from).
    bool duration_pending(const Task& task) const {
        return task.has_duration() && !applied_duration;
    }
};

namespace schedule {
class WorkCalendar;
}

// The schedule of one plan, valid while that plan lives unchanged.
class Schedule {
  public:
    // The working calendar the dates were worked out on; none for a plan without a calendar
    // (every day works). Held for the outputs that count working days between dates.
    std::shared_ptr<const schedule::WorkCalendar> calendar{};
    // Every task of the plan in pre-order (parents before their children).
    std::vector<ScheduledTask> tasks{};
    // The plan's tasks in the same order.
    std::vector<const Task*> plan_tasks{};

    // The derived facts of a task of the scheduled plan. Throws Error for any other task.
    const ScheduledTask& of(const Task& task) const;
    // Its place in pre-order.
    std::size_t index_of(const Task& task) const;

    // Fills plan_tasks and the index from the plan's tree and sizes `tasks`.
    void index(const std::vector<Task>& roots);

  private:
    std::unordered_map<const Task*, std::uint32_t> position_{};
};

// Works out the dates of every task (durations on the working calendar, not_before, links
// with lags), the early and late dates, floats and critical flags, working days, progress
// roll-ups and the status at the plan's status date. Fails with a reading error (an unknown
// id, a link to a task's own parent or subtask, a cycle, a duration that cannot be read or
// a date past the calendar's years), as reading the plan does.
Schedule schedule_plan(const ChartConfig& plan);

}  // namespace quorvane
