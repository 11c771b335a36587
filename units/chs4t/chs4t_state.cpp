/*
 * The single ChS4T state object shared by the unit's steps, built from member defaults.
 */
#include "units/chs4t/chs4t_state.h"

TChs4tState Chs4t;
