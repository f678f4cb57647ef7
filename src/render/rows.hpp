// The task forest flattened into numbered, coloured rows, and the colour helpers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quorvane/models.hpp"
#include "render/style.hpp"

namespace quorvane::detail {

struct Row {
    const Task* task;  // shared with the model, never copied
    int depth;
    int row_index;
    std::string color;
    std::string number;                 // outline number: "1", "2.1", "2.2.1"
    std::vector<std::string> path_key;  // names from the top-level ancestor down to this task
};

// The outline number as labels show it: a top-level number gets a dot ("3."), deeper ones
// stand as they are ("3.1").
std::string outline_label(const std::string& number);

// Row labels and task cells are bold for tasks marked bold, and for top-level tasks while
// the style's bold_tasks holds.
bool row_label_bold(const Task& task, int depth, const ResolvedStyle& style);

std::vector<Row> _flatten(const std::vector<Task>& tasks, const ResolvedStyle& style, int depth = 0,
                          int palette_index = 0,
                          const std::optional<std::string>& parent_color = std::nullopt,
                          const std::string& number_prefix = "", int max_depth = 0,
                          const std::vector<std::string>& path_prefix = {});

// Rows of the description down to render_depth (0: all); never empty.
std::vector<Row> _prepare_rows(const ChartConfig& config, int render_depth);

// The style's colors, or the single default blue when the list is empty or null.
std::vector<std::string> palette_of(const ResolvedStyle& style);
// subtask_lightening_pct held to 0..100, as a share (0..1).
double lightening_amount(const ResolvedStyle& style);

// Towards white by `amount` (0..1); only "#rrggbb" colours change.
std::string _lighten(const std::string& color, double amount = 0.0);
// Towards black by `amount`.
std::string _darken(const std::string& hex_color, double amount = 0.2);

std::string _milestone_marker(const Task& task, const ResolvedStyle& style);
std::string _milestone_color(const Row& row, const ResolvedStyle& style);

}  // namespace quorvane::detail
