// The tight save: the page box and the output formats.
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
constexpr const char* SUPPORTED = "(supported: .png, .pdf, .svg, .ps, .eps)";

Format format_of(const std::string& path) {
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
        throw Error("cannot write " + path + ": " + cairo_status_to_string(status));
    }
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

void paint_vector(cairo_surface_t* surface, const Figure& figure, const Scene& scene,
                  const Box& page, const std::string& path) {
    check_surface(surface, path);
    ContextPtr cr(cairo_create(surface));
    paint_figure(cr.get(), figure, scene, page);
}

void save_vector(Format format, const Figure& figure, const Scene& scene, const Box& page,
                 const std::string& path, int dpi) {
    double w = page.x1 - page.x0;
    double h = page.y1 - page.y0;
    support::write_atomically(path, [&](const std::string& temp) {
        SurfacePtr surface;
        switch (format) {
            case Format::pdf:
                surface.reset(cairo_pdf_surface_create(temp.c_str(), w, h));
                break;
            case Format::svg:
                surface.reset(cairo_svg_surface_create(temp.c_str(), w, h));
                if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS) {
                    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PT);
                }
                break;
            case Format::ps:
            case Format::eps:
                surface.reset(cairo_ps_surface_create(temp.c_str(), w, h));
                if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS) {
                    cairo_ps_surface_set_eps(surface.get(), format == Format::eps);
                }
                break;
            case Format::png:
                break;
        }
        // Translucent parts that a format cannot express are rasterised at the dpi.
        cairo_surface_set_fallback_resolution(surface.get(), dpi, dpi);
        paint_vector(surface.get(), figure, scene, page, path);
        cairo_surface_finish(surface.get());
        check_surface(surface.get(), path);
    });
}

}  // namespace

void save(const Figure& figure, const std::string& path, int dpi) {
    Format format = format_of(path);
    if (dpi <= 0)
        throw Error("dpi must be positive, not " + std::to_string(dpi));
    Scene scene = lay_out(figure);
    check_artists(figure);
    Box page = page_points(figure, scene);
    if (format == Format::png) {
        save_png(figure, scene, page, path, dpi);
    } else {
        save_vector(format, figure, scene, page, path, dpi);
    }
}

}  // namespace quorvane::plot
