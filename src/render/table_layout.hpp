// Column widths of a drawn table and its cells wrapped into lines.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "quorvane/models.hpp"
#include "render/style.hpp"
#include "render/table_columns.hpp"
#include "render/text.hpp"
#include "support/json.hpp"

namespace quorvane::render {

// Inch sizes of a drawn table, all from the style.
struct TableMetrics {
    double figure_width;
    double font_size;
    double line_height;     // one text line, in inches
    double table_width;     // 0.94 of the figure
    double text_pad;        // 0.014 of the table
    double column_padding;  // both text pads and 0.05 in
    double gutter;          // colour gutter of the first column, 0 without table_colorize
    double gutter_extra;    // the gutter and 0.05 in, 0 without table_colorize
};
TableMetrics table_metrics(const ResolvedStyle& style);

double _table_column_min_width(ColumnKind kind);
// The first description column, else the last column: it takes spare width.
std::size_t _table_expand_index(const std::vector<ColumnRecord>& columns);
// Fits natural widths into table_width: spare width to the expand column, a shortfall taken
// in proportion to each column's room above its minimum, and when even that is not enough,
// the minimums scaled down alike.
std::vector<double> _fit_table_widths(const std::vector<double>& natural,
                                      const std::vector<double>& minimum, double table_width,
                                      std::size_t expand_index);

template <class R>
struct WrappedRow {
    const R* row;  // nullptr for the footer
    std::vector<std::vector<std::string>> cells;
    double row_units;
    bool footer;
};

template <class R>
struct WrappedTable {
    std::vector<WrappedRow<R>> rows;
    double total_units;
};

inline constexpr double HEADER_UNITS = 1.3;
// The first column's texts start this share of the table's width past the colour gutter.
inline constexpr double GUTTER_TEXT_GAP = 0.006;
inline constexpr double ROW_EXTRA_UNITS = 0.6;

// A drawn table's title stands 0.97 of the figure's height up and the table's top 0.85 up;
// so the gap between them would grow with the table. It is held at the gap of a table of ten
// one-line rows, in inches, for a line of `line_height` inches.
inline constexpr double TABLE_TITLE_Y = 0.97;
inline constexpr double TABLE_TOP_WITH_TITLE = 0.05 + 0.80;
double table_title_gap_in(double line_height);
// The figure-fraction y of the title's top edge over a table whose figure is `height` inches
// high, for a title whose lines beyond the first take `extra_in` inches.
double table_title_y(double height, double line_height, double extra_in);

// The font of one body cell: bold in the label columns of a row whose label is bold.
template <class R>
FontSetting body_cell_font(const R& row, const ColumnRecord& column, const ResolvedStyle& style) {
    return {style.font_size.get(), row.bold && is_label_column(column.kind())};
}

// The width of the widest word of `text` (as wrap_text splits words): the narrowest column
// that shows it whole.
double widest_word_in(std::string_view text, const FontSetting& font);

// The columns of a drawn table: their widths, the table's width, and whether the layout had to
// depart from the style's to keep every text whole.
struct TableFit {
    std::vector<double> widths{};
    double table_width = 0;
    // Some text would have been cut or overlapped at the widths the style gives. Every column
    // then holds its longest word and its title (wrapped at spaces). The table widens so that
    // each column holds its texts on one line, but for a description, which keeps the least
    // width of its kind and wraps; with a width the style gives, names and descriptions wrap
    // first and the table widens only when even its longest words are too wide.
    bool repaired = false;
    bool widened = false;
};

template <class R, class CellFn>
std::vector<double> _measure_table_column_widths(
    const std::vector<R>& rows, const std::vector<ColumnRecord>& columns,
    const ResolvedStyle& style, double table_width, double column_padding, double gutter_extra,
    CellFn cell, const std::optional<std::vector<std::string>>& footer,
    std::vector<double>* natural_out = nullptr, std::vector<double>* minimum_out = nullptr) {
    FontSetting bold{style.font_size.get(), true};
    std::vector<double> natural;
    std::vector<double> minimum;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ColumnRecord& column = columns[c];
        double widest = _measure_text_width_in(column.title, bold);
        for (const R& row : rows) {
            widest = std::max(widest, _measure_text_width_in(cell(row, column),
                                                             body_cell_font(row, column, style)));
        }
        if (footer)
            widest = std::max(widest, _measure_text_width_in((*footer)[c], bold));
        double width = widest + column_padding;
        double least = _table_column_min_width(column.kind());
        if (c == 0) {
            width += gutter_extra;
            least += gutter_extra;
        }
        natural.push_back(std::max(width, least));
        minimum.push_back(least);
    }
    std::vector<double> fitted =
        _fit_table_widths(natural, minimum, table_width, _table_expand_index(columns));
    if (natural_out != nullptr)
        *natural_out = std::move(natural);
    if (minimum_out != nullptr)
        *minimum_out = std::move(minimum);
    return fitted;
}

