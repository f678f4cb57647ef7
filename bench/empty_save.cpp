// The floor of a PNG save: writes a figure with nothing on it whose saved page is
// WIDTH x HEIGHT pixels at DPI, through the same save as the charts.
//   empty_save WIDTH HEIGHT DPI OUT.png
#include <cstdlib>
#include <exception>
#include <iostream>

#include "plot/figure.hpp"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: empty_save WIDTH HEIGHT DPI OUT.png\n";
        return 2;
    }
    double width_px = std::atof(argv[1]);
    double height_px = std::atof(argv[2]);
    int dpi = std::atoi(argv[3]);
    // With nothing counted the page is the whole figure plus the 0.1 in margin.
    constexpr double MARGINS_IN = 0.2;
    quorvane::plot::Figure figure{.width = width_px / dpi - MARGINS_IN,
                                  .height = height_px / dpi - MARGINS_IN,
                                  .background = "#FFFFFF"};
    try {
        quorvane::plot::save(figure, argv[4], dpi);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
