// The stacking of what the renderers draw on a pane, lowest first; equal z-orders stack in
// the order drawn.
#pragma once

namespace quorvane::render {

// The bar pane of a Gantt or compare chart.
inline constexpr double Z_ROW_BAND = 0;
inline constexpr double Z_SHADE = 0.5;  // days off of the calendar, over the row bands
inline constexpr double Z_GRID = 1;
inline constexpr double Z_PLANNED_BAR = 2.8;  // compare chart: outlines below the fills
inline constexpr double Z_FLOAT_LINE = 2.9;   // a task's float, from its bar's end
inline constexpr double Z_BAR = 3;
inline constexpr double Z_PROGRESS = 3.05;  // the done share, inside its bar
inline constexpr double Z_CRITICAL_OUTLINE = 3.1;
inline constexpr double Z_ACTUAL_BAR = 3.2;
inline constexpr double Z_PLANNED_MARKER = 4.8;
inline constexpr double Z_MILESTONE = 5;
inline constexpr double Z_CRITICAL_MARKER = 5.1;
inline constexpr double Z_ACTUAL_MARKER = 5.2;
inline constexpr double Z_DEADLINE = 5.3;   // a task's deadline mark, over its bar
inline constexpr double Z_DATE_LINE = 5.5;  // the status or date line, over bars and markers
inline constexpr double Z_ARROW = 6;
inline constexpr double Z_BAR_LABEL = 6.5;  // texts after the bars, over links and arrows
// Label panes and table cells: strike lines above the texts they cross.
inline constexpr double Z_STRIKE = 6;

// A drawn table's pane.
inline constexpr double Z_CELL = 1;
inline constexpr double Z_CELL_RULE = 2;
inline constexpr double Z_CELL_TEXT = 3;
inline constexpr double Z_CELL_MARKER = 4;

}  // namespace quorvane::render
