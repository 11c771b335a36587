/*
 * Flush procedures collect in a function-local list. TerminateProcessNow runs them in registration
 * order, then ends the process with _exit, which skips the normal exit-time flushing.
 */
#include "platform/process.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>
#include <vector>

namespace {
std::vector<void (*)()>& Flushes() {
    static std::vector<void (*)()> flushes;
    return flushes;
}
} // namespace

void AddExitFlush(void (*flush)()) {
    Flushes().push_back(flush);
}

void TerminateProcessNow(int exitCode) {
    for (void (*flush)() : Flushes()) flush();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(exitCode);
}
