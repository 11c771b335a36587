// The KLUB's keypad and display: the keys set the modes, the carrier, the track data
// and the speed on white; the display shows speeds, the cab signal, the dial marks,
// the clock, pressures and the text lines. The supervision itself is KlubStep
// (equipment/safety.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/klub_records.h"

// 1-based registries (element 0 unused).
extern std::vector<TKlubPanel> KlubPanels;
extern uint8_t KlubPanelCount;
extern std::vector<TKlubButton> KlubButtons;
extern int16_t KlubButtonCount;

// Keypad and display state.
extern uint8_t KlubInputMode; // 0 none; 10..14, 20, 21, 30, 31 the prompt answered
extern std::string KlubInput; // digits typed, at most 5
extern std::string KlubPrompt;
extern std::string KlubLine1; // distance line of the electronic map
extern uint8_t KlubTrackNumber;
extern uint8_t KlubTrackSign; // 1 right track, 0 wrong track, 255 not entered
extern int16_t KlubBrightness;
extern uint8_t KlubShowCylinder;
extern uint8_t KlubPascal;
extern uint8_t KlubWhiteMode;
extern uint8_t KlubWhiteEntry;
extern uint8_t KlubClockLatch;

inline constexpr int32_t kKlubKeyCount = 20;

void AddKlubPanel(int16_t y, uint8_t shown, const std::string& bitmap);
void AddKlubButton(uint8_t panel, int16_t x, int16_t y, int16_t w, int16_t h);

// Per frame from the cab drawing of a KLUB unit: the keys, then the display placed at
// (x, y, z) turned by `angle` about z. `powered` 1 draws the display, `speedShown` 1
// its speed part; `pressure` is the second pressure of the status row.
void KlubProcess(uint8_t speedShown, uint8_t powered, int8_t direction, float x, float y, float z,
                 float angle, float pressure);

// The keypad part of KlubProcess: takes the keys (`mouseHeld`: the left button is held).
void KlubKeypadStep(bool mouseHeld);

// Dial angle of a speed, degrees.
float KlubSpeedToAngle(float speed);

// One item of the display, in the display's own frame.
struct TKlubItem {
    enum TKind : uint8_t { kText, kModel } Kind = kText;
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
    float Scale = 0.0f; // 0: no scaling
    int32_t Colour = 0;
    int32_t Intensity = 0;
    int32_t Font = 0; // text items
    std::string Text;
    int32_t Model = 0; // model items: engine ids
    int32_t Texture = 0;
};

// What the display shows, in drawing order (the speed part only with speedShown 1).
std::vector<TKlubItem> KlubDisplayItems(uint8_t speedShown, int8_t direction, float pressure);

// The first wheelset's speed, km/h (0 without wheelsets).
double KlubWheelSpeedKmh();

void ResetKlub();
