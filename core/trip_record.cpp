/*
 * Writes the trip record as CP1251 text. OpenTripRecord creates the file under "strips" and writes
 * the header. WriteTripLine turns the current readings into TTripValues and appends a line only
 * when TripLineDue finds a change against TripLast. CloseTripRecord appends the energy meters, the
 * faults that have come due and the jumpers. Every write goes through Put, which does nothing
 * while no file is open, so calls before opening or after closing write nothing. ResetTripRecord
 * clears the shared state, including the once-a-run flags for clamped speeds and limits.
 */
#include "core/trip_record.h"

#include "base/clock.h"
#include "base/files.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "base/unit_facts.h"
#include "core/init.h"
#include "core/readings.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

TTripValues TripLast;
uint8_t TripLinePending = 0;
int32_t TripDistanceOffset = 0;

namespace {

std::FILE* tripFile = nullptr;
std::string tripName;       // the open record's file, as messages name it
std::string tripPath;       // ... and resolved
// Set only when create_directories reports that it made the folder, so DiscardTripRecord never
// removes a folder that was there before the run.
std::string tripFolderMade; // "strips" when this run made it, else empty
// A speed or a limit the record could not hold is named once a run.
bool speedCut = false, limitCut = false;

void Put(const std::string& utf8) {
    if (!tripFile) return;
    // The text is converted from UTF-8 before writing, so the file holds CP1251 bytes and not the
    // source's UTF-8.
    const std::string bytes = Utf8ToCp1251(utf8);
    std::fwrite(bytes.data(), 1, bytes.size(), tripFile);
}

// Some units' speedometers read more than the wheel speed (the unit's row says how much).
double SpeedFactor() {
    return CurrentUnitFacts().TripSpeedFactor;
}

// Node of terminal `index`; 0 for an index that names no terminal (a wire being dragged).
int32_t TerminalNode(int32_t index) {
    // Both TerminalCount and the vector's size bound the index, and index 0 is rejected too; the
    // trailer skips any jumper end that maps to 0.
    if (index < 1 || index > TerminalCount || static_cast<size_t>(index) >= Terminals.size())
        return 0;
    return Terminals[static_cast<size_t>(index)].NodeId;
}

// The record keeps a speed in 16 bits: a value beyond them (a limit of 21845 km/h or more
// on a unit whose speedometer reads 1.5 times) keeps the nearest they hold, named once.
int16_t Recorded16(double value, const char* field, bool& named) {
    constexpr int64_t kLow = std::numeric_limits<int16_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int16_t>::max();
    // Example: 30000.4 rounds to 30000 and is kept as it is; 40000 clamps to 32767, and the first
    // time this happens in a run a load error names both the rounded value and the kept one.
    const int64_t rounded = RoundHalfEven(value);
    const int64_t kept = std::clamp(rounded, kLow, kHigh);
    if (kept != rounded && !named) {
        named = true;
        AddLoadError(tripName + ": " + field + "=" + FormatInt(rounded) + " вне " +
                     FormatInt(kLow) + ".." + FormatInt(kHigh) + ", взято " + FormatInt(kept));
    }
    return static_cast<int16_t>(kept);
}

TTripValues CurrentValues() {
    TTrainReadings r;
    GatherTrainReadings(r);
    TTripValues v;
    // Readings that are absent become 0. The offset shifts the odometer: 1200 m with an offset of
    // 500 is recorded as 1700.
    v.Distance = Odometer + TripDistanceOffset;
    v.Speed = Recorded16(r.WheelSpeedKmh.value_or(0.0) * SpeedFactor(), "скорость", speedCut);
    v.Limit = Recorded16(r.SpeedLimit.value_or(0.0) * SpeedFactor(), "ограничение", limitCut);
    v.Epk = static_cast<uint8_t>(r.EpkArmed.value_or(0));
    v.Signal = static_cast<uint8_t>(r.CabSignal.value_or(0));
    v.Pressure = static_cast<float>(r.BrakePipe.value_or(0.0));
    v.Tag = static_cast<uint8_t>(TrackTagFlag);
    return v;
}

} // namespace

std::string TripHeaderText(const std::string& date, const std::string& time) {
    TTrainReadings r;
    GatherTrainReadings(r);
    // The mass is the section mass times the section count, plus the train mass; for example, 100
    // * 2 + 3000 gives 3200.
    const int64_t mass = static_cast<int64_t>(SectionMass) * r.Motion.SectionCount + TrainMass;
    std::string text = date + " " + time + "\r\n";
    text += LangText(26) + " " + student + "\r\n";
    const TUnitFacts* unit = FindUnitFacts(LocomotiveType);
    // An unknown locomotive type gets a row of underscores instead of a name.
    text += std::string(unit != nullptr ? unit->TripName : "_______") + "\r\n";
    // The axle count is taken as four per wagon.
    text += FormatInt(WagonsAmount) + " " + LangText(9) + " " + FormatInt(mass) + "," +
            FormatInt(4 * WagonsAmount) + " " + LangText(51) + "\r\n";
    text += RoutePath + "," + (Route == 1 ? LangText(41) : LangText(42)) + "\r\n";
    text += FormatInt(RoundHalfEven(r.StartChainage.value_or(0.0))) + " " + LangText(25);
    // Sceneries 0 to 3 use language texts 52 to 55; any higher scenery writes SceneryName.
    text += scenery <= 3 ? LangText(52 + scenery) : SceneryName;
    return text + "\r\n";
}

