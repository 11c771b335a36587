/*
 * Defines the simulation state declared in base/sim_state.h with its start values, and
 * ResetSimState, which writes the same start values back. Most values start at zero.
 * SignalistFrame and WagonsCoupled start at 1, ProcessTicksPerSecond at 40, and both view angles
 * at 60.
 */
#include "base/sim_state.h"

int32_t TickCounter = 0;
float SlowTickCounter = 0.0f;
int32_t SignalistFrame = 1;

double TrainSpeedMs = 0.0;
double TrainSpeedAbsMs = 0.0;
double TrainSpeedKmh = 0.0;
double TrainSpeed = 0.0;
double TickDistance = 0.0;
double Odometer = 0.0;
double TrainAcceleration = 0.0;
double TrainChainage = 0.0;
int32_t CurrentSegment = 0;
int32_t TailSegment = 0;
int8_t RouteDirection = 0;

double TotalTractiveForce = 0.0;
double TotalBrakeForce = 0.0;
double WagonsBrakeForce = 0.0;
double LineVoltage = 0.0;
double LocoGradeForce = 0.0;
double WagonsGradeForce = 0.0;
double LocoResistance = 0.0;
double WagonsResistance = 0.0;
double LocoNetForce = 0.0;
double WagonsNetForce = 0.0;

uint8_t WagonsCoupled = 1;
float CouplerSlack = 0.0f;
float CouplerSlackLimit = 0.0f;

float CrashLevel = 0.0f;
uint8_t TailDerailed = 0;
double ObstacleX = 0.0, ObstacleY = 0.0, DefectX = 0.0, DefectY = 0.0;

uint8_t Freight = 0;
int32_t TrainMass = 0;
int16_t WagonMass = 0;
float WagonLength = 0.0f;
float SectionLength = 0.0f;
int32_t SectionMass = 0;

int32_t TrackTagFlag = 0;
int16_t HornTimer = 0;
uint8_t HornOn = 0;
uint8_t WhistleOn = 0;
double EptCurrent = 0.0;
double BatteryVoltmeter = 0.0;
uint8_t VoltmeterPowered = 0;
int32_t Fps = 0;
float FrameStepFactor = 0.0f;
uint16_t NearDrawDistance = 0;
uint8_t IsNight = 0;
int16_t SmokeSources = 0;
int32_t SmokeTarget = 0;

int32_t ConsoleElement = 0;
int16_t ConsoleSpeed = 0;
int32_t GotoSegment = 0;
uint8_t DebugMode = 0;
uint8_t Lighting = 0;
int32_t Reduktor = 0;
uint8_t TrackDebug = 0;

// 40 ticks a second, the rate SmoothToward and SmoothHeading assume with their division by 40.
double ProcessTicksPerSecond = 40.0;
double FovTarget = kStartFov;
double Fov = 60.0;

// Each assignment mirrors an initializer above. A new global needs both, or a second run starts
// from the first run's value.
void ResetSimState() {
    TickCounter = 0;
    SlowTickCounter = 0.0f;
    SignalistFrame = 1;
    TrainSpeedMs = TrainSpeedAbsMs = TrainSpeedKmh = TrainSpeed = 0.0;
    TickDistance = Odometer = TrainAcceleration = TrainChainage = 0.0;
    CurrentSegment = TailSegment = 0;
    RouteDirection = 0;
    TotalTractiveForce = TotalBrakeForce = WagonsBrakeForce = 0.0;
    LineVoltage = 0.0;
    LocoGradeForce = WagonsGradeForce = LocoResistance = WagonsResistance = 0.0;
    LocoNetForce = WagonsNetForce = 0.0;
    // Non-zero starts must be repeated here: WagonsCoupled is 1, like SignalistFrame above.
    WagonsCoupled = 1;
    CouplerSlack = CouplerSlackLimit = 0.0f;
    CrashLevel = 0.0f;
    TailDerailed = 0;
    ObstacleX = ObstacleY = DefectX = DefectY = 0.0;
    Freight = 0;
    TrainMass = 0;
    WagonMass = 0;
    WagonLength = SectionLength = 0.0f;
    SectionMass = 0;
    TrackTagFlag = 0;
    HornTimer = 0;
    HornOn = WhistleOn = 0;
    EptCurrent = BatteryVoltmeter = 0.0;
    VoltmeterPowered = 0;
    Fps = 0;
    FrameStepFactor = 0.0f;
    NearDrawDistance = 0;
    IsNight = 0;
    SmokeSources = 0;
    SmokeTarget = 0;
    ConsoleElement = 0;
    ConsoleSpeed = 0;
    GotoSegment = 0;
    DebugMode = 0;
    Lighting = 0;
    Reduktor = 0;
    TrackDebug = 0;
    ProcessTicksPerSecond = 40.0;
    // 60.0 is kStartFov's value, the start for both the target and the present angle.
    FovTarget = Fov = 60.0;
}
