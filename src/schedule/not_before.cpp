#include "schedule/not_before.hpp"

#include <functional>
#include <queue>
#include <utility>

#include "quorvane/error.hpp"
#include "support/message_text.hpp"

namespace quorvane::schedule {

std::string unknown_not_before(const Task& task) {
    return "not_before references unknown id: " + quoted_shown(task.not_before);
}

std::string unresolved_not_before(const Task& task) {
    return "Could not resolve not_before=" + quoted_shown(task.not_before) + " for task " +
           support::in_quotes(task.name) + ". Check for circular references.";
}

// The passes visit every task in pre-order, again and again until a pass schedules nothing.
// Only two kinds of visit can change anything: the first one of each waiting task (which also
// checks its reference), and one after the task's reference has gained an end. So each visit
// is kept as an event (pass, position) and the events run in that order: the same tasks are
// scheduled with the same dates, and a long chain against pre-order costs a visit per link
// instead of a pass over every task per link.
void resolve_not_before(PlanState& state, const IdIndex& by_id, const std::vector<char>& scope) {
    const std::size_t count = state.size();
    std::vector<std::uint32_t> reference(count, NO_TASK);
    std::vector<std::vector<std::uint32_t>> waiting(count);  // tasks waiting for this one's end
    using Visit = std::pair<std::size_t, std::uint32_t>;     // (pass, position)
    std::priority_queue<Visit, std::vector<Visit>, std::greater<>> visits;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (scope[i])
            visits.push({0, i});
    }
    while (!visits.empty()) {
        auto [pass, i] = visits.top();
        visits.pop();
        const Task& task = *state.tasks[i];
        if (reference[i] == NO_TASK) {
            auto found = by_id.find(task.not_before.key());
            if (found == by_id.end())
                state.fail_at(i, "not_before", unknown_not_before(task));
            reference[i] = found->second;
        }
        auto reference_end = state.effective_end(reference[i]);
        if (!reference_end) {
            waiting[reference[i]].push_back(i);
            continue;
        }
        state.place(i, *reference_end);
        if (!state.effective_end(i))
            continue;
        // This task's end now exists, and so does that of every ancestor whose end comes
        // from its children: wake whoever waits for one of them. A waiter later in pre-order
        // is reached in this pass, an earlier one in the next.
        for (std::uint32_t a = i;;) {
            for (std::uint32_t waiter : waiting[a])
                visits.push({waiter > i ? pass : pass + 1, waiter});
            waiting[a].clear();
            std::uint32_t up = state.parent[a];
            if (up == NO_TASK || state.tasks[up]->milestone || state.dates[up].end)
                break;
            a = up;
        }
    }
}

}  // namespace quorvane::schedule
