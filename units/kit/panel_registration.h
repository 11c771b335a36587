// Registration of a unit's cab and panel items from tables: one definition struct and
// one loader per kind. A unit writes its rows with designated initialisers, so a row
// names its fields; what a row leaves out takes the default below.
//
// Picture names: a name with a folder ("data\loc\tumb0a.bmp") is used as it stands, a
// bare name ("pak0.bmp") is looked up in the unit's panel folder, data\<folder>\.
#pragma once

#include "include/panel_records.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr int32_t kKeyRed = 0xFF0000; // the pictures' transparent colour
inline constexpr int32_t kNoKey = -1;

// "data\<folder>\<name>" for a bare name, the name itself when it gives a folder.
std::string UnitPicture(std::string_view folder, const char* name);

struct TSoundDef {
    const char* File;
    int32_t Slot;
    bool Loop = false;
    double Gain = 1.0;
};

// How a control's start position is drawn at load.
enum class TStartRule : uint8_t {
    Fixed,            // Start
    Random20,         // Random(20), capped by the control's maximum: 0 only on a draw of 0
    Coin,             // Random(2)
    Random20Reversed, // Random20 at maximum 1, then turned over: 1 only on a draw of 0
    Rare,             // Start, but RareStart when Random(RareOdds) gives RareDraw
};

inline constexpr int8_t kRareCoin = -1; // a RareStart that is itself Random(2)

struct TControlDef {
    int32_t Id;
    int8_t Start = 0;
    TStartRule Rule = TStartRule::Fixed;
    int16_t Key = 0; // virtual key, 0 none
    int16_t Max = 0; // above 0 clamped, below 0 wrapping, 0 a push button
    uint8_t View = 0;
    int16_t X = 0, Y = 0;
    float Scale = 1.0f;
    uint8_t Click = 0; // ClickKind: a keyed step requests the switch click
    const char* Pictures[kCabControlTextureCount] = {}; // by position
    int32_t ColourKey = kNoKey;
    int32_t PicturesOf = 0;     // takes the pictures of the control registered under this id,
    int8_t PicturesOfFirst = 0; // from this position of it on
    int16_t RareOdds = 0;       // the Rare rule's draw
    int8_t RareDraw = 0;
    int8_t RareStart = 0;
    bool (*When)() = nullptr; // registered only where this holds (a unit's variant)
    void (*Then)() = nullptr; // the unit's own step right after this control
};

struct TViewDef {
    int16_t X1, Y1, X2, Y2; // the rectangle on the plan that opens the view
    const char* Picture;    // nullptr: the previous view's
    const char* Caption = "";
    uint8_t Parent = 1; // the view it opens from (the first view's is the cab, 0)
};

// A three-frame picture (base name + 1, 2, 3 ".bmp") driven by a node's Plus or Minus.
struct TDeviceDef {
    int32_t Node;
    bool Minus = false;
    int16_t X, Y;
    uint8_t View;
    const char* Base; // nullptr: the previous device's frames
    float Scale = 1.0f;
    uint8_t Alpha = 255;
};

// Pictures of a panel switch by shown state -2..2 (index 0 is state -2).
struct TSwitchDef {
    int32_t Id; // negative: inverted on node |Id|
    uint8_t View;
    uint8_t HasOn = 0, HasOff = 0, ClosesNode = 0;
    int16_t X, Y;
    float Scale = 1.0f;
    const char* Pictures[kSwitchTextureCount] = {};
    int32_t ColourKey = kNoKey;
    bool PreviousPictures = false; // takes the pictures of the switch registered before
    int8_t OffDraw = -1;           // state 2 when Random(20) gives this, -1 never
};

enum class TDoorStart : uint8_t { Closed, Random20 };

struct TDoorDef {
    uint8_t View;
    int16_t X1, Y1, X2, Y2;
    int32_t Node = 0; // interlock, 0 none
    uint8_t Sliding = 0;
    TDoorStart Start = TDoorStart::Closed;
    const char* Picture = nullptr; // nullptr: the previous door's
    int32_t ColourKey = kNoKey;
};

struct TRelayDef {
    int32_t Node;
    int16_t X, Y;
    bool Random = false;   // starts held with chance 19/20, else released
    bool StartsOn = false; // without Random: held from the start
    uint8_t View;
    uint8_t Kind = kRelayPlain;
    float Scale = 1.0f;
};

// A fault the instructor or the random faults may set on a node.
enum TFaultMode : uint8_t {
    kFaultOpen = 0,  // opens the node
    kFaultClose = 1, // closes it
    kFaultEarth = 2, // earths it
    kFaultLeak = 3,  // leaks the air volume of that id
};

struct TFaultDef {
    int32_t Node;
    TFaultMode Mode;
    bool Optional = false; // a candidate only where the unit's load asks for them
};

// A part that heats while its node is fed and cools faster while its fan runs.
struct THeatDef {
    int32_t Node;
    int16_t X1, Y1, X2, Y2;
    float Heat, Cool;
    int32_t Fan = 0; // the fan's node (its Plus), 0 none
    uint8_t View = 1;
    bool FanMinus = false; // the fan runs while its node's Minus is 1, not its Plus
};

struct TTerminalDef {
    int16_t X, Y;
    int32_t Node;
    uint8_t Radius;
};

void LoadSounds(std::span<const TSoundDef> sounds);
void AddControls(std::span<const TControlDef> controls, std::string_view folder);
// View 1 is the plan (kind 0); every other view opens from its rectangle on it.
void AddPanelViews(std::span<const TViewDef> views, std::string_view folder);
void AddAnimatedDevices(std::span<const TDeviceDef> devices, std::string_view folder);
void AddSwitches(std::span<const TSwitchDef> switches, std::string_view folder);
void AddDoors(std::span<const TDoorDef> doors, std::string_view folder);
void AddPanelRelays(std::span<const TRelayDef> relays);
void AddFaultCandidates(std::span<const TFaultDef> faults, bool withOptional);
void AddHeatedElements(std::span<const THeatDef> elements);
void AddTerminals(std::span<const TTerminalDef> terminals, uint8_t view);
