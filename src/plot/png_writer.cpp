#include "plot/png_writer.hpp"

#include <cairo.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plot/cairo_ptr.hpp"
#include "plot/color.hpp"
#include "plot/paint.hpp"
#include "quorvane/error.hpp"
#include "support/file_output.hpp"

namespace quorvane::plot {
namespace {

// Cairo's image surfaces stop at 32767 pixels per side, and Cairo 1.16 drops antialiased
// translucent fills that reach the far edge of a side that long. Tiles stay well inside.
constexpr std::int64_t TILE_MAX_SIDE = 16384;
// Pixels painted per strip: bounds the memory of a tall image (two strips are held while
// one is compressed and the next painted).
constexpr std::int64_t STRIP_PIXELS = std::int64_t{4} << 20;
// Compressed bytes per IDAT chunk.
constexpr std::size_t IDAT_BYTES = std::size_t{1} << 20;

constexpr std::array<unsigned char, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char PNG_COLOR_RGB = 2;
constexpr unsigned char PNG_COLOR_RGBA = 6;
constexpr unsigned char PNG_FILTER_NONE = 0;
constexpr unsigned char PNG_UNIT_METRE = 1;

void put_u32(unsigned char* out, std::uint32_t v) {
    out[0] = static_cast<unsigned char>(v >> 24);
    out[1] = static_cast<unsigned char>(v >> 16);
    out[2] = static_cast<unsigned char>(v >> 8);
    out[3] = static_cast<unsigned char>(v);
}

std::size_t level_buffer_size(int level) {
    switch (level) {
        case 0:
            return ISAL_DEF_LVL0_DEFAULT;
        case 1:
            return ISAL_DEF_LVL1_DEFAULT;
        case 2:
            return ISAL_DEF_LVL2_DEFAULT;
        default:
            return ISAL_DEF_LVL3_DEFAULT;
    }
}

// The PNG stream: chunks with their CRCs around one zlib stream of filtered rows.
class PngEncoder {
  public:
    PngEncoder(const std::string& temp, const std::string& path, int level)
        : path_(path),
          stream_(std::make_unique<isal_zstream>()),
          level_buf_(level_buffer_size(level)),
          out_(IDAT_BYTES) {
        file_ = std::fopen(temp.c_str(), "wb");
        if (file_ == nullptr)
            fail(std::strerror(errno));
        isal_deflate_init(stream_.get());
        stream_->level = static_cast<std::uint32_t>(std::clamp(level, 0, 3));
        stream_->level_buf = level_buf_.data();
        stream_->level_buf_size = static_cast<std::uint32_t>(level_buf_.size());
        stream_->gzip_flag = IGZIP_ZLIB;
        stream_->next_out = out_.data();
        stream_->avail_out = static_cast<std::uint32_t>(out_.size());
    }
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;
    ~PngEncoder() {
        if (file_ != nullptr)
            std::fclose(file_);
    }

    void begin(std::uint32_t width, std::uint32_t height, bool alpha, int dpi) {
        write(PNG_SIGNATURE.data(), PNG_SIGNATURE.size());
        unsigned char ihdr[13];
        put_u32(ihdr, width);
        put_u32(ihdr + 4, height);
        ihdr[8] = 8;  // bits per channel
        ihdr[9] = alpha ? PNG_COLOR_RGBA : PNG_COLOR_RGB;
        ihdr[10] = 0;  // deflate
        ihdr[11] = 0;  // adaptive filtering, of which we use "none"
        ihdr[12] = 0;  // not interlaced
        chunk("IHDR", ihdr, sizeof ihdr);
        unsigned char phys[9];
        auto ppm = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
        put_u32(phys, ppm);
        put_u32(phys + 4, ppm);
        phys[8] = PNG_UNIT_METRE;
        chunk("pHYs", phys, sizeof phys);
    }

