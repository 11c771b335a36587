// The KLUB keypad: registries, key taking, entry modes and service commands.
#include <limits>

#include "base/clock.h"
#include "base/engine_loads.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/klub.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"
#include "world/svetofor.h"

// Each registry keeps slot 0 as an unused placeholder, so records are numbered from 1 and the
// count always equals size minus one; the key numbers below are these button indexes.
std::vector<TKlubPanel> KlubPanels(1);
uint8_t KlubPanelCount = 0;
std::vector<TKlubButton> KlubButtons(1);
int16_t KlubButtonCount = 0;

// Zero means no entry is open; 10 to 14, 20 to 21 and 30 to 31 are the prompts SetPrompt names,
// and Enter walks each group upward until it closes it.
uint8_t KlubInputMode = 0;
std::string KlubInput;
std::string KlubPrompt;
std::string KlubLine1;
uint8_t KlubTrackNumber = 0;
// 255 stands for no sign entered; Enter puts it back whenever the track number is answered with
// zero.
uint8_t KlubTrackSign = 255;
// Key 7 steps this through 255, 63, 127, 191 and back to 255.
int16_t KlubBrightness = 255;
uint8_t KlubShowCylinder = 0;
uint8_t KlubPascal = 0;
uint8_t KlubWhiteMode = 0;
uint8_t KlubWhiteEntry = 0;
// While set, the message is not cleared on the ten-second tick; the step releases the latch once
// TrainSpeed passes 2.
uint8_t KlubClockLatch = 0;

