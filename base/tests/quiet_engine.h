// Tests that run a drawer whole without the engine library: every engine cell a test
// has not pointed at a fake does nothing and answers zero; EmptyEngine clears them all.
#pragma once

#include "base/morvane_header.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
inline void QuietEngine() {
#define MORVANE_QUIET_CELL(Ret, Name, Params, Args)                                                \
    if (Name == nullptr)                                                                           \
        Name = [] Params -> Ret {                                                                  \
            using R = Ret;                                                                         \
            return R();                                                                            \
        };
    MORVANE_ENTRIES(MORVANE_QUIET_CELL)
#undef MORVANE_QUIET_CELL
}
#pragma GCC diagnostic pop

inline void EmptyEngine() {
#define MORVANE_EMPTY_CELL(Ret, Name, Params, Args) Name = nullptr;
    MORVANE_ENTRIES(MORVANE_EMPTY_CELL)
#undef MORVANE_EMPTY_CELL
}
