#include "plot/png_writer.hpp"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plot/color.hpp"
#include "plot/paint.hpp"
#include "quorvane/error.hpp"
#include "support/file_output.hpp"

namespace quorvane::plot {
namespace {

// Cairo's image surfaces stop at this many pixels per side.
constexpr std::int64_t CAIRO_MAX_SIDE = 32767;
// PNG stores sides as 31-bit numbers.
constexpr std::int64_t PNG_MAX_SIDE = 2147483647;
// Beyond these the work and the rows held in memory stop making sense for a chart.
constexpr std::int64_t MAX_PIXELS = std::int64_t{1} << 32;
constexpr std::int64_t MAX_ROW_PIXELS = std::int64_t{1} << 24;
// Pixels rendered per strip: bounds the memory of a tall image.
constexpr std::int64_t STRIP_PIXELS = std::int64_t{4} << 20;

// Compression, chosen by timing the encoding of a 1000-row chart page at 150 dpi
// (2131 x 45 075 pixels of flat colour; bench/plot_bench.cpp, BM_PngCompression, CPU time):
//   zlib level 6, adaptive filters (libpng's default)  3169 ms  11.2 MB
//   zlib level 1, adaptive filters                     2379 ms  12.8 MB
//   zlib level 1, no filter                             612 ms  11.5 MB
//   zlib level 3, no filter                             838 ms  10.5 MB
//   zlib level 6, no filter                            1851 ms   8.9 MB
// Row filters only slow flat colour down. Level 1 without filters is five times faster
// than the default for a file 3 % larger; encoding dominates the save of tall charts.
constexpr int PNG_ZLIB_LEVEL = 1;
constexpr int PNG_FILTERS = PNG_FILTER_NONE;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

void check_surface(cairo_surface_t* surface, const std::string& path) {
    cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Error("cannot write " + path + ": " + cairo_status_to_string(status));
    }
}

// libpng reports errors by longjmp. Each libpng call runs inside `guarded`, whose frame
// holds nothing with a destructor, so the jump skips no C++ cleanup.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[256] = {0};
};

void png_error_handler(png_structp png, png_const_charp text) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text);
    png_longjmp(png, 1);
}

void png_warning_handler(png_structp, png_const_charp) {}

template <class F>
bool guarded(PngState& state, F&& call) {
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    call();
    return true;
}

class PngFile {
  public:
    PngFile(const std::string& temp, const std::string& path) : path_(path) {
        file_ = std::fopen(temp.c_str(), "wb");
        if (file_ == nullptr) {
            throw Error("cannot write " + path + ": " + std::strerror(errno));
        }
        state_.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state_, png_error_handler,
                                             png_warning_handler);
        if (state_.png != nullptr)
            state_.info = png_create_info_struct(state_.png);
        if (state_.info == nullptr)
            fail("out of memory");
    }
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;
    ~PngFile() {
        if (state_.png != nullptr)
            png_destroy_write_struct(&state_.png, &state_.info);
        if (file_ != nullptr)
            std::fclose(file_);
    }

    void begin(std::uint32_t width, std::uint32_t height, bool alpha, int dpi) {
        auto ppm = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
        PngState& s = state_;
        FILE* file = file_;
        bool ok = guarded(s, [&] {
            png_init_io(s.png, file);
            png_set_IHDR(s.png, s.info, width, height, 8,
                         alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_pHYs(s.png, s.info, ppm, ppm, PNG_RESOLUTION_METER);
            png_set_compression_level(s.png, PNG_ZLIB_LEVEL);
            png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTERS);
            png_write_info(s.png, s.info);
        });
        if (!ok)
            fail(state_.message);
    }

    void row(const unsigned char* data) {
        PngState& s = state_;
        if (!guarded(s, [&] { png_write_row(s.png, data); }))
            fail(state_.message);
    }

    void end() {
        PngState& s = state_;
        if (!guarded(s, [&] { png_write_end(s.png, s.info); }))
            fail(state_.message);
        FILE* file = file_;
        file_ = nullptr;
        if (std::fclose(file) != 0)
            fail(std::strerror(errno));
    }

  private:
    [[noreturn]] void fail(const std::string& why) {
        throw Error("cannot write " + path_ + ": " + why);
    }

    std::string path_;
    FILE* file_ = nullptr;
    PngState state_;
};

