#include "core/init.h"

#include "base/asset_errors.h"
#include "base/clock.h"
#include "base/field_table.h"
#include "base/files.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "base/train_keys.h"
#include "base/unit_facts.h"
#include "core/callbacks.h"
#include "core/common_assets.h"
#include "core/consist.h"
#include "core/lpt.h"
#include "core/net.h"
#include "core/saved_state.h"
#include "core/second_step_parts.h"
#include "core/trace.h"
#include "core/trip_record.h"
#include "core/view_state.h"
#include "core/worker.h"
#include "equipment/air_panel.h"
#include "equipment/cab_devices.h"
#include "equipment/circuit.h"
#include "equipment/heating.h"
#include "equipment/klub.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/pneumatic_circuit.h"
#include "equipment/safety.h"
#include "equipment/sound.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "scene/draw_signals.h"
#include "scene/draw_sky.h"
#include "scene/draw_trains.h"
#include "units/dispatch.h"
#include "units/unit_hooks.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/scenario.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"
#include "world/windscreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void BuildComposition() {
    Freight = static_cast<uint8_t>(GetSetting("Freight").IntValue & 0xFF);
    TrainMass = Freight == 1 ? GetSetting("FreightWeight").IntValue : WagonsAmount * 60;
    if (WagonsAmount > 0) {
        const double perWagon = std::nearbyint(static_cast<double>(TrainMass) / WagonsAmount);
        WagonMass = static_cast<int16_t>(std::clamp<double>(
            perWagon, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    } else {
        WagonMass = 60;
    }
    WagonLength = Freight == 1 ? 14.0f : 25.0f;
    const TUnitFacts& unit = CurrentUnitFacts();
    SectionLength = unit.SectionLength;
    SectionMass = unit.SectionMass;
    if (unit.MultipleUnit) {
        WagonsAmount = std::max(WagonsAmount, 3);
        // Running gear for no more motor cars than there are cars (reported when read).
        WagonsWithCondition = std::clamp(WagonsWithCondition, 1, WagonsAmount);
    }
}

void FitKlub(const TKlubFitting& fitting, int32_t n) {
    const TKlubFit fit =
        n >= fitting.First && n <= fitting.Last ? fitting.InRange : fitting.Otherwise;
    KlubInstalled = fit == TKlubFit::Installed;
    KlubSoundOnly = fit == TKlubFit::SoundOnly;
}

void RegisterConsole() {
    CreateConsole(MainFont, 0.6, 0);
    RegisterCommandProcedure("quit", QuitEngine);
    RegisterCommandValue("elem", &ConsoleElement, 9000000, 0, MORVANE_VALUE_I32);
    RegisterCommandValue("speed", &ConsoleSpeed, 2000, -2000, MORVANE_VALUE_I16);
    RegisterCommandValue("hour", &ConsoleHour, 24, 1, MORVANE_VALUE_I16);
    // A segment past the route's track would be taken and never reached: the console
    // refuses it with the track's range instead.
    RegisterCommandValue("goto", &GotoSegment, std::clamp(TrackSegmentCount, 0, 10000), 0,
                         MORVANE_VALUE_I32);
    RegisterCommandValue("d", &DebugMode, 1, 0, MORVANE_VALUE_U8);
    RegisterCommandValue("lighting", &Lighting, 1, 0, MORVANE_VALUE_U8);
    RegisterCommandValue("reduktor", &Reduktor, 100, 0, MORVANE_VALUE_I32);
    RegisterCommandValue("track", &TrackDebug, 1, 0, MORVANE_VALUE_U8);
    RegisterCommandValue("weight", &TrainMass, 20000, 0, MORVANE_VALUE_I32);
}

namespace {

// The engine reads the font's last line also without its line end; the run names such a
// file, as every line-based file, since it may have been cut there.
void NoteUnendedFontLine(const std::string& name) {
    std::string bytes;
    if (ReadFileBytesLimited(name, bytes, size_t(64) << 10) != TFileRead::Ok) return;
    const auto lines = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    NoteUnendedLastLine(EndsInsideLine(bytes), name, lines + 1);
}

int32_t LoadVehicleTexture(const std::string& name, int32_t reserved, int32_t colourKey) {
    return LoadTextureFromFile(name.c_str(), reserved, colourKey);
}

int32_t VehicleTextureWidth(int32_t texture) {
    MorvaneTextureInfo info{};
    GetTextureInfo(&info, texture);
    return info.Width;
}

// The cab's files all lie in the LocNum folder: a missing one is named once, with the
// setting that chose it, rather than by each of its files.
void CheckUnitFolder(const std::string& locNum) {
    const std::string folder = "data\\" + UnitFolder;
    std::error_code ec;
    const bool missing = !locNum.empty() && !std::filesystem::is_directory(ResolvePath(folder), ec);
    SetMissingAssetFolder(missing ? folder : "");
    SetEmptyLocNumFolder(locNum.empty() ? folder : "");
    if (missing)
        AddLoadError("Settings.ini: LocNum=" + locNum + ": нет папки " + folder +
                     ", модели и текстуры кабины не загружены");
}

// Section 1 goes 10 m behind the start point of segment StartMeter, against the
// direction of travel. A StartMeter off the track is reported and the train starts at
// the track's first segment instead, which StartMeter then names: the departure looks
// for the train near it.
void PlaceTrain() {
    if (TrackSegmentCount == 0) return;
    const int32_t last = std::min<int32_t>(
        TrackSegmentCount, static_cast<int32_t>(Tracks[static_cast<size_t>(Route)].size()) - 1);
    if (StartMeter < 1 || StartMeter > last) {
        AddLoadError(StartMeterWhere + ": StartMeter=" + std::to_string(StartMeter) +
                     " вне пути 1.." + std::to_string(last) + ", поезд поставлен на участок 1");
        StartMeter = 1;
        CurrentSegment = 1;
    }
    PlaceLeadSection(-10.0 * RouteDirection);
}

// A route, catalogue or scenario that cannot be read leaves nothing to drive: the
// start ends here, with the reason in a box (on stderr when headless) and in
// errors.log, rather than running on in an empty world.
[[noreturn]] void EndStart(const std::string& why) {
    DiscardTripRecord();
    // Written before the box waits: a signal may end the program there.
    WriteErrorsLog();
    CloseTrace();
    ShowErrorBox("Magistral", VisibleControls(why));
    TerminateProcessNow(1);
}

template <typename Load> void LoadRequired(Load load) {
    try {
        load();
    } catch (const std::exception& e) {
        EndStart(e.what());
    }
}

bool IsSavedStateName(const std::string& name) {
    return name == "saved.sc1" || name == "saved.sc2";
}

bool RunsScenario() {
    return scenery > 3 && !MultiPlayer && !IsSavedStateName(SceneryName);
}

// What the air panel draws depends on the view the input side keeps.
void AirPanelView(TAirPanelView& view) {
    view.CurrentView = CurrentView;
    view.InfoPanelShown = InfoPanelShown;
    view.JumperTool = static_cast<uint8_t>(JumperTool == 1 ? 1 : 0);
    view.SmokeLevel = SmokeLevel;
    view.PlanCabZone = {PlanCabZone.X1, PlanCabZone.Y1, PlanCabZone.X2, PlanCabZone.Y2};
    view.PlanLeanOutZone = {PlanLeanOutZone.X1, PlanLeanOutZone.Y1, PlanLeanOutZone.X2,
                            PlanLeanOutZone.Y2};
}

} // namespace

// The KLUB keypad picture at the right edge, three quarters down the screen, and its
// twenty keys in picture pixels. A professional meets the shunting mode as the last
// driver left it; anyone else starts with the track data entered.
void RegisterKlubKeypad() {
    struct Key {
        int16_t X, Y, W, H;
    };
    static constexpr Key kKeys[20] = {
        {21, 109, 31, 23}, {61, 109, 31, 23}, {102, 109, 31, 23}, {95, 37, 25, 25},
        {64, 6, 25, 25},   {64, 67, 25, 25},  {33, 37, 25, 25},   {146, 6, 25, 25},
        {146, 36, 25, 25}, {187, 67, 25, 25}, {228, 67, 25, 25},  {268, 66, 25, 25},
        {309, 66, 25, 25}, {228, 36, 25, 25}, {268, 36, 25, 25},  {309, 36, 25, 25},
        {227, 5, 25, 25},  {268, 5, 25, 25},  {309, 5, 25, 25},   {146, 67, 25, 25}};
    AddKlubPanel(static_cast<int16_t>(ScreenHeight / 4 * 3), 1, "data\\loc\\klub_buttons.bmp");
    for (int k = 0; k < 20; ++k) {
        if (k == 2 && Professional) KlubShuntingMode = static_cast<uint8_t>(Random(5));
        AddKlubButton(KlubPanelCount, kKeys[k].X, kKeys[k].Y, kKeys[k].W, kKeys[k].H);
    }
    if (!Professional) KlubTrackData = 1;
}

void PlaceLeadSection(double distance) {
    TLocoSection& lead = LeadSection();
    const TTrackSegment& start =
        Tracks[static_cast<size_t>(Route)][static_cast<size_t>(CurrentSegment)];
    lead.X = start.X1;
    lead.Y = start.Y1;
    lead.Z = start.Z1;
    TrackMove(lead.X, lead.Y, lead.Z, distance, lead.Heading, lead.Pitch, CurrentSegment,
              static_cast<uint8_t>(Route));
    CabHeading = lead.Heading;
    lead.ViewX = lead.X;
    lead.ViewY = lead.Y;
}

// The ALSN carrier follows the catenary of track 1 at the train's segment (the tracks
// are index-aligned, as the supply reads them): 50 Hz under kinds below 10, else 25 Hz;
// a professional may meet 75 Hz one time in five. Chosen after the train is placed.
void ChooseAlsnFrequency() {
    AlsnFrequency = 25;
    const auto& track = Tracks[1];
    if (CurrentSegment >= 1 && static_cast<size_t>(CurrentSegment) < track.size() &&
        track[static_cast<size_t>(CurrentSegment)].Catenary < 10)
        AlsnFrequency = 50;
    if (Professional && Random(5) == 3) AlsnFrequency = 75;
}

// For every pair of nodes sharing an id the repeated id, and any id past the largest
// valid one (the last found wins in both).
void DiagnoseNodes() {
    std::unordered_map<int32_t, int32_t> seen;
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) ++seen[CircuitNodes[static_cast<size_t>(i)].Id];
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) {
        const int32_t id = CircuitNodes[static_cast<size_t>(i)].Id;
        if (seen[id] > 1) RepeatedNodeId = id;
        if (id > 9000000) OversizedNodeId = id;
    }
}

