/*
 * Computes the saved page rectangle: the laid-out scene's counted content, or else the full
 * figure, widened by a 0.1 inch margin on every side and converted to inches.
 */
#include "plot/figure.hpp"

#include "plot/layout.hpp"

namespace quorvane::plot {

namespace {
constexpr double PAGE_MARGIN_IN = 0.1;
}

Pane pane_by_edges(double left, double right, double bottom, double top) {
    Pane pane;
    pane.left = left;
    pane.bottom = bottom;
    pane.width = right - left;
    pane.height = top - bottom;
    return pane;
}

Box page_points(const Figure& figure, const Scene& scene) {
    Box b = scene.counted;
    // With nothing counted, the page falls back to the figure's full size in points, from (0, 0).
    if (b.empty) {
        b.add(0, 0);
        b.add(figure.width * POINTS_PER_INCH, figure.height * POINTS_PER_INCH);
    }
    double m = PAGE_MARGIN_IN * POINTS_PER_INCH;
    b.x0 -= m;
    b.y0 -= m;
    b.x1 += m;
    b.y1 += m;
    return b;
}

PageBox page_box(const Figure& figure) {
    Box b = page_points(figure, lay_out(figure));
    return {b.x0 / POINTS_PER_INCH, b.y0 / POINTS_PER_INCH, b.x1 / POINTS_PER_INCH,
            b.y1 / POINTS_PER_INCH};
}

}  // namespace quorvane::plot
