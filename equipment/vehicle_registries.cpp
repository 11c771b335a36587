/*
 * Fills the vehicle tables during loading. Sections, bogies, wheelsets and hand brakes are each
 * appended by their Add function, which logs a load error and refuses the entry when its table is
 * full, otherwise bumps the count and fills a fresh entry. Bogies, wheelsets and hand brakes are
 * 1-based with element 0 unused, while sections are 0-based. The lookups take 1-based numbers and
 * return nullptr outside the filled range. Pictures come through VehicleHooks, and an entry
 * without its own picture reuses the previous entry's.
 */
#include "equipment/vehicle_registries.h"

#include "base/load_errors.h"
#include "base/settings.h"
#include "base/text.h"

std::array<TBogie, kMaxBogies + 1> Bogies{};
uint8_t BogieCount = 0;
std::array<TWheelset, kMaxWheelsets + 1> Wheelsets{};
uint8_t WheelsetCount = 0;
std::array<THandbrake, kMaxHandbrakes + 1> Handbrakes{};
uint8_t HandbrakeCount = 0;
std::array<uint8_t, kMaxHandbrakeWheelset + 1> HandbrakeIndex{};
std::array<double, kCabAnimValueCount> CabAnimValues{};
TVehicleHooks VehicleHooks;

namespace {

constexpr int32_t kPictureKey = 0xFF0000;

void InitVolume(TAirVolume& volume, float litres, float pressure) {
    volume.Volume = litres;
    volume.Pressure = pressure;
}

uint16_t LoadPicture(const std::string& name) {
    // Without a texture hook every picture id is 0.
    if (!VehicleHooks.LoadTexture) return 0;
    return static_cast<uint16_t>(VehicleHooks.LoadTexture(name, 0, kPictureKey));
}

} // namespace

void AddLocoSection(uint8_t kind, int32_t batteryNode, int32_t chargerNode, int32_t batteryCapacity,
                    int32_t pantographNode1, int32_t pantographNode2) {
    if (LocoSectionCount >= kMaxLocoSections) {
        AddLoadError("section table full, section refused");
        return;
    }
    // Counted before filling, so the new entry is LocoSections[LocoSectionCount - 1].
    ++LocoSectionCount;
    TLocoSection& s = LocoSections[LocoSectionCount - 1u];
    s = TLocoSection{};
    s.Kind = kind;
    s.BatteryNode = batteryNode;
    s.ChargerNode = chargerNode;
    s.BatteryCapacity = static_cast<float>(batteryCapacity);
    s.PantographNode[0] = pantographNode1;
    s.PantographNode[1] = pantographNode2;
    // Charged to the TMPressure setting as read at the moment the section is added.
    const float tm = static_cast<float>(GetSetting("TMPressure").RealValue);
    TCarBrakeUnit& unit = s.BrakeUnit;
    // Set up as a one-wagon unit with a 15 L pipe, release mode 2 and flow factor 1, so the
    // distributor steps treat it like a group of one wagon.
    InitVolume(unit.BrakePipe, 15.0f, tm);
    InitVolume(unit.AuxReservoir, 78.0f, tm);
    InitVolume(unit.ChamberA, 1.0f, 0.0f);
    InitVolume(unit.ChamberB, 0.5f, tm);
    InitVolume(unit.EptChamber, 1.5f, 0.0f);
    InitVolume(unit.BrakeCylinder, 23.0f, 0.0f);
    InitVolume(unit.WorkingChamber, 6.0f, tm);
    InitVolume(unit.SpoolChamber, 6.0f, tm);
    unit.DistributorMode = 2;
    unit.WagonCount = 1;
    unit.FlowFactor = 1.0f;
}

void AddBogie(int16_t x, int16_t y, uint8_t axles, uint8_t section, const std::string& bitmap,
              float scale, int16_t overVoltageLimit, int32_t protectionNode) {
    if (BogieCount >= kMaxBogies) {
        AddLoadError("bogie table full, bogie refused");
        return;
    }
    ++BogieCount;
    TBogie& b = Bogies[BogieCount];
    b = TBogie{};
    b.X = x;
    b.Y = y;
    b.Axles = axles;
    b.Section = section;
    b.Scale = scale;
    b.OverVoltageLimit = overVoltageLimit;
    b.ProtectionNode = protectionNode;
    b.Direction = 1;
    if (!bitmap.empty()) {
        b.Texture = LoadPicture(bitmap);
    } else if (BogieCount > 1) {
        b.Texture = Bogies[BogieCount - 1u].Texture;
    }
}

