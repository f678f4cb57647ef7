/*
 * Paints a prepared Scene onto a Cairo context in a fixed order: first the figure background over
 * the whole surface, then each pane's background with its axis, artists and legend sorted by z,
 * then the figure's texts sorted by z. Painter converts page points (y up) into Cairo's y-down
 * space through dx and dy. It treats scene.panes, scene.texts and each pane's prepared list as
 * index-parallel to figure.panes, figure.texts and pane.artists. When a visible box is given,
 * anything whose box misses it is skipped, and long lines and texts are cut to it. Under
 * Translucency::flatten, partial alpha is composited over base_, which tracks the page and pane
 * backgrounds. check turns Cairo errors into Error, and paint_figure calls end_drawing whether
 * painting succeeds or throws.
 */
#include "plot/paint.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <type_traits>

#include "plot/font.hpp"
#include "plot/markers.hpp"
#include "quorvane/error.hpp"

namespace quorvane::plot {
namespace {

// Dash patterns in multiples of the line width.
constexpr std::array<double, 2> DASHED{3.7, 1.6};
constexpr std::array<double, 2> DOTTED{1.0, 1.65};
constexpr std::array<double, 4> DASH_DOT{6.4, 1.6, 1.0, 1.6};

class Painter {
  public:
    // figure, page and visible are held by reference or pointer, so they must outlive the Painter.
    // shape_titles may be null, in which case no titles are collected.
    Painter(cairo_t* cr, const Figure& figure, const Box& page, const Box* visible,
            Translucency translucency, std::vector<ShapeTitle>* shape_titles)
        : cr_(cr),
          figure_(figure),
          page_(page),
          visible_(visible),
          flatten_(translucency == Translucency::flatten),
          shape_titles_(shape_titles) {}

    void paint(const Scene& scene) {
        Color bg = parse_color(figure_.background);
        // When flattening, a translucent background is composited over white, so the page itself
        // ends up opaque.
        if (flatten_ && bg.a > 0)
            bg = over(bg, WHITE);
        cairo_set_source_rgba(cr_, bg.r, bg.g, bg.b, bg.a);
        cairo_paint(cr_);
        // What shows through a translucent colour: the page's colour on white paper.
        page_base_ = bg.a > 0 ? bg : WHITE;
        // base_ restarts from the page for each pane, so one pane's background never tints another
        // pane's flattened colours.
        for (std::size_t i = 0; i < figure_.panes.size(); ++i) {
            base_ = page_base_;
            pane(figure_.panes[i], scene.panes[i]);
        }
        base_ = page_base_;
        std::vector<std::size_t> order(figure_.texts.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // The sort is stable, so texts of equal z keep figure order: z values 1, 0, 1 paint texts
        // 1, 0, 2.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return figure_.texts[a].z < figure_.texts[b].z;
        });
        for (std::size_t i : order) {
            if (shows(scene.texts[i].text.box))
                text(scene.texts[i]);
        }
        check();
    }

  private:
    // Page points (y up) to Cairo user space (y down from the page's top-left).
    double dx(double x) const { return x - page_.x0; }
    // With page y1 at 800, page y 790 maps to 10 down from the top.
    double dy(double y) const { return page_.y1 - y; }

    void check() {
        // Cairo's status stays set once an error happens, so one check after a batch of calls
        // catches a failure anywhere in that batch.
        cairo_status_t status = cairo_status(cr_);
        if (status != CAIRO_STATUS_SUCCESS) {
            throw Error(std::string("drawing failed: ") + cairo_status_to_string(status));
        }
    }

    // Whether a page box reaches into the visible part (with room for antialiasing).
    bool shows(const Box& b) const {
        if (visible_ == nullptr)
            return true;
        // With a visible strip present, an empty box has nothing to show.
        if (b.empty)
            return false;
        constexpr double slack = 2.0;
        // An inclusive overlap test on both axes.
        return b.x1 >= visible_->x0 - slack && b.x0 <= visible_->x1 + slack &&
               b.y1 >= visible_->y0 - slack && b.y0 <= visible_->y1 + slack;
    }

