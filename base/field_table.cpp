#include "base/field_table.h"

#include "base/clock.h"
#include "base/load_errors.h"
#include "base/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace {

using enum TOutside;
constexpr TFieldType kInt = TFieldType::Int;
constexpr TFieldType kReal = TFieldType::Real;
constexpr double kIntMin = std::numeric_limits<int32_t>::min();
constexpr double kIntMax = std::numeric_limits<int32_t>::max();
constexpr double kI16Min = std::numeric_limits<int16_t>::min();
constexpr double kI16Max = std::numeric_limits<int16_t>::max();
constexpr double kRealMin = std::numeric_limits<double>::lowest();
constexpr double kRealMax = std::numeric_limits<double>::max();

// Rows are grouped by file; a file's rows keep the order of its fields.
constexpr TFieldRow kRows[] = {
    // ---- Settings.ini, and the scenario header's first line, which may give the same keys
    // clang-format off

    // An absent key takes the Fallback without a word: the start value the file format
    // gives it (0, or the wheel's and the speedometer's corrections, the engine's window).
    // The wagon table's size.
    {.File = "Settings.ini", .Field = "WagonsAmount", .Type = kInt, .Low = 0, .High = 100,
     .Outside = Nearest},
    // At most the wagons in the train (narrowed by the reading).
    {.File = "Settings.ini", .Field = "WagonsWithCondition", .Type = kInt, .Low = 0, .High = 100,
     .Outside = Nearest},
    // Tonnes of shoe pressure per 100 t of wagon: 33 freight, 60 passenger.
    {.File = "Settings.ini", .Field = "BrakePressureOn100", .Type = kInt, .Low = 0, .High = 1000,
     .Outside = Nearest},
    {.File = "Settings.ini", .Field = "Adhesion", .Type = kReal, .Low = 0, .High = 1,
     .Outside = Nearest},
    // The share of wagons with composite shoes.
    {.File = "Settings.ini", .Field = "CompoundPercent", .Type = kReal, .Low = 0, .High = 1,
     .Outside = Nearest},
    // A wheel of a few millimetres would turn a thousand times too fast.
    {.File = "Settings.ini", .Field = "WheelDiametr", .Type = kInt, .Low = 500, .High = 2000,
     .Outside = Fallback, .Fallback = 1200},
    // The needle moves in steps of the factor (0 and below: 1). A step wider than the
    // smaller dial (150 km/h) leaves the needle at 0 below half of it and past the dial
    // above: no speed on the dial at all.
    {.File = "Settings.ini", .Field = "SpeedometerWearFactor", .Type = kInt, .Low = 1,
     .High = 150, .Outside = Nearest, .Fallback = 1},
    // No wrap at reading: 25 h runs to the first step past midnight, a minute of -5 is
    // five before the hour. The seconds of each (3600 h, 60 min) stay within 32 bits, and
    // the minute is narrowed so that their sum does too.
    {.File = "Settings.ini", .Field = "Hour", .Type = kInt, .Low = -kClockHourLimit,
     .High = kClockHourLimit, .Outside = Nearest},
    {.File = "Settings.ini", .Field = "Minute", .Type = kInt, .Low = -kClockMinuteLimit,
     .High = kClockMinuteLimit, .Outside = Nearest},
    // 16 bits; window sizes the engine can open (kMorvaneWindowMin..Max), else its default.
    {.File = "Settings.ini", .Field = "ScreenWidth", .Type = kInt, .Low = 64, .High = 16384,
     .Outside = Fallback, .Fallback = 1024, .Bits = 16},
    {.File = "Settings.ini", .Field = "ScreenHeight", .Type = kInt, .Low = 64, .High = 16384,
     .Outside = Fallback, .Fallback = 768, .Bits = 16},
    // Hz in 16 bits, any of which the engine takes; 0 leaves the display's own.
    {.File = "Settings.ini", .Field = "ScreenFrequency", .Type = kInt, .Low = 0, .High = 65535,
     .Outside = Nearest, .Bits = 16},
    // A segment; checked against the track when the train is placed.
    {.File = "Settings.ini", .Field = "StartMeter", .Type = kInt, .Low = 1, .High = kIntMax,
     .Outside = Nearest, .Fallback = 1},
    // kgf/cm2 of the brake pipe.
    {.File = "Settings.ini", .Field = "ChargingPressure", .Type = kReal, .Low = 0, .High = 10,
     .Outside = Nearest},
    // A unit's code in 16 bits: one no unit has is refused by the start's checks.
    {.File = "Settings.ini", .Field = "LocomotiveType", .Type = kInt, .Low = 0, .High = 65535,
     .Outside = Refuse, .Bits = 16},
    {.File = "Settings.ini", .Field = "Route", .Type = kInt, .Low = 1, .High = 2,
     .Outside = Refuse},
    // The brake pipe's leak.
    {.File = "Settings.ini", .Field = "TMdensity", .Type = kReal, .Low = 0, .High = 10,
     .Outside = Nearest},
    // 0..3 the free runs' traffic, above 3 a scenario; its low byte.
    {.File = "Settings.ini", .Field = "scenery", .Type = kInt, .Low = 0, .High = 255,
     .Outside = Nearest, .Bits = 8},
    // Tonnes, as the console's "weight" takes them.
    {.File = "Settings.ini", .Field = "FreightWeight", .Type = kInt, .Low = 0, .High = 20000,
     .Outside = Nearest},
    // kgf/cm2 the wagons' brake pipe and reservoirs start with.
    {.File = "Settings.ini", .Field = "TMPressure", .Type = kReal, .Low = 0, .High = 10,
     .Outside = Nearest},
    // Sent to the other players: its low 16 bits.
    {.File = "Settings.ini", .Field = "TrainNum", .Type = kInt, .Low = 0, .High = 65535,
     .Outside = Nearest, .Bits = 16},
    // A port a socket can have, else the server's own (kNetPort).
    {.File = "Settings.ini", .Field = "NetPort", .Type = kInt, .Low = 1, .High = 65535,
     .Outside = Fallback, .Fallback = 7691},
    // The desk's parallel port, /dev/parportN.
    {.File = "Settings.ini", .Field = "LptPort", .Type = kInt, .Low = 0, .High = 255,
     .Outside = Nearest},

    // clang-format on
    // ---- The scenario: the header's second line and every section
    // clang-format off

    // Header line 2: the exit signal's time (hours past 23 lie past midnight) and the
    // random faults' chances in 10000 a second, their low 16 bits kept as a signed number
    // (below 1 never, from 10000 every second).
    {.File = "scenario", .Field = "ExitHour", .Type = kInt, .Low = kIntMin, .High = kIntMax,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "ExitMinute", .Type = kInt, .Low = kIntMin, .High = kIntMax,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "TroubleRate1", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "TroubleRate2", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "TroubleRate3", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "TroubleRate4", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "TroubleRate5", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "TroubleRate6", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "TroubleRate7", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "TroubleRate8", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "TroubleRate9", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "TroubleRate10", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    // A switch, read leniently: any number but 0 forbids clearing faults (the reader names
    // a whole number other than 0 and 1); none is 0.
    {.File = "scenario", .Field = "FaultResetLocked", .Type = kInt, .Low = 0, .High = 1,
     .Outside = Nearest, .EmptyIsFallback = true},
    // [timetable]: a stop on the track (narrowed to its segments) and times, as fractions
    // of a day (a time past 24 hours or 60 minutes runs on into the next).
    {.File = "scenario", .Field = "StopSegment", .Type = kInt, .Low = 1, .High = kIntMax,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "ArrivalHour", .Type = kInt, .Low = kIntMin, .High = kIntMax,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "ArrivalMinute", .Type = kInt, .Low = kIntMin, .High = kIntMax,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "ArrivalSecond", .Type = kInt, .Low = kIntMin, .High = kIntMax,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "DepartureHour", .Type = kInt, .Low = kIntMin, .High = kIntMax,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "DepartureMinute", .Type = kInt, .Low = kIntMin,
     .High = kIntMax, .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "DepartureSecond", .Type = kInt, .Low = kIntMin,
     .High = kIntMax, .Outside = Refuse, .Strict = true},
    // [restrictions]: segments (those off the track are passed over) and km/h kept in 16
    // bits; the speed readers take a limit below 1 as none, so a negative one, or one
    // that 16 bits turn negative, would lift the limit it sets. A 0 written means no
    // limit there (the reader names it).
    {.File = "scenario", .Field = "RestrictionFirst", .Type = kInt, .Low = kIntMin,
     .High = kIntMax, .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "RestrictionLimit", .Type = kInt, .Low = 0, .High = kI16Max,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "RestrictionLast", .Type = kInt, .Low = kIntMin,
     .High = kIntMax, .Outside = Refuse, .Strict = true},
    // [loc_troubles]: a circuit node or air volume, the fault's mode (open, closed, no
    // minus, vented: each names its own text in the trip record) and its delay in
    // seconds, its low 16 bits kept as a signed number (0 or less: in effect at once).
    {.File = "scenario", .Field = "FaultElement", .Type = kInt, .Low = kIntMin, .High = kIntMax,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "FaultMode", .Type = kInt, .Low = 0, .High = 3,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "FaultDelay", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    // [static]: metres along the track from the train (any finite distance: the walk stops
    // at the track's end, which the reader names), to its right and up.
    {.File = "scenario", .Field = "StaticDistance", .Type = kReal, .Low = kRealMin,
     .High = kRealMax, .Outside = Nearest},
    {.File = "scenario", .Field = "StaticLateral", .Type = kReal, .Low = -1000, .High = 1000,
     .Outside = Nearest},
    {.File = "scenario", .Field = "StaticHeight", .Type = kReal, .Low = -1000, .High = 1000,
     .Outside = Nearest, .EmptyIsFallback = true},
    // [removal traffic]: a segment in 16 bits (below 0: behind the own train; narrowed to
    // the track), km/h or below 0 seconds to wait, its low 16 bits kept as a signed number
    // (40000 waits 25536 s); metres between vehicles, also in [oncoming traffic], walked
    // along the track every frame: no train is 10 km between two of its vehicles.
    {.File = "scenario", .Field = "RemovalSegment", .Type = kInt, .Low = -32767, .High = 32767,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "RemovalSpeed", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "VehicleSpacing", .Type = kReal, .Low = -10000, .High = 10000,
     .Outside = Nearest, .EmptyIsFallback = true, .Strict = true},
    // [oncoming traffic]: the number shown, its low 16 bits as a signed number, the time
    // it sets off (past 23 hours: after midnight), km/h, and the metres the own train has
    // come when it appears.
    {.File = "scenario", .Field = "TrainNumber", .Type = kInt, .Low = kI16Min, .High = kI16Max,
     .Outside = Nearest, .Strict = true, .Bits = 16, .SignedBits = true},
    {.File = "scenario", .Field = "OncomingHour", .Type = kInt, .Low = kIntMin, .High = kIntMax,
     .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "OncomingMinute", .Type = kInt, .Low = kIntMin,
     .High = kIntMax, .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "OncomingSpeed", .Type = kInt, .Low = kIntMin,
     .High = kIntMax, .Outside = Refuse, .Strict = true},
    {.File = "scenario", .Field = "TriggerDistance", .Type = kInt, .Low = kIntMin,
     .High = kIntMax, .Outside = Refuse, .Strict = true},
    // [troubles], read leniently: a trouble at a place off the track or an event that
    // does not exist is left out; a state's low 8 bits; a delay the saved state keeps.
    {.File = "scenario", .Field = "TroubleSegment", .Type = kInt, .Low = 1, .High = 32767,
     .Outside = SkipLine},
    {.File = "scenario", .Field = "TroubleEvent", .Type = kInt, .Low = 1, .High = 255,
     .Outside = SkipLine},
    {.File = "scenario", .Field = "TroubleState", .Type = kInt, .Low = 0, .High = 255,
     .Outside = Nearest, .Bits = 8},
    {.File = "scenario", .Field = "TroubleDelay", .Type = kInt, .Low = -1e9, .High = 1e9,
     .Outside = Nearest},
    // [branch_tracks], read leniently: the stretch's end segment (0 opens a new first
    // stretch; segments off the track are neither shifted nor tagged, so any end before
    // it acts as -1 and any past it as the count + 1, narrowed so), the sideways shift of
    // the track's points in metres, and the segment of an exit signal: the field "-N"
    // read whole, its sign only marking it.
    {.File = "scenario", .Field = "BranchEnd", .Type = kInt, .Low = -1, .High = kIntMax,
     .Outside = Nearest},
    {.File = "scenario", .Field = "BranchShift", .Type = kReal, .Low = -1e7, .High = 1e7,
     .Outside = Nearest},
    {.File = "scenario", .Field = "BranchSignal", .Type = kInt, .Low = 1, .High = kIntMax,
     .Outside = Nearest, .Fallback = 1, .SizeOnly = true},
    // clang-format on

    // ---- The route: route*.trk, svetofor*.dat, speeds*.dat, objects.ref, traffic.ref,
    //      route*.map
    // Points are kept as floats: far beyond any route (10000 km) they lose every metre.
    {.File = "route*.trk", .Field = "field 1 (start x)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 2 (start y)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 3 (start z)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 4 (end x)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 5 (end y)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.trk", .Field = "field 6 (end z)", .Type = kReal, .Low = -1e7, .High = 1e7},
    // A segment of the file (up to its count), or -1 / -2 for none; 0 names no segment
    // and neither does the other end's "none" (the reader refuses both).
    {.File = "route*.trk",
     .Field = "field 7 (previous segment)",
     .Type = kInt,
     .Low = -1,
     .High = kIntMax},
    {.File = "route*.trk",
     .Field = "field 8 (next segment)",
     .Type = kInt,
     .Low = -2,
     .High = kIntMax},
    // Its low 8 bits are kept (281 is kind 25, -1 kind 255); empty or no number is 0.
    {.File = "route*.trk",
     .Field = "field 10 (catenary)",
     .Type = kInt,
     .Low = 0,
     .High = 255,
     .Outside = Nearest,
     .EmptyIsFallback = true,
     .Bits = 8},
    // Metres along the line, any 32-bit value; empty or no number is 0.
    {.File = "route*.trk",
     .Field = "field 11 (distance mark)",
     .Type = kInt,
     .Low = kIntMin,
     .High = kIntMax,
     .Outside = Nearest,
     .EmptyIsFallback = true},
    // Only segments 1 .. count - 1 take a limit (the reader narrows the top): an end
    // outside them is passed over, the line limits the rest. 0 and the track's count, which
    // say "from the start" and "to the end", are read without a word; no number reads 0,
    // which is passed over as well, so it takes 1.
    {.File = "speeds*.dat",
     .Field = "first segment",
     .Type = kInt,
     .Low = 1,
     .High = kIntMax,
     .Outside = Nearest,
     .Fallback = 1},
    {.File = "speeds*.dat",
     .Field = "last segment",
     .Type = kInt,
     .Low = 1,
     .High = kIntMax,
     .Outside = Nearest,
     .Fallback = 1},
    // A limit is kept in 16 bits, and no train runs above 400 km/h. A speed that is no
    // number would read 0 and lift the limit: the line is left out.
    {.File = "speeds*.dat",
     .Field = "speed",
     .Type = kInt,
     .Low = 0,
     .High = 400,
     .Outside = SkipLine},
    // Any 32-bit value: the walk to a signal stops at the track's ends, so a segment off
    // the track is named by the reader, never refused (signals are numbered by their
    // lines); no number is 0.
    {.File = "svetofor*.dat",
     .Field = "segment",
     .Type = kInt,
     .Low = kIntMin,
     .High = kIntMax,
     .Outside = Nearest},
    // Placed objects are floats too; an angle beyond 1e7 degrees keeps no whole degree.
    {.File = "route*.map", .Field = "field 2 (x)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 3 (y)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 4 (z)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 5 (angle x)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 6 (angle y)", .Type = kReal, .Low = -1e7, .High = 1e7},
    {.File = "route*.map", .Field = "field 7 (heading)", .Type = kReal, .Low = -1e7, .High = 1e7},
    // The label line of a "light" is its lamp's range (an engine light's 16-bit intensity,
    // 100 when empty), of an "an_p" assembly its arms, each one more model drawn a frame.
    {.File = "route*.map",
     .Field = "light range",
     .Type = kInt,
     .Low = 0,
     .High = 32767,
     .Outside = Nearest,
     .Fallback = 100,
     .EmptyIsFallback = true},
    {.File = "route*.map",
     .Field = "an_p arms",
     .Type = kInt,
     .Low = 0,
     .High = 100,
     .Outside = Nearest,
     .Fallback = 0},

    // ---- The saved state, fonts, the language file, sheets and circuit files

    // saved.sc1 and saved.sc2 are taken whole or not at all: any field off its range ends
    // the start. The counts are narrowed to the route and scenario the file continues.
    // Any time the clock can hold: past midnight (24 in the step that passes it, more
    // before the first step) or before it, as the settings may start it. The minute and
    // the second then give way to keep the clock's seconds within 32 bits, named.
    {.File = "saved.sc*",
     .Field = "час",
     .Low = -kClockHourLimit,
     .High = kClockHourLimit,
     .Strict = true},
    {.File = "saved.sc*",
     .Field = "минута",
     .Low = -kClockMinuteLimit,
     .High = kClockMinuteLimit,
     .Strict = true},
    {.File = "saved.sc*", .Field = "секунда", .Low = kIntMin, .High = kIntMax, .Strict = true},
    {.File = "saved.sc*", .Field = "сегмент поезда", .Low = 1, .High = kIntMax, .Strict = true},
    {.File = "saved.sc*", .Field = "пункт расписания", .Low = 1, .High = kIntMax, .Strict = true},
    {.File = "saved.sc*",
     .Field = "сегмент попутного поезда",
     .Low = 0,
     .High = kIntMax,
     .Strict = true},
    // Its low 8 bits.
    {.File = "saved.sc*",
     .Field = "встречный поезд",
     .Low = 0,
     .High = 255,
     .Strict = true,
     .Bits = 8},
    // Metres, rounded into 32 bits (with 501 more) by the whistle's rule.
    {.File = "saved.sc*", .Field = "пробег", .Type = kReal, .Low = -2e9, .High = 2e9},
    {.File = "saved.sc*",
     .Field = "положение крана локомотива",
     .Low = -1,
     .High = 4,
     .Strict = true},
    {.File = "saved.sc*", .Field = "скорость", .Type = kReal, .Low = -2000, .High = 2000},
    // Points in 32 bits, with room for any award that follows.
    {.File = "saved.sc*", .Field = "оценка", .Low = -2e9, .High = 2e9, .Strict = true},
    // Seconds left, in 32 bits; fog and rain troubles gain their index on every restore.
    // An empty line keeps the scenario's delay.
    {.File = "saved.sc*",
     .Field = "задержка",
     .Low = -2e9,
     .High = 2e9,
     .EmptyIsFallback = true,
     .Strict = true},

    // The engine's font description: the engine, below this layer, reads it itself, and
    // ParseMvf refuses outside these ranges (its MvfMinPixels..MvfMaxPixels); the field
    // table's test reads the ends through it.
    {.File = "font.mvf", .Field = "size", .Low = 4, .High = 256, .Strict = true},
    {.File = "font.mvf", .Field = "width", .Low = 4, .High = 256, .Strict = true},

    // The number before a text's '.' only shows where a line went missing: a text is
    // taken by its place, so the reader narrows the range to the line's place and a
    // number other than it is named with the place.
    {.File = "lang\\*",
     .Field = "номер",
     .Low = 1,
     .High = 200,
     .Outside = Fallback,
     .Fallback = 1},

    // A unit's laid-out sheets: a field off its range ends the unit's start (read without
    // the unit, its line is left out). Pages and coordinates are narrowed to the unit's.
    {.File = "sheets.dat", .Field = "node", .Low = 1, .High = 9000001, .Strict = true},
    {.File = "sheets.dat", .Field = "kind", .Low = 0, .High = 6, .Strict = true},
    {.File = "sheets.dat", .Field = "page", .Low = 1, .High = 255, .Strict = true},
    {.File = "sheets.dat", .Field = "x", .Low = 0, .High = 32767, .Strict = true},
    {.File = "sheets.dat", .Field = "y", .Low = 0, .High = 32767, .Strict = true},

    // A unit's circuit table, one row per kind of column: a number off its range ends the
    // unit's start. Node ids as kMaxCircuitNodeId, groups as kMaxCircuitGroups, control
    // positions as the closed-in table (equipment/circuit.h, include/circuit_records.h).
    {.File = "circuit.txt", .Field = "node", .Low = 1, .High = 9000001, .Strict = true},
    {.File = "circuit.txt", .Field = "parent", .Low = -9000001, .High = 9000001, .Strict = true},
    {.File = "circuit.txt", .Field = "coil", .Low = 1, .High = 9000001, .Strict = true},
    {.File = "circuit.txt", .Field = "control", .Low = 1, .High = 9000001, .Strict = true},
    {.File = "circuit.txt", .Field = "position", .Low = -2, .High = 13, .Strict = true},
    {.File = "circuit.txt", .Field = "load", .Low = 0, .High = 255, .Strict = true},
    {.File = "circuit.txt", .Field = "click", .Low = 0, .High = 255, .Strict = true},
    {.File = "circuit.txt", .Field = "page", .Low = 1, .High = 255, .Strict = true},
    {.File = "circuit.txt", .Field = "link", .Low = 1, .High = 9000001, .Strict = true},
    {.File = "circuit.txt", .Field = "group", .Low = 1, .High = 13, .Strict = true},
    {.File = "circuit.txt", .Field = "delay", .Low = 0, .High = 255, .Strict = true}, // solves
    {.File = "circuit.txt", .Field = "hold", .Low = 1, .High = 9000001, .Strict = true},
    {.File = "circuit.txt", .Field = "variant", .Low = 0, .High = 255, .Strict = true},
    {.File = "circuit.txt", .Field = "digit", .Low = 0, .High = 9, .Strict = true},
    {.File = "circuit.txt", .Field = "place", .Low = 1, .High = 7, .Strict = true},
};

// The rows by file and field, made once.
const std::unordered_map<std::string, const TFieldRow*>& RowIndex() {
    static const auto index = [] {
        std::unordered_map<std::string, const TFieldRow*> rows;
        for (const TFieldRow& row : FieldTable()) {
            std::string key(row.File);
            key += '\n';
            key += row.Field;
            if (!rows.emplace(key, &row).second)
                throw std::logic_error("field table: " + key + " twice");
        }
        return rows;
    }();
    return index;
}

// What a field's text holds by the files' readings: a number (and whether more text
// follows it), or none.
struct TWritten {
    bool Number = false;
    bool Trailing = false;
    bool Finite = true;
    double Value = 0.0; // beyond the 32 bits of an integer it keeps its sign and size
};

TWritten ReadWritten(std::string_view text, TFieldType type) {
    if (type == TFieldType::Int) {
        const TIntReading reading = ReadIntChecked(text);
        return {.Number = reading.Number, .Trailing = reading.Trailing, .Value = reading.Whole};
    }
    const TRealReading reading = ReadRealChecked(text);
    return {.Number = reading.Number,
            .Trailing = reading.Trailing,
            .Finite = reading.Finite,
            .Value = reading.Value};
}

std::string RangeText(const TFieldRow& row, double low, double high) {
    return FieldUsedText(low, row.Type) + ".." + FieldUsedText(high, row.Type);
}

void AddReason(std::string& reasons, std::string_view reason) {
    if (!reasons.empty()) reasons += ", ";
    reasons += reason;
}

// At most `bytes` bytes of a UTF-8 text, cut before a character, never inside one.
std::string_view CutAtCharacter(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

// The low bits of an integer value as the row keeps them, of the nearest 32-bit value to
// one beyond 32 bits (2147483648 keeps the bits of 2147483647).
double LowBits(double value, const TFieldRow& row) {
    const uint8_t bits = row.Bits;
    if (bits == 0 || bits >= 32) return value;
    const auto whole = static_cast<int64_t>(std::clamp(value, kIntMin, kIntMax));
    const uint64_t span = uint64_t{1} << bits;
    const uint64_t kept = static_cast<uint64_t>(whole) & (span - 1);
    if (row.SignedBits && kept >= span / 2)
        return static_cast<double>(static_cast<int64_t>(kept) - static_cast<int64_t>(span));
    return static_cast<double>(kept);
}

// The value to use, or nullopt for a line left out; names what is not used as written.
std::optional<double> FieldValue(const TFieldRow& row, const TFieldPlace& place,
                                 std::string_view text, std::optional<double> high) {
    const double low = row.Low;
    const double top = high ? std::min(row.High, *high) : row.High;
    const std::string_view field = Trimmed(text);
    if (field.empty() && row.EmptyIsFallback) return row.Fallback;
    const bool integer = row.Type == TFieldType::Int;
    const TWritten written = ReadWritten(field, row.Type);
    // `words` names every way the value differs from the text; `fault` says the value
    // cannot be used as read and goes by the row's Outside.
    std::string words;
    bool fault = false;
    bool unread = false;     // the text is no number of the row's type
    bool readAsZero = false; // ... which the integer reading takes as 0
    std::optional<double> used = row.SizeOnly ? std::fabs(written.Value) : written.Value;
    const auto faultOf = [&](std::string_view word) {
        AddReason(words, word);
        fault = true;
    };
    // The integer reading gives 0 for a text with no number at its start; a row that
    // leaves lines out or refuses them keeps its word for it (a speed of 0 is no limit).
    const bool noNumberIsZero =
        integer && !row.Strict && (row.Outside == Nearest || row.Outside == Fallback);
    if (field.empty() || !written.Number) {
        const std::string_view word =
            field.empty() ? "пусто" : (integer ? "не целое число" : "не число");
        if (noNumberIsZero) {
            AddReason(words, word);
            used = 0.0;
            readAsZero = true;
        } else {
            faultOf(word);
            used.reset();
            unread = true;
        }
    } else if (!written.Finite) {
        faultOf("не конечное число");
        used.reset();
        unread = true;
    } else if (written.Trailing) {
        const std::string_view word =
            integer && field.find('.') != field.npos ? "не целое число" : "лишнее после числа";
        if (integer && !row.Strict) {
            AddReason(words, word); // the value the integer reading gives is used
        } else {
            faultOf(word);
            unread = true;
        }
    }
    if (used && integer && row.Bits != 0) {
        const double kept = LowBits(*used, row);
        if (kept != *used) AddReason(words, "взяты младшие " + std::to_string(row.Bits) + " бит");
        used = kept;
    }
    if (used && (*used < low || *used > top)) {
        if (readAsZero)
            fault = true; // named as no number, and taken by Outside as before
        else
            faultOf("вне " + RangeText(row, low, top));
    }
    if (words.empty()) return used;

    std::string message = ": ";
    message += row.Field;
    message += '=';
    message += VisibleControls(CutAtCharacter(text, 40));
    message += ' ';
    message += words;
    if (fault) {
        switch (row.Strict && unread ? Refuse : row.Outside) {
        case Refuse:
            message.insert(0, place.Refused);
            AddLoadError(message);
            throw std::runtime_error(message);
        case SkipLine:
            AddLoadError(std::string(place.Taken) + message + ", " +
                         std::string(kFieldLineLeftOut));
            return std::nullopt;
        case Nearest:
            used = used ? std::clamp(*used, low, std::max(low, top)) : row.Fallback;
            break;
        case Fallback:
            used = row.Fallback;
            break;
        }
        // A fallback is in range by the table's own test; a narrowed range may still cut it.
        used = std::clamp(*used, low, std::max(low, top));
    }
    AddLoadError(std::string(place.Taken) + message + ", взято " + FieldUsedText(*used, row.Type));
    return used;
}

} // namespace

std::span<const TFieldRow> FieldTable() {
    return kRows;
}

const TFieldRow& FieldRow(std::string_view file, std::string_view field) {
    std::string key(file);
    key += '\n';
    key += field;
    const auto& index = RowIndex();
    const auto found = index.find(key);
    if (found == index.end())
        throw std::logic_error("field table: no row for " + std::string(file) + " " +
                               std::string(field));
    return *found->second;
}

std::optional<int32_t> FieldInt(const TFieldRow& row, std::string_view where,
                                std::string_view written, std::optional<double> high) {
    return FieldInt(row, TFieldPlace{where, where}, written, high);
}

std::optional<int32_t> FieldInt(const TFieldRow& row, const TFieldPlace& place,
                                std::string_view written, std::optional<double> high) {
    const std::optional<double> value = FieldValue(row, place, written, high);
    if (!value) return std::nullopt;
    // The table's integer ranges lie within 32 bits, so the value used does too.
    return static_cast<int32_t>(std::clamp(*value, kIntMin, kIntMax));
}

std::optional<double> FieldReal(const TFieldRow& row, std::string_view where,
                                std::string_view written, std::optional<double> high) {
    return FieldValue(row, TFieldPlace{where, where}, written, high);
}

std::optional<double> FieldReal(const TFieldRow& row, const TFieldPlace& place,
                                std::string_view written, std::optional<double> high) {
    return FieldValue(row, place, written, high);
}

int32_t FieldIntValue(const TFieldRow& row, std::string_view where, std::string_view written,
                      std::optional<double> high) {
    return FieldIntValue(row, TFieldPlace{where, where}, written, high);
}

int32_t FieldIntValue(const TFieldRow& row, const TFieldPlace& place, std::string_view written,
                      std::optional<double> high) {
    if (row.Outside == SkipLine)
        throw std::logic_error("field table: " + std::string(row.Field) + " leaves lines out");
    return *FieldInt(row, place, written, high);
}

double FieldRealValue(const TFieldRow& row, std::string_view where, std::string_view written,
                      std::optional<double> high) {
    return FieldRealValue(row, TFieldPlace{where, where}, written, high);
}

double FieldRealValue(const TFieldRow& row, const TFieldPlace& place, std::string_view written,
                      std::optional<double> high) {
    if (row.Outside == SkipLine)
        throw std::logic_error("field table: " + std::string(row.Field) + " leaves lines out");
    return *FieldReal(row, place, written, high);
}

std::string FieldUsedText(double value, TFieldType type) {
    if (type == TFieldType::Int) return std::to_string(static_cast<int64_t>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

bool NoteUnendedLastLine(bool endsInsideLine, std::string_view file, size_t lineNumber) {
    if (!endsInsideLine || lineNumber == 0) return false;
    AddLoadError(std::string(file) + ": line " + std::to_string(lineNumber) + ": " +
                 std::string(kUnendedLastLine));
    return true;
}

void ReportNoRows(std::string_view file, std::string_view what) {
    AddLoadError(std::string(file) + ": " + std::string(what));
}
