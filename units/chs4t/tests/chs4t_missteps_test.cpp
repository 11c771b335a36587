// What the ChS4T's driver must not do, each run through the program from the drive
// script's preparation (its lines before 15 s): the interlocks of the controller, the
// reverser and the main switch, the servo's crank, and the current protection.
#include "unit_drive.h"
#include "units/dispatch.h"

#include <sstream>

namespace {

struct TMisstep {
    const char* Name;
    std::vector<std::string> Lines;
    double Until;
    // What the trace shows at given moments: the controller position (below 0: not
    // checked), whether the supply is on, and the hint (empty: not checked).
    struct TCheck {
        double At;
        double Controller;
        bool SupplyOn;
        const char* Hint = "";
    };
    std::vector<TCheck> Checks;
};

// Four clicks a quarter-tick apart: a push button held for one tick is seen by the
// circuit step, which runs every fourth tick.
std::string PressButton(double t, int x, int y) {
    std::ostringstream out;
    out << t << " mouse " << x << " " << y << "\n";
    for (int k = 1; k <= 4; ++k) out << t + 0.075 * k << " click left\n";
    return out.str();
}

const std::string kLocoBrake = "15.5 key OEM_6 tap\n15.8 key OEM_6 tap\n16.1 key OEM_6 tap";
std::string ShiftP(double t) {
    std::ostringstream out;
    out << t << " key SHIFT down\n" << t + 0.1 << " hold P 1.0\n" << t + 1.5 << " key SHIFT up";
    return out.str();
}

class Chs4tMisstepTest : public UnitDriveTest {};

TEST_F(Chs4tMisstepTest, MisstepsHaveTheirEffect) {
    const char* standing =
        "На локомотивном светофоре красно-жёлтый огонь: будьте готовы остановиться";
    const char* zeroController =
        "Главный выключатель отключён: верните контроллер в нулевую позицию E";
    const char* mainSwitch = "Включите главный выключатель Shift+P";
    const char* protection = "Сработало реле защиты: восстановите его";
    const TMisstep cases[] = {
        // With the reverser in the middle the controller keys do nothing.
        {"controller keys with the reverser in the middle",
         {"16.0 hold A 1", "18.0 hold Q 2", "21.0 hold D 1", "23.0 hold E 1", "25.0 hold A 0.5"},
         27,
         {{26, 0, true, standing}}},
        // S is refused while A holds the handle off zero (Q then still notches), and
        // accepted at zero (after E, D brings the handle off its stop): Q then does nothing.
        {"reverser with the handle off zero",
         {"15.0 hold W 0.1", kLocoBrake, "17.0 hold A 3", "18.0 hold S 0.2", "21.0 hold Q 1",
          "24.0 hold E 2", "26.5 hold D 0.2", "27.5 hold S 0.2", "28.5 hold Q 1"},
         31,
         {{23, 3, true}, {31, 0, true, standing}}},
        // P at position 2 opens the main switch; Shift+P cannot close it until E has
        // brought the controller back to zero.
        {"main switch handle at position 2",
         {"15.0 hold W 0.1", kLocoBrake, "17.0 hold Q 1.1", "20.0 hold P 0.5", ShiftP(23),
          "27.0 hold E 2", ShiftP(31)},
         35,
         {{22, 2, false, zeroController},
          {26, 2, false, zeroController},
          {30, 0, false, mainSwitch},
          {35, 0, true, standing}}},
        // The crank on view 9 (behind its door, whose interlock opens the main switch)
        // turns the servo only with its cock 996 closed: a quarter a click.
        {"servo crank with its cock open",
         {"15.0 click right", "15.5 mouse 600 300", "15.6 click left", "16.5 mouse 110 617",
          "17.0 click left", "17.5 click left", "18.0 click left", "20.0 click right",
          "20.5 mouse 472 247", "20.6 click left", "21.5 mouse 600 300", "21.6 click left",
          "22.5 mouse 110 617", "23.0 click left", "23.5 click left", "24.0 click left"},
         26,
         {{20, 0, false, mainSwitch}, {26, 0.75, false, zeroController}}},
        // Notched to 9 at standstill the motors' current trips the protection relays
        // and the main switch; Shift+P cannot close it until button 850 on view 5
        // (reached by scrolling the plan 260 pixels, 13 ticks) releases the relays.
        {"controller 9 at standstill",
         {"15.0 hold W 0.1", kLocoBrake, "16.4 key OEM_6 tap", "18.0 hold Q 6", "32.0 hold E 2",
          ShiftP(34), "38.0 click right", "38.2 hold RIGHT 0.325", "38.8 mouse 799 300",
          "38.9 click left", PressButton(39.3, 975, 448), "40.0 click right", "40.3 click right",
          ShiftP(41)},
         46,
         {{26, -1, false, protection},
          {38, 0, false, protection},
          {40.5, 0, false, mainSwitch},
          {46, 0, true, standing}}},
    };
    const TUnitFacts& unit = FindUnitRow(621)->Facts;
    PrepareRun(unit.Demo.Settings);
    const std::string preparation = ScriptBefore(SourcePath(unit.Demo.DriveScript), 15);
    for (const TMisstep& c : cases) {
        std::string script = preparation;
        script += VigilancePresses(16, static_cast<int>(c.Until), 0.3);
        for (const std::string& line : c.Lines) script += line + "\n";
        const std::vector<TTraceRow> trace = RunLines(script, c.Until);
        ASSERT_FALSE(trace.empty()) << c.Name;
        for (const TMisstep::TCheck& check : c.Checks) {
            const TTraceRow& row = At(trace, check.At);
            if (check.Controller >= 0) {
                EXPECT_EQ(Num(row, "controller_position"), check.Controller)
                    << c.Name << " at " << check.At;
            }
            EXPECT_EQ(Num(row, "supply_voltage") > 20.0, check.SupplyOn)
                << c.Name << " at " << check.At;
            if (*check.Hint != '\0') {
                EXPECT_EQ(row.at("hint"), check.Hint) << c.Name << " at " << check.At;
            }
        }
    }
}

} // namespace
