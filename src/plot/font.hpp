// Text measurement and drawing through one process-wide Pango font map and context.
// Internal to the drawing facility.
#pragma once

#include <string_view>

typedef struct _cairo cairo_t;

namespace quorvane::plot {

// Vertical metrics of the default font at a size, in points.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
};

// Logical width in points of one line (no line feeds inside); 0 when empty or size <= 0.
double line_width_pt(std::string_view line, double size, bool bold);

// The same width by two routes: a full Pango layout, and direct shaping for printable ASCII
// (which line_width_pt takes for such lines because it is faster).
double layout_line_width_pt(std::string_view line, double size, bool bold);
double shaped_width_pt(std::string_view line, double size, bool bold);

FontMetrics font_metrics(double size, bool bold);

// Draws one line with its baseline's left end at the current user-space origin of `cr`,
// in the source colour of `cr`.
void draw_line(cairo_t* cr, std::string_view line, double size, bool bold);

// Ends a drawing pass: the shared context forgets the drawing transformation, so that
// measurements stay those of the plain 72-dpi context.
void end_drawing();

}  // namespace quorvane::plot
