// The 2TE10U's frames from the companion receiver ("rc"), and its reply ("zs="). Every
// field is outside input: a field that is no number, or one outside what its reader
// allows, is ignored.
#include "base/driver_input.h"
#include "base/receiver_frames.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/brake_valves.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"
#include "units/kit/node_access.h"

#include <cmath>
#include <optional>

namespace {

constexpr size_t kFrameLength = 31;

// A field through the shared check: anything but a number within low..high is nothing.
std::optional<int32_t> Field(const std::string& frame, size_t offset, int32_t low, int32_t high,
                             size_t width = 1) {
    int32_t v = 0;
    if (!ReceiverNumber(frame, offset, width, low, high, v)) return std::nullopt;
    return v;
}

bool IsFrame(const std::string& text) {
    return text.size() >= kFrameLength && text.starts_with("rc");
}

} // namespace

std::string Te10u_Reply() {
    const double speed = WheelsetCount >= 1 ? Wheelsets[1].WheelSpeedKmh : 0.0;
    // Halves go to the even neighbour (the default rounding mode).
    const long rounded = std::lrint(speed);
    return "zs=" + FormatInt(CabSignalLight) + "_" + FormatInt(VigilanceAlarm) + "_" +
           FormatInt(VigilanceLate) + "_" + FormatInt(static_cast<int32_t>(rounded));
}

void Te10u_ApplyFrame(const std::string& frame) {
    if (!IsFrame(frame)) return;
    if (auto v = Field(frame, 3, 0, 9))
        Diesel.FuelPumpTimer[0] = Diesel.FuelPumpTimer[1] = static_cast<float>(*v);
    if (auto v = Field(frame, 5, 0, 1)) Diesel.Level[0] = Diesel.Level[1] = static_cast<float>(*v);
    if (auto v = Field(frame, 7, 0, 1); v && BogieCount >= 1) {
        Bogies[1].Direction = *v == 1 ? 1 : -1; // a frame has no neutral
        for (int b = 2; b <= BogieCount; ++b)
            Bogies[static_cast<size_t>(b)].Direction = Bogies[1].Direction;
    }
    if (auto v = Field(frame, 9, 0, kDieselPositions, 2); v && LocoSectionCount >= 1)
        LocoSections[0].ControllerPosition = static_cast<float>(*v);
    if (auto v = Field(frame, 12, 0, 2)) {
        DriverValvePosition = *v == 1 ? 3 : *v == 2 ? 5 : 1;
        DriverValveMode = DriverValveModeOf(DriverValvePosition);
    }
    if (auto v = Field(frame, 14, 0, 1)) LocoValvePosition = *v == 1 ? 4 : 0;
    if (auto v = Field(frame, 16, 0, 1)) VigilanceButton = *v;
    if (auto v = Field(frame, 18, 0, 1)) HornOn = static_cast<uint8_t>(*v);
    if (auto v = Field(frame, 20, 0, 1)) WhistleOn = static_cast<uint8_t>(*v);
    // The two lamp fields make one target: both must be readable.
    const auto dim = Field(frame, 22, 0, 1), bright = Field(frame, 24, 0, 1);
    if (dim && bright) HeadlightTarget = *bright == 1 ? 0.7 : *dim == 1 ? 0.25 : 0.0;
    if (auto v = Field(frame, 26, 0, 1); v && LocoSectionCount >= 1)
        LocoSections[0].Sanding = static_cast<uint8_t>(*v);
    if (auto v = Field(frame, 28, 0, 1)) kit::SetControl(1505, *v);
    if (auto v = Field(frame, 30, 0, 1); v && BogieCount >= 1)
        Bogies[1].TractionOn = static_cast<int8_t>(*v);
    ReceiverReply = Te10u_Reply();
}
