// Ticks, tick labels, frame lines, axis titles and the pane title.
#include <algorithm>
#include <cmath>

#include "plot/layout.hpp"
#include "quorvane/error.hpp"

namespace quorvane::plot {
namespace {

// Only the side order matters here: these gaps are in points and are applied outward from the pane
// edge or from the farthest tick decoration, whichever lies further out.
constexpr double AXIS_TITLE_GAP = 4.0;  // points beyond the tick labels
constexpr double PANE_TITLE_GAP = 6.0;  // points from the pane's top to the title baseline
constexpr double LINE_SPACING = 1.2;

// Side::left has the same value as Side::bottom, so for a y axis this test also answers "on the
// left".
bool on_low(Side s) {
    return s == Side::bottom || s == Side::both;
}
bool on_high(Side s) {
    return s == Side::top || s == Side::both;
}

// Positions inside the data range, with a little tolerance so that ends count.
std::vector<double> visible(const std::vector<double>& positions, double a, double b) {
    // With a tolerance relative to the span, a range of 0..10 gives eps = 1e-8, so 10.000000005
    // still counts; when a equals b the tolerance is 0 and only exact hits pass, while NaN and
    // infinite positions are always dropped.
    double lo = std::min(a, b);
    double hi = std::max(a, b);
    double eps = (hi - lo) * 1e-9;
    std::vector<double> out;
    for (double p : positions) {
        if (std::isfinite(p) && p >= lo - eps && p <= hi + eps)
            out.push_back(p);
    }
    return out;
}

// Each box grows as marks and labels are added on that side; `empty` stays set while nothing was
// added, which title() and pane_title() test before reading the edges.
struct Sides {
    Box low;   // decorations below (x) or left of (y) the pane
    Box high;  // above or right
};

// Appends primitives to `out_` in the order its methods are called and holds references, so the
// pane, frame and vector must outlive it; title() and pane_title() depend on the Sides returned by
// build().
class AxisBuilder {
  public:
    AxisBuilder(const Pane& pane, const Frame& frame, std::vector<Prim>& out)
        : pane_(pane), f_(frame), out_(out) {}

    // Marks and labels of one axis; `horizontal` for the x axis.
    Sides build(const Axis& axis, bool horizontal) {
        Sides sides;
        double a = horizontal ? f_.data_x0 : f_.data_y0;
        double b = horizontal ? f_.data_x1 : f_.data_y1;
        std::vector<double> major = visible(axis.major, a, b);
        // Every major position is kept here, not just the visible ones, and sorted so lower_bound
        // can search it; axis.major itself stays unsorted because labels are matched to it by
        // index.
        std::vector<double> sorted_major = axis.major;
        std::sort(sorted_major.begin(), sorted_major.end());
        double eps = std::abs(b - a) * 1e-9;
        std::vector<double> minor;
        for (double p : visible(axis.minor, a, b)) {
            // The first major at or above p - eps; if it is also at most p + eps, a major lies
            // within eps of p, e.g. majors {0, 5, 10} on 0..10 skip a minor at 5.000000001.
            auto it = std::lower_bound(sorted_major.begin(), sorted_major.end(), p - eps);
            if (it != sorted_major.end() && *it <= p + eps)
                continue;  // a major tick stands here
            minor.push_back(p);
        }
        // Minor marks go into the output before the major ones.
        marks(minor, axis.minor_style, axis.tick_side, horizontal, sides);
        marks(major, axis.major_style, axis.tick_side, horizontal, sides);
        labels(axis, horizontal, sides);
        return sides;
    }

    // Axis title beyond the labels on its side.
    void title(const Axis& axis, bool horizontal, const Sides& sides) {
        if (axis.title.empty())
            return;
        // Only Side::top puts the title on the high side; bottom, both and none all place it below
        // or to the left.
        bool high = axis.label_side == Side::top;
        Color color = parse_color("black");
        if (horizontal) {
            double x = (f_.x0 + f_.x1) / 2;
            // The title clears both the pane edge and the outermost tick box: with the top at 300
            // and labels reaching 315, the title's bottom sits at 319.
            double y =
                high ? std::max(top(), sides.high.empty ? top() : sides.high.y1) + AXIS_TITLE_GAP
                     : std::min(bottom(), sides.low.empty ? bottom() : sides.low.y0) -
                           AXIS_TITLE_GAP;
            out_.push_back(TextPrim{
                place_text(axis.title, x, y, HAlign::center, high ? VAlign::bottom : VAlign::top,
                           axis.title_size, false, LINE_SPACING, 0, RotationMode::box),
                color});
        } else {
            double y = (f_.y0 + f_.y1) / 2;
            double x =
                high
                    ? std::max(right(), sides.high.empty ? right() : sides.high.x1) + AXIS_TITLE_GAP
                    : std::min(left(), sides.low.empty ? left() : sides.low.x0) - AXIS_TITLE_GAP;
            // Turned 90° so it reads along the y axis, with its near edge aligned at x.
            out_.push_back(TextPrim{
                place_text(axis.title, x, y, high ? HAlign::left : HAlign::right, VAlign::center,
                           axis.title_size, false, LINE_SPACING, 90, RotationMode::box),
                color});
        }
    }

    void spines() {
        const Spines& s = pane_.spines;
        // The edge helpers take min and max, so the lines run along the pane's sides whichever way
        // the frame's coordinates are ordered.
        spine(s.left, left(), bottom(), left(), top());
        spine(s.right, right(), bottom(), right(), top());
        spine(s.bottom, left(), bottom(), right(), bottom());
        spine(s.top, left(), top(), right(), top());
    }

