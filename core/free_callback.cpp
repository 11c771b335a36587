#include "core/callbacks.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "core/lpt.h"
#include "core/net.h"
#include "core/trace.h"
#include "core/trip_record.h"
#include "core/worker.h"
#include "equipment/panel_registries.h"
#include "equipment/sound.h"
#include "units/dispatch.h"

#include <cstdio>
#include <mutex>

bool WriteErrorsLog() {
    return WriteTextLines("errors.log", LoadErrorsSnapshot());
}

void FreeCommonTextures() {
    if (FreeTexture == nullptr) return;
    for (size_t k = 1; k < CommonTextures.size(); ++k)
        if (CommonTextures[k] != 0) FreeTexture(CommonTextures[k]);
}

void FreeProc() {
    // No new job starts, and one that runs ends before the record's trailer reads the
    // state and the state is freed: a window run can end while the worker steps.
    ParkWorker();
    if (IsWriteStrip == 1) CloseTripRecord();
    if (!WriteErrorsLog()) std::fprintf(stderr, "errors.log could not be written\n");
    if (MultiPlayer) NetSendBye();
    std::lock_guard lock(SimMutex);
    SoundFree();
    if (LptCabMode == 1) FreeLpt();
    UnitFree();
    FreeCommonTextures();
    CloseTrace();
}
