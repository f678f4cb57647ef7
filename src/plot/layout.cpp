/*
 * Lays out a figure on its page: each pane is checked and mapped to a frame, its axis, legend,
 * texts and tables become primitives in page points, and every primitive that may widen a tight
 * save is added to one counted box. Texts are measured line by line through the font module,
 * aligned as a block and then turned, and clipped left-aligned texts are first cut to what can
 * reach the clip's edge. The order inside lay_out matters: a pane's frame must exist before its
 * texts are anchored, because pane and data coordinates are read through it, while figure texts
 * get no frame.
 */
#include "plot/layout.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "plot/font.hpp"
#include "quorvane/error.hpp"

namespace quorvane::plot {
namespace {

bool finite(double v) {
    return std::isfinite(v);
}

// Always returns at least one line: an empty text gives one empty line, and a trailing line feed
// gives an empty last line that still takes a line step.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

void Box::add(double x, double y) {
    // The flag keeps the default zeros from counting as a point, so the first point sets both
    // corners.
    if (empty) {
        x0 = x1 = x;
        y0 = y1 = y;
        empty = false;
        return;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
}

// The other box's two corners are already its extremes, so adding them covers it; an empty box
// adds nothing.
void Box::add(const Box& other) {
    if (other.empty)
        return;
    add(other.x0, other.y0);
    add(other.x1, other.y1);
}

Frame pane_frame(const Figure& figure, const Pane& pane) {
    if (!(figure.width > 0) || !(figure.height > 0) || !finite(figure.width) ||
        !finite(figure.height)) {
        throw Error("figure size must be positive and finite");
    }
    if (!finite(pane.left) || !finite(pane.bottom) || !finite(pane.width) || !finite(pane.height)) {
        throw Error("pane placement must be finite");
    }
    // Equal ends would divide by zero in Frame::px and py; reversed ends are accepted and flip
    // that axis.
    if (!finite(pane.x_left) || !finite(pane.x_right) || pane.x_left == pane.x_right) {
        throw Error("pane x range must be finite and not empty");
    }
    if (!finite(pane.y_bottom) || !finite(pane.y_top) || pane.y_bottom == pane.y_top) {
        throw Error("pane y range must be finite and not empty");
    }
    // Pane placement is a fraction of the page. For example, a 6-inch width is 432 points, so left
    // 0.1 and width 0.8 give x0 43.2 and x1 388.8.
    double w = figure.width * POINTS_PER_INCH;
    double h = figure.height * POINTS_PER_INCH;
    Frame f;
    f.x0 = pane.left * w;
    f.x1 = (pane.left + pane.width) * w;
    f.y0 = pane.bottom * h;
    f.y1 = (pane.bottom + pane.height) * h;
    f.data_x0 = pane.x_left;
    f.data_x1 = pane.x_right;
    f.data_y0 = pane.y_bottom;
    f.data_y1 = pane.y_top;
    return f;
}

PlacedText place_text(std::string_view text, double x, double y, HAlign ha, VAlign va, double size,
                      bool bold, double line_spacing, double rotation, RotationMode mode) {
    PlacedText placed;
    placed.rotation = rotation;
    placed.size = size;
    placed.bold = bold;
    // Empty text or an unusable size gives no lines and an empty box, which adds nothing when
    // counted.
    if (text.empty() || !(size > 0) || !finite(size))
        return placed;

    std::vector<std::string_view> lines = split_lines(text);
    std::vector<double> widths;
    double block_w = 0;
    for (auto line : lines) {
        widths.push_back(line_width_pt(line, size, bold));
        block_w = std::max(block_w, widths.back());
    }
    FontMetrics m = font_metrics(size, bold);
    // The first baseline is at y 0 and each later one is a step lower. For example, three lines at
    // size 10 with spacing 1.2 give a step of 12, a last baseline at -24 and a bottom at -24 minus
    // the descent.
    double step = line_spacing * size;
    double n = static_cast<double>(lines.size());
    double top = m.ascent;
    double bottom = -(n - 1) * step - m.descent;
    double last_baseline = -(n - 1) * step;

    double rad = rotation * std::numbers::pi / 180.0;
    double c = std::cos(rad);
    double s = std::sin(rad);
    auto rot = [&](double px, double py) { return std::pair{c * px - s * py, s * px + c * py}; };

    // Offset applied to the unaligned block, in page points after rotation (box mode) or
    // before it (anchor mode).
    double ox = 0;
    double oy = 0;
    // In box mode the turned block's bounding box is aligned; otherwise the level block is aligned
    // and then turned about the anchor. With no rotation both give the same result, so the cheaper
    // branch is taken.
    bool turn_first = rotation != 0 && mode == RotationMode::box;
    if (!turn_first) {
        ox = ha == HAlign::left ? 0 : ha == HAlign::center ? -block_w / 2 : -block_w;
        // The last case, for any remaining alignment, puts the last line's baseline on the anchor.
        oy = va == VAlign::top      ? -top
             : va == VAlign::center ? -(top + bottom) / 2
             : va == VAlign::bottom ? -bottom
                                    : -last_baseline;
    } else {
        // Only the block's four corners are turned. For example, at 90 degrees, with width 50, top
        // 8 and bottom -2, they span x from -8 to 2, so left alignment shifts the block by 8.
        Box turned;
        for (auto [px, py] :
             {std::pair{0.0, bottom}, {block_w, bottom}, {0.0, top}, {block_w, top}}) {
            auto [rx, ry] = rot(px, py);
            turned.add(rx, ry);
        }
        ox = ha == HAlign::left     ? -turned.x0
             : ha == HAlign::center ? -(turned.x0 + turned.x1) / 2
                                    : -turned.x1;
        oy = va == VAlign::top      ? -turned.y1
             : va == VAlign::center ? -(turned.y0 + turned.y1) / 2
             : va == VAlign::bottom ? -turned.y0
                                    : -rot(0, last_baseline).second;
    }
    auto to_page = [&](double px, double py) {
        if (turn_first) {
            auto [rx, ry] = rot(px, py);
            return std::pair{x + ox + rx, y + oy + ry};
        }
        auto [rx, ry] = rot(px + ox, py + oy);
        return std::pair{x + rx, y + ry};
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each line is aligned inside the block by its own width, so centred lines of different
        // lengths share one centre.
        double lx = ha == HAlign::left     ? 0
                    : ha == HAlign::center ? (block_w - widths[i]) / 2
                                           : block_w - widths[i];
        auto [px, py] = to_page(lx, -static_cast<double>(i) * step);
        placed.lines.push_back({std::string(lines[i]), px, py});
    }
    // The box is built from the same four corners through the same transform as the lines, so it
    // matches what is drawn at any rotation.
    for (auto [px, py] : {std::pair{0.0, bottom}, {block_w, bottom}, {0.0, top}, {block_w, top}}) {
        auto [qx, qy] = to_page(px, py);
        placed.box.add(qx, qy);
    }
    return placed;
}

std::pair<double, double> text_anchor(const Text& text, const Frame* frame, const Figure& figure) {
    // Figure texts pass no frame, so a pane or data kind breaks out of the switch and ends in the
    // throw, as does any kind not listed.
    switch (text.coords) {
        case Coords::figure:
            return {text.x * figure.width * POINTS_PER_INCH,
                    text.y * figure.height * POINTS_PER_INCH};
        case Coords::pane:
            if (frame == nullptr)
                break;
            return {frame->x0 + text.x * (frame->x1 - frame->x0),
                    frame->y0 + text.y * (frame->y1 - frame->y0)};
        case Coords::data:
            if (frame == nullptr)
                break;
            return {frame->px(text.x), frame->py(text.y)};
    }
    throw Error("figure texts must use figure coordinates");
}

void add_to_box(Box& box, const Prim& prim) {
    if (const auto* line = std::get_if<LinePrim>(&prim)) {
        if (line->color.a <= 0 || !(line->width > 0))
            return;
        // Half the stroke width lies outside each end and side. Lines with no opacity or no width
        // add nothing, while a rectangle is always counted and adds its edge only when that edge
        // shows.
        double h = line->width / 2;
        box.add(std::min(line->x0, line->x1) - h, std::min(line->y0, line->y1) - h);
        box.add(std::max(line->x0, line->x1) + h, std::max(line->y0, line->y1) + h);
    } else if (const auto* rect = std::get_if<RectPrim>(&prim)) {
        double h = rect->edge.a > 0 && rect->edge_width > 0 ? rect->edge_width / 2 : 0;
        box.add(std::min(rect->x0, rect->x1) - h, std::min(rect->y0, rect->y1) - h);
        box.add(std::max(rect->x0, rect->x1) + h, std::max(rect->y0, rect->y1) + h);
    } else if (const auto* text = std::get_if<TextPrim>(&prim)) {
        box.add(text->text.box);
    }
}

namespace {

// A left-aligned, level text clipped to its pane or rectangle shows no more of each line than
// can reach the clip's right edge: only that part is measured and drawn, so a name of
// megabytes costs what fits. Empty when the whole text is kept.
std::string visible_part(const Text& t, const Frame& f, double anchor_x) {
    if (t.clip == Clip::none || t.rotation != 0 || t.ha != HAlign::left || !(t.size > 0))
        return {};
    double right = t.clip == Clip::pane ? std::max(f.x0, f.x1)
                                        : std::max(f.px(t.clip_rect.x0), f.px(t.clip_rect.x1));
    // The room to the clip edge, plus 2 points of slack, is divided by the narrowest advance. For
    // example, an edge at 300, an anchor at 100 and size 10 give 202 / 0.5 = 404, so 405
    // characters.
    double max_chars =
        std::ceil(std::max(0.0, right - anchor_x + 2.0) / (MIN_ADVANCE_EM * t.size)) + 1;
    // Every character takes at least one byte, so a text with no more bytes than the limit has no
    // line that could be cut.
    if (static_cast<double>(t.text.size()) <= max_chars)
        return {};
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = t.text.find('\n', start);
        std::string_view line = std::string_view(t.text).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        // Each line is cut on its own, and the line feeds are kept, so the line count and the
        // vertical layout are unchanged.
        out += shaping_text(line, max_chars);
        if (end == std::string::npos)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

Scene lay_out(const Figure& figure) {
    Scene scene;
    for (const Pane& pane : figure.panes) {
        ScenePane sp;
        sp.frame = pane_frame(figure, pane);
        const Frame& f = sp.frame;
        // The pane's frame is counted even when it draws nothing.
        scene.counted.add(std::min(f.x0, f.x1), std::min(f.y0, f.y1));
        scene.counted.add(std::max(f.x0, f.x1), std::max(f.y0, f.y1));
        if (pane.axis_on)
            sp.axis = axis_prims(pane, f);
        if (pane.legend)
            sp.legend = legend_prims(*pane.legend, f, figure);
        for (const Prim& p : sp.axis)
            add_to_box(scene.counted, p);
        for (const Prim& p : sp.legend)
            add_to_box(scene.counted, p);
        // One slot per artist keeps prepared[i] matched to artists[i]; artists that are neither
        // texts nor tables keep an empty slot.
        sp.prepared.resize(pane.artists.size());
        for (std::size_t i = 0; i < pane.artists.size(); ++i) {
            if (const auto* t = std::get_if<Text>(&pane.artists[i])) {
                auto [ax, ay] = text_anchor(*t, &f, figure);
                // An empty cut means the whole text is kept, so the original is laid out instead.
                std::string cut = visible_part(*t, f, ax);
                TextPrim prim{
                    place_text(cut.empty() ? std::string_view(t->text) : cut, ax, ay, t->ha, t->va,
                               t->size, t->bold, t->line_spacing, t->rotation, t->rotation_mode),
                    parse_color(t->color, t->alpha)};
                // Clipped text never widens the page.
                if (t->clip == Clip::none)
                    scene.counted.add(prim.text.box);
                sp.prepared[i].push_back(std::move(prim));
            } else if (const auto* table = std::get_if<Table>(&pane.artists[i])) {
                sp.prepared[i] = table_prims(*table, f);
                for (const Prim& p : sp.prepared[i])
                    add_to_box(scene.counted, p);
            }
        }
        scene.panes.push_back(std::move(sp));
    }
    for (const Text& t : figure.texts) {
        auto [ax, ay] = text_anchor(t, nullptr, figure);
        TextPrim prim{place_text(t.text, ax, ay, t.ha, t.va, t.size, t.bold, t.line_spacing,
                                 t.rotation, t.rotation_mode),
                      parse_color(t.color, t.alpha)};
        scene.counted.add(prim.text.box);  // figure texts have no pane to be clipped to
        scene.texts.push_back(std::move(prim));
    }
    return scene;
}

}  // namespace quorvane::plot
