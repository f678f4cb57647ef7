// A plan that --check passes without a finding renders in every output: over the plans the
// tests and the fuzz corpora keep, and hostile plans made to break one output each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check/check.hpp"
#include "plot/test_files.hpp"
#include "quorvane/quorvane.hpp"
#include "render/burn_matrix.hpp"
#include "render/style.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"

namespace {

using quorvane::ChartConfig;
using quorvane::Json;
using quorvane::plot::testing::TempDir;

// Each breaks at least one output, and --check must say so.
const char* const HOSTILE[] = {
    R"({"tasks": [{"name": "A", "color": "blu", "start": "2024-01-01", "end": "2024-01-05"}]})",
    R"({"style": {"grid_color": "grey50%"}, "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05"}]})",
    R"({"style": {"colors": ["#12"]}, "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05"}]})",
    R"({"style": {"milestone_marker": "hexagon"}, "tasks": [{"name": "M", "milestone": true, "date": "2024-01-03"}]})",
    R"({"tasks": [{"name": "M", "milestone": true, "date": "2024-01-03", "marker": "?"}]})",
    R"({"tasks": [{"name": "A", "cost": "$5", "start": "2024-01-01", "end": "2024-01-05"},
                  {"name": "B", "cost": "5 EUR", "start": "2024-01-01", "end": "2024-01-05"}]})",
    R"({"tasks": [{"name": "A", "cost": 5}]})",
    R"({"style": {"major_tick": "fortnight"}, "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05"}]})",
    R"({"style": {"tick_position": "left"}, "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05"}]})",
    R"({"style": {"table_columns": [{"title": "x"}]}, "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05"}]})",
    R"({"style": {"font_size": "big"}, "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05"}]})",
    R"({"tasks": []})",
};

// One output of the plan, named for the failure message, drawn into a fresh temporary folder by
// `render`; `burn` marks the outputs that `failing_outputs` skips when `holds_amounts` finds
// nothing to burn.
struct Output {
    const char* name;
    std::function<void(const ChartConfig&, const std::string& folder)> render;
    bool burn;  // needs amounts in the burn field
};

// Built once on first call and shared by both tests, so every plan meets the same list of outputs
// in the same order.
const std::vector<Output>& outputs() {
    static const std::vector<Output> all = {
        {"chart",
         [](const ChartConfig& c, const std::string& d) {
             // Each render appends its own file name to the folder, and the extension picks the
             // format, so PNG, SVG and CSV are all exercised.
             quorvane::render_chart(c, d + "/c.png");
         },
         false},
        {"chart with links",
         [](const ChartConfig& c, const std::string& d) {
             quorvane::render_chart(c, d + "/l.svg", {.critical_path = true});
         },
         false},
        {"table",
         [](const ChartConfig& c, const std::string& d) {
             quorvane::render_table(c, d + "/t.png");
         },
         false},
        {"table CSV",
         [](const ChartConfig& c, const std::string& d) {
             quorvane::render_table(c, d + "/t.csv");
         },
         false},
        {"compare chart",
         [](const ChartConfig& c, const std::string& d) {
             // The plan is compared with itself, so any failure comes from the plan and not from a
             // mismatch between two plans.
             quorvane::render_compare_chart(c, c, d + "/cc.svg");
         },
         false},
        {"compare table",
         [](const ChartConfig& c, const std::string& d) {
             quorvane::render_compare_table(c, c, d + "/ct.png");
         },
         false},
        {"burn chart",
         [](const ChartConfig& c, const std::string& d) {
             quorvane::render_burn_chart(c, d + "/b.png");
         },
         true},
        {"burn table",
         [](const ChartConfig& c, const std::string& d) {
             quorvane::render_burn_table(c, d + "/bt.png");
         },
         true},
        {"burn table CSV",
         [](const ChartConfig& c, const std::string& d) {
             // Unlike the burn table image, the CSV is drawn with a weekly period, so a second
             // period setting is covered.
             quorvane::render_burn_table(c, d + "/bt.csv", {.period = "week"});
         },
         true},
    };
    return all;
}

