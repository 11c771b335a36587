#include "core/callbacks.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/message_log.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/smoothing.h"
#include "core/camera.h"
#include "core/consist.h"
#include "core/init.h"
#include "core/view_state.h"
#include "core/worker.h"
#include "equipment/air_panel.h"
#include "equipment/scheme_draw.h"
#include "equipment/vehicle_registries.h"
#include "units/dispatch.h"
#include "world/draw_lights.h"
#include "world/draw_scenery.h"
#include "world/draw_sky.h"
#include "world/draw_trains.h"
#include "world/draw_util.h"
#include "world/lead_section.h"
#include "world/track.h"

#include <algorithm>
#include <cmath>

namespace {

// The leading section's drawn position: along a joint's curve, eased toward the track
// position in the cab, at once outside.
void MoveDrawnLeadSection() {
    TLocoSection& lead = LeadSection();
    const bool onTrack = (Route == 1 || Route == 2) && CurrentSegment >= 1 &&
                         CurrentSegment < static_cast<int32_t>(Tracks[Route].size());
    if (onTrack && !Tracks[Route][CurrentSegment].Tag.empty() &&
        Tracks[Route][CurrentSegment].Tag[0] == 'b') {
        TrackJointCurvePoint(CurrentSegment, lead.ViewX, lead.ViewY, lead.X, lead.Y, lead.Heading);
    } else if (CameraMode == 0) {
        SmoothToward(lead.ViewX, lead.X, 10.0);
        SmoothToward(lead.ViewY, lead.Y, 10.0);
    } else {
        lead.ViewX = lead.X;
        lead.ViewY = lead.Y;
    }
}

void DrawWorld() {
    MoveDrawnLeadSection();
    if (!WorldDrawBound()) return;
    const bool inCab = CameraMode == 0 && ViewOffsetX > -1 && ViewOffsetX < 2.2;
    const bool lookingOut = CameraMode == 0 && (ViewOffsetX < -0.05 || ViewYaw > 1.0);
    if (MirrorTexture != 0 &&
        ((lookingOut && TickCounter % 2 == 0) || (TickCounter == 1 && ClockSecond % 4 == 0)))
        RenderMirrorTexture();
    BeginObj3D();
    const MorvaneCamera camera = FrameCamera(0.0);
    SetCamera(&camera);
    CameraX = camera.EyeX, CameraY = camera.EyeY, CameraZ = camera.EyeZ;
    CameraTargetX = camera.TargetX, CameraTargetY = camera.TargetY, CameraTargetZ = camera.TargetZ;
    DrawSky(CameraX, CameraY, CameraZ);
    BeginObj3D();
    if (CullFaceOn) CullFace(1);
    DrawScenery(static_cast<int16_t>(NearDrawDistance));
    if (CullFaceOn) CullFace(0);
    DrawTrafficTrains();
    if (!inCab) {
        UnitDrawPantographs();
        const int sections = std::min<int>(LocoSectionCount, kMaxLocoSections);
        for (int s = 1; s <= sections; ++s) {
            const TLocoSection& section = LocoSections[static_cast<size_t>(s - 1)];
            BeginObj3D();
            SetTrainLights();
            Position3D(float(section.ViewX), float(section.ViewY), float(section.Z));
            RotateZ(float(90 - (s == 1 ? CabHeading : section.Heading)));
            RotateX(float(-section.Pitch * 180 / 3.14159265358979323846));
            UnitDrawVehicle(static_cast<uint8_t>(s));
            DeactiveLight(-1);
            EndObj3D();
        }
        DrawConsistWagons();
    }
    EndObj3D();
    if (CabModelShown == 1 || ViewOffsetX >= 2.5 || ViewOffsetX <= -1.3) {
        BeginObj3D();
        UnitDrawCab();
        EndObj3D();
    }
    EndObj3D();
}

} // namespace

// The world, the train and the cab join the 3-D pass with their modules; the 2-D pass
// draws the panels and the schematic sheet, then the core's own texts over them. The
// drawing reads what the worker writes, so it holds the simulation lock.
void DrawProc() {
    std::lock_guard lock(SimMutex);
    // A long view at night has no fog; otherwise light grey by day, dark by night.
    if (FogDistance > 4400 && IsNight == 1)
        DeactiveFog();
    else
        SetFog(IsNight == 1 ? 0x222222 : 0xEEEEEE, 0.0f, static_cast<float>(FogDistance));
    DrawWorld();
    Begin2D();
    DrawPneumaticPanel();
    UnitDrawPanel();
    DrawSchematicPage(CurrentSchemePage, InfoPanelShown);
    DrawConsole();
    if (MessageTimer > 0) {
        const int32_t y = ScreenHeight / 2;
        const int32_t w = GetTextWidth(MainFont, MessageText.c_str(), MessageScale);
        const int32_t h = GetTextHeight(MainFont, MessageText.c_str(), MessageScale);
        DrawRectangle2D(0, y, w + 3, h + 1, 0, MessageTimer / 2, 1);
        DrawText2D(MainFont, 0, y, MessageText.c_str(), 0xEEFF9D, MessageTimer, MessageScale);
    } else {
        MessageScale = 0.75;
    }
    const TLogLines lines = LogLinesSnapshot();
    for (int i = 1; i <= kLogLineCount; ++i)
        DrawText2D(MainFont, ScreenWidth - 300, 25 + 12 * i, lines[i].c_str(), 0xFFFFFF, 128, 0.7);
    End2D();
}
