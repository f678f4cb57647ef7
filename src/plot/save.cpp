// The tight save: the page box and the output formats.
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plot/cairo_ptr.hpp"
#include "plot/document_title.hpp"
#include "plot/figure.hpp"
#include "plot/layout.hpp"
#include "plot/paint.hpp"
#include "plot/png_writer.hpp"
#include "quorvane/error.hpp"
#include "support/file_output.hpp"
#include "support/unicode.hpp"

namespace quorvane::plot {
namespace {

enum class Format { png, pdf, svg, ps, eps };

constexpr std::array<std::pair<std::string_view, Format>, 5> FORMATS{{
    {".png", Format::png},
    {".pdf", Format::pdf},
    {".svg", Format::svg},
    {".ps", Format::ps},
    {".eps", Format::eps},
}};
// The highest resolution at which vector formats rasterise what they cannot express. Cairo
// writes each such part as a compressed image whose cost grows with the square of the
// resolution. Translucent colours in PostScript, which were the common case, are flattened
// instead (see Translucency); what remains is rare (a colour glyph), but --dpi must not make
// it cost minutes.
constexpr int MAX_FALLBACK_DPI = 150;

Format format_of(const std::string& path, OutputKind kind = OutputKind::picture) {
    const char* SUPPORTED = kind == OutputKind::table
                                ? "(supported: .csv, .png, .pdf, .svg, .ps, .eps)"
                                : "(supported: .png, .pdf, .svg, .ps, .eps)";
    std::string ext(support::output_extension(path));
    std::string lower = support::ascii_lower(ext);
    for (const auto& [e, f] : FORMATS) {
        if (lower == e)
            return f;
    }
    if (ext.empty())
        throw Error("output path '" + path + "' has no format extension " + SUPPORTED);
    throw Error("unsupported output format '" + ext + "' " + SUPPORTED);
}

void check_surface(cairo_surface_t* surface, const std::string& path) {
    cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw support::cannot_write(path, cairo_status_to_string(status));
    }
}

void paint_vector(cairo_surface_t* surface, const Figure& figure, const Scene& scene,
                  const Box& page, const std::string& path, Translucency translucency,
                  std::vector<ShapeTitle>* shape_titles) {
    check_surface(surface, path);
    ContextPtr cr(cairo_create(surface));
    paint_figure(cr.get(), figure, scene, page, nullptr, translucency, shape_titles);
}

// Cairo's own file output reports a failed write as "error while writing to output stream"
// and forgets why; writing through this stream keeps the system's reason (a full disk).
struct VectorFile {
    std::FILE* file = nullptr;
    int error = 0;
    SvgTitleInserter* svg_title = nullptr;  // edits an SVG document on its way to the file

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<VectorFile*>(closure);
        if (self->svg_title == nullptr)
            return self->put(data, length);
        std::string out =
            self->svg_title->feed({reinterpret_cast<const char*>(data), std::size_t{length}});
        return self->put(reinterpret_cast<const unsigned char*>(out.data()), out.size());
    }

