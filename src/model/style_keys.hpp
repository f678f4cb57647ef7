// The style keys, said once: the reader's key list, the defaults (the Style record's own
// initialisers), the range checks of the renderers, --check's key list and the schema's
// consistency test all come from this table.
#pragma once

#include <array>
#include <limits>
#include <string_view>

#include "quorvane/models.hpp"

namespace quorvane::model {

// How a style value is read when an output first needs it.
enum class StyleKind {
    size,           // a number within the key's range
    number,         // any number
    integer,        // kept as given, read by nothing
    flag,           // truthy or not; never fails
    color,          // a colour text (other values by their text form)
    color_list,     // a list of colour texts, or a falsy value for the one default colour
    marker,         // a marker code text
    tick_unit,      // a tick unit name or "auto"; null: the output's default
    tick_position,  // top, bottom, both, default or none
    columns,        // the table column list
    field,          // a field name text; empty for none
    field_list,     // a list of field name texts
    word,           // one of a few words (any letter case)
};

struct StyleKey {
    std::string_view key;
    Json Style::*member;
    StyleKind kind;
    // Sizes: the values within which text, rows and bars still draw.
    double low = -std::numeric_limits<double>::infinity();
    bool low_open = false;  // the low end itself is outside
    double high = std::numeric_limits<double>::infinity();
    std::string_view description{};
    std::string_view absent_means{};  // tick units: the unit used when the key is absent or falsy
};

// In the order of the Style fields.
inline constexpr std::array<StyleKey, 32> STYLE_TABLE = {{
    {"width", &Style::width, StyleKind::size, 0, true, 10000, "figure width in inches"},
    {"row_height", &Style::row_height, StyleKind::size, 0, true, 1000, "inches per chart row"},
    {"bar_height", &Style::bar_height, StyleKind::size, 0, false, 10,
     "bar thickness as a share of a row"},
    {"font_size", &Style::font_size, StyleKind::size, 0, true, 1000, "base font size in points"},
    {"indent_size", &Style::indent_size, StyleKind::integer, {}, {}, {}, "kept, no effect"},
    {"label_fraction",
     &Style::label_fraction,
     StyleKind::number,
     {},
     {},
     {},
     "smallest share of the width for the label pane (at most 0.6 is used)"},
    {"subtask_lightening_pct",
     &Style::subtask_lightening_pct,
     StyleKind::number,
     {},
     {},
     {},
     "percent by which children lighten their parent's colour"},
    {"colors",
     &Style::colors,
     StyleKind::color_list,
     {},
     {},
     {},
     "colours given in turn to top-level rows"},
    {"background",
     &Style::background,
     StyleKind::color,
     {},
     {},
     {},
     "page and bar pane background"},
    {"grid_color",
     &Style::grid_color,
     StyleKind::color,
     {},
     {},
     {},
     "grid lines, axis lines, table edges"},
    {"row_band_color", &Style::row_band_color, StyleKind::color, {}, {}, {}, "alternate row bands"},
    {"milestone_color",
     &Style::milestone_color,
     StyleKind::color,
     {},
     {},
     {},
     "milestones without an own colour"},
    {"milestone_marker",
     &Style::milestone_marker,
     StyleKind::marker,
     {},
     {},
     {},
     "marker code (D diamond, o circle, s square, ^ triangle, * star, ...)"},
    {"milestone_size", &Style::milestone_size, StyleKind::size, 0, false, 1000,
     "marker size in points"},
    {"major_tick",
     &Style::major_tick,
     StyleKind::tick_unit,
     {},
     {},
     {},
     "year, quarter, month, week or day (plurals too), or auto: chosen from the date range and the "
     "bar pane's width",
     "year"},
    {"minor_tick",
     &Style::minor_tick,
     StyleKind::tick_unit,
     {},
     {},
     {},
     "the same; also snaps the time range; auto is one unit finer than the major (none under "
     "days)",
     "quarter"},
    {"major_grid_width", &Style::major_grid_width, StyleKind::size, 0, false, 1000, "points"},
    {"minor_grid_width", &Style::minor_grid_width, StyleKind::size, 0, false, 1000,
     "points, dotted"},
    {"bold_tasks", &Style::bold_tasks, StyleKind::flag, {}, {}, {}, "top-level rows bold"},
    {"number_tasks",
     &Style::number_tasks,
     StyleKind::flag,
     {},
     {},
     {},
     "outline numbers before names (1., 1.2)"},
    {"table_colorize",
     &Style::table_colorize,
     StyleKind::flag,
     {},
     {},
     {},
     "tables get a colour gutter"},
    {"table_show_markers",
     &Style::table_show_markers,
     StyleKind::flag,
     {},
     {},
     {},
     "the gutter shows milestone markers"},
    {"tick_position",
     &Style::tick_position,
     StyleKind::tick_position,
     {},
     {},
     {},
     "top, bottom, both, default (marks only) or none"},
    {"table_columns",
     &Style::table_columns,
     StyleKind::columns,
     {},
     {},
     {},
     "the columns of tables (default: task, name, description)"},
    {"draw_links",
     &Style::draw_links,
     StyleKind::flag,
     {},
     {},
     {},
     "draw every link of after (and not_before) as an arrow between the bars' sides"},
    {"critical_path",
     &Style::critical_path,
     StyleKind::flag,
     {},
     {},
     {},
     "outline the critical tasks and their links, and draw each other task's float as a thin "
     "line to its late finish (as --critical-path)"},
    {"critical_color",
     &Style::critical_color,
     StyleKind::color,
     {},
     {},
     {},
     "colour of the critical path"},
    {"progress_color",
     &Style::progress_color,
     StyleKind::color,
     {},
     {},
     {},
     "colour of the strip over a bar's done share (empty: the bar's colour, darkened)"},
    {"show_progress",
     &Style::show_progress,
     StyleKind::flag,
     {},
     {},
     {},
     "write each task's percentage after its bar"},
    {"color_by",
     &Style::color_by,
     StyleKind::field,
     {},
     {},
     {},
     "a field whose values colour the bars, with a legend of the values (empty: colours follow "
     "the outline)"},
    {"bar_labels",
     &Style::bar_labels,
     StyleKind::field_list,
     {},
     {},
     {},
     "fields or computed columns whose values are written after each bar"},
    {"summary_bars",
     &Style::summary_bars,
     StyleKind::word,
     {},
     {},
     {},
     "bar, or bracket: parents drawn as a thin bar with a tick down at each end"},
}};

// The style keys, in table order.
inline constexpr std::array<std::string_view, STYLE_TABLE.size()> STYLE_KEYS = [] {
    std::array<std::string_view, STYLE_TABLE.size()> keys{};
    for (std::size_t i = 0; i < STYLE_TABLE.size(); ++i)
        keys[i] = STYLE_TABLE[i].key;
    return keys;
}();

}  // namespace quorvane::model
