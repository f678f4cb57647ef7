// A grid table of text cells filling a box of its pane.
#include <string>

#include "plot/layout.hpp"
#include "quorvane/error.hpp"

namespace quorvane::plot {
namespace {

constexpr double CELL_INSET = 0.1;  // share of the cell width between edge and text

}  // namespace

// Returns an empty list for a table with no rows. Otherwise every row must have exactly one cell
// per column share, or an Error is thrown before anything is built.
std::vector<Prim> table_prims(const Table& table, const Frame& frame) {
    std::vector<Prim> out;
    if (table.rows.empty())
        return out;
    std::size_t columns = table.column_shares.size();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (table.rows[r].size() != columns) {
            throw Error("table row " + std::to_string(r + 1) + " has " +
                        std::to_string(table.rows[r].size()) + " cells for " +
                        std::to_string(columns) + " columns");
        }
    }
    // The table's box is given as fractions of the frame: for a frame x from 1 to 5 with table.x0
    // = 0.25, bx0 is 2.
    double bx0 = frame.x0 + table.x0 * (frame.x1 - frame.x0);
    double bx1 = frame.x0 + table.x1 * (frame.x1 - frame.x0);
    double by0 = frame.y0 + table.y0 * (frame.y1 - frame.y0);
    double by1 = frame.y0 + table.y1 * (frame.y1 - frame.y0);
    double row_h = (by1 - by0) / static_cast<double>(table.rows.size());
    Color edge = parse_color(table.edge);

    // Column edges are cumulative shares of the box, columns + 1 of them. Shares are not
    // normalised, so shares summing to 0.8 leave the last fifth of the box empty.
    std::vector<double> xs{bx0};
    for (double share : table.column_shares)
        xs.push_back(xs.back() + share * (bx1 - bx0));

    std::vector<Prim> texts;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // Row 0 is at the top, and rows stack downward in equal heights.
        double top = by1 - static_cast<double>(r) * row_h;
        double bottom = top - row_h;
        for (std::size_t c = 0; c < columns; ++c) {
            const TableCell& cell = table.rows[r][c];
            double x0 = xs[c];
            double x1 = xs[c + 1];
            out.push_back(
                RectPrim{x0, bottom, x1, top, parse_color(cell.fill), edge, table.edge_width});
            double inset = CELL_INSET * (x1 - x0);
            // Any alignment other than left or right centres the text in the cell.
            double tx = cell.align == HAlign::left    ? x0 + inset
                        : cell.align == HAlign::right ? x1 - inset
                                                      : (x0 + x1) / 2;
            texts.push_back(
                TextPrim{place_text(cell.text, tx, (top + bottom) / 2, cell.align, VAlign::center,
                                    table.font_size, cell.bold, 1.2, 0, RotationMode::box),
                         parse_color(cell.color)});
        }
    }
    // Texts follow every rectangle in the list, so a later cell's fill, drawn in list order,
    // cannot cover an earlier cell's text.
    out.insert(out.end(), texts.begin(), texts.end());
    return out;
}

}  // namespace quorvane::plot
