// The model of one plan description: plain value records that the reader fills
// and every renderer only reads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quorvane/types.hpp"

namespace quorvane {

// The ten colours given in order to rows without an own or inherited colour. Inline, so that
// it is ready before any Style defined at namespace scope after this header.
inline const std::vector<std::string> DEFAULT_PALETTE = {"#4472C4", "#ED7D31", "#70AD47", "#FF5757",
                                                         "#9DC3E6", "#FFC000", "#7030A0", "#00B0F0",
                                                         "#FF0066", "#00B050"};
// Ten more, each apart from those ten and from each other: with the default palette, a
// color_by field of more than ten values takes its colours from all twenty.
inline const std::vector<std::string> MORE_PALETTE = {"#1F3864", "#8C564B", "#E377C2", "#7F7F7F",
                                                      "#BCBD22", "#2E8B8B", "#F4B183", "#B4A7D6",
                                                      "#843C0C", "#A9D18E"};

// A task's id, or a reference to one (in after, not_before or an arrow): a text or a number.
// Two ids name the same task when their keys are equal: a text never equals a number, and a
// whole fraction is its integer (7.0 is 7). A plan read from a file may hold a value of
// another kind (a list, a boolean), which names no task unless a task has the same value;
// it keeps its JSON form so that messages and tables show it as written.
class TaskId {
  public:
    enum class Kind : std::uint8_t { none, text, number, list, other };

    TaskId() = default;  // no id
    TaskId(std::string_view text) : kind_(Kind::text), key_("s") { key_ += text; }
    TaskId(const std::string& text) : TaskId(std::string_view(text)) {}
    TaskId(const char* text) : TaskId(std::string_view(text)) {}
    TaskId(std::int64_t number)
        : kind_(Kind::number), key_("n" + std::to_string(number)), json_(std::to_string(number)) {}
    TaskId(int number) : TaskId(static_cast<std::int64_t>(number)) {}
    // As a reader found a value other than a text: its kind, key and JSON form.
    TaskId(Kind kind, std::string key, std::string json)
        : kind_(kind), key_(std::move(key)), json_(std::move(json)) {}

    Kind kind() const { return kind_; }
    bool empty() const { return kind_ == Kind::none; }
    bool is_text() const { return kind_ == Kind::text; }
    // Only texts and numbers are ids; a link to anything else names no task.
    bool names_task() const { return kind_ == Kind::text || kind_ == Kind::number; }
    const std::string& key() const { return key_; }
    // A text id as written; the JSON form of any other value ("7", "[1, 2]").
    std::string_view text() const {
        return kind_ == Kind::text ? std::string_view(key_).substr(1) : std::string_view(json_);
    }
    // An id that counts as not given where plans are paired by id: an empty text, zero,
    // false, an empty list or object.
    bool blank() const {
        switch (kind_) {
            case Kind::none:
                return true;
            case Kind::text:
                return key_.size() == 1;
            case Kind::number:
                return key_ == "n0";
            default:
                return json_ == "[]" || json_ == "{}" || json_ == "false";
        }
    }
    friend bool operator==(const TaskId& a, const TaskId& b) { return a.key_ == b.key_; }

