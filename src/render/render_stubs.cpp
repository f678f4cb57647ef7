// Outputs whose renderers have not been built yet fail with one clear line, so the command
// line already reaches every mode and reports it like any other failure.
#include "quorvane/quorvane.hpp"

namespace quorvane {

namespace {
[[noreturn]] void not_available(const char* what) {
    throw Error(std::string(what) + " output is not available in this version yet");
}
}  // namespace

void render_burn_chart(const ChartConfig&, const std::string&, const BurnOptions&) {
    not_available("burn chart");
}
void render_burn_table(const ChartConfig&, const std::string&, const BurnOptions&) {
    not_available("burn table");
}

}  // namespace quorvane
