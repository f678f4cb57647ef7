#include "check/check.hpp"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "parser/duration.hpp"
#include "parser/parser.hpp"
#include "parser/planning_keys.hpp"
#include "plot/color.hpp"
#include "plot/markers.hpp"
#include "quorvane/quorvane.hpp"
#include "render/bar_labels.hpp"
#include "render/burn_matrix.hpp"
#include "render/chart.hpp"
#include "render/color_by.hpp"
#include "render/compare_rows.hpp"
#include "render/footer.hpp"
#include "render/numeric.hpp"
#include "render/row_drawing.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "render/table.hpp"
#include "render/table_columns.hpp"
#include "render/text.hpp"
#include "render/time_axis.hpp"
#include "schedule/network.hpp"
#include "schedule/progress.hpp"
#include "schedule/work_calendar.hpp"
#include "support/calendar.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::check {
namespace {

using support::member;

using render::ColumnRecord;
using render::Row;
using support::iso_date;

// The task keys a plan may use: the reader's and the planning layer's.
constexpr auto TASK_KEYS = [] {
    std::array<std::string_view,
               reading::KNOWN_TASK_KEYS.size() + reading::PLANNING_TASK_KEYS.size()>
        keys{};
    std::size_t i = 0;
    for (auto key : reading::KNOWN_TASK_KEYS)
        keys[i++] = key;
    for (auto key : reading::PLANNING_TASK_KEYS)
        keys[i++] = key;
    return keys;
}();
// The keys of a link object in `after`.
constexpr std::array<std::string_view, 3> LINK_KEYS = {"task", "type", "lag"};

// The first MAX_ECHO_CHARACTERS characters of a text, and "…" for the rest, as every
// message cuts what it echoes.
std::string cut(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        if (characters++ == support::MAX_ECHO_CHARACTERS)
            return std::string(text.substr(0, at)) + "\u2026";
    }
    return std::string(text);
}

// A key in double quotes, as JSON writes it.
std::string json_text(std::string_view text) {
    return support::compact_json(Json(cut(text)));
}

// An id as JSON writes it: "a" or 7.
std::string id_text(const TaskId& id) {
    return id.is_text() ? support::json_string(cut(id.text())) : std::string(id.text());
}

// The form that reads for an amount written with its minus sign before the prefix, as in
// "-$5" for "$-5"; nothing when the text is no such amount.
std::optional<std::string> reading_form(std::string_view text) {
    std::size_t minus = text.find_first_not_of(" \t");
    if (minus == std::string_view::npos || text[minus] != '-')
        return std::nullopt;
    std::string rest(text.substr(minus + 1));
    if (!render::_parse_numeric_table_value(Json(rest)))
        return std::nullopt;
    // The number starts at the first digit or point: a prefix holds neither.
    std::u32string chars = support::utf8_decode(rest);
    std::size_t at = 0;
    while (at < chars.size() && chars[at] != U'.' && support::digit_value(chars[at]) < 0)
        ++at;
    std::string form = std::string(text.substr(0, minus)) +
                       support::utf8_encode(chars.substr(0, at)) + "-" +
                       support::utf8_encode(chars.substr(at));
    auto amount = render::_parse_numeric_table_value(Json(form));
    if (!amount || !amount->amount.sign_bit())
        return std::nullopt;
    return form;
}

