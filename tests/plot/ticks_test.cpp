/*
 * Tests nice_ticks, which picks round tick values for a range, and autoscale_bars, which sets a
 * pane's x and y limits from its bars. The tick cases pin both the chosen step and the exact
 * doubles returned. The autoscale cases cover stacked, negative, flat and missing bars.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plot/figure.hpp"

namespace quorvane::plot {
namespace {

struct TickCase {
    double lo, hi;
    std::vector<double> expected;
};

TEST(NiceTicks, SmallestStepOfOneTwoTwoAndAHalfFiveTenWithAtMostNineIntervals) {
    // For 0..1000 a step of 100 gives 10 intervals, one too many, so 200 is taken. For 0..2.2 the
    // step is 0.25 and the ticks stop at 2. Reversed ends, as in 7..3, still give ascending ticks,
    // and an empty range gives its one value.
    const TickCase cases[] = {
        {0, 1000, {0, 200, 400, 600, 800, 1000}},
        {0, 997.5, {0, 200, 400, 600, 800}},
        {0, 900, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}},
        {0, 0.7, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}},
        {0, 2.5, {0, 0.5, 1, 1.5, 2, 2.5}},
        {0, 2.2, {0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2}},
        {-3, 7, {-2, 0, 2, 4, 6}},
        {-0.36, 3.36, {0, 0.5, 1, 1.5, 2, 2.5, 3}},
        {1.05, 1.25, {1.05, 1.075, 1.1, 1.125, 1.15, 1.175, 1.2, 1.225, 1.25}},
        {1.05, 1.5, {1.05, 1.1, 1.15, 1.2, 1.25, 1.3, 1.35, 1.4, 1.45, 1.5}},
        {7, 3, {3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7}},
        {5, 5, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi);
        // Exact equality: ticks are the doubles nearest to the decimal values.
        EXPECT_EQ(nice_ticks(c.lo, c.hi), c.expected);
    }
}

TEST(NiceTicks, NeverMoreThanTheIntervalsAllowed) {
    for (double hi : {1.0, 3.3, 17.0, 99.0, 123456.0, 0.0042}) {
        auto ticks = nice_ticks(0, hi);
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_LE(ticks.size(), 10u) << hi;
        EXPECT_LE(ticks.back(), hi);
        EXPECT_GE(ticks.front(), 0);
    }
}

TEST(AutoscaleBars, ZeroStaysAnEndAndTheOpenSideGetsFivePercent) {
    Pane pane;
    // Two bars stack to 400 at x = 0 and one reaches 800 at x = 3; the text lies far outside that
    // range and must not count.
    pane.add(Bar{.x = 0, .width = 0.72, .bottom = 0, .height = 300});
    pane.add(Bar{.x = 0, .width = 0.72, .bottom = 300, .height = 100});
    pane.add(Bar{.x = 3, .width = 0.72, .bottom = 0, .height = 800});
    pane.add(Text{.x = 50, .y = 5000, .text = "not a bar"});
    autoscale_bars(pane);
    EXPECT_DOUBLE_EQ(pane.y_bottom, 0);
    // 840 = 800 plus 5 % of the 0..800 span, and the bottom stays at zero.
    EXPECT_DOUBLE_EQ(pane.y_top, 840);
    // x spans the bars' edges, 3.72 wide, with 5 % on both sides.
    EXPECT_DOUBLE_EQ(pane.x_left, -0.36 - 0.05 * 3.72);
    EXPECT_DOUBLE_EQ(pane.x_right, 3.36 + 0.05 * 3.72);
}

TEST(AutoscaleBars, NegativeValuesAndBarsWithoutHeight) {
    Pane mixed;
    mixed.add(Bar{.x = 0, .bottom = 0, .height = -50});
    mixed.add(Bar{.x = 1, .bottom = 0, .height = 100});
    autoscale_bars(mixed);
    // The span -50..100 is 150 wide; 5 % of it, 7.5, widens both open sides.
    EXPECT_DOUBLE_EQ(mixed.y_bottom, -57.5);
    EXPECT_DOUBLE_EQ(mixed.y_top, 107.5);

    Pane down;
    down.add(Bar{.x = 0, .bottom = 0, .height = -50});
    down.add(Bar{.x = 1, .bottom = 0, .height = -20});
    autoscale_bars(down);
    // With every value negative, zero becomes the top end and only the bottom gets a margin: 5 %
    // of 50 is 2.5.
    EXPECT_DOUBLE_EQ(down.y_bottom, -52.5);
    EXPECT_DOUBLE_EQ(down.y_top, 0);

    Pane flat;
    flat.add(Bar{.x = 0, .bottom = 0, .height = 0});
    autoscale_bars(flat);
    EXPECT_DOUBLE_EQ(flat.y_bottom, 0);
    // Height zero everywhere gives the range 0..1.
    EXPECT_DOUBLE_EQ(flat.y_top, 1);

    Pane none;
    none.x_left = 4;
    autoscale_bars(none);
    // With no bars, the pane's limits are left as they were.
    EXPECT_DOUBLE_EQ(none.x_left, 4);
}

}  // namespace
}  // namespace quorvane::plot