void ResetUnitAtStart() {
    if (Professional) return;
    // The multiple units are not reset here, but their train is still joined.
    if (!CurrentUnitFacts().MultipleUnit) UnitReset();
    if (WagonsAmount > 0 && WagonsCoupled == 1 && TrainPipeCockId > 0)
        if (TAirCock* cock = FindAirCock(TrainPipeCockId)) cock->State = 1;
}

void InitProc() {
    std::unique_lock lock(SimMutex);
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // The start makes and drops many large buffers (files, models, tables); from the
    // heap they are used again, where mapped ones were cleared and paged in afresh.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    // The start resolves many names more than once (looked for, then loaded), and
    // nothing changes the data tree under it.
    struct KeptNamesDuringTheStart {
        KeptNamesDuringTheStart() { KeepResolvedNames(true); }
        ~KeptNamesDuringTheStart() { KeepResolvedNames(false); }
    } keptNames;
    if (PixelShaders) {
        ActivateMultitexturingLayer(1);
        ShadowMap = CreateShadowMap(1024);
        ActivateMultitexturingLayer(0);
        std::string program;
        if (!ReadFileBytes("Data\\PixelShader.txt", program)) {
            ShowErrorBox("Magistral", "File not found: Data\\PixelShader.txt");
            TerminateProcessNow(1);
        }
        PixelShader = LoadShader(MORVANE_FRAGMENT_PROGRAM_ARB, program.c_str());
    }
    NearDrawDistance = 800;
    Lighting = 1;
    FrameStepFactor = 100.0f;

    // A scenario's first header line may set the train's own values: read before the
    // train is built from them, so it is built once, for the values that hold.
    if (RunsScenario())
        LoadRequired([] { ReadScenarioHeader(SceneryName); });
    else if (IsSavedStateName(SceneryName))
        ReadSavedScenarioHeader();
    BuildComposition();
    const std::string locNum = GetSetting("LocNum").Value;
    UnitFolder = std::string(CurrentUnitFacts().Folder) + "\\" + locNum;
    CheckUnitFolder(locNum);
    FitKlub(CurrentUnitFacts().Klub, ReadInt(locNum));

    MainFont = LoadFontFromFile(ResolvePath("data\\font.mvf").c_str());
    // Without it the 2-D texts stay empty; the driver should know why.
    if (MainFont == 0)
        AddFontLoadError("data\\font.mvf");
    else
        NoteUnendedFontLine("data\\font.mvf");
    Font3D = CreateFont3D("Arial");
    LoadCommonAssets();
    if (KlubInstalled) RegisterKlubKeypad();

    RegisterInstructorEvents();
    LoadRequired([] {
        LoadTrafficRef("data\\");
        TrackLoad("routes\\" + RoutePath);
        LoadRouteMap("routes\\" + RoutePath);
    });

    RegisterConsole();
    SetWagonLooks();

    CouplerSlackLimit = static_cast<float>(0.1 * (WagonsAmount + 1));
    CouplerSlack = 0.0f;
    CurrentSegment = 1;
    LoadRequired([] { LoadSvetofors("routes\\" + RoutePath); });
    SoundInit();
    SoundLoadWav("data\\sound\\svistok.wav", kSlotPassingWhistle, true, 1.0);
    InstallHeatingHooks();
    FogTarget = 4500.0;
    FogDistance = 4500.0;
    if (WagonsAmount != 0) BuildBrakeGroups();

    AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
    ConsistWagons = Wagons.data();
    InstallWorldCabHooks();
    VehicleHooks.LoadTexture = LoadVehicleTexture;
    VehicleHooks.TextureWidth = VehicleTextureWidth;
    InstallPanelCircuitHooks();
    InstallUnitHooks();
    BindAirToCircuit();
    InstallCoreCircuitHooks();
    CabDeviceHooks.CabHeading = [] { return CabHeading; };
    AirPanelViewState = AirPanelView;
    LoadRequired([] { UnitLoad(); });
    DiagnoseNodes();

    RouteDirection = Route == 1 ? 1 : Route == 2 ? -1 : 0;
    CurrentSegment = StartMeter;
    PlaceTrain();
    ChooseAlsnFrequency();
    if (!MultiPlayer) ResetTrafficTrain();
    for (int s = 0; s < std::min<int>(LocoSectionCount, kMaxLocoSections); ++s) {
        TLocoSection& section = LocoSections[static_cast<size_t>(s)];
        section.BatteryCharge = 0.98f * section.BatteryCapacity;
    }
    JumperCount = 0;

    if (IsWriteStrip == 1) OpenTripRecord();

    ViewOffsetX = DefaultViewOffsetX;
    ViewYaw = 0.0;
    ViewPitch = DefaultViewPitch;
    if (GetSetting("Mirrors").IntValue != 0) {
        MirrorTexture = CreateTextureToRenderIn(196, 196);
        RenderMirrorTexture();
    }

    if (RunsScenario()) {
        LoadRequired([] { LoadScenario(SceneryName); });
    } else if (IsSavedStateName(SceneryName)) {
        LoadRequired([] { LoadSavedState(); });
    }
    if (scenery > 3 && !MultiPlayer) TextPage = 1;
    if (!WeakComputer) InitRaindrops();

    ResetUnitAtStart();
    // A restored state keeps the brakes it was saved with.
    if (!IsSavedStateName(SceneryName)) BrakeTrainStandingOnGrade();

    StartWorker();
    StartLptCab();
    if (MultiPlayer) NetConnect();
    lock.unlock();
    // The first run of the three jobs belongs to the start, not to a tick.
    if (LockstepRun) WaitForJobs();
}

void ResetInit() {
    ResetRunValues();
}