    // Compresses filtered rows; the same bytes in the same pieces give the same file, on
    // whatever thread this runs.
    void rows(const unsigned char* data, std::size_t size, bool last) {
        isal_zstream& s = *stream_;
        s.next_in = const_cast<unsigned char*>(data);
        s.avail_in = static_cast<std::uint32_t>(size);
        s.end_of_stream = last ? 1 : 0;
        s.flush = NO_FLUSH;
        while (s.avail_in > 0 || (last && s.internal_state.state != ZSTATE_END)) {
            if (s.avail_out == 0)
                flush_idat();
            if (isal_deflate(&s) != COMP_OK)
                fail("compression failed");
        }
        if (last && s.avail_out < out_.size())
            flush_idat();
    }

    void end() {
        chunk("IEND", nullptr, 0);
        FILE* file = file_;
        file_ = nullptr;
        if (std::fclose(file) != 0)
            fail(std::strerror(errno));
    }

  private:
    [[noreturn]] void fail(const std::string& why) { throw support::cannot_write(path_, why); }

    void write(const unsigned char* data, std::size_t size) {
        if (size > 0 && std::fwrite(data, 1, size, file_) != size)
            fail(std::strerror(errno));
    }

    void chunk(const char* type, const unsigned char* data, std::size_t size) {
        unsigned char head[8];
        put_u32(head, static_cast<std::uint32_t>(size));
        std::memcpy(head + 4, type, 4);
        std::uint32_t crc = crc32_gzip_refl(0, head + 4, 4);
        if (size > 0)
            crc = crc32_gzip_refl(crc, data, size);
        unsigned char tail[4];
        put_u32(tail, crc);
        write(head, sizeof head);
        write(data, size);
        write(tail, sizeof tail);
    }

    void flush_idat() {
        chunk("IDAT", out_.data(), out_.size() - stream_->avail_out);
        stream_->next_out = out_.data();
        stream_->avail_out = static_cast<std::uint32_t>(out_.size());
    }

    std::string path_;
    FILE* file_ = nullptr;
    std::unique_ptr<isal_zstream> stream_;
    std::vector<unsigned char> level_buf_;
    std::vector<unsigned char> out_;
};

// Runs the jobs of finished strips (conversion to PNG rows, compression) on a second
// thread, one at a time and in order, while the caller paints the next strip. A failure
// there surfaces at the next call.
class StripCompressor {
  public:
    StripCompressor() {
        worker_ = std::thread([this] { run(); });
    }
    StripCompressor(const StripCompressor&) = delete;
    StripCompressor& operator=(const StripCompressor&) = delete;
    ~StripCompressor() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    // Hands over a strip's job once the one before is done; what the job reads must stay
    // untouched until then.
    void submit(std::function<void()> job) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        rethrow();
        job_ = std::move(job);
        busy_ = true;
        changed_.notify_all();
    }

    // Waits until every strip handed over is compressed.
    void finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        rethrow();
    }

  private:
    void rethrow() {
        if (error_ != nullptr)
            std::rethrow_exception(std::exchange(error_, nullptr));
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return busy_ || stop_; });
            if (stop_)
                return;
            lock.unlock();
            std::exception_ptr error;
            try {
                job_();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            error_ = error;
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool busy_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
    std::thread worker_;
};

