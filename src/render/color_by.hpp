// Bars coloured by the value of one field (style color_by), with a legend of the values.
#pragma once

#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"

namespace quorvane::render {

// A value of the field and the palette colour it got.
struct ColorKey {
    std::string value;
    std::string color;
    std::string label;  // as the legend names it: the value, or "Critical" and "Not critical"
};

// The colours given to `count` values: the style's palette; the default one grows to twenty
// colours when more than ten values need them.
std::vector<std::string> color_by_palette(const ResolvedStyle& style, std::size_t count);

// The text a task shows for `field` (as a table cell shows it); empty when it has none.
std::string field_text(const Task& task, const ScheduledTask& dates, const std::string& field);

// Gives each distinct value of the style's color_by field the next palette colour, in the
// order the rows first show it, and recolours the rows whose task has a value. A task with a
// colour of its own keeps it and takes no part. Returns the values with their colours, in that
// order; none when the style colours by no field.
std::vector<ColorKey> apply_color_by(std::vector<Row>& rows, const ResolvedStyle& style);

// Characters of a value that a legend entry shows; the rest is cut and "…" stands for it.
inline constexpr std::size_t MAX_LEGEND_LABEL_CHARACTERS = 60;
// The legend of those values, beside the bar pane's upper right corner, outside it.
plot::Legend color_legend(const std::vector<ColorKey>& keys, const ResolvedStyle& style);

// --check: a color_by field that no task has.
std::string unmatched_color_by_message(const std::string& field);
// --check: more values than colours, so that `keys[palette_size]` repeats the first colour.
std::string repeated_colors_message(const std::vector<ColorKey>& keys, std::size_t palette_size);

}  // namespace quorvane::render
