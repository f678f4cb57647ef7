// What one chart row puts on the two panes: band, label, bar or milestone; and the date line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/models.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "render/text.hpp"

namespace quorvane::render {

// "1.  Design", "1.2  Build", or the bare name when numbering is off.

void _row_band(plot::Pane& bar_pane, int i, const ResolvedStyle& style);
void _draw_row(plot::Pane& label_pane, plot::Pane& bar_pane, const Row& row,
               const ResolvedStyle& style, double indent_step, double left_margin_frac);
// With summary_bars "bracket", a parent's bar is a thin bar of this share of the bar height
// along its top, with ticks of this width (points) down its full height at both ends.
inline constexpr double BRACKET_SHARE = 0.3;
inline constexpr double BRACKET_TICK_WIDTH = 2.5;
void _draw_bar(plot::Pane& bar_pane, const Row& row, double y, const ResolvedStyle& style);
void _draw_milestone(plot::Pane& bar_pane, const Row& row, double y, const ResolvedStyle& style);
void _draw_date_line(plot::Pane& bar_pane, const std::optional<Date>& date,
                     const std::string& color);
// S-shaped curves from the end of each arrow's `from` task to the start of its `to` task;
// arrows whose ids name no drawn row, or whose dates are missing, are skipped.
void draw_arrows(plot::Pane& bar_pane, const std::vector<Row>& rows,
                 const std::vector<Arrow>& arrows);

}  // namespace quorvane::render