// Converts one row of a Cairo image (native-endian words) to PNG bytes.
void convert_row(const std::uint32_t* src, int count, bool alpha, unsigned char* out) {
    for (int i = 0; i < count; ++i) {
        std::uint32_t p = src[i];
        unsigned r = (p >> 16) & 0xFF;
        unsigned g = (p >> 8) & 0xFF;
        unsigned b = p & 0xFF;
        if (!alpha) {
            *out++ = static_cast<unsigned char>(r);
            *out++ = static_cast<unsigned char>(g);
            *out++ = static_cast<unsigned char>(b);
            continue;
        }
        // Cairo keeps colours premultiplied by alpha; PNG wants them straight.
        unsigned a = p >> 24;
        if (a != 0 && a != 255) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        }
        *out++ = static_cast<unsigned char>(r);
        *out++ = static_cast<unsigned char>(g);
        *out++ = static_cast<unsigned char>(b);
        *out++ = static_cast<unsigned char>(a);
    }
}

}  // namespace

void save_png(const Figure& figure, const Scene& scene, const Box& page, const std::string& path,
              int dpi) {
    double scale = dpi / 72.0;
    double wf = std::round((page.x1 - page.x0) * scale);
    double hf = std::round((page.y1 - page.y0) * scale);
    if (!(wf <= static_cast<double>(PNG_MAX_SIDE)) || !(hf <= static_cast<double>(PNG_MAX_SIDE))) {
        char text[96];
        std::snprintf(text, sizeof text, "%.0f x %.0f", wf, hf);
        throw Error("image of " + std::string(text) +
                    " pixels is too large for PNG (at most 2147483647 pixels per side)");
    }
    std::int64_t width = std::max<std::int64_t>(1, static_cast<std::int64_t>(wf));
    std::int64_t height = std::max<std::int64_t>(1, static_cast<std::int64_t>(hf));
    std::string size_text = std::to_string(width) + " x " + std::to_string(height);
    if (width > MAX_ROW_PIXELS || width * height > MAX_PIXELS) {
        throw Error("image of " + size_text + " pixels is too large to render (at most " +
                    std::to_string(MAX_ROW_PIXELS) + " pixels per row and " +
                    std::to_string(MAX_PIXELS) + " in all)");
    }
    bool alpha = parse_color(figure.background).a < 1.0;

    std::int64_t tile_w = std::min(width, CAIRO_MAX_SIDE);
    std::int64_t strip_h =
        std::clamp<std::int64_t>(STRIP_PIXELS / tile_w, 1, std::min(height, CAIRO_MAX_SIDE));
    cairo_format_t format = alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    std::size_t channels = alpha ? 4 : 3;

    support::write_atomically(path, [&](const std::string& temp) {
        PngFile png(temp, path);
        png.begin(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), alpha,
                  dpi);
        std::vector<unsigned char> rows(static_cast<std::size_t>(width) * channels *
                                        static_cast<std::size_t>(strip_h));
        SurfacePtr tile(cairo_image_surface_create(format, static_cast<int>(tile_w),
                                                   static_cast<int>(strip_h)));
        check_surface(tile.get(), path);
        for (std::int64_t y0 = 0; y0 < height; y0 += strip_h) {
            std::int64_t n = std::min(strip_h, height - y0);
            for (std::int64_t x0 = 0; x0 < width; x0 += tile_w) {
                std::int64_t tw = std::min(tile_w, width - x0);
                {
                    ContextPtr cr(cairo_create(tile.get()));
                    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
                    cairo_paint(cr.get());
                    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
                    cairo_translate(cr.get(), static_cast<double>(-x0), static_cast<double>(-y0));
                    cairo_scale(cr.get(), scale, scale);
                    // The part of the page this tile shows, in page points.
                    Box visible;
                    visible.add(page.x0 + static_cast<double>(x0) / scale,
                                page.y1 - static_cast<double>(y0 + n) / scale);
                    visible.add(page.x0 + static_cast<double>(x0 + tw) / scale,
                                page.y1 - static_cast<double>(y0) / scale);
                    paint_figure(cr.get(), figure, scene, page, &visible);
                }
                cairo_surface_flush(tile.get());
                check_surface(tile.get(), path);
                const unsigned char* data = cairo_image_surface_get_data(tile.get());
                int stride = cairo_image_surface_get_stride(tile.get());
                for (std::int64_t r = 0; r < n; ++r) {
                    convert_row(
                        reinterpret_cast<const std::uint32_t*>(data + r * stride),
                        static_cast<int>(tw), alpha,
                        rows.data() + (static_cast<std::size_t>(r * width + x0)) * channels);
                }
            }
            for (std::int64_t r = 0; r < n; ++r) {
                png.row(rows.data() + static_cast<std::size_t>(r * width) * channels);
            }
        }
        png.end();
    });
}

}  // namespace quorvane::plot
