// A program outside the project: builds a plan in code, schedules it and draws it with the
// installed library.
#include <quorvane/check.hpp>
#include <quorvane/quorvane.hpp>

#include <chrono>
#include <iostream>

int main(int argc, char** argv) {
    // A wrong argument count exits with 2. A library error exits with 1.
    if (argc != 2) {
        std::cerr << "usage: consumer OUTPUT\n";
        return 2;
    }
    using namespace std::chrono;
    using quorvane::Duration;
    using quorvane::DurationUnit;
    using quorvane::Link;
    using quorvane::LinkType;
    quorvane::ChartConfig plan;
    plan.title = "Built in code";
    // Monday to Friday; Easter Monday off.
    plan.calendar = quorvane::WorkingCalendar{
        .workdays = {true, true, true, true, true, false, false},
        .holidays = {{2025y / April / 21, 2025y / April / 22, "Easter Monday"}}};
    quorvane::Task design{.name = "Design", .id = "design"};
    design.start = 2025y / April / 7;
    design.duration = Duration{DurationUnit::workdays, 10};
    quorvane::Task docs{.name = "Docs", .id = "docs"};
    docs.duration = Duration{DurationUnit::workdays, 3};
    // Docs is tied to Design's start by a start-to-start link.
    docs.links = {Link{.task = "design", .type = LinkType::start_start}};
    quorvane::Task build{.name = "Build", .id = "build"};
    build.duration = Duration{DurationUnit::workdays, 5};
    // Build follows Design, one working day later, through the link's default type.
    build.links = {Link{.task = "design", .lag = Duration{DurationUnit::workdays, 1}}};
    // Launch has no id. Links name other tasks by their id, as in "build" and "docs".
    quorvane::Task launch{.name = "Launch", .milestone = true};
    launch.links = {Link{.task = "build"}, Link{.task = "docs"}};
    // The tasks are copied into the plan only after their links are set.
    plan.tasks = {design, docs, build, launch};
    try {
        quorvane::Schedule schedule = quorvane::schedule_plan(plan);
        std::cout << "critical:";
        // schedule.of is given the plan's own tasks, not the local copies.
        for (const quorvane::Task& task : plan.tasks) {
            if (schedule.of(task).analysis.critical)
                std::cout << ' ' << task.name;
        }
        const quorvane::ScheduledTask& end = schedule.of(plan.tasks.back());
        // milestone_day() is dereferenced, so Launch must get a day. The year, month and day are
        // cast to print as plain numbers, without padding.
        std::cout << "; launch " << static_cast<int>(end.milestone_day()->year()) << '-'
                  << static_cast<unsigned>(end.milestone_day()->month()) << '-'
                  << static_cast<unsigned>(end.milestone_day()->day()) << '\n';
        quorvane::render_chart(plan, schedule, argv[1], {.dpi = 72});
    } catch (const quorvane::Error& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 1;
    }
    // A description checked as --check checks it: one key typo.
    quorvane::Json data = quorvane::Json::parse(
        R"({"tasks": [{"name": "Build", "start": "2025-03-03", "end": "2025-03-10", "colr": "red"}]})");
    // parse_chart runs outside the try block, so this description must parse. check_plan gets both
    // the raw Json and the parsed chart, and its findings should include the misspelt key colr.
    auto findings = quorvane::check::check_plan(data, quorvane::parse_chart(data));
    std::cout << "quorvane " << quorvane::VERSION << " drew " << argv[1] << "; the check found "
              << quorvane::check::summary(findings.size()) << '\n';
    return 0;
}
