/*
 * Exercises the panel registries (relays, doors, switches, cab controls, heated elements, animated
 * devices, views, models and textures) with recording loaders put into the engine's loader
 * function pointers. Each test starts from emptied tables, so records are numbered from 1 and
 * ErrorLineCount counts only that test's load errors. The tests check that registration fills
 * 1-based arrays, that each id map refuses ids outside its range with one load error while still
 * storing the record, that lookups of unmapped ids give 0 or null, and that value references keep
 * reading the right record after the tables grow or are emptied.
 */
#include "base/load_errors.h"
#include "base/morvane_header.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A stand-in engine that records which loader each name reached.
std::vector<std::string> ordinaryLoads;
std::vector<std::string> tgaLoads;
std::vector<std::string> modelLoads;
// Shared by all three loaders, so every load in a test gets a distinct nonzero id starting at 1,
// whichever loader it went to.
int32_t nextId = 0;

int32_t FakeLoadTexture(const char* file, int32_t, int32_t) {
    ordinaryLoads.emplace_back(file);
    return ++nextId;
}
// Writes the id through the out pointer and also returns it, so the caller gets the same number
// whichever one it reads.
int32_t FakeLoadTga(const char* file, int32_t* id, int32_t) {
    tgaLoads.emplace_back(file);
    *id = ++nextId;
    return *id;
}
int32_t FakeLoadModel(const char* file, int32_t, int32_t) {
    modelLoads.emplace_back(file);
    return ++nextId;
}
// Width 100 + id and height 50 + id let a test tell from a view's size which texture it came from:
// texture 1 reports 101 by 51.
void FakeTextureInfo(MorvaneTextureInfo* info, int32_t id) {
    *info = MorvaneTextureInfo{id, 100 + id, 50 + id, 24};
}

class PanelRegistries : public ::testing::Test {
protected:
    // Pneumatics, cab controls and the circuit are reset too, because gauges, relays, doors and
    // switches look up air volumes and circuit nodes while they register.
    void SetUp() override {
        ResetPanelRegistries();
        ResetPneumatics();
        ResetCabControls();
        ResetCircuit();
        ResetCircuitHooks();
        ResetLoadErrors();
        ordinaryLoads.clear();
        tgaLoads.clear();
        modelLoads.clear();
        nextId = 0;
        // Set before any Add call, since model and texture registration loads through these
        // pointers.
        LoadTextureFromFile = FakeLoadTexture;
        LoadTGATexture = FakeLoadTga;
        LoadModel = FakeLoadModel;
        GetTextureInfo = FakeTextureInfo;
    }
    // Nulls the loader pointers so nothing after this fixture can reach the recorders.
    void TearDown() override {
        ResetPneumatics();
        LoadTextureFromFile = nullptr;
        LoadTGATexture = nullptr;
        LoadModel = nullptr;
        GetTextureInfo = nullptr;
    }
    // Used only for ids the test added before, so the index found is a real element.
    static TCircuitNode& Node(int32_t id) {
        return CircuitNodes[static_cast<size_t>(FindCircuitNode(id))];
    }
};

// A nonzero contact argument (19) stores ContactClosed 1 and 0 stores 0. Registering relay 3370
// sets its node's R to 100; relay 4050 has no node and is still stored and found.
TEST_F(PanelRegistries, RelayStoresContactAsFlagAndLoadsItsNode) {
    AddCircuitNode(3370, 823, 1, 1, 0, 0, 0, 0);
    AddPanelRelay(3370, 10, 20, 19, 2, kRelayPlain, 0.5f);
    AddPanelRelay(4050, 30, 40, 0, 2, kRelayLatching, 0.5f); // no such node
    ASSERT_EQ(PanelRelayCount, 2);
    EXPECT_EQ(PanelRelays[1].ContactClosed, 1);
    EXPECT_EQ(PanelRelays[2].ContactClosed, 0);
    EXPECT_EQ(PanelRelays[1].Latch, 1);
    EXPECT_EQ(Node(3370).R, 100);
    EXPECT_EQ(FindPanelRelay(3370), 1);
    EXPECT_EQ(FindPanelRelay(4050), 2);
    EXPECT_EQ(CircuitNodes[0].R, 0) << "an id without a node never writes element 0";
    EXPECT_EQ(ErrorLineCount, 0);
}

