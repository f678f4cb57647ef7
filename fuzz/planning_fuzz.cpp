// Plans around the planning keys (links with lags, the working calendar, deadlines, progress,
// the status date): reading fails in one line of bounded length, or gives a schedule whose
// analysis agrees with itself, on which --check never fails.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "check/check.hpp"
#include "quorvane/quorvane.hpp"
#include "support/json.hpp"

namespace {

using namespace quorvane;

// Far more than any message that cuts what it echoes can reach.
constexpr std::size_t MESSAGE_BOUND = 8192;

// The tasks in pre-order, as the schedule holds them.
void walk(const std::vector<Task>& tasks, std::vector<const Task*>& out) {
    for (const Task& t : tasks) {
        out.push_back(&t);
        walk(t.children, out);
    }
}

bool consistent(const Task& task, const ScheduledTask& dates) {
    const TaskAnalysis& a = dates.analysis;
    if (a.total_float) {
        if (a.critical != (*a.total_float <= 0) || !a.late_start || !a.late_finish ||
            a.late_before_first_day || !a.free_float || *a.free_float > *a.total_float)
            return false;
    } else if (a.late_start || a.late_finish || a.critical) {
        return false;
    }
    if (dates.status.progress &&
        (!(*dates.status.progress >= 0) || *dates.status.progress > 100 || !dates.status.percent))
        return false;
    // A task the links placed, of its own duration, meets every link of its own.
    bool placed = !task.given.start && !task.given.end && !task.given.date && !task.is_parent() &&
                  task.given.duration && task.duration;
    if (placed) {
        for (std::size_t k = 0; k < task.links.size() && k < dates.links.size(); ++k) {
            if (!task.links[k].from_not_before && dates.links[k].slack && *dates.links[k].slack < 0)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Json json;
    try {
        json = support::parse_json_text(text);
    } catch (const Error&) {
        return 0;
    }
    std::unique_ptr<ScheduledPlan> read;
    try {
        read = parse_scheduled_chart(json);
    } catch (const Error& e) {
        std::string_view message = e.what();
        if (message.find('\n') != std::string_view::npos || message.size() > MESSAGE_BOUND)
            __builtin_trap();
        return 0;
    }
    std::vector<const Task*> tasks;
    walk(read->plan.tasks, tasks);
    if (tasks.size() != read->schedule.tasks.size())
        __builtin_trap();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (!consistent(*tasks[i], read->schedule.tasks[i]))
            __builtin_trap();
    }
    try {
        check::check_plan(json, read->plan, read->schedule);
    } catch (const std::exception&) {
        __builtin_trap();
    }
    return 0;
}
