// Painting a laid-out figure with Cairo. Internal to the drawing facility.
#pragma once

#include "plot/figure.hpp"
#include "plot/layout.hpp"

typedef struct _cairo cairo_t;

namespace quorvane::plot {

// Paints `figure` onto `cr`, whose user space is page points with the origin at the
// top-left corner of `page` (page coordinates, points). The background is an unbounded
// paint, so it covers the whole target. With `visible` (page points), artists wholly
// outside it are skipped: a tall image is painted strip by strip without paying for the
// whole figure each time. Throws quorvane::Error on a bad colour or marker code, or when
// Cairo fails.
void paint_figure(cairo_t* cr, const Figure& figure, const Scene& scene, const Box& page,
                  const Box* visible = nullptr);

// Reads every colour and marker code of the figure's artists, so that a bad one fails
// before any file is touched, whether or not the artist ends up on the page.
void check_artists(const Figure& figure);

}  // namespace quorvane::plot
