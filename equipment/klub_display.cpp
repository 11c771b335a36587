// The KLUB display: what it shows (a list of items tests can read) and its drawing
// with the engine's 3-D text and models.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/clock.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/klub.h"
#include "equipment/panel_registries.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"
#include "world/scenario.h"

namespace {

constexpr int32_t kGreen = 0x33FF33;
constexpr int32_t kRed = 0x3333FF;
constexpr int32_t kYellow = 0x33FFFF;
constexpr int32_t kStationColour = 0x00BBFF;
constexpr double kDegrees = std::numbers::pi / 180.0;

// Numbers of up to three digits are shown with leading zeros.
std::string ThreeDigits(int64_t v) {
    std::string text = std::to_string(v);
    // Negative values are not padded: 7 gives "007", 1234 stays "1234", −5 stays "−5".
    if (v >= 0 && text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text;
}

std::string TwoDigits(int32_t v) {
    return v >= 0 && v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}

int32_t EntryOf(const std::vector<uint16_t>& list, int32_t index) {
    // An index outside the list gives 0; element 0 is never read.
    if (index < 1 || static_cast<size_t>(index) >= list.size()) return 0;
    return list[static_cast<size_t>(index)];
}

bool Blinking() {
    // Switches on and off as |cos(4·ClockSeconds)| rounds to 1 or 0.
    return RoundHalfEven(std::fabs(std::cos(4.0 * ClockSeconds))) == 1;
}

TKlubItem TextItem(float x, float y, float z, float scale, int32_t colour, std::string text,
                   int32_t font = MainFont) {
    TKlubItem item;
    item.X = x;
    item.Y = y;
    item.Z = z;
    item.Scale = scale;
    item.Colour = colour;
    item.Intensity = KlubBrightness;
    item.Font = font;
    item.Text = std::move(text);
    return item;
}

TKlubItem ModelItem(float x, float y, float z, float scale, int32_t model, int32_t texture) {
    TKlubItem item;
    item.Kind = TKlubItem::kModel;
    item.X = x;
    item.Y = y;
    item.Z = z;
    item.Scale = scale;
    item.Model = model;
    item.Texture = texture;
    return item;
}

// A "." on the dial at speed s, on the ellipse of radii rx and rz.
TKlubItem DialDot(double s, double rx, double rz, int32_t colour) {
    // The dial angle is turned into a position measured from 252°, so speed 0 sits at 252° on an
    // ellipse centred at z 0.23.
    const double a = (252.0 - KlubSpeedToAngle(static_cast<float>(s))) * kDegrees;
    return TextItem(static_cast<float>(rx * std::cos(a) - 0.005), 0.001f,
                    static_cast<float>(rz * std::sin(a) + 0.23), 0.035f, colour, ".");
}

std::string PressureText(double p) {
    // With KlubPascal 1 the value is shown divided by 10 with two decimals, otherwise with one.
    return KlubPascal == 1 ? FormatReal(p / 10.0, 2) : FormatReal(p, 1);
}

// The last timetable stop within 29 segments of the train.
const TTimetableEntry* NearStop() {
    const TTimetableEntry* found = nullptr;
    // Scans the whole timetable, so the last stop in range wins; entry 0 is skipped.
    for (size_t i = 1; i < Timetable.size(); ++i)
        if (std::abs(Timetable[i].StopSegment - CurrentSegment) <= 29) found = &Timetable[i];
    return found;
}

void AddStatusRow(std::vector<TKlubItem>& items, float pressure) {
    double first = 0.0;
    if (LocoSectionCount >= 1) {
        const TCarBrakeUnit& unit = LocoSections[0].BrakeUnit;
        // Shows the first section's cylinder pressure when KlubShowCylinder is 1, otherwise its
        // brake pipe pressure.
        first = KlubShowCylinder == 1 ? unit.BrakeCylinder.Pressure : unit.BrakePipe.Pressure;
    }
    std::string track = std::to_string(KlubTrackNumber);
    // A track sign of 255 adds no suffix.
    if (KlubTrackSign == 1)
        track += "ПР";
    else if (KlubTrackSign == 0)
        track += "НП";
    const std::string texts[] = {PressureText(first), PressureText(pressure),
                                 KlubTrackData == 1 ? "ЭК" : std::to_string(AlsnFrequency), track,
                                 FormatReal(TrainAcceleration, 1)};
    // The offsets add up, placing the five texts at x −0.092, −0.067, −0.024, −0.004 and 0.029.
    const double offsets[] = {0.0, 0.025, 0.043, 0.02, 0.033};
    double x = -0.092;
    for (size_t i = 0; i < 5; ++i) {
        x += offsets[i];
        items.push_back(TextItem(static_cast<float>(x), 0.001f, 0.1215f, 0.011f, kGreen, texts[i]));
    }
}

} // namespace

float KlubSpeedToAngle(float speed) {
    // The speed is rounded to the nearest 5 km/h, at 1.2° each. From 45 to 95 the scale is
    // stretched and from 95 to 145 compressed: 70 gives (70 + 6.25) × 1.2 = 91.5. The parts meet
    // at 95 (129°) and at 145 (174°).
    const double v = 5.0 * static_cast<double>(RoundHalfEven(std::fabs(speed) / 5.0));
    double angle = v * 1.2;
    if (v > 45.0 && v <= 95.0)
        angle = (v + (v - 45.0) / 4.0) * 1.2;
    else if (v > 95.0 && v < 145.0)
        angle = (v + (145.0 - v) / 4.0) * 1.2;
    return static_cast<float>(angle);
}

std::vector<TKlubItem> KlubDisplayItems(uint8_t speedShown, int8_t direction, float pressure) {
    std::vector<TKlubItem> items;
    const double wheelKmh = std::fabs(KlubWheelSpeedKmh());
    const int64_t speed = RoundHalfEven(wheelKmh);
    // The speed is steady while more than 3 below the permitted speed, otherwise it blinks:
    // permitted 80 and speed 78 blinks.
    if (KlubPermittedSpeed - speed > 3 || Blinking())
        items.push_back(
            TextItem(-0.011f, 0.001f, 0.237f, 0.02f, kGreen, ThreeDigits(speed), Font3D));
    if (direction != 0)
        items.push_back(
            TextItem(-0.005f, 0.001f, 0.1885f + 0.003f * direction, 0.035f, kGreen, "."));
    if (speedShown == 1) {
        items.push_back(
            TextItem(-0.011f, 0.001f, 0.213f, 0.02f, kRed, ThreeDigits(KlubPermittedSpeed)));
        const float lightZ[] = {0.182f, 0.194f, 0.209f, 0.223f, 0.236f};
        // Lights 1..5 pick one of five heights and common models 10 to 14.
        if (CabSignalLight >= 1 && CabSignalLight <= 5)
            items.push_back(ModelItem(-0.0865f, 0.0f, lightZ[CabSignalLight - 1], 0.89f,
                                      EntryOf(CommonModels, 9 + CabSignalLight),
                                      EntryOf(CommonTextures, 26)));
        items.push_back(DialDot(KlubPermittedSpeed, 0.0549, 0.045, kRed));
        // The target mark needs a target above 5, below the permitted speed, and a set target
        // point.
        if (KlubTargetSpeed > 5 && KlubTargetSpeed < KlubPermittedSpeed && KlubTargetPoint > 0)
            items.push_back(DialDot(KlubTargetSpeed, 0.0549, 0.045, kYellow));
    }
    if (KlubTrackData == 1)
        if (const TTimetableEntry* stop = NearStop())
            items.push_back(TextItem(-0.026f, 0.001f, 0.301f, 0.011f, kStationColour,
                                     CutChars(stop->StationName, 8)));
    if (KlubShuntingMode == 1)
        items.push_back(TextItem(0.068f, 0.001f, 0.323f, 0.012f, kGreen, "М"));
    else
        items.push_back(TextItem(0.068f, -0.001f, 0.311f, 0.012f, kGreen, "П"));
    items.push_back(TextItem(0.021f, 0.001f, 0.301f, 0.011f, kGreen,
                             TwoDigits(ClockHour) + ":" + TwoDigits(ClockMinute) + ":" +
                                 TwoDigits(ClockSecond)));
    if (IsWriteStrip != 0) items.push_back(TextItem(0.067f, 0.001f, 0.296f, 0.01f, kGreen, "oo"));
    AddStatusRow(items, pressure);
    if (KlubTrackData == 1)
        items.push_back(TextItem(-0.072f, 0.001f, 0.301f, 0.011f, kGreen,
                                 FormatReal(TrainChainage / 1000.0, 3)));
    // Dots every 4 km/h up to the speed truncated to 5: 23 km/h ends at 20, giving six dots at 0,
    // 4 … 20.
    const double barEnd = 5.0 * std::trunc(wheelKmh / 5.0);
    for (int32_t v = 0; v <= barEnd; v += 4) items.push_back(DialDot(v, 0.0486, 0.037, kGreen));
    if (VigilanceAlarm == 1) {
        TKlubItem lamp = ModelItem(-0.016f, 0.0f, 0.0f, 0.0f, EntryOf(CommonModels, 3),
                                   EntryOf(CommonTextures, 26));
        lamp.Colour = 0xFFFFFF;
        // The vigilance lamp is full while EpkArmed is 0, and pulses with |cos(4t)| once it is
        // armed.
        lamp.Intensity = EpkArmed == 0 ? 255
                                       : static_cast<int32_t>(RoundHalfEven(
                                             std::fabs(std::cos(4.0 * ClockSeconds)) * 255.0));
        items.push_back(lamp);
    }
    items.push_back(TextItem(-0.092f, 0.001f, 0.143f, 0.011f, kGreen, KlubLine1));
    // The three lines share one position; the prompt and the input are pushed right by 11 and 52
    // spaces.
    items.push_back(
        TextItem(-0.092f, 0.001f, 0.143f, 0.011f, kGreen, std::string(11, ' ') + KlubPrompt));
    items.push_back(
        TextItem(-0.092f, 0.001f, 0.143f, 0.011f, kGreen, std::string(52, ' ') + KlubInput));
    return items;
}

namespace {

bool KlubEngineBound() {
    // Every engine function used in drawing must be bound, otherwise nothing is drawn.
    return BeginObj3D && EndObj3D && Position3D && RotateX && RotateZ && Scale3D && SetTexture &&
           Color3D && Write3D && DrawModel;
}

void DrawItem(const TKlubItem& item) {
    BeginObj3D();
    Position3D(item.X, item.Y, item.Z);
    if (item.Kind == TKlubItem::kText) {
        RotateX(-90.0f);
        Scale3D(item.Scale);
        SetTexture(0);
        Color3D(item.Colour, item.Intensity, 0, 0.0f);
        Write3D(item.Font, item.Text.c_str());
    } else {
        // For models, a scale or colour of 0 leaves the engine's current setting in place.
        if (item.Scale != 0.0f) Scale3D(item.Scale);
        if (item.Colour != 0) Color3D(item.Colour, item.Intensity, 0, 0.0f);
        SetTexture(item.Texture);
        DrawModel(item.Model, 0, 1);
    }
    EndObj3D();
}

} // namespace

void KlubProcess(uint8_t speedShown, uint8_t powered, int8_t direction, float x, float y, float z,
                 float angle, float pressure) {
    // The keypad runs first, even when the display is unpowered or the engine is unbound.
    KlubKeypadStep(IsLeftMouseButtonPressed != nullptr && IsLeftMouseButtonPressed());
    if (!KlubEngineBound()) return;
    BeginObj3D();
    Position3D(x, y, z);
    RotateZ(angle);
    // Without power the placed object stays empty.
    if (powered == 1)
        for (const TKlubItem& item : KlubDisplayItems(speedShown, direction, pressure))
            DrawItem(item);
    EndObj3D();
}