    bool shows(const Prim& p) const {
        if (visible_ == nullptr)
            return true;
        Box b;
        add_to_box(b, p);
        return shows(b);
    }

    // The page box an artist can paint into, line widths and marker sizes included.
    static Box reach(const Artist& artist, const std::vector<Prim>& prepared, const Frame& f) {
        Box b;
        auto point = [&](double x, double y, double grow) {
            b.add(f.px(x) - grow, f.py(y) - grow);
            b.add(f.px(x) + grow, f.py(y) + grow);
        };
        std::visit(
            [&](const auto& a) {
                using T = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<T, VLine>) {
                    // Vertical lines span the frame's full height. Growing by the whole width
                    // rather than half keeps the box on the generous side.
                    b.add(f.px(a.x) - a.width, f.y0);
                    b.add(f.px(a.x) + a.width, f.y1);
                } else if constexpr (std::is_same_v<T, HLine>) {
                    b.add(f.x0, f.py(a.y) - a.width);
                    b.add(f.x1, f.py(a.y) + a.width);
                } else if constexpr (std::is_same_v<T, Band>) {
                    // Bands span the frame's full width.
                    b.add(f.x0, f.py(a.y0));
                    b.add(f.x1, f.py(a.y1));
                } else if constexpr (std::is_same_v<T, Segment>) {
                    point(a.x0, a.y0, a.width);
                    point(a.x1, a.y1, a.width);
                } else if constexpr (std::is_same_v<T, Rect>) {
                    point(a.x, a.y, a.edge_width);
                    point(a.x + a.w, a.y + a.h, a.edge_width);
                } else if constexpr (std::is_same_v<T, RoundedBox>) {
                    // abs makes the box cover the padded outline whichever sign pad has.
                    double pad = std::abs(a.pad);
                    double xa = std::min(a.x, a.x + a.w) - pad;
                    double xb = std::max(a.x, a.x + a.w) + pad;
                    double ya = std::min(a.y, a.y + a.h) - pad;
                    double yb = std::max(a.y, a.y + a.h) + pad;
                    point(xa, ya, a.edge_width);
                    point(xb, yb, a.edge_width);
                } else if constexpr (std::is_same_v<T, Marker>) {
                    // size is the marker's full span, so growing by it covers the shape with room
                    // to spare.
                    point(a.x, a.y, a.size + a.edge_width);
                } else if constexpr (std::is_same_v<T, Curve>) {
                    // A Bézier curve stays inside the hull of its four points, so the box of those
                    // points covers the curve.
                    point(a.x0, a.y0, a.width);
                    point(a.cx0, a.cy0, a.width);
                    point(a.cx1, a.cy1, a.width);
                    point(a.x1, a.y1, a.width);
                } else if constexpr (std::is_same_v<T, Bar>) {
                    double left = a.align == BarAlign::center ? a.x - a.width / 2 : a.x;
                    point(left, a.bottom, a.edge_width);
                    point(left + a.width, a.bottom + a.height, a.edge_width);
                } else {
                    // Text, Table and any other artist are bounded by their prepared prims.
                    for (const Prim& p : prepared)
                        add_to_box(b, p);
                }
            },
            artist);
        return b;
    }

    static constexpr Color WHITE{1, 1, 1, 1};

