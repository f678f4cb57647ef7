// The burn matrix: periods, groupings, spans, sources and their colours, the proration of
// amounts over days into buckets (exact decimal amounts), series, totals and the order of
// failures.
#include "render/burn_matrix.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "quorvane/quorvane.hpp"
#include "support/calendar.hpp"
#include "table_fixtures.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::date;
using quorvane::testing::expect_error;
using quorvane::testing::plan;
using Texts = std::vector<std::string>;

// Exact decimal texts of amounts: 850, 100.0000000000000000000000000.
template <typename Values>
Texts amounts(const Values& values) {
    Texts out;
    for (const support::Decimal& value : values)
        out.push_back(value.to_string());
    return out;
}

Texts labels(const BurnMatrix& matrix) {
    Texts out;
    for (const PeriodBucket& bucket : matrix.periods)
        out.push_back(bucket.label);
    return out;
}

// A plan of one task holding `cost` (a JSON value) with the given date members.
std::string one_task(const std::string& cost, const std::string& dates,
                     const std::string& top = "") {
    return "{" + top + R"("tasks": [{"name": "Work", "cost": )" + cost + dates + "}]}";
}

// Each case builds a single-series matrix and checks the bucket labels, the series and the column
// totals. Spans end exclusively: 3000 from 15 January to 15 March is 60 days at 50 a day, so 17
// January days give 850, 29 leap-February days give 1450 and 14 March days give 700.
TEST(BurnMatrix, WorkedExamplesProrateExactly) {
    struct Case {
        std::string what;
        std::string plan_json;
        std::string period;
        Texts labels;
        Texts values;
    };
    // Two description-range cases below reuse this 50-a-day span. The plan range drops days
    // without spreading the amount again, so February and March keep 1450 and 700 and the total
    // falls to 2150.
    const std::string monthly = R"(, "start": "2024-01-15", "end": "2024-03-15")";
    // Amounts are divided per day at 28 significant digits and then multiplied back. 1000 over 3
    // days is 333.3333333333333333333333333 a day, so two February days give a final 6, not 7.
    // 50/31 times 31 lands just under 50, while 100/31 times 31 rounds back to exactly 100 with 25
    // zeros.
    const std::vector<Case> cases = {
        {"monthly, leap February",
         one_task("3000", monthly),
         "month",
         {"2024-01", "2024-02", "2024-03"},
         {"850", "1450", "700"}},
        {"weekly from a Wednesday",
         one_task("700", R"(, "start": "2024-01-03", "end": "2024-01-10")"),
         "week",
         {"Week of 2024-01-01", "Week of 2024-01-08"},
         {"500", "200"}},
        {"quarterly",
         one_task("900", R"(, "start": "2024-02-15", "end": "2024-05-15")"),
         "quarter",
         {"2024-Q1", "2024-Q2"},
         {"460", "440"}},
        {"yearly",
         one_task("620", R"(, "start": "2023-12-01", "end": "2024-02-01")"),
         "year",
         {"2023", "2024"},
         {"310", "310"}},
        {"uneven split",
         one_task("1000", R"(, "start": "2024-01-31", "end": "2024-02-03")"),
         "month",
         {"2024-01", "2024-02"},
         {"333.3333333333333333333333333", "666.6666666666666666666666666"}},
        {"rounded to 28 digits",
         one_task("50", R"(, "start": "2024-03-01", "end": "2024-04-01")"),
         "month",
         {"2024-03"},
         {"49.99999999999999999999999999"}},
        {"rounded up to 28 digits",
         one_task("100", R"(, "start": "2024-01-01", "end": "2024-02-01")"),
         "month",
         {"2024-01"},
         {"100.0000000000000000000000000"}},
        {"milestone",
         R"({"tasks": [{"name": "M", "milestone": true, "date": "2024-05-10",
                                     "cost": 500}]})",
         "month",
         {"2024-05"},
         {"500"}},
        {"start only, spent on the start day",
         one_task("300", R"(, "start": "2024-02-10")"),
         "day",
         {"2024-02-10"},
         {"300"}},
        {"end only, spent on the end day",
         one_task("300", R"(, "end": "2024-02-10")"),
         "day",
         {"2024-02-10"},
         {"300"}},
        {"reversed span, spent on the start day",
         one_task("300", R"(, "start": "2024-02-10", "end": "2024-02-01")"),
         "day",
         {"2024-02-10"},
         {"300"}},
        // 40 days from the earliest child start to the latest child end at 15 a day.
        {"parent without dates spans its children",
         R"({"tasks": [{"name": "P", "cost": 600,
            "children": [{"name": "a", "start": "2024-01-21", "end": "2024-02-10"},
                         {"name": "b", "start": "2024-01-01", "end": "2024-01-11"}]}]})",
         "month",
         {"2024-01", "2024-02"},
         {"465", "135"}},
        {"description start drops earlier days",
         one_task("3000", monthly, R"("start": "2024-02-01", )"),
         "month",
         {"2024-02", "2024-03"},
         {"1450", "700"}},
        {"description end is exclusive",
         one_task("300", R"(, "start": "2024-01-01", "end": "2024-01-04")",
                  R"("end": "2024-01-03", )"),
         "day",
         {"2024-01-01", "2024-01-02"},
         {"100", "100"}},
        {"description end before its start gives one bucket",
         one_task("3000", monthly, R"("start": "2024-03-05", "end": "2024-02-01", )"),
         "month",
         {"2024-03"},
         {"700"}},
        {"amounts written as texts keep their decimals",
         one_task(R"("$1,200.50")", R"(, "start": "2024-01-01", "end": "2024-01-03")"),
         "day",
         {"2024-01-01", "2024-01-02"},
         {"600.25", "600.25"}},
        {"negative amounts",
         one_task("-62", R"(, "start": "2023-12-01", "end": "2024-02-01")"),
         "year",
         {"2023", "2024"},
         {"-31", "-31"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each plan has exactly one task that holds a value, since the parent case's children have
        // no cost. So exactly one series is expected.
        BurnMatrix m = _build_burn_matrix(plan(c.plan_json), "cost", c.period);
        EXPECT_EQ(labels(m), c.labels);
        ASSERT_EQ(m.series.size(), 1u);
        EXPECT_EQ(amounts(m.series[0].values), c.values);
        // With a single series, the column totals must equal that series cell for cell.
        EXPECT_EQ(amounts(m.totals), c.values);
        // Buckets must tile time without gaps or overlaps: each bucket's exclusive end is the next
        // bucket's start.
        for (std::size_t b = 0; b + 1 < m.periods.size(); ++b)
            EXPECT_EQ(m.periods[b].end, m.periods[b + 1].start);
    }
}

