// The ChS8 loaded from the generated demo folder on fresh registries.
#pragma once

#include "units/chs8/chs8_load.h"
#include "units/chs8/chs8_state.h"
#include "units/kit/tests/unit_load_fixture.h"

using Chs8UnitTest = UnitLoadTest;
