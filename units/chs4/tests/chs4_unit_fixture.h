// A ChS4 family unit loaded from the generated demo folder (the kit's load fixture).
#pragma once

#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_data.h"
#include "units/kit/tests/unit_load_fixture.h"

class Chs4UnitTest : public UnitLoadTest {
protected:
    static void Load(uint16_t type) {
        if (type == kChs4)
            Chs4_Load();
        else
            Chs4kvr_Load();
    }
};