// The amount is spread only over days that are workdays and not holidays. Non-working days inside
// the span still get a day bucket, which holds 0.
TEST(BurnMatrix, CalendarSpreadsOverWorkingDaysOnly) {
    // Monday to Friday, Wednesday 1 January 2025 a holiday.
    const std::string calendar =
        R"("calendar": {"workdays": ["mon","tue","wed","thu","fri"], "holidays": ["2025-01-01"]}, )";
    struct Case {
        std::string what;
        std::string dates;
        std::string period;
        Texts labels;
        Texts values;
    };
    // From 30 December to 6 January only four days work, so 400 gives 100 each. The monthly case
    // sums two of those days into each month, 200 and 200.
    const std::vector<Case> cases = {
        // Mon 30 Dec to Mon 6 Jan: the 30th, 31st, 2nd and 3rd work.
        {"over a holiday and a weekend",
         R"(, "start": "2024-12-30", "end": "2025-01-06")",
         "day",
         {"2024-12-30", "2024-12-31", "2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04",
          "2025-01-05"},
         {"100", "100", "0", "100", "100", "0", "0"}},
        {"across months and years",
         R"(, "start": "2024-12-30", "end": "2025-01-06")",
         "month",
         {"2024-12", "2025-01"},
         {"200", "200"}},
        // Nothing in its span works: every day of it takes a share, as without a calendar.
        {"a weekend-only task",
         R"(, "start": "2025-01-04", "end": "2025-01-06")",
         "day",
         {"2025-01-04", "2025-01-05"},
         {"200", "200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The calendar is passed as `top`, so it sits at plan level beside the tasks rather than
        // inside the task.
        BurnMatrix m =
            _build_burn_matrix(plan(one_task("400", c.dates, calendar)), "cost", c.period);
        EXPECT_EQ(labels(m), c.labels);
        EXPECT_EQ(amounts(m.totals), c.values);
    }
    // A milestone on a holiday keeps its amount on its day.
    BurnMatrix m = _build_burn_matrix(
        plan("{" + calendar +
             R"("tasks": [{"name": "M", "milestone": true, "date": "2025-01-01", "cost": 9}]})"),
        "cost", "day");
    // A milestone's single day takes its whole amount even though the calendar marks that day as
    // not working.
    EXPECT_EQ(amounts(m.totals), Texts{"9"});
}

TEST(BurnMatrix, UnevenSplitShowsRoundedAndSumsBeforeRounding) {
    // With default arguments, the expected cells match the monthly uneven case of 1000 over 31
    // January to 3 February.
    BurnMatrix m = _build_burn_matrix(
        plan(one_task("1000", R"(, "start": "2024-01-31", "end": "2024-02-03")")));
    // The formatter takes the number spec and display factor from the matrix. The expected texts
    // are whole numbers, so 333.33… shows as 333 and 666.66… as 667.
    BurnAmountFormatter show(m);
    EXPECT_EQ(show(m.totals[0]), "333");
    EXPECT_EQ(show(m.totals[1]), "667");
    // The sum is 999.99… rather than 1000 because each cell was already rounded to 28 digits. The
    // display still rounds it to 1000, exactly as _format_numeric_display does with the same spec
    // and factor.
    support::Decimal sum = m.totals[0] + m.totals[1];
    EXPECT_EQ(sum.to_string(), "999.9999999999999999999999999");
    EXPECT_EQ(show(sum), "1000");
    EXPECT_EQ(_format_numeric_display(sum, m.spec, m.display_factor), "1000");
}

TEST(BurnAmounts, FormatterWritesWhatEachAmountWouldShow) {
    // A daily matrix of "$1,200.50" with display factor 0.001. The formatter is checked against
    // _format_numeric_display for signed zero, zero with an exponent, many decimals and a tiny
    // value.
    BurnMatrix m = _build_burn_matrix(
        plan(one_task(R"("$1,200.50")", R"(, "start": "2024-01-01")")), "cost", "day", 0, "0.001");
    // The copy with factor 1 checks the same agreement without scaling, while `m` keeps its factor
    // of 0.001.
    BurnMatrix unscaled = m;
    unscaled.display_factor = support::Decimal(1);
    for (const char* text :
         {"0", "-0", "0.000", "0E+5", "1234.5", "-0.004", "-1234567.891", "0.0000001"}) {
        SCOPED_TRACE(text);
        support::Decimal amount = support::Decimal::parse(text).value();
        for (const BurnMatrix* matrix : {&m, &unscaled}) {
            std::string expected =
                _format_numeric_display(amount, matrix->spec, matrix->display_factor);
            EXPECT_EQ(BurnAmountFormatter(*matrix)(amount), expected);
            // Cells are written from their 128-bit form.
            EXPECT_EQ(BurnAmountFormatter(*matrix)(support::to_compact(amount).value()), expected);
        }
    }
    // The expected texts show the currency prefix, the thousands separator and the scaling.
    // -1234567.891 times 0.001 is -1234.567891, shown with five decimals, while zero keeps the two
    // decimals of $1,200.50.
    EXPECT_EQ(BurnAmountFormatter(m)(support::Decimal(0)), "$0.00");
    EXPECT_EQ(BurnAmountFormatter(m)(support::Decimal::parse("-1234567.891").value()),
              "-$1,234.56789");
}

// Phase A without a value (A1 100 in January, A2 200 in February); Phase B with 50 of its
// own and B1 with 10, both over March 2024.
const char* const TREE = R"({"style": {"subtask_lightening_pct": 50}, "tasks": [
  {"name": "Phase A", "children": [
    {"name": "A1", "cost": 100, "start": "2024-01-01", "end": "2024-02-01"},
    {"name": "A2", "cost": 200, "start": "2024-02-01", "end": "2024-03-01"}]},
  {"name": "Phase B", "cost": 50, "start": "2024-03-01", "end": "2024-04-01", "children": [
    {"name": "B1", "cost": 10, "start": "2024-03-01", "end": "2024-04-01"}]}]})";

