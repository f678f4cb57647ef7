// Texts after the bars of a Gantt chart: the percentage done (style show_progress) and the
// values of the style's bar_labels fields.
#pragma once

#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"

namespace quorvane::render {

inline constexpr const char* BAR_LABEL_SEPARATOR = "  \u00b7  ";
inline constexpr double BAR_LABEL_GAP_PT = 4;        // from the bar's end to the text
inline constexpr double BAR_LABEL_SIZE_SHARE = 0.8;  // of the style's font size
inline constexpr const char* BAR_LABEL_COLOR = "#333333";

// The style's bar_labels fields that some row's task may have: a column the tables know or
// a field of a task's own. Found once, so a list naming many fields that no task has costs
// nothing per row.
std::vector<std::string> label_fields(const std::vector<Row>& rows, const ResolvedStyle& style);

// The percentage (when shown and the task has progress) and each non-empty value of
// `fields` (label_fields), joined by BAR_LABEL_SEPARATOR; empty when there is nothing to write.
std::string bar_label_text(const Row& row, const ResolvedStyle& style,
                           const std::vector<std::string>& fields);

// Each row's text just after its bar's end (a milestone's marker), and after whatever else is
// drawn there (`ends`, by row index: a float line, the head of an FF or SF link). A text that
// starts in the pane and runs past its right edge is drawn whole, and the page grows to hold
// it, unless it would reach further than the pane is wide again; other texts are clipped at
// the edge (a bar past a fixed end shows no text).
// `days_per_point` is the time scale. Returns the furthest x a whole text reaches past the
// pane's edge, or the edge itself.
// A text that a deadline mark (`marks`, by row index) would cross starts after the mark.
double draw_bar_labels(plot::Pane& bar_pane, const std::vector<Row>& rows,
                       const ResolvedStyle& style, double days_per_point,
                       const std::vector<double>& ends = {}, const std::vector<double>& marks = {});

// --check: a bar_labels entry whose field no task has.
std::string unmatched_bar_label_message(const std::string& field);

}  // namespace quorvane::render
