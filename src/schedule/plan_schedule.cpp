/*
 * Builds a plan's schedule by flattening the task tree into pre-order and giving each position a
 * ScheduledTask in a parallel vector. Tasks are indexed by address for lookups and by id for
 * links. PlanState works over both vectors while four passes run in a fixed order: given dates,
 * links, effective dates, then status. The working calendar is kept in the result only when the
 * plan sets its own.
 */
#include "schedule/plan_schedule.hpp"

#include <algorithm>

#include "quorvane/error.hpp"
#include "schedule/network.hpp"
#include "schedule/progress.hpp"
#include "support/as_reading.hpp"
#include "support/message_text.hpp"

namespace quorvane {
namespace {

// Each task is pushed before its children, so every subtree fills a contiguous run; PlanState's
// tree walk depends on this order.
void collect(const std::vector<Task>& tasks, std::vector<const Task*>& out) {
    for (const Task& task : tasks) {
        out.push_back(&task);
        collect(task.children, out);
    }
}

}  // namespace

void Schedule::index(const std::vector<Task>& roots) {
    plan_tasks.clear();
    collect(roots, plan_tasks);
    position_.clear();
    position_.reserve(plan_tasks.size());
    for (std::uint32_t i = 0; i < plan_tasks.size(); ++i)
        position_.emplace(plan_tasks[i], i);
    // Resizing to the same length keeps positions in both vectors matched, and resetting clears
    // dates from any earlier run.
    tasks.assign(plan_tasks.size(), ScheduledTask{});
}

std::size_t Schedule::index_of(const Task& task) const {
    auto found = position_.find(&task);
    // Lookup is by address, so an equal copy of a task that is not in this plan is not found.
    if (found == position_.end())
        throw Error("the task " + support::in_quotes(task.name) + " is not in the scheduled plan");
    return found->second;
}

const ScheduledTask& Schedule::of(const Task& task) const {
    return tasks[index_of(task)];
}

namespace schedule {
namespace {

// The dates the plan gave, and the ends that a duration gives from a given start.
void given_dates(PlanState& state) {
    for (std::uint32_t i = 0; i < state.size(); ++i) {
        const Task& task = *state.tasks[i];
        ScheduledTask& d = state.dates[i];
        d.start = task.start;
        d.end = task.end;
        d.milestone_date = task.milestone_date;
        // A duration only gives an end when there is a start and no end; a given end wins.
        if (task.start && task.has_duration() && !task.end) {
            const Duration& duration = state.duration_of(i);
            try {
                d.end = shift(*task.start, duration, state.calendar);
            } catch (Error& e) {
                e.at(state.path_of(i), task.name, "duration");
                throw;
            }
            d.applied_duration = duration;
        }
    }
}

// Effective dates and working days, children before parents.
void effective_dates(PlanState& state) {
    // Reverse pre-order reaches every child before its parent, so the children's effective dates
    // are final when the parent reads them.
    for (std::size_t k = state.size(); k-- > 0;) {
        const auto x = static_cast<std::uint32_t>(k);
        const Task& task = *state.tasks[x];
        ScheduledTask& d = state.dates[x];
        if (task.milestone) {
            d.effective_start = d.effective_end = d.milestone_day();
        } else {
            d.effective_start = d.start;
            d.effective_end = d.end;
            state.for_children(x, [&](std::uint32_t c) {
                const ScheduledTask& child = state.dates[c];
                // A parent's own start wins; without one it takes the earliest child start, e.g.
                // children starting on days 3 and 1 give day 1. Ends work the same way with the
                // latest.
                if (!d.start && child.effective_start &&
                    (!d.effective_start || *child.effective_start < *d.effective_start))
                    d.effective_start = child.effective_start;
                if (!d.end && child.effective_end &&
                    (!d.effective_end || *d.effective_end < *child.effective_end))
                    d.effective_end = child.effective_end;
            });
        }
        if (d.effective_start && d.effective_end) {
            d.working_days =
                std::max(0L, state.calendar.count_workdays(*d.effective_start, *d.effective_end));
        }
    }
}

}  // namespace

Schedule schedule_on(const ChartConfig& plan, const WorkCalendar& calendar) {
    Schedule result;
    result.index(plan.tasks);
    PlanState state(result.plan_tasks, result.tasks, calendar);
    IdIndex by_id;
    by_id.reserve(state.size());
    for (std::uint32_t i = 0; i < state.size(); ++i) {
        const TaskId& id = state.tasks[i]->id;
        if (!id.empty())
            by_id[id.key()] = i;
    }
    given_dates(state);
    // Links run after given dates, because they build on those dates.
    schedule_links(state, by_id);
    // Effective dates run after links, which place starts and ends.
    effective_dates(state);
    settle_status(state, plan.status_date);
    return result;
}

}  // namespace schedule

Schedule schedule_plan(const ChartConfig& plan) {
    return support::as_reading([&] {
        auto calendar = std::make_shared<const schedule::WorkCalendar>(schedule::calendar_of(plan));
        Schedule result = schedule::schedule_on(plan, *calendar);
        if (plan.calendar)
            result.calendar = std::move(calendar);
        return result;
    });
}

}  // namespace quorvane
