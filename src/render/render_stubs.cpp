// Outputs whose renderers have not been built yet fail with one clear line, so the command
// line already reaches every mode and reports it like any other failure.
#include "quorvane/quorvane.hpp"

namespace quorvane {

namespace {
[[noreturn]] void not_available(const char* what) {
    throw Error(std::string(what) + " output is not available in this version yet");
}
}  // namespace

void render_compare_chart(const ChartConfig&, const ChartConfig&, const std::string&,
                          const ChartOptions&) {
    not_available("compare chart");
}
void render_compare_table(const ChartConfig&, const ChartConfig&, const std::string&,
                          const TableOptions&) {
    not_available("compare table");
}

}  // namespace quorvane