// TREE goes through five groupings. Each check covers every series' key, number, name, depth,
// colour and monthly values. The column totals must be the same whichever grouping is used.
TEST(BurnMatrix, TreeGroupedByDepthLeafAndTotal) {
    struct Series {
        std::string key;
        std::string number;
        std::string name;
        int depth;
        std::string color;
        Texts values;
    };
    const std::string blue = "#4472C4";
    const std::string light_blue = "#A2B8E2";  // blue lightened by half
    const std::string orange = "#ED7D31";
    const std::string light_orange = "#F6BE98";
    // Phase A has no value of its own, so its depth-0 series is just A1 in January plus A2 in
    // February.
    const Series phase_a{
        "1", "1",  "Phase A",
        0,   blue, {"100.0000000000000000000000000", "200.0000000000000000000000000", "0"}};
    // Phase B carries its own 50, so at leaf level it is a series beside B1. Its 50/31 a day times
    // 31 lands just below 50, while B1's 10/31 times 31 rounds to 10 with 26 zeros.
    const Series leaves[] = {
        {"1.1", "1.1", "A1", 1, light_blue, {"100.0000000000000000000000000", "0", "0"}},
        {"1.2", "1.2", "A2", 1, light_blue, {"0", "200.0000000000000000000000000", "0"}},
        {"2", "2", "Phase B", 0, orange, {"0", "0", "49.99999999999999999999999999"}},
        {"2.1", "2.1", "B1", 1, light_orange, {"0", "0", "10.00000000000000000000000000"}},
    };
    // The March total is 49.99…99 plus 10.00…00, which gives 59.99…99 at 28 digits.
    const Texts totals = {"100.0000000000000000000000000", "200.0000000000000000000000000",
                          "59.99999999999999999999999999"};
    struct Case {
        Json group;
        BurnGroupBy normalized;
        std::vector<Series> series;
    };
    // Integer and text depths normalise alike. Depth 1 and depth 5 give the same series as leaf,
    // because no source is deeper than 1 and a source above the requested depth stays its own
    // series.
    const std::vector<Case> cases = {
        {0,
         {BurnGroupKind::depth, 0},
         {phase_a, {"2", "2", "Phase B", 0, orange, {"0", "0", "59.99999999999999999999999999"}}}},
        {"leaf", {BurnGroupKind::leaf, 0}, {leaves[0], leaves[1], leaves[2], leaves[3]}},
        {1, {BurnGroupKind::depth, 1}, {leaves[0], leaves[1], leaves[2], leaves[3]}},
        {"5", {BurnGroupKind::depth, 5}, {leaves[0], leaves[1], leaves[2], leaves[3]}},
        // The total series takes the colour of the first source, A1.
        {"total", {BurnGroupKind::total, 0}, {{"__total__", "", "Total", -1, light_blue, totals}}},
    };
    ChartConfig config = plan(TREE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.dump());
        BurnMatrix m = _build_burn_matrix(config, "cost", "month", c.group);
        EXPECT_EQ(m.group_by, c.normalized);
        EXPECT_EQ(labels(m), (Texts{"2024-01", "2024-02", "2024-03"}));
        ASSERT_EQ(m.series.size(), c.series.size());
        for (std::size_t i = 0; i < c.series.size(); ++i) {
            const BurnSeries& got = m.series[i];
            const Series& want = c.series[i];
            EXPECT_EQ(got.key, want.key);
            EXPECT_EQ(got.number, want.number);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.depth, want.depth);
            EXPECT_EQ(got.color, want.color);
            EXPECT_EQ(amounts(got.values), want.values);
        }
        EXPECT_EQ(amounts(m.totals), totals);
        // only_total follows the normalised kind, not how many series were produced.
        EXPECT_EQ(m.only_total(), c.normalized.kind == BurnGroupKind::total);
    }
    // A matrix built with default arguments shows the 59.99…99 March total as 60.
    BurnAmountFormatter show(_build_burn_matrix(config));
    EXPECT_EQ(show(support::Decimal::parse("59.99999999999999999999999999").value()), "60");
}