// Converts one row of a Cairo image (native-endian words) to PNG bytes. Works in place
// for opaque rows: each pixel is read before its three bytes are written, at or before it.
void convert_row(const std::uint32_t* src, std::int64_t count, bool alpha, unsigned char* out) {
    if (std::endian::native == std::endian::little && !alpha) {
        // Four pixels into three words; all four are read before any byte is written.
        std::int64_t i = 0;
        for (; i + 4 <= count; i += 4) {
            std::uint32_t p0 = src[i];
            std::uint32_t p1 = src[i + 1];
            std::uint32_t p2 = src[i + 2];
            std::uint32_t p3 = src[i + 3];
            // Bytes R G B of each pixel in memory order, little-endian words.
            std::uint32_t w0 = ((p0 >> 16) & 0xFF) | (p0 & 0xFF00) | ((p0 & 0xFF) << 16) |
                               ((p1 >> 16 & 0xFF) << 24);
            std::uint32_t w1 =
                ((p1 >> 8) & 0xFF) | ((p1 & 0xFF) << 8) | ((p2 & 0xFF0000)) | ((p2 & 0xFF00) << 16);
            std::uint32_t w2 =
                (p2 & 0xFF) | ((p3 >> 8) & 0xFF00) | ((p3 & 0xFF00) << 8) | ((p3 & 0xFF) << 24);
            std::memcpy(out, &w0, 4);
            std::memcpy(out + 4, &w1, 4);
            std::memcpy(out + 8, &w2, 4);
            out += 12;
        }
        src += i;
        count -= i;
    }
    if (!alpha) {
        for (std::int64_t i = 0; i < count; ++i) {
            std::uint32_t p = src[i];
            out[0] = static_cast<unsigned char>(p >> 16);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p);
            out += 3;
        }
        return;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        std::uint32_t p = src[i];
        unsigned r = (p >> 16) & 0xFF;
        unsigned g = (p >> 8) & 0xFF;
        unsigned b = p & 0xFF;
        // Cairo keeps colours premultiplied by alpha; PNG wants them straight.
        unsigned a = p >> 24;
        if (a != 0 && a != 255) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        }
        out[0] = static_cast<unsigned char>(r);
        out[1] = static_cast<unsigned char>(g);
        out[2] = static_cast<unsigned char>(b);
        out[3] = static_cast<unsigned char>(a);
        out += 4;
    }
}

// One strip's memory: the Cairo tile it is painted on and its filtered PNG rows. An
// opaque image that fits one tile across is converted in place, in the tile's own memory.
// Both are left uninitialised: every pixel is painted before it is read.
struct StripSlot {
    std::unique_ptr<std::uint32_t[]> pixels;
    std::unique_ptr<unsigned char[]> separate_rows;
    SurfacePtr tile;
    unsigned char* rows = nullptr;
};

}  // namespace

void check_png_size(double width, double height, bool lower_bound) {
    auto limits = [] {
        return " (at most " + std::to_string(PNG_MAX_SIDE) + " pixels per side and " +
               std::to_string(PNG_MAX_PIXELS) + " pixels in all)";
    };
    if (!std::isfinite(width) || !std::isfinite(height)) {
        throw Error("image size is not a finite number of pixels" + limits());
    }
    if (width > static_cast<double>(PNG_MAX_SIDE) || height > static_cast<double>(PNG_MAX_SIDE) ||
        std::max(width, 1.0) * std::max(height, 1.0) > static_cast<double>(PNG_MAX_PIXELS)) {
        char size[64];
        std::snprintf(size, sizeof size, "%.0f x %.0f", width, height);
        throw Error(std::string("image of ") + (lower_bound ? "at least " : "") + size +
                    " pixels is too large for PNG" + limits());
    }
}

