// Binding of the engine library: one procedure cell per engine entry, under the
// entry's own name, so the simulator calls DrawText2D(...) and the like directly.
#pragma once

#include "engine/Morvane.h"

#include <string>

#define MORVANE_DECLARE_CELL(Ret, Name, Params, Args) extern Ret(*Name) Params;
MORVANE_ENTRIES(MORVANE_DECLARE_CELL)
#undef MORVANE_DECLARE_CELL

inline constexpr const char* kMorvaneCaption = "Morvane header";

// Loads the library file (relative to the working folder), checks its interface
// version and binds every entry. On failure shows the box that names the reason and
// returns false with nothing bound.
bool LoadMorvane(const std::string& fileName);
// Look up the version-1 set, and the version-2 set with our run-control entries.
void BindMorvaneApi1();
void BindMorvaneApi2();
// true: ends the process at once with exit code 0. false: unloads the library.
void FreeMorvane(bool terminate);

// False when this frame's drawing is looked at by no one (a headless frame without a
// text dump): drawing that changes nothing but the picture may then be skipped. An
// engine without the entry (tests that bind a few) is always looked at.
bool DrawingSeen();

// The library file for the settings: the lighter build on a weak computer.
std::string MorvaneFileName(bool weakComputer);
