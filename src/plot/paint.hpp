// Painting a laid-out figure with Cairo. Internal to the drawing facility.
#pragma once

#include <vector>

#include "plot/document_title.hpp"
#include "plot/figure.hpp"
#include "plot/layout.hpp"

typedef struct _cairo cairo_t;

namespace quorvane::plot {

// How translucent colours reach the target. PostScript has no transparency: Cairo would
// rasterise every translucent shape with all that lies beneath it, one image per shape, which
// costs time that grows with the number of shapes times the number of drawing operations.
// `flatten` paints each translucent colour opaque, mixed with the colour beneath it in the
// figure's structure (the pane's background, else the page's on white paper), so the file
// stays vector; a shape then covers what it overlaps instead of letting it show through.
enum class Translucency { blend, flatten };

// Paints `figure` onto `cr`, whose user space is page points with the origin at the
// top-left corner of `page` (page coordinates, points). The background is an unbounded
// paint, so it covers the whole target. With `visible` (page points), artists wholly
// outside it are skipped: a tall image is painted strip by strip without paying for the
// whole figure each time. Throws quorvane::Error on a bad colour or marker code, or when
// Cairo fails. With `shape_titles` (SVG), filled shapes that carry a title are painted in
// their stand-in colours and listed there in painting order.
void paint_figure(cairo_t* cr, const Figure& figure, const Scene& scene, const Box& page,
                  const Box* visible = nullptr, Translucency translucency = Translucency::blend,
                  std::vector<ShapeTitle>* shape_titles = nullptr);

// Reads every colour and marker code of the figure's artists, so that a bad one fails
// before any file is touched, whether or not the artist ends up on the page.
void check_artists(const Figure& figure);

}  // namespace quorvane::plot
