// What the command does when it is interrupted.
#pragma once

namespace quorvane::cli {

// On SIGINT, SIGTERM and SIGHUP: removes the temporary file of an output being written,
// then ends the process by the same signal, so that its status is the usual one.
void remove_outputs_on_signals();

}  // namespace quorvane::cli
