/*
 * Keeps the cab panel's registries and its lists of model and texture handles, filled one record
 * per Add call while a cab loads and emptied by ResetPanelRegistries. Every vector keeps slot 0
 * unused, so records are numbered from 1 and each count equals size minus one. Append hands back a
 * zero-filled record, or refuses it with a load error once the count's limit is reached. Relays
 * and heated elements can also be found by node id through id maps. References to air pressures
 * and node states keep a table number and a lookup that is resolved on each use, and
 * InstallPanelCircuitHooks lets the circuit code read switches, terminals and control positions
 * from here.
 */
#include "equipment/panel_registries.h"

#include "base/engine_loads.h"
#include "base/load_errors.h"
#include "base/text.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/pneumatic.h"

#include <cstdlib>
#include <limits>

// Slot 0 of each vector is unused; counts follow size minus one and are reset along with it.
std::vector<TPanelView> PanelViews(1);
int32_t PanelViewCount = 0;
std::vector<TPanelSwitch> PanelSwitches(1);
int32_t PanelSwitchCount = 0;
std::vector<TPanelRelay> PanelRelays(1);
int32_t PanelRelayCount = 0;
TIdMap<uint16_t, kMaxPanelRelayId> PanelRelayIndex;
std::vector<TPanelDoor> PanelDoors(1);
int32_t PanelDoorCount = 0;
std::vector<TGauge> Gauges(1);
int32_t GaugeCount = 0;
std::vector<THeatedElement> HeatedElements(1);
int16_t HeatedElementCount = 0;
TIdMap<uint16_t, kMaxHeatedElementId> HeatedElementIndex;
std::vector<TTerminal> Terminals(1);
int32_t TerminalCount = 0;
// A fixed array, unlike the rest, so AddAnimatedDevice checks its own capacity.
std::array<TAnimatedDevice, kMaxAnimatedDevices + 1> AnimatedDevices{};
int32_t AnimatedDeviceCount = 0;
std::vector<TBarIndicator> BarIndicators(1);
int32_t BarIndicatorCount = 0;

// Engine handles kept in 16 bits; slot 0 holds 0, which CommonModelAt also returns outside the
// table.
std::vector<uint16_t> CabModels(1);
int16_t CabModelCount = 0;
std::vector<uint16_t> CabTextures(1);
uint16_t CabTextureCount = 0;
std::vector<uint16_t> CommonModels(1);
int16_t CommonModelCount = 0;
std::vector<uint16_t> CommonTextures(1);
int32_t CommonTextureCount = 0;

namespace {

void ReportFull(const std::string& what) {
    AddLoadError("таблица заполнена: " + what);
}

// Appends a zero-filled record and returns it; the count follows the vector. A table
// whose count (or 16-bit id map) cannot hold one more refuses it: nullptr.
template <typename T, typename Count>
T* Append(std::vector<T>& table, Count& count, const char* what,
          int64_t limit = std::numeric_limits<Count>::max()) {
    if (static_cast<int64_t>(count) >= limit) {
        ReportFull(what);
        return nullptr;
    }
    table.emplace_back();
    // Taken from the size rather than incremented, so the count and the vector stay in step.
    count = static_cast<Count>(table.size() - 1);
    return &table.back();
}

void ReportUnmapped(const std::string& what, int32_t id) {
    AddLoadError("номер вне таблицы: " + what + " " + FormatInt(id));
}

uint16_t Handle(int32_t engineId) {
    // Keeps the low 16 bits of the engine id, the width the registries store.
    return static_cast<uint16_t>(engineId);
}

// Lookups of the references: a number the table no longer holds (it was emptied)
// gives nullptr.
const float* AirPressureAt(int32_t number) {
    // Checked against the current size on every call, so each use reads the vector as it is now.
    if (number < 1 || static_cast<size_t>(number) >= AirVolumes.size()) return nullptr;
    return &AirVolumes[static_cast<size_t>(number)].Pressure;
}

const uint8_t* NodePlusAt(int32_t number) {
    if (number < 1 || static_cast<size_t>(number) >= CircuitNodes.size()) return nullptr;
    return &CircuitNodes[static_cast<size_t>(number)].Plus;
}

const uint8_t* NodeMinusAt(int32_t number) {
    if (number < 1 || static_cast<size_t>(number) >= CircuitNodes.size()) return nullptr;
    return &CircuitNodes[static_cast<size_t>(number)].Minus;
}

template <typename T> TValueRef<T> TableRef(typename TValueRef<T>::TLookup lookup, int32_t number) {
    TValueRef<T> ref;
    // A number of 0 or below leaves the reference default, bound to no table.
    if (number > 0) {
        ref.Lookup = lookup;
        ref.Number = number;
    }
    return ref;
}

} // namespace

