#include "render/color_by.hpp"

#include <unordered_map>

#include "render/table_columns.hpp"
#include "support/json.hpp"

namespace quorvane::render {

std::string field_text(const Task& task, const ScheduledTask& dates, const std::string& field) {
    return _format_table_value(_task_field_value(task, dates, field));
}

std::vector<ColorKey> apply_color_by(std::vector<Row>& rows, const ResolvedStyle& style) {
    const std::string& field = style.color_by.get();
    std::vector<ColorKey> keys;
    if (field.empty())
        return keys;
    const std::vector<std::string> palette = palette_of(style);
    std::unordered_map<std::string, std::size_t> seen;
    for (Row& row : rows) {
        if (support::truthy(row.task->color))
            continue;  // a colour of its own wins, and its value needs no legend entry
        std::string value = field_text(*row.task, *row.dates, field);
        if (value.empty())
            continue;
        auto [it, fresh] = seen.try_emplace(value, keys.size());
        if (fresh)
            keys.push_back({value, palette[keys.size() % palette.size()]});
        row.color = keys[it->second].color;
    }
    return keys;
}

plot::Legend color_legend(const std::vector<ColorKey>& keys, const ResolvedStyle& style) {
    plot::Legend legend{.x = 1.0, .y = 1.0, .size = style.font_size.get() * 0.85};
    for (const ColorKey& key : keys)
        legend.entries.push_back({.label = key.value, .face = key.color});
    return legend;
}

std::string unmatched_color_by_message(const std::string& field) {
    return "no task has a value for " + support::echo(support::compact_json(Json(field))) +
           ": every bar keeps its usual colour and no legend is drawn";
}

}  // namespace quorvane::render
