#include "EndProgram.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
std::function<void(int)> &handler()
{
    static std::function<void(int)> h;
    return h;
}
} // namespace

void setEndProgramHandler(std::function<void(int)> h) { handler() = std::move(h); }

void EndProgramAtOnce(int exitCode)
{
    if (handler()) {
        handler()(exitCode);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace platform
