#include "schedule/progress.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "quorvane/error.hpp"
#include "support/calendar.hpp"
#include "support/decimal.hpp"

namespace quorvane::schedule {
namespace {

// ---- Messages: every text of this module is written here. --------------------------------

// One decimal at most: "2", "1.5".
std::string days_text(double days) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", days);
    std::string s = text;
    if (s.ends_with(".0"))
        s.resize(s.size() - 2);
    return s + (s == "1" ? " working day" : " working days");
}

// ---- Settling. ---------------------------------------------------------------------------

using support::Decimal;

// A progress as the decimal it was written as: the shortest text that reads back as it.
Decimal decimal_of(double value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc{})
        return Decimal{};
    return Decimal::parse(std::string_view(text, static_cast<std::size_t>(end - text)))
        .value_or(Decimal{});
}

// A share of 0 to 100 as a whole percent, halves up.
long whole_percent(const Decimal& share) {
    static const Decimal HALF = *Decimal::parse("0.5");
    Decimal whole = share.quantize(0);  // halves to even
    if (share - whole == HALF)
        whole += 1;
    return std::stol(whole.to_fixed());
}

struct Settler {
    const PlanState& state;
    const std::optional<Date>& status_date;
    // Each task's progress in decimals, so that a roll-up is exact: 12.5 is 12.5, not
    // 12.4999... as binary fractions would make it.
    std::vector<Decimal> exact{};

    // Children without progress count as none done; each weighs its working days, or all
    // weigh alike when none has a working day (a parent of milestones).
    void rolled_up_progress(std::uint32_t x) {
        TaskStatus& status = state.dates[x].status;
        bool any = false;
        double weights = 0;
        std::size_t children = 0;
        bool failed = false;
        state.for_children(x, [&](std::uint32_t c) {
            const ScheduledTask& child = state.dates[c];
            if (failed)
                return;
            if (!child.status.progress_error.empty()) {
                status.progress_error = child.status.progress_error;
                failed = true;
                return;
            }
            ++children;
            any = any || child.status.progress.has_value();
            weights += static_cast<double>(std::max(0L, child.working_days.value_or(0)));
        });
        if (failed || !any)
            return;
        Decimal done;
        state.for_children(x, [&](std::uint32_t c) {
            const ScheduledTask& child = state.dates[c];
            long weight = weights > 0 ? std::max(0L, child.working_days.value_or(0)) : 1;
            if (child.status.progress && weight > 0)
                done += Decimal(weight) * exact[c];
        });
        double total = weights > 0 ? weights : static_cast<double>(children);
        exact[x] = done / Decimal(static_cast<long>(total));
        status.progress = std::stod(exact[x].to_string());
        status.rolled_up = true;
    }

    void finish(std::uint32_t x) const {
        ScheduledTask& dates = state.dates[x];
        if (state.tasks[x]->milestone) {
            dates.status.finish = dates.milestone_day();
            return;
        }
        const auto& start = dates.effective_start;
        const auto& end = dates.effective_end;
        if (!end)
            return;
        Date last = support::add_days(*end, -1);
        if (start && !(*start < *end)) {
            dates.status.finish = *end;  // a bar of no length is drawn as its one day
            return;
        }
        Date worked = state.calendar.previous_workday(last);
        // A task that only covers days off keeps its last day.
        dates.status.finish = start && worked < *start ? last : worked;
    }

    // A straight line from none done at the start to all done at the end, over working days;
    // the status date counts from its own start, where its line is drawn.
    void expected(std::uint32_t x) const {
        ScheduledTask& dates = state.dates[x];
        if (!status_date || state.tasks[x]->milestone)
            return;
        const auto& start = dates.effective_start;
        const auto& end = dates.effective_end;
        if (!start || !end || !(*start < *end))
            return;
        const WorkCalendar& calendar = state.calendar;
        long total = calendar.count_workdays(*start, *end);
        Date until = std::clamp(*status_date, *start, *end);
        long elapsed = calendar.count_workdays(*start, until);
        TaskStatus& status = dates.status;
        if (total <= 0) {
            status.expected_progress = *status_date < *end ? 0.0 : 100.0;
            return;
        }
        status.expected_progress = 100.0 * static_cast<double>(elapsed) / total;
        if (status.progress)
            status.behind_days = (*status.expected_progress - *status.progress) / 100.0 * total;
    }

    void settle(std::uint32_t x) {
        const Task& task = *state.tasks[x];
        TaskStatus& status = state.dates[x].status;
        status.progress = task.progress;
        status.progress_error = task.progress_error;
        if (status.progress)
            exact[x] = decimal_of(*status.progress);
        else if (status.progress_error.empty() && task.is_parent())
            rolled_up_progress(x);
        if (status.progress)
            status.percent = whole_percent(exact[x]);
        finish(x);
        expected(x);
    }
};

}  // namespace

void settle_status(PlanState& state, const std::optional<Date>& status_date) {
    Settler settler{state, status_date, std::vector<Decimal>(state.size())};
    // Children follow their parents in pre-order: backwards, each is settled before them.
    for (std::size_t x = state.size(); x-- > 0;)
        settler.settle(static_cast<std::uint32_t>(x));
}

const std::optional<double>& progress_of(const ScheduledTask& task) {
    if (!task.status.progress_error.empty())
        throw Error(task.status.progress_error);
    return task.status.progress;
}

std::string percent_text(double progress) {
    return std::to_string(static_cast<long>(std::floor(progress + 0.5))) + "%";
}

std::string missing_status_date_message() {
    return "--date-line status needs a status_date in the plan";
}

std::string behind_message(const ScheduledTask& task, const Date& status_date) {
    return "is " + percent_text(task.status.progress.value_or(0)) + " done on " +
           support::iso_date(status_date) + ", where its dates expect " +
           percent_text(task.status.expected_progress.value_or(0)) + ": " +
           days_text(task.status.behind_days.value_or(0)) + " behind";
}

std::string unreadable_progress_message(const std::string& problem) {
    return "progress " + problem + ": charts and tables that show progress fail on it";
}

}  // namespace quorvane::schedule
