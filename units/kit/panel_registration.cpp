/*
 * Turns a unit's definition tables into cab, panel, sound and fault registrations, one loader per
 * row kind, each walking its span in order and calling the matching Add* function. Several loaders
 * then patch the entry just added: they copy pictures from an earlier entry, then load the row's
 * own pictures over them. They find that entry at index CabControlCount, PanelSwitchCount or
 * PanelDoorCount. Random start states are drawn only where a row asks for them, so the rows' order
 * and content decide which draws a seeded load consumes.
 */
#include "units/kit/panel_registration.h"

#include "base/engine_loads.h"
#include "base/random.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/sound.h"

#include <algorithm>

// Any backslash marks the name as carrying its own folder, and it is returned unchanged; otherwise
// "tumb0.bmp" with folder "vl82" becomes "data\vl82\tumb0.bmp".
std::string UnitPicture(std::string_view folder, const char* name) {
    if (std::string_view(name).find('\\') != std::string_view::npos) return name;
    return "data\\" + std::string(folder) + "\\" + name;
}

void LoadSounds(std::span<const TSoundDef> sounds) {
    for (const TSoundDef& s : sounds) SoundLoadWav(s.File, s.Slot, s.Loop, s.Gain);
}

namespace {

// The rule sets the position, then Max caps it only when Max is above 0; with Max 1, a Random20
// draw of 7 becomes 1.
int32_t StartPosition(const TControlDef& c) {
    int32_t start = c.Start;
    switch (c.Rule) {
    case TStartRule::Fixed:
        break;
    case TStartRule::Random20:
        start = Random(20);
        break;
    case TStartRule::Coin:
        start = Random(2);
        break;
    case TStartRule::Random20Reversed:
        // Any nonzero draw gives 0, so the control starts at 1 only on a draw of 0.
        start = Random(20) > 0 ? 0 : 1;
        break;
    case TStartRule::Rare:
        // A RareOdds of 0 skips the draw, so the row keeps Start and consumes no random number; a
        // kRareCoin RareStart takes a second draw.
        if (c.RareOdds > 0 && Random(c.RareOdds) == c.RareDraw)
            start = c.RareStart == kRareCoin ? Random(2) : c.RareStart;
        break;
    }
    if (c.Max > 0 && start > c.Max) start = c.Max;
    return start;
}

} // namespace

// A row whose When returns false is skipped before any draw. Otherwise the steps run in this
// order: position, registration, PicturesOf copy, own pictures, then Then, so Then sees the
// control fully set up.
void AddControls(std::span<const TControlDef> controls, std::string_view folder) {
    for (const TControlDef& c : controls) {
        if (c.When != nullptr && !c.When()) continue;
        const int32_t start = StartPosition(c);
        AddCabControl(c.Id, static_cast<int8_t>(start), c.Key, c.Max, c.View, c.X, c.Y, c.Scale);
        // A refused add leaves an older control at this index, and the Id check skips the pictures
        // and the Then step for it.
        TCabControl& added = CabControls[static_cast<size_t>(CabControlCount)];
        if (added.Id != c.Id) continue; // refused by a full registry
        added.ClickKind = c.Click;
        if (c.PicturesOf != 0) {
            if (const TCabControl* source = FindCabControl(c.PicturesOf)) {
                // The source's pictures from position first on land at positions 0 on; the clamp
                // keeps the copy inside the array, and a first equal to the count copies nothing.
                const int first = std::clamp<int>(c.PicturesOfFirst, 0, kCabControlTextureCount);
                std::copy(std::begin(source->Textures) + first, std::end(source->Textures),
                          added.Textures);
            }
        }
        // Only the positions the row names are loaded, with the row's ColourKey, and they
        // overwrite anything PicturesOf copied there.
        for (int p = 0; p < kCabControlTextureCount; ++p)
            if (c.Pictures[p] != nullptr)
                added.Textures[p] = static_cast<uint16_t>(
                    PanelEngineLoadTexture(UnitPicture(folder, c.Pictures[p]), 0, c.ColourKey));
        if (c.Then != nullptr) c.Then();
    }
}

