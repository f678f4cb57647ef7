// The resolved style: every style key read once into a typed field. A value that cannot be
// read keeps its message and fails only the output that first asks for it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/style_keys.hpp"
#include "quorvane/error.hpp"
#include "quorvane/models.hpp"

namespace quorvane::render {

// A value, or the message an output meets when it reads it.
template <class T>
class Checked {
  public:
    Checked() = default;
    Checked(T value) : value_(std::move(value)) {}  // NOLINT: a value converts implicitly
    static Checked failure(std::string message) {
        Checked c;
        c.message_ = std::move(message);
        return c;
    }
    const T& get() const {
        if (!value_)
            throw Error(message_);
        return *value_;
    }
    bool ok() const { return value_.has_value(); }
    const std::string& message() const { return message_; }

  private:
    std::optional<T> value_{};
    std::string message_{};
};

struct ResolvedStyle {
    Checked<double> width{};
    Checked<double> row_height{};
    Checked<double> bar_height{};
    Checked<double> font_size{};
    Checked<double> label_fraction{};
    Checked<double> subtask_lightening_pct{};
    Checked<std::vector<std::string>> colors{};  // the palette: one default colour when falsy
    std::string background{};
    std::string grid_color{};
    std::string row_band_color{};
    std::string milestone_color{};
    std::string milestone_marker{};
    Checked<double> milestone_size{};
    Json major_tick{};  // as given: a falsy value means the output's default unit
    Json minor_tick{};
    Checked<std::string> minor_tick_text{};  // read only when minor_tick is truthy
    Json major_tick_unit{};                  // the given setting, or the default unit's name
    Json minor_tick_unit{};
    Checked<double> major_grid_width{};
    Checked<double> minor_grid_width{};
    bool bold_tasks = true;
    bool number_tasks = true;
    bool table_colorize = true;
    bool table_show_markers = true;
    Json tick_position{};                                      // as given, for messages
    Checked<std::optional<std::string>> tick_position_text{};  // lower case; absent when falsy
    Json table_columns{};
    bool draw_links = false;
    bool critical_path = false;
    std::string critical_color{};
    std::string progress_color{};  // empty: each bar's own colour, darkened
    bool show_progress = false;
    Checked<std::string> color_by{};  // a field name; empty for none
    Checked<std::vector<std::string>> bar_labels{};
    Checked<bool> bracket_parents{};  // summary_bars "bracket"
    bool width_given = false;

    ResolvedStyle() : ResolvedStyle(Style{}) {}
    // Implicit: a renderer handed a Style resolves it where it is handed over.
    explicit ResolvedStyle(const Style& style);
};

// A colour text as handed to the drawing layer: texts as they are, other values by text form.
std::string color_text(const Json& value);

}  // namespace quorvane::render
