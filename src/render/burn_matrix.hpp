// The burn matrix: a numeric task field spread evenly over the days of each task's span (its
// working days when the plan has a calendar and the span holds any), gathered into calendar periods
// (buckets) and into series (one total, one per task at a depth, or one per source task), with a
// total per bucket. The burn chart and the burn table draw it; every failure of a burn report
// happens here, before anything is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quorvane/models.hpp"
#include "render/numeric.hpp"
#include "render/style.hpp"
#include "render/time_axis.hpp"
#include "support/decimal.hpp"

namespace quorvane::render {

// Periods are the calendar units of the time axis; they snap the same way.
using BurnPeriod = TickUnit;

// "Day", "Week", "Month", "Quarter" or "Year".
std::string burn_period_title(BurnPeriod period);

enum class BurnGroupKind { depth, total, leaf, field };

// How sources are gathered into series: one total series, one per source task, one per task
// at `depth` (a source above that depth stands for itself), or one per value of a field (a
// source without one takes its nearest ancestor's; none at all is BURN_NO_VALUE).
struct BurnGroupBy {
    BurnGroupKind kind = BurnGroupKind::depth;
    std::int64_t depth = 0;  // for BurnGroupKind::depth only
    std::string field{};     // for BurnGroupKind::field only

    friend bool operator==(const BurnGroupBy&, const BurnGroupBy&) = default;
};

// "total", "leaf", "field:NAME" or the depth in decimal.
std::string burn_group_text(const BurnGroupBy& group);
// The series of sources that have no value in the grouping field.
inline constexpr const char* BURN_NO_VALUE = "(none)";

// A half-open span of days: from `start` up to the day before `end`.
struct BurnSpan {
    Date start{};
    Date end{};

    friend bool operator==(const BurnSpan&, const BurnSpan&) = default;
};

// One task of a source's lineage.
struct BurnAncestor {
    const Task* task = nullptr;
    int depth = 0;
    std::string name{};
    std::string number{};
    std::string color{};
};

// A task that holds a number in the burn field.
struct BurnSource {
    const Task* task = nullptr;  // shared with the model
    int depth = 0;
    std::string name{};
    std::string number{};  // outline number: 1, 1.2, 1.2.3
    std::string color{};
    support::Decimal amount{};
    NumericValue spec{};
    Date start{};
    Date end{};                             // exclusive
    std::vector<BurnAncestor> ancestors{};  // top-level ancestor first, this task last
};

struct PeriodBucket {
    Date start{};
    Date end{};  // the next bucket's start
    std::string label{};
};

// Which series a source belongs to, without its amounts.
struct BurnSeriesInfo {
    std::string key{};  // "__total__" or the outline number of the series task
    std::string number{};
    std::string name{};
    int depth = 0;  // -1 for the total series
    std::string color{};
};

inline constexpr const char* BURN_TOTAL_KEY = "__total__";

// One amount per bucket. Only the cells from the first to the last that a source reached are
// stored; the others are positive zeros (exponent 0), as every cell is before a source adds to
// it. A long daily matrix is mostly such zeros: keeping them out saves the memory, and the
// time of its page faults, that used to be most of a burn table's time. With the cells in
// 128 bits, the daily burn CSV by leaf of a 10 000-task plan over two years (7.3 million
// cells) went from 2.0 s to 0.35 s, from 10.7 to 3.1 times the plan's task table CSV
// (bench/run-perf.sh, medians of 11 runs side by side).
class BurnAmounts {
  public:
    BurnAmounts() = default;
    // `size` cells, of which [first, first + kept) are stored.
    BurnAmounts(std::size_t size, std::size_t first, std::size_t kept)
        : size_(size), first_(first), cells_(kept) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    support::CompactDecimal cell(std::size_t i) const {
        return i >= first_ && i - first_ < cells_.size() ? cells_[i - first_]
                                                         : support::CompactDecimal{};
    }
    // A stored cell, for the build to add to.
    support::CompactDecimal& stored(std::size_t i) { return cells_[i - first_]; }
    std::size_t first_stored() const { return first_; }
    std::size_t end_stored() const { return first_ + cells_.size(); }

    support::Decimal operator[](std::size_t i) const { return support::to_decimal(cell(i)); }
    support::Decimal back() const { return (*this)[size_ - 1]; }

