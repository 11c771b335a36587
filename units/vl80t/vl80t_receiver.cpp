// The VL80T's receiver desk: the "d9" frame the logic applies before each solve, the
// fields the input takes from "rc" and "d9" frames, and the reply it posts back. A field
// that is no digit, or a digit outside the range its target allows, is ignored.
#include "units/vl80t/vl80t_receiver.h"

#include "base/driver_input.h"
#include "base/receiver_frames.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/cab_controls.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"
#include "units/vl80t/vl80t_state.h"

#include <cmath>
#include <cstdio>

using namespace kit;

namespace {

// The contactors a "d9" field works: every node takes the digit, the first `Muted` of
// them are set silent so the relay pass does not click when it sets them back.
struct TContactorField {
    size_t Offset;
    int32_t Nodes[6];
    int32_t Muted[2];
};
constexpr TContactorField kContactors[] = {
    {27, {124134, 124156}, {124134, 124156}},
    {29, {127134, 127156, 127234, 127256}, {127134, 127234}},
    {31, {128134, 128156, 128234, 128256}, {128134, 128234}},
    {33, {129156, 129178, 129256, 129278}, {129156, 129256}},
    {35, {130156, 130178, 130256, 130278}, {130156, 130256}},
    {37, {51178, 490112, 490212, 490156, 490256, 51278}, {51178, 51278}},
    {39, {52178, 490134, 490234, 490178, 490278, 52278}, {52178, 52278}},
    {41, {53178, 500112, 500212, 500156, 500256, 53278}, {53178, 53278}},
    {43, {54178, 500134, 500234, 500178, 500278, 54278}, {54178, 54278}},
};

void Mute(int32_t id) {
    if (FindCircuitNode(id) != 0) CircuitNodeById(id).ClickGain = 0;
}

// A digit of the frame within low..high into `target`; anything else leaves it.
template <typename T>
void Take(const std::string& frame, size_t offset, int32_t low, int32_t high, T& target) {
    int32_t value = 0;
    if (ReceiverDigit(frame, offset, low, high, value)) target = static_cast<T>(value);
}

void TakeControl(const std::string& frame, size_t offset, int32_t id, int32_t high) {
    int32_t value = 0;
    if (ReceiverDigit(frame, offset, 0, high, value)) SetControl(id, value);
}

// The driver's valve through its ring of the last `slots` digits.
void DriverValveRing(const std::string& frame, size_t offset, int32_t slots) {
    int32_t digit = 0;
    if (!ReceiverDigit(frame, offset, 0, 6, digit)) return;
    int32_t& index = Vl80t.DriverValveSampleIndex;
    if (index < 0 || index >= static_cast<int32_t>(Vl80t.DriverValveSamples.size())) index = 0;
    Vl80t.DriverValveSamples[static_cast<size_t>(index)] = digit;
    if (++index > slots - 1) index = 0;
    double sum = 0.0;
    for (int32_t k = 0; k < slots; ++k) sum += Vl80t.DriverValveSamples[static_cast<size_t>(k)];
    DriverValvePosition = static_cast<int32_t>(RoundHalfEven(sum / slots));
}

float ShownGauge(int k) {
    return k <= GaugeCount ? static_cast<float>(Gauges[static_cast<size_t>(k)].Shown) : 0.0f;
}

void BuildReply() {
    std::string reply = "zs=";
    const auto add = [&](const std::string& field) {
        if (reply.size() > 3) reply += '_';
        reply += field;
    };
    const auto rounded = [](double v) { return std::to_string(RoundHalfEven(v)); };
    add(std::to_string(CabSignalLight));
    add(std::to_string(VigilanceAlarm));
    add(VigilanceLate == 1 ? "1" : "0");
    add(rounded(WheelsetCount >= 1 ? Wheelsets[1].WheelSpeedKmh : 0.0f));
    for (int k : {5, 6, 7, 8}) add(rounded(ShownGauge(k)));
    for (int k : {1, 2, 3, 4}) add(FormatReal(ShownGauge(k), 2));
    for (int32_t node : {30101, 30201, 30601, 311001, 30901, 313001, 31901})
        add(std::to_string(Minus(node)));
    ReceiverReply = reply;
}

void TakeRcFrame(const std::string& frame) {
    constexpr int32_t kDesk[] = {2231, 2233, 2235, 2237, 2239, 22311, 22315,
                                 2241, 2243, 2245, 2247, 2249, 22411, 22413};
    for (size_t k = 0; k < std::size(kDesk); ++k)
        TakeControl(frame, 3 + 2 * k, kDesk[k], kDesk[k] == 22315 ? 2 : 1);
    int32_t r = 0;
    if (ReceiverDigit(frame, 31, 0, 5, r))
        SetControl(kVl80tReverseSelector, r == 2 ? -1 : r > 2 ? r - 1 : r);
    TakeControl(frame, 33, kVl80tController, 6);
    DriverValveRing(frame, 35, 51);
    Take(frame, 37, 0, 4, LocoValvePosition);
    const size_t n = CharCount(frame);
    if (n >= 40) Take(frame, 39, 0, 1, VigilanceButton);
    if (n >= 42) Take(frame, 41, 0, 1, VigilanceButton2);
    if (n >= 44) TakeControl(frame, 43, 1505, 1);
    if (n >= 46) TakeControl(frame, 45, 2285, 1);
    if (n >= 48) TakeControl(frame, 47, 2281, 1);
    if (n >= 50) TakeControl(frame, 49, 2283, 1);
}

void TakeD9Frame(const std::string& frame) {
    Vl80t.ReceiverShown = frame;
    if (TAirCock* cock = FindAirCock(BrakeValveCockId)) cock->State = 1;
    Take(frame, 3, 0, 1, VigilanceButton);
    Take(frame, 5, 0, 4, LocoValvePosition);
    TakeControl(frame, 7, 22315, 2);
    int32_t direction = 0;
    if (ReceiverDigit(frame, 9, 0, 4, direction))
        for (int b = 1; b <= std::min<int>(BogieCount, 4); ++b)
            Bogies[static_cast<size_t>(b)].Direction =
                static_cast<int8_t>(direction == 0 ? -1 : direction);
    if (LocoSectionCount >= 1) Take(frame, 15, 0, 1, LocoSections[0].Sanding);
    TakeControl(frame, 17, 1505, 1);
    Take(frame, 47, 0, 1, VigilanceButton2);
    DriverValveRing(frame, 49, 31);
}

} // namespace