TEST(BurnMatrix, MatrixCarriesItsSettings) {
    // The texts "12.5 h" and "1,000 h" set the spec: suffix h, one decimal place and thousands
    // separators. Period and group names are trimmed and case-folded, while the title keeps its
    // spaces.
    ChartConfig config = plan(R"({"title": " Apollo ", "style": {"width": 20}, "tasks": [
        {"name": "a", "hours": "12.5 h", "start": "2024-01-01"},
        {"name": "b", "hours": "1,000 h", "start": "2024-01-01"}]})");
    BurnMatrix m = _build_burn_matrix(config, "hours", " Quarters ", "Sum", "0.001");
    EXPECT_EQ(m.field, "hours");
    EXPECT_EQ(m.period, BurnPeriod::quarter);
    EXPECT_EQ(burn_group_text(m.group_by), "total");
    EXPECT_EQ(m.display_factor.to_string(), "0.001");
    EXPECT_EQ(m.spec.suffix, "h");
    EXPECT_EQ(m.spec.places, 1);
    EXPECT_TRUE(m.spec.thousands);
    EXPECT_EQ(m.title, " Apollo ");
    EXPECT_EQ(m.style.width, Json(20));
    // Both tasks start on the same day, so a single quarterly bucket holds 12.5 + 1000. Scaled by
    // 0.001 it shows as 1.0125 h.
    EXPECT_EQ(amounts(m.totals), (Texts{"1012.5"}));
    EXPECT_EQ(BurnAmountFormatter(m)(m.totals[0]), "1.0125 h");
}

