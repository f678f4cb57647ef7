#include "render/rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "quorvane/quorvane.hpp"
#include "render/style.hpp"
#include "support/hex.hpp"
#include "support/json.hpp"

namespace quorvane::detail {

std::vector<std::string> palette_of(const ResolvedStyle& style) {
    return style.colors.get();
}

double lightening_amount(const ResolvedStyle& style) {
    double pct = style.subtask_lightening_pct.get();
    return std::clamp(pct, 0.0, 100.0) / 100.0;
}

namespace {

// Reads a group of one or two hexadecimal digits; -1 when empty or unreadable.
int read_hex(std::string_view group) {
    if (group.empty())
        return -1;
    int value = 0;
    for (char c : group) {
        int digit = support::hex_digit_value(c);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

std::string hex_color(int r, int g, int b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
    return buf;
}

std::string without_hashes(const std::string& color) {
    return color.substr(std::min(color.find_first_not_of('#'), color.size()));
}

struct Flattener {
    const ResolvedStyle& style;
    const std::vector<std::string> palette;
    const double amount;
    const int max_depth;

    void run(const std::vector<Task>& tasks, int depth, int palette_counter,
             const std::optional<std::string>& parent_color, const std::string& number_prefix,
             const std::vector<std::string>& path_prefix, std::vector<Row>& out) const {
        int position = 0;
        for (const Task& task : tasks) {
            ++position;
            std::string color;
            if (support::truthy(task.color)) {
                color = color_text(task.color);
            } else if (depth > 0 && parent_color && !parent_color->empty()) {
                color = _lighten(*parent_color, amount);
            } else {
                color = palette[static_cast<std::size_t>(palette_counter) % palette.size()];
                ++palette_counter;
            }
            std::string number = number_prefix + std::to_string(position);
            std::vector<std::string> path = path_prefix;
            path.push_back(task.name);
            out.push_back(Row{&task, depth, 0, color, number, path});
            if (!task.children.empty() && (max_depth == 0 || depth < max_depth - 1)) {
                run(task.children, depth + 1, palette_counter, color, number + ".", path, out);
            }
        }
    }
};

}  // namespace

std::vector<Row> _flatten(const std::vector<Task>& tasks, const ResolvedStyle& style, int depth,
                          int palette_index, const std::optional<std::string>& parent_color,
                          const std::string& number_prefix, int max_depth,
                          const std::vector<std::string>& path_prefix) {
    Flattener flattener{style, palette_of(style), lightening_amount(style), max_depth};
    std::vector<Row> rows;
    flattener.run(tasks, depth, palette_index, parent_color, number_prefix, path_prefix, rows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].row_index = static_cast<int>(i);
    return rows;
}

std::vector<Row> _prepare_rows(const ChartConfig& config, int render_depth) {
    if (render_depth < 0)
        throw Error("render_depth must be >= 0");
    auto rows = _flatten(config.tasks, config.style, 0, 0, std::nullopt, "", render_depth);
    if (rows.empty())
        throw Error("No tasks to render.");
    return rows;
}

std::string _lighten(const std::string& color, double amount) {
    std::string hex = without_hashes(color);
    if (hex.size() != 6)
        return color;
    amount = std::clamp(amount, 0.0, 1.0);
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        int c = read_hex(std::string_view(hex).substr(static_cast<std::size_t>(i) * 2, 2));
        if (c < 0)
            return color;
        // nearbyint rounds halves to the even neighbour in the default rounding mode.
        channels[i] = static_cast<int>(std::nearbyint(c + (255 - c) * amount));
    }
    return hex_color(channels[0], channels[1], channels[2]);
}

std::string _darken(const std::string& hex_color_text, double amount) {
    std::string hex = without_hashes(hex_color_text);
    int channels[3];
    for (std::size_t i = 0; i < 3; ++i) {
        std::string_view group =
            i * 2 < hex.size() ? std::string_view(hex).substr(i * 2, 2) : std::string_view();
        int c = read_hex(group);
        if (c < 0)
            return hex_color_text;
        channels[i] = std::max(0, static_cast<int>(std::trunc(c * (1.0 - amount))));
    }
    return hex_color(channels[0], channels[1], channels[2]);
}

std::string outline_label(const std::string& number) {
    return number.find('.') == std::string::npos ? number + "." : number;
}

bool row_label_bold(const Task& task, int depth, const ResolvedStyle& style) {
    return task.bold || (style.bold_tasks && depth == 0);
}

std::string _milestone_marker(const Task& task, const ResolvedStyle& style) {
    if (task.marker && !task.marker->empty())
        return *task.marker;
    return style.milestone_marker;
}

std::string _milestone_color(const Row& row, const ResolvedStyle& style) {
    if (support::truthy(row.task->color))
        return color_text(row.task->color);
    return style.milestone_color;
}

}  // namespace quorvane::detail