void Vl80t_InputFrames() {
    const std::string& text = ReceiverText;
    const size_t n = CharCount(text);
    if (n >= 38 && text.starts_with("rc")) {
        TakeRcFrame(text);
        BuildReply();
    }
    if (n >= 50 && text.starts_with("d9")) {
        TakeD9Frame(text);
        BuildReply();
    }
}

void Vl80t_ApplyReceiverFrame() {
    // One copy for the whole step: the engine thread may take a newer frame meanwhile.
    const std::string frame = Vl80t.ReceiverShown;
    if (CharCount(frame) < 50 || !ReceiverText.starts_with("d9")) return;
    Take(frame, 11, 0, 1, WhistleOn);
    Take(frame, 13, 0, 1, HornOn);
    int32_t hold = 1, contact = 0, direction = 0, move = 0;
    Take(frame, 19, 0, 9, hold);
    if (ReceiverDigit(frame, 21, 0, 1, contact)) SetClosed(11, contact == 1);
    // The controller moves only on a readable direction: an unreadable one is no "down".
    const bool steer = ReceiverDigit(frame, 23, 0, 9, direction);
    Take(frame, 25, 0, 9, move);
    for (int32_t id : {125134, 119134, 125234, 119234}) {
        SetClosed(id, true);
        Mute(id);
    }
    SetClosed(231801, true);
    SetClosed(231802, true);
    for (const TContactorField& field : kContactors) {
        int32_t digit = 0;
        if (!ReceiverDigit(frame, field.Offset, 0, 1, digit)) continue;
        for (int32_t id : field.Nodes)
            if (id != 0) SetClosed(id, digit == 1);
        for (int32_t id : field.Muted) Mute(id);
    }
    int32_t on = 0;
    if (ReceiverDigit(frame, 45, 0, 9, on) && on == 1) Vl80t.MainSwitchLatch = 1;
    if (hold == 0) Vl80t.MainSwitchLatch = 0;
    SetClosed(41, Vl80t.MainSwitchLatch == 1);
    SetClosed(42, Vl80t.MainSwitchLatch == 1);
    float& p1 = LocoSections[0].ControllerPosition;
    if (steer && move == 1) {
        if (direction == 1 && p1 < 38.0f) p1 += 0.15f;
        if (direction != 1 && p1 > 0.0f) p1 -= 0.2f;
    }
    LocoSections[1].ControllerPosition = p1;
}
