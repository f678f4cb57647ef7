/*
 * Draws dependency links, critical-path outlines, float lines and deadline marks onto a Gantt
 * chart's bar pane. link_look combines the style with the command option to decide whether all
 * links and the critical path are drawn, and draw_links and draw_critical_path read that decision.
 * Sizes are given in points and turned into day units by multiplying by days_per_point, since x
 * runs in days and y in row indices. Each drawer can raise a per-row entry of an optional vector
 * to the rightmost x it drew past a bar, so labels placed afterwards can stand clear.
 */
#include "render/link_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "render/style.hpp"
#include "render/z_order.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"

namespace quorvane::render {
namespace {

// Widths and sizes in points. MIN_REACH keeps a curve bulging out of a bar even when both ends
// share an x.
constexpr double LINK_WIDTH = 1.4;  // as the arrows
constexpr double HEAD_SIZE = 6;     // points
constexpr double MIN_REACH = 9;     // points a curve runs out of a bar's side before turning
constexpr double OUTLINE_WIDTH = 1.8;
constexpr double FLOAT_WIDTH = 1.0;
constexpr double FLOAT_MARK_SIZE = 7;  // the tick at the late finish, in points

// A null vector or an out-of-range row index is ignored. The entry only grows, so several marks on
// one row keep the rightmost.
void raise_end(std::vector<double>* ends, int row_index, double x) {
    if (ends == nullptr || row_index < 0 || static_cast<std::size_t>(row_index) >= ends->size())
        return;
    double& end = (*ends)[static_cast<std::size_t>(row_index)];
    end = std::max(end, x);
}

// FS and FF links leave the predecessor's end, while SS and SF links leave its start.
bool leaves_end(LinkType type) {
    return type == LinkType::finish_start || type == LinkType::finish_finish;
}

// FS and SS links enter the successor's start, while FF and SF links enter its end.
bool reaches_start(LinkType type) {
    return type == LinkType::finish_start || type == LinkType::start_start;
}

// Returns the right edge of the head.
double draw_link(plot::Pane& pane, const BarExtent& from, double y0, const BarExtent& to, double y1,
                 LinkType type, const std::string& color, double days_per_point) {
    bool from_end = leaves_end(type);
    bool to_start = reaches_start(type);
    double x0 = from_end ? from.end : from.start;
    double x1 = to_start ? to.start : to.end;
    // The first control point sits out from x0 in the leaving direction and the second sits back
    // from x1 against the entering direction, so the curve meets each bar side horizontally.
    double out = from_end ? 1 : -1;  // the way the curve leaves its bar
    double in = to_start ? 1 : -1;   // the way it runs into the successor's side
    // For example, x0 = 10 and x1 = 30 give a reach of 10 days. Bars sharing an x still get
    // MIN_REACH points converted to days.
    double reach = std::max(std::abs(x1 - x0) / 2, MIN_REACH * days_per_point);
    pane.add(plot::Curve{.x0 = x0,
                         .y0 = y0,
                         .cx0 = x0 + out * reach,
                         .cy0 = y0,
                         .cx1 = x1 - in * reach,
                         .cy1 = y1,
                         .x1 = x1,
                         .y1 = y1,
                         .color = color,
                         .width = LINK_WIDTH,
                         .z = Z_ARROW});
    // The head is centred half its size outside the target side and points into it: ">" onto a
    // start, "<" onto an end.
    pane.add(plot::Marker{.x = x1 - in * HEAD_SIZE / 2 * days_per_point,
                          .y = y1,
                          .code = to_start ? ">" : "<",
                          .size = HEAD_SIZE,
                          .face = color,
                          .edge = "none",
                          .z = Z_ARROW});
    // A head at a bar's end reports x1 plus one whole head width as its right edge. A head at a
    // start reports x1.
    return to_start ? x1 : x1 + HEAD_SIZE * days_per_point;
}

}  // namespace

LinkLook link_look(const ResolvedStyle& style, bool critical_path_option, double days_per_point) {
    LinkLook look;
    look.all_links = style.draw_links;
    look.critical_path = critical_path_option || style.critical_path;
    look.critical_color = style.critical_color;
    look.days_per_point = days_per_point;
    return look;
}

void draw_links(plot::Pane& bar_pane, const std::vector<Row>& rows, const LinkLook& look,
                std::vector<double>* ends) {
    // With neither links nor the critical path wanted, nothing is drawn.
    if (!look.all_links && !look.critical_path)
        return;
    // Predecessors are found by id among the drawn rows, and links to tasks without a row are
    // skipped below.
    const std::unordered_map<std::string, const Row*> by_id = rows_by_id(rows);
    for (const Row& row : rows) {
        const Task& task = *row.task;
        auto to = bar_extent(row);
        if (!to)
            continue;
        for (std::size_t k = 0; k < task.links.size(); ++k) {
            const Link& link = task.links[k];
            // The schedule's link states are read in step with task.links, so both must have the
            // same length and order.
            const LinkState& state = row.dates->links[k];
            if (!state.in_network)
                continue;
            // A link counts as critical only when the critical path is wanted, its slack is known
            // and at most 0, and both its successor and its predecessor are critical.
            bool critical = look.critical_path && state.slack && *state.slack <= 0 &&
                            row.dates->analysis.critical;
            auto found = by_id.find(link.task.key());
            if (found == by_id.end())
                continue;
            const Row& pred = *found->second;
            critical = critical && pred.dates->analysis.critical;
            // When only the critical path is wanted, every non-critical link is left out.
            if (!look.all_links && !critical)
                continue;
            auto from = bar_extent(pred);
            if (!from)
                continue;
            double head =
                draw_link(bar_pane, *from, found->second->row_index, *to, row.row_index, link.type,
                          critical ? look.critical_color : LINK_COLOR, look.days_per_point);
            // Only heads at a bar's end (FF and SF) raise ends. Heads at a start sit left of the
            // bar.
            if (!reaches_start(link.type))
                raise_end(ends, row.row_index, head);
        }
    }
}

void draw_critical_path(plot::Pane& bar_pane, const std::vector<Row>& rows,
                        const ResolvedStyle& style, const LinkLook& look,
                        std::vector<double>* ends) {
    if (!look.critical_path)
        return;
    double height = style.bar_height.get();
    for (const Row& row : rows) {
        const Task& task = *row.task;
        const TaskAnalysis& a = row.dates->analysis;
        auto span = bar_extent(row);
        // Rows without a drawn extent or without a computed total float are skipped.
        if (!span || !a.total_float)
            continue;
        double y = row.row_index;
        // There are three cases. A critical milestone gets a hollow marker in the critical colour,
        // and a critical task gets a rounded outline over its span. A non-critical task whose late
        // finish lies past its bar gets a line and a tick in the row's colour.
        if (a.critical && task.milestone) {
            double size = milestone_size(task, style);
            bar_pane.add(plot::Marker{.x = span->start,
                                      .y = y,
                                      .code = _milestone_marker(task, style),
                                      .size = size,
                                      .face = "none",
                                      .edge = look.critical_color,
                                      .edge_width = OUTLINE_WIDTH,
                                      .z = Z_CRITICAL_MARKER});
        } else if (a.critical) {
            bar_pane.add(plot::RoundedBox{.x = span->start,
                                          .y = y - height / 2,
                                          .w = span->end - span->start,
                                          .h = height,
                                          .pad = 0.02,
                                          .radius = 0.02,
                                          .face = "none",
                                          .edge = look.critical_color,
                                          .edge_width = OUTLINE_WIDTH,
                                          .z = Z_CRITICAL_OUTLINE});
        } else if (a.late_finish && span->end < day_x(*a.late_finish)) {
            bar_pane.add(plot::Segment{.x0 = span->end,
                                       .y0 = y,
                                       .x1 = day_x(*a.late_finish),
                                       .y1 = y,
                                       .color = row.color,
                                       .width = FLOAT_WIDTH,
                                       .z = Z_FLOAT_LINE});
            bar_pane.add(plot::Marker{.x = day_x(*a.late_finish),
                                      .y = y,
                                      .code = "|",
                                      .size = FLOAT_MARK_SIZE,
                                      .face = row.color,
                                      .edge = row.color,
                                      .edge_width = FLOAT_WIDTH,
                                      .z = Z_FLOAT_LINE});
            // Ends are raised to the tick's right edge, half its size in days past the late
            // finish.
            raise_end(ends, row.row_index,
                      day_x(*a.late_finish) + FLOAT_MARK_SIZE / 2 * look.days_per_point);
        }
    }
}

void draw_deadlines(plot::Pane& bar_pane, const std::vector<Row>& rows, const ResolvedStyle& style,
                    double days_per_point, std::vector<double>* marks) {
    // The mark stands 0.3 taller than a bar, capped at one row's height.
    double height = std::min(1.0, style.bar_height.get() + 0.3);
    for (const Row& row : rows) {
        const Task& task = *row.task;
        // Tasks without a deadline, or with one at or past support::LAST_DATE, get no mark.
        if (!task.deadline || *task.deadline >= support::LAST_DATE)
            continue;
        // The deadline is the last day the work may take: the mark stands at its end.
        Date limit = support::add_days(*task.deadline, 1);
        double x = day_x(limit);
        const auto& finish = row.dates->effective_end;
        // Traced: a deadline on day 10 gives a limit of day 11. An effective end on day 12 is
        // missed, while one on day 11 is not.
        bool missed = finish && limit < *finish;
        std::string title = "Deadline " + support::iso_date(*task.deadline);
        if (missed)
            title += ", missed: it finishes on " + support::iso_date(*finish);
        // The mark's half width converted from points to days.
        double half = DEADLINE_MARK_WIDTH / 2 * days_per_point;
        bar_pane.add(plot::Rect{.x = x - half,
                                .y = row.row_index - height / 2,
                                .w = 2 * half,
                                .h = height,
                                .face = missed ? MISSED_DEADLINE_COLOR : DEADLINE_COLOR,
                                .z = Z_DEADLINE,
                                .title = std::move(title)});
        // Marks take the mark's centre x, not its right edge.
        raise_end(marks, row.row_index, x);
    }
}

}  // namespace quorvane::render
