// Compiled once per library: which interface version it answers and whether it is the
// lighter build (no mipmaps, shadow maps at most 512 pixels).
#include "engine/engine_internal.h"

const uint8_t VariantVersion = MORVANE_VARIANT_VERSION;
const bool VariantLight = MORVANE_VARIANT_LIGHT;
