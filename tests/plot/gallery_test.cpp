// One figure with every kind of artist, saved in every format and checked in the files.
#include <gtest/gtest.h>

#include <cmath>

#include "gallery.hpp"
#include "plot/figure.hpp"
#include "png_file.hpp"
#include "test_files.hpp"

namespace quorvane::plot {
namespace {

using testing::read_all;
using testing::read_png;
using testing::Rgba;
using testing::TempDir;

// 100 dots per inch equals 100 / 0.0254 ≈ 3937 pixels per metre, which is the value the PNG header
// is expected to record.
constexpr int DPI = 100;

// The pixel that shows data point (x, y) of a pane, computed from the records alone.
std::pair<std::uint32_t, std::uint32_t> pixel_of(const Figure& fig, const PageBox& page,
                                                 const Pane& p, double x, double y) {
    // Maps data to a fraction of the figure, then to inches from the page box's corner, then to
    // pixels. The row is counted down from the page's top. Example: x = 15 on the gantt pane (left
    // 0.18, width 0.8, range 0 to 30) gives 0.18 + 0.5 × 0.8 = 0.58, which is 5.8 in on the 10 in
    // figure.
    double fx = p.left + (x - p.x_left) / (p.x_right - p.x_left) * p.width;
    double fy = p.bottom + (y - p.y_bottom) / (p.y_top - p.y_bottom) * p.height;
    double in_x = fx * fig.width - page.x0;
    double in_y = page.y1 - fy * fig.height;
    return {static_cast<std::uint32_t>(in_x * DPI), static_cast<std::uint32_t>(in_y * DPI)};
}

// Compares only red, green and blue. The image is RGB, so alpha is not checked.
void expect_colour(const testing::PngImage& img, std::pair<std::uint32_t, std::uint32_t> at,
                   Rgba want, const char* what) {
    Rgba got = img.at(at.first, at.second);
    EXPECT_EQ(got.r, want.r) << what;
    EXPECT_EQ(got.g, want.g) << what;
    EXPECT_EQ(got.b, want.b) << what;
}

class Gallery : public ::testing::Test {
  protected:
    Figure fig = testing::make_gallery();
    // Declared after fig, so it is computed from the built gallery. Reassigning fig later does not
    // update it.
    PageBox page = page_box(fig);
    TempDir dir;
};

TEST_F(Gallery, PngSizeDpiAndColours) {
    std::string path = dir.file("gallery.png");
    save(fig, path, DPI);
    auto img = read_png(path);
    // The image has the size of the page box, not the figure's nominal 10 × 7 in, rounded to whole
    // pixels.
    EXPECT_EQ(img.width, static_cast<std::uint32_t>(std::lround((page.x1 - page.x0) * DPI)));
    EXPECT_EQ(img.height, static_cast<std::uint32_t>(std::lround((page.y1 - page.y0) * DPI)));
    EXPECT_EQ(img.ppm_x, 3937u);
    EXPECT_EQ(img.phys_unit, PNG_RESOLUTION_METER);
    EXPECT_EQ(img.color_type, PNG_COLOR_TYPE_RGB);

    const Pane& gantt = fig.panes[testing::GANTT];
    const Pane& bars = fig.panes[testing::BARS];
    // At (19.5, 0) no band, bar or text lies on row 0, and 19.5 falls between the integer grid
    // lines.
    expect_colour(img, pixel_of(fig, page, gantt, 19.5, 0), {0xFA, 0xFA, 0xFF}, "pane background");
    expect_colour(img, pixel_of(fig, page, gantt, 3.5, 1), {0xE8, 0xE8, 0xF0}, "band");
    expect_colour(img, pixel_of(fig, page, gantt, 22, 4), {255, 0, 0}, "diamond marker");
    // At x 3 the lower bar covers 0 to 800, so 400 lies in it. At x 2 the upper bar covers 200 to
    // 600, so 500 lies in it.
    expect_colour(img, pixel_of(fig, page, bars, 3, 400), {0x44, 0x72, 0xC4}, "lower bar");
    expect_colour(img, pixel_of(fig, page, bars, 2, 500), {0xED, 0x7D, 0x31}, "stacked bar");
    expect_colour(img, pixel_of(fig, page, bars, 2.5, 700), {255, 255, 255}, "between bars");
    // The figure's background between panes.
    expect_colour(img,
                  {static_cast<std::uint32_t>((6.8 - page.x0) * DPI),
                   static_cast<std::uint32_t>((page.y1 - 1.0) * DPI)},
                  {255, 255, 255}, "figure background");
    // A translucent bar over the band shows both.
    Rgba blend =
        img.at(pixel_of(fig, page, gantt, 20, 1).first, pixel_of(fig, page, gantt, 20, 1).second);
    // The row 1 bar at 0.9 alpha over the band gives 0.9 × bar + 0.1 × band per channel. Two
    // levels are allowed for rounding.
    EXPECT_NEAR(blend.r, 0.9 * 0xED + 0.1 * 0xE8, 2);
    EXPECT_NEAR(blend.b, 0.9 * 0x31 + 0.1 * 0xF0, 2);
}

TEST_F(Gallery, VectorFormatsKeepThePageSizeAndStayVector) {
    save(fig, dir.file("gallery.pdf"), DPI);
    save(fig, dir.file("gallery.svg"), DPI);
    save(fig, dir.file("gallery.eps"), DPI);
    // Vector page sizes are in points, 72 to the inch.
    double w = (page.x1 - page.x0) * 72;
    double h = (page.y1 - page.y0) * 72;

    std::string pdf = read_all(dir.file("gallery.pdf"));
    auto box = pdf.find("/MediaBox [ 0 0 ");
    ASSERT_NE(box, std::string::npos);
    std::size_t used = 0;
    // 16 is the length of "/MediaBox [ 0 0 ". used marks where the width's digits end, so the
    // height is read from just after it.
    double pw = std::stod(pdf.substr(box + 16), &used);
    double ph = std::stod(pdf.substr(box + 16 + used));
    EXPECT_NEAR(pw, w, 0.01);
    EXPECT_NEAR(ph, h, 0.01);
    // No embedded image means everything was drawn as vector paths.
    EXPECT_EQ(pdf.find("/Subtype /Image"), std::string::npos);
    EXPECT_NE(pdf.find("/FontFile"), std::string::npos);  // the font goes with the file

    std::string svg = read_all(dir.file("gallery.svg"));
    auto sw = svg.find("width=\"");
    auto sh = svg.find("height=\"");
    ASSERT_NE(sw, std::string::npos);
    EXPECT_NEAR(std::stod(svg.substr(sw + 7)), w, 0.01);
    EXPECT_NEAR(std::stod(svg.substr(sh + 8)), h, 0.01);
    EXPECT_NE(svg.find("pt\""), std::string::npos);
    EXPECT_EQ(svg.find("<image"), std::string::npos);

    std::string eps = read_all(dir.file("gallery.eps"));
    // EPS bounding boxes are whole points, so the expected size is rounded up.
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 " + std::to_string(static_cast<int>(std::ceil(w))) +
                       " " + std::to_string(static_cast<int>(std::ceil(h)))),
              std::string::npos);
}

TEST_F(Gallery, ClippedTextDoesNotWidenThePageButATickLabelDoes) {
    Pane& gantt = fig.panes[testing::GANTT];
    // The pane's right edge plus the margin bounds the page, though the clipped note runs on.
    double right = (gantt.left + gantt.width) * fig.width;
    EXPECT_NEAR(page.x1, right + 0.1, 0.01);

    // A label centred on the tick at the range's right end reaches past the pane, so the page box
    // must grow.
    gantt.x_axis.major.push_back(30);
    gantt.x_axis.labels.push_back("a last tick label at the right end");
    PageBox wider = page_box(fig);
    EXPECT_GT(wider.x1, page.x1 + 0.5);

    save(fig, dir.file("wider.png"), DPI);
    // Rebuilds the plain gallery to compare against. The fixture's page still holds the original
    // box.
    fig = testing::make_gallery();
    save(fig, dir.file("plain.png"), DPI);
    // 50 pixels at 100 DPI is 0.5 in, matching the growth expected of the page box above.
    EXPECT_GT(read_png(dir.file("wider.png")).width, read_png(dir.file("plain.png")).width + 50);
}

}  // namespace
}  // namespace quorvane::plot
