// Error message boxes of the start-up failures.
#pragma once

#include <string>

// Writes "caption: text" to stderr and, when a display is there and the run is not
// headless, also shows a modal box and waits for the user to close it.
void ShowErrorBox(const std::string& caption, const std::string& text);

// Headless runs never open a box.
void SetMessageBoxHeadless(bool headless);

// Tests replace the box; nullptr puts the real one back.
using TMessageBoxHandler = void (*)(const std::string& caption, const std::string& text);
void SetMessageBoxHandler(TMessageBoxHandler handler);
