#include "units/chs4/chs4_state.h"
#include "units/chs4/chs4_constants.h"

#include "base/settings.h"
#include "units/chs4/chs4_load_tables.h"

TChs4State Chs4;

const TChs4Constants kChs4Constants{
    .Type = kChs4,
    .Tables = &kChs4LoadTables,
};

const TChs4Constants kChs4kvrConstants{
    .Type = kChs4kvr,
    .Tables = &kChs4kvrLoadTables,
};

const TChs4Constants* Chs4Unit = &kChs4Constants;