// Lays out the columns as the style asks and keeps that layout whenever every text fits in
// it (so such tables never change); otherwise repairs it as TableFit says.
template <class R, class CellFn>
TableFit fit_table_columns(const std::vector<R>& rows, const std::vector<ColumnRecord>& columns,
                           const ResolvedStyle& style, const TableMetrics& m, CellFn cell,
                           const std::optional<std::vector<std::string>>& footer) {
    constexpr double SLACK = 1e-9;
    std::vector<double> natural;
    std::vector<double> minimum;
    TableFit fit{_measure_table_column_widths(rows, columns, style, m.table_width, m.column_padding,
                                              m.gutter_extra, cell, footer, &natural, &minimum),
                 m.table_width};
    FontSetting bold{style.font_size.get(), true};
    // A column at its natural width shows everything on one line; only squeezed columns can
    // cut a word or run their title into the next.
    std::vector<double> least(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ColumnRecord& column = columns[c];
        double extra = m.column_padding + (c == 0 ? m.gutter_extra : 0);
        if (fit.widths[c] + SLACK >= natural[c]) {
            least[c] = fit.widths[c];
            continue;
        }
        double word = 0;
        for (const R& row : rows)
            word = std::max(word,
                            widest_word_in(cell(row, column), body_cell_font(row, column, style)));
        if (footer)
            word = std::max(word, widest_word_in((*footer)[c], bold));
        least[c] = std::max(word, widest_word_in(column.title, bold)) + extra;
        // What shows whole: a text from its inset (past the colour gutter in the first
        // column) up to the column's edge; a title up to the next title.
        double inset = m.text_pad;
        if (c == 0 && m.gutter > 0)
            inset = std::max(inset, m.gutter + GUTTER_TEXT_GAP * m.table_width);
        double title = _measure_text_width_in(column.title, bold) + m.text_pad;
        if (fit.widths[c] + SLACK < std::max(word + inset, title))
            fit.repaired = true;
    }
    if (!fit.repaired)
        return fit;
    std::vector<double> floor = least;
    if (!style.width_given) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            floor[c] = columns[c].kind() == ColumnKind::description
                           ? std::max(least[c], std::min(natural[c], minimum[c]))
                           : std::max(least[c], natural[c]);
        }
    }
    double needed = 0;
    for (double width : floor)
        needed += width;
    if (needed <= m.table_width) {
        fit.widths = _fit_table_widths(natural, floor, m.table_width, _table_expand_index(columns));
    } else {
        fit.widths = floor;
        fit.table_width = needed;
        fit.widened = true;
    }
    return fit;
}

template <class R, class CellFn>
WrappedTable<R> _wrap_table_rows(const std::vector<R>& rows,
                                 const std::vector<ColumnRecord>& columns,
                                 const std::vector<double>& widths, const ResolvedStyle& style,
                                 double column_padding, CellFn cell,
                                 const std::optional<std::vector<std::string>>& footer) {
    FontSetting bold{style.font_size.get(), true};
    WrappedTable<R> table{{}, HEADER_UNITS};
    auto finish = [&](const R* row, std::vector<std::vector<std::string>> cells, bool is_footer) {
        std::size_t lines = 1;
        for (const auto& cell_lines : cells)
            lines = std::max(lines, cell_lines.size());
        double units = static_cast<double>(lines) + ROW_EXTRA_UNITS;
        table.total_units += units;
        table.rows.push_back(WrappedRow<R>{row, std::move(cells), units, is_footer});
    };
    for (const R& row : rows) {
        std::vector<std::vector<std::string>> cells;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            cells.push_back(_wrap_text_measured(cell(row, columns[c]), widths[c] - column_padding,
                                                body_cell_font(row, columns[c], style)));
        }
        finish(&row, std::move(cells), false);
    }
    if (footer) {
        std::vector<std::vector<std::string>> cells;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            cells.push_back(_wrap_text_measured((*footer)[c], widths[c] - column_padding, bold));
        }
        finish(nullptr, std::move(cells), true);
    }
    return table;
}

}  // namespace quorvane::render