  private:
    Kind kind_ = Kind::none;
    std::string key_{};   // "s" and a text; "n" and a number; a kind letter and JSON otherwise
    std::string json_{};  // empty for a text
};

// A dependency arrow from the end of one task to the start of another.
struct Arrow {
    TaskId from_id{};                    // id of the task at whose end the arrow starts
    TaskId to_id{};                      // id of the task at whose start the arrow ends
    std::string color = "#888888";       // line colour
    std::optional<std::string> label{};  // label, when given
};

// The units a duration counts in: calendar days (a week is seven), months, years, or the
// working days of the plan's calendar.
enum class DurationUnit { days, months, years, workdays };

struct Duration {
    DurationUnit unit;
    long count;  // a lag may be negative
};

// The four kinds of link: which date of the predecessor constrains which date of the
// successor (finish-to-start, start-to-start, finish-to-finish, start-to-finish).
enum class LinkType { finish_start, start_start, finish_finish, start_finish };

// One entry of a task's `after`: the task waits for its predecessor.
struct Link {
    TaskId task{};  // the predecessor's id
    LinkType type = LinkType::finish_start;
    Duration lag{DurationUnit::days, 0};
    // The task's not_before, read as one more link: beside `after` an FS link of lag 0;
    // alone (a task without `after`) the rule that starts the task on its predecessor's end.
    bool from_not_before = false;
};

// Which dates the description itself gave a task (a milestone's date may come from its start
// or end). The check tells them apart from those the schedule works out.
struct GivenDates {
    bool start = false;
    bool end = false;
    bool date = false;                      // a milestone's "date"
    std::optional<std::string> duration{};  // as written
};

// One task or milestone with its subtasks, as the description gave it. The dates a schedule
// works out (from durations, not_before and links) are in its ScheduledTask
// (quorvane/schedule.hpp).
struct Task {
    std::string name{};
    std::string description{};
    TaskId id{};
    std::optional<Date> start{};
    std::optional<Date> end{};
    Json color{};  // null: no own colour; otherwise the value as read (a colour text)
    bool milestone = false;
    // A milestone's day: its `date`, else its start, else its end.
    std::optional<Date> milestone_date{};
    std::vector<Task> children{};
    TaskId not_before{};                         // the task this one starts after, if any
    std::optional<std::string> duration_spec{};  // the duration as written
    // The duration read: absent without one, or when it cannot be read; then duration_problem
    // says why, and the schedule fails with it when it needs the duration.
    std::optional<Duration> duration{};
    std::string duration_problem{};
    std::optional<double> marker_size{};  // milestone marker size in points
    std::optional<std::string> marker{};  // milestone marker code
    bool bold = false;
    Json fields = Json::object();  // every other key of the task, in input order
    // Read from `after`, then `not_before` (which also stay in fields).
    std::vector<Link> links{};
    std::optional<Date> deadline{};  // the last day the task's work may take
    // 0 to 100, from `progress` (which also stays in fields). A value that cannot be read
    // leaves it absent and progress_error set: the message every output that shows the
    // task's progress fails with.
    std::optional<double> progress{};
    std::string progress_error{};
    GivenDates given{};

    bool is_parent() const { return !children.empty(); }
    // A duration was given (readable or not); a plan built in code sets `duration` alone.
    bool has_duration() const { return duration.has_value() || !duration_problem.empty(); }
};

// The visual settings. Every field holds the JSON value the description gave, unconverted;
// a value of the wrong kind fails the render that uses it. Null in major_tick/minor_tick
// means absent.
struct Style {
    Json width = 14.0;
    Json row_height = 0.3;
    Json bar_height = 0.5;
    Json font_size = 12.0;
    Json indent_size = 3;
    Json label_fraction = 0.0;
    Json subtask_lightening_pct = 0.0;
    Json colors = Json(DEFAULT_PALETTE);
    Json background = "#FFFFFF";
    Json grid_color = "#E0E0E0";
    Json row_band_color = "#F5F5F5";
    Json milestone_color = "#FFD700";
    Json milestone_marker = "D";
    Json milestone_size = 14.0;
    Json major_tick = nullptr;
    Json minor_tick = nullptr;
    Json major_grid_width = 2.0;
    Json minor_grid_width = 1.5;
    Json bold_tasks = true;
    Json number_tasks = true;
    Json table_colorize = true;
    Json table_show_markers = true;
    Json tick_position = "top";
    Json table_columns = Json::array();
    Json draw_links = false;
    Json critical_path = false;
    Json critical_color = "#D62728";
    Json progress_color = "";  // empty: the bar's own colour, darkened
    Json show_progress = false;
    Json color_by = "";  // empty: colours follow the outline
    Json bar_labels = Json::array();
    Json summary_bars = "bar";  // "bracket": parents drawn as a thin bar with end ticks
    // The description gave `width`: a drawn table too narrow for its texts then keeps that
    // width and wraps them, where it otherwise widens.
    bool width_given = false;
};

// Days off: [first, end), the end excluded like a task's, with an optional name.
struct Holiday {
    Date first{};
    Date end{};  // exclusive
    std::string name{};
};

// The working calendar of a plan (its `calendar` key).
struct WorkingCalendar {
    std::array<bool, 7> workdays{true, true, true, true, true, true, true};  // Monday first
    std::vector<Holiday> holidays{};  // as given, then those of the holidays file
    bool shade = true;                // draw days off as bands beneath the bars
};

// One plan description.
struct ChartConfig {
    std::vector<Task> tasks{};
    std::string title{};
    std::string date_format = "%Y-%m-%d";
    std::optional<Date> start{};  // fixed first date of the time range
    std::optional<Date> end{};    // fixed last date of the time range
    Style style{};
    std::vector<Arrow> arrows{};
    // Absent: every day is a working day, nothing is shaded, burns spread over every day.
    std::optional<WorkingCalendar> calendar{};
    // The day the progress was measured on ("today" is read as the day the plan is read).
    std::optional<Date> status_date{};
};

}  // namespace quorvane
