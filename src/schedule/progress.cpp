#include "schedule/progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "quorvane/error.hpp"
#include "support/calendar.hpp"
#include "support/date_reader.hpp"
#include "support/json.hpp"
#include "support/regex.hpp"
#include "support/unicode.hpp"

namespace quorvane::schedule {
namespace {

// ---- Messages: every text of this module is written here. --------------------------------

std::string name_text(const std::string& name) {
    return support::echo(support::compact_json(Json(name)));
}

std::string shown(const Json& value) {
    return support::echo(support::compact_json(value));
}

std::string not_a_progress(const Json& value) {
    return shown(value) + " is not a number from 0 to 100 or a percentage such as \"40%\"";
}

std::string outside_range(const Json& value) {
    return shown(value) + " is outside 0 to 100";
}

std::string progress_failure(const std::string& task_name, const std::string& problem) {
    return "progress of task " + name_text(task_name) + ": " + problem;
}

// One decimal at most: "2", "1.5".
std::string days_text(double days) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", days);
    std::string s = text;
    if (s.ends_with(".0"))
        s.resize(s.size() - 2);
    return s + (s == "1" ? " working day" : " working days");
}

// ---- Reading. ----------------------------------------------------------------------------

// A number with an optional sign and a percent sign, white space around.
const support::Regex& progress_pattern() {
    static const support::Regex pattern(std::string("\\A[") + support::WHITE_SPACE_CLASS +
                                        "]*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+))[" +
                                        support::WHITE_SPACE_CLASS + "]*%?[" +
                                        support::WHITE_SPACE_CLASS + "]*\\z");
    return pattern;
}

std::optional<double> number_of(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    auto groups = progress_pattern().full_match(value.get_ref<const std::string&>());
    if (!groups || groups->size() < 2 || !(*groups)[1])
        return std::nullopt;
    return std::strtod((*groups)[1]->c_str(), nullptr);
}

// The progress a value gives, or why it gives none; the value is read once.
struct Reading {
    double progress = 0;
    std::optional<std::string> problem{};
};

Reading reading_of(const Json& value) {
    auto number = number_of(value);
    if (!number || !std::isfinite(*number))
        return {0, not_a_progress(value)};
    if (*number < 0 || *number > 100)
        return {0, outside_range(value)};
    return {*number};
}

// ---- Settling. ---------------------------------------------------------------------------

struct Settler {
    const WorkCalendar& calendar;
    const std::optional<Date>& status_date;

    void own_progress(Task& task) const {
        auto found = task.fields.find("progress");
        if (found == task.fields.end() || found->is_null())
            return;
        Reading reading = reading_of(*found);
        if (reading.problem) {
            task.status.progress_error = progress_failure(task.name, *reading.problem);
            return;
        }
        task.status.progress = reading.progress;
    }

    // Children without progress count as none done; each weighs its working days, or all
    // weigh alike when none has a working day (a parent of milestones).
    void rolled_up_progress(Task& task) const {
        bool any = false;
        double weights = 0;
        for (const Task& child : task.children) {
            if (!child.status.progress_error.empty()) {
                task.status.progress_error = child.status.progress_error;
                return;
            }
            any = any || child.status.progress.has_value();
            weights += static_cast<double>(std::max(0L, child.working_days.value_or(0)));
        }
        if (!any)
            return;
        double done = 0;
        for (const Task& child : task.children) {
            double weight = weights > 0
                                ? static_cast<double>(std::max(0L, child.working_days.value_or(0)))
                                : 1.0;
            done += weight * child.status.progress.value_or(0);
        }
        double total = weights > 0 ? weights : static_cast<double>(task.children.size());
        task.status.progress = done / total;
        task.status.rolled_up = true;
    }

    void finish(Task& task) const {
        if (task.milestone) {
            task.status.finish = task.milestone_day();
            return;
        }
        auto start = task.effective_start();
        auto end = task.effective_end();
        if (!end)
            return;
        Date last = support::add_days(*end, -1);
        if (start && !(*start < *end)) {
            task.status.finish = *end;  // a bar of no length is drawn as its one day
            return;
        }
        Date worked = calendar.previous_workday(last);
        // A task that only covers days off keeps its last day.
        task.status.finish = start && worked < *start ? last : worked;
    }

    // A straight line from none done at the start to all done at the end, over working days;
    // the status date counts from its own start, where its line is drawn.
    void expected(Task& task) const {
        if (!status_date || task.milestone)
            return;
        auto start = task.effective_start();
        auto end = task.effective_end();
        if (!start || !end || !(*start < *end))
            return;
        long total = calendar.count_workdays(*start, *end);
        Date until = std::clamp(*status_date, *start, *end);
        long elapsed = calendar.count_workdays(*start, until);
        if (total <= 0) {
            task.status.expected_progress = *status_date < *end ? 0.0 : 100.0;
            return;
        }
        task.status.expected_progress = 100.0 * static_cast<double>(elapsed) / total;
        if (task.status.progress) {
            task.status.behind_days =
                (*task.status.expected_progress - *task.status.progress) / 100.0 * total;
        }
    }

    void settle(Task& task) const {
        for (Task& child : task.children)
            settle(child);
        own_progress(task);
        if (!task.status.progress && task.status.progress_error.empty() && task.is_parent())
            rolled_up_progress(task);
        finish(task);
        expected(task);
    }
};

}  // namespace

std::optional<std::string> progress_problem(const Json& value) {
    return reading_of(value).problem;
}

double read_progress(const Json& value, const std::string& task_name) {
    Reading reading = reading_of(value);
    if (reading.problem)
        throw Error(progress_failure(task_name, *reading.problem));
    return reading.progress;
}

Date read_status_date(const Json& value, const std::string& date_format) {
    if (!value.is_string()) {
        throw Error("status_date must be a date text or \"today\", not " +
                    support::kind_name(value));
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (support::to_lower(support::strip(text)) == "today")
        return support::today();
    try {
        return support::read_date(text, date_format);
    } catch (const Error& e) {
        throw Error(std::string("status_date: ") + e.what());
    }
}

void settle_status(std::vector<Task>& tasks, const WorkCalendar& calendar,
                   const std::optional<Date>& status_date) {
    Settler settler{calendar, status_date};
    for (Task& task : tasks)
        settler.settle(task);
}

const std::optional<double>& progress_of(const Task& task) {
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

std::string behind_message(const Task& task, const Date& status_date) {
    return "is " + percent_text(task.status.progress.value_or(0)) + " done on " +
           support::iso_date(status_date) + ", where its dates expect " +
           percent_text(task.status.expected_progress.value_or(0)) + ": " +
           days_text(task.status.behind_days.value_or(0)) + " behind";
}

std::string unreadable_progress_message(const std::string& problem) {
    return "progress " + problem + ": charts and tables that show progress fail on it";
}

}  // namespace quorvane::schedule
