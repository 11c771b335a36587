// The 2-D panel registries every traction unit fills at load: views, switches,
// relays and breakers, doors, gauges, heated elements, terminals, animated devices
// and bar indicators, with their builders and id maps; and the model and texture
// lists by load order. Cab controls are in equipment/cab_controls.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/engine_loads.h"
#include "equipment/id_map.h"
#include "include/panel_records.h"

// Id map ranges (inclusive). An id outside its map's range still registers the item,
// which is then reachable by number only, and is reported as a load error.
// Relays and breakers are keyed by their node: the 2ES5K's breakers have seven-digit ids.
inline constexpr int32_t kMaxPanelRelayId = 2000000;
inline constexpr int32_t kMaxHeatedElementId = 2000000;
inline constexpr int32_t kMaxAnimatedDevices = 15;
// The id maps hold 16-bit numbers, so a registry with a map holds at most this many.
inline constexpr int32_t kMaxMappedItems = 65535;

// Registries: 1-based, element 0 is never used.
extern std::vector<TPanelView> PanelViews;
extern int32_t PanelViewCount;
extern std::vector<TPanelSwitch> PanelSwitches;
extern int32_t PanelSwitchCount;
extern std::vector<TPanelRelay> PanelRelays;
extern int32_t PanelRelayCount;
extern TIdMap<uint16_t, kMaxPanelRelayId> PanelRelayIndex; // node id -> number
extern std::vector<TPanelDoor> PanelDoors;
extern int32_t PanelDoorCount;
extern std::vector<TGauge> Gauges;
extern int32_t GaugeCount;
extern std::vector<THeatedElement> HeatedElements;
extern int16_t HeatedElementCount;
extern TIdMap<uint16_t, kMaxHeatedElementId> HeatedElementIndex; // node id -> number
extern std::vector<TTerminal> Terminals;
extern int32_t TerminalCount;
// Fixed table: records never move, so references into it stay valid.
extern std::array<TAnimatedDevice, kMaxAnimatedDevices + 1> AnimatedDevices;
extern int32_t AnimatedDeviceCount;
extern std::vector<TBarIndicator> BarIndicators;
extern int32_t BarIndicatorCount;

// Engine handles by load order: the k-th loader call fills entry k, loaded or not.
extern std::vector<uint16_t> CabModels;
extern int16_t CabModelCount;
extern std::vector<uint16_t> CabTextures;
extern uint16_t CabTextureCount;
extern std::vector<uint16_t> CommonModels;
extern int16_t CommonModelCount;
extern std::vector<uint16_t> CommonTextures;
extern int32_t CommonTextureCount;

// CommonModels[k] and CommonTextures[k]; 0 when k names no loaded entry.
int32_t CommonModelAt(int k);
int32_t CommonTextureAt(int k);

// Number of the relay on node `nodeId`, 0 when none (also out of the map's range).
int32_t FindPanelRelay(int32_t nodeId);
// Number of the heated element on node `nodeId`, 0 when none.
int32_t FindHeatedElement(int32_t nodeId);

// Value references for the gauges, heated elements, animated devices and bars.
// A variable that never moves: a global, or a field of a fixed table. Never a field
// of AirVolumes or CircuitNodes, which move as they grow: use the makers below.
TFloatRef FixedRef(const float* value);
TByteRef FixedRef(const uint8_t* value);
// The pressure of the volume registered under `volumeId` now; none (and a load error)
// when there is no such volume.
TFloatRef AirPressureRef(int32_t volumeId);
// The Plus or Minus byte of the node `nodeId`; none when there is no such node, which
// reads as a node without marks would.
TByteRef NodePlusRef(int32_t nodeId);
TByteRef NodeMinusRef(int32_t nodeId);

// Builders. Texture and model failures are not reported: the slot keeps what the
// engine returned. A registry that is full refuses the item with a load error.
void AddPanelView(uint8_t kind, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  const std::string& bitmap, const std::string& caption);
void AddPanelSwitch(int32_t id, uint8_t view, uint8_t hasOn, uint8_t hasOff, uint8_t closesNode,
                    int16_t x, int16_t y, float scale);
void AddPanelRelay(int32_t nodeId, int16_t x, int16_t y, uint8_t contactClosed, uint8_t view,
                   uint8_t relayKind, float scale);
void AddPanelDoor(uint8_t state, uint8_t view, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  int32_t nodeId, uint8_t sliding);
void AddGauge(TFloatRef value, uint8_t kind, uint8_t view, int16_t x, int16_t y, float scale,
              float rate);
void AddHeatedElement(uint8_t view, int16_t x1, int16_t y1, int16_t x2, int16_t y2, float heatRate,
                      float coolRate, int32_t nodeId, TByteRef fanState);
void AddTerminal(int16_t x, int16_t y, int32_t nodeId, uint8_t view, uint8_t radius);
void AddAnimatedDevice(TByteRef state, int16_t x, int16_t y, uint8_t view,
                       const std::string& baseName, float scale, uint8_t alpha);
// The argument order is the one the units call it with.
void AddBarIndicator(TFloatRef value, int32_t colour, int16_t x1, float maxValue, int16_t y1,
                     int16_t x2, int16_t y2, int16_t width, int16_t view);

void AddCabModel(const std::string& name);
void AddCommonModel(const std::string& name);
void AddCabTexture(const std::string& name, int32_t colour);
void AddCommonTexture(const std::string& name, int32_t colour);

// Repair of the heated elements: burning or struck elements go back to normal.
void RepairHeatedElements();

// Points the circuit step's hooks at these registries and the cab controls.
void InstallPanelCircuitHooks();

void ResetPanelRegistries();
