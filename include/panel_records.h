// Records of the 2-D panels and the cab: views, switches, relays and breakers, doors,
// gauges, heated elements, terminals, animated devices, bar indicators and cab
// controls. The registries live in equipment/panel_registries.h and
// equipment/cab_controls.h; these are the shapes every module reads.
#pragma once

#include <cstdint>
#include <string>

// A value a panel item reads but another table owns. Air volumes and circuit nodes
// live in tables that grow while a unit loads, so their records are held by number
// and looked up again at every read; a plain variable, or a record of a fixed table
// (sections, bogies, wheelsets), is held by its address. Built by the reference
// makers of equipment/panel_registries.h.
template <typename T> struct TValueRef {
    using TLookup = const T* (*)(int32_t number);
    const T* Fixed = nullptr;
    TLookup Lookup = nullptr;
    int32_t Number = 0;

    // Where the value is now; nullptr when there is none (or its table was emptied).
    const T* Get() const { return Lookup != nullptr ? Lookup(Number) : Fixed; }
    explicit operator bool() const { return Get() != nullptr; }
    const T& operator*() const { return *Get(); }
};
using TFloatRef = TValueRef<float>;
using TByteRef = TValueRef<uint8_t>;

// A 2-D view: the machine-room overview (Kind 0) or a picture opened from a
// rectangle on its parent view (Kind is also the parent view's number).
struct TPanelView {
    uint16_t Texture = 0;
    std::string Caption; // at most 50 characters
    uint8_t Kind = 0;
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0; // rectangle on the parent that opens the view
    int16_t OriginX = 0, OriginY = 0;       // screen position of the picture's top left
    uint16_t Width = 0, Height = 0;         // picture size
};

// Panel switch states.
inline constexpr int8_t kSwitchRemoved = -1;
inline constexpr int8_t kSwitchNeutral = 0;
inline constexpr int8_t kSwitchOn = 1;
inline constexpr int8_t kSwitchOff = 2;
// Textures of a panel switch run over the states -2 to 2; entry k is state k - 2.
inline constexpr int kSwitchTextureCount = 5;
inline constexpr int kLowestSwitchState = -2;

// A toggle, breaker or fuse worked with the mouse.
struct TPanelSwitch {
    int32_t NodeId = 0; // absolute value of the id given
    uint8_t View = 0;
    uint8_t HasOn = 0;      // the switch can take state 1
    uint8_t HasOff = 0;     // the switch can take state 2
    uint8_t ClosesNode = 0; // a click also closes the node (a reset)
    int8_t State = 0;       // 0 neutral, 1 on, 2 off, -1 removed
    int8_t ShownState = 0;  // picture last shown, -2..2
    uint16_t Textures[kSwitchTextureCount] = {};
    int16_t X = 0, Y = 0;
    float Scale = 0.0f;
    uint8_t Inverted = 0; // the id was given negative
};

// Relay picture kinds.
inline constexpr uint8_t kRelayPlain = 1;
inline constexpr uint8_t kRelayLatching = 2;
inline constexpr uint8_t kRelayBreaker = 3; // drawn with CommonTextures 23 (off) and 24 (on)

// A relay or breaker picture whose contact can be worked by hand.
struct TPanelRelay {
    int32_t NodeId = 0;
    int16_t X = 0, Y = 0;
    uint8_t ContactClosed = 0; // held by hand (a breaker: switched on)
    uint8_t Latch = 0;         // latching relay's hold effect; 1 at load
    int16_t Travel = 0;        // armature travel (a breaker: its heat)
    uint8_t View = 0;
    uint8_t RelayKind = 0;
    float Scale = 0.0f;
    uint8_t ClickCooldown = 0;
};

// A door or cover of a panel view with an interlock contact.
struct TPanelDoor {
    uint16_t Texture = 0;
    uint8_t State = 0; // 1 closed, 0 open
    uint8_t View = 0;
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int32_t NodeId = 0; // interlock node, opened while the door is open; 0 none
    uint8_t Sliding = 0;
};

// A needle instrument showing an air volume's pressure, a bogie's or wheelset's
// motor value or a unit's variable.
struct TGauge {
    TFloatRef Value;
    double Shown = 0.0; // needle value, moved toward *Value every tick
    uint8_t View = 0;
    int16_t X = 0, Y = 0;
    float Scale = 0.0f;
    uint8_t Kind = 0;  // 2 pressure gauge, 1 electrical meter
    float Rate = 0.0f; // needle speed per second
};

// Heated element states.
inline constexpr uint8_t kHeatNormal = 0;
inline constexpr uint8_t kHeatBurning = 1;
inline constexpr uint8_t kHeatSeen = 2;

// A resistor, motor or apparatus that heats while powered and can burn.
struct THeatedElement {
    uint8_t View = 0;
    int16_t X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    float Temperature = 0.0f; // 0..100
    float HeatRate = 0.0f;    // per second while powered
    float CoolRate = 0.0f;    // extra cooling per second while the fan runs
    uint8_t State = 0;
    int32_t NodeId = 0;
    TByteRef FanState; // a node's Plus or Minus byte; may be absent
};

// A point where the user can attach a jumper wire.
struct TTerminal {
    int16_t X = 0, Y = 0;
    int32_t NodeId = 0;
    uint8_t Radius = 0; // 7 or 9 pixels
    uint8_t View = 0;
};

// A three-frame animation driven by a state byte (a node's Plus or Minus).
struct TAnimatedDevice {
    TByteRef State;
    int16_t X = 0, Y = 0;
    float Scale = 0.0f;
    uint8_t View = 0;
    uint16_t Frames[3] = {};
    uint8_t FrameTimer = 0;
    uint8_t Alpha = 0;
};

// A line whose opacity follows a value; drawn at screen coordinates.
struct TBarIndicator {
    TFloatRef Value;
    float MaxValue = 0.0f;
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int32_t Colour = 0; // 24-bit, red in the low byte
    int32_t Width = 0;  // pixels
    int16_t View = 0;
};

// Cab control pictures by position 0..9.
inline constexpr int kCabControlTextureCount = 10;

// A handle, switch or button of the cab. MaxPosition gives the kind: above 0 a
// clamped control (0..MaxPosition), below 0 a wrapping one (0..|MaxPosition|),
// 0 a push button.
struct TCabControl {
    int32_t Id = 0;
    int8_t Position = 0;
    int16_t Key = 0; // Windows virtual-key code, 0 none
    int16_t MaxPosition = 0;
    uint8_t View = 0;
    int16_t X = 0, Y = 0;
    uint16_t Textures[kCabControlTextureCount] = {};
    uint8_t RepeatLock = 0; // ticks during which the keys are ignored
    float Scale = 0.0f;
    uint8_t ClickKind = 0; // copied into ClickSound when the control steps
};
