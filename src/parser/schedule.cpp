#include "parser/schedule.hpp"

#include <cctype>

#include "quorvane/quorvane.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"
#include "support/regex.hpp"
#include "support/unicode.hpp"

namespace quorvane::detail {

const std::string DURATION_RE = std::string("\\A[") + support::WHITE_SPACE_CLASS + "]*([0-9]+)[" +
                                support::WHITE_SPACE_CLASS +
                                "]*(d|day|days|w|week|weeks|m|month|months|y|year|years)[" +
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

Date _add_months(const Date& d, long months) {
    return support::add_months(d, months);
}

Date _add_years(const Date& d, long years) {
    return support::add_years(d, years);
}

Date _apply_duration(const Date& start, const std::string& spec) {
    Duration duration = _parse_duration(Json(spec));
    switch (duration.unit) {
        case DurationUnit::days:
            return support::add_days(start, duration.count);
        case DurationUnit::months:
            return _add_months(start, duration.count);
        case DurationUnit::years:
            return _add_years(start, duration.count);
    }
    return start;
}

void _resolve_not_before(const std::vector<Task*>& all_tasks, const TaskIdMap& all_tasks_by_id) {
    std::size_t pass_limit = all_tasks.size() + 1;
    for (std::size_t pass = 0; pass < pass_limit; ++pass) {
        bool scheduled = false;
        for (Task* task : all_tasks) {
            if (task->not_before.is_null() || task->start)
                continue;
            auto found = all_tasks_by_id.find(support::id_key(task->not_before));
            if (found == all_tasks_by_id.end()) {
                throw Error("not_before references unknown id: " +
                            support::quoted_form(task->not_before));
            }
            auto reference_end = found->second->effective_end();
            if (!reference_end)
                continue;
            task->start = reference_end;
            if (task->milestone && !task->milestone_date) {
                task->milestone_date = reference_end;
            }
            if (task->duration_spec) {
                task->end = _apply_duration(*reference_end, *task->duration_spec);
                task->duration_spec.reset();
            }
            scheduled = true;
        }
        if (!scheduled)
            break;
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