    void pane_title(const Sides& x_sides) {
        if (pane_.title.empty())
            return;
        // Only the x axis decorations are consulted, since they are the ones that can sit above
        // the pane.
        double base = top();
        if (!x_sides.high.empty)
            base = std::max(base, x_sides.high.y1);
        out_.push_back(TextPrim{place_text(pane_.title, (f_.x0 + f_.x1) / 2, base + PANE_TITLE_GAP,
                                           HAlign::center, VAlign::baseline, pane_.title_size,
                                           pane_.title_bold, LINE_SPACING, 0, RotationMode::box),
                                parse_color("black")});
    }

  private:
    // Min and max make these the true edges even when the frame's coordinates run backwards.
    double left() const { return std::min(f_.x0, f_.x1); }
    double right() const { return std::max(f_.x0, f_.x1); }
    double bottom() const { return std::min(f_.y0, f_.y1); }
    double top() const { return std::max(f_.y0, f_.y1); }

    void spine(const Spine& s, double x0, double y0, double x1, double y1) {
        if (!s.visible)
            return;
        out_.push_back(
            LinePrim{x0, y0, x1, y1, s.width, parse_color(s.color), LineStyle::solid, true});
    }

    void marks(const std::vector<double>& positions, const TickStyle& style, Side side,
               bool horizontal, Sides& sides) {
        // Written as !(length > 0) so a NaN length also skips the marks.
        if (side == Side::none || !(style.length > 0))
            return;
        Color color = parse_color(style.color);
        for (double p : positions) {
            for (bool high : {false, true}) {
                if (high ? !on_high(side) : !on_low(side))
                    continue;
                LinePrim line{.width = style.width, .color = color};
                if (horizontal) {
                    double x = f_.px(p);
                    double y = high ? top() : bottom();
                    line.x0 = line.x1 = x;
                    line.y0 = y;
                    // Marks point outward, away from the pane: upward from the top edge and
                    // downward from the bottom edge.
                    line.y1 = high ? y + style.length : y - style.length;
                } else {
                    double y = f_.py(p);
                    double x = high ? right() : left();
                    line.y0 = line.y1 = y;
                    line.x0 = x;
                    line.x1 = high ? x + style.length : x - style.length;
                }
                // The mark's extent feeds the side box that later keeps titles clear of it.
                add_to_box(high ? sides.high : sides.low, line);
                out_.push_back(line);
            }
        }
    }

    void labels(const Axis& axis, bool horizontal, Sides& sides) {
        if (axis.label_side == Side::none)
            return;
        // A label list of the wrong length fails: 5 ticks with 4 labels throws "x axis has 4 tick
        // labels for 5 ticks"; an empty list is allowed.
        if (!axis.labels.empty() && axis.labels.size() != axis.major.size()) {
            throw Error(std::string(horizontal ? "x" : "y") + " axis has " +
                        std::to_string(axis.labels.size()) + " tick labels for " +
                        std::to_string(axis.major.size()) + " ticks");
        }
        if (axis.labels.empty() && !axis.label_fn)
            return;
        double a = horizontal ? f_.data_x0 : f_.data_y0;
        double b = horizontal ? f_.data_x1 : f_.data_y1;
        double lo = std::min(a, b);
        double hi = std::max(a, b);
        double eps = (hi - lo) * 1e-9;
        Color color = parse_color(axis.label_color);
        // Labels start beyond the major mark, with a negative length counting as 0; the defaults
        // give 3.5 + 3.5 = 7 points from the pane edge.
        double offset = std::max(0.0, axis.major_style.length) + axis.major_style.pad;
        // This walks axis.major by index rather than the visible list, so that labels[i] stays
        // paired with its own tick.
        for (std::size_t i = 0; i < axis.major.size(); ++i) {
            double p = axis.major[i];
            if (!std::isfinite(p) || p < lo - eps || p > hi + eps)
                continue;
            // A given label list wins over label_fn.
            std::string text = axis.labels.empty() ? axis.label_fn(p) : axis.labels[i];
            for (bool high : {false, true}) {
                if (high ? !on_high(axis.label_side) : !on_low(axis.label_side))
                    continue;
                PlacedText placed;
                if (horizontal) {
                    HAlign ha = axis.label_ha.value_or(HAlign::center);
                    double y = high ? top() + offset : bottom() - offset;
                    placed = place_text(text, f_.px(p), y, ha, high ? VAlign::bottom : VAlign::top,
                                        axis.label_size, false, LINE_SPACING, axis.label_rotation,
                                        RotationMode::box);
                } else {
                    // By default, y labels are flush against the pane: right-aligned on the left
                    // side and left-aligned on the right side.
                    HAlign ha = axis.label_ha.value_or(high ? HAlign::left : HAlign::right);
                    double x = high ? right() + offset : left() - offset;
                    placed =
                        place_text(text, x, f_.py(p), ha, VAlign::center, axis.label_size, false,
                                   LINE_SPACING, axis.label_rotation, RotationMode::box);
                }
                (high ? sides.high : sides.low).add(placed.box);
                out_.push_back(TextPrim{std::move(placed), color});
            }
        }
    }

    const Pane& pane_;
    const Frame& f_;
    std::vector<Prim>& out_;
};

}  // namespace

// Builds every axis decoration of one pane: frame lines first, then the marks and labels of both
// axes, and only then the titles, which need the extents that build() returned.
std::vector<Prim> axis_prims(const Pane& pane, const Frame& frame) {
    std::vector<Prim> out;
    AxisBuilder builder(pane, frame, out);
    builder.spines();
    Sides x_sides = builder.build(pane.x_axis, true);
    Sides y_sides = builder.build(pane.y_axis, false);
    builder.title(pane.x_axis, true, x_sides);
    builder.title(pane.y_axis, false, y_sides);
    builder.pane_title(x_sides);
    return out;
}

}  // namespace quorvane::plot
