// The links between tasks and the critical path on a Gantt chart's bar pane.
#pragma once

#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/models.hpp"
#include "render/rows.hpp"

namespace quorvane::render {

inline constexpr const char* LINK_COLOR = "#888888";  // the colour of the description's arrows

// What to draw: every link (style draw_links), and the critical path (critical tasks
// outlined, their driving links and each other task's float) in `critical_color`.
struct LinkLook {
    bool all_links = false;
    bool critical_path = false;
    std::string critical_color{};
    double days_per_point = 0;  // the time scale, for sizes given in points
};

LinkLook link_look(const ResolvedStyle& style, bool critical_path_option, double days_per_point);

// Each link as a curve from the predecessor's side to the successor's (FS end to start, SS
// start to start, FF end to end, SF start to end), ending in a small head at the successor.
// Links whose tasks have no drawn row or no dates are left out.
// `ends`, when given (one entry per row index), is raised to the right edge of each head
// drawn at the end of a bar (FF and SF links), so that a label can stand clear of it.
void draw_links(plot::Pane& bar_pane, const std::vector<Row>& rows, const LinkLook& look,
                std::vector<double>* ends = nullptr);
// Outlines of the critical tasks and the float of the others, as thin lines from each bar's
// end to the task's late finish; `ends` as for draw_links, for those lines.
void draw_critical_path(plot::Pane& bar_pane, const std::vector<Row>& rows,
                        const ResolvedStyle& style, const LinkLook& look,
                        std::vector<double>* ends = nullptr);

inline constexpr const char* DEADLINE_COLOR = "#404040";
inline constexpr const char* MISSED_DEADLINE_COLOR = "#D62728";
// Each task's deadline as an upright mark across its row at the end of the deadline's day,
// DEADLINE_MARK_WIDTH wide, red when the task finishes after it; in SVG its tooltip gives the
// date. `marks`, when given (one entry per row index), takes each mark's x.
inline constexpr double DEADLINE_MARK_WIDTH = 2;  // points
void draw_deadlines(plot::Pane& bar_pane, const std::vector<Row>& rows, const ResolvedStyle& style,
                    double days_per_point, std::vector<double>* marks = nullptr);

}  // namespace quorvane::render
