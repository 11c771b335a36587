#include "core/callbacks.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/language.h"
#include "base/message_log.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "base/unit_facts.h"
#include "core/camera.h"
#include "core/common_controls.h"
#include "core/debug_overlay.h"
#include "core/info_panel.h"
#include "core/init.h"
#include "core/input.h"
#include "core/klub_panels.h"
#include "core/screen_texts.h"
#include "core/worker.h"
#include "equipment/air_panel.h"
#include "equipment/panel_registries.h"
#include "equipment/scheme.h"
#include "equipment/scheme_draw.h"
#include "equipment/vehicle_registries.h"
#include "scene/draw_lights.h"
#include "scene/draw_scenery.h"
#include "scene/draw_sky.h"
#include "scene/draw_trains.h"
#include "scene/draw_util.h"
#include "units/dispatch.h"
#include "world/lead_section.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/windscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <string>

namespace {

// Display alphas (rain, fire, tints) are kept within what the engine takes.
void DrawPicture(int32_t texture, int32_t x, int32_t y, int32_t w, int32_t h, int32_t alpha,
                 int32_t tint) {
    if (DrawTexture2D != nullptr && texture > 0)
        DrawTexture2D(texture, x, y, w, h, 0.0f, std::clamp(alpha, 0, 255), tint, 0, 0, 0);
}

MorvanePoint Mouse() {
    MorvanePoint p{0, 0};
    if (GetMousePos != nullptr) GetMousePos(&p);
    return p;
}

// A long view at night has no fog; otherwise light grey by day, dark by night.
void FrameFog() {
    if (FogDistance > 4400 && IsNight == 1)
        DeactiveFog();
    else
        SetFog(IsNight == 1 ? 0x222222 : 0xEEEEEE, 0.0f, static_cast<float>(FogDistance));
}

// The drawn position of the leading section follows its track position smoothly in
// the cab and at once from outside.
void DrawnLeadPosition() {
    TLocoSection& lead = LeadSection();
    const bool active = Route == 1 || Route == 2;
    const auto& track = Tracks[active ? static_cast<size_t>(Route) : 1];
    const bool joint = active && CurrentSegment >= 1 &&
                       static_cast<size_t>(CurrentSegment) < track.size() &&
                       track[static_cast<size_t>(CurrentSegment)].Tag.starts_with("b");
    if (joint) {
        TrackJointCurvePoint(CurrentSegment, lead.ViewX, lead.ViewY, lead.X, lead.Y, lead.Heading);
    } else if (CameraMode == 0) {
        const double k = 10.0 / ProcessTicksPerSecond;
        for (auto [v, target] : {std::pair{&lead.ViewX, lead.X}, std::pair{&lead.ViewY, lead.Y}}) {
            const double d = target - *v;
            *v += d * k;
            if (std::fabs(target - *v) > std::fabs(d)) *v = target;
        }
    } else {
        lead.ViewX = lead.X;
        lead.ViewY = lead.Y;
    }
}

// The viewer stands in the cab: the train's own exterior is hidden.
bool ViewerInCab() {
    return CameraMode == 0 && ViewOffsetX > -1.0 && ViewOffsetX < 2.2;
}

void DrawOwnTrain() {
    if (ViewerInCab()) return;
    if (CurrentUnitFacts().MultipleUnit) UnitDrawPantographs();
    constexpr double kDegree = 180.0 / std::numbers::pi;
    for (int s = 1; s <= std::min<int>(LocoSectionCount, kMaxLocoSections); ++s) {
        const TLocoSection& section = LocoSections[static_cast<size_t>(s - 1)];
        BeginObj3D();
        SetTrainLights();
        Position3D(static_cast<float>(section.ViewX), static_cast<float>(section.ViewY),
                   static_cast<float>(section.Z));
        RotateZ(static_cast<float>(90.0 - (s == 1 ? CabHeading : section.Heading)));
        RotateX(static_cast<float>(-section.Pitch * kDegree));
        UnitDrawVehicle(static_cast<uint8_t>(s));
        DeactiveLight(-1);
        EndObj3D();
    }
}

// The mirror's picture while the driver looks out of the side window, and once every
// fourth second otherwise.
void MirrorPass() {
    if (MirrorTexture == 0 || !WorldDrawBound()) return;
    const bool lookingOut = CameraMode == 0 && (ViewOffsetX < -0.05 || ViewYaw > 1.0);
    if ((lookingOut && TickCounter % 2 == 0) || (TickCounter == 1 && ClockSecond % 4 == 0))
        RenderMirrorTexture();
}

// Scenery and signals, the traffic and peer trains.
void DrawWorldScene() {
    if (!WorldDrawBound()) return;
    if (CullFaceOn && CullFace != nullptr) CullFace(1);
    DrawScenery(static_cast<int16_t>(NearDrawDistance));
    if (CullFaceOn && CullFace != nullptr) CullFace(0);
    DrawTrafficTrains();
}

void AlphaTest(bool on) {
    if (MorvaneAlphaTest != nullptr) MorvaneAlphaTest(on ? 1 : 0, 0.5f);
}

void ThreeDPass() {
    MirrorPass();
    BeginObj3D();
    const double tilt = CrashLevel == 0.0f ? ApplyCabPitch() : 0.0;
    const MorvaneCamera camera = FrameCamera(tilt);
    CameraX = camera.EyeX;
    CameraY = camera.EyeY;
    CameraZ = camera.EyeZ;
    CameraTargetX = camera.TargetX;
    CameraTargetY = camera.TargetY;
    CameraTargetZ = camera.TargetZ;
    if (SetCamera != nullptr) SetCamera(&camera);
    // Standing in the cab, its walls and desk hide most of the view: the engine lays
    // them first and draws the sky, the world and the tint only where they leave it open.
    const bool cabShown = CabModelShown == 1 || ViewOffsetX >= 2.5 || ViewOffsetX <= -1.3;
    const bool occlude = cabShown && ViewerInCab() && MorvaneOccluder != nullptr;
    if (occlude) MorvaneOccluder(MORVANE_OCCLUDE_HOLD);
    if (WorldDrawBound()) DrawSky(CameraX, CameraY, CameraZ);
    // Cut-out pictures (foliage, wires, lettering) keep sharp edges in the world; the
    // cab's own fades are drawn without the test.
    BeginObj3D();
    AlphaTest(true);
    DrawWorldScene();
    if (ViewerInCab()) {
        AlphaTest(false);
    } else {
        DrawOwnTrain();
        if (WorldDrawBound()) DrawConsistWagons();
    }
    EndObj3D();
    // Rain or snow on the windscreen, and the night's tint, lie between the world and
    // the cab.
    const int32_t sw = ScreenWidth, sh = ScreenHeight;
    if (RainLevel > 1 || IsNight == 1) {
        Begin2D();
        if (RainLevel > 1) {
            const int32_t y = Winter == 1
                                  ? RoundToInt(sh * SlowTickCounter / 40.0)
                                  : RoundToInt(TickCounter * static_cast<double>(sh) / 40.0);
            const int32_t alpha = RainLevel / (IsNight + 1);
            DrawPicture(CommonTextureAt(21), 0, y, sw, sh, alpha, 0xFFFFFF);
            DrawPicture(CommonTextureAt(21), 0, y - sh, sw, sh, alpha, 0xFFFFFF);
        }
        if (IsNight == 1) DrawPicture(CommonTextureAt(8), 0, 0, sw, 2 * sh, 48, 0);
        End2D();
    }
    if (cabShown) {
        if (occlude) MorvaneOccluder(MORVANE_OCCLUDE_FRONT);
        BeginObj3D();
        UnitDrawCab();
        EndObj3D();
        if (occlude) MorvaneOccluder(MORVANE_OCCLUDE_DRAW);
    }
    AlphaTest(false);
    EndObj3D();
}

void PanelViewOverlays(const MorvanePoint& mouse) {
    if (CurrentView <= 0) return;
    const TPanelView* plan =
        PanelViewCount >= 1 && PanelViews.size() > 1 ? &PanelViews[1] : nullptr;
    const int count =
        std::min<int>(HeatedElementCount, static_cast<int>(HeatedElements.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        const THeatedElement& e = HeatedElements[static_cast<size_t>(i)];
        if (CurrentView == 1 && SmokeLevel > 10 && e.State == kHeatBurning) {
            int32_t f = RoundToInt(TickCounter / 7.5);
            if (f > 2) f -= 3;
            DrawPicture(CommonTextureAt(18 + f), e.X1, e.Y2 - (e.X2 - e.X1), e.X2 - e.X1,
                        e.X2 - e.X1, 2 * SmokeLevel + 50, 0xFFFFFF);
        }
        if (InfoPanelShown && e.View == CurrentView && plan != nullptr) {
            DrawText2D(MainFont, e.X1 + plan->OriginX, e.Y1 + plan->OriginY,
                       FormatReal(e.Temperature, 2).c_str(), 0xFFFFFF, 128, 0.6);
        }
    }
    DrawOps(BuildHandLamp(mouse.X, mouse.Y));
}

void MessageLine() {
    if (MessageTimer > 0) {
        const int32_t y =
            std::max<int32_t>(ScreenHeight / 2, 150 * InfoPanelShown + 5 + 20 * TimetableCount);
        const int32_t w = GetTextWidth(MainFont, MessageText.c_str(), MessageScale);
        const int32_t h = GetTextHeight(MainFont, MessageText.c_str(), MessageScale);
        const int32_t alpha = std::clamp<int32_t>(MessageTimer, 0, 255);
        DrawRectangle2D(0, y, w + 3, h + 1, 0, alpha / 2, 1);
        DrawText2D(MainFont, 0, y, MessageText.c_str(), 0xEEFF9D, alpha, MessageScale);
    } else {
        MessageScale = 0.75;
    }
}

// The sheet shown with a picture of its own, or none.
const TSchemePage* ShownSheet() {
    if (CurrentSchemePage <= 0 || CurrentSchemePage > SchemePageCount ||
        static_cast<size_t>(CurrentSchemePage) >= SchemePages.size())
        return nullptr;
    const TSchemePage& page = SchemePages[static_cast<size_t>(CurrentSchemePage)];
    return page.Texture != 0 ? &page : nullptr;
}

// Where the sheet's picture lies on the screen.
TSchemeTextBox SheetArea(const TSchemePage& page) {
    return {page.X, page.Y, RoundToInt(page.Width * static_cast<double>(page.Zoom)),
            RoundToInt(page.Height * static_cast<double>(page.Zoom))};
}

void CentredText(const std::string& text, int32_t cx, int32_t y, int32_t alpha) {
    const int32_t w = GetTextWidth(MainFont, text.c_str(), 0.75);
    DrawText2D(MainFont, cx - w / 2 + 1, y + 1, text.c_str(), 0xFFFFFF, alpha, 0.75);
    DrawText2D(MainFont, cx - w / 2, y, text.c_str(), 0, alpha, 0.75);
}

void EscDialogPicture(const MorvanePoint& mouse) {
    if (EscDialog != 1) return;
    const int32_t f = std::clamp(10 - KeyRepeatDelay, 0, 10);
    const TEscDialogBox box = EscDialogBox();
    DrawRectangle2D(0, 0, ScreenWidth, ScreenHeight, 0, 8 * f, 1);
    DrawRectangle2D(box.X0 + 10, box.Y0 + 10, box.Width, box.Height, 0, 8 * f, 1);
    DrawPicture(CommonTextureAt(22), box.X0, box.Y0, box.Width, box.Height, 20 * f, 0xFFFFFF);
    CentredText(LangText(121), box.X0 + 156, box.Y0 + 6, 20 * f);
    CentredText(LangText(122), box.X0 + 77, box.Y0 + 90, 20 * f);
    CentredText(LangText(123), box.X0 + 155, box.Y0 + 90, 20 * f);
    CentredText(LangText(124), box.X0 + 235, box.Y0 + 90, 20 * f);
    const int32_t button = EscDialogButtonAt(box, mouse.X, mouse.Y);
    if (button == 1) DrawRectangle2D(box.X0 + 57, box.Y0 + 40, 44, 44, 0xFFFF, 100, 1);
    if (button == 2 && scenery > 3)
        DrawRectangle2D(box.X0 + 136, box.Y0 + 40, 44, 44, 0xFFFF, 100, 1);
    if (button == 3) DrawCircle2D_Fill(box.X0 + 237, box.Y0 + 62, 24, 0xFFFF00, 100);
}

void Cursor(const MorvanePoint& mouse) {
    const MorvanePoint points[3] = {
        {mouse.X, mouse.Y}, {mouse.X + 10, mouse.Y + 10}, {mouse.X, mouse.Y + 10}};
    DrawPolygon2D(points, 2, 0xDD, 0xFF);
    for (int i = 0; i < 3; ++i) {
        const MorvanePoint& a = points[i];
        const MorvanePoint& b = points[(i + 1) % 3];
        DrawLine2D(a.X, a.Y, b.X, b.Y, 0xDDDDDD, 255, 1.0, 0);
    }
}

void LogAndVersion() {
    DrawOps(BuildNetworkLines());
    const TLogLines lines = LogLinesSnapshot();
    for (int i = 1; i <= kLogLineCount; ++i)
        DrawText2D(MainFont, ScreenWidth - 300, 25 + 12 * i, lines[i].c_str(), 0xFFFFFF, 128, 0.7);
    DrawText2D(MainFont, 1, ScreenHeight - 20, VersionText().c_str(), 0xFFFFFF, 128, 0.6);
}

// A keypad entry of the instructor is pending: shown at the bottom left.
void PendingEntry() {
    const std::string& entry = !EventEntry.empty() ? EventEntry : FaultEntry;
    if (entry.empty()) return;
    DrawText2D(MainFont, 1, ScreenHeight - 40, ("> " + entry).c_str(), 0x00FFFF, 200, 0.7);
}

} // namespace

// The world, the train and the cab in 3-D, then the panels, the schematic sheet and
// the core's own texts over them. The drawing reads what the worker writes, so it
// holds the simulation lock.
void DrawProc() {
    std::lock_guard lock(SimMutex);
    const TCabScreen screen = CurrentUnitFacts().CabScreen;
    if (TickCounter % 4 == 0 && screen == TCabScreen::BeforeFog) UnitRenderToTexture();
    FrameFog();
    DrawnLeadPosition();
    if (screen == TCabScreen::AfterPosition && TickCounter % 4 == 0 && WeakComputer == 0)
        UnitRenderToTexture();
    ThreeDPass();

    const MorvanePoint mouse = Mouse();
    const TTextMeasure measure = EngineTextMeasure();
    Begin2D();
    // The text page (the timetable under the panel) and the score are written over the
    // panel, as the unit's texts are: the profile's labels and lines keep off them all.
    const TDrawList textPage = BuildTextPage(measure);
    const TDrawList score = BuildScore(measure);
    if (DebugInfoShown == 0) {
        TDrawList later;
        if (InfoPanelShown == 1 && CurrentView == 0 && DrawingSeen()) UnitCabViewTexts(later);
        for (const TDrawList* list : {&textPage, &score})
            later.insert(later.end(), list->begin(), list->end());
        DrawTrainInfoPanel(later);
    }
    DrawOps(textPage);
    DrawPneumaticPanel();
    // A sheet's numbers keep off the score and its message, written over the sheet later,
    // the version line, and the texts the unit writes over the cab view that the sheet's
    // picture leaves in sight; those it covers wholly are not written.
    std::vector<TSchemeTextBox> over{VersionBox(measure)};
    if (const TSchemePage* sheet = ShownSheet())
        DrawUnderSheet(UnitDrawPanel, SheetArea(*sheet), over);
    else
        UnitDrawPanel();
    PanelViewOverlays(mouse);
    DrawOps(BuildSmoke());
    for (const TDrawOp& op : score)
        over.push_back({op.X, op.Y, measure.Width(op.Text.c_str(), op.Scale),
                        measure.Height(op.Text.c_str(), op.Scale)});
    DrawSchematicPage(CurrentSchemePage, InfoPanelShown, over);
    UnitDrawSchematic();
    DrawOps(BuildDebugOverlay());
    DrawConsole();
    DrawOps(score);
    EscDialogPicture(mouse);
    // The message answers what the driver did in the dialog too, so it lies over it.
    MessageLine();
    if (CurrentView == 0) {
        TDrawList keypad;
        BuildKlubPanels(keypad, mouse.X, mouse.Y,
                        IsLeftMouseButtonPressed != nullptr && IsLeftMouseButtonPressed());
        DrawOps(keypad);
    }
    PendingEntry();
    Cursor(mouse);
    LogAndVersion();
    End2D();
}
