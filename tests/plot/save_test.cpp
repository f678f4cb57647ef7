/*
 * Tests `save` end to end. The output format comes from the path's extension, and each bad path,
 * colour, marker code or dpi throws `Error` without touching an existing file. PNG output is
 * checked for pixel size, pHYs resolution, channels, unpremultiplied alpha, z-then-insertion
 * stacking, and tall pages written past 32767 rows. Oversized PNGs must fail before any file
 * appears. Vector outputs are checked for their page size in points, and PostScript for flattened
 * translucency. `TempDir::count` confirms that no stray or temporary files are left.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

#include "plot/figure.hpp"
#include "plot/layout.hpp"
#include "plot/paint.hpp"
#include "png_file.hpp"
#include "quorvane/quorvane.hpp"
#include "test_files.hpp"

namespace quorvane::plot {
namespace {

using testing::read_all;
using testing::read_png;
using testing::TempDir;

// A 2 x 1 in figure whose one pane (axis off) fills it: the page is 2.2 x 1.2 in.
Figure simple(std::string background = "white") {
    // The page adds 0.1 in on each side of the figure, giving 2.2 × 1.2 in.
    Figure fig{.width = 2, .height = 1, .background = std::move(background)};
    Pane& pane = fig.add_pane(pane_by_edges(0, 1, 0, 1));
    pane.axis_on = false;
    // The rectangle covers the middle half of the pane, so the page centre is green and the
    // corners, in the margin, are white.
    pane.add(Rect{.x = 0.25, .y = 0.25, .w = 0.5, .h = 0.5, .face = "#00FF00"});
    return fig;
}

TEST(Save, FormatFollowsTheExtensionInAnyCase) {
    TempDir dir;
    struct FormatCase {
        const char* name;
        const char* magic;
    };
    // The extension is matched case-insensitively, and only the last one counts, as "h.x.EpS"
    // shows.
    const FormatCase cases[] = {{"a.png", "\x89PNG"},
                                {"b.PNG", "\x89PNG"},
                                {"c.Pdf", "%PDF-"},
                                {"d.svg", "<?xml"},
                                {"e.SVG", "<?xml"},
                                {"f.ps", "%!PS-Adobe-3.0\n"},
                                {"g.eps", "%!PS-Adobe-3.0 EPSF"},
                                {"h.x.EpS", "%!PS-Adobe-3.0 EPSF"}};
    Figure fig = simple();
    for (const auto& c : cases) {
        save(fig, dir.file(c.name), 100);
        std::string data = read_all(dir.file(c.name));
        EXPECT_EQ(data.substr(0, std::string(c.magic).size()), c.magic) << c.name;
    }
    EXPECT_EQ(dir.count(), std::size(cases));  // no temporary files left over
}

TEST(Save, UnsupportedExtensionsNameTheSupportedOnes) {
    TempDir dir;
    struct BadCase {
        std::string name;
        std::string message;
    };
    const std::string supported = "(supported: .png, .pdf, .svg, .ps, .eps)";
    // The message quotes the extension as written, such as '.JPG'. A bare trailing dot is reported
    // as the extension '.'. A name that is only ".png" counts as having no extension, so its
    // message quotes the whole path instead.
    const BadCase cases[] = {
        {"chart.bmp", "unsupported output format '.bmp' " + supported},
        {"chart.png.JPG", "unsupported output format '.JPG' " + supported},
        {"chart.", "unsupported output format '.' " + supported},
        {"chart", "output path '" + dir.file("chart") + "' has no format extension " + supported},
        {".png", "output path '" + dir.file(".png") + "' has no format extension " + supported},
    };
    for (const auto& c : cases) {
        try {
            save(simple(), dir.file(c.name), 100);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const Error& e) {
            std::string expected = c.message;
            EXPECT_EQ(e.what(), expected);
        }
    }
    // Every bad extension is rejected before any file is created.
    EXPECT_EQ(dir.count(), 0u);
}

TEST(Save, AFailedSaveLeavesTheExistingFileAlone) {
    TempDir dir;
    std::string path = dir.file("keep.png");
    {
        std::ofstream out(path);
        out << "old";
    }
    Figure fig = simple();
    // The colour is checked even though the marker lies outside the page.
    fig.panes[0].add(Marker{.x = 5, .y = 5, .code = "o", .face = "not-a-colour"});  // off-page
    try {
        save(fig, path, 100);
        FAIL() << "saved";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "invalid colour 'not-a-colour'");
    }
    Figure bad_marker = simple();
    bad_marker.panes[0].add(Marker{.code = "Q"});
    EXPECT_THROW(save(bad_marker, dir.file("m.pdf"), 100), Error);
    // A missing folder and a dpi of 0 must each fail too.
    EXPECT_THROW(save(simple(), dir.file("no/such/folder/x.png"), 100), Error);
    EXPECT_THROW(save(simple(), dir.file("x.png"), 0), Error);
    EXPECT_EQ(read_all(path), "old");
    // Only the original keep.png remains: the failed saves left no partial or temporary files.
    EXPECT_EQ(dir.count(), 1u);
}

TEST(Save, PngSizeDpiAndChannels) {
    TempDir dir;
    for (int dpi : {72, 100, 150, 300}) {
        std::string path = dir.file("s.png");
        save(simple(), path, dpi);
        auto img = read_png(path);
        // At 72 dpi: 2.2 · 72 = 158.4 rounds to 158 px wide, and 1.2 · 72 = 86.4 rounds to 86 px
        // high.
        EXPECT_EQ(img.width, static_cast<std::uint32_t>(std::lround(2.2 * dpi)));
        EXPECT_EQ(img.height, static_cast<std::uint32_t>(std::lround(1.2 * dpi)));
        EXPECT_EQ(img.phys_unit, PNG_RESOLUTION_METER);
        // Resolution is stored per metre. 72 dpi gives 72 / 0.0254 ≈ 2834.6, stored as 2835.
        EXPECT_EQ(img.ppm_x, static_cast<std::uint32_t>(std::lround(dpi / 0.0254)));
        EXPECT_EQ(img.ppm_y, img.ppm_x);
        EXPECT_EQ(img.color_type, PNG_COLOR_TYPE_RGB);
        auto mid = img.at(img.width / 2, img.height / 2);
        EXPECT_EQ(mid.r, 0);
        EXPECT_EQ(mid.g, 255);
        auto corner = img.at(0, 0);
        EXPECT_EQ(corner.r + corner.g + corner.b, 765);
    }
    // A transparent page keeps its alpha, with colours not premultiplied.
    Figure clear = simple("none");
    // At 100 dpi the pane spans pixels 10 to 210 across, so this strip covers x 10 to 50 and holds
    // the pixel (20, 60).
    clear.panes[0].add(Rect{.x = 0, .y = 0, .w = 0.2, .h = 1, .face = "#FF8000", .alpha = 0.5});
    std::string path = dir.file("t.png");
    save(clear, path, 100);
    auto img = read_png(path);
    EXPECT_EQ(img.color_type, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(img.at(0, 0).a, 0);
    auto half = img.at(20, 60);  // inside the translucent strip
    // Alpha 0.5 gives 128. Because colours are not premultiplied, #FF8000 reads back as about 255,
    // 128 rather than halved.
    EXPECT_NEAR(half.a, 128, 1);
    EXPECT_NEAR(half.r, 255, 2);
    EXPECT_NEAR(half.g, 128, 2);
}

TEST(Save, StackingFollowsZThenInsertionOrder) {
    TempDir dir;
    Figure fig = simple();
    Pane& pane = fig.panes[0];
    pane.artists.clear();
    pane.add(Rect{.x = 0, .y = 0, .w = 0.5, .h = 1, .face = "#FF0000", .z = 5});
    pane.add(Rect{.x = 0, .y = 0, .w = 1, .h = 1, .face = "#0000FF", .z = 1});
    pane.add(Rect{.x = 0.5, .y = 0, .w = 0.5, .h = 1, .face = "#00FF00", .z = 1});
    std::string path = dir.file("z.png");
    save(fig, path, 100);
    auto img = read_png(path);
    // Pixel 50 lies in the pane's left half and pixel 170 in its right half.
    auto left = img.at(50, 60);
    auto right = img.at(170, 60);
    EXPECT_EQ(left.r, 255);   // higher z on top although added first
    EXPECT_EQ(right.g, 255);  // equal z: the later one on top
}

TEST(Save, TallPngIsWrittenInStripsBeyondCairosLimit) {
    TempDir dir;
    // 400 one-inch rows at 100 dpi: 40 020 pixels tall, beyond 32 767.
    Figure fig{.width = 0.5, .height = 400};
    Pane& pane = fig.add_pane(pane_by_edges(0, 1, 0, 1));
    pane.axis_on = false;
    // `y_bottom` is larger than `y_top`, so data y grows downward and row i is centred 10 + 100i +
    // 50 px from the top.
    pane.y_bottom = 399.5;
    pane.y_top = -0.5;
    for (int i = 1; i < 400; i += 2) {
        // Odd rows get blue bands and even rows stay white, which is what the loop below checks.
        pane.add(Band{.y0 = i - 0.5, .y1 = i + 0.5, .color = "#0000FF", .z = 0});
    }
    pane.add(Text{.x = 0.5,
                  .y = 399,
                  .text = "end",
                  .ha = HAlign::center,
                  .va = VAlign::center,
                  .size = 14,
                  .clip = Clip::pane});
    pane.add(VLine{.x = 0.8, .color = "black", .width = 4, .style = LineStyle::dotted, .z = 2});
    std::string path = dir.file("tall.png");
    save(fig, path, 100);
    // Only rows 32000 to 40019 are kept. `height` still reports the full image, and `at` takes y
    // relative to row 32000.
    auto img = read_png(path, 32000, 8020);
    ASSERT_EQ(img.height, 40020u);
    ASSERT_EQ(img.width, 70u);
    // Rows 327 and 328 have their middles at pixels 32760 and 32860, one on each side of 32767.
    for (int row : {320, 327, 328, 350, 398}) {
        // Row i's middle lies at 10 + 100 i + 50 pixels from the top.
        auto p = img.at(35, static_cast<std::uint32_t>(10 + 100 * row + 50 - 32000));
        if (row % 2 == 1) {
            EXPECT_EQ(p.b, 255) << row;
            EXPECT_EQ(p.r, 0) << row;
        } else {
            EXPECT_EQ(p.r, 255) << row;
        }
    }
    // The dotted line keeps its rhythm across the strip boundary at row 32767: dots of
    // 4 pt and gaps of 6.6 pt, 14.7 pixels apart at 100 dpi.
    std::uint32_t column = static_cast<std::uint32_t>((0.1 + 0.8 * 0.5) * 100);
    std::vector<std::uint32_t> dot_starts;
    bool was_dark = true;  // a dot cut by the first row read is no start
    for (std::uint32_t y = 0; y < 2000; ++y) {
        // Dark needs low red and low blue, which excludes both the blue bands and the white rows.
        bool dark_now = img.at(column, y).r < 128 && img.at(column, y).b < 128;
        if (dark_now && !was_dark)
            dot_starts.push_back(y);
        was_dark = dark_now;
    }
    ASSERT_GT(dot_starts.size(), 100u);
    // Starts two apart span two periods of 10.6 pt, about 29.4 px. One pixel of slack allows for
    // rounding.
    for (std::size_t i = 2; i < dot_starts.size(); ++i) {
        EXPECT_NEAR(dot_starts[i] - dot_starts[i - 2], 2 * 4 * 2.65 * 100 / 72, 1.01)
            << "around row " << 32000 + dot_starts[i];
    }
    int dark = 0;  // the text of the last row is there
    // Scans the 100 pixel rows of data row 399, from 39910 to 40009.
    for (std::uint32_t y = 39910 - 32000; y < 40010 - 32000; ++y) {
        for (std::uint32_t x = 0; x < img.width; ++x)
            dark += img.at(x, y).r < 100;
    }
    EXPECT_GT(dark, 20);
}

TEST(Save, OversizedPngFailsBeforeAnythingIsAllocated) {
    TempDir dir;
    Figure tall{.width = 1, .height = 3e7};
    tall.add_pane(pane_by_edges(0, 1, 0, 1)).axis_on = false;
    try {
        save(tall, dir.file("huge.png"), 100);
        FAIL() << "saved";
    } catch (const Error& e) {
        // 3e7 in at 100 dpi plus the 0.2 in margin gives 3000000020 rows.
        EXPECT_EQ(std::string(e.what()),
                  "image of 120 x 3000000020 pixels is too large for PNG (at most 1000000 pixels "
                  "per side and 2147483648 pixels in all)");
    }
    Figure square{.width = 1e5, .height = 1e5};
    square.add_pane(pane_by_edges(0, 1, 0, 1)).axis_on = false;
    // 1e5 in per side is 10000020 px, beyond the per-side limit.
    EXPECT_THROW(save(square, dir.file("huge.png"), 100), Error);
    // Neither failed save created a file.
    EXPECT_EQ(dir.count(), 0u);
}

// Reads a number following `key` in `text`.
double number_after(const std::string& text, const std::string& key) {
    auto at = text.find(key);
    if (at == std::string::npos)
        return -1;
    // `stod` reads the leading number and stops at units such as "pt". A missing key gives −1,
    // which fails the comparisons.
    return std::stod(text.substr(at + key.size()));
}

TEST(Save, VectorPagesHaveThePageSizeInPoints) {
    TempDir dir;
    save(simple(), dir.file("v.pdf"), 100);
    save(simple(), dir.file("v.svg"), 100);
    save(simple(), dir.file("v.eps"), 100);
    std::string pdf = read_all(dir.file("v.pdf"));
    // Points at 72 per inch: 2.2 in is 158.4 and 1.2 in is 86.4, whatever the dpi.
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 158.4 86.4 ]"), std::string::npos);
    std::string svg = read_all(dir.file("v.svg"));
    EXPECT_NEAR(number_after(svg, "width=\""), 158.4, 1e-6);
    EXPECT_NEAR(number_after(svg, "height=\""), 86.4, 1e-6);
    EXPECT_NE(svg.find("width=\"158.4pt\""), std::string::npos);
    std::string eps = read_all(dir.file("v.eps"));
    // The EPS bounding box uses whole points, here 159 and 87.
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 159 87"), std::string::npos);
}

// PostScript has no transparency. Left to Cairo, every translucent shape became an image of
// everything beneath it, and a chart of 300 long bars took 15 times its PDF's time.
TEST(Save, PostScriptFlattensTranslucentColoursAndStaysVector) {
    // A half-transparent red rectangle over a black line on a navy page.
    Figure fig = simple("#000080");
    Pane& pane = fig.panes[0];
    // Drops the green rectangle from `simple` before adding the line and the translucent
    // rectangle.
    pane.artists.clear();
    pane.add(VLine{.x = 0.5, .color = "black", .width = 6, .z = 1});
    pane.add(
        Rect{.x = 0.25, .y = 0.25, .w = 0.5, .h = 0.5, .face = "#FF0000", .z = 2, .alpha = 0.5});

    Scene scene = lay_out(fig);
    Box page = page_points(fig, scene);
    // Paints the page straight onto a 160 × 88 image at one pixel per point, which is enough for
    // 158.4 × 86.4. `CAIRO_FORMAT_RGB24` stores each pixel as a native-endian 32-bit word with
    // red, green and blue in bits 16 to 23, 8 to 15 and 0 to 7. That is why the pixel is copied
    // into a word and shifted.
    auto pixel = [&](Translucency translucency, double x, double y) {
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 88), &cairo_surface_destroy);
        cairo_t* cr = cairo_create(surface.get());
        paint_figure(cr, fig, scene, page, nullptr, translucency);
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        int stride = cairo_image_surface_get_stride(surface.get());
        std::uint32_t v;
        std::memcpy(&v, data + static_cast<int>(y) * stride + static_cast<int>(x) * 4, 4);
        return std::array<int, 3>{int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)};
    };
    // Points: the page is 158.4 x 86.4, the pane 7.2 pt in; the line at x 79.2.
    const std::array<int, 3> red_over_navy{128, 0, 64};
    auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(a[i] - b[i]) > 1)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(near(pixel(Translucency::blend, 60, 43), red_over_navy));
    EXPECT_TRUE(near(pixel(Translucency::flatten, 60, 43), red_over_navy));
    // Blended, the line shows through; flattened, the rectangle covers it.
    EXPECT_TRUE(near(pixel(Translucency::blend, 79, 43), (std::array<int, 3>{128, 0, 0})));
    // Flattened, the rectangle is painted in the colour it would have over the navy page, even
    // where it lies over the line.
    EXPECT_TRUE(near(pixel(Translucency::flatten, 79, 43), red_over_navy));

    TempDir dir;
    for (const char* name : {"t.ps", "t.eps"}) {
        save(fig, dir.file(name), 1000);
        std::string ps = read_all(dir.file(name));
        // An "ImageType" entry would mean part of the page had become a raster image.
        EXPECT_EQ(ps.find("ImageType"), std::string::npos) << name << " holds a raster image";
    }
    save(fig, dir.file("t.pdf"), 1000);
    // `/ca 0.5` is the fill opacity the PDF keeps for the rectangle.
    EXPECT_NE(read_all(dir.file("t.pdf")).find("/ca 0.5"), std::string::npos)
        << "PDF keeps the transparency";
}

}  // namespace
}  // namespace quorvane::plot