TEST(BurnSources, PreOrderNumbersLineageAndOnePaletteCounter) {
    // The empty first palette colour leaves P without a colour, so its children C and
    // "skipped" take the next two palette colours, and Q, on the top level, the one after them
    // (rows would give Q the second colour).
    ChartConfig config = plan(R"({"style": {"colors": ["", "#111", "#222", "#333"]}, "tasks": [
        {"name": "P", "cost": 1, "start": "2024-01-01", "children": [
            {"name": "C", "cost": 2, "start": "2024-01-01", "children": [
                {"name": "D", "color": "#ABCDEF", "cost": 3, "start": "2024-01-01"}]},
            {"name": "skipped", "cost": "n/a"}]},
        {"name": "Q", "cost": 4, "start": "2024-01-01"}]})");
    // Sources come in pre-order with dotted numbers from their place in the tree. "skipped" has no
    // numeric value, so it yields no source.
    std::vector<BurnSource> sources = _collect_burn_sources(
        config.tasks, testing::schedule_of(config), ResolvedStyle(config.style), "cost");
    ASSERT_EQ(sources.size(), 4u);
    const Texts names = {"P", "C", "D", "Q"};
    const Texts numbers = {"1", "1.1", "1.1.1", "2"};
    const Texts colors = {"", "#111", "#ABCDEF", "#333"};
    const std::vector<int> depths = {0, 1, 2, 0};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sources[i].name, names[i]);
        EXPECT_EQ(sources[i].number, numbers[i]);
        EXPECT_EQ(sources[i].color, colors[i]);
        EXPECT_EQ(sources[i].depth, depths[i]);
        // Amounts 1 to 4 in list order confirm the pre-order P, C, D, Q.
        EXPECT_EQ(sources[i].amount, support::Decimal(static_cast<int>(i) + 1));
    }
    // D's lineage runs from top-level P down to D itself, and each entry carries its depth, number
    // and colour.
    const BurnSource& d = sources[2];
    ASSERT_EQ(d.ancestors.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d.ancestors[i].depth, static_cast<int>(i));
        EXPECT_EQ(d.ancestors[i].name, names[i]);
        EXPECT_EQ(d.ancestors[i].number, numbers[i]);
        EXPECT_EQ(d.ancestors[i].color, colors[i]);
    }
    // A start-only task covers one day, so its exclusive end is the following day.
    EXPECT_EQ(d.start, date(2024, 1, 1));
    EXPECT_EQ(d.end, date(2024, 1, 2));
    // The address check shows that the source refers to the task inside `config` itself.
    EXPECT_EQ(&d.task->children, &config.tasks[0].children[0].children[0].children);

    // At depth 1, D is folded into its depth-1 ancestor C, taking C's number as key along with C's
    // name and colour.
    BurnSeriesInfo by_depth = _burn_series_for_source(d, {BurnGroupKind::depth, 1});
    EXPECT_EQ(by_depth.key, "1.1");
    EXPECT_EQ(by_depth.name, "C");
    EXPECT_EQ(by_depth.color, "#111");
    // Q lies above depth 2, so it stays its own series with its own key and depth 0.
    BurnSeriesInfo above = _burn_series_for_source(sources[3], {BurnGroupKind::depth, 2});
    EXPECT_EQ(above.key, "2");
    EXPECT_EQ(above.depth, 0);
}

TEST(BurnSources, ValuesThatAreNoNumberMakeNoSource) {
    ChartConfig config = plan(R"({"tasks": [
        {"name": "flag", "cost": true, "start": "2024-01-01"},
        {"name": "list", "cost": [1], "start": "2024-01-01"},
        {"name": "word", "cost": "n/a", "start": "2024-01-01"},
        {"name": "null", "cost": null, "start": "2024-01-01"},
        {"name": "fraction", "cost": 2.5, "start": "2024-01-01"},
        {"name": "none", "start": "2024-01-01"}]})");
    auto sources = _collect_burn_sources(config.tasks, testing::schedule_of(config),
                                         ResolvedStyle(config.style), "cost");
    // Booleans, lists, null, missing values and texts that are not numbers are skipped without
    // error. Only the fraction 2.5 becomes a source.
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].name, "fraction");
    // A date field is not a number either.
    EXPECT_TRUE(_collect_burn_sources(config.tasks, testing::schedule_of(config),
                                      ResolvedStyle(config.style), "start")
                    .empty());
}