namespace {

constexpr size_t kMaxInputDigits = 5;

// Keys are button indexes in registration order; the ten digit keys are 10 to 19, one per digit,
// so digit 7 is key 17.
enum : int32_t {
    kKeyWhite = 1,
    kKeyMode = 2,
    kKeyCarrier = 3,
    kKeyEntry1 = 4,
    kKeyEntry2 = 5,
    kKeyCommand = 6,
    kKeyBrightness = 7,
    kKeyEnter = 8,
    kKeyNone = 9, // taken without an action
    kKeyDigit0 = 10,
    kKeyClear = 20,
};

bool KeyPressed(int32_t key) {
    // Checking both the count and the vector size makes a key that was never registered read as
    // not pressed.
    return key >= 1 && key <= KlubButtonCount && static_cast<size_t>(key) < KlubButtons.size() &&
           KlubButtons[static_cast<size_t>(key)].Pressed == 1;
}

// A key acts once, when the mouse lets it go.
bool TakeKey(int32_t key, bool mouseHeld) {
    if (mouseHeld || !KeyPressed(key)) return false;
    // Clearing Pressed consumes the press, so a released key acts on one step only.
    KlubButtons[static_cast<size_t>(key)].Pressed = 0;
    return true;
}

bool WhiteEntryAllowed() {
    return KlubWhiteEntry == 1 || KlubWhiteMode == 1;
}

// An entered number kept in a field of type T; a number past the field's range
// saturates instead of wrapping to an unrelated value.
template <typename T> T Saturated(int64_t v) {
    // Example: Saturated<uint8_t>(300) gives 255, Saturated<int16_t>(99999) gives 32767, and -5
    // gives 0.
    if (v < 0) return 0;
    if (v > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

void RunCommand(const std::string& text) {
    // Only the exact text counts, so "081" or an unlisted number does nothing. Command 2 marks the
    // brightness key pressed; since Enter runs after the brightness check in the step, the level
    // moves on the next step.
    if (text == "2") {
        if (KlubButtonCount >= kKeyBrightness) KlubButtons[kKeyBrightness].Pressed = 1;
    } else if (text == "4") {
        // Latching keeps the time on screen past the ten-second clearing until the train moves.
        KlubClockLatch = 1;
        KlubMessage = std::to_string(ClockHour) + ":" + std::to_string(ClockMinute) + ":" +
                      std::to_string(ClockSecond);
    } else if (text == "45") {
        KlubMessage = "Кабина 1";
    } else if (text == "46") {
        KlubMessage = "Рестарт 1";
    } else if (text == "81") {
        KlubShowCylinder = 1;
        KlubMessage = "Давление ТЦ";
    } else if (text == "80") {
        KlubShowCylinder = 0;
        KlubMessage = "Давление ТМ";
    } else if (text == "122") {
        KlubPascal = 1;
        KlubMessage = "давление в Паск";
    } else if (text == "123") {
        KlubPascal = 0;
        KlubMessage = "давление в КгС/см";
    } else if (text == "799") {
        KlubWhiteMode = 1;
    } else if (text == "800") {
        // Leaving white mode also drops the entry permission and puts the white speed back to 40.
        KlubWhiteMode = 0;
        KlubWhiteEntry = 0;
        KlubWhiteSpeed = 40;
    } else if (text == "809") {
        KlubWhiteEntry = 1;
    }
}

void SetPrompt() {
    // Cleared first so that modes with no text, and mode 31 without white entry, show an empty
    // prompt; the step runs this every frame, before Enter.
    KlubPrompt.clear();
    switch (KlubInputMode) {
    case 10:
        KlubPrompt = "номер машиниста";
        break;
    case 11:
        KlubPrompt = "номер поезда";
        break;
    case 12:
        KlubPrompt = "количество осей";
        break;
    case 13:
        KlubPrompt = "количество вагонов";
        break;
    case 14:
        KlubPrompt = "масса поезда";
        break;
    case 20:
        KlubPrompt = "номер пути";
        break;
    case 21:
        KlubPrompt = "признак прав.";
        break;
    case 30:
        KlubPrompt = "введите команду";
        break;
    case 31:
        if (WhiteEntryAllowed()) KlubPrompt = "Скорость на белый";
        break;
    default:
        break;
    }
}

// Enter: keeps the answer of the prompt and moves to the next one. With no entry
// under way there is nothing to answer, so the key does not start a hidden one.
void Enter() {
    if (KlubInputMode == 0) return;
    // An empty entry counts as 0; input holds at most five digits, so the value stays far inside
    // int64_t.
    const int64_t v = KlubInput.empty() ? 0 : ReadInt(KlubInput);
    // Only modes 20, 21, 30 and 31 keep an answer; modes 10 to 14 just step through their prompts.
    switch (KlubInputMode) {
    case 20:
        KlubTrackNumber = Saturated<uint8_t>(v);
        break;
    case 21:
        KlubTrackSign = Saturated<uint8_t>(v);
        break;
    case 30:
        // Commands compare the raw text rather than the number, so leading zeros change the match.
        RunCommand(KlubInput);
        break;
    case 31:
        if (WhiteEntryAllowed()) KlubWhiteSpeed = Saturated<int16_t>(v);
        break;
    default:
        break;
    }
    // Saved before the increment because the closing test below needs both the answered mode and
    // the next one.
    const uint8_t answered = KlubInputMode;
    KlubInput.clear();
    KlubInputMode = static_cast<uint8_t>(KlubInputMode + 1);
    // Example: answering 20 with an empty entry stores track 0 and moves to 21, and this test then
    // closes the entry with the sign reset to 255.
    const bool noTrack = KlubInputMode == 21 && KlubTrackNumber == 0;
    // The entry closes after mode 14, after the sign (22), at 32, or at 31 when white entry is not
    // allowed; so command 799 followed by 25 sets white mode, then white speed 25, then closes.
    if (answered == 14 || KlubInputMode == 22 || (KlubInputMode == 31 && !WhiteEntryAllowed()) ||
        KlubInputMode == 32 || noTrack) {
        if (noTrack) KlubTrackSign = 255;
        KlubInputMode = 0;
        KlubPrompt.clear();
    }
}

} // namespace

double KlubWheelSpeedKmh() {
    // Reads wheelset 1 only; with no wheelset registered it returns 0.
    return WheelsetCount >= 1 ? Wheelsets[1].WheelSpeedKmh : 0.0;
}

void AddKlubPanel(int16_t y, uint8_t shown, const std::string& bitmap) {
    TKlubPanel panel;
    panel.Y = y;
    panel.Shown = shown;
    // Without a bitmap the texture keeps its default, and its size is still read from it.
    if (!bitmap.empty())
        panel.Texture = static_cast<uint16_t>(PanelEngineLoadTexture(bitmap, 0, -1));
    int32_t width = 0, height = 0;
    PanelEngineTextureSize(panel.Texture, width, height);
    panel.Width = static_cast<int16_t>(width);
    panel.Height = static_cast<int16_t>(height);
    panel.Slide = 20.0;
    KlubPanels.push_back(panel);
    // Derived from the vector size and narrowed to uint8_t.
    KlubPanelCount = static_cast<uint8_t>(KlubPanels.size() - 1);
}

void AddKlubButton(uint8_t panel, int16_t x, int16_t y, int16_t w, int16_t h) {
    // The first button added becomes key 1, the next key 2, so the order of these calls fixes what
    // each button does.
    TKlubButton button;
    button.Panel = panel;
    button.X = x;
    button.Y = y;
    button.W = w;
    button.H = h;
    KlubButtons.push_back(button);
    KlubButtonCount = static_cast<int16_t>(KlubButtons.size() - 1);
}

void KlubKeypadStep(bool mouseHeld) {
    // Order matters: SetPrompt runs before Enter so a prompt that Enter clears stays cleared this
    // step, the track display and the message then take the lines over, and digits come last so a
    // digit released with an entry key lands in the new entry.
    const double wheelKmh = std::abs(KlubWheelSpeedKmh());
    // Shunting toggles between 0 and 1 only below 1 km/h at the wheels with the light neither 3
    // nor 2; the key is consumed even when refused.
    if (TakeKey(kKeyMode, mouseHeld) && wheelKmh < 1.0 && CabSignalLight != 3 &&
        CabSignalLight != 2) {
        KlubShuntingMode = static_cast<uint8_t>(KlubShuntingMode + 1);
        if (KlubShuntingMode > 1) KlubShuntingMode = 0;
    }
    // Applied every step, so shunting or white mode holds code 0 with the white light on.
    if (KlubShuntingMode == 1 || KlubWhiteMode == 1) {
        AlsnCode = 0;
        AlsnWhiteLight = 1;
    }
    // Key 1 acts on every frame it is held, both handles held too.
    if (KeyPressed(kKeyWhite)) {
        KlubButtons[kKeyWhite].Pressed = 0;
        if (VigilanceButton == 1 && VigilanceButton2 == 1) {
            // With both held, light 2 turns the white light on, while light 3 turns it off only
            // when the permitted speed is under 20 and the wheels are stopped.
            if (CabSignalLight == 2) AlsnWhiteLight = 1;
            if (CabSignalLight == 3 && KlubPermittedSpeed < 20 && wheelKmh < 1.0)
                AlsnWhiteLight = 0;
        }
    }
    if (TakeKey(kKeyCarrier, mouseHeld)) {
        // Example: 25 becomes 50, 50 becomes 75, and 75 gives 100, which restarts at 25; any sum
        // outside 25 to 75 restarts there too.
        int32_t hz = AlsnFrequency + 25;
        if (hz > 75 || hz < 25) hz = 25;
        AlsnFrequency = static_cast<uint8_t>(hz);
    }
    const uint8_t entryModes[] = {10, 20, 30};
    for (int32_t k = kKeyEntry1; k <= kKeyCommand; ++k) {
        if (!TakeKey(k, mouseHeld)) continue;
        // Keys 4, 5 and 6 open modes 10, 20 and 30, dropping any partial input.
        KlubInputMode = entryModes[k - kKeyEntry1];
        KlubInput.clear();
    }
    if (TakeKey(kKeyBrightness, mouseHeld)) {
        KlubBrightness = static_cast<int16_t>(KlubBrightness + 64);
        if (KlubBrightness > 255) KlubBrightness = 63;
    }
    // Runs on every step whose second is a multiple of ten, so a message lasts at most about ten
    // seconds unless latched.
    if (ClockSecond % 10 == 0 && KlubClockLatch == 0) KlubMessage.clear();
    SetPrompt();
    if (TakeKey(kKeyEnter, mouseHeld)) Enter();
    // Key 9 is only consumed, so its press does not linger.
    TakeKey(kKeyNone, mouseHeld);
    if (TakeKey(kKeyClear, mouseHeld) && KlubInputMode > 0) KlubInput.clear();
    // Track data is on only for track 1 or 2 with sign 1; KlubStep's look-ahead depends on it.
    KlubTrackData = (KlubTrackNumber == 1 || KlubTrackNumber == 2) && KlubTrackSign == 1;
    // With no entry open, the lines show the distance, type and name of the signal ahead instead.
    if (KlubTrackData == 1 && KlubInputMode == 0) {
        KlubLine1 = std::to_string(SignalAheadDistance);
        KlubPrompt = SignalAheadType;
        KlubInput = SignalAheadName;
    }
    // A pending message replaces the prompt line whenever no entry is open.
    if (!KlubMessage.empty() && KlubInputMode == 0) KlubPrompt = KlubMessage;
    if (TrainSpeed > 2.0) KlubClockLatch = 0;
    for (int32_t digit = 0; digit <= 9; ++digit) {
        if (!TakeKey(kKeyDigit0 + digit, mouseHeld)) continue;
        // Digits are dropped with no entry open or once five are typed.
        if (KlubInputMode > 0 && KlubInput.size() < kMaxInputDigits)
            KlubInput += static_cast<char>('0' + digit);
    }
}

void ResetKlub() {
    // Restores the initial values above; KlubMessage, KlubWhiteSpeed and KlubShuntingMode, defined
    // elsewhere, are left as they are.
    KlubPanels.assign(1, TKlubPanel{});
    KlubPanelCount = 0;
    KlubButtons.assign(1, TKlubButton{});
    KlubButtonCount = 0;
    KlubInputMode = 0;
    KlubInput.clear();
    KlubPrompt.clear();
    KlubLine1.clear();
    KlubTrackNumber = 0;
    KlubTrackSign = 255;
    KlubBrightness = 255;
    KlubShowCylinder = 0;
    KlubPascal = 0;
    KlubWhiteMode = 0;
    KlubWhiteEntry = 0;
    KlubClockLatch = 0;
}