void save_png(const Figure& figure, const Scene& scene, const Box& page, const std::string& path,
              int dpi, const PngSettings& settings) {
    double scale = dpi / 72.0;
    double wf = std::round((page.x1 - page.x0) * scale);
    double hf = std::round((page.y1 - page.y0) * scale);
    check_png_size(wf, hf);
    std::int64_t width = std::max<std::int64_t>(1, static_cast<std::int64_t>(wf));
    std::int64_t height = std::max<std::int64_t>(1, static_cast<std::int64_t>(hf));
    bool alpha = parse_color(figure.background).a < 1.0;
    std::int64_t channels = alpha ? 4 : 3;
    std::int64_t row_bytes = 1 + width * channels;

    std::int64_t tile_w = std::min(width, TILE_MAX_SIDE);
    std::int64_t strip_h = std::clamp<std::int64_t>(STRIP_PIXELS / width, 1, TILE_MAX_SIDE);
    strip_h = std::min(strip_h, height);
    std::int64_t strips = (height + strip_h - 1) / strip_h;
    bool in_place = !alpha && tile_w == width;
    cairo_format_t format = alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    int stride = cairo_format_stride_for_width(format, static_cast<int>(tile_w));

    // One strip in memory while painting alone; two when compression runs beside it.
    bool overlap = settings.overlap && strips > 1;
    std::vector<StripSlot> slots(overlap ? 2 : 1);
    for (StripSlot& slot : slots) {
        slot.pixels = std::make_unique_for_overwrite<std::uint32_t[]>(
            static_cast<std::size_t>(stride / 4 * strip_h));
        slot.tile.reset(cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(slot.pixels.get()), format, static_cast<int>(tile_w),
            static_cast<int>(strip_h), stride));
        if (cairo_surface_status(slot.tile.get()) != CAIRO_STATUS_SUCCESS) {
            throw support::cannot_write(
                path, cairo_status_to_string(cairo_surface_status(slot.tile.get())));
        }
        if (in_place) {
            slot.rows = reinterpret_cast<unsigned char*>(slot.pixels.get());
        } else {
            slot.separate_rows = std::make_unique_for_overwrite<unsigned char[]>(
                static_cast<std::size_t>(row_bytes * strip_h));
            slot.rows = slot.separate_rows.get();
        }
    }

    // With one tile across, a strip's rows are converted on the thread that compresses them;
    // with several, each tile is converted before the next is painted over it.
    bool one_tile = tile_w == width;
    auto convert = [&](StripSlot& slot, std::int64_t n, std::int64_t x0, std::int64_t tw) {
        const auto* data = reinterpret_cast<const unsigned char*>(slot.pixels.get());
        for (std::int64_t r = 0; r < n; ++r) {
            unsigned char* out = slot.rows + r * row_bytes;
            convert_row(reinterpret_cast<const std::uint32_t*>(data + r * stride), tw, alpha,
                        out + 1 + x0 * channels);
            // After the row: in place, this byte may still have held the row's pixels.
            out[0] = PNG_FILTER_NONE;
        }
    };

    // Paints rows [y0, y0 + n) into the slot.
    auto paint_strip = [&](StripSlot& slot, std::int64_t y0, std::int64_t n) {
        cairo_surface_t* tile = slot.tile.get();
        for (std::int64_t x0 = 0; x0 < width; x0 += tile_w) {
            std::int64_t tw = std::min(tile_w, width - x0);
            {
                ContextPtr cr(cairo_create(tile));
                // An opaque page colour covers the tile anyway.
                if (alpha) {
                    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
                    cairo_paint(cr.get());
                    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
                }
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
            cairo_surface_flush(tile);
            if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
                throw support::cannot_write(path,
                                            cairo_status_to_string(cairo_surface_status(tile)));
            }
            if (!one_tile)
                convert(slot, n, x0, tw);
        }
    };

    support::write_atomically(path, [&](const std::string& temp) {
        PngEncoder png(temp, path, settings.level);
        png.begin(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), alpha,
                  dpi);
        std::unique_ptr<StripCompressor> compressor;
        if (overlap)
            compressor = std::make_unique<StripCompressor>();
        for (std::int64_t k = 0; k < strips; ++k) {
            std::int64_t y0 = k * strip_h;
            std::int64_t n = std::min(strip_h, height - y0);
            StripSlot& slot = slots[static_cast<std::size_t>(k) % slots.size()];
            // With two slots, handing over strip k - 1 waited for strip k - 2, whose slot
            // this is.
            paint_strip(slot, y0, n);
            bool last = k + 1 == strips;
            auto finish_strip = [&convert, &png, &slot, n, last, one_tile, width, row_bytes] {
                if (one_tile)
                    convert(slot, n, 0, width);
                png.rows(slot.rows, static_cast<std::size_t>(n * row_bytes), last);
            };
            if (compressor) {
                compressor->submit(finish_strip);
            } else {
                finish_strip();
            }
        }
        if (compressor) {
            compressor->finish();
            compressor.reset();
        }
        png.end();
    });
}

}  // namespace quorvane::plot
