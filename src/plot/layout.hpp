// Geometry of a figure on its page, shared by painting and by the tight box, so that
// what is counted is exactly what is drawn. Internal to the drawing facility.
//
// Page coordinates are points from the figure's bottom-left corner, y upwards.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "plot/color.hpp"
#include "plot/figure.hpp"

namespace quorvane::plot {

// A growing rectangle; empty until something is added.
struct Box {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    bool empty = true;

    void add(double x, double y);
    void add(const Box& other);
};

// A pane's rectangle on the page and its data-to-page mapping.
struct Frame {
    double x0 = 0;  // page points
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    double data_x0 = 0;  // data values at x0, x1, y0, y1
    double data_x1 = 1;
    double data_y0 = 0;
    double data_y1 = 1;

    double px(double x) const { return x0 + (x - data_x0) / (data_x1 - data_x0) * (x1 - x0); }
    double py(double y) const { return y0 + (y - data_y0) / (data_y1 - data_y0) * (y1 - y0); }
    double scale_x() const { return (x1 - x0) / (data_x1 - data_x0); }  // points per data unit
    double scale_y() const { return (y1 - y0) / (data_y1 - data_y0); }
};

// Throws when the figure size or a pane range cannot be mapped.
Frame pane_frame(const Figure& figure, const Pane& pane);

// One line of a placed text: its baseline's left end on the page.
struct PlacedLine {
    std::string text;
    double x = 0;
    double y = 0;
};

// A text laid out on the page: lines, rotation and the bounding box of the turned block.
struct PlacedText {
    std::vector<PlacedLine> lines;
    double rotation = 0;  // degrees, counter-clockwise
    double size = 10;
    bool bold = false;
    Box box;
};

// Lays out `text` anchored at page point (x, y).
PlacedText place_text(std::string_view text, double x, double y, HAlign ha, VAlign va, double size,
                      bool bold, double line_spacing, double rotation, RotationMode mode);

// Page point of a text's anchor given its coordinate kind.
std::pair<double, double> text_anchor(const Text& text, const Frame* frame, const Figure& figure);

// Drawing primitives in page coordinates, with colours already read.
struct LinePrim {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width = 1;
    Color color{};
    LineStyle style = LineStyle::solid;
    bool square_cap = false;
};
struct RectPrim {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Color face{};
    Color edge{};
    double edge_width = 0;
};
struct TextPrim {
    PlacedText text{};
    Color color{};
};
using Prim = std::variant<LinePrim, RectPrim, TextPrim>;

// Ticks, tick labels, frame lines and titles of a pane with its axis on.
std::vector<Prim> axis_prims(const Pane& pane, const Frame& frame);

// A legend's swatches and texts; `frame` for pane-fraction anchors.
std::vector<Prim> legend_prims(const Legend& legend, const Frame& frame, const Figure& figure);

// The cells of a grid table: filled, edged rectangles, then their texts.
std::vector<Prim> table_prims(const Table& table, const Frame& frame);

// The part of the page that primitives cover (lines with half their width; rectangles
// whether painted or not, so an invisible rectangle can reserve room).
void add_to_box(Box& box, const Prim& prim);

// Everything of a pane that needs layout before painting.
struct ScenePane {
    Frame frame;
    std::vector<Prim> axis;                   // empty with the axis off
    std::vector<Prim> legend;                 // empty without a legend
    std::vector<std::vector<Prim>> prepared;  // per artist: a text's or table's primitives
};

// A figure laid out on its page, and the counted content box for the tight save.
struct Scene {
    std::vector<ScenePane> panes;
    std::vector<TextPrim> texts;  // figure texts
    Box counted;
};

Scene lay_out(const Figure& figure);

// The saved page in page points: the counted content plus the margin (the whole figure
// when nothing is counted).
Box page_points(const Figure& figure, const Scene& scene);

}  // namespace quorvane::plot