// True when at least one burn source holds a "cost" amount under the plan's schedule and resolved
// style.
bool holds_amounts(const ChartConfig& config) {
    try {
        return !quorvane::render::_collect_burn_sources(
                    config.tasks, quorvane::schedule_plan(config),
                    quorvane::render::ResolvedStyle(config.style), "cost")
                    .empty();
    } catch (const std::exception&) {
        // Treating a throw as holding amounts keeps the burn outputs in the run, where they throw
        // again and are recorded as failures.
        return true;  // the burn outputs fail, and --check has to say so
    }
}

// The outputs that fail, with their messages; empty when the plan cannot be read.
std::vector<std::string> failing_outputs(const Json& data, const std::string& folder) {
    // This may throw on an unreadable plan; the first test only calls it after the same parse has
    // already succeeded.
    ChartConfig config = quorvane::parse_chart(data, folder);
    std::vector<std::string> failures;
    bool burns = holds_amounts(config);
    for (const Output& output : outputs()) {
        // Skipping here means a plan without amounts is not required to render burn outputs at
        // all.
        if (output.burn && !burns)
            continue;  // no amounts, no burn: a plan need not hold any
        // A new folder for each output keeps one render's files from affecting the next.
        TempDir dir;
        try {
            output.render(config, dir.file(""));
        } catch (const std::exception& e) {
            // Each failure is kept as "name: message", and the loop goes on, so one plan can
            // report several outputs.
            failures.push_back(std::string(output.name) + ": " + e.what());
        }
    }
    return failures;
}

// Collects every .json file directly inside the listed folders under the source tree; subfolders
// are not searched.
std::vector<std::filesystem::path> fixture_plans() {
    std::filesystem::path root(QUORVANE_SOURCE_DIR);
    std::vector<std::filesystem::path> plans;
    for (const char* folder : {"tests/data", "examples", "fuzz/corpus/check", "fuzz/corpus/figure",
                               "fuzz/corpus/burn", "fuzz/corpus/compare"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            if (entry.path().extension() == ".json")
                plans.push_back(entry.path());
        }
    }
    // The directory order is unspecified, so sorting keeps the run and its failure order the same
    // from run to run.
    std::sort(plans.begin(), plans.end());
    return plans;
}

TEST(CleanCheck, NeverFailsToRender) {
    std::size_t clean = 0;
    // Checks one plan: it counts toward the property only if it parses, schedules and has no
    // --check finding, and then every output must render.
    auto hold = [&](const Json& data, const std::string& folder, const std::string& what) {
        ChartConfig config;
        try {
            config = quorvane::parse_chart(data, folder);
            quorvane::schedule_plan(config);
        } catch (const std::exception&) {
            return;  // --check fails as the read does
        }
        // A plan with findings is outside the property, so the hostile plans stop here unless
        // --check misses their fault.
        if (!quorvane::check::check_plan(data, config).empty())
            return;
        ++clean;
        for (const std::string& failure : failing_outputs(data, folder))
            ADD_FAILURE() << what << " passes --check, yet " << failure;
    };
    for (const auto& path : fixture_plans()) {
        Json data;
        try {
            data = quorvane::support::parse_json_text(quorvane::support::read_file(path.string()));
        } catch (const std::exception&) {
            // Fuzz corpora may hold text that is not JSON at all; such files have nothing to
            // check.
            continue;
        }
        // The plan's own folder is passed as the base folder of the parse.
        hold(data, path.parent_path().string(), path.string());
    }
    for (const char* plan : HOSTILE)
        hold(quorvane::support::parse_json_text(plan), ".", plan);
    // Without this, a run in which every plan was skipped would pass without testing anything.
    EXPECT_GT(clean, 0u);  // the property is held over some plans at least
}

// The other half of the property: each hostile plan breaks at least one output, and --check
// reports at least one finding for it.
TEST(CleanCheck, HostilePlansFailAnOutputAndAreFound) {
    for (const char* plan : HOSTILE) {
        SCOPED_TRACE(plan);
        Json data = quorvane::support::parse_json_text(plan);
        EXPECT_FALSE(failing_outputs(data, ".").empty());
        EXPECT_FALSE(quorvane::check::check_plan(data, quorvane::parse_chart(data)).empty());
    }
}

}  // namespace
