// The VL82's drive through the program from its reset state: prepared by the hint line
// on 27.5 kV, notched through the starting resistance, across the dead section with the
// main switches and line breakers open, and under power again on 3.3 kV.
#include <gtest/gtest.h>

#include "base/unit_facts.h"
#include "unit_drive.h"

namespace {

constexpr const char* kScript = "demo/scripts/drive_vl82.txt";

class Vl82DriveTest : public UnitDriveTest {
protected:
    void SetUp() override {
        UnitDriveTest::SetUp();
        PrepareRun("Settings_vl82.ini");
    }
};

// What the hint line asks, in this order, from the reset state to ready.
const std::vector<std::string> kPreparation = {
    "Включите цепи управления тяговым режимом Shift+5",
    "Поднимите токоприёмник Shift+U, Shift+O",
    "Установите реверсивную рукоятку в положение «Вперёд» W",
    "Включите цепи управления Shift+J",
    "Включите главный выключатель Shift+P, K",
    "Включите быстродействующий выключатель Shift+T, Y",
    "Включите мотор-компрессор Shift+C",
    "Откройте разобщительный кран крана машиниста Shift+L",
    "Включите ключ ЭПК Shift+N",
    "Включите вспомогательные машины Shift+F",
    "Включите вспомогательные машины Shift+R",
    "Локомотив готов к движению",
};
// Across the dead section and onto direct current.
const std::vector<std::string> kChangeOfSystem = {
    "Главный выключатель отключён: верните контроллер в нулевую позицию Shift+D, D",
    "Включите главный выключатель Shift+P, K",
    "Локомотив готов к движению",
};

TEST_F(Vl82DriveTest, AcrossTheDeadSectionOntoDirectCurrent) {
    const TUnitFacts& unit = *FindUnitFacts(882);
    const bool whole = kDriveHorizon <= 0;
    const std::vector<TTraceRow> trace =
        RunScript(SourcePath(kScript),
                  whole ? std::vector<std::string>{}
                        : std::vector<std::string>{"--until", std::to_string(kDriveHorizon)});
    ASSERT_GT(trace.size(), 100u);
    auto at = [&](double seconds) -> const TTraceRow& { return At(trace, seconds); };
    EXPECT_EQ(HintsInOrder(trace, kPreparation), kPreparation.size());

    // Ready on the alternating-current stretch: the pipe charged, the main reservoir
    // full, the starting resistance as loaded (no grouping yet), standing.
    const TTraceRow& ready = at(85);
    EXPECT_NEAR(Num(ready, "line_voltage"), 27.5, 0.01);
    EXPECT_NEAR(Num(ready, "brake_pipe"), 5.0, 0.1);
    EXPECT_GT(Num(ready, "main_reservoir"), 8.0);
    EXPECT_EQ(Num(ready, "controller_position"), 20.0);
    EXPECT_EQ(Num(ready, "speed"), 0.0);
    EXPECT_EQ(Num(ready, "brake_cylinder"), 0.0);

    // Notching, one position every 2 s from 86 s: position 1 puts all 14 ohms in, each
    // further position takes resistance out (never back in) down to 0 at 25, with the
    // current within the overload relays' 700 A; 26 regroups the motors (3.5 ohms).
    EXPECT_EQ(Num(at(87), "controller_position"), 14.0);
    EXPECT_GT(Num(at(87), "motor_current_axle1"), 200.0);
    double resistance = 14.0, peak = 0.0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time");
        if (t < 87 || t > 136) continue;
        const double r = Num(row, "controller_position");
        EXPECT_LE(r, resistance) << "at " << t;
        resistance = r;
        EXPECT_GT(Num(row, "motor_current_axle1"), 150.0) << "at " << t;
        peak = std::max(peak, Num(row, "motor_current_axle1"));
    }
    EXPECT_EQ(resistance, 0.0);
    EXPECT_GT(peak, unit.Demo.Drive.PeakCurrentMin);
    EXPECT_LE(peak, unit.Demo.Drive.PeakCurrentMax);
    EXPECT_EQ(Num(at(138), "controller_position"), 3.5);
    double score = 0;
    for (const TTraceRow& row : trace) {
        const double t = Num(row, "time");
        EXPECT_LE(Num(row, "speed"), DemoSpeedLimit(static_cast<int>(Num(row, "segment"))) + 1);
        EXPECT_LT(Num(row, "motor_current_axle1"), 700.0) << "at " << t;
        if (t >= 20) {
            EXPECT_GT(Num(row, "epk_chamber"), 1.5) << "EPK released at " << t;
        }
        EXPECT_GE(Num(row, "score"), score) << "score fell at " << t;
        score = Num(row, "score");
    }
    EXPECT_GE(score, 1.0); // the departure whistle
    if (!whole) return;

    // The dead section: no line, no current, the controller asked back; on 3.3 kV the
    // hint asks for K until it is pressed.
    EXPECT_EQ(HintsInOrder(trace, kChangeOfSystem), kChangeOfSystem.size());
    for (const TTraceRow& row : trace) {
        const int segment = static_cast<int>(Num(row, "segment"));
        if (segment >= 151 && segment <= 160) {
            EXPECT_EQ(Num(row, "line_voltage"), 0.0);
            EXPECT_EQ(Num(row, "motor_current_axle1"), 0.0) << "at " << row.at("time");
        }
    }
    EXPECT_GE(Num(at(150), "speed"), unit.Demo.Drive.TopSpeed);
    EXPECT_EQ(at(239).at("hint"), kChangeOfSystem[1]);
    EXPECT_NEAR(Num(at(239), "line_voltage"), 3.3, 0.01);
    EXPECT_EQ(Num(at(239), "motor_current_axle1"), 0.0);
    EXPECT_EQ(at(242).at("hint"), kChangeOfSystem[2]);
    // Under power again on direct current: the resistance coming out, the train
    // gaining speed.
    EXPECT_LT(Num(at(290), "controller_position"), 3.0);
    EXPECT_GT(Num(at(290), "motor_current_axle1"), 100.0);
    EXPECT_GT(Num(at(320), "speed"), Num(at(280), "speed") + 2.0);

    // Traction off and a service application to a stop on the 3.3 kV stretch.
    const TTraceRow& end = trace.back();
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_NEAR(Num(end, "segment"), unit.Demo.Drive.StopSegment, 1);
    EXPECT_NEAR(Num(end, "brake_pipe"), 4.4, 0.15);
    EXPECT_GT(Num(end, "brake_cylinder"), 1.0);
    EXPECT_EQ(Num(end, "motor_current_axle1"), 0.0);
}

} // namespace