// Too-large and negative ids still add a record, so the counts grow, but they get no map entry.
// Each of the four refusals adds exactly one load error.
TEST_F(PanelRegistries, IdsOutsideTheirMapsStayReachableByNumberOnly) {
    AddPanelRelay(kMaxPanelRelayId + 1, 0, 0, 1, 1, kRelayBreaker, 1.0f);
    AddPanelRelay(-7, 0, 0, 1, 1, kRelayPlain, 1.0f);
    AddHeatedElement(1, 0, 0, 10, 10, 1.0f, 0.0f, 2000001, {});
    AddCabControl(900001, 0, 0, 1, 0, 0, 0, 1.0f);
    EXPECT_EQ(PanelRelayCount, 2);
    EXPECT_EQ(HeatedElementCount, 1);
    EXPECT_EQ(CabControlCount, 1);
    EXPECT_EQ(FindPanelRelay(kMaxPanelRelayId + 1), 0);
    EXPECT_EQ(FindPanelRelay(-7), 0);
    EXPECT_EQ(FindHeatedElement(2000001), 0);
    EXPECT_EQ(FindCabControl(900001), nullptr);
    // Element 0 of each map stays empty because record numbers start at 1.
    EXPECT_EQ(PanelRelayIndex.Find(0), 0);
    EXPECT_EQ(CabControlIndex.Find(0), 0);
    EXPECT_EQ(ErrorLineCount, 4);
    // Refused ids store nothing, so the maps hold no pages yet.
    EXPECT_EQ(PanelRelayIndex.PagesAllocated(), 0);
    EXPECT_EQ(HeatedElementIndex.PagesAllocated(), 0);
    EXPECT_EQ(CabControlIndex.PagesAllocated(), 0);
}

// The largest id each map allows is accepted without a load error.
TEST_F(PanelRegistries, MapEdgesAndRepeatedIds) {
    AddPanelRelay(kMaxPanelRelayId, 0, 0, 1, 1, kRelayPlain, 1.0f);
    AddHeatedElement(1, 0, 0, 1, 1, 1.0f, 0.0f, kMaxHeatedElementId, {});
    AddCabControl(kMaxCabControlId, 0, 0, 1, 0, 0, 0, 1.0f);
    AddCabControl(31, 0, 'A', 1, 0, 0, 0, 1.0f);
    AddCabControl(31, 1, 'B', 1, 0, 0, 0, 1.0f);
    EXPECT_EQ(FindPanelRelay(kMaxPanelRelayId), 1);
    EXPECT_EQ(FindHeatedElement(kMaxHeatedElementId), 1);
    EXPECT_EQ(FindCabControlNumber(kMaxCabControlId), 1);
    // A second registration points the map at the new record and keeps the first.
    EXPECT_EQ(FindCabControlNumber(31), 3);
    EXPECT_EQ(CabControls[2].Key, 'A');
    // The second registration of 31 passed start position 1, so the lookup reads the newer record.
    EXPECT_EQ(CabControlPosition(31), 1);
    // An unknown id returns the fallback passed in.
    EXPECT_EQ(CabControlPosition(32, -5), -5);
    EXPECT_EQ(ErrorLineCount, 0);
}