std::string inches(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

template <std::size_t N>
bool is_one_of(std::string_view key, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The known key that `key` most likely misspells: within one edit for keys of up to five
// letters ("state" is no "start"), two for longer ones, letter case ignored.
template <std::size_t N>
std::optional<std::string_view> near_key(std::string_view key,
                                         const std::array<std::string_view, N>& list) {
    std::optional<std::string_view> best;
    std::size_t best_distance = 0;
    for (std::string_view known : list) {
        std::size_t limit = known.size() <= 5 ? 1 : 2;
        std::size_t apart =
            key.size() > known.size() ? key.size() - known.size() : known.size() - key.size();
        if (apart > limit)
            continue;  // no need to align a long free field name with every known key
        std::size_t d = key_distance(key, known);
        if (d <= limit && (!best || d < best_distance)) {
            best = known;
            best_distance = d;
        }
    }
    return best;
}

// " (did you mean "x"?)" for a suggestion; empty for none.
std::string did_you_mean(const std::optional<std::string_view>& suggestion) {
    return suggestion ? " (did you mean " + json_text(*suggestion) + "?)" : "";
}

std::string unknown_key(std::string_view key, std::optional<std::string_view> suggestion) {
    return "unknown key " + json_text(key) + did_you_mean(suggestion);
}

// One task with where it stands in the description.
struct Site {
    const Task* task;
    std::size_t parent;    // the parent's site, or NO_PARENT
    std::size_t position;  // among its siblings
};
constexpr std::size_t NO_PARENT = static_cast<std::size_t>(-1);

// The id among `ids` that `id` most likely misspells, by the rule of near_key.
std::optional<std::string> near_id(const std::string& id, const std::vector<std::string>& ids) {
    std::optional<std::string> best;
    std::size_t best_distance = 0;
    // One or two letters are too short to guess from.
    std::size_t limit = id.size() <= 2 ? 0 : id.size() <= 5 ? 1 : 2;
    if (limit == 0)
        return best;
    for (const std::string& known : ids) {
        std::size_t apart =
            id.size() > known.size() ? id.size() - known.size() : known.size() - id.size();
        if (apart > limit || known == id)
            continue;
        std::size_t d = key_distance(id, known);
        if (d <= limit && (!best || d < best_distance)) {
            best = known;
            best_distance = d;
        }
    }
    return best;
}

// "1 working day", "-1 working day", "3 working days".
std::string working_days(long n) {
    return std::to_string(n) + (n == 1 || n == -1 ? " working day" : " working days");
}

// A colour as the drawing layer reads it: nothing when it reads, else why not.
std::optional<std::string> colour_fault(const std::string& text) {
    try {
        plot::parse_color(text);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

class Checker {
  public:
    Checker(const Json& data, const ChartConfig& config, const Schedule& schedule,
            const CheckOptions& options)
        : data_(data),
          config_(config),
          schedule_(schedule),
          options_(options),
          style_(config.style),
          calendar_(schedule::calendar_of(config)) {}

    std::vector<Finding> run() {
        collect_sites(config_.tasks, NO_PARENT);
        for (std::size_t i = 0; i < sites_.size(); ++i) {
            index_[sites_[i].task] = i;
            const TaskId& id = sites_[i].task->id;
            if (!id.empty()) {
                auto [it, fresh] = id_uses_.try_emplace(id.key());
                if (fresh)
                    id_order_.push_back(&it->first);
                it->second.push_back(i);
            }
        }
        column_fields_ = listed_column_fields();
        if (config_.start || config_.end) {
            try {
                std::vector<Row> rows = render::_prepare_rows(config_, schedule_, style_, 0);
                const render::TimeScale& scale = chart_scale(rows).scale;
                drawn_ = render::DateRange{scale.start, scale.end};
            } catch (const std::exception&) {
                // The outputs fail: check_rendering says why.
            }
        }
        check_top_level();
        check_style();
        for (const Site& site : sites_)
            check_task(site);
        check_duplicate_ids();
        check_dependencies();
        check_links();
        check_status();
        check_arrows();
        check_rendering();
        check_burn_field();
        check_unread_amounts();
        return in_file_order();
    }

  private:
    void add(std::string where, std::string what) {
        findings_.push_back({std::move(where), std::move(what)});
    }

    // Where a finding stands in the file: the position of its top-level key, then of its
    // task (pre-order) or arrow. Findings at one place keep the order they were found in.
    std::pair<std::size_t, std::size_t> anchor_of(const std::string& where) const {
        auto key_position = [&](std::string_view key) {
            std::size_t position = 1;
            for (const auto& item : data_.items()) {
                if (item.key() == key)
                    return position;
                ++position;
            }
            return position;
        };
        if (auto site = site_by_where_.find(where); site != site_by_where_.end())
            return {key_position("tasks"), site->second};
        std::size_t head_end = where.find_first_of(".[ ");
        std::string head = where.substr(0, head_end);
        if (head == "top") {
            return {0, 0};
        }
        std::size_t item = 0;
        if (head_end != std::string::npos && where[head_end] == '[')
            item =
                static_cast<std::size_t>(std::strtoul(where.c_str() + head_end + 1, nullptr, 10));
        if (head.rfind("--", 0) == 0)
            return {static_cast<std::size_t>(-1), 0};  // the command line's, after the file's
        return {key_position(head), item};
    }

    std::vector<Finding> in_file_order() {
        std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::size_t>> order;
        order.reserve(findings_.size());
        for (std::size_t i = 0; i < findings_.size(); ++i)
            order.push_back({anchor_of(findings_[i].where), i});
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Finding> sorted;
        sorted.reserve(findings_.size());
        for (const auto& entry : order)
            sorted.push_back(std::move(findings_[entry.second]));
        return sorted;
    }

    // The sites in pre-order. Every element of a read array became exactly one task, so a
    // task's place among its siblings is its index in the description.
    void collect_sites(const std::vector<Task>& tasks, std::size_t parent) {
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            sites_.push_back({&tasks[i], parent, i});
            collect_sites(tasks[i].children, sites_.size() - 1);
        }
    }

    // The JSON path and the name, written only for the few sites that have findings.
    std::string path_of(const Site& site) const {
        std::string base =
            site.parent == NO_PARENT ? "tasks" : path_of(sites_[site.parent]) + ".children";
        return base + "[" + std::to_string(site.position) + "]";
    }
    std::string where_of(const Site& site) const {
        std::string where = path_of(site) + " " + json_text(site.task->name);
        site_by_where_.emplace(where, static_cast<std::size_t>(&site - sites_.data()));
        return where;
    }

    // The string ids of the plan, for "did you mean".
    const std::vector<std::string>& text_ids() {
        if (text_ids_.empty()) {
            for (const Site& site : sites_) {
                if (site.task->id.is_text())
                    text_ids_.push_back(std::string(site.task->id.text()));
            }
        }
        return text_ids_;
    }

    // The names of the tasks' own fields, each once, in the order first met; gathered once.
    const std::vector<std::string>& field_names() {
        if (!field_names_) {
            field_names_.emplace();
            std::unordered_set<std::string> seen;
            for (const Site& site : sites_) {
                for (const auto& item : site.task->fields.items()) {
                    if (seen.insert(item.key()).second)
                        field_names_->push_back(item.key());
                }
            }
        }
        return *field_names_;
    }

    // The field name `text` most likely misspells, as " (did you mean ...)".
    std::string field_suggestion(const std::string& text) {
        return did_you_mean(guess(text, field_names()));
    }

    // near_id within a budget of names looked at over the whole check: past it, findings come
    // without a guess, so that many misspellings among many names cost linear time.
    std::optional<std::string> guess(const std::string& text, const std::vector<std::string>& ids) {
        if (ids.size() > guesses_left_)
            return std::nullopt;
        guesses_left_ -= ids.size();
        return near_id(text, ids);
    }

    // "names no task", with the id it most likely misspells.
    std::string names_no_task(const TaskId& id) {
        std::string what = id_text(id) + " names no task";
        if (id.is_text())
            what += did_you_mean(guess(std::string(id.text()), text_ids()));
        return what;
    }

    // The site that a reference to `id` finds: the last task with that id in pre-order.
    const Site* referenced(const TaskId& id) const {
        auto found = id_uses_.find(id.key());
        return found == id_uses_.end() ? nullptr : &sites_[found->second.back()];
    }

    const Site& site_of(const Task* task) const { return sites_[index_.at(task)]; }
    // The sites are in pre-order, as the schedule's tasks.
    const ScheduledTask& dates_of(const Site& site) const {
        return schedule_.tasks[static_cast<std::size_t>(&site - sites_.data())];
    }

    // Fields that table_columns names: a key spelled like a known one is deliberate there.
    std::unordered_set<std::string> listed_column_fields() const {
        std::unordered_set<std::string> fields;
        const Json& columns = config_.style.table_columns;
        if (!columns.is_array())
            return fields;
        for (const Json& entry : columns) {
            const Json* field = entry.is_object() ? member(entry, "field") : &entry;
            if (field != nullptr && field->is_string())
                fields.insert(support::strip(field->get<std::string>()));
        }
        return fields;
    }

    void check_top_level() {
        for (const auto& [key, value] : data_.items()) {
            if (is_one_of(key, reading::TOP_LEVEL_KEYS))
                continue;
            if (auto near = near_key(key, reading::TOP_LEVEL_KEYS))
                add("top level", unknown_key(key, near));
        }
        if (config_.start && config_.end && !(*config_.start < *config_.end)) {
            add("top level", "end " + iso_date(*config_.end) + " is not after start " +
                                 iso_date(*config_.start) + ": charts show one day from the start");
        }
        if (config_.tasks.empty())
            add("top level", "no tasks: charts and tables fail with \"No tasks to render.\"");
        const Json* calendar = member(data_, "calendar");
        if (calendar != nullptr && calendar->is_object()) {
            for (const auto& [key, value] : calendar->items()) {
                if (!is_one_of(key, reading::CALENDAR_KEYS))
                    add("calendar", unknown_key(key, near_key(key, reading::CALENDAR_KEYS)));
            }
        }
    }

    void check_style() {
        const Json* style = member(data_, "style");
        if (style == nullptr || !style->is_object())
            return;
        for (const auto& [key, value] : style->items()) {
            if (!is_one_of(key, model::STYLE_KEYS))
                add("style", unknown_key(key, near_key(key, model::STYLE_KEYS)));
        }
    }

    void check_task(const Site& site) {
        const Task& task = *site.task;
        // Every key the reader does not know stays in the task's fields, in the order given.
        for (const auto& [key, value] : task.fields.items()) {
            if (is_one_of(key, TASK_KEYS) || column_fields_.count(key))
                continue;
            // Free fields repeat from task to task: look each name up once.
            auto [it, fresh] = near_task_key_.try_emplace(key);
            if (fresh)
                it->second = near_key(key, TASK_KEYS);
            if (it->second)
                add(where_of(site), unknown_key(key, it->second));
        }
        check_amounts(site);
        const ScheduledTask& dates = dates_of(site);
        if (task.milestone) {
            if (!dates.milestone_day())
                add(where_of(site), "milestone without a date: it draws no marker");
        } else if (task.children.empty()) {
            check_leaf_dates(site);
        }
        check_calendar_use(site);
        check_parent_cover(site);
        if (dates.start && dates.end && *dates.end < *dates.start) {
            if (task.given.start) {
                add(where_of(site),
                    "end " + iso_date(*dates.end) + " is before start " + iso_date(*dates.start));
            } else {
                add(where_of(site), "end " + iso_date(*dates.end) +
                                        " is before the start its links allow, " +
                                        iso_date(*dates.start) + ": it draws no bar");
            }
        }
        check_plan_range(site);
    }

    // A start given on a day off, or taken there from a not_before alone, and working-day
    // durations and lags in a plan without a calendar.
    void check_calendar_use(const Site& site) {
        const Task& task = *site.task;
        if (config_.calendar && task.start && task.given.start &&
            !calendar_.is_workday(*task.start)) {
            add(where_of(site), "starts on " + day_off_text(*task.start) + ", not a working day");
        }
        const ScheduledTask& dates = dates_of(site);
        bool not_before_alone = !task.not_before.empty() &&
                                std::all_of(task.links.begin(), task.links.end(),
                                            [](const Link& l) { return l.from_not_before; });
        if (config_.calendar && not_before_alone && !task.given.start && !task.milestone &&
            dates.start && !calendar_.is_workday(*dates.start)) {
            add(where_of(site), "starts on " + day_off_text(*dates.start) +
                                    " where its not_before task ends, not a working day");
        }
        if (!config_.calendar)
            check_lags_without_calendar(site);
        const std::optional<std::string>& duration = task.given.duration;
        if (config_.calendar || !duration)
            return;
        try {
            if (reading::_parse_duration(Json(*duration)).unit != DurationUnit::workdays)
                return;
        } catch (const std::exception&) {
            return;  // the read has failed already
        }
        add(where_of(site), "duration " + json_text(*duration) +
                                " counts working days, but the plan has no calendar: every day "
                                "counts as one");
    }

    // A lag in working days where every day counts as one.
    void check_lags_without_calendar(const Site& site) {
        const Json* after = member(site.task->fields, "after");
        if (after == nullptr || !after->is_array())
            return;
        for (std::size_t i = 0; i < after->size(); ++i) {
            const Json* lag = (*after)[i].is_object() ? member((*after)[i], "lag") : nullptr;
            if (lag == nullptr || lag->is_null())
                continue;
            try {
                if (reading::read_lag(*lag).unit != DurationUnit::workdays)
                    continue;
            } catch (const std::exception&) {
                continue;  // the read has failed already
            }
            add(where_of(site), "after[" + std::to_string(i) + "] lag " +
                                    json_text(support::text_form(*lag)) +
                                    " counts working days, but the plan has no calendar: every "
                                    "day counts as one");
        }
    }

    // A parent drawn with dates of its own (a start, or not_before, and a duration) that do not
    // hold all its children: its bar shows its own dates, and the children stick out.
    void check_parent_cover(const Site& site) {
        const Task& task = *site.task;
        const ScheduledTask& dates = dates_of(site);
        if (task.children.empty() || task.milestone || !dates.start || !dates.end)
            return;
        for (const Task& child : task.children) {
            const ScheduledTask& child_dates = dates_of(site_of(&child));
            const auto& start = child_dates.effective_start;
            const auto& end = child_dates.effective_end;
            const char* sticks = nullptr;
            Date day{};
            if (start && *start < *dates.start) {
                sticks = " starts on ";
                day = *start;
            } else if (end && *dates.end < *end) {
                sticks = " ends on ";
                day = *end;
            }
            if (sticks == nullptr)
                continue;
            add(where_of(site), "its own dates, " + iso_date(*dates.start) + " up to " +
                                    iso_date(*dates.end) + ", do not cover its children: " +
                                    where_of(site_of(&child)) + sticks + iso_date(day));
            return;
        }
    }

    // "Saturday 2025-01-04", or "2025-12-25, a holiday (\"Christmas\")".
    std::string day_off_text(const Date& d) const {
        static constexpr std::array<const char*, 7> NAMES = {
            "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        int weekday = support::weekday_monday0(d);
        if (!config_.calendar->workdays[static_cast<std::size_t>(weekday)])
            return std::string(NAMES[static_cast<std::size_t>(weekday)]) + " " + iso_date(d);
        std::string text = iso_date(d) + ", a holiday";
        if (const std::string* name = calendar_.holiday_name(d))
            return text + " (" + json_text(*name) + ")";
        return text;
    }

    // Free fields that look like amounts but that no output reads as written.
    void check_amounts(const Site& site) {
        for (const auto& [key, value] : site.task->fields.items()) {
            if (!value.is_string())
                continue;
            std::string field = "field " + json_text(key);
            if (auto amount = render::_parse_numeric_table_value(value)) {
                if (amount->written.places > render::MAX_AMOUNT_PLACES) {
                    add(where_of(site), field + " has " + std::to_string(amount->written.places) +
                                            " decimals, more than the " +
                                            std::to_string(render::MAX_AMOUNT_PLACES) +
                                            " that are read: tables and burn reports that show "
                                            "it fail");
                }
            } else if (auto form = reading_form(value.get_ref<const std::string&>())) {
                add(where_of(site), field + " holds " +
                                        json_text(value.get_ref<const std::string&>()) +
                                        ", which is not read as an amount: totals and burn "
                                        "reports leave it out (write " +
                                        json_text(*form) + ")");
            }
        }
    }

    void check_leaf_dates(const Site& site) {
        const Task& task = *site.task;
        const ScheduledTask& dates = dates_of(site);
        bool pending = dates.duration_pending(task);
        if (pending && !dates.start) {
            add(where_of(site), "duration " + json_text(task.duration_spec.value_or("")) +
                                    " without a start: it draws no bar");
        } else if (pending && dates.end && task.given.end) {
            add(where_of(site), "duration " + json_text(task.duration_spec.value_or("")) +
                                    " is ignored: the task has both start and end");
        } else if (!dates.start && !dates.end) {
            add(where_of(site), "no start, end or duration: it draws no bar");
        } else if (!dates.end) {
            add(where_of(site), "start without an end or a duration: it draws no bar");
        } else if (!dates.start) {
            add(where_of(site), "end without a start: it draws no bar");
        }
    }

    // Dates of the task's own (not those a parent takes from its children) outside the
    // description's start and end.
    void check_plan_range(const Site& site) {
        const Task& task = *site.task;
        const ScheduledTask& dates = dates_of(site);
        std::optional<Date> first = task.milestone ? dates.milestone_day() : dates.start;
        std::optional<Date> last = task.milestone ? dates.milestone_day() : dates.end;
        // The chart pads and snaps the plan's range, so a date a little outside still shows.
        auto remark = [&](const Date& d, bool before) {
            if (!drawn_)
                return std::string();
            const Date& edge = before ? drawn_->first : drawn_->last;
            bool cut = before ? d < edge : edge < d;
            std::string verb = before ? "begins" : "ends";
            return cut ? "; the chart " + verb + " on " + iso_date(edge) + " and cuts it off"
                       : " (the chart still shows it: it " + verb + " on " + iso_date(edge) + ")";
        };
        if (config_.start && first && *first < *config_.start) {
            add(where_of(site), (task.milestone ? "date " : "starts ") + iso_date(*first) +
                                    ", before the plan's start " + iso_date(*config_.start) +
                                    remark(*first, true));
        }
        if (config_.end && last && *config_.end < *last) {
            add(where_of(site), (task.milestone ? "date " : "ends ") + iso_date(*last) +
                                    ", after the plan's end " + iso_date(*config_.end) +
                                    remark(*last, false));
        }
    }

    void check_duplicate_ids() {
        for (const std::string* key : id_order_) {
            const auto& list = id_uses_.at(*key);
            if (list.size() < 2)
                continue;
            std::string others;
            for (std::size_t k = 1; k < list.size(); ++k)
                others += (k > 1 ? ", " : "") + where_of(sites_[list[k]]);
            add(where_of(sites_[list[0]]), "duplicate id " + id_text(sites_[list[0]].task->id) +
                                               ", also used by " + others +
                                               "; not_before, after and arrows use the last, " +
                                               where_of(sites_[list.back()]));
        }
    }

    void check_dependencies() {
        for (const Site& site : sites_) {
            const Task& task = *site.task;
            if (task.not_before.empty())
                continue;
            std::string ref = id_text(task.not_before);
            if (task.given.start) {
                add(where_of(site),
                    "not_before " + ref + " is ignored: the task has a start, which wins");
            }
            const Site* found = referenced(task.not_before);
            if (found == nullptr) {
                add(where_of(site), "not_before " + names_no_task(task.not_before));
                continue;
            }
            const Site& target = *found;
            const auto& start = dates_of(site).effective_start;
            const auto& target_end = dates_of(target).effective_end;
            if (start && target_end && *start < *target_end) {
                add(where_of(site), "starts " + iso_date(*start) + ", before " + where_of(target) +
                                        ", which it waits for, ends on " + iso_date(*target_end));
            }
        }
    }

    // Links: keys of link objects, FF and SF links that cannot place a start, links that a
    // given date breaks, deadlines the links cannot meet, and not_before lists.
    void check_links() {
        for (const Site& site : sites_) {
            const Task& task = *site.task;
            if (task.not_before.kind() == TaskId::Kind::list) {
                add(where_of(site), "not_before " + id_text(task.not_before) +
                                        " is a list, but not_before names one task: list "
                                        "several predecessors in \"after\"");
            }
            const Json* after = member(task.fields, "after");
            if (after != nullptr && after->is_array())
                check_link_entries(site, *after);
            const TaskAnalysis& analysis = dates_of(site).analysis;
            if (task.deadline && analysis.total_float && *analysis.total_float < 0) {
                const auto& finish = dates_of(site).effective_end;
                if (finish && support::add_days(*task.deadline, 1) < *finish) {
                    // A task placed by no link of its own misses it by its own dates.
                    bool linked = std::any_of(task.links.begin(), task.links.end(),
                                              [](const Link& l) { return !l.from_not_before; });
                    std::string deadline = iso_date(*task.deadline);
                    std::string what =
                        linked ? "the links cannot meet its deadline " + deadline +
                                     ": they finish it on "
                               : "its dates miss its deadline " + deadline + ": it finishes on ";
                    add(where_of(site), what + iso_date(*finish) + ", total float " +
                                            working_days(*analysis.total_float));
                    continue;
                }
            }
            check_float(site);
        }
    }

    // Negative total float from any cause but a missed deadline (said above), and late dates
    // that cannot be worked out. A parent dated by its children has theirs, said for them.
    void check_float(const Site& site) {
        const Task& task = *site.task;
        const ScheduledTask& dates = dates_of(site);
        const TaskAnalysis& analysis = dates.analysis;
        if (analysis.late_before_first_day) {
            add(where_of(site),
                "its late dates would fall before 0001-01-01: it has no float "
                "and no place on the critical path");
            return;
        }
        bool by_children = task.is_parent() && !task.milestone && !dates.start && !dates.end;
        if (by_children || !analysis.total_float || *analysis.total_float >= 0)
            return;
        add(where_of(site), "total float " + working_days(*analysis.total_float) +
                                ": its late finish " + iso_date(*analysis.late_finish) +
                                " is before its end " + iso_date(*analysis.early_finish));
    }

    // The descendant whose given start (or end) is the parent's own.
    const Site* giving_child(const Task& parent, bool end, const Date& day) const {
        for (const Task& child : parent.children) {
            const ScheduledTask& dates = dates_of(site_of(&child));
            bool given = end ? child.given.end : (child.given.start || child.given.date);
            const auto& own = end ? dates.effective_end : dates.effective_start;
            if (given && own == day)
                return &site_of(&child);
            if (const Site* deeper = giving_child(child, end, day))
                return deeper;
        }
        return nullptr;
    }

    void check_link_entries(const Site& site, const Json& after) {
        const Task& task = *site.task;
        bool own_start = task.given.start || (task.milestone && task.given.date);
        bool sized = task.milestone || task.given.duration;
        const ScheduledTask& dates = dates_of(site);
        for (std::size_t i = 0; i < after.size() && i < task.links.size(); ++i) {
            const Link& link = task.links[i];
            const std::optional<long>& slack = dates.links[i].slack;
            std::string entry = "after[" + std::to_string(i) + "]";
            if (after[i].is_object()) {
                for (const auto& [key, value] : after[i].items()) {
                    if (is_one_of(key, LINK_KEYS))
                        continue;
                    if (auto near = near_key(key, LINK_KEYS))
                        add(where_of(site), entry + ": " + unknown_key(key, near));
                }
            }
            const Site* pred = referenced(link.task);
            std::string named = entry + " (" + schedule::link_type_name(link.type) + " from " +
                                (pred ? where_of(*pred) : id_text(link.task)) + ")";
            bool on_end =
                link.type == LinkType::finish_finish || link.type == LinkType::start_finish;
            if (on_end && !sized && !own_start) {
                add(where_of(site), named +
                                        " bounds the task's end, but the task has no "
                                        "duration: the link does not move its start");
            }
            if (!slack || *slack >= 0)
                continue;
            const Date& day = on_end ? *dates.effective_end : *dates.effective_start;
            std::string broken = " breaks " + named + " by " + working_days(-*slack);
            if (own_start) {
                std::string its = on_end                              ? "its end "
                                  : task.given.date && task.milestone ? "its date "
                                                                      : "its given start ";
                add(where_of(site), its + iso_date(day) + broken);
            } else if (task.is_parent()) {
                // A parent dated by its children: the child whose own date it is breaks it.
                const Site* child = giving_child(task, on_end, day);
                add(where_of(site),
                    std::string(on_end ? "its end " : "its start ") + iso_date(day) +
                        (child ? ", given by " + where_of(*child) + "," : "") + broken);
            }
        }
    }

    // Progress that cannot be read, tasks behind what their dates expect by the status date,
    // and colour and label fields that no task has.
    void check_status() {
        // Less than this is the rounding of a percentage, not work left undone.
        constexpr double BEHIND_AT_LEAST = 0.05;
        for (const Site& site : sites_) {
            const Task& task = *site.task;
            const Json* progress = member(task.fields, "progress");
            if (progress != nullptr && !progress->is_null()) {
                if (auto problem = reading::progress_problem(*progress))
                    add(where_of(site), schedule::unreadable_progress_message(*problem));
            }
            const ScheduledTask& dates = dates_of(site);
            if (config_.status_date && !dates.status.rolled_up && dates.status.behind_days &&
                *dates.status.behind_days >= BEHIND_AT_LEAST) {
                add(where_of(site), schedule::behind_message(dates, *config_.status_date));
            }
        }
        const render::ResolvedStyle& style = style_;
        std::unordered_set<std::string_view> own(field_names().begin(), field_names().end());
        auto anyone_has = [&](const std::string& field) {
            // A field neither a column nor any task's own: no task has it, and no walk says so.
            if (render::find_column(field) == nullptr && !own.contains(field))
                return false;
            for (const Site& site : sites_) {
                try {
                    if (!render::field_text(*site.task, dates_of(site), field).empty())
                        return true;
                } catch (const std::exception&) {
                    return true;  // a value the outputs fail on: said elsewhere
                }
            }
            return false;
        };
        for (const auto* value : {&style.color_by.message(), &style.bar_labels.message(),
                                  &style.bracket_parents.message()}) {
            if (!value->empty())
                add("style", "charts fail: " + *value);
        }
        if (style.color_by.ok() && !style.color_by.get().empty() &&
            !anyone_has(style.color_by.get())) {
            add("style.color_by", render::unmatched_color_by_message(style.color_by.get()) +
                                      field_suggestion(style.color_by.get()));
        }
        if (style.bar_labels.ok()) {
            const std::vector<std::string>& fields = style.bar_labels.get();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (!anyone_has(fields[i])) {
                    add("style.bar_labels[" + std::to_string(i) + "]",
                        render::unmatched_bar_label_message(fields[i]) +
                            field_suggestion(fields[i]));
                }
            }
        }
    }

    void check_arrows() {
        const Json* arrows = member(data_, "arrows");
        for (std::size_t i = 0; i < config_.arrows.size(); ++i) {
            const Arrow& arrow = config_.arrows[i];
            std::string where = "arrows[" + std::to_string(i) + "]";
            if (arrows != nullptr && arrows->is_array() && (*arrows)[i].is_object()) {
                for (const auto& [key, value] : (*arrows)[i].items()) {
                    if (is_one_of(key, reading::ARROW_KEYS))
                        continue;
                    if (auto near = near_key(key, reading::ARROW_KEYS))
                        add(where, unknown_key(key, near));
                }
            }
            const Site* from = referenced(arrow.from_id);
            const Site* to = referenced(arrow.to_id);
            if (auto fault = colour_fault(arrow.color))
                add(where, "color: charts fail: " + *fault);
            if (from == nullptr)
                add(where, "from " + names_no_task(arrow.from_id) + ": no arrow is drawn");
            if (to == nullptr)
                add(where, "to " + names_no_task(arrow.to_id) + ": no arrow is drawn");
            if (from == nullptr || to == nullptr)
                continue;
            const Site& a = *from;
            const Site& b = *to;
            const auto& end = dates_of(a).effective_end;
            const auto& start = dates_of(b).effective_start;
            if (end && start && *start < *end) {
                add(where, "points backwards in time: " + where_of(a) + " ends on " +
                               iso_date(*end) + ", after " + where_of(b) + " starts on " +
                               iso_date(*start));
            }
        }
    }

    // What the renderers would make of the rows: columns, totals, rollups, tick labels.
    void check_rendering() {
        if (config_.tasks.empty())
            return;
        std::vector<Row> rows;
        try {
            rows = render::_prepare_rows(config_, schedule_, style_, 0);
        } catch (const std::exception& e) {
            add("style", std::string("every output fails: ") + e.what());
            return;
        }
        check_columns(rows);
        check_color_by(rows);
        check_ticks(rows);
        check_colours(rows);
        check_date_line(rows);
    }

    // Every colour and marker the outputs would draw, read by the drawing layer's own readers.
    void check_colours(const std::vector<Row>& rows) {
        const render::ResolvedStyle& style = style_;
        static constexpr std::pair<const char*, std::string render::ResolvedStyle::*> KEYS[] = {
            {"background", &render::ResolvedStyle::background},
            {"grid_color", &render::ResolvedStyle::grid_color},
            {"row_band_color", &render::ResolvedStyle::row_band_color},
            {"milestone_color", &render::ResolvedStyle::milestone_color}};
        for (const auto& [key, field] : KEYS) {
            if (auto fault = colour_fault(style.*field))
                add(std::string("style.") + key, "every output fails: " + *fault);
        }
        // Drawn only on the critical path, and in the progress strips.
        if (auto fault = colour_fault(style.critical_color)) {
            add("style.critical_color",
                std::string(style.critical_path ? "charts fail: "
                                                : "charts with --critical-path fail: ") +
                    *fault);
        }
        bool has_progress = std::any_of(rows.begin(), rows.end(), [](const Row& row) {
            const auto& progress = row.dates->status.progress;
            return !row.task->milestone && progress && *progress > 0;
        });
        if (auto fault =
                style.progress_color.empty() ? std::nullopt : colour_fault(style.progress_color);
            fault && has_progress) {
            add("style.progress_color", "charts fail: " + *fault);
        }
        if (style.colors.ok()) {
            const std::vector<std::string>& palette = style.colors.get();
            for (std::size_t i = 0; i < palette.size(); ++i) {
                if (auto fault = colour_fault(palette[i]))
                    add("style.colors[" + std::to_string(i) + "]", "every output fails: " + *fault);
            }
        }
        bool style_marker_checked = false;
        for (const Row& row : rows) {
            const Site& site = site_of(row.task);
            if (support::truthy(row.task->color)) {
                if (auto fault = colour_fault(row.color))
                    add(where_of(site), "color: every output that draws it fails: " + *fault);
            }
            if (!row.task->milestone)
                continue;
            bool own = row.task->marker && !row.task->marker->empty();
            if (!own && style_marker_checked)
                continue;
            style_marker_checked = style_marker_checked || !own;
            try {
                plot::marker_shape(render::_milestone_marker(*row.task, style), 1);
            } catch (const std::exception& e) {
                add(own ? where_of(site) : "style.milestone_marker",
                    std::string(own ? "marker: " : "") + "charts fail: " + e.what());
            }
        }
        if (!options_.date_line_color.empty()) {
            if (auto fault = colour_fault(options_.date_line_color))
                add("--date-line-color", "charts fail: " + *fault);
        }
    }

    // A --date-line the chart's range leaves out draws nothing.
    void check_date_line(const std::vector<Row>& rows) {
        if (options_.date_line.empty() || !options_.read_date_line)
            return;
        Date line{};
        try {
            line = options_.read_date_line(options_.date_line, config_.date_format);
        } catch (const std::exception& e) {
            add("--date-line", std::string("charts fail: ") + e.what());
            return;
        }
        std::optional<render::DateRange> range;
        try {
            const render::TimeScale& scale = chart_scale(rows).scale;
            range = render::DateRange{scale.start, scale.end};
        } catch (const std::exception&) {
            return;  // the chart fails: said elsewhere
        }
        if (line < range->first || range->last < line) {
            add("--date-line", iso_date(line) + " is outside the chart, which runs from " +
                                   iso_date(range->first) + " to " + iso_date(range->last) +
                                   ": no line is drawn");
        }
    }

    // Texts that are no amounts in a field that is summed: the sums leave them out.
    void check_unread_amounts() {
        std::vector<std::pair<std::string, std::string>> fields;  // field and its users
        for (const auto& [field, use] : sum_uses_) {
            // Named again: clang does not capture a structured binding in a lambda.
            const std::string& name = field;
            auto known = std::find_if(fields.begin(), fields.end(),
                                      [&](const auto& f) { return f.first == name; });
            if (known == fields.end())
                fields.emplace_back(field, use);
            else if (known->second.find(use) == std::string::npos)
                known->second += " and " + use;
        }
        for (const Site& site : sites_) {
            for (const auto& [field, users] : fields) {
                const Json* value = member(site.task->fields, field.c_str());
                if (value == nullptr || !value->is_string())
                    continue;
                const std::string& text = value->get_ref<const std::string&>();
                if (support::strip(text).empty() || render::_parse_numeric_table_value(*value) ||
                    reading_form(text))
                    continue;  // an amount, nothing, or named already with the form that reads
                add(where_of(site), "field " + json_text(field) + " holds " + json_text(text) +
                                        ", which is not an amount: it is left out of " + users);
            }
        }
    }

    // Whether an amount of `field` has more decimals than are read, which check_amounts names.
    bool has_too_many_places(const std::string& field) const {
        for (const Site& site : sites_) {
            const Json* value = member(site.task->fields, field.c_str());
            if (value == nullptr || !value->is_string())
                continue;
            auto amount = render::_parse_numeric_table_value(*value);
            if (amount && amount->written.places > render::MAX_AMOUNT_PLACES)
                return true;
        }
        return false;
    }

    // The burn field: mixed formats and unreadable amounts fail or thin the burn outputs.
    void check_burn_field() {
        // The default field is checked where tasks hold it; another field is asked for.
        bool given = !options_.burn_field.empty() && options_.burn_field != "cost";
        std::string field = given ? options_.burn_field : "cost";
        std::string where = "--burn-field " + json_text(field);
        std::vector<render::BurnSource> sources;
        try {
            sources = render::_collect_burn_sources(config_.tasks, schedule_, style_, field);
        } catch (const std::exception& e) {
            if (!has_too_many_places(field))  // said at the task already
                add(where, "burn outputs of " + json_text(field) + " fail: " + e.what());
            return;
        }
        if (sources.empty()) {
            if (!given)
                return;
            std::string what =
                "no task holds an amount in it: burn outputs fail" + field_suggestion(field);
            add(where, what);
            return;
        }
        sum_uses_.emplace_back(field, "burn outputs");
        const render::BurnSource& first = sources.front();
        render::NumericFormat first_format = first.spec.format();
        for (const render::BurnSource& source : sources) {
            render::NumericFormat format = source.spec.format();
            if (format.prefix == first_format.prefix && format.suffix == first_format.suffix)
                continue;
            const char* part = format.prefix != first_format.prefix ? "prefix" : "suffix";
            bool prefix = part[0] == 'p';
            add(where_of(site_of(source.task)),
                "field " + json_text(field) + " has " +
                    format_part(prefix ? format.prefix : format.suffix, part) + " where " +
                    where_of(site_of(first.task)) + " has " +
                    format_part(prefix ? first_format.prefix : first_format.suffix, part) +
                    ": burn outputs of " + json_text(field) + " fail, as the amounts mix formats");
            return;
        }
    }

    void check_columns(const std::vector<Row>& rows) {
        std::vector<ColumnRecord> columns;
        try {
            columns = render::task_table_columns(rows, style_);
        } catch (const std::exception& e) {
            add("style.table_columns", std::string("tables fail: ") + e.what());
            return;
        }
        check_table_width(rows);
        // Positions in the raw list; the default columns have none and carry no totals.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const ColumnRecord& column = columns[c];
            if (!column.reads_amounts())
                continue;
            std::string where =
                "style.table_columns[" + std::to_string(c) + "] " + json_text(column.field);
            try {
                check_rewritten_texts(rows, column, where);
                if (column.rollup)
                    check_rollup(column, where);
                if (column.total)
                    check_total(rows, column, where);
                if (column.rollup || column.total) {
                    sum_uses_.emplace_back(column.field, column.rollup && column.total
                                                             ? "the column's rollup and total"
                                                         : column.rollup ? "the column's rollup"
                                                                         : "the column's total");
                }
            } catch (const std::exception& e) {
                add(where, std::string("tables fail: ") + e.what());
            }
        }
    }

    // More values of the color_by field than colours: some look alike.
    void check_color_by(std::vector<Row>& rows) {
        const render::ResolvedStyle& style = style_;
        if (!style.color_by.ok() || style.color_by.get().empty() || !style.colors.ok())
            return;
        try {
            std::vector<render::ColorKey> keys = render::apply_color_by(rows, style);
            std::size_t colours = render::color_by_palette(style, keys.size()).size();
            if (keys.size() > colours)
                add("style.color_by", render::repeated_colors_message(keys, colours));
        } catch (const std::exception&) {
            // a value the outputs fail on: said where it stands
        }
    }

    // A drawn table that widens past the style's page so that no text is cut.
    void check_table_width(const std::vector<Row>& rows) {
        render::TableFit fit;
        try {
            fit = render::task_table_fit(rows, style_);
        } catch (const std::exception&) {
            return;  // the cell that fails is reported where it stands
        }
        if (!fit.widened)
            return;
        std::string what = "drawn task tables are " + inches(fit.table_width / 0.94) +
                           " in wide, not the style's " + inches(style_.width.get()) +
                           " in, so that no text is cut";
        what += style_.width_given ? ", even with names wrapped"
                                   : "; give the style a width to wrap names within it instead";
        add("style.table_columns", what);
    }

    // A text without its first sign: tables write a negative amount's sign first.
    static std::string unsigned_form(std::string text) {
        std::size_t sign = text.find_first_of("+-");
        if (sign != std::string::npos)
            text.erase(sign, 1);
        return text;
    }

    // A text the table reads as an amount and shows otherwise ("JIRA-0042" as "-JIRA42"): the
    // column's first one, and the fix. A display factor changes the figures on purpose.
    void check_rewritten_texts(const std::vector<Row>& rows, const ColumnRecord& column,
                               const std::string& where) {
        if (!(column.display_factor == support::Decimal(1)))
            return;
        for (const Row& row : rows) {
            if (column.rollup && row.task->is_parent())
                continue;
            render::FieldValue own = render::column_value(*row.task, *row.dates, column);
            const Json* raw = std::get_if<Json>(&own);
            if (raw == nullptr || !raw->is_string())
                continue;
            auto value =
                render::_task_table_numeric_value(*row.task, *row.dates, *row.schedule, column);
            if (!value)
                continue;
            std::string shown = render::_display_numeric_table_value(*value, column);
            std::string written = support::strip(raw->get<std::string>());
            if (unsigned_form(shown) == unsigned_form(written))
                continue;  // an amount whose sign only moves ("$-5" as "-$5")
            add(where, "tables show " + json_text(written) + " (" + where_of(site_of(row.task)) +
                           ") as " + json_text(shown) +
                           ": give the column \"kind\": \"text\" to show its texts as written");
            return;
        }
    }

    // A rollup leaves out every subtree whose amounts disagree; name the tasks where the
    // disagreement first shows, walking up from the leaves.
    void check_rollup(const ColumnRecord& column, const std::string& where) {
        for (const Site& site : sites_) {
            std::vector<render::NumericFormat> formats;
            render::FieldValue own = render::column_value(*site.task, dates_of(site), column);
            if (const Json* raw = std::get_if<Json>(&own)) {
                if (auto value = render::_parse_numeric_table_value(*raw))
                    formats.push_back(value->format());
            }
            for (const Task& child : site.task->children) {
                if (auto rollup = render::_task_rollup_value(child, schedule_, column.field))
                    formats.push_back(rollup->spec);
            }
            if (formats.empty() || render::_merge_numeric_specs(formats))
                continue;
            add(where_of(site),
                "the " + json_text(column.field) +
                    " rollup leaves out this subtree: its amounts disagree in prefix "
                    "or suffix (" +
                    where + ")");
        }
    }

    static std::string format_part(const std::string& text, const char* part) {
        return text.empty() ? std::string("no ") + part : std::string(part) + " " + json_text(text);
    }

    void check_total(const std::vector<Row>& rows, const ColumnRecord& column,
                     const std::string& where) {
        std::optional<render::NumericFormat> first;
        const Row* first_row = nullptr;
        for (const Row* row : render::_table_total_candidate_rows(rows, column)) {
            auto value =
                render::_task_table_numeric_value(*row->task, *row->dates, *row->schedule, column);
            if (!value)
                continue;
            render::NumericFormat format = render::format_of(*value);
            if (!first) {
                first = format;
                first_row = row;
                continue;
            }
            if (format.prefix == first->prefix && format.suffix == first->suffix)
                continue;
            const char* part = format.prefix != first->prefix ? "prefix" : "suffix";
            const std::string& a = part[0] == 'p' ? first->prefix : first->suffix;
            const std::string& b = part[0] == 'p' ? format.prefix : format.suffix;
            add(where, "no total is shown: the amounts disagree in " + std::string(part) + ": " +
                           where_of(site_of(first_row->task)) + " has " + format_part(a, part) +
                           ", " + where_of(site_of(row->task)) + " has " + format_part(b, part));
            return;
        }
    }

    // The chart's time axis (render::chart_time_scale), worked out once per check, whoever
    // asks first.
    const render::ChartTimeScale& chart_scale(const std::vector<Row>& rows) {
        if (!chart_scale_) {
            chart_scale_ =
                render::chart_time_scale(style_, render::_compute_date_range(rows, config_),
                                         [&] { return render::chart_label_lines(rows); });
        }
        return *chart_scale_;
    }

    // Tick labels the chart would thin out. The layout decides, as it does for the chart; the
    // row labels (most of the time of a large check) are measured only when the bar pane's
    // width matters: an "auto" setting, or labels that collide even beside the widest label
    // pane (a wider bar pane never thins more).
    void check_ticks(const std::vector<Row>& rows) {
        const render::ResolvedStyle& style = style_;
        try {
            const render::ChartTimeScale& chart = chart_scale(rows);
            if (chart.scale.automatic) {
                // Chosen so that its labels fit; the axis is still built for what fails there.
                render::axis_ticks(chart.scale, style, chart.bar_width_in);
                return;
            }
            double width = style.width.get();
            double narrowest =
                render::bar_pane_width(width, render::label_layout_for_width(width, style, width));
            if (!thinned(render::axis_ticks(chart.scale, style, narrowest)))
                return;
            render::DateRange range = render::_compute_date_range(rows, config_);
            render::ChartLayout layout = render::lay_out_chart(
                style, render::chart_label_lines(rows), config_.title, [&] { return range; });
            if (!thinned(layout.ticks))
                return;
            add(support::truthy(style.major_tick) ? "style.major_tick" : "style",
                thinning_text(layout, style));
        } catch (const std::exception& e) {
            add("style", std::string("charts fail: ") + e.what());
        }
    }

    static bool thinned(const render::AxisTicks& ticks) { return ticks.step > 1; }

    // What the chart keeps of its tick labels, and a coarser unit whose labels would all show.
    static std::string thinning_text(const render::ChartLayout& layout,
                                     const render::ResolvedStyle& style) {
        const render::AxisTicks& ticks = layout.ticks;
        std::string what = json_text(support::text_form(style.major_tick_unit)) + " draws " +
                           std::to_string(ticks.inside) + " tick labels on a bar pane of " +
                           inches(layout.bar_width_in) + " in; they would overlap, so only " +
                           std::to_string(ticks.kept.size()) + " are shown, every " +
                           ordinal(ticks.step) + " from " + json_text(ticks.kept.front());
        for (render::TickUnit unit : render::TICK_UNITS) {
            if (render::tick_count(layout.scale.start, layout.scale.end, unit) >=
                static_cast<long>(ticks.major.size()))
                continue;  // no fewer labels
            render::TimeScale other = layout.scale;
            other.units.major = unit;
            render::AxisTicks tried = render::axis_ticks(other, style, layout.bar_width_in);
            if (!thinned(tried) && tried.inside < ticks.inside) {
                what += " (try " + json_text(render::tick_unit_name(unit)) + ")";
                break;
            }
        }
        return what;
    }

    static std::string ordinal(std::size_t n) {
        const char* suffix = "th";
        if (n % 100 < 11 || n % 100 > 13) {
            suffix = n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
        }
        return std::to_string(n) + suffix;
    }

    const Json& data_;
    const ChartConfig& config_;
    const Schedule& schedule_;
    const CheckOptions& options_;
    // The plan's style, resolved once as every output resolves it.
    const render::ResolvedStyle style_;
    schedule::WorkCalendar calendar_;
    mutable std::unordered_map<std::string, std::size_t> site_by_where_;
    std::vector<std::string> text_ids_;
    std::optional<std::vector<std::string>> field_names_;
    // Names near_id may still look at (guess).
    std::size_t guesses_left_ = 5'000'000;
    std::vector<std::pair<std::string, std::string>> sum_uses_;  // summed fields, by whom
    std::vector<Site> sites_;
    std::unordered_map<const Task*, std::size_t> index_;
    std::unordered_map<std::string, std::vector<std::size_t>> id_uses_;  // sites by id key
    std::vector<const std::string*> id_order_;  // the id keys in order of first use
    std::unordered_set<std::string> column_fields_;
    std::optional<render::DateRange> drawn_;
    std::optional<render::ChartTimeScale>
        chart_scale_;  // the chart's dates, when the plan fixes some
    std::unordered_map<std::string, std::optional<std::string_view>> near_task_key_;
    std::vector<Finding> findings_;
};

// The JSON path and name of every row, rebuilt from the rows' depths (they are in pre-order).
std::vector<std::string> row_places(const std::vector<Row>& rows) {
    std::vector<std::string> places;
    places.reserve(rows.size());
    std::vector<std::string> paths;  // the path of the latest row at each depth
    std::vector<std::size_t> next;   // the next position at each depth
    for (const Row& row : rows) {
        std::size_t depth = static_cast<std::size_t>(row.depth);
        if (next.size() > depth + 1)
            next.resize(depth + 1);
        if (next.size() < depth + 1)
            next.push_back(0);
        std::string base = depth == 0 ? "tasks" : paths[depth - 1] + ".children";
        paths.resize(depth + 1);
        paths[depth] = base + "[" + std::to_string(next[depth]++) + "]";
        places.push_back(paths[depth] + " " + json_text(row.task->name));
    }
    return places;
}

}  // namespace

std::optional<Finding> reading_finding(const Error& error) {
    if (!error.located())
        return std::nullopt;
    std::string where = error.where().empty() ? "top level" : error.where();
    if (!error.task().empty())
        where += " " + json_text(error.task());
    std::string what = error.what();
    // A message that names its own path ("calendar.holidays[1].end: ...") names it once here.
    if (!error.where().empty() && what.starts_with(error.where())) {
        std::string_view rest = std::string_view(what).substr(error.where().size());
        if (rest.starts_with('.'))
            what = std::string(rest.substr(1));
        else if (rest.starts_with(": "))
            what = std::string(rest.substr(2));
    }
    const std::string& key = error.key();
    // The planning keys' messages begin with their key: "after of task ...", "status_date: ...".
    bool named = !key.empty() && what.starts_with(key) &&
                 (what.size() == key.size() || what[key.size()] == ' ' || what[key.size()] == ':');
    if (!key.empty() && !named)
        what = key + ": " + what;
    return Finding{std::move(where), std::move(what)};
}

std::vector<Finding> reading_problems(const Json& data, const std::string& base_folder) {
    std::vector<Finding> findings;
    for (const Error& error : reading::_read_problems(data, base_folder)) {
        if (auto finding = reading_finding(error))
            findings.push_back(std::move(*finding));
    }
    return findings;
}

namespace {

// Every text id of a description, wherever its task stands.
void gather_text_ids(const Json& tasks, std::vector<std::string>& ids) {
    if (!tasks.is_array())
        return;
    for (const Json& task : tasks) {
        if (!task.is_object())
            continue;
        if (const Json* id = member(task, "id"); id != nullptr && id->is_string())
            ids.push_back(id->get<std::string>());
        if (const Json* children = member(task, "children"))
            gather_text_ids(*children, ids);
    }
}

// The task object at a path such as "tasks[1].children[0]".
const Json* task_at(const Json& data, const std::string& path) {
    const Json* list = member(data, "tasks");
    const Json* task = nullptr;
    std::size_t at = 0;
    while (list != nullptr && at < path.size()) {
        std::size_t open = path.find('[', at);
        std::size_t close = path.find(']', open);
        if (open == std::string::npos || close == std::string::npos || !list->is_array())
            return nullptr;
        std::size_t index = std::stoul(path.substr(open + 1, close - open - 1));
        if (index >= list->size())
            return nullptr;
        task = &(*list)[index];
        at = close + 1;
        list = at < path.size() && task->is_object() ? member(*task, "children") : nullptr;
    }
    return task;
}

// For a failure on an id that names no task (in `after` or `not_before`): the id of the plan
// it most likely misspells.
std::optional<std::string> misspelt_id(const Error& error, const Json& data) {
    if ((error.key() != "after" && error.key() != "not_before") ||
        std::string_view(error.what()).find("unknown id") == std::string_view::npos)
        return std::nullopt;
    const Json* task = task_at(data, error.where());
    if (task == nullptr || !task->is_object())
        return std::nullopt;
    std::vector<std::string> ids;
    gather_text_ids(*member(data, "tasks"), ids);
    std::vector<const Json*> references;
    if (const Json* value = member(*task, error.key().c_str())) {
        if (error.key() == "not_before" || !value->is_array()) {
            references.push_back(value);
        } else {
            for (const Json& entry : *value)
                references.push_back(entry.is_object() ? member(entry, "task") : &entry);
        }
    }
    for (const Json* reference : references) {
        if (reference == nullptr || !reference->is_string())
            continue;
        const std::string& id = reference->get_ref<const std::string&>();
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            return near_id(id, ids);
    }
    return std::nullopt;
}

}  // namespace

std::vector<Finding> failed_read_findings(const Error& failure, const Json& data,
                                          const std::string& base_folder) {
    std::vector<Finding> findings = reading_problems(data, base_folder);
    // The failure leads, unless it is one of those.
    if (auto placed = reading_finding(failure)) {
        placed->what += did_you_mean(misspelt_id(failure, data));
        auto path = [](const std::string& where) { return where.substr(0, where.find(' ')); };
        bool listed = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return path(f.where) == path(placed->where) && f.what == placed->what;
        });
        if (!listed)
            findings.insert(findings.begin(), *placed);
    }
    return findings;
}

