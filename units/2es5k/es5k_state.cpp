/*
 * Defines the one global TEs5kState, Es5k, that the unit's procedures and its screen share.
 */
#include "units/2es5k/es5k_state.h"

TEs5kState Es5k;
