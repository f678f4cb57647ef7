// Scene records of the drawing facility: a figure, its panes and everything drawn on them.
//
// A Figure is a plain description; nothing is drawn until `save`. Records are aggregates
// with defaults, meant to be filled with designated initializers:
//
//   plot::Figure fig{.width = 8, .height = 3, .background = "white"};
//   plot::Pane& bars = fig.add_pane(plot::pane_by_edges(0.2, 1.0, 0.1, 0.9));
//   bars.x_left = 0;  bars.x_right = 31;  bars.y_bottom = 9.5;  bars.y_top = -0.5;
//   bars.add(plot::RoundedBox{.x = 3, .y = -0.25, .w = 4, .h = 0.5, .pad = 0.02,
//                             .radius = 0.02, .face = "#4472C4", .z = 3, .alpha = 0.9});
//   plot::save(fig, "out.png", 150);
//
// Units: figure sizes and positions of panes in inches and figure fractions (0..1 from
// the figure's bottom-left corner); inside a pane, data coordinates; font sizes, line
// widths, tick lengths, paddings and marker sizes in points (1/72 in).
//
// Colours are texts as `parse_color` reads them (#rgb, #rrggbb, #rrggbbaa, CSS names,
// the letters b g r c m y k w, "none"); they are read when the figure is saved or
// measured, and an unreadable one fails with "invalid colour '…'".
//
// Stacking: inside a pane everything is sorted by z (higher on top); equal z keeps the
// order of insertion. Panes paint in the order they were added, each as a whole (its
// background first), and figure texts come last.
#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvane::plot {

// Sizes in points: 72 to the inch.
inline constexpr double POINTS_PER_INCH = 72.0;

// Dash patterns scale with the line width: dashed 3.7 on 1.6 off; dotted 1 on 1.65 off;
// dash-dot 6.4, 1.6, 1, 1.6.
enum class LineStyle { solid, dashed, dotted, dash_dot };

enum class HAlign { left, center, right };

// `top` and `bottom` are the edges of the text's line boxes (ascent of the first line,
// descent of the last); `baseline` is the baseline of the last line.
enum class VAlign { top, center, bottom, baseline };

// Where a text's (x, y) lives: pane data coordinates, pane fractions (0..1 across the
// pane from its bottom-left corner) or figure fractions.
enum class Coords { data, pane, figure };

// Clipping of a text: none, the pane's rectangle, or `clip_rect` (pane data coords).
// Clipped texts do not widen the saved page.
enum class Clip { none, pane, rect };

// How a rotated text meets its anchor. `box`: the rotated text's bounding box is aligned
// to the point by ha/va (a label turned 35° with ha right, va top ends at its tick).
// `anchor`: the unrotated text is aligned, then turned about the point.
enum class RotationMode { box, anchor };

// Where tick marks or labels go. An x axis uses bottom/top/both/none; a y axis reads the
// same values as left (= bottom) and right (= top).
enum class Side { none, bottom, top, both, left = bottom, right = top };

// A bar's x is its centre or its left edge.
enum class BarAlign { center, left };

// A rectangle in pane data coordinates given by two opposite corners.
struct DataRect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

// A line over the pane's full height at data x.
struct VLine {
    double x = 0;
    std::string color = "black";
    double width = 1.0;
    LineStyle style = LineStyle::solid;
    double z = 2;
    double alpha = 1;
    bool clip = true;
};

// A line over the pane's full width at data y.
struct HLine {
    double y = 0;
    std::string color = "black";
    double width = 1.0;
    LineStyle style = LineStyle::solid;
    double z = 2;
    double alpha = 1;
    bool clip = true;
};

// A filled band over the pane's full width from data y0 to y1; no edge.
struct Band {
    double y0 = 0;
    double y1 = 0;
    std::string color = "black";
    double z = 1;
    double alpha = 1;
    bool clip = true;
};

// A straight line from (x0, y0) to (x1, y1).
struct Segment {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    std::string color = "black";
    double width = 1.0;
    LineStyle style = LineStyle::solid;
    double z = 2;
    double alpha = 1;
    bool clip = true;
};

// The rectangle spanning x..x+w and y..y+h in data coordinates (w, h may be negative).
// A title is written into SVG files as the filled shape's <title> (a tooltip in viewers);
// other formats have no place for it.
struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    std::string face = "none";
    std::string edge = "none";
    double edge_width = 1.0;
    LineStyle style = LineStyle::solid;
    double z = 1;
    double alpha = 1;
    bool clip = true;
    std::string title{};
};

// A box with rounded corners around the nominal box x..x+w, y..y+h. Padding and radius
// are data units: the shape reaches `pad` beyond the nominal box on every side, and each
// corner is a quarter ellipse `radius` data-x wide and `radius` data-y high (elliptic on
// the page when the two scales differ).
struct RoundedBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double pad = 0;
    double radius = 0;
    std::string face = "black";
    std::string edge = "none";
    double edge_width = 1.0;
    LineStyle style = LineStyle::solid;
    double z = 1;
    double alpha = 1;
    bool clip = true;
};