    // `top` painted over the opaque `bottom`.
    static Color over(const Color& top, const Color& bottom) {
        // Over compositing onto an opaque colour: red at alpha 0.25 over white gives (1, 0.75,
        // 0.75, 1).
        auto mix = [&](double t, double b) { return top.a * t + (1 - top.a) * b; };
        return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 1};
    }

    void source(const Color& c) {
        // Only partial alpha is flattened; fully transparent and opaque colours pass through
        // unchanged.
        if (flatten_ && c.a > 0 && c.a < 1) {
            Color o = over(c, base_);
            cairo_set_source_rgb(cr_, o.r, o.g, o.b);
        } else {
            cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
        }
    }

    void line_style(double width, LineStyle style, cairo_line_cap_t cap) {
        cairo_set_line_width(cr_, width);
        cairo_set_line_cap(cr_, cap);
        const double* pattern = nullptr;
        int n = 0;
        switch (style) {
            case LineStyle::solid:
                break;
            case LineStyle::dashed:
                pattern = DASHED.data();
                n = 2;
                break;
            case LineStyle::dotted:
                pattern = DOTTED.data();
                n = 2;
                break;
            case LineStyle::dash_dot:
                pattern = DASH_DOT.data();
                n = 4;
                break;
        }
        // Sized for the longest pattern. solid leaves n at 0, which turns dashing off.
        double scaled[4];
        // Dash lengths scale with the line width: dashed at width 2 becomes 7.4 on and 3.2 off.
        for (int i = 0; i < n; ++i)
            scaled[i] = pattern[i] * width;
        cairo_set_dash(cr_, scaled, n, dash_offset_);
    }

    // Strokes the current path when the colour and width show anything.
    void stroke(const Color& c, double width, LineStyle style,
                cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT, bool preserve = false) {
        // An invisible stroke still discards the path unless asked to keep it, so the next path
        // does not start with this one's segments.
        if (c.a > 0 && width > 0) {
            source(c);
            line_style(width, style, cap);
            preserve ? cairo_stroke_preserve(cr_) : cairo_stroke(cr_);
        } else if (!preserve) {
            cairo_new_path(cr_);
        }
    }

    // Strokes a straight line between page points. When only part of the page is painted,
    // the line is first cut to that part, with the dash pattern shifted so that dashes
    // stay where they would be on the whole line: a dotted line across a very tall page
    // then costs only what one strip shows.
    void line(double x0, double y0, double x1, double y1, const Color& c, double width,
              LineStyle style, cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT) {
        double t0 = 0;
        double t1 = 1;
        if (visible_ != nullptr) {
            // Growing by the width plus 2 keeps thick ends and antialiasing that spill into the
            // strip.
            double grow = width + 2.0;
            double lo[2] = {visible_->x0 - grow, visible_->y0 - grow};
            double hi[2] = {visible_->x1 + grow, visible_->y1 + grow};
            double start[2] = {x0, y0};
            double delta[2] = {x1 - x0, y1 - y0};
            // On each axis, the slab between lo and hi narrows the parameter range [t0, t1]. A
            // line with no extent on an axis lies either wholly inside that slab or wholly outside
            // it.
            for (int k = 0; k < 2; ++k) {
                if (delta[k] == 0) {
                    if (start[k] < lo[k] || start[k] > hi[k])
                        return;
                    continue;
                }
                // An x running from 0 to 100 against a slab from 20 to 50 gives a of 0.2 and b of
                // 0.5.
                double a = (lo[k] - start[k]) / delta[k];
                double b = (hi[k] - start[k]) / delta[k];
                if (a > b)
                    std::swap(a, b);
                t0 = std::max(t0, a);
                t1 = std::min(t1, b);
            }
            // No parameter lies inside both slabs, so nothing reaches the strip and no path is
            // built.
            if (t0 > t1)
                return;
        }
        double length = std::hypot(x1 - x0, y1 - y0);
        cairo_move_to(cr_, dx(x0 + t0 * (x1 - x0)), dy(y0 + t0 * (y1 - y0)));
        cairo_line_to(cr_, dx(x0 + t1 * (x1 - x0)), dy(y0 + t1 * (y1 - y0)));
        // Starting the dash pattern t0·length in keeps the dashes where they fall on the whole
        // line; the example above starts 20 points in.
        dash_offset_ = t0 * length;
        stroke(c, width, style, cap);
        // Reset so that later strokes start their pattern at 0.
        dash_offset_ = 0;
    }

    // Fills then strokes the current path.
    void fill_and_stroke(const Color& face, const Color& edge, double edge_width,
                         LineStyle style = LineStyle::solid) {
        if (face.a > 0) {
            source(face);
            // Keeps the path for the edge stroke that follows.
            cairo_fill_preserve(cr_);
        }
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
        stroke(edge, edge_width, style);
        cairo_new_path(cr_);
    }

    void clip_to(double x0, double y0, double x1, double y1) {
        // Corners may come in any order; the Cairo top-left is the smaller x and the larger page
        // y. The clip intersects any earlier clip and lasts until the caller's cairo_restore.
        cairo_rectangle(cr_, dx(std::min(x0, x1)), dy(std::max(y0, y1)), std::abs(x1 - x0),
                        std::abs(y1 - y0));
        cairo_clip(cr_);
    }

    void pane(const Pane& pane, const ScenePane& sp) {
        const Frame& f = sp.frame;
        // The pane background is painted only when its axis is on. It then becomes what later
        // translucent colours in this pane are flattened over.
        if (pane.axis_on) {
            Color bg = parse_color(pane.background);
            if (bg.a > 0) {
                cairo_rectangle(cr_, dx(f.x0), dy(f.y1), f.x1 - f.x0, f.y1 - f.y0);
                fill_and_stroke(bg, {}, 0);
                base_ = over(bg, base_);
            }
        }
        // Axis decorations go before artists of equal z, the legend after them.
        enum class Kind { axis, artist, legend };
        struct Item {
            double z;
            Kind kind;
            std::size_t index;
        };
        std::vector<Item> items;
        // Items are pushed as axis, then artists, then legend, so the stable sort keeps that order
        // among equal z.
        if (!sp.axis.empty())
            items.push_back({pane.axis_z, Kind::axis, 0});
        for (std::size_t i = 0; i < pane.artists.size(); ++i) {
            double z = std::visit([](const auto& a) { return a.z; }, pane.artists[i]);
            items.push_back({z, Kind::artist, i});
        }
        if (!sp.legend.empty())
            items.push_back({pane.legend->z, Kind::legend, 0});
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.z < b.z; });
        for (const Item& item : items) {
            // Artists whose reach misses the visible strip are skipped before any Cairo state
            // changes.
            if (item.kind == Kind::artist &&
                !shows(reach(pane.artists[item.index], sp.prepared[item.index], f))) {
                continue;
            }
            // Saving and restoring around each item keeps one item's clip, dash and join settings
            // from leaking into the next.
            cairo_save(cr_);
            if (item.kind == Kind::axis) {
                for (const Prim& p : sp.axis) {
                    if (shows(p))
                        prim(p);
                }
            } else if (item.kind == Kind::legend) {
                for (const Prim& p : sp.legend) {
                    if (shows(p))
                        prim(p);
                }
            } else {
                artist(pane.artists[item.index], sp.prepared[item.index], f);
            }
            cairo_restore(cr_);
            // A failure is caught after each item rather than at the end of the pane.
            check();
        }
    }

    void artist(const Artist& a, const std::vector<Prim>& prepared, const Frame& f) {
        // Dispatches to the draw overload for the artist's type.
        std::visit([&](const auto& x) { draw(x, prepared, f); }, a);
    }

    void clip_pane(bool clip, const Frame& f) {
        if (clip)
            clip_to(f.x0, f.y0, f.x1, f.y1);
    }

    void draw(const VLine& a, const std::vector<Prim>&, const Frame& f) {
        clip_pane(a.clip, f);
        line(f.px(a.x), f.y0, f.px(a.x), f.y1, parse_color(a.color, a.alpha), a.width, a.style);
    }

    void draw(const HLine& a, const std::vector<Prim>&, const Frame& f) {
        clip_pane(a.clip, f);
        line(f.x0, f.py(a.y), f.x1, f.py(a.y), parse_color(a.color, a.alpha), a.width, a.style);
    }

    void draw(const Band& a, const std::vector<Prim>&, const Frame& f) {
        clip_pane(a.clip, f);
        // Both edges go through the page flip before min is taken, since the flip reverses their
        // order.
        double y0 = dy(f.py(a.y0));
        double y1 = dy(f.py(a.y1));
        cairo_rectangle(cr_, dx(f.x0), std::min(y0, y1), f.x1 - f.x0, std::abs(y1 - y0));
        fill_and_stroke(parse_color(a.color, a.alpha), {}, 0);
    }

    void draw(const Segment& a, const std::vector<Prim>&, const Frame& f) {
        clip_pane(a.clip, f);
        line(f.px(a.x0), f.py(a.y0), f.px(a.x1), f.py(a.y1), parse_color(a.color, a.alpha), a.width,
             a.style);
    }

    void rect_path(double x0, double y0, double x1, double y1) {
        double l = std::min(x0, x1);
        double t = std::min(y0, y1);
        cairo_rectangle(cr_, l, t, std::abs(x1 - x0), std::abs(y1 - y0));
    }

    void draw(const Rect& a, const std::vector<Prim>&, const Frame& f) {
        clip_pane(a.clip, f);
        rect_path(dx(f.px(a.x)), dy(f.py(a.y)), dx(f.px(a.x + a.w)), dy(f.py(a.y + a.h)));
        Color face = parse_color(a.face, a.alpha);
        // While titles are being collected, each titled rect with a visible face is recorded and
        // painted in the key colour for its index instead: the third such rect gets key 2. Once
        // MAX_SHAPE_TITLES is reached, rects keep their own face.
        if (shape_titles_ != nullptr && !a.title.empty() && face.a > 0 &&
            shape_titles_->size() < MAX_SHAPE_TITLES) {
            shape_titles_->push_back({a.title, face});
            face = shape_title_key(shape_titles_->size() - 1);
        }
        fill_and_stroke(face, parse_color(a.edge, a.alpha), a.edge_width, a.style);
    }

    void draw(const RoundedBox& a, const std::vector<Prim>&, const Frame& f) {
        clip_pane(a.clip, f);
        // The padded box in data units, then on the page.
        double xa = std::min(a.x, a.x + a.w) - a.pad;
        double xb = std::max(a.x, a.x + a.w) + a.pad;
        double ya = std::min(a.y, a.y + a.h) - a.pad;
        double yb = std::max(a.y, a.y + a.h) + a.pad;
        double l = std::min(dx(f.px(xa)), dx(f.px(xb)));
        double r = std::max(dx(f.px(xa)), dx(f.px(xb)));
        double t = std::min(dy(f.py(ya)), dy(f.py(yb)));
        double b = std::max(dy(f.py(ya)), dy(f.py(yb)));
        // Corner radii on the page: the data radius scaled separately along each axis.
        double rx = std::min(std::abs(a.radius * f.scale_x()), (r - l) / 2);
        double ry = std::min(std::abs(a.radius * f.scale_y()), (b - t) / 2);
        // The negated tests also send a NaN radius to a plain rectangle.
        if (!(rx > 0) || !(ry > 0)) {
            cairo_rectangle(cr_, l, t, r - l, b - t);
        } else {
            constexpr double pi = std::numbers::pi;
            // Each corner is a quarter of the unit circle scaled by rx and ry, giving an
            // elliptical arc. The restore undoes the transform but keeps the path.
            auto corner = [&](double cx, double cy, double a0) {
                cairo_save(cr_);
                cairo_translate(cr_, cx, cy);
                cairo_scale(cr_, rx, ry);
                cairo_arc(cr_, 0, 0, 1, a0, a0 + pi / 2);
                cairo_restore(cr_);
            };
            // A fresh sub-path, so the first arc does not join a leftover current point.
            cairo_new_sub_path(cr_);
            // Corners go top-right, bottom-right, bottom-left, top-left, which is clockwise on the
            // y-down page.
            corner(r - rx, t + ry, -pi / 2);
            corner(r - rx, b - ry, 0);
            corner(l + rx, b - ry, pi / 2);
            corner(l + rx, t + ry, pi);
            cairo_close_path(cr_);
        }
        fill_and_stroke(parse_color(a.face, a.alpha), parse_color(a.edge, a.alpha), a.edge_width,
                        a.style);
    }

    void draw(const Marker& a, const std::vector<Prim>&, const Frame& f) {
        // The shape is built before the size test, so an unknown code throws even for a marker
        // that would draw nothing.
        MarkerShape shape = marker_shape(a.code, a.size);
        Color face = parse_color(a.face, a.alpha);
        Color edge = parse_color(a.edge, a.alpha);
        // NaN, infinite, zero and negative sizes draw nothing.
        if (!std::isfinite(a.size) || !(a.size > 0))
            return;
        clip_pane(a.clip, f);
        double cx = dx(f.px(a.x));
        double cy = dy(f.py(a.y));
        // Shapes are y-up around the centre; the page's y runs down.
        if (shape.circle_radius > 0) {
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, cx, cy, shape.circle_radius, 0, 2 * std::numbers::pi);
        }
        for (const auto& poly : shape.polygons) {
            cairo_move_to(cr_, cx + poly[0].first, cy - poly[0].second);
            for (std::size_t i = 1; i < poly.size(); ++i) {
                cairo_line_to(cr_, cx + poly[i].first, cy - poly[i].second);
            }
            cairo_close_path(cr_);
        }
        // A filled shape's circle and polygons share one path and are filled and edged together.
        if (shape.filled) {
            fill_and_stroke(face, edge, a.edge_width);
            return;
        }
        for (const auto& [p, q] : shape.lines) {
            cairo_move_to(cr_, cx + p.first, cy - p.second);
            cairo_line_to(cr_, cx + q.first, cy - q.second);
        }
        // Line-only shapes are drawn in the edge colour with no fill.
        stroke(edge, a.edge_width, LineStyle::solid);
    }

    void draw(const Curve& a, const std::vector<Prim>&, const Frame& f) {
        clip_pane(a.clip, f);
        cairo_move_to(cr_, dx(f.px(a.x0)), dy(f.py(a.y0)));
        cairo_curve_to(cr_, dx(f.px(a.cx0)), dy(f.py(a.cy0)), dx(f.px(a.cx1)), dy(f.py(a.cy1)),
                       dx(f.px(a.x1)), dy(f.py(a.y1)));
        // Round joins here, unlike the miter joins that fill_and_stroke sets.
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        stroke(parse_color(a.color, a.alpha), a.width, a.style);
    }

    void draw(const Bar& a, const std::vector<Prim>&, const Frame& f) {
        clip_pane(a.clip, f);
        // Centred bars straddle x: x 3 with width 0.8 spans 2.6 to 3.4.
        double left = a.align == BarAlign::center ? a.x - a.width / 2 : a.x;
        rect_path(dx(f.px(left)), dy(f.py(a.bottom)), dx(f.px(left + a.width)),
                  dy(f.py(a.bottom + a.height)));
        fill_and_stroke(parse_color(a.face, a.alpha), parse_color(a.edge, a.alpha), a.edge_width);
    }

    void draw(const Text& a, const std::vector<Prim>& prepared, const Frame& f) {
        // Text clips to the pane or to clip_rect given in data units; any other clip value adds no
        // clip.
        if (a.clip == Clip::pane) {
            clip_to(f.x0, f.y0, f.x1, f.y1);
        } else if (a.clip == Clip::rect) {
            clip_to(f.px(a.clip_rect.x0), f.py(a.clip_rect.y0), f.px(a.clip_rect.x1),
                    f.py(a.clip_rect.y1));
        }
        for (const Prim& p : prepared)
            prim(p);
    }

    // Tables paint their prepared prims without clipping.
    void draw(const Table&, const std::vector<Prim>& prepared, const Frame&) {
        for (const Prim& p : prepared)
            prim(p);
    }

    void text(const TextPrim& t) {
        // Transparent text is skipped before any other work.
        if (t.color.a <= 0)
            return;
        source(t.color);
        // Rotation is given in degrees.
        double rad = t.text.rotation * std::numbers::pi / 180.0;
        FontMetrics metrics = font_metrics(t.text.size, t.text.bold);
        for (const PlacedLine& line : t.text.lines) {
            if (line.text.empty())
                continue;
            // A strip paints only the lines that reach into it, and of a line only as much
            // as can reach the right edge of what is painted: a text block of 100 000 lines
            // or a name of megabytes costs what is seen, not what is written.
            double right = visible_ != nullptr ? visible_->x1 : page_.x1;
            double room = std::numeric_limits<double>::infinity();
            // Culling and the room limit apply only to unrotated lines; rotated lines get
            // unlimited room and are never culled.
            if (rad == 0) {
                constexpr double slack = 2.0;
                // A line counts as spanning from descent below line.y to ascent above it.
                if (visible_ != nullptr &&
                    (line.y + metrics.ascent < visible_->y0 - slack ||
                     line.y - metrics.descent > visible_->y1 + slack || line.x > right + slack))
                    continue;
                // The width left before the painted part's right edge, passed on to draw_line.
                room = right + slack - line.x;
            }
            cairo_save(cr_);
            cairo_translate(cr_, dx(line.x), dy(line.y));
            if (rad != 0)
                cairo_rotate(cr_, -rad);
            draw_line(cr_, line.text, t.text.size, t.text.bold, room);
            cairo_restore(cr_);
        }
    }

    void prim(const Prim& p) {
        if (const auto* l = std::get_if<LinePrim>(&p)) {
            line(l->x0, l->y0, l->x1, l->y1, l->color, l->width, l->style,
                 l->square_cap ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
        } else if (const auto* rect = std::get_if<RectPrim>(&p)) {
            // Rects that would show neither fill nor edge are skipped, such as the legend's
            // bounding box.
            if (rect->face.a <= 0 && (rect->edge.a <= 0 || !(rect->edge_width > 0)))
                return;
            rect_path(dx(rect->x0), dy(rect->y0), dx(rect->x1), dy(rect->y1));
            fill_and_stroke(rect->face, rect->edge, rect->edge_width);
        } else if (const auto* t = std::get_if<TextPrim>(&p)) {
            text(*t);
        }
    }

    cairo_t* cr_;
    const Figure& figure_;
    const Box& page_;
    const Box* visible_;
    bool flatten_;
    std::vector<ShapeTitle>* shape_titles_;
    // page_base_ is what translucent colours flatten over outside panes; base_ plays the same role
    // inside the current pane.
    Color page_base_ = WHITE;
    Color base_ = WHITE;
    // Non-zero only while line() strokes a cut line.
    double dash_offset_ = 0;
};

}  // namespace

