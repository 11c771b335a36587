// What differs between the M62 and the 2TE10U: one constants struct per unit, read by
// the family's shared procedures through DieselUnit. The M62 is one section; the
// 2TE10U two, each with its own diesel, pump switch and start button.
#pragma once

#include "base/driver_input.h"
#include "units/kit/air_registration.h"
#include "units/kit/panel_registration.h"
#include "units/kit/running_gear_registration.h"

#include <cstdint>
#include <span>

inline constexpr int kDieselMaxSections = 2;
inline constexpr int kDieselPositions = 15; // the controller's top position

// A running sound: plays while the controller is above From and at most the next
// band's From (the last band has no top).
struct TDieselBand {
    float From;
    int32_t Slot;
};

// A placed part of the cab: model index into CabModels, place and turns (degrees).
struct TDieselPlace {
    double X = 0, Y = 0, Z = 0, RotX = 0, RotY = 0, RotZ = 0;
};

// A needle turned about y by Base - Factor x the gauge's shown value.
struct TDieselNeedle {
    int32_t Gauge;
    int32_t Model; // CabModels index: 6 black, 7 red
    TDieselPlace At;
    double Base, Factor;
};

// An instrument drawn by a shared drawer: place, turn, tilt and scale.
struct TDieselDevice {
    double X, Y, Z, Turn, Tilt = 0, Scale = 1;
};

struct TDieselWindscreen {
    double X, Y, Z, Width, WiperScale, Tilt, Turn;
};

// Where the cab's parts are, in the cab frame (x across, y forward, z up).
struct TDieselCabLayout {
    TDieselPlace Mirror;
    double AxleY[6];
    TDieselWindscreen Windscreens[2];
    TDieselDevice Speedometer;
    TDieselDevice LocoValve;
    TDieselDevice DriverValve;
    bool EpkAndRb; // the 2TE10U's EPK and vigilance handle are in the cab model
    TDieselDevice Epk;
    TDieselDevice Rb;
    TDieselPlace Controller;
    TDieselPlace Reverser;
    double ReverserStep;  // degrees per reverser step
    TDieselPlace Pump[2]; // pump switches of the sections
    double PumpBase;      // the switch's turn at position 0
    TDieselNeedle Needles[4];
    TDieselDevice Signal;
    TDieselPlace SpareLamp, BrakeLamp;
    TDieselPlace VigilanceLamps[2];
    int32_t VigilanceLampCount;
    TDieselPlace LateLamp;
    int32_t LateLampModel;    // 8 or 9
    int32_t LightsModel;      // the headlight beam's model index
    bool VigilanceEveryFrame; // the vigilance lamps follow also during a solve
    int16_t ArrowX, ArrowY;   // the coupling lever on the plan
};

// A wire of the M62's one node on its sheet, in pixels of the sheet's picture.
struct TDieselWire {
    int16_t X1, Y1, X2, Y2;
};

struct TDieselConstants {
    uint16_t Type; // LocomotiveType
    const char* Folder;
    uint8_t Sections;

    // Load.
    std::span<const TSoundDef> Sounds;
    std::span<const char* const> CabModelFiles; // appended to the cab folder
    const char* CabTexture;
    const char* BodyTexture;
    const char* SecondBody; // the trailing section's body, nullptr none
    double CabLightX, CabLightY, CabLightZ;
    bool SetsViewOffsetZ;
    double CabEyeX, CabEyeY, CabEyeZ;
    double DefaultViewPitch;
    TPlanZone CabZone, LeanOutZone;
    std::span<const TCockDef> Cocks;
    std::span<const TBogieDef> Bogies;
    std::span<const TWheelsetDef> Wheelsets;
    std::span<const THandbrakeDef> Handbrakes;
    const char* Plan;
    std::span<const TControlDef> Controls;
    int32_t OwnNode;                    // the M62's one node, 0 none
    std::span<const TDieselWire> Wires; // its wires on sheet 1

    // Control.
    int32_t PumpSwitch[kDieselMaxSections];
    int32_t StartButton[kDieselMaxSections];
    int32_t CabLightSwitch;
    float PumpGain[kDieselMaxSections]; // fuel pump sound share of each section
    std::span<const TDieselBand> Bands;
    bool BandGainByPosition;       // gain 0.5 + 0.5 / (16 - position), else 1
    bool IdleFollowsSecondSection; // the idle sound also while section 2 runs
    bool HardwareCab;              // reads the cab desk on the parallel port
    bool UpdateStopsOnPumpSwitch;  // the once-a-second step also stops the diesel
    bool ReadsReceiver;            // "rc" frames while the receiver window exists
    const char* StartHintPrefix[kDieselMaxSections];
    const char* StartHintKeys[kDieselMaxSections];

    const TDieselCabLayout* Cab;
};

extern const TDieselConstants kM62Constants;
extern const TDieselConstants kTe10uConstants;
// The running unit's constants (set by its Load).
extern const TDieselConstants* DieselUnit;