// The maps end at relay node 2,000,000, heated node 2,000,000 and control 900,000; the
// next id is outside (registered by number only, with a load error).
TEST_F(PanelRegistries, MapsEndAtTheirLastId) {
    // Each case pairs an add taking only the id with the matching finder, so one loop checks every
    // map at its last id and the one after it.
    struct Case {
        const char* what;
        void (*add)(int32_t id);
        int32_t (*find)(int32_t id);
        int32_t last;
    };
    const Case cases[] = {
        {"relay", [](int32_t id) { AddPanelRelay(id, 0, 0, 1, 1, kRelayPlain, 1.0f); },
         FindPanelRelay, 2000000},
        {"heated element", [](int32_t id) { AddHeatedElement(1, 0, 0, 1, 1, 1.0f, 0.0f, id, {}); },
         FindHeatedElement, 2000000},
        {"cab control", [](int32_t id) { AddCabControl(id, 0, 0, 1, 0, 0, 0, 1.0f); },
         FindCabControlNumber, 900000},
    };
    for (const Case& c : cases) {
        // Cleared per case so the counts 0 and 1 below belong to that case alone.
        ResetLoadErrors();
        c.add(c.last);
        EXPECT_GT(c.find(c.last), 0) << c.what;
        EXPECT_EQ(ErrorLineCount, 0) << c.what;
        c.add(c.last + 1);
        EXPECT_EQ(c.find(c.last + 1), 0) << c.what;
        EXPECT_EQ(ErrorLineCount, 1) << c.what;
    }
}

// The first door stores State 1 and sets node 3802 Closed, the second stores State 0 and clears
// it, so each registration writes its state into the interlock node.
TEST_F(PanelRegistries, DoorStateAndInterlock) {
    AddCircuitNode(3802, 822, 0, 1, 0, 0, 0, 0);
    AddPanelDoor(7, 1, 0, 0, 50, 80, 3802, 0);
    EXPECT_EQ(PanelDoors[1].State, 1);
    EXPECT_EQ(Node(3802).Closed, 1);
    AddPanelDoor(0, 1, 0, 0, 50, 80, 3802, 1);
    EXPECT_EQ(PanelDoors[2].State, 0);
    EXPECT_EQ(Node(3802).Closed, 0);
    // An unknown interlock node is skipped and element 0 is left untouched.
    AddPanelDoor(0, 1, 0, 0, 50, 80, 12345, 1); // no such node
    EXPECT_EQ(CircuitNodes[0].Closed, 0);
    EXPECT_EQ(PanelDoorCount, 3);
}

// Given -305 the switch stores NodeId 305 and Inverted 1; given 305 it stores Inverted 0.
TEST_F(PanelRegistries, SwitchTakesAbsoluteIdAndInversion) {
    AddPanelSwitch(-305, 2, 1, 1, 0, 5, 6, 0.7f);
    AddPanelSwitch(305, 2, 1, 0, 1, 5, 6, 0.7f);
    // INT32_MIN has no positive int32 counterpart; the test only requires the stored NodeId not to
    // be negative.
    AddPanelSwitch(INT32_MIN, 2, 1, 0, 1, 5, 6, 0.7f);
    EXPECT_EQ(PanelSwitches[1].NodeId, 305);
    EXPECT_EQ(PanelSwitches[1].Inverted, 1);
    EXPECT_EQ(PanelSwitches[2].Inverted, 0);
    // A fresh switch starts neutral with no textures loaded.
    EXPECT_EQ(PanelSwitches[1].State, kSwitchNeutral);
    EXPECT_GE(PanelSwitches[3].NodeId, 0);
    for (uint16_t texture : PanelSwitches[1].Textures) EXPECT_EQ(texture, 0);
}

// The second argument is the start position and the fourth the maximum. With maximum 3 the start 5
// is clamped to 3. With maximum -4 or 0 the start 5 is kept, and -4 is stored as it is.
TEST_F(PanelRegistries, CabControlStartPositionIsClampedOnlyForClampedControls) {
    AddCabControl(5, 5, 'Q', 3, 0, 0, 0, 1.0f);
    AddCabControl(6, 5, 'W', -4, 0, 0, 0, 1.0f);
    AddCabControl(7, 5, 'E', 0, 0, 0, 0, 1.0f);
    EXPECT_EQ(CabControls[1].Position, 3);
    EXPECT_EQ(CabControls[2].Position, 5);
    EXPECT_EQ(CabControls[3].Position, 5);
    EXPECT_EQ(CabControls[2].MaxPosition, -4);
    EXPECT_EQ(CabControls[1].RepeatLock, 0);
}

