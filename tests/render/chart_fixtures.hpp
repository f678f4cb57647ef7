// Small helpers shared by the chart tests: plans from JSON text, dates, and the artists
// of one kind on a pane.
#pragma once

#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/quorvane.hpp"
#include "support/calendar.hpp"

namespace quorvane::testing {

inline ChartConfig plan(const std::string& json_text) {
    return parse_chart(Json::parse(json_text));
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
