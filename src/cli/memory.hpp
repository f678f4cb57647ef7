// How the command's process takes memory from the system.
#pragma once

namespace quorvane::cli {

// Backs the first 512 MiB of the main heap with 2 MiB pages where the system allows it, and
// turns off glibc's fast bins. Call once, early, before the heap is in use for real work.
void set_up_heap();

}  // namespace quorvane::cli
