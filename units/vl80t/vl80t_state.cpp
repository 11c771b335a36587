/*
 * Holds the single VL80T state object that the unit's roles share.
 */
#include "units/vl80t/vl80t_state.h"

TVl80tState Vl80t;