// Spans are half-open day ranges, so a single day d is [d, d+1). Start-only, end-only and same-day
// tasks take one day, and a reversed span keeps only its start day. A parent without dates takes
// the range of its children. A task without dates, or a milestone without a date, has no span.
TEST(BurnSpan, FromEffectiveDates) {
    struct Case {
        std::string task_json;
        std::optional<BurnSpan> span;
    };
    const Date d1 = date(2024, 3, 1);
    const Date d2 = date(2024, 3, 2);
    const Date d10 = date(2024, 3, 10);
    const std::vector<Case> cases = {
        {R"({"name": "t", "start": "2024-03-01", "end": "2024-03-10"})", BurnSpan{d1, d10}},
        {R"({"name": "t", "start": "2024-03-01"})", BurnSpan{d1, d2}},
        {R"({"name": "t", "end": "2024-03-01"})", BurnSpan{d1, d2}},
        {R"({"name": "t", "start": "2024-03-01", "end": "2024-03-01"})", BurnSpan{d1, d2}},
        {R"({"name": "t", "start": "2024-03-10", "end": "2024-03-01"})",
         BurnSpan{d10, date(2024, 3, 11)}},
        {R"({"name": "m", "milestone": true, "date": "2024-03-01"})", BurnSpan{d1, d2}},
        {R"({"name": "m", "milestone": true})", std::nullopt},
        // The last day of the calendar ends with the calendar.
        {R"({"name": "m", "milestone": true, "date": "9999-12-31"})",
         BurnSpan{support::LAST_DATE, support::END_OF_CALENDAR}},
        {R"({"name": "t", "start": "9999-12-31"})",
         BurnSpan{support::LAST_DATE, support::END_OF_CALENDAR}},
        {R"({"name": "t"})", std::nullopt},
        {R"({"name": "p", "children": [{"name": "c", "start": "2024-03-01", "end": "2024-03-10"},
                                       {"name": "m", "milestone": true, "date": "2024-03-01"}]})",
         BurnSpan{d1, d10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task_json);
        ChartConfig config = plan(R"({"tasks": [)" + c.task_json + "]}");
        // Each task is alone in its plan, and its effective dates come from testing::dates_of.
        EXPECT_EQ(_task_burn_span(config.tasks[0], testing::dates_of(config, config.tasks[0])),
                  c.span);
    }
}

