// Automatic "nice" value ticks and automatic ranges for bar charts.
#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/figure.hpp"

namespace quorvane::plot {
namespace {

// Steps are these mantissas (in tenths) times a power of ten.
constexpr int STEP_TENTHS[] = {10, 20, 25, 50, 100};
constexpr double BAR_MARGIN = 0.05;

// k × tenths × 10^(e-1), computed so that the result is the double nearest to the exact
// decimal (3 × 0.1 gives 0.3, not 0.30000000000000004).
double tick_value(long long k, int tenths, int e) {
    double units = static_cast<double>(k * tenths);
    int p = e - 1;
    if (p >= 0)
        return units * std::pow(10.0, p);
    return units / std::pow(10.0, -p);
}

}  // namespace

std::vector<double> nice_ticks(double lo, double hi, int max_intervals, int finest_exponent) {
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {};
    if (lo > hi)
        std::swap(lo, hi);
    if (lo == hi)
        return {lo};
    max_intervals = std::max(1, max_intervals);
    double span = hi - lo;
    int e =
        std::max(static_cast<int>(std::floor(std::log10(span / max_intervals))), finest_exponent);
    for (int tries = 0; tries < 4; ++tries, ++e) {
        for (int tenths : STEP_TENTHS) {
            if (e == finest_exponent && tenths % 10 != 0)
                continue;  // 2.5 × 10^e needs one decimal more
            double step = tenths * std::pow(10.0, e - 1);
            double eps = step * 1e-9;
            long long first = static_cast<long long>(std::ceil((lo - eps) / step));
            long long last = static_cast<long long>(std::floor((hi + eps) / step));
            long long below = static_cast<long long>(std::floor((lo + eps) / step));
            long long above = static_cast<long long>(std::ceil((hi - eps) / step));
            if (above - below > max_intervals)
                continue;
            std::vector<double> ticks;
            for (long long k = first; k <= last; ++k)
                ticks.push_back(tick_value(k, tenths, e));
            return ticks;
        }
    }
    return {lo, hi};
}

void autoscale_bars(Pane& pane) {
    double x_lo = std::numeric_limits<double>::infinity();
    double x_hi = -x_lo;
    double y_lo = x_lo;
    double y_hi = -x_lo;
    std::vector<double> bottoms;
    for (const Artist& a : pane.artists) {
        const auto* bar = std::get_if<Bar>(&a);
        if (bar == nullptr)
            continue;
        double left = bar->align == BarAlign::center ? bar->x - bar->width / 2 : bar->x;
        x_lo = std::min({x_lo, left, left + bar->width});
        x_hi = std::max({x_hi, left, left + bar->width});
        y_lo = std::min({y_lo, bar->bottom, bar->bottom + bar->height});
        y_hi = std::max({y_hi, bar->bottom, bar->bottom + bar->height});
        bottoms.push_back(bar->bottom);
    }
    if (!std::isfinite(x_lo) || !std::isfinite(x_hi) || !std::isfinite(y_lo) ||
        !std::isfinite(y_hi)) {
        return;
    }
    // A bar's bottom at the data edge stays the range end; the open side gets a margin.
    auto sticky = [&](double v) {
        return std::find(bottoms.begin(), bottoms.end(), v) != bottoms.end();
    };
    double x_span = x_hi - x_lo > 0 ? x_hi - x_lo : 1.0;
    pane.x_left = x_lo - BAR_MARGIN * x_span;
    pane.x_right = x_hi + BAR_MARGIN * x_span;
    double y_span = y_hi - y_lo;
    if (y_span > 0) {
        pane.y_bottom = sticky(y_lo) ? y_lo : y_lo - BAR_MARGIN * y_span;
        pane.y_top = sticky(y_hi) ? y_hi : y_hi + BAR_MARGIN * y_span;
    } else {
        // Only empty bars: a unit range above their common bottom.
        pane.y_bottom = y_lo;
        pane.y_top = y_lo + 1;
    }
}

}  // namespace quorvane::plot