// Slots follow the call order. An empty common model name is still passed to the loader (three
// loads: "", rb.mvm, cab.mvm). An empty cab model name is not loaded and leaves slot 1 at 0.
TEST_F(PanelRegistries, ModelAndTextureSlotsFollowTheCallOrder) {
    AddCommonModel("");
    AddCommonModel("Data\\loc\\rb.mvm");
    AddCabModel("");
    AddCabModel("cab.mvm");
    ASSERT_EQ(CommonModelCount, 2);
    ASSERT_EQ(CabModelCount, 2);
    EXPECT_EQ(modelLoads.size(), 3u) << "an empty common model is still asked for";
    EXPECT_NE(CommonModels[2], 0);
    EXPECT_EQ(CabModels[1], 0);
    EXPECT_NE(CabModels[2], 0);

    // An empty common texture name still takes a slot, stored as 0. The two ordinary loads are
    // a.bmp and the empty cab texture.
    AddCommonTexture("", -1);
    AddCommonTexture("a.bmp", 0xFF0000);
    AddCabTexture("", -1);
    EXPECT_EQ(CommonTextureCount, 2);
    EXPECT_EQ(CommonTextures[1], 0);
    EXPECT_EQ(CabTextureCount, 1);
    EXPECT_EQ(ordinaryLoads.size(), 2u) << "an empty cab texture name goes to the ordinary loader";
}

// A lowercase t as the third character from the end picks the TGA loader. So "LOC_LIGHT.TGA" goes
// to the ordinary one, "tga" itself counts as TGA, and names shorter than three characters go to
// the ordinary loader. Every case yields a nonzero id because both recorders always return a new
// one.
TEST_F(PanelRegistries, LoadTextureAutoChoosesTheLoaderByTheThirdCharacterFromTheEnd) {
    struct Case {
        const char* name;
        bool tga;
    };
    const Case cases[] = {{"data\\global\\loc_light.tga", true},
                          {"LOC_LIGHT.TGA", false},
                          {"panel.bmp", false},
                          {"xt", false},
                          {"t", false},
                          {"", false},
                          {"tga", true}};
    for (const Case& c : cases) {
        tgaLoads.clear();
        ordinaryLoads.clear();
        const uint16_t id = LoadTextureAuto(c.name, 0, -1);
        EXPECT_NE(id, 0) << c.name;
        EXPECT_EQ(tgaLoads.size(), c.tga ? 1u : 0u) << c.name;
        EXPECT_EQ(ordinaryLoads.size(), c.tga ? 0u : 1u) << c.name;
    }
}

// The caption is cut to 50 characters. The second view has no picture, so it reuses the first
// view's texture and takes its size from GetTextureInfo (texture 1 gives 101 by 51) without a
// second load.
TEST_F(PanelRegistries, ViewsReusePicturesAndTakeTheirSize) {
    AddPanelView(0, 0, 0, 0, 0, "plan.bmp", std::string(60, 'x'));
    AddPanelView(1, 10, 10, 90, 90, "", "PR1");
    ASSERT_EQ(PanelViewCount, 2);
    EXPECT_EQ(PanelViews[1].Caption.size(), 50u);
    EXPECT_EQ(PanelViews[2].Texture, PanelViews[1].Texture);
    EXPECT_EQ(PanelViews[2].Width, 100 + PanelViews[1].Texture);
    EXPECT_EQ(PanelViews[2].Height, 50 + PanelViews[1].Texture);
    EXPECT_EQ(ordinaryLoads.size(), 1u);
}

