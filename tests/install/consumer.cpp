// A program outside the project: builds a plan in code and draws it with the installed library.
#include <quorvane/check.hpp>
#include <quorvane/quorvane.hpp>

#include <chrono>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: consumer OUTPUT\n";
        return 2;
    }
    using namespace std::chrono;
    quorvane::ChartConfig plan;
    plan.title = "Built in code";
    quorvane::Task design{.name = "Design"};
    design.start = 2025y / March / 3;
    design.end = 2025y / March / 21;
    quorvane::Task launch{.name = "Launch", .milestone = true};
    launch.milestone_date = 2025y / April / 1;
    plan.tasks = {design, launch};
    try {
        quorvane::render_chart(plan, argv[1], {.dpi = 72});
    } catch (const quorvane::Error& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 1;
    }
    // A description checked as --check checks it: one key typo.
    quorvane::Json data = quorvane::Json::parse(
        R"({"tasks": [{"name": "Build", "start": "2025-03-03", "end": "2025-03-10", "colr": "red"}]})");
    auto findings = quorvane::check::check_plan(data, quorvane::parse_chart(data));
    std::cout << "quorvane " << quorvane::VERSION << " drew " << argv[1] << "; the check found "
              << quorvane::check::summary(findings.size()) << '\n';
    return 0;
}
