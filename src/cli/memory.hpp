// How the command's process takes memory from the system.
#pragma once

namespace quorvane::cli {

// Backs the first 256 MiB of the main heap with 2 MiB pages where the system allows it.
// Call once, early, before the heap is in use for real work.
void back_heap_with_large_pages();

}  // namespace quorvane::cli