// Parses every colour field an artist type has and, for markers, builds the shape, discarding the
// results. Any error those calls raise comes out from here; for example, marker_shape throws on
// unknown codes.
void check_artists(const Figure& figure) {
    for (const Pane& pane : figure.panes) {
        for (const Artist& artist : pane.artists) {
            std::visit(
                [](const auto& a) {
                    using T = std::decay_t<decltype(a)>;
                    if constexpr (requires { a.color; })
                        parse_color(a.color);
                    if constexpr (requires { a.face; })
                        parse_color(a.face);
                    if constexpr (requires { a.edge; })
                        parse_color(a.edge);
                    if constexpr (std::is_same_v<T, Marker>)
                        marker_shape(a.code, a.size);
                },
                artist);
        }
    }
}

void paint_figure(cairo_t* cr, const Figure& figure, const Scene& scene, const Box& page,
                  const Box* visible, Translucency translucency,
                  std::vector<ShapeTitle>* shape_titles) {
    Painter painter(cr, figure, page, visible, translucency, shape_titles);
    // end_drawing runs whether painting completes or throws, and the catch rethrows the original
    // exception.
    try {
        painter.paint(scene);
    } catch (...) {
        end_drawing();
        throw;
    }
    end_drawing();
}

}  // namespace quorvane::plot
