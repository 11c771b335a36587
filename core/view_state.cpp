#include "core/view_state.h"

#include "base/sim_state.h"
#include "base/smoothing.h"
#include "equipment/panel_registries.h"

#include <algorithm>

int32_t CameraMode = 0;
int32_t CurrentView = 0;
int32_t CurrentSchemePage = 0;
uint8_t InfoPanelShown = 0;
uint8_t DebugInfoShown = 0;
uint8_t TextPage = 0;
uint8_t JumperTool = 0;
int32_t SmokeLevel = 0;
double ViewOffsetX = 0.0, ViewOffsetY = 0.0, ViewOffsetZ = 0.0;
double ViewYaw = 0.0, ViewPitch = 0.0;
double DriverValveAngle = 0.0;
double LocoValveAngle = 0.0;
double CabHeading = 0.0;
double CabPitch = 0.0;
double HeadlightLevel = 0.0, HeadlightTarget = 0.0;
double AccelTilt = 0.0, AccelTiltTarget = 0.0;
uint8_t AlsnFrequency = 0;
int32_t RepeatedNodeId = 0;
int32_t OversizedNodeId = 0;

double DriverValveAngleTarget(int32_t position) {
    if (position <= 0) return -1.2;
    if (position >= 6) return 7.3;
    return position;
}

void SmoothDisplayedValues(double sectionHeading, double sectionPitch, const char* segmentTag) {
    // Through a joint with a curve ("b") the cab turns at half the rate.
    double rate = 0.3;
    if (TrainSpeed > 9.0)
        rate = segmentTag && segmentTag[0] == 'b' ? TrainSpeed / 90.0 : TrainSpeed / 45.0;
    SmoothHeading(CabHeading, sectionHeading, rate);
    SmoothToward(CabPitch, sectionPitch, 1.0);
    SmoothToward(LocoValveAngle, LocoValvePosition, 8.0);
    SmoothToward(DriverValveAngle, DriverValveAngleTarget(DriverValvePosition), 15.0);
    for (int i = 1; i <= std::min<int>(GaugeCount, static_cast<int>(Gauges.size()) - 1); ++i) {
        TGauge& gauge = Gauges[static_cast<size_t>(i)];
        if (gauge.Value) SmoothToward(gauge.Shown, *gauge.Value, gauge.Rate);
    }
    SmoothToward(HeadlightLevel, HeadlightTarget, 3.0);
    SmoothToward(AccelTilt, AccelTiltTarget, 2.0);
}

void ResetViewState() {
    CameraMode = CurrentView = CurrentSchemePage = 0;
    InfoPanelShown = DebugInfoShown = TextPage = JumperTool = 0;
    SmokeLevel = 0;
    ViewOffsetX = ViewOffsetY = ViewOffsetZ = ViewYaw = ViewPitch = 0.0;
    ResetCabState();
    DriverValveAngle = LocoValveAngle = 0.0;
    CabHeading = CabPitch = 0.0;
    HeadlightLevel = HeadlightTarget = AccelTilt = AccelTiltTarget = 0.0;
    AlsnFrequency = 0;
    RepeatedNodeId = OversizedNodeId = 0;
}
