// Where each unit of the ChS4 family has the parts of its cab: the models' places,
// the needles and the lamps as tables, read by the one cab drawing.
#pragma once

#include <cstdint>

// The cab's model and picture handles, filled by the unit's load.
enum TChs4LampPicture : uint8_t {
    kLampMvTd,
    kLampMvVu,
    kLampMvReak,
    kLampNasos,
    kLamp0ps,
    kLampPs,
    kLamp850,
    kLampBuh,
    kLampBb,
    kLampPesok,
    kLampVspom,
    kLampEptT,
    kLampEptP,
    kLampEptS,
    kLampZemlya,
    kLampZamedlHodPs,
    kChs4LampPictureCount
};
struct TChs4CabHandles {
    int32_t Walls = 0, Desk = 0, Controller = 0, PressureNeedle = 0, RotarySwitch = 0, Dial = 0,
            Reverser = 0, PositionIndicator = 0, ElectricNeedle = 0, Lamp = 0, Body = 0,
            SignalHead = 0, Backlight = 0;
    int32_t BodyPicture = 0, DeskPicture = 0, InsidePicture = 0, BacklightPicture = 0;
    int32_t LampPictures[kChs4LampPictureCount] = {};
};

enum class TChs4NeedleValue : uint8_t {
    Gauge,          // Gauges[Index].Shown
    GaugeTrembling, // the main reservoir: trembles while air is drawn
    GaugeIfNode50,  // the motor voltmeter, live only while node 50 is fed
    PositionNeedle,
    Ammeter,
    BatteryCurrent,   // -1.5 x value, at most 115 (its end stop)
    BatteryVoltmeter, // the EPT supply voltage
    BatteryVoltage,
    EptCurrent,
};
enum class TChs4NeedleModel : uint8_t { Pressure, Electric, Position };
struct TChs4Needle {
    TChs4NeedleModel Model;
    TChs4NeedleValue Value;
    int32_t Index; // gauge number
    double X, Y, Z;
    double Base, Factor; // angle = Base + Factor x value
};

enum class TChs4LampTarget : uint8_t {
    EptSupply,
    EptRelease,
    EptBrake, // the EPT lamps of the drawing's own step
    NodeMinus,
    Buchholz, // (1 - Closed of 151612) x Plus of 822
};
struct TChs4Lamp {
    TChs4LampPicture Picture;
    double Y;
    TChs4LampTarget Target;
    int32_t Node;
};

// A window of the cab frame with its wiper: place (m), width, wiper model scale, glass
// tilt about x and turn about z (degrees).
struct TChs4Windscreen {
    double X, Y, Z, Size, WiperScale, Tilt, Turn;
};
// The cab signal head: place (m), turn and tilt (degrees), scale.
struct TChs4SignalHead {
    double X, Y, Z, Angle, Tilt, Scale;
};

struct TChs4CabLayout {
    double MirrorX, MirrorZ;
    int32_t MirrorFrame;
    double DeskX; // the cab frame: (DeskX, 7.8, 3.45), turned -90
    TChs4Windscreen Windscreen[2];
    bool WindscreenInBodyFrame; // drawn before the desk frame is entered
    bool BodyAlways;            // drawn from inside as well
    bool Exterior6Wheelsets;
    bool HeadlightGlow;
    double HandleRunningBase, HandleRunningFactor; // angle at 5..9 = base + factor x p
    const TChs4Needle* Needles;
    int NeedleCount;
    const TChs4Lamp* Lamps;
    int LampCount;
    TChs4SignalHead AlsnHead;
    double BacklightY[2];
    double VigilanceX, VigilanceZ;
    double VigilanceAlarmY[2], VigilanceLateY;
    bool SignalHeadModel; // the unit draws its own cab signal head model
};

extern const TChs4CabLayout kChs4Cab;
extern const TChs4CabLayout kChs4kvrCab;
