/*
 * Defines the one shared TChs8State instance, which Chs8_Load resets with `Chs8 = {}`.
 */
#include "units/chs8/chs8_state.h"

TChs8State Chs8;
