/*
 * Turns a raw Style, whose fields hold whatever JSON the description gave, into a ResolvedStyle of
 * typed fields. Each reader returns a Checked value, so a bad value becomes a failure that carries
 * its message instead of an exception. That message reaches an output only when it calls get on
 * that field. Number members are matched to their STYLE_TABLE entry by member pointer, which
 * supplies the key name for messages, the range for size keys and the default tick units.
 */
#include "render/style.hpp"

#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {

namespace {

using model::STYLE_TABLE;
using model::StyleKey;
using model::StyleKind;

std::string number_text(double x) {
    std::string text = support::format_double(x);
    // Drops a trailing ".0" from the formatted number, so a bound formatted as 1000.0 reads 1000
    // in messages.
    return text.ends_with(".0") ? text.substr(0, text.size() - 2) : text;
}

// A linear search of STYLE_TABLE by member pointer; a Style field without an entry throws at once
// instead of becoming a deferred failure.
const StyleKey& key_of(Json Style::*member) {
    for (const StyleKey& key : STYLE_TABLE) {
        if (key.member == member)
            return key;
    }
    throw Error("no style key for a Style field");  // a table fault, caught by every test
}

Checked<double> read_number(const Style& style, Json Style::*member) {
    const StyleKey& key = key_of(member);
    const Json& value = style.*member;
    if (!value.is_number()) {
        return Checked<double>::failure("style " + std::string(key.key) +
                                        " must be a number, not " + support::quoted_form(value));
    }
    double x = value.get<double>();
    // Only size keys are range checked; other numbers are kept as given.
    if (key.kind == StyleKind::size) {
        // A low_open key excludes its bound itself; the high test is written as !(x <= high) so
        // that a NaN is refused too.
        bool low_ok = key.low_open ? x > key.low : x >= key.low;
        if (!low_ok || !(x <= key.high)) {
            return Checked<double>::failure(
                "style " + std::string(key.key) + " must be " +
                (key.low_open ? "above " : "at least ") + number_text(key.low) + " and at most " +
                number_text(key.high) + ", not " + support::text_form(value));
        }
    }
    return x;
}

Json unit_or_default(const Style& style, Json Style::*member) {
    const Json& value = style.*member;
    // A falsy setting (null, empty, false...) is replaced by the key's absent_means text.
    return support::truthy(value) ? value : Json(std::string(key_of(member).absent_means));
}

Checked<std::string> read_text(const Json& value, std::string_view key) {
    if (!value.is_string()) {
        return Checked<std::string>::failure("style " + std::string(key) + " must be a text, not " +
                                             support::quoted_form(value));
    }
    return value.get<std::string>();
}

Checked<std::vector<std::string>> read_palette(const Json& colors) {
    // A falsy colors value yields the single default colour rather than an empty palette, so the
    // palette holds at least one entry.
    if (!support::truthy(colors))
        return std::vector<std::string>{"#4472C4"};
    if (!colors.is_array()) {
        return Checked<std::vector<std::string>>::failure(
            "style colors must be a list of colour texts, not " + support::quoted_form(colors));
    }
    std::vector<std::string> palette;
    // Entries are not checked as colours; each is kept as color_text renders it.
    for (const Json& entry : colors)
        palette.push_back(color_text(entry));
    return palette;
}

Checked<std::string> read_field_name(const Json& value) {
    // Falsy means no colour field; a whitespace-only name strips to the same empty text.
    if (!support::truthy(value))
        return std::string();
    if (!value.is_string()) {
        return Checked<std::string>::failure("style color_by must be a field name, not " +
                                             support::quoted_form(value));
    }
    return support::strip(value.get<std::string>());
}

Checked<std::vector<std::string>> read_field_list(const Json& value) {
    using Result = Checked<std::vector<std::string>>;
    if (!support::truthy(value))
        return std::vector<std::string>{};
    if (!value.is_array()) {
        return Result::failure("style bar_labels must be a list of field names, not " +
                               support::quoted_form(value));
    }
    std::vector<std::string> fields;
    for (const Json& entry : value) {
        // A non-string entry becomes empty here, so it fails with the same message as a blank
        // name, quoting the entry as given.
        std::string field = entry.is_string() ? support::strip(entry.get<std::string>()) : "";
        if (field.empty()) {
            return Result::failure("style bar_labels entries must be field names, not " +
                                   support::quoted_form(entry));
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

Checked<bool> read_summary_bars(const Json& value) {
    // A non-string gets "?" so that, unless it is falsy, it matches neither word and fails; "
    // Bracket " lowers and strips to "bracket".
    std::string word = value.is_string()
                           ? support::to_lower(support::strip(value.get<std::string>()))
                           : std::string("?");
    // Falsy values and "bar" both mean ordinary bars (false).
    if (!support::truthy(value) || word == "bar")
        return false;
    if (word == "bracket")
        return true;
    return Checked<bool>::failure("style summary_bars must be 'bar' or 'bracket', not " +
                                  support::quoted_form(value));
}

}  // namespace

std::string color_text(const Json& value) {
    return value.is_string() ? value.get<std::string>() : support::text_form(value);
}

// A failing read stores its message in that field only, leaving the other fields usable.
// minor_tick_text fails for any non-text, falsy ones included, so it carries meaning only when
// minor_tick is truthy.
ResolvedStyle::ResolvedStyle(const Style& style)
    : width(read_number(style, &Style::width)),
      row_height(read_number(style, &Style::row_height)),
      bar_height(read_number(style, &Style::bar_height)),
      font_size(read_number(style, &Style::font_size)),
      label_fraction(read_number(style, &Style::label_fraction)),
      subtask_lightening_pct(read_number(style, &Style::subtask_lightening_pct)),
      colors(read_palette(style.colors)),
      background(color_text(style.background)),
      grid_color(color_text(style.grid_color)),
      row_band_color(color_text(style.row_band_color)),
      milestone_color(color_text(style.milestone_color)),
      milestone_marker(color_text(style.milestone_marker)),
      milestone_size(read_number(style, &Style::milestone_size)),
      major_tick(style.major_tick),
      minor_tick(style.minor_tick),
      minor_tick_text(read_text(style.minor_tick, "minor_tick")),
      major_tick_unit(unit_or_default(style, &Style::major_tick)),
      minor_tick_unit(unit_or_default(style, &Style::minor_tick)),
      major_grid_width(read_number(style, &Style::major_grid_width)),
      minor_grid_width(read_number(style, &Style::minor_grid_width)),
      bold_tasks(support::truthy(style.bold_tasks)),
      number_tasks(support::truthy(style.number_tasks)),
      table_colorize(support::truthy(style.table_colorize)),
      table_show_markers(support::truthy(style.table_show_markers)),
      tick_position(style.tick_position),
      table_columns(style.table_columns),
      draw_links(support::truthy(style.draw_links)),
      critical_path(support::truthy(style.critical_path)),
      critical_color(color_text(style.critical_color)),
      progress_color(support::truthy(style.progress_color) ? color_text(style.progress_color)
                                                           : std::string()),
      show_progress(support::truthy(style.show_progress)),
      color_by(read_field_name(style.color_by)),
      bar_labels(read_field_list(style.bar_labels)),
      bracket_parents(read_summary_bars(style.summary_bars)),
      width_given(style.width_given) {
    // Three outcomes: a falsy value gives an absent text, a non-text gives a failure, and a text
    // is kept in lower case, so "Top" is stored as "top".
    if (!support::truthy(style.tick_position)) {
        tick_position_text = std::optional<std::string>();
    } else if (!style.tick_position.is_string()) {
        tick_position_text = Checked<std::optional<std::string>>::failure(
            "style tick_position must be a text, not " + support::quoted_form(style.tick_position));
    } else {
        tick_position_text =
            std::optional<std::string>(support::to_lower(style.tick_position.get<std::string>()));
    }
}

}  // namespace quorvane::render