    cairo_status_t put(const unsigned char* data, std::size_t length) {
        if (error != 0)
            return CAIRO_STATUS_WRITE_ERROR;
        if (length > 0 && std::fwrite(data, 1, length, file) != length) {
            error = errno != 0 ? errno : EIO;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        return CAIRO_STATUS_SUCCESS;
    }
};

void save_vector(Format format, const Figure& figure, const Scene& scene, const Box& page,
                 const std::string& path, int dpi) {
    double w = page.x1 - page.x0;
    double h = page.y1 - page.y0;
    support::write_atomically(path, [&](const std::string& temp) {
        VectorFile out;
        out.file = std::fopen(temp.c_str(), "wb");
        if (out.file == nullptr) {
            throw support::cannot_write(path, errno);
        }
        struct Closer {
            VectorFile& out;
            ~Closer() {
                if (out.file != nullptr)
                    std::fclose(out.file);
            }
        } closer{out};
        auto fail_with_reason = [&] {
            if (out.error != 0)
                throw support::cannot_write(path, out.error);
        };
        std::vector<ShapeTitle> shape_titles;
        SvgTitleInserter svg_title(figure.document_title, &shape_titles);
        SurfacePtr surface;
        switch (format) {
            case Format::pdf:
                surface.reset(cairo_pdf_surface_create_for_stream(VectorFile::write, &out, w, h));
                if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS &&
                    !figure.document_title.empty()) {
                    cairo_pdf_surface_set_metadata(
                        surface.get(), CAIRO_PDF_METADATA_TITLE,
                        document_title_text(figure.document_title).c_str());
                }
                break;
            case Format::svg:
                out.svg_title = &svg_title;
                surface.reset(cairo_svg_surface_create_for_stream(VectorFile::write, &out, w, h));
                if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS) {
                    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PT);
                }
                break;
            case Format::ps:
            case Format::eps:
                surface.reset(cairo_ps_surface_create_for_stream(VectorFile::write, &out, w, h));
                if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS) {
                    cairo_ps_surface_set_eps(surface.get(), format == Format::eps);
                }
                break;
            case Format::png:
                break;
        }
        // Translucent parts that a format cannot express are rasterised at the dpi, up to
        // MAX_FALLBACK_DPI.
        double fallback = std::min(dpi, MAX_FALLBACK_DPI);
        cairo_surface_set_fallback_resolution(surface.get(), fallback, fallback);
        // The PostScript surface keeps its page in a temporary file of its own, and a failed
        // write there reaches us only as a status: the system's reason is left in errno.
        errno = 0;
        try {
            bool postscript = format == Format::ps || format == Format::eps;
            paint_vector(surface.get(), figure, scene, page, path,
                         postscript ? Translucency::flatten : Translucency::blend,
                         format == Format::svg ? &shape_titles : nullptr);
            cairo_surface_finish(surface.get());
        } catch (const Error&) {
            fail_with_reason();
            throw;
        }
        if (out.error == 0 && errno != 0 &&
            cairo_surface_status(surface.get()) == CAIRO_STATUS_WRITE_ERROR) {
            out.error = errno;
        }
        std::string rest = svg_title.finish();
        out.put(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
        fail_with_reason();
        check_surface(surface.get(), path);
        std::FILE* file = std::exchange(out.file, nullptr);
        if (std::fflush(file) != 0 || std::fclose(file) != 0) {
            throw support::cannot_write(path, errno);
        }
    });
}

}  // namespace

void check_page_size(double width_in, double height_in, const std::string& path, int dpi,
                     OutputKind kind) {
    // Cairo's coordinates are 24.8 fixed-point numbers: beyond 8 388 607 points (116 508
    // inches) shapes fold back onto the page.
    constexpr double MAX_PAGE_INCHES = 100000;
    Format format = format_of(path, kind);
    char size[96];
    std::snprintf(size, sizeof size, "%.6g x %.6g inches", width_in, height_in);
    if (!(width_in <= MAX_PAGE_INCHES) || !(height_in <= MAX_PAGE_INCHES)) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.0f", MAX_PAGE_INCHES);
        throw Error("a page of " + std::string(size) + " is too large to draw (at most " + limit +
                    " inches per side)");
    }
    // The page can only grow by its margin and the counted labels: the writer's limits are
    // checked again on the exact size.
    if (format == Format::png && dpi > 0)
        check_png_size(std::round(width_in * dpi), std::round(height_in * dpi), true);
}

void save(const Figure& figure, const std::string& path, int dpi, OutputKind kind) {
    Format format = format_of(path, kind);
    if (dpi <= 0)
        throw Error("dpi must be positive, not " + std::to_string(dpi));
    Scene scene = lay_out(figure);
    check_artists(figure);
    Box page = page_points(figure, scene);
    if (format == Format::png) {
        save_png(figure, scene, page, path, dpi);
    } else {
        // The PNG writer checks its own limits; vector pages only need Cairo's range.
        check_page_size((page.x1 - page.x0) / 72.0, (page.y1 - page.y0) / 72.0, path, dpi);
        save_vector(format, figure, scene, page, path, dpi);
    }
}

}  // namespace quorvane::plot