// Binds the pointer itself; the value must outlive the reference.
TFloatRef FixedRef(const float* value) {
    return TFloatRef{value};
}

TByteRef FixedRef(const uint8_t* value) {
    return TByteRef{value};
}

TFloatRef AirPressureRef(int32_t volumeId) {
    const TAirVolume* volume = FindAirVolume(volumeId);
    if (volume == nullptr) {
        AddLoadError("нет воздушного объёма " + FormatInt(volumeId));
        return TFloatRef{};
    }
    // The record's offset from AirVolumes.data() is its table number, which AirPressureAt resolves
    // again on each use.
    return TableRef<float>(AirPressureAt, static_cast<int32_t>(volume - AirVolumes.data()));
}

TByteRef NodePlusRef(int32_t nodeId) {
    // FindCircuitNode's result is the table number; 0 or less gives an unbound reference.
    return TableRef<uint8_t>(NodePlusAt, FindCircuitNode(nodeId));
}

TByteRef NodeMinusRef(int32_t nodeId) {
    return TableRef<uint8_t>(NodeMinusAt, FindCircuitNode(nodeId));
}

int32_t FindPanelRelay(int32_t nodeId) {
    // Looks up by node id through the map that AddPanelRelay fills.
    return PanelRelayIndex.Find(nodeId);
}

int32_t FindHeatedElement(int32_t nodeId) {
    return HeatedElementIndex.Find(nodeId);
}

void AddPanelView(uint8_t kind, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  const std::string& bitmap, const std::string& caption) {
    TPanelView* added = Append(PanelViews, PanelViewCount, "виды панели");
    if (added == nullptr) return;
    TPanelView& view = *added;
    view.Kind = kind;
    view.X1 = x1;
    view.Y1 = y1;
    view.X2 = x2;
    view.Y2 = y2;
    // An empty bitmap reuses the previous view's texture; the first view without one keeps the
    // default, and the size is read either way.
    if (!bitmap.empty())
        view.Texture = Handle(PanelEngineLoadTexture(bitmap, 0, -1));
    else if (PanelViewCount > 1)
        view.Texture = PanelViews[static_cast<size_t>(PanelViewCount - 1)].Texture;
    view.Caption = CutChars(caption, 50);
    int32_t width = 0, height = 0;
    PanelEngineTextureSize(view.Texture, width, height);
    view.Width = static_cast<uint16_t>(width);
    view.Height = static_cast<uint16_t>(height);
}

void AddPanelSwitch(int32_t id, uint8_t view, uint8_t hasOn, uint8_t hasOff, uint8_t closesNode,
                    int16_t x, int16_t y, float scale) {
    TPanelSwitch* added = Append(PanelSwitches, PanelSwitchCount, "выключатели панели");
    if (added == nullptr) return;
    TPanelSwitch& sw = *added;
    // Written as 64-bit so that the most negative id does not overflow.
    sw.NodeId = static_cast<int32_t>(std::llabs(static_cast<long long>(id)) & 0x7FFFFFFF);
    // Example: id -12 gives NodeId 12 and Inverted 1; the mask turns the most negative id into
    // node 0.
    sw.Inverted = id < 0 ? 1 : 0;
    sw.View = view;
    sw.HasOn = hasOn;
    sw.HasOff = hasOff;
    sw.ClosesNode = closesNode;
    sw.X = x;
    sw.Y = y;
    sw.Scale = scale;
}

void AddPanelRelay(int32_t nodeId, int16_t x, int16_t y, uint8_t contactClosed, uint8_t view,
                   uint8_t relayKind, float scale) {
    // kMaxMappedItems caps the relay table below what its int32_t count could hold.
    TPanelRelay* added = Append(PanelRelays, PanelRelayCount, "реле панели", kMaxMappedItems);
    if (added == nullptr) return;
    TPanelRelay& relay = *added;
    relay.NodeId = nodeId;
    relay.X = x;
    relay.Y = y;
    // Any nonzero value counts as closed.
    relay.ContactClosed = contactClosed > 0 ? 1 : 0;
    relay.Latch = 1;
    relay.View = view;
    relay.RelayKind = relayKind;
    relay.Scale = scale;
    // Ids outside 0 to kMaxPanelRelayId are reported and left out of the index, but the relay
    // itself is kept.
    if (nodeId >= 0 && nodeId <= kMaxPanelRelayId)
        PanelRelayIndex.Set(nodeId, static_cast<uint16_t>(PanelRelayCount));
    else
        ReportUnmapped("реле панели", nodeId);
    const int32_t node = FindCircuitNode(nodeId);
    // A found circuit node gets R set to 100.
    if (node > 0) CircuitNodes[static_cast<size_t>(node)].R = 100;
}

