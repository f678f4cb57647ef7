// The model of one plan description: plain value records that the reader fills
// and every renderer only reads.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "quorvane/types.hpp"

namespace quorvane {

// The ten colours given in order to rows without an own or inherited colour. Inline, so that
// it is ready before any Style defined at namespace scope after this header.
inline const std::vector<std::string> DEFAULT_PALETTE = {"#4472C4", "#ED7D31", "#70AD47", "#FF5757",
                                                         "#9DC3E6", "#FFC000", "#7030A0", "#00B0F0",
                                                         "#FF0066", "#00B050"};

// A dependency arrow from the end of one task to the start of another.
struct Arrow {
    Json from_id{};                      // id of the task at whose end the arrow starts
    Json to_id{};                        // id of the task at whose start the arrow ends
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
    Json task{};  // the predecessor's id
    LinkType type = LinkType::finish_start;
    Duration lag{DurationUnit::days, 0};
    bool from_not_before = false;  // the task's not_before, read as one more link
    // Working days from the date the link allows to the successor's date it constrains, once
    // both are dated: 0 when the link holds its successor where it is, negative when a given
    // date breaks it.
    std::optional<long> slack{};
};

// What the links and the deadlines make of a task's dates; filled for every task that has
// dates once the plan is read. Floats count working days.
struct TaskAnalysis {
    std::optional<Date> early_start{};
    std::optional<Date> early_finish{};
    std::optional<Date> late_start{};
    std::optional<Date> late_finish{};
    std::optional<long> total_float{};
    std::optional<long> free_float{};
    bool critical = false;
};

// How far a task has come, as the reader settles it once dates and working days are known.
struct TaskStatus {
    // 0 to 100: the task's own `progress`, or for a parent without one its children's weighted
    // by their working days. Absent when neither gives one.
    std::optional<double> progress{};
    bool rolled_up = false;  // progress comes from the children
    // A `progress` that cannot be read (or a parent's child with one): the message each output
    // that reads the progress fails with. progress is then absent.
    std::string progress_error{};
    // The last working day of the task: the day before its end moved back to a working day;
    // a milestone's own day.
    std::optional<Date> finish{};
    // The share the dates expect by the plan's status date, 0 to 100, read as a straight line
    // over the task's working days; absent without a status date or dates.
    std::optional<double> expected_progress{};
    // Working days of work behind that line (done work less the elapsed working days),
    // positive when behind; absent where expected_progress or progress is.
    std::optional<double> behind_days{};
};

// The dates the description itself gave a task; the reader and the scheduler work out the
// rest. The check tells the two apart.
struct GivenDates {
    bool start = false;
    bool end = false;
    bool date = false;                      // a milestone's "date"
    std::optional<std::string> duration{};  // as written, kept once applied
};

// One task or milestone with its subtasks.
struct Task {
    std::string name{};
    std::string description{};
    Json id{};  // null: no id; otherwise the value as read (normally text)
    std::optional<Date> start{};
    std::optional<Date> end{};
    Json color{};  // null: no own colour; otherwise the value as read (a colour text)
    bool milestone = false;
    std::optional<Date> milestone_date{};
    std::vector<Task> children{};
    Json not_before{};                           // null: none; otherwise the id referred to
    std::optional<std::string> duration_spec{};  // a duration not applied yet
    std::optional<double> marker_size{};         // milestone marker size in points
    std::optional<std::string> marker{};         // milestone marker code
    bool bold = false;
    Json fields = Json::object();  // every other key of the task, in input order
    // Working days from the effective start up to the effective end on the plan's calendar
    // (every day when it gives none); set by the reader once dates are settled, absent when
    // the task has no such dates.
    std::optional<long> working_days{};
    // Read from `after` (and `not_before` beside it) and `deadline`, which also stay in fields.
    std::vector<Link> links{};
    std::optional<Date> deadline{};  // the last day the task's work may take
    // The duration that gave `end`, kept once applied (the backward pass subtracts it).
    std::optional<Duration> applied_duration{};
    TaskAnalysis analysis{};
    TaskStatus status{};
    GivenDates given{};

    // A milestone's day: milestone_date, else start (end is not consulted: the reader
    // turns an end-only milestone's end into its milestone_date).
    std::optional<Date> milestone_day() const { return milestone_date ? milestone_date : start; }
    // Milestones: milestone_day(). Others: start, else the
    // earliest effective start among the children. Absent when nothing gives one.
    std::optional<Date> effective_start() const;
    // Milestones: the same date as effective_start. Others: end, else the latest
    // effective end among the children.
    std::optional<Date> effective_end() const;
    bool is_parent() const { return !children.empty(); }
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
