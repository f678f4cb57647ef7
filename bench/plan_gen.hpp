// Plans of any size for the chart benchmarks: phases of work packages, each closed by a
// milestone, one phase after another. The first package of each phase waits for the
// previous phase's milestone (not_before with a duration), so scheduling is exercised
// without chains that run against the order of the tasks.
#pragma once

#include <string>

#include "quorvane/models.hpp"
#include "support/calendar.hpp"

namespace quorvane::bench {

// About `n_tasks` tasks: every phase is one parent, eight packages and one milestone.
// Phases follow each other two weeks apart, so the plan's span grows with its size;
// with `chain_length` above 0 a new chain of phases starts at the first date after that
// many phases, which holds the span near chain_length x 2 weeks.
inline Json make_plan_json(int n_tasks, int chain_length = 0) {
    constexpr int PER_PHASE = 10;
    const Date origin = support::make_date(2024, 1, 1);
    auto iso = [&](long offset) { return support::iso_date(support::add_days(origin, offset)); };

    Json tasks = Json::array();
    Json arrows = Json::array();
    int phases = (n_tasks + PER_PHASE - 1) / PER_PHASE;
    for (int p = 0; p < phases; ++p) {
        int place = chain_length > 0 ? p % chain_length : p;
        long phase_start = 14L * place;
        Json children = Json::array();
        for (int k = 0; k < PER_PHASE - 2; ++k) {
            Json package = {
                {"id", "p" + std::to_string(p) + "-" + std::to_string(k)},
                {"name", "Work package " + std::to_string(p + 1) + "." + std::to_string(k + 1) +
                             (k % 3 == 0 ? " with a longer descriptive name" : "")},
                {"cost", 1000 + 250 * k},
            };
            if (k == 0 && place > 0) {
                package["not_before"] = "m" + std::to_string(p - 1);
                package["duration"] = "5d";
            } else {
                package["start"] = iso(phase_start + 2 * k);
                package["end"] = iso(phase_start + 2 * k + 5);
            }
            children.push_back(package);
        }
        children.push_back({{"id", "m" + std::to_string(p)},
                            {"name", "Phase " + std::to_string(p + 1) + " accepted"},
                            {"milestone", true},
                            {"date", iso(phase_start + 21)}});
        tasks.push_back({{"id", "phase" + std::to_string(p)},
                         {"name", "Phase " + std::to_string(p + 1)},
                         {"children", children}});
        if (place > 0) {
            arrows.push_back(
                {{"from", "m" + std::to_string(p - 1)}, {"to", "p" + std::to_string(p) + "-0"}});
        }
    }
    return {{"title", "Benchmark plan of " + std::to_string(phases * PER_PHASE) + " tasks"},
            {"style", {{"major_tick", "year"}, {"minor_tick", "quarter"}}},
            {"tasks", tasks},
            {"arrows", arrows}};
}

}  // namespace quorvane::bench