void AddPanelViews(std::span<const TViewDef> views, std::string_view folder) {
    for (size_t k = 0; k < views.size(); ++k) {
        const TViewDef& v = views[k];
        // The first view's parent is forced to 0 whatever its row says; a null picture is passed
        // as an empty name.
        AddPanelView(k == 0 ? 0 : v.Parent, v.X1, v.Y1, v.X2, v.Y2,
                     v.Picture != nullptr ? UnitPicture(folder, v.Picture) : std::string(),
                     v.Caption);
    }
}

void AddAnimatedDevices(std::span<const TDeviceDef> devices, std::string_view folder) {
    for (const TDeviceDef& d : devices)
        AddAnimatedDevice(d.Minus ? NodeMinusRef(d.Node) : NodePlusRef(d.Node), d.X, d.Y, d.View,
                          d.Base != nullptr ? UnitPicture(folder, d.Base) : std::string(), d.Scale,
                          d.Alpha);
}

void AddSwitches(std::span<const TSwitchDef> switches, std::string_view folder) {
    for (const TSwitchDef& s : switches) {
        // An unchanged count means the switch was refused, and nothing below is touched.
        const int32_t before = PanelSwitchCount;
        AddPanelSwitch(s.Id, s.View, s.HasOn, s.HasOff, s.ClosesNode, s.X, s.Y, s.Scale);
        if (PanelSwitchCount == before) continue; // refused by a full registry
        TPanelSwitch& added = PanelSwitches[static_cast<size_t>(PanelSwitchCount)];
        // The entry at count - 1 is the switch registered just before this one; on the first
        // switch the flag does nothing.
        if (s.PreviousPictures && PanelSwitchCount > 1) {
            const TPanelSwitch& previous = PanelSwitches[static_cast<size_t>(PanelSwitchCount - 1)];
            std::copy(std::begin(previous.Textures), std::end(previous.Textures), added.Textures);
        }
        for (int k = 0; k < kSwitchTextureCount; ++k)
            if (s.Pictures[k] != nullptr)
                added.Textures[k] = static_cast<uint16_t>(
                    PanelEngineLoadTexture(UnitPicture(folder, s.Pictures[k]), 0, s.ColourKey));
        // Random(20) is drawn only for rows with OffDraw 0 or more.
        if (s.OffDraw >= 0 && Random(20) == s.OffDraw) added.State = kSwitchOff;
    }
}

void AddDoors(std::span<const TDoorDef> doors, std::string_view folder) {
    // Carried across rows: a door without a picture gets the last one loaded, or 0 if none has
    // been.
    uint16_t picture = 0;
    for (const TDoorDef& d : doors) {
        const uint8_t state = d.Start == TDoorStart::Random20 ? Random(20) : 1;
        AddPanelDoor(state, d.View, d.X1, d.Y1, d.X2, d.Y2, d.Node, d.Sliding);
        if (d.Picture != nullptr)
            picture = LoadTextureAuto(UnitPicture(folder, d.Picture), 0, d.ColourKey);
        PanelDoors[static_cast<size_t>(PanelDoorCount)].Texture = picture;
    }
}

void AddPanelRelays(std::span<const TRelayDef> relays) {
    for (const TRelayDef& r : relays)
        AddPanelRelay(r.Node, r.X, r.Y,
                      static_cast<uint8_t>(r.Random     ? Random(20)
                                           : r.StartsOn ? 1
                                                        : 0),
                      r.View, r.Kind, r.Scale);
}

void AddFaultCandidates(std::span<const TFaultDef> faults, bool withOptional) {
    for (const TFaultDef& f : faults)
        if (!f.Optional || withOptional) AddFaultCandidate(f.Node, f.Mode);
}

void AddHeatedElements(std::span<const THeatDef> elements) {
    for (const THeatDef& h : elements)
        AddHeatedElement(h.View, h.X1, h.Y1, h.X2, h.Y2, h.Heat, h.Cool, h.Node,
                         h.Fan == 0   ? TByteRef{}
                         : h.FanMinus ? NodeMinusRef(h.Fan)
                                      : NodePlusRef(h.Fan));
}

void AddTerminals(std::span<const TTerminalDef> terminals, uint8_t view) {
    for (const TTerminalDef& t : terminals) AddTerminal(t.X, t.Y, t.Node, view, t.Radius);
}
