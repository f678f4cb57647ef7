/*
 * Reads the planning keys of a task (`after`, `deadline`, `progress`) and the top-level
 * `status_date` into model values, turning each failure into an Error whose text names the key
 * and, for task keys, the task. Link entries go through read_entry, which takes a bare id or an
 * object and hands the lag to read_lag. read_lag tries a hand-written fast path before falling
 * back to _parse_duration. Progress values all go through reading_of, so the throwing form, the
 * error-out form and progress_problem accept the same values and give the same messages.
 */
#include "parser/planning_keys.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "parser/duration.hpp"
#include "parser/parser.hpp"
#include "quorvane/error.hpp"
#include "support/calendar.hpp"
#include "support/date_reader.hpp"
#include "support/json.hpp"
#include "support/regex.hpp"
#include "support/unicode.hpp"

namespace quorvane::reading {
namespace {

using support::kind_name;
using support::member;

// ---- Failures: every one names the task and the key. -----------------------------------

std::string name_text(const std::string& text) {
    // The task name is shown in its JSON string form, so quotes and escapes in it appear as they
    // would in the file.
    return support::echo(support::json_string(text));
}

std::string shown(const Json& value) {
    return support::echo(support::compact_json(value));
}

// Always throws; read_deadline relies on this to end without a return after its catch.
[[noreturn]] void fail(const char* key, const std::string& task, const std::string& what) {
    throw Error(std::string(key) + " of task " + name_text(task) + ": " + what);
}

// The index is zero-based: the third entry is named "after[2]".
std::string entry_name(std::size_t i) {
    return "after[" + std::to_string(i) + "]";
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

// ---- Links. ------------------------------------------------------------------------------

bool is_id(const Json& value) {
    return value.is_string() || value.is_number();
}

std::optional<LinkType> link_type_of(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    // Matched after stripping and ASCII lowercasing, so " Fs " gives finish_start; any other word,
    // or a value that is not a text, gives nullopt, which read_entry reports.
    std::string text = support::ascii_lower(support::strip(value.get<std::string>()));
    if (text == "fs")
        return LinkType::finish_start;
    if (text == "ss")
        return LinkType::start_start;
    if (text == "ff")
        return LinkType::finish_finish;
    if (text == "sf")
        return LinkType::start_finish;
    return std::nullopt;
}

Link read_entry(const Json& entry, std::size_t i, const std::string& task_name) {
    // A bare id makes a Link with only its task set; type and lag keep the Link defaults.
    if (is_id(entry))
        return Link{.task = read_task_id(entry)};
    if (!entry.is_object()) {
        fail("after", task_name,
             entry_name(i) + " must be an id or an object with \"task\", not " + kind_name(entry));
    }
    Link link;
    const Json* task = member(entry, "task");
    if (task == nullptr)
        fail("after", task_name, entry_name(i) + " has no \"task\"");
    if (!is_id(*task)) {
        fail("after", task_name,
             entry_name(i) + " task must be an id (a text or a number), not " + kind_name(*task));
    }
    link.task = read_task_id(*task);
    // A type or lag given as null counts as absent, so the default stays.
    if (const Json* type = member(entry, "type"); type != nullptr && !type->is_null()) {
        auto kind = link_type_of(*type);
        if (!kind) {
            fail("after", task_name,
                 entry_name(i) + " has an unknown link type " + shown(*type) +
                     " (use FS, SS, FF or SF)");
        }
        link.type = *kind;
    }
    if (const Json* lag = member(entry, "lag"); lag != nullptr && !lag->is_null()) {
        try {
            // The Error from read_lag is replaced by one naming the entry and showing the lag as
            // written; its own text is dropped.
            link.lag = read_lag(*lag);
        } catch (const Error&) {
            fail("after", task_name,
                 entry_name(i) + " has a bad lag " + shown(*lag) +
                     " (use a duration with an optional sign, such as \"2d\", \"-1wd\" or "
                     "\"1w\")");
        }
    }
    return link;
}

// The usual lags ("3d", "-2wd", "+1d") read without the duration pattern; nullopt for
// anything else, which the pattern then reads.
std::optional<Duration> quick_lag(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::size_t digits = i;
    long count = 0;
    // At most 7 digits are read, so the count stays below 10'000'000 and cannot overflow; an
    // eighth digit stays in `unit`, fails the unit check and sends the text to the pattern.
    // Example "-2wd": negative, count 2, unit "wd", giving workdays -2.
    while (i < text.size() && i - digits < 7 && text[i] >= '0' && text[i] <= '9')
        count = count * 10 + (text[i++] - '0');
    // No digits at all ("d", "-", "") gives nullopt, as does white space or any other unit such as
    // "w".
    if (i == digits)
        return std::nullopt;
    std::string_view unit = std::string_view(text).substr(i);
    if (unit != "d" && unit != "wd")
        return std::nullopt;
    return Duration{unit == "d" ? DurationUnit::days : DurationUnit::workdays,
                    negative ? -count : count};
}

// ---- Progress. ---------------------------------------------------------------------------

// A number with an optional sign and a percent sign, white space around.
const support::Regex& progress_pattern() {
    // Built once on first use. Accepts forms such as "40", " 40 % ", ".5" and "+40."; the percent
    // sign is optional, so "40" and "40%" read the same.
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
    // Only the captured number is converted: " 40% " gives 40.0.
    return std::strtod((*groups)[1]->c_str(), nullptr);
}

// The progress a value gives, or why it gives none; the value is read once.
struct Reading {
    double progress = 0;
    std::optional<std::string> problem{};
};

Reading reading_of(const Json& value) {
    auto number = number_of(value);
    // A missing or non-finite number gets the not-a-progress message, with progress left at 0.
    if (!number || !std::isfinite(*number))
        return {0, not_a_progress(value)};
    // Both bounds are included: 0 and 100 read, while -0.5 and 100.5 fail showing the value as
    // given.
    if (*number < 0 || *number > 100)
        return {0, outside_range(value)};
    return {*number};
}

}  // namespace

Duration read_lag(const Json& value) {
    if (value.is_number_integer()) {
        // Whole numbers are days, clamped to plus or minus 10'000'000; an unsigned value only
        // needs the upper bound, so 20000000 becomes 10000000 days.
        long count =
            value.is_number_unsigned()
                ? static_cast<long>(std::min<std::uint64_t>(value.get<std::uint64_t>(), 10'000'000))
                : std::clamp<long>(value.get<long>(), -10'000'000, 10'000'000);
        return Duration{DurationUnit::days, count};
    }
    if (!value.is_string())
        throw Error("a lag must be a text or a whole number");
    // The fast path sees the raw text, unstripped, so " 3d" falls through to the slower reading
    // below.
    if (auto quick = quick_lag(value.get_ref<const std::string&>()))
        return *quick;
    std::string text = support::strip(value.get<std::string>());
    bool negative = false;
    // The sign is cut off and the rest stripped again, so "- 2 w" reads as 14 days from
    // _parse_duration, then negated to -14.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text = support::strip(text.substr(1));
    }
    // A bare sign or a second sign ("--2d") fails here; _parse_duration reads no sign of its own.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        throw Error("not a lag");
    // _parse_duration throws its own Error on any text it cannot read; read_entry replaces that
    // message.
    Duration duration = _parse_duration(Json(text));
    if (negative)
        duration.count = -duration.count;
    return duration;
}

TaskId read_task_id(const Json& value) {
    using Kind = TaskId::Kind;
    if (value.is_string())
        return TaskId(value.get_ref<const std::string&>());
    // A text id is kept as its text; every other value keeps a kind, a lookup key from id_key and
    // its compact JSON as the shown form.
    Kind kind = value.is_number() ? Kind::number : value.is_array() ? Kind::list : Kind::other;
    return TaskId(kind, support::id_key(value), support::compact_json(value));
}

std::vector<Link> read_links(const Json& after, const std::string& task_name) {
    if (!after.is_array()) {
        fail("after", task_name, "must be a list of ids or links, not " + kind_name(after));
    }
    std::vector<Link> links;
    // Entries are read in order, each given its index, so the first bad entry is the one reported.
    links.reserve(after.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        links.push_back(read_entry(after[i], i, task_name));
    return links;
}

Date read_deadline(const Json& value, const std::string& date_format,
                   const std::string& task_name) {
    try {
        return _parse_date(value, date_format);
    } catch (const Error& e) {
        // The date reader's message is kept, prefixed with the key and the task.
        fail("deadline", task_name, e.what());
    }
}

std::optional<std::string> progress_problem(const Json& value) {
    return reading_of(value).problem;
}

std::optional<double> read_task_progress(const Json& value, const std::string& task_name,
                                         std::string& error) {
    Reading reading = reading_of(value);
    if (reading.problem) {
        error = progress_failure(task_name, *reading.problem);
        return std::nullopt;
    }
    return reading.progress;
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
    // "today" is compared after stripping and lowercasing, so " Today " gives support::today();
    // any other text goes to read_date unstripped.
    if (support::to_lower(support::strip(text)) == "today")
        return support::today();
    try {
        return support::read_date(text, date_format);
    } catch (const Error& e) {
        throw Error(std::string("status_date: ") + e.what());
    }
}

}  // namespace quorvane::reading
