// Ending the process at once, as the engine's exit path requires.
#pragma once

// Registers a procedure that flushes one of our open files before termination.
void AddExitFlush(void (*flush)());
// Runs the registered flushes, flushes the standard streams and ends the process with
// the exit code, without running static destructors or atexit handlers.
[[noreturn]] void TerminateProcessNow(int exitCode);