    class const_iterator {
      public:
        using value_type = support::Decimal;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const BurnAmounts* amounts, std::size_t at) : amounts_(amounts), at_(at) {}
        support::Decimal operator*() const { return (*amounts_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

      private:
        const BurnAmounts* amounts_ = nullptr;
        std::size_t at_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

  private:
    std::size_t size_ = 0;
    std::size_t first_ = 0;
    std::vector<support::CompactDecimal> cells_{};
};

struct BurnSeries {
    std::string key{};
    std::string number{};
    std::string name{};
    int depth = 0;
    std::string color{};
    BurnAmounts values{};  // one per bucket
};

struct BurnMatrix {
    std::string field{};
    BurnPeriod period = BurnPeriod::month;
    BurnGroupBy group_by{};
    support::Decimal display_factor{1};
    NumericFormat spec{};                 // common format of all sources
    std::vector<PeriodBucket> periods{};  // at least one, contiguous
    std::vector<BurnSeries> series{};     // in the order each first received a source
    BurnAmounts totals{};
    Style style{};
    std::string title{};  // untrimmed

    // True for the single series of grouping "total".
    bool only_total() const { return series.size() == 1 && series.front().key == BURN_TOTAL_KEY; }
};

// The text form of `period`, trimmed and lower-cased, singular or plural; anything else fails
// with "burn period must be one of day, week, month, quarter, or year".
BurnPeriod _normalize_burn_period(const Json& period);

// An integer depth (negative ones fail with "burn group depth must be >= 0"), "field:NAME"
// (any letter case before the colon; the name as written), or a text form:
// "" and "0" for depth 0, "total"/"sum", "leaf"/"leaves"/"all", or digits for a depth; anything
// else fails with "burn group must be 'total', 'leaf', or a non-negative integer depth".
BurnGroupBy _normalize_burn_group_by(const Json& group);

// The start of the period after the one starting at `d` (a period start);
// support::END_OF_CALENDAR when that is past the last day of the calendar, so that the last
// period runs to 9999-12-31 and no further.
Date _next_period_start(const Date& d, BurnPeriod period);

// 2024-03-05, "Week of 2024-03-04", 2024-03, 2024-Q1 or 2024.
std::string _format_period_label(const Date& start, BurnPeriod period);

// The days a task's amount is spread over, from its effective dates: a milestone its one day,
// a start alone or an end alone that one day, a reversed or empty span its start day only.
// Nothing when the task has no dates at all (a milestone without a date included). A span of
// 9999-12-31 ends at support::END_OF_CALENDAR.
std::optional<BurnSpan> _task_burn_span(const Task& task, const ScheduledTask& dates);

// Every task holding a number in `field`, in pre-order over the whole tree, with the colours
// and outline numbers that rows get (one palette counter for the whole walk). Fails for a
// numeric task without dates.
std::vector<BurnSource> _collect_burn_sources(const std::vector<Task>& tasks,
                                              const Schedule& schedule, const ResolvedStyle& style,
                                              const std::string& field);

BurnSeriesInfo _burn_series_for_source(const BurnSource& source, const BurnGroupBy& group,
                                       const Schedule* schedule = nullptr);

// Cells bigger than this fail the build instead of exhausting memory.
inline constexpr std::int64_t MAX_BURN_CELLS = 10'000'000;

BurnMatrix _build_burn_matrix(const ChartConfig& config, const Schedule& schedule,
                              const std::string& field, const Json& period, const Json& group,
                              const Json& display_factor);
// The same for a plan not scheduled yet.
BurnMatrix _build_burn_matrix(const ChartConfig& config, const std::string& field = "cost",
                              const Json& period = "month", const Json& group = 0,
                              const Json& display_factor = 1);

// The cells of one matrix: _format_numeric_display of each amount with the matrix's format
// and display factor, the display format made once and zeros, the most common cells, written
// once.
class BurnAmountFormatter {
  public:
    explicit BurnAmountFormatter(const BurnMatrix& matrix);
    std::string operator()(const support::Decimal& amount) const;
    // The same text for a cell, written from its 128-bit form.
    std::string operator()(const support::CompactDecimal& amount) const;

  private:
    NumericFormat display_;
    support::Decimal factor_{};
    std::optional<support::CompactDecimal> compact_factor_{};
    std::string zero_{};
};

}  // namespace quorvane::render
