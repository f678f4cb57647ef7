/*
 * Tests the marker code table and how markers are drawn. `marker_shape(code, size)` turns a code
 * into a `MarkerShape` made of a circle radius, polygons, line segments and a `filled` flag. The
 * geometry tests fold every point of that shape into an `Extent` and compare it with bounds worked
 * out by hand at size 10. The drawing tests save a one-pane figure to PNG, read its pixels back,
 * and check the marker's position, size and fill.
 */
#include "plot/markers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plot/figure.hpp"
#include "png_file.hpp"
#include "quorvane/quorvane.hpp"
#include "test_files.hpp"

namespace quorvane::plot {
namespace {

// Bounding box of marker points. The bounds start inverted at ±1e9 so the first `add` sets both
// ends. A shape that adds nothing keeps the inverted bounds, which then fails every expected
// extent.
struct Extent {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    void add(Point p) {
        x0 = std::min(x0, p.first);
        x1 = std::max(x1, p.first);
        y0 = std::min(y0, p.second);
        y1 = std::max(y1, p.second);
    }
};

// A circle counts as its enclosing square of ±radius. Polygon vertices and both ends of each line
// segment are added as they are.
Extent extent_of(const MarkerShape& s) {
    Extent e;
    if (s.circle_radius > 0) {
        e.add({-s.circle_radius, -s.circle_radius});
        e.add({s.circle_radius, s.circle_radius});
    }
    for (const auto& poly : s.polygons) {
        for (const auto& p : poly)
            e.add(p);
    }
    for (const auto& [p, q] : s.lines) {
        e.add(p);
        e.add(q);
    }
    return e;
}

struct ShapeCase {
    const char* code;
    bool filled;
    double x0, x1, y0, y1;  // extent at size 10
};

// Worked bounds: "D" is a square of side 10 turned 45°, reaching 5√2 ≈ 7.071 on each axis. "p" and
// "*" have a top vertex at radius 5, so their lower vertices, 144° to each side, fall to −5·cos
// 36° ≈ −4.045. Their widest vertices reach ±5·sin 72° ≈ ±4.755.
TEST(MarkerShape, GeometryOfEveryCodeAtSize10) {
    const double d = 5 * std::sqrt(2.0);        // half diagonal of a square of side 10
    const double c30 = 5 * std::cos(M_PI / 6);  // 4.330
    const double p72 = 5 * std::sin(2 * M_PI / 5);
    const double c36 = 5 * std::cos(M_PI / 5);
    const double o8 = 5 * std::cos(M_PI / 8);
    const double x4 = 4 * 10.0 / 6 / std::sqrt(2.0);
    const ShapeCase cases[] = {
        {"o", true, -5, 5, -5, 5},
        {".", true, -2.5, 2.5, -2.5, 2.5},
        {"s", true, -5, 5, -5, 5},
        {"D", true, -d, d, -d, d},
        {"d", true, -0.6 * d, 0.6 * d, -d, d},
        {"^", true, -5, 5, -5, 5},
        {"v", true, -5, 5, -5, 5},
        {"<", true, -5, 5, -5, 5},
        {">", true, -5, 5, -5, 5},
        {"p", true, -p72, p72, -c36, 5},
        {"h", true, -c30, c30, -5, 5},
        {"H", true, -5, 5, -c30, c30},
        {"8", true, -o8, o8, -o8, o8},
        {"*", true, -p72, p72, -c36, 5},
        {"P", true, -5, 5, -5, 5},
        {"X", true, -x4, x4, -x4, x4},
        {"+", false, -5, 5, -5, 5},
        {"x", false, -5, 5, -5, 5},
        {"1", false, -c30, c30, -5, 2.5},
        {"2", false, -c30, c30, -2.5, 5},
        {"3", false, -5, 2.5, -c30, c30},
        {"4", false, -2.5, 5, -c30, c30},
        {"|", false, 0, 0, -5, 5},
        {"_", false, -5, 5, 0, 0},
    };
    // `SCOPED_TRACE` names the failing code in each message, since one loop covers all 24 codes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        MarkerShape s = marker_shape(c.code, 10);
        EXPECT_EQ(s.filled, c.filled);
        // Line-only codes must carry no fill geometry at all: no polygons and a zero circle
        // radius.
        if (!c.filled) {
            EXPECT_TRUE(s.polygons.empty() && s.circle_radius == 0);
        }
        Extent e = extent_of(s);
        EXPECT_NEAR(e.x0, c.x0, 1e-9);
        EXPECT_NEAR(e.x1, c.x1, 1e-9);
        EXPECT_NEAR(e.y0, c.y0, 1e-9);
        EXPECT_NEAR(e.y1, c.y1, 1e-9);
    }
}

// Shape coordinates have y pointing up. The first vertex of "^" is its apex at (0, 5), and the
// apex of ">" is at (5, 0).
TEST(MarkerShape, DiamondPointsUpAndTrianglesPointTheirWay) {
    auto up = marker_shape("^", 10).polygons[0];
    EXPECT_EQ(up[0], (Point{0, 5}));
    auto right = marker_shape(">", 10).polygons[0];
    EXPECT_EQ(right[0], (Point{5, 0}));
    auto diamond = marker_shape("D", 10).polygons[0];
    EXPECT_EQ(diamond.size(), 4u);
}

// The empty code draws nothing, the same as "none".
TEST(MarkerShape, NoneAndEmptyDrawNothing) {
    for (const char* code : {"none", ""}) {
        MarkerShape s = marker_shape(code, 10);
        EXPECT_EQ(s.circle_radius, 0);
        EXPECT_TRUE(s.polygons.empty());
        EXPECT_TRUE(s.lines.empty());
    }
}

// Codes are matched exactly and case-sensitively, so "None" fails even though "none" is accepted.
// Doubled codes, spelled-out names and a space also fail, and each message quotes the code as it
// was given.
TEST(MarkerShape, UnknownCodesFailWithTheCodeQuoted) {
    for (const char* code : {"Q", "oo", "None", "diamond", "0", " "}) {
        try {
            marker_shape(code, 10);
            ADD_FAILURE() << code << " accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "unknown marker code '" + std::string(code) + "'");
        }
    }
}

// A marker of size 20 pt at the middle of a 1 in pane, saved at 144 dpi: the centre of its
// red pixels is the point, and its extent is the size.
TEST(MarkerDrawing, MarkersAreCentredOnTheirPointAndSizedInPoints) {
    testing::TempDir dir;
    struct DrawCase {
        const char* code;
        double width_px;  // expected width of the painted shape
    };
    // 20 pt at 144 dpi is 20 / 72 · 144 = 40 px. The turned square "D" spans its diagonal, 40√2 ≈
    // 56.6 px.
    for (DrawCase c : {DrawCase{"o", 40}, {"s", 40}, {"D", 40 * std::sqrt(2.0)}, {"P", 40}}) {
        SCOPED_TRACE(c.code);
        Figure fig{.width = 1, .height = 1};
        Pane& pane = fig.add_pane(pane_by_edges(0, 1, 0, 1));
        pane.axis_on = false;
        pane.x_left = 0;
        pane.x_right = 7;  // scales differ: the size must not follow the data
        pane.y_bottom = 0;
        pane.y_top = 1;
        pane.add(Marker{.x = 3.5, .y = 0.5, .code = c.code, .size = 20, .face = "#FF0000"});
        std::string path = dir.file("m.png");
        save(fig, path, 144);
        auto img = testing::read_png(path);
        ASSERT_EQ(img.width, 173u);  // (1 + 0.2) in at 144 dpi
        double sum = 0, sx = 0, sy = 0;
        double min_x = 1e9, max_x = -1e9;
        for (std::uint32_t y = 0; y < img.height; ++y) {
            for (std::uint32_t x = 0; x < img.width; ++x) {
                auto p = img.at(x, y);
                double w = (255 - p.g) / 255.0;  // red paint: green falls from 255 to 0
                if (w <= 0)
                    continue;
                sum += w;
                sx += w * (x + 0.5);
                sy += w * (y + 0.5);
                // Only pixels more than half painted count towards the width, so faint antialiased
                // edge pixels do not widen it.
                if (w > 0.5) {
                    min_x = std::min<double>(min_x, x);
                    max_x = std::max<double>(max_x, x + 1);
                }
            }
        }
        ASSERT_GT(sum, 0);
        // The pane fills the 1 in figure, which sits 0.1 in inside the page. Data x 3.5 is the
        // middle of 0..7, so the marker is 0.5 in into the pane: 0.6 in · 144 = 86.4 px.
        EXPECT_NEAR(sx / sum, 86.4, 0.05);  // 0.6 in from the page's left edge
        EXPECT_NEAR(sy / sum, 86.4, 0.05);  // 0.6 in from its top edge
        // 1.5 px of slack covers antialiasing at both edges.
        EXPECT_NEAR(max_x - min_x, c.width_px, 1.5);
    }
}

// A "+" of size 40 pt with a red face, drawn once with no edge and once with a blue edge of width
// 4.
TEST(MarkerDrawing, LineOnlyMarkersShowOnlyTheirEdge) {
    testing::TempDir dir;
    for (const char* edge : {"none", "#0000FF"}) {
        Figure fig{.width = 1, .height = 1};
        Pane& pane = fig.add_pane(pane_by_edges(0, 1, 0, 1));
        pane.axis_on = false;
        pane.add(Marker{.x = 0.5,
                        .y = 0.5,
                        .code = "+",
                        .size = 40,
                        .face = "#FF0000",
                        .edge = edge,
                        .edge_width = 4});
        std::string path = dir.file("m.png");
        save(fig, path, 72);
        auto img = testing::read_png(path);
        auto centre = img.at(43, 43);    // 0.6 in at 72 dpi
        // The pixel (50, 36) is 7 px right of and above the centre: off both arms of the cross.
        auto quadrant = img.at(50, 36);  // inside a square marker, outside the cross
        // 765 is 3 · 255, a white pixel.
        EXPECT_EQ(quadrant.r + quadrant.g + quadrant.b, 765) << "a line-only code was filled";
        // With no edge, the red face is not painted either, so the centre stays white.
        if (std::string(edge) == "none") {
            EXPECT_EQ(centre.r + centre.g + centre.b, 765);
        } else {
            EXPECT_EQ(centre.b, 255);
            EXPECT_LT(centre.r, 10);
        }
    }
}

}  // namespace
}  // namespace quorvane::plot
