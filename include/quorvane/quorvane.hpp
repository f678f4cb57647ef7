// quorvane: plan descriptions in JSON turned into Gantt charts, task tables, burn
// reports and compare outputs. Every function writes exactly one file or throws.
//
//   auto cfg = quorvane::load_chart("plan.json");
//   quorvane::render_chart(cfg, "plan.png", {.dpi = 300, .render_depth = 1});
//   quorvane::render_table(cfg, "plan.csv", {.no_milestones = true});
//
// Reading gives the plan as the file wrote it; each render schedules it (schedule_plan)
// unless it is handed the plan's schedule, which saves the work when one plan makes several
// outputs.
#pragma once

#include <memory>
#include <string>

#include "quorvane/error.hpp"
#include "quorvane/models.hpp"
#include "quorvane/schedule.hpp"
#include "quorvane/version.hpp"

namespace quorvane {

// Defaults shared by the functions below and the command line.
inline constexpr int DEFAULT_DPI = 150;
inline constexpr const char* DEFAULT_DATE_LINE_COLOR = "#C00000";
inline constexpr const char* DEFAULT_BURN_FIELD = "cost";
inline constexpr const char* DEFAULT_BURN_PERIOD = "month";

struct ChartOptions {
    int dpi = DEFAULT_DPI;  // raster formats only
    int render_depth = 0;   // 0: every level; 1: top level only; 2: one level of children...
    std::optional<Date> date_line{};  // a dashed vertical line at this date
    std::string date_line_color = DEFAULT_DATE_LINE_COLOR;
    // Outline critical tasks and their links, and draw each other task's float (as the
    // style's critical_path does). Gantt charts only.
    bool critical_path = false;
};

struct TableOptions {
    int dpi = DEFAULT_DPI;
    int render_depth = 0;
    bool milestones_only = false;
    bool no_milestones = false;
};

struct BurnOptions {
    int dpi = DEFAULT_DPI;
    std::string field = DEFAULT_BURN_FIELD;    // the numeric task field spread over the periods
    std::string period = DEFAULT_BURN_PERIOD;  // day, week, month, quarter or year
    Json group_by = 0;        // "total", "leaf", "field:NAME" or a depth (integer or digit text)
    Json display_factor = 1;  // number or numeric text; scales shown values only
    bool cumulative = false;  // burn charts: a running-total line over the bars
};

// Reads the UTF-8 JSON description at `path`: the plan as written, not yet scheduled.
// Throws FileNotFoundError when no file exists there, Error for everything else.
ChartConfig load_chart(const std::string& path);
// Turns a decoded description (a JSON object) into the model. A relative
// calendar.holidays_file is read from the current folder.
ChartConfig parse_chart(const Json& data);
// The same, with a relative calendar.holidays_file read from `base_folder` (load_chart passes
// the plan's folder).
ChartConfig parse_chart(const Json& data, const std::string& base_folder);

// A plan with its schedule, which points into it: keep the two together and do not copy.
struct ScheduledPlan {
    ChartConfig plan;
    Schedule schedule;
};
// Reads and schedules a plan in one step, as the command does: of several faults, the first
// met is reported (a plan's tasks are scheduled before its arrows are read). Failures are
// reading errors; FileNotFoundError as for load_chart.
std::unique_ptr<ScheduledPlan> load_scheduled_chart(const std::string& path);
// The same for the text of a description (holiday files found in `base_folder`).
std::unique_ptr<ScheduledPlan> read_scheduled_chart(std::string text,
                                                    const std::string& base_folder = "");
std::unique_ptr<ScheduledPlan> parse_scheduled_chart(const Json& data,
                                                     const std::string& base_folder = "");

// A stacked bar chart of a numeric field spread over calendar periods.
void render_burn_chart(const ChartConfig& config, const std::string& output_path,
                       const BurnOptions& options = {});
// The burn matrix as an image, or as CSV when output_path ends in ".csv".
void render_burn_table(const ChartConfig& config, const std::string& output_path,
                       const BurnOptions& options = {});
// A Gantt chart; the format follows the extension (.png, .pdf, .svg, .ps, .eps).
void render_chart(const ChartConfig& config, const std::string& output_path,
                  const ChartOptions& options = {});
// Planned outlines against actual bars.
void render_compare_chart(const ChartConfig& planned_config, const ChartConfig& actual_config,
                          const std::string& output_path, const ChartOptions& options = {});
// Planned against actual as a table image, or CSV.
void render_compare_table(const ChartConfig& planned_config, const ChartConfig& actual_config,
                          const std::string& output_path, const TableOptions& options = {});
// The task table as an image, or CSV.
void render_table(const ChartConfig& config, const std::string& output_path,
                  const TableOptions& options = {});

// The same with each plan's schedule given (schedule_plan of that very plan).
void render_burn_chart(const ChartConfig& config, const Schedule& schedule,
                       const std::string& output_path, const BurnOptions& options = {});
void render_burn_table(const ChartConfig& config, const Schedule& schedule,
                       const std::string& output_path, const BurnOptions& options = {});
void render_chart(const ChartConfig& config, const Schedule& schedule,
                  const std::string& output_path, const ChartOptions& options = {});
void render_compare_chart(const ChartConfig& planned_config, const Schedule& planned_schedule,
                          const ChartConfig& actual_config, const Schedule& actual_schedule,
                          const std::string& output_path, const ChartOptions& options = {});
void render_compare_table(const ChartConfig& planned_config, const Schedule& planned_schedule,
                          const ChartConfig& actual_config, const Schedule& actual_schedule,
                          const std::string& output_path, const TableOptions& options = {});
void render_table(const ChartConfig& config, const Schedule& schedule,
                  const std::string& output_path, const TableOptions& options = {});

}  // namespace quorvane
