#include "render/progress_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot/color.hpp"
#include "render/z_order.hpp"
#include "schedule/progress.hpp"

namespace quorvane::render {
namespace {

// Any colour the bars accept (names too), towards black; "#RRGGBB".
std::string darker(const std::string& color) {
    plot::Color c = plot::parse_color(color);
    auto channel = [](double v) {
        return static_cast<int>(
            std::lround(std::clamp(v, 0.0, 1.0) * (1 - PROGRESS_DARKENING) * 255));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
    return text;
}

}  // namespace

void draw_progress(plot::Pane& bar_pane, const std::vector<Row>& rows, const ResolvedStyle& style) {
    for (const Row& row : rows) {
        const Task& task = *row.task;
        const auto& progress = schedule::progress_of(*row.dates);
        if (task.milestone || !progress || *progress <= 0)
            continue;
        auto extent = bar_extent(row);
        if (!extent)
            continue;
        double height = style.bar_height.get() * PROGRESS_STRIP_SHARE;
        bar_pane.add(plot::Rect{
            .x = extent->start,
            .y = row.row_index - height / 2,
            .w = (extent->end - extent->start) * std::min(*progress, 100.0) / 100.0,
            .h = height,
            .face = style.progress_color.empty() ? darker(row.color) : style.progress_color,
            .z = Z_PROGRESS});
    }
}

}  // namespace quorvane::render
