// traffic.ref lines, then the traffic and remote trains moved over a fixed route with
// remote-train records taken from the input's first bytes.
#include "fuzz/fuzz_common.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReset();
    FuzzRoute();
    ReadTrafficRefLines(FuzzLines(data, size), "fuzz_data_folder_that_does_not_exist\\");
    scenery = size > 0 ? data[0] % 5 : 0;
    ResetTrafficTrain();
    for (int event : {39, 40, 41, 43, 68, 69}) {
        SetEventState(event, size > 1 ? data[1] % 3 : 1);
        UpdateTrafficTrain();
    }
    for (size_t offset = 0; offset + 16 <= size && offset < 256; offset += 16) {
        TNetRemoteTrain record;
        std::memcpy(&record.Id, data + offset, 2);
        std::memcpy(&record.LocomotiveType, data + offset + 2, 2);
        record.Freight = data[offset + 4];
        std::memcpy(&record.Segment, data + offset + 6, 2);
        std::memcpy(&record.Speed, data + offset + 8, 4);
        record.WagonCount = data[offset + 12];
        UpdateRemoteTrain(record);
    }
    return 0;
}
