/*
 * Derives a drawn table's inch sizes from the style, measures words and the held gap under a table
 * title, and fits column widths into the table's width. _fit_table_widths handles three cases.
 * Spare width goes whole to the column that _table_expand_index picks. An overflow is taken from
 * each column's room above its minimum, in proportional rounds. When that room is too small, the
 * minimums themselves are scaled to fill the width. The header's fit_table_columns calls it twice:
 * once with the measured minimums, and again with repaired floors.
 */
#include "render/table_layout.hpp"

#include <numeric>

#include "render/title.hpp"

namespace quorvane::render {
namespace {

constexpr double EPSILON = 0.000001;

}  // namespace

TableMetrics table_metrics(const ResolvedStyle& style) {
    TableMetrics m{};
    m.figure_width = style.width.get();
    m.font_size = style.font_size.get();
    // The line is 1.5 times the font size in points, turned into inches through
    // plot::POINTS_PER_INCH.
    m.line_height = m.font_size * 1.5 / plot::POINTS_PER_INCH;
    m.table_width = m.figure_width * 0.94;
    m.text_pad = m.table_width * 0.014;
    // For a 10 in figure: table_width 9.4, text_pad 0.1316, column_padding 2 * 0.1316 + 0.05 =
    // 0.3132 in.
    m.column_padding = 2 * m.text_pad + 0.05;
    bool colorize = style.table_colorize;
    // Without table_colorize, no width is set aside for a colour gutter, so the first column's
    // natural and least widths grow by nothing.
    m.gutter = colorize ? m.table_width * 0.018 : 0.0;
    m.gutter_extra = colorize ? m.gutter + 0.05 : 0.0;
    return m;
}

double widest_word_in(std::string_view text, const FontSetting& font) {
    double widest = 0;
    // Wrapped at no width, every word stands on a line of its own.
    for (const std::string& word : _wrap_text_measured(text, 1e-9, font))
        widest = std::max(widest, _measure_text_width_in(word, font));
    return widest;
}

double table_title_gap_in(double line_height) {
    // 1.3 + 10 * 1.6 = 17.3 line units: the header and ten one-line rows, each with its extra
    // spacing.
    constexpr double ten_rows = HEADER_UNITS + 10 * (1 + ROW_EXTRA_UNITS);
    // The 0.12 figure-fraction gap is scaled to a figure just tall enough for those rows plus 0.8
    // in. At a 0.2 in line height this gives 0.12 * (3.46 + 0.8) = 0.5112 in.
    return (TABLE_TITLE_Y - TABLE_TOP_WITH_TITLE) * (ten_rows * line_height + 0.8);
}

double table_title_y(double height, double line_height, double extra_in) {
    // The gap the two fractions give at this figure height, passed to title_y_holding_gap beside
    // the held gap in inches.
    double usual_gap = (TABLE_TITLE_Y - TABLE_TOP_WITH_TITLE) * height;
    return title_y_holding_gap(TABLE_TITLE_Y, usual_gap, table_title_gap_in(line_height), extra_in,
                               height);
}

// Least widths in inches by column kind; every other kind gets 1.4.
double _table_column_min_width(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::outline:
            return 0.55;
        case ColumnKind::name:
            return 1.6;
        case ColumnKind::description:
            return 2.6;
        case ColumnKind::offset:
            return 1.2;
        default:
            return 1.4;
    }
}

std::size_t _table_expand_index(const std::vector<ColumnRecord>& columns) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].kind() == ColumnKind::description)
            return c;
    }
    // With no columns this returns 0, which _fit_table_widths's bounds check then leaves unused.
    return columns.empty() ? 0 : columns.size() - 1;
}

std::vector<double> _fit_table_widths(const std::vector<double>& natural,
                                      const std::vector<double>& minimum, double table_width,
                                      std::size_t expand_index) {
    std::vector<double> widths = natural;
    double sum = std::accumulate(natural.begin(), natural.end(), 0.0);
    // Natural {2, 3} in a 9.4 in table with expand index 1 gives {2, 7.4}.
    if (sum < table_width) {
        if (expand_index < widths.size())
            widths[expand_index] += table_width - sum;
        return widths;
    }
    double overflow = sum - table_width;
    std::vector<double> room(widths.size());
    double total_room = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // Room is how far a column can shrink before it reaches its minimum.
        room[c] = std::max(0.0, natural[c] - minimum[c]);
        total_room += room[c];
    }
    // Only when the columns together can give up the whole overflow; otherwise the minimum scaling
    // below applies.
    if (total_room >= overflow && total_room > 0) {
        // The first round always runs, so an overflow below EPSILON is still given up and
        // the widths sum to the table width.
        double remainder = overflow;
        do {
            double active_room = 0;
            for (double r : room) {
                if (r > EPSILON)
                    active_room += r;
            }
            if (active_room == 0)
                break;
            double given = 0;
            for (std::size_t c = 0; c < widths.size(); ++c) {
                if (room[c] <= EPSILON)
                    continue;
                // Each column gives a share of what is still owed, in proportion to its room,
                // capped by that room. An overflow of 1 with rooms {1, 3} takes 0.25 and 0.75.
                double part = std::min(room[c], remainder * room[c] / active_room);
                widths[c] -= part;
                room[c] -= part;
                given += part;
            }
            // Stops rounds that give up next to nothing, so the loop cannot spin on rounding
            // leftovers.
            if (given <= EPSILON)
                break;
            remainder -= given;
        } while (remainder > EPSILON);
        return widths;
    }
    double minimum_sum = std::accumulate(minimum.begin(), minimum.end(), 0.0);
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // Minimums {1.6, 2.6} in a 3.0 in table sum to 4.2 and become about {1.143, 1.857},
        // keeping their ratio.
        widths[c] = minimum[c] * table_width / minimum_sum;
    }
    return widths;
}

}  // namespace quorvane::render
