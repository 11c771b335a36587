// A saved state read back on a fixed route with a scenario's tables in place. A
// scenario line that passes the file-name check is cleared, so no scenario file is read.
#include "fuzz/fuzz_common.h"

#include "core/saved_state.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReset();
    ResetPneumatics();
    FuzzRoute();
    std::vector<std::string> lines = FuzzLines(data, size);
    if (!lines.empty() && lines[0].find_first_of("/\\:") == std::string::npos) lines[0].clear();
    SceneryTroubles.assign(4, TSceneryTrouble{});
    SceneryTroubles[1].EventNumber = 34;
    SceneryTroubles[2].EventNumber = 62;
    SceneryTroubleCount = 3;
    Timetable.assign(3, TTimetableEntry{});
    TimetableCount = 2;
    WagonsAmount = 2;
    WagonsCoupled = 1;
    AddAirCock(7, 0, 0, 0, 0, 0, 1.0, 1);
    TrainPipeCockId = 7;
    try {
        LoadSavedStateLines(lines, "saved.sc1");
    } catch (const std::runtime_error&) {}
    ResetSettings();
    return 0;
}