void AddPanelDoor(uint8_t state, uint8_t view, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  int32_t nodeId, uint8_t sliding) {
    TPanelDoor* added = Append(PanelDoors, PanelDoorCount, "двери панели");
    if (added == nullptr) return;
    TPanelDoor& door = *added;
    // State is clamped to 0 or 1; a door added in state 0 with a found node sets that node's
    // Closed to 0.
    door.State = state > 1 ? 1 : state;
    door.View = view;
    door.X1 = x1;
    door.Y1 = y1;
    door.X2 = x2;
    door.Y2 = y2;
    door.NodeId = nodeId;
    door.Sliding = sliding;
    if (door.State == 0 && nodeId > 0) {
        const int32_t node = FindCircuitNode(nodeId);
        if (node > 0) CircuitNodes[static_cast<size_t>(node)].Closed = 0;
    }
}

void AddGauge(TFloatRef value, uint8_t kind, uint8_t view, int16_t x, int16_t y, float scale,
              float rate) {
    TGauge* added = Append(Gauges, GaugeCount, "приборы");
    if (added == nullptr) return;
    TGauge& gauge = *added;
    gauge.Value = value;
    gauge.Kind = kind;
    gauge.View = view;
    gauge.X = x;
    gauge.Y = y;
    gauge.Scale = scale;
    gauge.Rate = rate;
}

void AddHeatedElement(uint8_t view, int16_t x1, int16_t y1, int16_t x2, int16_t y2, float heatRate,
                      float coolRate, int32_t nodeId, TByteRef fanState) {
    THeatedElement* added = Append(HeatedElements, HeatedElementCount, "нагреваемые элементы");
    if (added == nullptr) return;
    THeatedElement& element = *added;
    element.View = view;
    element.X1 = x1;
    element.Y1 = y1;
    element.X2 = x2;
    element.Y2 = y2;
    element.HeatRate = heatRate;
    element.CoolRate = coolRate;
    element.NodeId = nodeId;
    element.FanState = fanState;
    // Only ids 1 to kMaxHeatedElementId go into the index; unlike relays, id 0 is reported. The
    // element is kept either way.
    if (nodeId >= 1 && nodeId <= kMaxHeatedElementId)
        HeatedElementIndex.Set(nodeId, static_cast<uint16_t>(HeatedElementCount));
    else
        ReportUnmapped("нагреваемый элемент", nodeId);
}

void AddTerminal(int16_t x, int16_t y, int32_t nodeId, uint8_t view, uint8_t radius) {
    TTerminal* added = Append(Terminals, TerminalCount, "клеммы");
    if (added == nullptr) return;
    TTerminal& terminal = *added;
    terminal.X = x;
    terminal.Y = y;
    terminal.NodeId = nodeId;
    terminal.View = view;
    terminal.Radius = radius;
}

void AddAnimatedDevice(TByteRef state, int16_t x, int16_t y, uint8_t view,
                       const std::string& baseName, float scale, uint8_t alpha) {
    // Checked here because the array cannot grow; the refusal names the device's base name.
    if (AnimatedDeviceCount >= kMaxAnimatedDevices) {
        ReportFull("анимации панели " + baseName);
        return;
    }
    ++AnimatedDeviceCount;
    TAnimatedDevice& device = AnimatedDevices[static_cast<size_t>(AnimatedDeviceCount)];
    device = TAnimatedDevice{};
    device.State = state;
    device.X = x;
    device.Y = y;
    device.View = view;
    device.Scale = scale;
    device.Alpha = alpha;
    device.FrameTimer = 10;
    if (!baseName.empty()) {
        // Three frames load from the base name plus 1, 2 and 3 with ".bmp"; an empty name copies
        // the previous device's frames, and a first device without a name keeps zero handles.
        for (int n = 0; n < 3; ++n)
            device.Frames[n] =
                Handle(PanelEngineLoadTexture(baseName + FormatInt(n + 1) + ".bmp", 0, 0xFF0000));
    } else if (AnimatedDeviceCount > 1) {
        const TAnimatedDevice& previous =
            AnimatedDevices[static_cast<size_t>(AnimatedDeviceCount - 1)];
        for (int n = 0; n < 3; ++n) device.Frames[n] = previous.Frames[n];
    }
}

void AddBarIndicator(TFloatRef value, int32_t colour, int16_t x1, float maxValue, int16_t y1,
                     int16_t x2, int16_t y2, int16_t width, int16_t view) {
    TBarIndicator* added = Append(BarIndicators, BarIndicatorCount, "индикаторы");
    if (added == nullptr) return;
    TBarIndicator& bar = *added;
    bar.Value = value;
    bar.Colour = colour;
    bar.X1 = x1;
    bar.MaxValue = maxValue;
    bar.Y1 = y1;
    bar.X2 = x2;
    bar.Y2 = y2;
    bar.Width = width;
    bar.View = view;
}

