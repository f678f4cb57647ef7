// Marker shapes by code, in points around the marker's centre (y upwards).
// Internal to the drawing facility.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace quorvane::plot {

using Point = std::pair<double, double>;

struct MarkerShape {
    bool filled = true;                        // false: lines only, drawn in the edge colour
    double circle_radius = 0;                  // > 0: a circle instead of polygons
    std::vector<std::vector<Point>> polygons;  // closed outlines
    std::vector<std::pair<Point, Point>> lines;
};

// The shape of `code` at `size` points; "none" and "" give an empty shape. Any other
// unknown code throws quorvane::Error "unknown marker code '<code>'".
MarkerShape marker_shape(std::string_view code, double size);

}  // namespace quorvane::plot
