#include "parser/schedule.hpp"

#include <cctype>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>

#include "quorvane/quorvane.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"
#include "support/regex.hpp"
#include "support/unicode.hpp"

namespace quorvane::detail {

const std::string DURATION_RE =
    std::string("\\A[") + support::WHITE_SPACE_CLASS + "]*([0-9]+)[" + support::WHITE_SPACE_CLASS +
    "]*(d|day|days|w|week|weeks|m|month|months|y|year|years|wd|workday|workdays)[" +
    support::WHITE_SPACE_CLASS + "]*\\z";

namespace {

// No date lies further apart than this many days; larger counts fail as out of range.
constexpr long MAX_COUNT = 10'000'000;

long read_count(const std::string& digits) {
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    if (digits.size() - first > 8)
        return MAX_COUNT;
    return std::stol(digits.substr(first));
}

std::string invalid_message(const std::string& spec) {
    return "Invalid duration spec " + support::in_quotes(spec) +
           ". Use e.g. '14d', '2w', '3m', '2y', or a plain integer (days).";
}

}  // namespace

Duration _parse_duration(const Json& spec) {
    static const support::Regex pattern(DURATION_RE, {.caseless = true});
    std::string text = support::strip(support::text_form(spec));
    bool all_digits = !text.empty();
    for (char c : text) {
        all_digits = all_digits && std::isdigit(static_cast<unsigned char>(c));
    }
    if (all_digits)
        return {DurationUnit::days, read_count(text)};
    auto match = pattern.full_match(text);
    if (!match)
        throw Error(invalid_message(text));
    long count = read_count(*(*match)[1]);
    std::string unit = support::to_lower(*(*match)[2]);
    if (unit.starts_with("w") && unit != "w" && !unit.starts_with("week"))
        return {DurationUnit::workdays, count};
    switch (unit[0]) {
        case 'd':
            return {DurationUnit::days, count};
        case 'w':
            return {DurationUnit::days, count >= MAX_COUNT ? MAX_COUNT : count * 7};
        case 'm':
            return {DurationUnit::months, count};
        default:
            return {DurationUnit::years, count};
    }
}

Date _apply_duration(const Date& start, const std::string& spec,
                     const schedule::WorkCalendar& calendar) {
    return _shift(start, _parse_duration(Json(spec)), calendar);
}

Date _shift(const Date& start, const Duration& duration, const schedule::WorkCalendar& calendar) {
    switch (duration.unit) {
        case DurationUnit::days:
            return support::add_days(start, duration.count);
        case DurationUnit::months:
            return support::add_months(start, duration.count);
        case DurationUnit::years:
            return support::add_years(start, duration.count);
        case DurationUnit::workdays:
            return calendar.add_workdays(start, duration.count);
    }
    return start;
}

// The passes visit every task in pre-order, again and again until a pass schedules nothing.
// Only two kinds of visit can change anything: the first one of each waiting task (which also
// checks its reference), and one after the task's reference has gained an end. So each visit
// is kept as an event (pass, position) and the events run in that order: the same tasks are
// scheduled with the same dates, and a long chain against pre-order costs a visit per link
// instead of a pass over every task per link.
void _resolve_not_before(const std::vector<Task*>& all_tasks, const TaskIdMap& all_tasks_by_id,
                         const schedule::WorkCalendar& calendar) {
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    const std::size_t count = all_tasks.size();
    std::unordered_map<const Task*, std::size_t> position;
    for (std::size_t i = 0; i < count; ++i)
        position[all_tasks[i]] = i;
    std::vector<std::size_t> parent(count, none);
    for (std::size_t i = 0; i < count; ++i) {
        for (const Task& child : all_tasks[i]->children)
            parent[position.at(&child)] = i;
    }

    std::vector<std::size_t> reference(count, none);
    std::vector<std::vector<std::size_t>> waiting(count);  // tasks waiting for this one's end
    using Visit = std::pair<std::size_t, std::size_t>;     // (pass, position)
    std::priority_queue<Visit, std::vector<Visit>, std::greater<>> visits;
    for (std::size_t i = 0; i < count; ++i) {
        if (!all_tasks[i]->not_before.is_null() && !all_tasks[i]->start)
            visits.push({0, i});
    }
    while (!visits.empty()) {
        auto [pass, i] = visits.top();
        visits.pop();
        Task* task = all_tasks[i];
        if (reference[i] == none) {
            auto found = all_tasks_by_id.find(support::id_key(task->not_before));
            if (found == all_tasks_by_id.end()) {
                throw Error("not_before references unknown id: " +
                            support::quoted_form(task->not_before));
            }
            reference[i] = position.at(found->second);
        }
        auto reference_end = all_tasks[reference[i]]->effective_end();
        if (!reference_end) {
            waiting[reference[i]].push_back(i);
            continue;
        }
        task->start = reference_end;
        if (task->milestone && !task->milestone_date) {
            task->milestone_date = reference_end;
        }
        if (task->duration_spec) {
            Duration duration = _parse_duration(Json(*task->duration_spec));
            task->end = _shift(*reference_end, duration, calendar);
            task->applied_duration = duration;
            task->duration_spec.reset();
        }
        if (!task->effective_end())
            continue;
        // This task's end now exists, and so does that of every ancestor whose end comes
        // from its children: wake whoever waits for one of them. A waiter later in pre-order
        // is reached in this pass, an earlier one in the next.
        for (std::size_t a = i;;) {
            for (std::size_t waiter : waiting[a])
                visits.push({waiter > i ? pass : pass + 1, waiter});
            waiting[a].clear();
            std::size_t up = parent[a];
            if (up == none || all_tasks[up]->milestone || all_tasks[up]->end)
                break;
            a = up;
        }
    }
    for (Task* task : all_tasks) {
        if (!task->not_before.is_null() && !task->start) {
            throw Error("Could not resolve not_before=" + support::quoted_form(task->not_before) +
                        " for task " + support::in_quotes(task->name) +
                        ". Check for circular references.");
        }
    }
}

}  // namespace quorvane::detail
