#include "base/train_keys.h"

#include "base/clock.h"
#include "base/field_table.h"
#include "base/settings.h"
#include "base/settings_checks.h"
#include "base/text.h"
#include "base/unit_facts.h"

#include <algorithm>
#include <type_traits>

std::string StartMeterWhere = "Settings.ini";

void ReadTrainKeys(const TTrainKeySource& source) {
    const std::string& where = source.Where;
    // The value of `key` by its row, `low` and `high` narrowing the row's range for this
    // train; false when the source leaves the variable as it is.
    const auto read = [&](const char* key, auto& variable, std::optional<double> low = {},
                          std::optional<double> high = {}) {
        TFieldRow row = SettingRow(key);
        if (low) row.Low = *low;
        const std::optional<std::string> written = source.Value(key);
        double used = 0.0;
        if (written)
            used = FieldRealValue(row, where, *written, high);
        else if (source.AbsentTakesStartValue)
            used = StartValue(row, high);
        else
            return false;
        using TVariable = std::remove_reference_t<decltype(variable)>;
        variable = static_cast<TVariable>(used);
        if (source.Used) source.Used(key, used);
        return true;
    };

    // A multiple unit runs at least its two head cars and a car between, with at least
    // one motor car, and has running gear for no more motor cars than it has cars.
    const TUnitFacts* unit = FindUnitFacts(source.Unit);
    const bool multipleUnit = unit != nullptr && unit->MultipleUnit;
    const double fewestCars = multipleUnit ? 3 : 0;
    const double fewestMotorCars = multipleUnit ? 1 : 0;
    const bool wagons = read("WagonsAmount", WagonsAmount, fewestCars);
    // A count given alone is checked against the settings' share of special cars too.
    if (!read("WagonsWithCondition", WagonsWithCondition, fewestMotorCars, WagonsAmount) &&
        wagons) {
        TFieldRow condition = SettingRow("WagonsWithCondition");
        condition.Low = fewestMotorCars;
        WagonsWithCondition =
            FieldIntValue(condition, where, std::to_string(WagonsWithCondition), WagonsAmount);
    }
    read("BrakePressureOn100", BrakePressureOn100);
    read("Adhesion", Adhesion);
    read("CompoundPercent", CompoundPercent);
    read("WheelDiametr", WheelDiametr);
    read("SpeedometerWearFactor", SpeedometerWearFactor);
    // The minute gives way to the hour so that the clock's seconds stay within 32 bits,
    // also where this source gives the hour alone.
    const bool hour = read("Hour", ClockHour);
    TFieldRow minuteRow = SettingRow("Minute");
    const TClockFieldRange minutes =
        ClockFieldRange(3600.0 * ClockHour, 60, minuteRow.Low, minuteRow.High);
    if (!read("Minute", ClockMinute, minutes.Low, minutes.High) && hour) {
        minuteRow.Low = minutes.Low;
        ClockMinute = FieldIntValue(minuteRow, where, std::to_string(ClockMinute), minutes.High);
    }
    // The clock restarts at the whole minute of the hour and minute now in force.
    ClockSeconds = 3600.0 * ClockHour + 60.0 * ClockMinute;
    PublishClock();
    // Checked against the route's track when the train is placed.
    if (read("StartMeter", StartMeter)) StartMeterWhere = where;
    read("ChargingPressure", ChargingPressure);
    read("TMdensity", TMdensity);
    if (const std::optional<std::string> written = source.Value("NoAir")) {
        NoAir = static_cast<uint8_t>(ReadInt(*written) & 0xFF);
        CheckFlagValue(where, "NoAir", *written, TFlagRead::LowByteOne);
    } else if (source.AbsentTakesStartValue) {
        NoAir = 0;
    }

    // A scenario read before any settings (tests, fuzzing) finds these at 0: the
    // corrections' values, as an absent key gives them.
    if (WheelDiametr <= 0) WheelDiametr = 1200;
    if (SpeedometerWearFactor <= 0) SpeedometerWearFactor = 1;

    NonCompoundPercent = 1.0 - CompoundPercent;
    // An unknown type is refused by ReadSettings; its factor is the common one till then.
    const double wheelBase = unit != nullptr ? unit->WheelFactorBase : 1200.0;
    WheelFactor = wheelBase > 0.0 ? wheelBase / WheelDiametr : 1.0;
}