void AddWheelset(int16_t x, int16_t y, int16_t motorType, int16_t overloadCurrent,
                 int32_t motorNode, int32_t overloadNode, int32_t brakeCylinder, uint8_t bogie,
                 const std::string& bitmap, double scale) {
    if (WheelsetCount >= kMaxWheelsets) {
        AddLoadError("wheelset table full, wheelset refused");
        return;
    }
    ++WheelsetCount;
    TWheelset& w = Wheelsets[WheelsetCount];
    w = TWheelset{};
    w.X = x;
    w.Y = y;
    w.MotorType = motorType;
    w.OverloadCurrent = overloadCurrent;
    w.MotorNode = motorNode;
    w.OverloadNode = overloadNode;
    w.BrakeCylinder = brakeCylinder;
    w.Bogie = bogie;
    w.Scale = static_cast<float>(scale);
    // The first axle loads its picture even under an empty name; later ones copy.
    if (!bitmap.empty() || WheelsetCount == 1) {
        w.Texture = LoadPicture(bitmap);
    } else {
        w.Texture = Wheelsets[WheelsetCount - 1u].Texture;
    }
    const int32_t width = VehicleHooks.TextureWidth ? VehicleHooks.TextureWidth(w.Texture) : 0;
    // Half the scaled picture width, rounded half to even: a width of 64 at scale 0.5 gives 16,
    // and the result is 0 without a width hook.
    w.DrawnHalfWidth = static_cast<int16_t>(RoundHalfEven(width * scale / 2.0));
}

void AddHandbrake(int8_t applied, uint8_t wheelset, int16_t x, int16_t y, float scale,
                  uint8_t view) {
    if (HandbrakeCount >= kMaxHandbrakes) {
        AddLoadError("hand brake table full, hand brake refused");
        return;
    }
    ++HandbrakeCount;
    THandbrake& h = Handbrakes[HandbrakeCount];
    h = THandbrake{};
    // Any non-negative value counts as applied; a negative one counts as released.
    h.Applied = applied >= 0 ? 1 : 0;
    h.View = view;
    h.X = x;
    h.Y = y;
    h.Scale = scale;
    // Pictures are only copied from the previous hand brake and never loaded here, so the first
    // hand brake keeps 0.
    if (HandbrakeCount > 1) {
        h.TextureReleased = Handbrakes[HandbrakeCount - 1u].TextureReleased;
        h.TextureApplied = Handbrakes[HandbrakeCount - 1u].TextureApplied;
    }
    // An out-of-range wheelset still adds the hand brake, but HandbrakeOfWheelset cannot reach it.
    // A second hand brake on the same wheelset replaces the first in the index.
    if (wheelset >= 1 && wheelset <= kMaxHandbrakeWheelset) {
        HandbrakeIndex[wheelset] = HandbrakeCount;
    } else {
        AddLoadError("hand brake wheelset out of range: " + FormatInt(wheelset));
    }
}

TLocoSection* LocoSectionOf(int number) {
    if (number < 1 || number > LocoSectionCount) return nullptr;
    return &LocoSections[static_cast<size_t>(number - 1)];
}

TBogie* BogieOf(int number) {
    if (number < 1 || number > BogieCount) return nullptr;
    return &Bogies[static_cast<size_t>(number)];
}

TWheelset* WheelsetOf(int number) {
    if (number < 1 || number > WheelsetCount) return nullptr;
    return &Wheelsets[static_cast<size_t>(number)];
}

THandbrake* HandbrakeOfWheelset(int wheelset) {
    if (wheelset < 1 || wheelset > kMaxHandbrakeWheelset) return nullptr;
    const int number = HandbrakeIndex[static_cast<size_t>(wheelset)];
    // An index value of 0 means the wheelset has no hand brake.
    if (number < 1 || number > HandbrakeCount) return nullptr;
    return &Handbrakes[static_cast<size_t>(number)];
}

void ResetVehicleRegistries() {
    ResetLocoSections();
    Bogies.fill(TBogie{});
    BogieCount = 0;
    Wheelsets.fill(TWheelset{});
    WheelsetCount = 0;
    Handbrakes.fill(THandbrake{});
    HandbrakeCount = 0;
    HandbrakeIndex.fill(0);
    // Also clears the cab animation values.
    CabAnimValues.fill(0.0);
}
