/*
 * Turns the task outline into chart rows and supplies the colour, label and geometry helpers that
 * row and progress drawing read. walk_outline walks the tasks depth first, gives each an outline
 * number and a colour, and calls enter before a task's children and leave after them. _flatten
 * builds one Row per visit this way, keeping the chain of ancestor names in path. _prepare_rows
 * checks render_depth first and fails when no row results.
 */
#include "render/rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "quorvane/quorvane.hpp"
#include "render/style.hpp"
#include "support/calendar.hpp"
#include "support/hex.hpp"
#include "support/json.hpp"

namespace quorvane::render {

std::vector<std::string> palette_of(const ResolvedStyle& style) {
    return style.colors.get();
}

double lightening_amount(const ResolvedStyle& style) {
    double pct = style.subtask_lightening_pct.get();
    // Percentages outside 0..100 are clamped, so 150 gives 1.0 and −5 gives 0.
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
    // find_first_not_of gives npos for a text of only '#'. Taking the minimum with size makes
    // substr return empty instead of throwing.
    return color.substr(std::min(color.find_first_not_of('#'), color.size()));
}

// The walk keeps its settings fixed. enter and leave are references to the caller's functions,
// valid only while walk_outline runs. shared_counter lives for the whole walk.
struct OutlineWalk {
    const std::vector<std::string> palette;
    const double amount;
    const int max_depth;
    const PaletteCount count;
    const std::function<void(const OutlineVisit&)>& enter;
    const std::function<void()>& leave;
    std::size_t shared_counter = 0;

    void run(const std::vector<Task>& tasks, int depth, std::size_t counter,
             const std::string* parent_color, const std::string& number_prefix) {
        int position = 0;
        for (const Task& task : tasks) {
            ++position;
            std::string color;
            if (support::truthy(task.color)) {
                color = color_text(task.color);
            } else if (depth > 0 && parent_color != nullptr && !parent_color->empty()) {
                // Each level lightens its parent again. With amount 0.5, #000000 becomes #808080
                // (127.5 rounds to 128), and its child becomes #C0C0C0 (191.5 rounds to 192).
                color = _lighten(*parent_color, amount);
            } else {
                // With shared, one counter runs across every level. With per_branch, counter is
                // this call's copy: later siblings and the children passed it see this level's
                // increments, but a child level's increments never come back up.
                std::size_t& next = count == PaletteCount::shared ? shared_counter : counter;
                color = palette[next % palette.size()];
                ++next;
            }
            std::string number = number_prefix + std::to_string(position);
            enter(OutlineVisit{task, depth, number, color});
            // A max_depth of 0 walks every level. Otherwise a max_depth of 2 descends only from
            // depth 0, so rows have depth 0 or 1.
            if (!task.children.empty() && (max_depth == 0 || depth < max_depth - 1))
                run(task.children, depth + 1, counter, &color, number + ".");
            // leave runs for every task, including those whose children were not walked, so it
            // always pairs with enter.
            if (leave)
                leave();
        }
    }
};

}  // namespace

void walk_outline(const std::vector<Task>& tasks, const ResolvedStyle& style, int max_depth,
                  PaletteCount count, const std::function<void(const OutlineVisit&)>& enter,
                  const std::function<void()>& leave) {
    OutlineWalk walk{palette_of(style), lightening_amount(style), max_depth, count, enter, leave};
    walk.run(tasks, 0, 0, nullptr, "");
}

std::vector<Row> _flatten(const std::vector<Task>& tasks, const Schedule& schedule,
                          const ResolvedStyle& style, int max_depth) {
    std::vector<Row> rows;
    std::vector<std::string> path;
    walk_outline(
        tasks, style, max_depth, PaletteCount::per_branch,
        [&](const OutlineVisit& at) {
            // path grows in enter and shrinks in leave, so each Row holds the names from the root
            // down to its own task.
            path.push_back(at.task.name);
            const ScheduledTask& dates = schedule.of(at.task);
            // The row index is the count before this push, numbering rows 0, 1, 2 in outline
            // order. Row keeps pointers into the tasks and the schedule, so rows are only usable
            // while both live.
            rows.push_back(
                Row{&at.task, &dates, &schedule, at.depth, static_cast<int>(rows.size()), at.color,
                    at.number, path, numbered_label(at.number, at.task.name, style),
                    row_label_bold(at.task, at.depth, style), bar_extent(at.task, dates)});
        },
        [&] { path.pop_back(); });
    return rows;
}

void require_render_depth(int render_depth) {
    if (render_depth < 0)
        throw Error("render_depth must be >= 0");
}

void fail_without_rows() {
    throw Error("No tasks to render.");
}

std::vector<Row> _prepare_rows(const ChartConfig& config, const Schedule& schedule,
                               const ResolvedStyle& style, int render_depth) {
    require_render_depth(render_depth);
    auto rows = _flatten(config.tasks, schedule, style, render_depth);
    if (rows.empty())
        fail_without_rows();
    return rows;
}

std::string _lighten(const std::string& color, double amount) {
    std::string hex = without_hashes(color);
    // Only exactly six characters after the leading '#' are lightened. Short forms and colour
    // names come back unchanged.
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

// Unlike _lighten, there is no length check here. The first three two-character groups are read
// and anything after them is ignored. A missing or unreadable group returns the input. Channels
// are truncated, so FF at 0.35 gives 165.75, which becomes 165 (A5).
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
    // A top-level number gains a trailing dot ("1" becomes "1."), while nested numbers such as
    // "1.2" stay as they are.
    return number.find('.') == std::string::npos ? number + "." : number;
}

std::string numbered_label(const std::string& number, const std::string& name,
                           const ResolvedStyle& style) {
    return style.number_tasks ? outline_label(number) + "  " + name : name;
}

double day_x(const Date& d) {
    return static_cast<double>(support::day_number(d));
}

std::optional<BarExtent> bar_extent(const Task& task, const ScheduledTask& dates) {
    const auto& start = dates.effective_start;
    const auto& end = dates.effective_end;
    if (!start || !end)
        return std::nullopt;
    double x0 = day_x(*start);
    if (task.milestone)
        return BarExtent{x0, x0};
    // Links that start a task after the end it gives turn it inside out: nothing is drawn.
    if (*end < *start && !task.given.start)
        return std::nullopt;
    // A task that starts and ends on the same day spans one day: day N gives [N, N+1].
    return BarExtent{x0, *start == *end ? x0 + 1 : day_x(*end)};
}

bool row_label_bold(const Task& task, int depth, const ResolvedStyle& style) {
    return task.bold || (style.bold_tasks && depth == 0);
}

std::string _milestone_marker(const Task& task, const ResolvedStyle& style) {
    if (task.marker && !task.marker->empty())
        return *task.marker;
    return style.milestone_marker;
}

double milestone_size(const Task& task, const ResolvedStyle& style) {
    return task.marker_size ? *task.marker_size : style.milestone_size.get();
}

std::unordered_map<std::string, const Row*> rows_by_id(const std::vector<Row>& rows) {
    std::unordered_map<std::string, const Row*> by_id;
    for (const Row& row : rows) {
        // When two rows share an id key, the later row replaces the earlier one.
        if (!row.task->id.empty())
            by_id[row.task->id.key()] = &row;
    }
    return by_id;
}

std::string _milestone_color(const Row& row, const ResolvedStyle& style) {
    if (support::truthy(row.task->color))
        return color_text(row.task->color);
    return style.milestone_color;
}

}  // namespace quorvane::render