// Period names are trimmed and case-insensitive, in singular or plural form. Weeks start on Monday
// and are labelled by it. The next start rolls over a leap day, a month end and a year end.
TEST(BurnPeriods, NamesStepsAndLabels) {
    struct Case {
        Json name;
        BurnPeriod period;
        Date from;
        Date next;
        std::string label;
    };
    const std::vector<Case> cases = {
        {"day", BurnPeriod::day, date(2024, 2, 28), date(2024, 2, 29), "2024-02-28"},
        {" WEEK ", BurnPeriod::week, date(2024, 3, 4), date(2024, 3, 11), "Week of 2024-03-04"},
        {"weeks", BurnPeriod::week, date(2024, 1, 29), date(2024, 2, 5), "Week of 2024-01-29"},
        {"Months", BurnPeriod::month, date(2024, 1, 1), date(2024, 2, 1), "2024-01"},
        {"month", BurnPeriod::month, date(2024, 12, 1), date(2025, 1, 1), "2024-12"},
        {"quarter", BurnPeriod::quarter, date(2024, 1, 1), date(2024, 4, 1), "2024-Q1"},
        {"QUARTERS", BurnPeriod::quarter, date(2024, 10, 1), date(2025, 1, 1), "2024-Q4"},
        {"Year", BurnPeriod::year, date(2024, 1, 1), date(2025, 1, 1), "2024"},
        {"days", BurnPeriod::day, date(2024, 12, 31), date(2025, 1, 1), "2024-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.dump());
        EXPECT_EQ(_normalize_burn_period(c.name), c.period);
        EXPECT_EQ(_next_period_start(c.from, c.period), c.next);
        EXPECT_EQ(_format_period_label(c.from, c.period), c.label);
    }
    // tick_unit_name gives the lowercase unit, while burn_period_title gives the capitalised
    // title.
    EXPECT_EQ(tick_unit_name(BurnPeriod::quarter), "quarter");
    EXPECT_EQ(burn_period_title(BurnPeriod::quarter), "Quarter");
    const std::string message = "burn period must be one of day, week, month, quarter, or year";
    // A number, null, the empty text and a name with an inner space all fail with the same
    // message.
    for (const Json& bad : {Json("fortnight"), Json(""), Json(7), Json(nullptr), Json("mon th")}) {
        expect_error([&] { _normalize_burn_period(bad); }, message);
    }
}

TEST(BurnGroups, IntegersAndTexts) {
    struct Case {
        Json group;
        BurnGroupBy normalized;
    };
    // Texts are trimmed and case-insensitive. The empty text means depth 0, "all" and "leaves"
    // mean leaf, and "sum" means total. Too-large depths, given as text or as the largest unsigned
    // integer, clamp to INT64_MAX. A field name keeps its inner spaces and case.
    const std::vector<Case> cases = {
        {0, {BurnGroupKind::depth, 0}},
        {3, {BurnGroupKind::depth, 3}},
        {"", {BurnGroupKind::depth, 0}},
        {"0", {BurnGroupKind::depth, 0}},
        {" 2 ", {BurnGroupKind::depth, 2}},
        {"SUM", {BurnGroupKind::total, 0}},
        {"Total", {BurnGroupKind::total, 0}},
        {"all", {BurnGroupKind::leaf, 0}},
        {"Leaves", {BurnGroupKind::leaf, 0}},
        {"leaf", {BurnGroupKind::leaf, 0}},
        {"\u0663", {BurnGroupKind::depth, 3}},  // an Arabic-Indic three
        {"99999999999999999999999", {BurnGroupKind::depth, INT64_MAX}},
        {18446744073709551615u, {BurnGroupKind::depth, INT64_MAX}},
        {"field:owner", {BurnGroupKind::field, 0, "owner"}},
        {" Field: Cost Centre ", {BurnGroupKind::field, 0, "Cost Centre"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.dump());
        EXPECT_EQ(_normalize_burn_group_by(c.group), c.normalized);
    }
    const std::string general =
        "burn group must be 'total', 'leaf', or a non-negative integer depth";
    // Fractions, whole-valued floats, booleans, explicit signs, null and unknown words get the
    // general message. Only the integer -1 gets the depth message.
    for (const Json& bad : {Json("-1"), Json("1.5"), Json(1.0), Json(true), Json("branch"),
                            Json(nullptr), Json("+1")}) {
        SCOPED_TRACE(bad.dump());
        expect_error([&] { _normalize_burn_group_by(bad); }, general);
    }
    expect_error([] { _normalize_burn_group_by(-1); }, "burn group depth must be >= 0");
    // "field:" followed only by spaces has no name after trimming.
    expect_error([] { _normalize_burn_group_by("field: "); },
                 "burn group field: needs a field name, as in field:owner");
}

// One series per value of a field, in the order first met: a source without a value takes its
// nearest ancestor's, and one without any goes to "(none)"; colours as color_by gives them.
TEST(BurnMatrix, GroupedByAField) {
    // A has no owner and takes P's Ann, while C has no owner anywhere in its lineage and goes to
    // "(none)". First met gives Ann (A), Bo (B), then "(none)" (C), and colours follow that order,
    // so the third value takes palette colour 2.
    ChartConfig config = plan(R"({"tasks": [{"name": "P", "owner": "Ann", "children": [
        {"name": "A", "start": "2024-01-01", "end": "2024-01-11", "cost": 10},
        {"name": "B", "start": "2024-01-01", "end": "2024-01-11", "cost": 20, "owner": "Bo"}]},
        {"name": "C", "start": "2024-02-01", "end": "2024-02-11", "cost": 5},
        {"name": "D", "start": "2024-02-01", "end": "2024-02-11", "cost": 1, "owner": "Ann"}]})");
    BurnMatrix m = _build_burn_matrix(config, "cost", "month", "field:owner");
    ASSERT_EQ(m.series.size(), 3u);
    EXPECT_EQ(m.series[0].name, "Ann");
    EXPECT_EQ(m.series[1].name, "Bo");
    EXPECT_EQ(m.series[2].name, BURN_NO_VALUE);
    EXPECT_EQ(m.series[0].color, DEFAULT_PALETTE[0]);
    EXPECT_EQ(m.series[2].color, DEFAULT_PALETTE[2]);
    // D's 1 over ten days is 0.1 a day, so its ten February days give 1.0. C's 0.5 a day gives 5.0
    // in the same way, with the trailing zero kept.
    EXPECT_EQ(amounts(m.series[0].values), (Texts{"10", "1.0"}));
    EXPECT_EQ(amounts(m.series[1].values), (Texts{"20", "0"}));
    EXPECT_EQ(amounts(m.series[2].values), (Texts{"0", "5.0"}));
}

// Each case sets off several problems and checks which one is reported first. The order is period,
// group, display factor, undated sources, missing numbers, then mixed formats.
TEST(BurnMatrix, FailuresInTheirOrder) {
    const std::string dated = R"("start": "2024-01-01")";
    // This plan also mixes "$5" with plain numbers, so its undated failure shows the date check
    // runs before the format check. x is the first undated task, so x is the one named.
    const std::string numeric_undated =
        R"({"tasks": [{"name": "a", "cost": "$5", "start": "2024-01-01"}, {"name": "x", "cost": 1},
                      {"name": "y", "cost": 2}]})";
    // Both tasks are dated and numeric, but only one has a currency sign, so the two formats
    // cannot share a spec.
    const std::string mixed = R"({"tasks": [{"name": "a", "cost": "$100", )" + dated +
                              R"(}, {"name": "b", "cost": 100, )" + dated + "}]}";
    const std::string no_numbers =
        R"({"tasks": [{"name": "a", "cost": "n/a", "start": "2024-01-01"}]})";
    struct Case {
        std::string plan_json;
        Json period;
        Json group;
        Json factor;
        std::string message;
    };
    const std::string period_message =
        "burn period must be one of day, week, month, quarter, or year";
    const std::string not_numeric =
        "style.table_columns display_factor must be numeric when provided";
    // The case with a null factor gets past the factor checks, so the empty task list reaches the
    // no-values message.
    const std::vector<Case> cases = {
        {numeric_undated, "fortnight", -1, "abc", period_message},
        {numeric_undated, "month", -1, "abc", "burn group depth must be >= 0"},
        {numeric_undated, "month", "-1", "abc",
         "burn group must be 'total', 'leaf', or a non-negative integer depth"},
        // The factor is read before the sources, so it fails even without any number.
        {no_numbers, "month", 0, "abc", not_numeric},
        {numeric_undated, "month", 0, true, not_numeric},
        {numeric_undated, "month", 0, "Infinity",
         "style.table_columns display_factor must be a finite number"},
        {numeric_undated, "month", 0, 1,
         "Task 'x' has numeric field 'cost' but no dates for burn allocation"},
        {no_numbers, "month", 0, 1, "No numeric 'cost' values available for burn output"},
        {R"({"tasks": []})", "month", 0, nullptr,
         "No numeric 'cost' values available for burn output"},
        {mixed, "month", 0, 1, "Cannot mix incompatible numeric formats in burn field 'cost'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ChartConfig config = plan(c.plan_json);
        expect_error([&] { _build_burn_matrix(config, "cost", c.period, c.group, c.factor); },
                     c.message);
    }
}

