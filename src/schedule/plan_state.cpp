/*
 * Holds shared state for the scheduling passes over the pre-order task list. It records each
 * position's parent and the end of its subtree. It places a task on a start, computes effective
 * dates on demand, and raises errors that carry a path such as tasks[0].children[1].
 */
#include "schedule/plan_state.hpp"

#include "quorvane/error.hpp"
#include "support/message_text.hpp"

namespace quorvane::schedule {

std::string json_shown(const TaskId& id) {
    return id.is_text() ? support::echo(support::json_string(id.text())) : support::echo(id.text());
}

std::string name_shown(const std::string& name) {
    return support::echo(support::json_string(name));
}

std::string quoted_shown(const TaskId& id) {
    return id.is_text() ? support::in_quotes(id.text()) : support::echo(id.text());
}

namespace {

// Positions of the tree from the pre-order list: parent and the end of each subtree.
std::uint32_t walk_tree(PlanState& state, std::uint32_t i) {
    // A child's subtree begins right after its previous sibling's. Example: root 0 with children 1
    // (which has child 2) and 3 gives parent[3]=0 and subtree_end[0]=4.
    std::uint32_t next = i + 1;
    for (std::size_t k = 0; k < state.tasks[i]->children.size(); ++k) {
        state.parent[next] = i;
        next = walk_tree(state, next);
    }
    state.subtree_end[i] = next;
    return next;
}

}  // namespace

PlanState::PlanState(const std::vector<const Task*>& plan_tasks,
                     std::vector<ScheduledTask>& scheduled, const WorkCalendar& work_calendar)
    : tasks(plan_tasks), dates(scheduled), calendar(work_calendar) {
    const std::size_t n = tasks.size();
    parent.assign(n, NO_TASK);
    subtree_end.assign(n, 0);
    // Each root begins where the subtree of the previous root ends.
    for (std::uint32_t i = 0; i < n; i = walk_tree(*this, i)) {
    }
}

std::string PlanState::path_of(std::uint32_t i) const {
    const std::uint32_t up = parent[i];
    std::size_t index = 0;
    // Counts the earlier siblings by hopping from one subtree end to the next. In the example
    // above, i=3 starts at k=1, counts 1 and stops at 3, which gives children[1].
    for (std::uint32_t k = up == NO_TASK ? 0 : up + 1; k < i; k = subtree_end[k])
        ++index;
    return (up == NO_TASK ? std::string("tasks") : path_of(up) + ".children") + "[" +
           std::to_string(index) + "]";
}

void PlanState::fail_at(std::uint32_t i, const char* key, const std::string& message) const {
    throw Error(message).at(path_of(i), tasks[i]->name, key);
}

void PlanState::fail_beyond(std::uint32_t i, const char* key, const Error& e) const {
    // An error that already carries a location is passed on unchanged; any other error gets this
    // task's key and name.
    if (e.located())
        throw e;
    fail_at(i, key, std::string(key) + " of task " + name_shown(tasks[i]->name) + ": " + e.what());
}

const Duration& PlanState::duration_of(std::uint32_t i) const {
    const Task& task = *tasks[i];
    if (!task.duration)
        fail_at(i, "duration", task.duration_problem);
    return *task.duration;
}

void PlanState::place(std::uint32_t i, const Date& start) {
    ScheduledTask& d = dates[i];
    d.start = start;
    // A milestone takes its start as its day only when the plan gave no day.
    if (tasks[i]->milestone && !d.milestone_date)
        d.milestone_date = start;
    if (duration_pending(i)) {
        const Duration& duration = duration_of(i);
        try {
            d.end = shift(start, duration, calendar);
        } catch (const Error& e) {
            fail_beyond(i, "duration", e);
        }
        d.applied_duration = duration;
    }
}

std::optional<Date> PlanState::effective_start(std::uint32_t i) const {
    const ScheduledTask& d = dates[i];
    if (tasks[i]->milestone)
        return d.milestone_day();
    if (d.start)
        return d.start;
    // Without a start of its own, the task takes the earliest child start, found by recursing into
    // the children each call, so the cost grows with the size of the subtree.
    std::optional<Date> earliest;
    for_children(i, [&](std::uint32_t c) {
        auto s = effective_start(c);
        if (s && (!earliest || *s < *earliest))
            earliest = s;
    });
    return earliest;
}

std::optional<Date> PlanState::effective_end(std::uint32_t i) const {
    const ScheduledTask& d = dates[i];
    if (tasks[i]->milestone)
        return d.milestone_day();
    if (d.end)
        return d.end;
    std::optional<Date> latest;
    for_children(i, [&](std::uint32_t c) {
        auto e = effective_end(c);
        if (e && (!latest || *latest < *e))
            latest = e;
    });
    return latest;
}

}  // namespace quorvane::schedule