// A marker centred on (x, y); its size is in points whatever the data scale. Codes:
// o s D d ^ v < > p h H 8 * P X (filled shapes), + x 1 2 3 4 | _ (lines only: drawn in
// the edge colour, never filled), . (a small circle), "none" or "" (nothing). Any other
// code fails with "unknown marker code '…'".
struct Marker {
    double x = 0;
    double y = 0;
    std::string code = "o";
    double size = 6;
    std::string face = "black";
    std::string edge = "none";
    double edge_width = 1.0;
    double z = 2;
    double alpha = 1;
    bool clip = true;
};

// An open cubic Bézier curve from (x0, y0) to (x1, y1) with control points (cx0, cy0)
// and (cx1, cy1); never filled.
struct Curve {
    double x0 = 0;
    double y0 = 0;
    double cx0 = 0;
    double cy0 = 0;
    double cx1 = 0;
    double cy1 = 0;
    double x1 = 0;
    double y1 = 0;
    std::string color = "black";
    double width = 1.0;
    LineStyle style = LineStyle::solid;
    double z = 2;
    double alpha = 1;
    bool clip = true;
};

// A vertical bar from `bottom` to `bottom + height` (a negative height goes down).
// Bars are what `autoscale_bars` looks at.
struct Bar {
    double x = 0;
    double width = 0.8;
    double bottom = 0;
    double height = 0;
    BarAlign align = BarAlign::center;
    std::string face = "black";
    std::string edge = "none";
    double edge_width = 1.0;
    double z = 1;
    double alpha = 1;
    bool clip = true;
};

// A text; line feeds break it into lines, each aligned within the block by `ha`.
// Baselines of successive lines are `line_spacing` × `size` points apart. Rotation is
// counter-clockwise in degrees.
struct Text {
    double x = 0;
    double y = 0;
    std::string text{};
    Coords coords = Coords::data;
    HAlign ha = HAlign::left;
    VAlign va = VAlign::baseline;
    double size = 10;
    bool bold = false;
    std::string color = "black";
    double line_spacing = 1.2;
    double rotation = 0;
    RotationMode rotation_mode = RotationMode::box;
    Clip clip = Clip::none;
    DataRect clip_rect{};
    double z = 3;
    double alpha = 1;
};

struct TableCell {
    std::string text{};
    std::string fill = "white";
    bool bold = false;
    std::string color = "black";
    HAlign align = HAlign::left;
};

// A grid of text cells filling the box (pane fractions, x0 < x1, y0 < y1). Columns take
// `column_shares` of the box width (shares are used as given); rows, top row first,
// share the height equally. Each cell is filled and edged; its text is vertically
// centred and inset by a tenth of the cell width from the edge it is aligned to
// (centred text is not inset). Texts are neither wrapped nor clipped.
struct Table {
    double x0 = 0;
    double y0 = 0;
    double x1 = 1;
    double y1 = 1;
    std::vector<double> column_shares{};
    std::vector<std::vector<TableCell>> rows{};
    double font_size = 10;
    std::string edge = "black";
    double edge_width = 0.8;
    double z = 1;
};

using Artist =
    std::variant<VLine, HLine, Band, Segment, Rect, RoundedBox, Marker, Curve, Bar, Text, Table>;

// Look of one kind of tick: mark length (outward), width and colour, and the distance
// from the mark's end to its label.
struct TickStyle {
    double length = 3.5;
    double width = 0.8;
    std::string color = "black";
    double pad = 3.5;
};

// Ticks of one axis. Major ticks carry labels: `labels` (one per position) when given,
// else `label_fn` of the position when set, else none. Minor ticks carry no labels and
// are left out where a major tick stands. Positions outside the pane's range are skipped.
struct Axis {
    std::vector<double> major{};
    std::vector<std::string> labels{};
    std::function<std::string(double)> label_fn{};
    std::vector<double> minor{};
    Side tick_side = Side::bottom;  // marks; for a y axis bottom reads as left
    Side label_side = Side::bottom;
    TickStyle major_style{};
    TickStyle minor_style{.length = 2.0, .width = 0.6, .color = "black", .pad = 3.4};
    double label_size = 10;
    std::string label_color = "black";
    double label_rotation = 0;
    // Default: centred on x ticks; on y ticks flush against the pane side.
    std::optional<HAlign> label_ha{};
    std::string title{};  // axis title, 4 pt beyond the tick labels
    double title_size = 10;
};

struct Spine {
    bool visible = true;
    std::string color = "black";
    double width = 0.8;
};

struct Spines {
    Spine left{};
    Spine right{};
    Spine bottom{};
    Spine top{};
};