int32_t CommonModelAt(int k) {
    // Index 0 and anything past the table give 0.
    return k >= 1 && static_cast<size_t>(k) < CommonModels.size() ? CommonModels[k] : 0;
}

int32_t CommonTextureAt(int k) {
    return k >= 1 && static_cast<size_t>(k) < CommonTextures.size() ? CommonTextures[k] : 0;
}

void AddCabModel(const std::string& name) {
    uint16_t* slot = Append(CabModels, CabModelCount, "модели кабины");
    // An empty name still takes a number but leaves its handle 0; AddCommonModel loads every name
    // given, while AddCommonTexture skips empty ones as this does.
    if (slot != nullptr && !name.empty()) *slot = Handle(PanelEngineLoadModel(name));
}

void AddCommonModel(const std::string& name) {
    uint16_t* slot = Append(CommonModels, CommonModelCount, "общие модели");
    if (slot != nullptr) *slot = Handle(PanelEngineLoadModel(name));
}

void AddCabTexture(const std::string& name, int32_t colour) {
    uint16_t* slot = Append(CabTextures, CabTextureCount, "текстуры кабины");
    // LoadTextureAuto's handle is stored as returned.
    if (slot != nullptr) *slot = LoadTextureAuto(name, 0, colour);
}

void AddCommonTexture(const std::string& name, int32_t colour) {
    uint16_t* slot = Append(CommonTextures, CommonTextureCount, "общие текстуры");
    if (slot != nullptr && !name.empty()) *slot = LoadTextureAuto(name, 0, colour);
}

void RepairHeatedElements() {
    for (int32_t i = 1; i <= HeatedElementCount; ++i) {
        THeatedElement& element = HeatedElements[static_cast<size_t>(i)];
        // Burning and seen elements go back to normal; any other state is kept.
        if (element.State == kHeatBurning || element.State == kHeatSeen)
            element.State = kHeatNormal;
    }
}

namespace {

bool HookControlPosition(int32_t id, int32_t& position) {
    const TCabControl* control = FindCabControl(id);
    if (control == nullptr) return false;
    position = control->Position;
    return true;
}

int32_t HookPanelSwitchCount() {
    return PanelSwitchCount;
}

void HookPanelSwitchAt(int32_t i, int32_t& nodeId, int8_t& state, uint8_t& inverted) {
    // An index outside the switches answers node 0, neutral, not inverted.
    if (i < 1 || i > PanelSwitchCount) {
        nodeId = 0;
        state = kSwitchNeutral;
        inverted = 0;
        return;
    }
    const TPanelSwitch& sw = PanelSwitches[static_cast<size_t>(i)];
    nodeId = sw.NodeId;
    state = sw.State;
    inverted = sw.Inverted;
}

int32_t HookTerminalNode(int32_t index) {
    // 0 for an index outside the terminals.
    if (index < 1 || index > TerminalCount) return 0;
    return Terminals[static_cast<size_t>(index)].NodeId;
}

} // namespace

void InstallPanelCircuitHooks() {
    // Binds the circuit's hook table to the readers above and to RepairHeatedElements, so the
    // circuit reads control positions, switches and terminals from these registries.
    CircuitHooks.ControlPosition = HookControlPosition;
    CircuitHooks.PanelSwitchCount = HookPanelSwitchCount;
    CircuitHooks.PanelSwitchAt = HookPanelSwitchAt;
    CircuitHooks.TerminalNode = HookTerminalNode;
    CircuitHooks.RepairHeatedElements = RepairHeatedElements;
}

void ResetPanelRegistries() {
    // Each table returns to its single placeholder and both id maps are cleared, so stale node ids
    // no longer find anything; no engine texture or model is released here.
    PanelViews.assign(1, TPanelView{});
    PanelViewCount = 0;
    PanelSwitches.assign(1, TPanelSwitch{});
    PanelSwitchCount = 0;
    PanelRelays.assign(1, TPanelRelay{});
    PanelRelayCount = 0;
    PanelRelayIndex.Clear();
    PanelDoors.assign(1, TPanelDoor{});
    PanelDoorCount = 0;
    Gauges.assign(1, TGauge{});
    GaugeCount = 0;
    HeatedElements.assign(1, THeatedElement{});
    HeatedElementCount = 0;
    HeatedElementIndex.Clear();
    Terminals.assign(1, TTerminal{});
    TerminalCount = 0;
    AnimatedDevices.fill(TAnimatedDevice{});
    AnimatedDeviceCount = 0;
    BarIndicators.assign(1, TBarIndicator{});
    BarIndicatorCount = 0;
    CabModels.assign(1, 0);
    CabModelCount = 0;
    CabTextures.assign(1, 0);
    CabTextureCount = 0;
    CommonModels.assign(1, 0);
    CommonModelCount = 0;
    CommonTextures.assign(1, 0);
    CommonTextureCount = 0;
}
