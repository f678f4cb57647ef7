// Text measurement and drawing through one process-wide Pango font map and context.
// Internal to the drawing facility.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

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
// in the source colour of `cr`. Only the start of the line that can cover `room_pt` points is
// shaped: every character that is not a zero-width mark advances at least
// MIN_ADVANCE_EM of the size.
void draw_line(cairo_t* cr, std::string_view line, double size, bool bold,
               double room_pt = std::numeric_limits<double>::infinity());

// The narrowest advance of a character that is not a zero-width mark, in ems of the font
// size (a hair space is about 0.08 em).
inline constexpr double MIN_ADVANCE_EM = 0.05;
// Zero-width marks (combining marks, format characters) kept in a row after one character:
// the bound of Unicode's stream-safe text. More only stack ink on one place, while shaping
// them costs time that grows with the square of the run.
inline constexpr std::size_t MAX_MARKS_IN_A_ROW = 30;

// `line` as it is shaped: runs of zero-width marks cut to MAX_MARKS_IN_A_ROW, and at most
// `max_chars` other characters.
std::string shaping_text(std::string_view line, double max_chars);

// How draw_line lays out one line, for checking what is drawn: the logical width, the glyphs
// that no installed font has (drawn as boxes), and the left edge of the character at each of
// `indexes` (byte offsets), all in points from the line's left end.
struct LineInspection {
    double width = 0;
    int unknown_glyphs = 0;
    std::vector<double> x;
};
LineInspection inspect_line(std::string_view line, double size, bool bold,
                            const std::vector<std::size_t>& indexes = {});

// Ends a drawing pass: the shared context forgets the drawing transformation, so that
// measurements stay those of the plain 72-dpi context.
void end_drawing();

}  // namespace quorvane::plot
