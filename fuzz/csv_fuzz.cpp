// Bytes into the cells of a task table, and the table's CSV text: each line of the input is a
// task, its first tab-separated part the name, the second the description, the third a cost.
#include <cstddef>
#include <cstdint>
#include <string>

#include "quorvane/quorvane.hpp"
#include "render/rows.hpp"
#include "render/table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    std::string input(reinterpret_cast<const char*>(data), size);
    ChartConfig config;
    config.style.table_columns =
        Json::array({"task", "name", "description",
                     Json{{"field", "cost"}, {"rollup", "sum"}, {"total", true}}});
    std::size_t start = 0;
    while (start <= input.size() && config.tasks.size() < 64) {
        std::size_t end = input.find('\n', start);
        std::string line =
            input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Task task;
        std::size_t tab = line.find('\t');
        task.name = line.substr(0, tab);
        if (tab != std::string::npos) {
            std::size_t tab2 = line.find('\t', tab + 1);
            task.description = line.substr(
                tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1);
            if (tab2 != std::string::npos)
                task.fields["cost"] = line.substr(tab2 + 1);
        }
        config.tasks.push_back(std::move(task));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    try {
        const Schedule schedule = schedule_plan(config);
        const render::ResolvedStyle style(config.style);
        render::table_csv(render::_prepare_rows(config, schedule, style, 0), style);
    } catch (const Error&) {
    }
    return 0;
}
