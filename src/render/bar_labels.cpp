/*
 * Builds the texts drawn after Gantt bars and places them. label_fields filters the style's field
 * list once against known columns and the fields any row's task holds; bar_label_text joins one
 * row's percentage and field values; draw_bar_labels calls both, then places each text past the
 * bar's end, any recorded end and any deadline mark. It also decides clipping and returns how far
 * unclipped texts reach, so the caller can widen the page. unmatched_bar_label_message builds the
 * text for a field that no task has.
 */
#include "render/bar_labels.hpp"

#include <string_view>
#include <unordered_set>

#include "render/color_by.hpp"
#include "render/link_drawing.hpp"
#include "render/text.hpp"
#include "render/z_order.hpp"
#include "schedule/progress.hpp"
#include "support/json.hpp"

#include "render/table_columns.hpp"

namespace quorvane::render {

std::vector<std::string> label_fields(const std::vector<Row>& rows, const ResolvedStyle& style) {
    const std::vector<std::string>& fields = style.bar_labels.get();
    if (fields.empty())
        return {};
    // Every field key held by any row's task; a key shared by many tasks is stored once.
    std::unordered_set<std::string_view> own;
    for (const Row& row : rows) {
        for (const auto& item : row.task->fields.items())
            own.insert(item.key());
    }
    std::vector<std::string> kept;
    // Keeps the style's order, and keeps repeated entries if the style repeats them.
    for (const std::string& field : fields) {
        if (find_column(field) != nullptr || own.contains(field))
            kept.push_back(field);
    }
    return kept;
}

std::string bar_label_text(const Row& row, const ResolvedStyle& style,
                           const std::vector<std::string>& fields) {
    std::string text;
    auto append = [&](const std::string& part) {
        // Empty parts are skipped, so no separator doubles up: parts "a", "" and "b" give "a", the
        // separator, then "b".
        if (part.empty())
            return;
        if (!text.empty())
            text += BAR_LABEL_SEPARATOR;
        text += part;
    };
    if (style.show_progress) {
        // The percentage is written only when the dates have progress and a percent is set.
        if (schedule::progress_of(*row.dates) && row.dates->status.percent)
            append(schedule::percent_text(static_cast<double>(*row.dates->status.percent)));
    }
    for (const std::string& field : fields)
        append(field_text(*row.task, *row.dates, field));
    return text;
}

double draw_bar_labels(plot::Pane& bar_pane, const std::vector<Row>& rows,
                       const ResolvedStyle& style, double days_per_point,
                       const std::vector<double>& ends, const std::vector<double>& marks) {
    double right = bar_pane.x_right;
    double furthest = right;
    // Nothing to write for any row, so label_fields is not computed at all.
    if (!style.show_progress && style.bar_labels.get().empty())
        return furthest;
    double size = style.font_size.get() * BAR_LABEL_SIZE_SHARE;
    const std::vector<std::string> fields = label_fields(rows, style);
    for (const Row& row : rows) {
        const Task& task = *row.task;
        std::string text = bar_label_text(row, style, fields);
        if (text.empty())
            continue;
        auto extent = bar_extent(row);
        if (!extent)
            continue;
        double gap = BAR_LABEL_GAP_PT;
        // A milestone's text also clears half its marker size.
        if (task.milestone)
            gap += milestone_size(task, style) / 2;
        // Points become days through days_per_point: a 4 pt gap at 0.5 days per point is 2 days.
        double x = extent->end + gap * days_per_point;
        auto at = static_cast<std::size_t>(row.row_index);
        // The row_index >= 0 test guards the size_t cast, which would wrap a negative index to a
        // huge value.
        if (row.row_index >= 0 && at < ends.size())
            x = std::max(x, ends[at] + BAR_LABEL_GAP_PT * days_per_point);
        // Inches to points to days, so that the width is in the same x units as the bar.
        double width = _measure_text_width_in(text, FontSetting{size, false}) *
                       plot::POINTS_PER_INCH * days_per_point;
        if (row.row_index >= 0 && at < marks.size()) {
            double half = DEADLINE_MARK_WIDTH / 2 * days_per_point;
            double mark = marks[at];
            // Checks whether the mark's span [mark - half, mark + half] meets the text's span [x,
            // x + width]; if so, the text moves past the mark. This is checked once, after the
            // move past ends.
            if (mark + half >= x && mark - half <= x + width)
                x = mark + half + BAR_LABEL_GAP_PT * days_per_point;
        }
        plot::Clip clip = plot::Clip::pane;
        double end = x + width;
        // Unclipped only if the text starts inside, ends past the edge, and overshoots by no more
        // than the pane's width: with x from 0 to 100, a text from 90 to 150 is drawn whole
        // (furthest 150), but one from 90 to 250 is clipped.
        if (x <= right && end > right && end - right <= right - bar_pane.x_left) {
            clip = plot::Clip::none;
            furthest = std::max(furthest, end);
        }
        bar_pane.add(plot::Text{.x = x,
                                .y = static_cast<double>(row.row_index),
                                .text = std::move(text),
                                .ha = plot::HAlign::left,
                                .va = plot::VAlign::center,
                                .size = size,
                                .color = BAR_LABEL_COLOR,
                                .clip = clip,
                                .z = Z_BAR_LABEL});
    }
    return furthest;
}

std::string unmatched_bar_label_message(const std::string& field) {
    // The field name is echoed as compact JSON.
    return "no task has a value for " + support::echo(support::compact_json(Json(field))) +
           ": no bar label shows it";
}

}  // namespace quorvane::render
