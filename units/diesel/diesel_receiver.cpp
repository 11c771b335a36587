// The 2TE10U's frames from the companion receiver ("rc"), and its reply ("zs="). Every
// field is outside input: a value outside what its reader allows is ignored.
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

// A number field of `width` characters: blanks, a sign, then digits up to the first
// character that does not continue the number; no digit reads 0.
int32_t FrameNumber(const std::string& frame, size_t offset, size_t width) {
    size_t i = offset;
    const size_t end = offset + width;
    while (i < end && frame[i] == ' ') ++i;
    int32_t sign = 1;
    if (i < end && (frame[i] == '-' || frame[i] == '+')) {
        if (frame[i] == '-') sign = -1;
        ++i;
    }
    int32_t value = 0;
    while (i < end && frame[i] >= '0' && frame[i] <= '9') value = value * 10 + (frame[i++] - '0');
    return sign * value;
}

std::optional<int32_t> Field(const std::string& frame, size_t offset, int32_t low, int32_t high,
                             size_t width = 1) {
    const int32_t v = FrameNumber(frame, offset, width);
    if (v < low || v > high) return std::nullopt;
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
    if (auto v = Field(frame, 3, 0, 9)) Diesel.FuelPumpTimer[0] = static_cast<float>(*v);
    if (auto v = Field(frame, 5, 0, 1)) Diesel.Level[0] = static_cast<float>(*v);
    Diesel.FuelPumpTimer[1] = Diesel.FuelPumpTimer[0];
    Diesel.Level[1] = Diesel.Level[0];
    if (BogieCount >= 1) {
        Bogies[1].Direction = frame[7] == '1' ? 1 : -1; // a frame has no neutral
        for (int b = 2; b <= BogieCount; ++b)
            Bogies[static_cast<size_t>(b)].Direction = Bogies[1].Direction;
    }
    if (auto v = Field(frame, 9, 0, kDieselPositions, 2); v && LocoSectionCount >= 1)
        LocoSections[0].ControllerPosition = static_cast<float>(*v);
    DriverValvePosition = frame[12] == '1' ? 3 : frame[12] == '2' ? 5 : 1;
    DriverValveMode = DriverValveModeOf(DriverValvePosition);
    LocoValvePosition = frame[14] == '1' ? 4 : 0;
    if (auto v = Field(frame, 16, 0, 1)) VigilanceButton = *v;
    if (auto v = Field(frame, 18, 0, 1)) HornOn = static_cast<uint8_t>(*v);
    if (auto v = Field(frame, 20, 0, 1)) WhistleOn = static_cast<uint8_t>(*v);
    HeadlightTarget = 0.0;
    if (frame[22] == '1') HeadlightTarget = 0.25;
    if (frame[24] == '1') HeadlightTarget = 0.7;
    if (auto v = Field(frame, 26, 0, 1); v && LocoSectionCount >= 1)
        LocoSections[0].Sanding = static_cast<uint8_t>(*v);
    if (auto v = Field(frame, 28, 0, 1)) kit::SetControl(1505, *v);
    if (auto v = Field(frame, 30, 0, 1); v && BogieCount >= 1)
        Bogies[1].TractionOn = static_cast<int8_t>(*v);
    ReceiverReply = Te10u_Reply();
}
