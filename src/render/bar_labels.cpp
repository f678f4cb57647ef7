#include "render/bar_labels.hpp"

#include "render/color_by.hpp"
#include "render/link_drawing.hpp"
#include "render/text.hpp"
#include "render/z_order.hpp"
#include "schedule/progress.hpp"
#include "support/json.hpp"

namespace quorvane::render {

std::string bar_label_text(const Row& row, const ResolvedStyle& style) {
    std::string text;
    auto append = [&](const std::string& part) {
        if (part.empty())
            return;
        if (!text.empty())
            text += BAR_LABEL_SEPARATOR;
        text += part;
    };
    if (style.show_progress) {
        if (schedule::progress_of(*row.dates) && row.dates->status.percent)
            append(std::to_string(*row.dates->status.percent) + "%");
    }
    for (const std::string& field : style.bar_labels.get())
        append(field_text(*row.task, *row.dates, field));
    return text;
}

double draw_bar_labels(plot::Pane& bar_pane, const std::vector<Row>& rows,
                       const ResolvedStyle& style, double days_per_point,
                       const std::vector<double>& ends, const std::vector<double>& marks) {
    double right = bar_pane.x_right;
    double furthest = right;
    if (!style.show_progress && style.bar_labels.get().empty())
        return furthest;
    double size = style.font_size.get() * BAR_LABEL_SIZE_SHARE;
    for (const Row& row : rows) {
        const Task& task = *row.task;
        std::string text = bar_label_text(row, style);
        if (text.empty())
            continue;
        auto extent = bar_extent(row);
        if (!extent)
            continue;
        double gap = BAR_LABEL_GAP_PT;
        if (task.milestone)
            gap += milestone_size(task, style) / 2;
        double x = extent->end + gap * days_per_point;
        auto at = static_cast<std::size_t>(row.row_index);
        if (row.row_index >= 0 && at < ends.size())
            x = std::max(x, ends[at] + BAR_LABEL_GAP_PT * days_per_point);
        double width = _measure_text_width_in(text, FontSetting{size, false}) *
                       plot::POINTS_PER_INCH * days_per_point;
        if (row.row_index >= 0 && at < marks.size()) {
            double half = DEADLINE_MARK_WIDTH / 2 * days_per_point;
            double mark = marks[at];
            if (mark + half >= x && mark - half <= x + width)
                x = mark + half + BAR_LABEL_GAP_PT * days_per_point;
        }
        plot::Clip clip = plot::Clip::pane;
        double end = x + width;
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
    return "no task has a value for " + support::echo(support::compact_json(Json(field))) +
           ": no bar label shows it";
}

}  // namespace quorvane::render