// Periods that would end after 9999-12-31 end with it: the last one is shorter, and every
// amount still lands in a period.
TEST(BurnMatrix, TheLastPeriodEndsWithTheCalendar) {
    // June is 30 days at 1 a day. The milestone puts 5 on the last day, so every last bucket holds
    // 5, except the year's, which also holds June's 30.
    ChartConfig config = plan(R"({"tasks": [
        {"name": "June", "cost": 30, "start": "9999-06-01", "end": "9999-07-01"},
        {"name": "Last", "cost": 5, "milestone": true, "date": "9999-12-31"}]})");
    struct Case {
        const char* period;
        const char* last_label;
        Date last_start;
        const char* last_total;
    };
    const Case cases[] = {
        {"day", "9999-12-31", support::LAST_DATE, "5"},
        // 9999-12-27 is a Monday: the last week has five days
        {"week", "Week of 9999-12-27", date(9999, 12, 27), "5"},
        {"month", "9999-12", date(9999, 12, 1), "5"},
        {"quarter", "9999-Q4", date(9999, 10, 1), "5"},
        {"year", "9999", date(9999, 1, 1), "35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        BurnMatrix matrix = _build_burn_matrix(config, "cost", c.period, "total");
        ASSERT_FALSE(matrix.periods.empty());
        const PeriodBucket& last = matrix.periods.back();
        EXPECT_EQ(last.label, c.last_label);
        EXPECT_EQ(last.start, c.last_start);
        EXPECT_EQ(last.end, support::END_OF_CALENDAR);
        EXPECT_EQ(matrix.totals.back().to_string(), c.last_total);
        // Whatever the period, the buckets together hold all 35, so nothing falls past the
        // calendar's end.
        support::Decimal sum;
        for (const support::Decimal& total : matrix.totals)
            sum += total;
        EXPECT_EQ(sum, support::Decimal(35));
    }
    // Stepping from the last day, or from the last Monday, returns END_OF_CALENDAR rather than a
    // date after 9999-12-31. An earlier week steps normally.
    EXPECT_EQ(_next_period_start(support::LAST_DATE, BurnPeriod::day), support::END_OF_CALENDAR);
    EXPECT_EQ(_next_period_start(date(9999, 12, 27), BurnPeriod::week), support::END_OF_CALENDAR);
    EXPECT_EQ(_next_period_start(date(9999, 12, 20), BurnPeriod::week), date(9999, 12, 27));
}

TEST(BurnMatrix, TooManyCellsFailBeforeAllocating) {
    // The plan's own range, from 0001-01-01 to the exclusive 9999-12-01, sets the periods even
    // though every task falls in 2024. Daily that is 3652028 days, and three leaf series make
    // 10956084 cells, over the 10000000 limit.
    ChartConfig config = plan(R"({"start": "0001-01-01", "end": "9999-12-01", "tasks": [
        {"name": "a", "cost": 1, "start": "2024-01-01"},
        {"name": "b", "cost": 1, "start": "2024-01-01"},
        {"name": "c", "cost": 1, "start": "2024-01-01"}]})");
    expect_error([&] { _build_burn_matrix(config, "cost", "day", "leaf"); },
                 "burn matrix too large: 3 series over 3652028 periods exceed 10000000 cells");
    // Monthly over the same range is small.
    EXPECT_EQ(_build_burn_matrix(config, "cost", "month", "leaf").periods.size(), 119987u);
}

}  // namespace
}  // namespace quorvane::render