bool TripLineDue(const TTripValues& now, const TTripValues& last, bool pending, double wheelFactor,
                 int32_t clockMinute) {
    // A line is forced when pending is set. It is also due when the speed moves by more than
    // wheelFactor (40 to 42 with a factor of 1), when the pressure moves by more than 0.05, or
    // when the EPK, signal, tag or limit changes. Throughout clock minute 29 it is due at every
    // step. Clock is not compared.
    return pending || std::abs(now.Speed - last.Speed) > wheelFactor || now.Epk != last.Epk ||
           now.Signal != last.Signal || std::fabs(now.Pressure - last.Pressure) > 0.05 ||
           now.Tag != last.Tag || clockMinute == 29 || now.Limit != last.Limit;
}

std::string TripLineText(const TTripValues& v) {
    // Fields are joined by semicolons, with a trailing one after the last field; distance and
    // pressure are written with two decimals.
    return FormatReal(v.Distance, 2) + ";" + FormatInt(v.Speed) + ";" + FormatInt(v.Epk) + ";" +
           FormatInt(v.Signal) + ";" + FormatInt(v.Clock) + ";" + FormatReal(v.Pressure, 2) + ";" +
           FormatInt(v.Tag) + ";" + FormatInt(v.Limit) + ";";
}

std::string TripTrailerText() {
    std::string text = LangText(85);
    for (int i = 0; i < std::min<int>(LocoSectionCount, kMaxLocoSections); ++i)
        text += FormatInt(RoundHalfEven(LocoSections[static_cast<size_t>(i)].EnergyMeter)) + " ";
    text += LangText(86) + "\r\n" + LangText(87);
    // Only faults whose delay has run down to 0 are listed, each as text 88 + mode followed by the
    // element id; faults still counting down are left out.
    for (int32_t f = 1; f <= ElementFaultCount && static_cast<size_t>(f) < ElementFaults.size();
         ++f) {
        const TElementFault& fault = ElementFaults[static_cast<size_t>(f)];
        if (fault.Delay == 0) text += LangText(88 + fault.Mode) + " " + FormatInt(fault.Id) + ";";
    }
    text += " " + LangText(92);
    for (int32_t j = 1; j <= std::min(JumperCount, kMaxJumpers); ++j) {
        const int32_t a = TerminalNode(Jumpers[static_cast<size_t>(j)].A);
        const int32_t b = TerminalNode(Jumpers[static_cast<size_t>(j)].B);
        // A jumper is listed as "node x node" only when both ends sit on terminals and join
        // different nodes.
        if (a != 0 && b != 0 && a != b) text += FormatInt(a) + "x" + FormatInt(b) + ";";
    }
    return text;
}

void OpenTripRecord() {
    // Opening again while a record is open keeps the first file.
    if (tripFile) return;
    std::error_code ec;
    const std::string folder = ResolvePath("strips");
    if (std::filesystem::create_directories(folder, ec)) tripFolderMade = folder;
    // The name comes from the current date and time, with a backslash separator.
    tripName = "strips\\" + ShortDateText() + "_" + LongTimeText() + ".dat";
    tripPath = ResolvePath(tripName);
    tripFile = std::fopen(tripPath.c_str(), "wb");
    if (!tripFile) {
        AddLoadError("не удалось создать файл поездки " + tripName);
        return;
    }
    Put(TripHeaderText(ShortDateText(), LongTimeText()));
}

void WriteTripLine() {
    if (!tripFile) return;
    TTripValues now = CurrentValues();
    if (!TripLineDue(now, TripLast, TripLinePending == 1, WheelFactor, ClockMinute)) return;
    TripLinePending = 0;
    // The clock's seconds are kept within 32 bits where they are set.
    now.Clock = RoundToInt(ClockSeconds);
    // TripLast changes only when a line is written. Changes are therefore measured against the
    // last written line, so a slow pressure drift builds up until it passes 0.05.
    TripLast = now;
    Put(TripLineText(now) + "\r\n");
}

void CloseTripRecord() {
    if (!tripFile) return;
    Put(TripTrailerText());
    std::fclose(tripFile);
    // Clearing the handle makes later writes, closes and discards do nothing with this file.
    tripFile = nullptr;
}

void DiscardTripRecord() {
    if (tripFile) {
        std::fclose(tripFile);
        tripFile = nullptr;
        std::error_code ec;
        // Errors from the removal are ignored.
        std::filesystem::remove(tripPath, ec);
    }
    // Only an empty folder goes: remove() leaves one that holds earlier records.
    std::error_code ec;
    if (!tripFolderMade.empty()) std::filesystem::remove(tripFolderMade, ec);
    tripFolderMade.clear();
}

void ResetTripRecord() {
    if (tripFile) std::fclose(tripFile);
    tripFile = nullptr;
    tripFolderMade.clear();
    // The clamp messages can appear again in the next run, and TripLast is cleared, so that run's
    // first line is compared with zeros.
    speedCut = limitCut = false;
    TripLast = {};
    TripLinePending = 0;
    TripDistanceOffset = 0;
}
