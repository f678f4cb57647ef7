#include "cli/signals.hpp"

#include <signal.h>

#include "support/file_output.hpp"

namespace quorvane::cli {
namespace {

void on_signal(int number) {
    support::remove_pending_outputs();
    // The default action ends the process as the signal would have without this handler.
    signal(number, SIG_DFL);
    raise(number);
}

}  // namespace

void remove_outputs_on_signals() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        // A signal that the caller's shell ignores (nohup, a background job) stays ignored.
        if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(number, &action, nullptr);
    }
}

}  // namespace quorvane::cli
