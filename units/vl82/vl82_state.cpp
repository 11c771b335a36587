/*
 * Defines the single global Vl82 state that every VL82 role reads and writes.
 */
#include "units/vl82/vl82_state.h"

TVl82State Vl82;
