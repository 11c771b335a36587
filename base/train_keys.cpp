#include "base/train_keys.h"

#include "base/clock.h"
#include "base/settings.h"
#include "base/settings_checks.h"
#include "base/text.h"
#include "base/unit_facts.h"

#include <algorithm>

std::string StartMeterWhere = "Settings.ini";

void ReadTrainKeys(const TTrainKeySource& source) {
    const std::string& where = source.Where;
    const auto integer = [&](const char* key, const TIntRule& rule, auto& variable) {
        const std::optional<std::string> written = source.Value(key);
        if (!written) return false;
        variable = static_cast<std::remove_reference_t<decltype(variable)>>(
            CheckedIntValue(where, key, *written, rule));
        return true;
    };
    const auto real = [&](const char* key, const TRealRule& rule, auto& variable) {
        const std::optional<std::string> written = source.Value(key);
        if (!written) return;
        variable = static_cast<std::remove_reference_t<decltype(variable)>>(
            CheckedRealValue(where, key, *written, rule));
    };

    // Wagons beyond the wagon table could not be placed or braked. A multiple unit runs
    // at least its two head cars and a car between, with at least one motor car, and has
    // running gear for no more motor cars than it has cars.
    const TUnitFacts* unit = FindUnitFacts(source.Unit);
    const bool multipleUnit = unit != nullptr && unit->MultipleUnit;
    const int32_t fewestCars = multipleUnit ? 3 : 0;
    const bool wagons =
        integer("WagonsAmount", {.Low = fewestCars, .High = kMaxWagons}, WagonsAmount);
    WagonsAmount = std::max(fewestCars, WagonsAmount);
    const int32_t fewestMotorCars = multipleUnit ? 1 : 0;
    const TIntRule condition{.Low = fewestMotorCars,
                             .High = WagonsAmount,
                             .RangeWhy = "вагонов в составе " + std::to_string(WagonsAmount)};
    // A count given alone is checked against the settings' share of special cars too.
    if (!integer("WagonsWithCondition", condition, WagonsWithCondition) && wagons)
        WagonsWithCondition = CheckedIntValue(where, "WagonsWithCondition",
                                              std::to_string(WagonsWithCondition), condition);
    WagonsWithCondition = std::max(fewestMotorCars, WagonsWithCondition);
    integer("BrakePressureOn100", {.SaneLow = 0, .SaneHigh = 1000}, BrakePressureOn100);
    real("Adhesion", {.SaneLow = 0.0, .SaneHigh = 1.0}, Adhesion);
    real("CompoundPercent", {.SaneLow = 0.0, .SaneHigh = 1.0}, CompoundPercent);
    // A wheel of a few millimetres would make the wheels spin a thousand times too fast.
    integer("WheelDiametr",
            {.Fallback = 1200,
             .SaneLow = 500,
             .SaneHigh = 2000,
             .SaneWhy = "не диаметр колеса 500..2000 мм",
             .FallbackOutside = true},
            WheelDiametr);
    // The needle moves in steps of the factor: a step beyond the dial reads 0 at any speed.
    integer("SpeedometerWearFactor",
            {.Fallback = 1,
             .SaneLow = 1,
             .SaneHigh = 20,
             .SaneWhy = "не шаг стрелки 1..20 км/ч",
             .FallbackOutside = true},
            SpeedometerWearFactor);
    if (WheelDiametr <= 0) WheelDiametr = 1200;
    if (SpeedometerWearFactor <= 0) SpeedometerWearFactor = 1;
    // The clock multiplies the hour by 3600 in 32 bits; beyond a day it is kept as the
    // file says, but named.
    integer("Hour",
            {.Low = 0, .High = 99, .SaneLow = 0, .SaneHigh = 23, .SaneWhy = "не час суток 0..23"},
            ClockHour);
    integer(
        "Minute",
        {.Low = 0, .High = 5999, .SaneLow = 0, .SaneHigh = 59, .SaneWhy = "не минута часа 0..59"},
        ClockMinute);
    // The clock restarts at the whole minute of the hour and minute now in force.
    ClockSeconds = 3600.0 * ClockHour + 60.0 * ClockMinute;
    PublishClock();
    // Checked against the route's track when the train is placed.
    if (integer("StartMeter", {}, StartMeter)) StartMeterWhere = where;
    real("ChargingPressure", {.SaneLow = 0.0, .SaneHigh = 10.0, .Single = true}, ChargingPressure);
    real("TMdensity", {.SaneLow = 0.0, .SaneHigh = 10.0, .Single = true}, TMdensity);
    if (const std::optional<std::string> written = source.Value("NoAir")) {
        NoAir = static_cast<uint8_t>(ReadInt(*written) & 0xFF);
        CheckFlagValue(where, "NoAir", *written, TFlagRead::LowByteOne);
    }

    NonCompoundPercent = 1.0 - CompoundPercent;
    // An unknown type is refused by CheckSettings; its factor is the common one till then.
    const double wheelBase = unit != nullptr ? unit->WheelFactorBase : 1200.0;
    WheelFactor = wheelBase > 0.0 ? wheelBase / WheelDiametr : 1.0;
}