struct LegendEntry {
    std::string label{};
    std::string face = "black";
    std::string edge = "none";
    double edge_width = 0;
};

// A frameless legend whose upper-left corner sits at (x, y) in pane or figure fractions.
// Metrics are multiples of `size`: gap to the anchor 0.5, border pad 0.4, label spacing
// 0.5, swatch 2.0 × 0.7, swatch to text 0.8.
struct Legend {
    std::vector<LegendEntry> entries{};
    double x = 1.01;
    double y = 1.0;
    Coords coords = Coords::pane;
    double size = 10;
    std::string color = "black";
    double z = 5;
    // Reach down no further than the pane's bottom (a few rows at least), counting the
    // entries past it in a last row ("and 12 more").
    bool within_pane = false;
};

// A rectangle of the figure with its own data coordinates. With `axis_on` false nothing
// of the pane itself is painted (background, ticks, labels, frame, titles): only its
// artists and legend. The data range may run either way (y_top < y_bottom makes y grow
// downwards).
struct Pane {
    double left = 0.125;  // figure fractions
    double bottom = 0.11;
    double width = 0.775;
    double height = 0.77;
    double x_left = 0;  // data values at the pane's edges
    double x_right = 1;
    double y_bottom = 0;
    double y_top = 1;
    bool axis_on = true;
    std::string background = "white";
    Axis x_axis{};
    Axis y_axis{};
    Spines spines{};
    double axis_z = 2.5;  // ticks, tick labels and frame lines
    std::string title{};  // centred, its baseline 6 pt above the pane
    double title_size = 12;
    bool title_bold = false;
    std::optional<Legend> legend{};
    std::vector<Artist> artists{};

    template <class A>
    A& add(A artist) {
        return std::get<A>(artists.emplace_back(std::move(artist)));
    }
};

// A pane placed by its edges in figure fractions.
Pane pane_by_edges(double left, double right, double bottom, double top);

struct Figure {
    double width = 6.4;  // inches
    double height = 4.8;
    std::string background = "white";  // figure and saved page colour
    std::deque<Pane> panes{};          // a deque: references from add_pane stay valid
    std::vector<Text> texts{};         // figure texts; their coords must be Coords::figure
    // The document's title in the files that carry one (PDF metadata, an SVG <title>);
    // none when empty.
    std::string document_title{};

    Pane& add_pane(Pane pane = {}) { return panes.emplace_back(std::move(pane)); }
    Text& add_text(Text text) { return texts.emplace_back(std::move(text)); }
};

// The saved page in inches from the figure's bottom-left corner: the counted content
// (pane rectangles, tick marks and labels, titles, axis titles, legends, unclipped
// texts) plus a margin of 0.1 in.
struct PageBox {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};
PageBox page_box(const Figure& figure);

// Writes the figure cropped to `page_box`, painted in the figure background, in the
// format named by the extension (any case): .png (at `dpi`, dpi stored), .pdf, .svg,
// .ps, .eps (vectors; PostScript rasterises translucent parts at `dpi`). The file
// appears whole or not at all. Throws quorvane::Error.
// `table` names CSV among the supported formats in the failure of an unknown extension: the
// tables write CSV themselves and hand every other path to this function.
enum class OutputKind { picture, table };
void save(const Figure& figure, const std::string& path, int dpi,
          OutputKind kind = OutputKind::picture);

// Fails, before anything is measured or drawn, when a page of at least `width_in` by
// `height_in` inches cannot be saved to `path` at `dpi`: past Cairo's coordinate range in
// any format, past the PNG writer's pixel limits for PNG. save() checks vector pages the same
// way once it has laid them out; the PNG writer checks its own.
void check_page_size(double width_in, double height_in, const std::string& path, int dpi,
                     OutputKind kind = OutputKind::picture);

// Width in inches of `text` drawn at `size` points, normal or bold; the widest line
// when it holds line feeds; 0 for an empty text. Independent of any dpi.
double measure_text_width_in(std::string_view text, double size, bool bold);

// Automatic ranges for a bar chart: x spans the bars with 5 % margins; y spans bar
// bottoms and tops, keeping 0 (or another bottom at the data edge) as an end and adding
// 5 % on the open side. A pane without bars keeps its range.
void autoscale_bars(Pane& pane);

// "Nice" tick positions in [lo, hi]: multiples of 1, 2, 2.5, 5 or 10 × 10^k, the
// smallest step giving at most `max_intervals` intervals. Values are the nearest doubles
// to the exact decimal multiples (3 × 0.1 gives 0.3). Steps are whole multiples of
// 10^finest_exponent, so labels with that many decimals write every tick apart.
std::vector<double> nice_ticks(double lo, double hi, int max_intervals = 9,
                               int finest_exponent = std::numeric_limits<int>::min());

}  // namespace quorvane::plot
