/*
 * Holds the cab controls in a vector whose slot 0 is a placeholder, with an id map to their slots.
 * Loading adds controls with AddCabControl. Each tick, StepCabControls applies, in order, mouse
 * presses of push buttons, key stepping under a repeat lock, key presses and the lock countdown.
 * ClickCabControls steps every control under a click. Positions are signed bytes. A negative
 * MaxPosition marks a control that wraps under the keys, and 0 marks a push button.
 */
#include "equipment/cab_controls.h"

#include "base/load_errors.h"
#include "base/text.h"

#include <cmath>
#include <cstdlib>

// Slot 0 is never used, so a found number of 0 or less means absent.
std::vector<TCabControl> CabControls(1);
int32_t CabControlCount = 0;
TIdMap<uint16_t, kMaxCabControlId> CabControlIndex;

namespace {

// The id map holds 16-bit numbers.
constexpr int32_t kMaxCabControls = 65535;

// Stores a stepped position, or refuses a value the 8-bit position cannot hold.
bool StorePosition(TCabControl& control, int32_t position) {
    if (position < INT8_MIN || position > INT8_MAX) return false;
    control.Position = static_cast<int8_t>(position);
    return true;
}

} // namespace

void AddCabControl(int32_t id, int8_t position, int16_t key, int16_t maxPosition, uint8_t view,
                   int16_t x, int16_t y, float scale) {
    if (CabControlCount >= kMaxCabControls) {
        AddLoadError("таблица заполнена: органы управления");
        return;
    }
    CabControls.emplace_back();
    CabControlCount = static_cast<int32_t>(CabControls.size() - 1);
    TCabControl& control = CabControls.back();
    control.Id = id;
    control.Position = position;
    // A positive maximum clamps the start position; with 0 or a negative maximum it is stored as
    // given.
    if (maxPosition > 0 && position > maxPosition)
        control.Position = static_cast<int8_t>(maxPosition);
    control.Key = key;
    control.MaxPosition = maxPosition;
    control.View = view;
    control.X = x;
    control.Y = y;
    control.Scale = scale;
    // A control with an id outside the map is still added and stepped, but FindCabControl cannot
    // reach it.
    if (id >= 0 && id <= kMaxCabControlId)
        CabControlIndex.Set(id, static_cast<uint16_t>(CabControlCount));
    else
        AddLoadError("номер вне таблицы: орган управления " + FormatInt(id));
}

int32_t FindCabControlNumber(int32_t id) {
    return CabControlIndex.Find(id);
}

TCabControl* FindCabControl(int32_t id) {
    const int32_t number = FindCabControlNumber(id);
    if (number <= 0 || number > CabControlCount) return nullptr;
    return &CabControls[static_cast<size_t>(number)];
}

int32_t CabControlPosition(int32_t id, int32_t fallback) {
    const TCabControl* control = FindCabControl(id);
    return control != nullptr ? control->Position : fallback;
}

void CabControlKeyStep(TCabControl& control, const TCabKeys& keys, uint8_t& clickSound) {
    if (control.Key <= 0 || control.MaxPosition == 0 || control.RepeatLock != 0 || keys.Ctrl)
        return;
    if (!keys.Key) return;
    const int32_t max = control.MaxPosition;
    const int32_t span = std::abs(max);
    // The lock is set whenever the key is held, even when the position cannot move. A held key
    // therefore steps once every kCabControlRepeatTicks calls of StepCabControls.
    control.RepeatLock = kCabControlRepeatTicks;
    int32_t position = control.Position;
    bool stepped = true;
    if (keys.Shift) {
        ++position;
        // Past the end a positive maximum clamps and a negative one wraps, and neither plays the
        // click. With a maximum of -3, Shift at 3 gives 0.
        if (position > span) {
            stepped = false;
            position = max > 0 ? max : 0;
        }
    } else {
        --position;
        if (position < 0) {
            stepped = false;
            position = max > 0 ? 0 : span;
        }
    }
    // A step landing above 127, possible with a larger maximum, is dropped, and the lock stays
    // set.
    if (!StorePosition(control, position)) return;
    if (stepped) clickSound = control.ClickKind;
}

