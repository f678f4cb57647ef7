// Small helpers shared by the chart tests: plans from JSON text, dates, and the artists
// of one kind on a pane.
#pragma once

#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/quorvane.hpp"
#include "render/chart.hpp"
#include "support/calendar.hpp"

namespace quorvane::testing {

inline ChartConfig plan(const std::string& json_text) {
    return parse_chart(Json::parse(json_text));
}

// A plan and its chart, built without saving; panes 0 and 1 are the labels and the bars.
struct Built {
    ChartConfig config;
    plot::Figure figure;
    const plot::Pane& labels() const { return figure.panes.at(0); }
    const plot::Pane& bars() const { return figure.panes.at(1); }
};

inline Built build(const std::string& json, const ChartOptions& options = {}) {
    Built b{plan(json), {}};
    b.figure = render::build_chart_figure(b.config, options);
    return b;
}

inline Date date(int y, unsigned m, unsigned d) {
    return support::make_date(y, m, d);
}

inline std::string iso(const Date& d) {
    return support::iso_date(d);
}

inline double day(int y, unsigned m, unsigned d) {
    return static_cast<double>(support::day_number(date(y, m, d)));
}

template <class A>
std::vector<A> artists_of(const plot::Pane& pane) {
    std::vector<A> found;
    for (const plot::Artist& artist : pane.artists) {
        if (const A* a = std::get_if<A>(&artist))
            found.push_back(*a);
    }
    return found;
}

}  // namespace quorvane::testing
