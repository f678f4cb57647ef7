/*
 * Gives a task's start and end: a milestone's day first, then its own date, otherwise the earliest
 * start or latest end found recursively among its children.
 */
#include "quorvane/models.hpp"

namespace quorvane {

std::optional<Date> Task::effective_start() const {
    if (milestone)
        return milestone_day();
    if (start)
        return start;
    // Stays empty when no child at any depth has a date.
    std::optional<Date> earliest;
    for (const Task& child : children) {
        auto d = child.effective_start();
        if (d && (!earliest || *d < *earliest))
            earliest = d;
    }
    return earliest;
}

std::optional<Date> Task::effective_end() const {
    if (milestone)
        return milestone_day();
    if (end)
        return end;
    std::optional<Date> latest;
    for (const Task& child : children) {
        auto d = child.effective_end();
        if (d && (!latest || *d > *latest))
            latest = d;
    }
    return latest;
}

}  // namespace quorvane