// With no earlier view to borrow from, an empty picture leaves texture and size at 0.
TEST_F(PanelRegistries, FirstViewWithoutPictureGetsNone) {
    AddPanelView(0, 0, 0, 0, 0, "", "plan");
    EXPECT_EQ(PanelViews[1].Texture, 0);
    EXPECT_EQ(PanelViews[1].Width, 0);
}

// The named device loads three frames, the last from data/fan3.bmp: backslashes become slashes,
// and a number and .bmp are appended. The unnamed second device copies the first device's frames
// without loading.
TEST_F(PanelRegistries, AnimatedDevicesHoldFifteenAndCopyFrames) {
    uint8_t state = 0;
    AddAnimatedDevice(FixedRef(&state), 1, 2, 1, "data\\fan", 1.0f, 200);
    AddAnimatedDevice(FixedRef(&state), 3, 4, 1, "", 1.0f, 200);
    EXPECT_EQ(ordinaryLoads.size(), 3u);
    EXPECT_EQ(ordinaryLoads[2], "data/fan3.bmp");
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(AnimatedDevices[2].Frames[n], AnimatedDevices[1].Frames[n]);
    EXPECT_EQ(AnimatedDevices[1].FrameTimer, 10);
    // Adds devices 3 to 16, sixteen calls in all, one more than the table takes.
    for (int i = 3; i <= 16; ++i) AddAnimatedDevice(FixedRef(&state), 0, 0, 1, "", 1.0f, 0);
    EXPECT_EQ(AnimatedDeviceCount, kMaxAnimatedDevices);
    EXPECT_EQ(ErrorLineCount, 1) << "the sixteenth device is refused with a load error";
}

// Repair returns every element to kHeatNormal whatever its state, keeps its temperature and leaves
// the id map unchanged.
TEST_F(PanelRegistries, RepairPutsBurntElementsBack) {
    AddHeatedElement(1, 0, 0, 5, 5, 1.0f, 0.5f, 8120, {});
    AddHeatedElement(1, 0, 0, 5, 5, 1.0f, 0.5f, 8130, {});
    AddHeatedElement(1, 0, 0, 5, 5, 1.0f, 0.5f, 8140, {});
    HeatedElements[1].State = kHeatBurning;
    HeatedElements[2].State = kHeatSeen;
    HeatedElements[1].Temperature = 100.0f;
    RepairHeatedElements();
    EXPECT_EQ(HeatedElements[1].State, kHeatNormal);
    EXPECT_EQ(HeatedElements[2].State, kHeatNormal);
    EXPECT_EQ(HeatedElements[3].State, kHeatNormal);
    EXPECT_EQ(HeatedElements[1].Temperature, 100.0f) << "the repair does not cool it";
    EXPECT_EQ(FindHeatedElement(8130), 2);
}

TEST_F(PanelRegistries, CircuitHooksReadTheseTables) {
    // Routes CircuitHooks queries to these tables. It must be installed before the hooks are
    // called below.
    InstallPanelCircuitHooks();
    AddCabControl(31, 1, 0, 1, 0, 0, 0, 1.0f);
    AddPanelSwitch(-305, 1, 1, 1, 0, 0, 0, 1.0f);
    PanelSwitches[1].State = kSwitchOff;
    AddTerminal(10, 10, 823, 2, 7);
    int32_t position = -9;
    EXPECT_TRUE(CircuitHooks.ControlPosition(31, position));
    EXPECT_EQ(position, 1);
    // Unknown and negative control ids return false.
    EXPECT_FALSE(CircuitHooks.ControlPosition(5, position));
    EXPECT_FALSE(CircuitHooks.ControlPosition(-5, position));
    ASSERT_EQ(CircuitHooks.PanelSwitchCount(), 1);
    int32_t node = 0;
    int8_t state = 0;
    uint8_t inverted = 0;
    CircuitHooks.PanelSwitchAt(1, node, state, inverted);
    EXPECT_EQ(node, 305);
    EXPECT_EQ(state, kSwitchOff);
    EXPECT_EQ(inverted, 1);
    // Index 2 is past the single switch, and the node is written as 0.
    CircuitHooks.PanelSwitchAt(2, node, state, inverted);
    EXPECT_EQ(node, 0);
    // Terminals are numbered from 1: with one terminal, indices 0 and 2 both give node 0.
    EXPECT_EQ(CircuitHooks.TerminalNode(1), 823);
    EXPECT_EQ(CircuitHooks.TerminalNode(0), 0);
    EXPECT_EQ(CircuitHooks.TerminalNode(2), 0);
}

