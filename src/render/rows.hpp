// The task forest flattened into numbered, coloured rows, and the colour helpers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "quorvane/models.hpp"
#include "quorvane/schedule.hpp"
#include "render/style.hpp"

namespace quorvane::render {

// Where a task lies on the time axis: its bar from its start to its end (one day wide when
// they coincide), or a milestone's day at both ends.
struct BarExtent {
    double start;
    double end;
};

struct Row {
    const Task* task;            // shared with the model, never copied
    const ScheduledTask* dates;  // the task's schedule
    const Schedule* schedule;    // the plan's (rolled-up columns read the subtree's)
    int depth;
    int row_index;
    std::string color;
    std::string number;                 // outline number: "1", "2.1", "2.2.1"
    std::vector<std::string> path_key;  // names from the top-level ancestor down to this task
    std::string label{};                // as the label pane shows it: numbered_label
    bool bold = false;                  // label and task cells: row_label_bold
    std::optional<BarExtent> extent{};  // bar_extent, found once; absent without dates
};

// The outline number as labels show it: a top-level number gets a dot ("3."), deeper ones
// stand as they are ("3.1").
std::string outline_label(const std::string& number);
// A row's label: the outline label, two spaces and the name while the style numbers tasks,
// else the name alone.
std::string numbered_label(const std::string& number, const std::string& name,
                           const ResolvedStyle& style);

// A day as a position on the time axis.
double day_x(const Date& d);
// A task's extent on the time axis; absent when a date is missing.
std::optional<BarExtent> bar_extent(const Task& task, const ScheduledTask& dates);
inline const std::optional<BarExtent>& bar_extent(const Row& row) {
    return row.extent;
}

// Row labels and task cells are bold for tasks marked bold, and for top-level tasks while
// the style's bold_tasks holds.
bool row_label_bold(const Task& task, int depth, const ResolvedStyle& style);

// How palette colours taken below the top level (under a parent without a colour) count:
// on a copy of the counter, so that the parent's later siblings do not see them (rows), or on
// the one counter of the walk (burn sources).
enum class PaletteCount { per_branch, shared };

// A task as the outline walk meets it.
struct OutlineVisit {
    const Task& task;
    int depth;
    const std::string& number;  // outline number: "1", "2.1", "2.2.1"
    const std::string& color;
};

// The one walk of the task forest in outline order that numbers and colours rows: a task's
// own colour, else its parent's lightened by subtask_lightening_pct, else the next palette
// colour. `enter` sees each task before its children, `leave` after them; the walk goes no
// deeper than `max_depth` levels (0: all).
void walk_outline(const std::vector<Task>& tasks, const ResolvedStyle& style, int max_depth,
                  PaletteCount count, const std::function<void(const OutlineVisit&)>& enter,
                  const std::function<void()>& leave = {});

// The rows of the forest down to `max_depth` levels (0: all), with their tasks' schedule.
std::vector<Row> _flatten(const std::vector<Task>& tasks, const Schedule& schedule,
                          const ResolvedStyle& style, int max_depth = 0);

// Fails with "render_depth must be >= 0" for a negative depth.
void require_render_depth(int render_depth);
// Fails with "No tasks to render.": an output needs one row at least.
[[noreturn]] void fail_without_rows();

// Rows of the description down to render_depth (0: all); never empty.
std::vector<Row> _prepare_rows(const ChartConfig& config, const Schedule& schedule,
                               const ResolvedStyle& style, int render_depth);

// The style's colors, or the single default blue when the list is empty or null.
std::vector<std::string> palette_of(const ResolvedStyle& style);
// subtask_lightening_pct held to 0..100, as a share (0..1).
double lightening_amount(const ResolvedStyle& style);

// Towards white by `amount` (0..1); only "#rrggbb" colours change.
std::string _lighten(const std::string& color, double amount = 0.0);
// Towards black by `amount`.
std::string _darken(const std::string& hex_color, double amount = 0.2);

std::string _milestone_marker(const Task& task, const ResolvedStyle& style);
// A milestone's marker size in points: its own, else the style's.
double milestone_size(const Task& task, const ResolvedStyle& style);
// The rows by task id (TaskId::key), for links and arrows: a later row with the same id
// replaces an earlier one.
std::unordered_map<std::string, const Row*> rows_by_id(const std::vector<Row>& rows);
std::string _milestone_color(const Row& row, const ResolvedStyle& style);

}  // namespace quorvane::render
