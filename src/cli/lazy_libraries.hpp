#pragma once

namespace quorvane::cli {

// Loads the drawing libraries now, if the first drawing or measuring function has not yet
// done it; the thread that calls one of those meanwhile waits for them.
void load_drawing_libraries();

}  // namespace quorvane::cli
