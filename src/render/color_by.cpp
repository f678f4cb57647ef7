/*
 * Colours chart rows by the text of one task field and builds the legend and the warning messages
 * that go with it. apply_color_by works in three passes. First it finds each row's value and gives
 * each distinct non-empty value a key, in order of first appearance. Then it picks a palette from
 * the key count. Last it gives the keys colours in turn and copies each key's colour to its rows.
 * Rows with a colour of their own are left out, and so are rows with an empty value. color_legend
 * turns the keys into a legend with shortened labels.
 */
#include "render/color_by.hpp"

#include <limits>
#include <unordered_map>

#include "render/table_columns.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {

std::string field_text(const Task& task, const ScheduledTask& dates, const std::string& field) {
    return _format_table_value(_task_field_value(task, dates, field));
}

std::vector<std::string> color_by_palette(const ResolvedStyle& style, std::size_t count) {
    std::vector<std::string> palette = palette_of(style);
    // The default palette is lengthened only when there are more values than colours. A palette
    // chosen in the style is kept as given and its colours repeat.
    if (count > palette.size() && palette == DEFAULT_PALETTE)
        palette.insert(palette.end(), MORE_PALETTE.begin(), MORE_PALETTE.end());
    return palette;
}

std::vector<ColorKey> apply_color_by(std::vector<Row>& rows, const ResolvedStyle& style) {
    const std::string& field = style.color_by.get();
    std::vector<ColorKey> keys;
    if (field.empty())
        return keys;
    // Each coloured row's key, found first: how many values there are picks the palette.
    constexpr std::size_t NO_KEY = std::numeric_limits<std::size_t>::max();
    // NO_KEY marks rows that get no key; the check against keys.size() below skips them.
    std::vector<std::size_t> key_of(rows.size(), NO_KEY);
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (support::truthy(row.task->color))
            continue;  // a colour of its own wins, and its value needs no legend entry
        std::string value = field_text(*row.task, *row.dates, field);
        if (value.empty())
            continue;
        // A repeated value returns the index it was first given; a new value takes the next index,
        // keys.size().
        auto [it, fresh] = seen.try_emplace(value, keys.size());
        if (fresh) {
            // The computed critical column reads as words in a legend.
            std::string label = value;
            // Only a computed column gets the words: a task's own "critical" field keeps its value
            // as the label.
            if (field == "critical" && !row.task->fields.contains(field))
                label = value == "true" ? "Critical" : "Not critical";
            keys.push_back({value, "", std::move(label)});
        }
        key_of[r] = it->second;
    }
    const std::vector<std::string> palette = color_by_palette(style, keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        keys[k].color = palette[k % palette.size()];
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (key_of[r] < keys.size())
            rows[r].color = keys[key_of[r]].color;
    }
    return keys;
}

// A value as the legend shows it: cut, as messages cut what they echo, so that one long value
// cannot stretch the page.
std::string legend_label(const std::string& value) {
    // Counted in code points rather than bytes, so the cut never splits a multibyte character.
    std::u32string chars = support::utf8_decode(value);
    if (chars.size() <= MAX_LEGEND_LABEL_CHARACTERS)
        return value;
    chars.resize(MAX_LEGEND_LABEL_CHARACTERS);
    return support::utf8_encode(chars) + "\u2026";
}

plot::Legend color_legend(const std::vector<ColorKey>& keys, const ResolvedStyle& style) {
    plot::Legend legend{
        .x = 1.0, .y = 1.0, .size = style.font_size.get() * 0.85, .within_pane = true};
    for (const ColorKey& key : keys)
        legend.entries.push_back({.label = legend_label(key.label), .face = key.color});
    return legend;
}

std::string repeated_colors_message(const std::vector<ColorKey>& keys, std::size_t palette_size) {
    auto shown = [](const std::string& text) {
        return support::echo(support::compact_json(Json(text)));
    };
    // Reads keys[palette_size], so it expects more keys than colours. By the cycling in
    // apply_color_by, that key shares key 0's colour.
    return std::to_string(keys.size()) + " values share " + std::to_string(palette_size) +
           " colours: " + shown(keys[palette_size].label) + " looks like " + shown(keys[0].label) +
           "; give style.colors a colour for each value";
}

std::string unmatched_color_by_message(const std::string& field) {
    return "no task has a value for " + support::echo(support::compact_json(Json(field))) +
           ": every bar keeps its usual colour and no legend is drawn";
}

}  // namespace quorvane::render