// Units add gauges, bars and animations while their air volumes and circuit nodes are
// still being added; the references must follow those tables when they move.
TEST_F(PanelRegistries, ReferencesFollowTablesThatGrowAfterThem) {
    AddAirVolume(3, 40.0f, 4.5f);
    AddCircuitNode(3370, 0, 0, 1, 0, 0, 0, 0);
    AddGauge(AirPressureRef(3), 2, 1, 0, 0, 0.5f, 15.0f);
    AddBarIndicator(AirPressureRef(3), 0, 0, 10.0f, 0, 0, 0, 1, 1);
    AddAnimatedDevice(NodeMinusRef(3370), 0, 0, 1, "", 1.0f, 255);
    AddHeatedElement(1, 0, 0, 5, 5, 1.0f, 0.5f, 3370, NodePlusRef(3370));
    // Two thousand more volumes and nodes grow both tables well beyond their size when the
    // references were made. The values are set only afterwards, through fresh lookups.
    for (int32_t id = 1000; id < 3000; ++id) {
        AddAirVolume(id, 1.0f, 0.0f);
        AddCircuitNode(id, 0, 0, 1, 0, 0, 0, 0);
    }
    FindAirVolume(3)->Pressure = 5.25f;
    Node(3370).Plus = 1;
    Node(3370).Minus = 2;
    ASSERT_TRUE(Gauges[1].Value);
    EXPECT_EQ(*Gauges[1].Value, 5.25f);
    EXPECT_EQ(*BarIndicators[1].Value, 5.25f);
    // The animated device reads the node's Minus flag (2) and the heated element's fan reads its
    // Plus flag (1).
    EXPECT_EQ(*AnimatedDevices[1].State, 2);
    EXPECT_EQ(*HeatedElements[1].FanState, 1);
    EXPECT_EQ(ErrorLineCount, 0);
}

TEST_F(PanelRegistries, ReferencesToMissingOrEmptiedRecords) {
    float voltmeter = 3.0f;
    // A fixed reference reads the variable itself, so the later change to 3.5 shows through it.
    AddGauge(FixedRef(&voltmeter), 1, 0, 0, 0, 0.0f, 3.0f);
    AddGauge(AirPressureRef(77), 2, 1, 0, 0, 0.5f, 15.0f);        // no such volume
    // A reference to a missing node is empty but, unlike a missing volume, adds no load error.
    AddAnimatedDevice(NodePlusRef(4242), 0, 0, 1, "", 1.0f, 255); // no such node
    voltmeter = 3.5f;
    EXPECT_EQ(*Gauges[1].Value, 3.5f);
    EXPECT_FALSE(Gauges[2].Value);
    EXPECT_FALSE(AnimatedDevices[1].State);
    EXPECT_EQ(ErrorLineCount, 1) << "a gauge of a volume that does not exist is reported";

    AddAirVolume(5, 10.0f, 1.0f);
    AddCircuitNode(5, 0, 0, 1, 0, 0, 0, 0);
    const TFloatRef pressure = AirPressureRef(5);
    const TByteRef plus = NodePlusRef(5);
    ASSERT_TRUE(pressure);
    ASSERT_TRUE(plus);
    // References made before the reset test false afterwards instead of reading emptied records.
    ResetPneumatics();
    ResetCircuit();
    EXPECT_FALSE(pressure) << "an emptied table holds nothing to read";
    EXPECT_FALSE(plus);
}

} // namespace