std::size_t key_distance(std::string_view a_text, std::string_view b_text) {
    std::string a = support::ascii_lower(a_text);
    std::string b = support::ascii_lower(b_text);
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::vector<Finding> check_plan(const Json& data, const ChartConfig& config,
                                const CheckOptions& options) {
    return check_plan(data, config, schedule_plan(config), options);
}

std::vector<Finding> check_plan(const Json& data, const ChartConfig& config,
                                const Schedule& schedule, const CheckOptions& options) {
    return Checker(data, config, schedule, options).run();
}

CheckedPlan check_file(const std::string& path, const CheckOptions& options) {
    return check_text(support::as_reading([&] { return support::read_file(path); }),
                      support::parent_folder(path), options);
}

CheckedPlan check_text(const std::string& text, const std::string& base_folder,
                       const CheckOptions& options) {
    Json data = support::as_reading([&] { return support::parse_json_text(text); });
    std::unique_ptr<ScheduledPlan> read = parse_scheduled_chart(data, base_folder);
    CheckedPlan checked{std::move(read->plan), {}, std::move(read->schedule)};
    // A failure here is no failure to read the plan: it is reported as a finding.
    try {
        checked.findings = check_plan(data, checked.config, checked.schedule, options);
    } catch (const std::bad_alloc&) {
        checked.findings.push_back({"top level",
                                    "checking stopped: out of memory: the plan is too "
                                    "large to check with the memory available"});
    } catch (const std::exception& e) {
        checked.findings.push_back({"top level", std::string("checking stopped: ") + e.what()});
    }
    return checked;
}

std::vector<Finding> check_matching(const ChartConfig& planned, const ChartConfig& actual,
                                    const std::string& planned_name, std::uint64_t* steps) {
    return check_matching(planned, schedule_plan(planned), actual, schedule_plan(actual),
                          planned_name, steps);
}

std::vector<Finding> check_matching(const ChartConfig& planned, const Schedule& planned_schedule,
                                    const ChartConfig& actual, const Schedule& actual_schedule,
                                    const std::string& planned_name, std::uint64_t* steps) {
    std::vector<Finding> findings;
    auto key_of = [steps](const Row& row) {
        if (steps)
            ++*steps;
        return render::_compare_key(row);
    };
    if (planned.tasks.empty() || actual.tasks.empty())
        return findings;
    std::vector<Row> planned_rows;
    std::vector<Row> actual_rows;
    try {
        planned_rows = render::_prepare_rows(planned, planned_schedule,
                                             render::ResolvedStyle(planned.style), 0);
        actual_rows =
            render::_prepare_rows(actual, actual_schedule, render::ResolvedStyle(actual.style), 0);
    } catch (const std::exception&) {
        return findings;  // reported by the checks of each plan
    }
    std::vector<std::string> planned_places = row_places(planned_rows);
    std::vector<std::string> actual_places = row_places(actual_rows);

    std::vector<std::string> planned_keys;
    planned_keys.reserve(planned_rows.size());
    for (const Row& row : planned_rows)
        planned_keys.push_back(key_of(row));
    std::vector<std::string> actual_keys;
    actual_keys.reserve(actual_rows.size());
    for (const Row& row : actual_rows)
        actual_keys.push_back(key_of(row));

    // Tasks that share a compare key are matched by position alone.
    std::unordered_map<std::string, std::size_t> first_with_key;
    for (std::size_t i = 0; i < actual_rows.size(); ++i) {
        auto [it, fresh] = first_with_key.emplace(actual_keys[i], i);
        if (!fresh && actual_rows[i].task->id.blank()) {
            findings.push_back(
                {actual_places[i], "has the same name path as " + actual_places[it->second] +
                                       " and no id: compare matches them by position"});
        }
    }

    // Compare pairs ids by their text form, where not_before and arrows tell a text from a
    // number: say where the two rules part.
    std::unordered_map<std::string_view, std::size_t> planned_with_key;
    for (std::size_t i = 0; i < planned_rows.size(); ++i)
        planned_with_key.emplace(planned_keys[i], i);
    for (std::size_t i = 0; i < actual_rows.size(); ++i) {
        const TaskId& id = actual_rows[i].task->id;
        if (id.blank())
            continue;
        auto it = planned_with_key.find(actual_keys[i]);
        if (it == planned_with_key.end())
            continue;
        const TaskId& planned_id = planned_rows[it->second].task->id;
        if (planned_id == id)
            continue;
        findings.push_back(
            {actual_places[i], "id " + id_text(id) + " pairs with " + planned_places[it->second] +
                                   " of " + planned_name + ", whose id is " + id_text(planned_id) +
                                   ": compare matches ids by their text, while "
                                   "not_before and arrows tell them apart"});
    }

    // For each name, the first planned task of that name without a match of its own: grouped
    // once, so many tasks of one name cost no more than many names.
    std::unordered_set<std::string> matched_keys;
    std::unordered_map<std::string, std::size_t> unmatched_by_name;
    for (std::size_t i = 0; i < planned_rows.size(); ++i) {
        if (first_with_key.count(planned_keys[i]))
            matched_keys.insert(planned_keys[i]);
        else
            unmatched_by_name.emplace(planned_rows[i].task->name, i);
    }
    for (std::size_t i = 0; i < actual_rows.size(); ++i) {
        if (matched_keys.count(actual_keys[i]))
            continue;
        if (steps)
            ++*steps;
        auto it = unmatched_by_name.find(actual_rows[i].task->name);
        if (it == unmatched_by_name.end())
            continue;
        findings.push_back(
            {actual_places[i], "matches no task of " + planned_name + ", though " +
                                   planned_places[it->second] +
                                   " there has the same name: it shows as removed and added "
                                   "(give both the same id)"});
    }
    return findings;
}

std::string summary(std::size_t findings) {
    if (findings == 0)
        return "no problems found";
    return std::to_string(findings) + (findings == 1 ? " warning" : " warnings");
}

std::string error_summary(std::size_t errors) {
    return std::to_string(errors) + (errors == 1 ? " error" : " errors");
}

}  // namespace quorvane::check
