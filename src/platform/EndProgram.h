#pragma once

#include <functional>

namespace platform {

// Ends the process at once: no window closes, no question is asked. Callers return right after
// the call, so a test that replaces the ending sees the rest of the path skipped.
void EndProgramAtOnce(int exitCode = 1);

// Tests replace the ending with a recorder; an empty handler brings the real ending back.
void setEndProgramHandler(std::function<void(int)> handler);

} // namespace platform