void CabControlPushByKey(TCabControl& control, bool keyHeld) {
    if (control.Key <= 0 || control.MaxPosition != 0) return;
    control.Position = keyHeld ? 1 : 0;
}

void CabControlPushByMouse(TCabControl& control, bool buttonHeld) {
    if (control.MaxPosition != 0) return;
    control.Position = buttonHeld ? 1 : 0;
}

void CabControlClick(TCabControl& control, uint8_t& clickSound) {
    // The click sound is chosen even when the position is not stored. Clicks wrap for any maximum:
    // with 2 the position runs 0, 1, 2, 0, and a push button always ends at 0.
    clickSound = control.ClickKind;
    // A wrapping control steps round its |MaxPosition| positions like a clamped one.
    const int32_t last = std::abs(static_cast<int32_t>(control.MaxPosition));
    int32_t position = control.Position + 1;
    if (position > last) position = 0;
    StorePosition(control, position);
}

void CabControlTickDown(TCabControl& control) {
    if (control.RepeatLock > 0) --control.RepeatLock;
}

uint16_t CabControlTexture(const TCabControl& control) {
    if (control.Position < 0 || control.Position >= kCabControlTextureCount) return 0;
    return control.Textures[control.Position];
}

bool CabControlHit(const TCabControl& control, int32_t originX, int32_t originY,
                   int32_t textureWidth, int32_t textureHeight, int32_t mouseX, int32_t mouseY) {
    const double left = control.X + originX;
    const double top = control.Y + originY;
    const double right = left + textureWidth * static_cast<double>(control.Scale);
    const double bottom = top + textureHeight * static_cast<double>(control.Scale);
    // Bounds are excluded. At X 10, origin 100, width 40 and scale 0.5 the box is 110..130, so 110
    // misses and 111 hits.
    return mouseX > left && mouseX < right && mouseY > top && mouseY < bottom;
}

namespace {

bool UnderCursor(const TCabControl& control, const TCabTick& tick) {
    int32_t width = 0, height = 0;
    // Without a size function the box is 0 by 0 and, with bounds excluded, is never hit.
    if (tick.TextureSize != nullptr) tick.TextureSize(CabControlTexture(control), width, height);
    return CabControlHit(control, tick.OriginX, tick.OriginY, width, height, tick.MouseX,
                         tick.MouseY);
}

} // namespace

void StepCabControls(const TCabTick& tick, uint8_t& clickSound) {
    for (int32_t i = 1; i <= CabControlCount; ++i) {
        TCabControl& control = CabControls[static_cast<size_t>(i)];
        if (control.View == tick.CurrentView && tick.PanelViewCount > 0 &&
            control.MaxPosition == 0 && UnderCursor(control, tick))
            CabControlPushByMouse(control, tick.LeftHeld);
        const bool keyHeld =
            control.Key > 0 && tick.KeyHeld != nullptr && tick.KeyHeld(control.Key);
        CabControlKeyStep(control, {.Key = keyHeld, .Shift = tick.Shift, .Ctrl = tick.Ctrl},
                          clickSound);
        // This runs after the mouse press, so for a control with a key and LptCabMode 0 the key's
        // state is what remains.
        if (tick.LptCabMode == 0) CabControlPushByKey(control, keyHeld);
        CabControlTickDown(control);
    }
}

bool ClickCabControls(const TCabTick& tick, uint8_t& clickSound) {
    if (tick.PanelViewCount <= 0) return false;
    bool acted = false;
    for (int32_t i = 1; i <= CabControlCount; ++i) {
        TCabControl& control = CabControls[static_cast<size_t>(i)];
        // Every control under the cursor steps, so overlapping controls all change on one click.
        if (control.View != tick.CurrentView || !UnderCursor(control, tick)) continue;
        CabControlClick(control, clickSound);
        acted = true;
    }
    return acted;
}

void ResetCabControls() {
    CabControls.assign(1, TCabControl{});
    CabControlCount = 0;
    CabControlIndex.Clear();
}
