/*
 * Turns a marker code and a size into outlines in points around the origin, with y upwards; the
 * size is the marker's full span and h is half of it. Filled codes give a circle radius or closed
 * polygons, while line codes clear filled and give segments. regular builds evenly spaced vertices
 * on a circle, turned rotates them, and spokes joins the centre to a triangle's corners. Codes
 * longer than one character, apart from "none", and unknown single characters all reach the final
 * throw. Painter::draw(Marker) flips y when it places the points.
 */
#include "plot/markers.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "quorvane/error.hpp"
#include "support/json.hpp"

namespace quorvane::plot {
namespace {

// Vertex k sits at first_angle_deg + 360k/n degrees, counterclockwise: n 4 starting from 45 gives
// 45, 135, 225 and 315. An n of zero or less gives no points.
std::vector<Point> regular(int n, double radius, double first_angle_deg) {
    std::vector<Point> pts;
    for (int k = 0; k < n; ++k) {
        double a = (first_angle_deg + 360.0 * k / n) * std::numbers::pi / 180.0;
        pts.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return pts;
}

// Rotates counterclockwise about the origin. nx holds the new x, because the new y still needs the
// old one.
std::vector<Point> turned(std::vector<Point> pts, double deg) {
    double a = deg * std::numbers::pi / 180.0;
    for (auto& [x, y] : pts) {
        double nx = x * std::cos(a) - y * std::sin(a);
        y = x * std::sin(a) + y * std::cos(a);
        x = nx;
    }
    return pts;
}

// Three spokes from the centre to the corners of a triangle pointing at `first_deg`.
std::vector<std::pair<Point, Point>> spokes(double r, double first_deg) {
    std::vector<std::pair<Point, Point>> lines;
    for (const Point& p : regular(3, r, first_deg))
        lines.push_back({{0, 0}, p});
    return lines;
}

}  // namespace

MarkerShape marker_shape(std::string_view code, double s) {
    MarkerShape shape;
    double h = s / 2;
    if (code.empty() || code == "none")
        return shape;
    if (code.size() == 1) {
        switch (code[0]) {
            case 'o':
                shape.circle_radius = h;
                return shape;
            case '.':
                // Half the radius of 'o'.
                shape.circle_radius = s / 4;
                return shape;
            case 's':
                shape.polygons = {{{-h, -h}, {h, -h}, {h, h}, {-h, h}}};
                return shape;
            case 'D':
            case 'd': {
                // A square of side s turned 45°; 'd' squeezed to 0.6 of its width.
                double r = s * std::numbers::sqrt2 / 2;
                double rx = code[0] == 'd' ? 0.6 * r : r;
                shape.polygons = {{{0, -r}, {rx, 0}, {0, r}, {-rx, 0}}};
                return shape;
            }
            case '^':
                shape.polygons = {{{0, h}, {-h, -h}, {h, -h}}};
                return shape;
            case 'v':
                shape.polygons = {{{0, -h}, {h, h}, {-h, h}}};
                return shape;
            case '<':
                shape.polygons = {{{-h, 0}, {h, -h}, {h, h}}};
                return shape;
            case '>':
                shape.polygons = {{{h, 0}, {-h, h}, {-h, -h}}};
                return shape;
            case 'p':
                // A pentagon with a vertex at the top; 'h' also has a vertex at the top, and 'H'
                // has one at the right.
                shape.polygons = {regular(5, h, 90)};
                return shape;
            case 'h':
                shape.polygons = {regular(6, h, 90)};
                return shape;
            case 'H':
                shape.polygons = {regular(6, h, 0)};
                return shape;
            case '8':
                // Starting at 22.5° puts flat edges at the top, the bottom and the sides.
                shape.polygons = {regular(8, h, 22.5)};
                return shape;
            case '*': {
                std::vector<Point> star;
                auto outer = regular(5, h, 90);
                // The inner points start 36° past the outer ones, so interleaving them gives ten
                // vertices that alternate between tips and notches.
                auto inner = regular(5, h * 0.381966, 126);
                for (int k = 0; k < 5; ++k) {
                    star.push_back(outer[k]);
                    star.push_back(inner[k]);
                }
                shape.polygons = {star};
                return shape;
            }
            case 'P':
            case 'X': {
                // A plus of arms a third of the span wide.
                double u = s / 6;
                // Twelve corners traced around the plus; the arm tips reach 3u, which equals h.
                std::vector<Point> plus = {{-u, -3 * u}, {u, -3 * u}, {u, -u},      {3 * u, -u},
                                           {3 * u, u},   {u, u},      {u, 3 * u},   {-u, 3 * u},
                                           {-u, u},      {-3 * u, u}, {-3 * u, -u}, {-u, -u}};
                // 'X' is the same outline turned by 45°.
                shape.polygons = {code[0] == 'X' ? turned(plus, 45) : plus};
                return shape;
            }
            case '+':
                shape.filled = false;
                shape.lines = {{{-h, 0}, {h, 0}}, {{0, -h}, {0, h}}};
                return shape;
            case 'x':
                shape.filled = false;
                // Diagonals to the corners, so 'x' reaches h√2 from the centre, further than '+'
                // does.
                shape.lines = {{{-h, -h}, {h, h}}, {{-h, h}, {h, -h}}};
                return shape;
            case '1':
                shape.filled = false;
                // Here the first spoke points down; for '2' it points up, for '3' left and for '4'
                // right.
                shape.lines = spokes(h, -90);
                return shape;
            case '2':
                shape.filled = false;
                shape.lines = spokes(h, 90);
                return shape;
            case '3':
                shape.filled = false;
                shape.lines = spokes(h, 180);
                return shape;
            case '4':
                shape.filled = false;
                shape.lines = spokes(h, 0);
                return shape;
            case '|':
                shape.filled = false;
                shape.lines = {{{0, -h}, {0, h}}};
                return shape;
            case '_':
                shape.filled = false;
                shape.lines = {{{-h, 0}, {h, 0}}};
                return shape;
            default:
                break;
        }
    }
    throw Error("unknown marker code " + support::in_quotes(code));
}

}  // namespace quorvane::plot
