/*
 * Keeps the global 1-based table of instructor events. Element 0 is a placeholder, so event n sits
 * at index n, and InstructorEventCount tracks how many entries follow it. RegisterInstructorEvents
 * appends the rows of kEvents in order, which is what makes the header's numbered constants match
 * their positions. Name lookup scans the table; state reads and writes go through
 * IsInstructorEvent, so a number outside 1..count never indexes the vector. ResetInstructorEvents
 * returns the table to the placeholder alone, after which registration can run again.
 */
#include "base/instructor_events.h"

#include "base/text.h"

// One empty element from the start, so the count always equals size() minus one.
std::vector<TInstructorEvent> InstructorEvents(1);
int32_t InstructorEventCount = 0;

namespace {

constexpr uint8_t kCtrl = 17;
constexpr uint8_t kMinus = 189;
constexpr uint8_t kEquals = 187;
constexpr uint8_t kBackslash = 220;

struct EventRow {
    const char* name;
    uint8_t key1;
    uint8_t key2;
};

// Digit keys are their ASCII codes; rows without keys have none.
constexpr EventRow kEvents[] = {
    {"strelka", '1', '2'},
    {"ks_rock", '1', '3'},
    {"rail_1500", '1', '4'},
    {"rail_750", kCtrl, '4'},
    {"V_KS_down", kCtrl, '5'},
    {"V_KS_up", kCtrl, '6'},
    {"avto", '1', '7'},
    {"human", '1', '8'},
    {"puteec", kCtrl, '8'},
    {"wagon_1500", '1', '9'},
    {"wagon_750", kCtrl, '9'},
    {"yellow_board", '1', '0'},
    {"nachalo", '1', kMinus},
    {"konec", '1', kEquals},
    {"ponab", '1', kBackslash},
    {"no_signal", '2', '3'},
    {"signal_red", 0, 0},
    {"signal_yellow", 0, 0},
    {"signal_green", 0, 0},
    {"epk", '2', kBackslash},
    {"no_code", 0, 0},
    {"code_red", 0, 0},
    {"code_yellow", 0, 0},
    {"code_green", 0, 0},
    {"kran_over_reduktor", '3', '4'},
    {"kran_slow_down_p", '3', '5'},
    {"kran_quick_down_p", '3', '6'},
    {"brake_release", '3', '7'},
    {"ept_down", '3', '8'},
    {"brake_wags", '3', '9'},
    {"konc_kran", '3', '0'},
    {"low_brake_pressure", '3', kMinus},
    {"fog-", '4', '6'},
    {"fog+", '4', '5'},
    {"adhesion", '4', '7'},
    {"tolk_nz", '4', '8'},
    {"tolk_vp", '4', '9'},
    {"bok_tolk", '4', '0'},
    {"reset_traffic", '5', '6'},
    {"traffic_speed+20", '5', '7'},
    {"traffic_speed-20", '5', '8'},
    {"traf_iskrenie", '5', '9'},
    {"mvps_navstrechu", '5', '0'},
    {"td_prig_down_up", '5', kMinus},
    {"tp_down", '5', kEquals},
    {"tp_up", '5', kBackslash},
    {"petarda", '6', '7'},
    {"signalist_yel_fl", '6', '8'},
    {"signalist_red_fl", '6', '9'},
    {"signalist_stop", '6', '0'},
    {"zaraza", '6', kMinus},
    {"polzun", '6', kEquals},
    {"privod_skor", '6', kBackslash},
    {"ugol_ogr", '7', '8'},
    {"ugol", '7', '9'},
    {"ugol_sosed", '7', '0'},
    {"enter_signal", '7', kMinus},
    {"exit_signal", '7', kEquals},
    {"abnormal_signal", '7', kBackslash},
    {"poezd_iskren", '8', '9'},
    {"rain -", '8', '0'},
    {"rain +", '8', kMinus},
    {"tp1 propyl", '8', kEquals},
    {"tp2 propyl", '8', kBackslash},
    {"perekos opor", '9', '0'},
    {"priglasitelniy", '9', kMinus},
    {"znak_svistok", '9', kEquals},
    {"runaway_wagons", '9', kBackslash},
    {"udalenie", '0', kMinus},
    {"probka_TM", '0', kEquals},
    {"zagraditelniy", '0', kBackslash},
    {"norm svetofor", 0, 0},
    {"norm alsn", 0, 0},
    {"kran_over_zolotnik", 0, 0},
    {"KS_null", 0, 0},
};
// A row added or removed without changing kInstructorEventTotal fails to compile. The order the
// header's numbers rely on is not checked.
static_assert(sizeof kEvents / sizeof kEvents[0] == kInstructorEventTotal);

} // namespace

void AddInstructorEvent(const std::string& name, uint8_t key1, uint8_t key2) {
    TInstructorEvent event;
    event.Key1 = key1;
    event.Key2 = key2;
    event.Name = CutChars(name, 20);
    InstructorEvents.push_back(std::move(event));
    // The count grows with every push, so every number 1..count is a valid index.
    ++InstructorEventCount;
}

void RegisterInstructorEvents() {
    // A second call appends the rows again. InstructorEventByName then still returns the first
    // copy, e.g. "strelka" is found at 1, not at 76.
    for (const EventRow& row : kEvents) AddInstructorEvent(row.name, row.key1, row.key2);
}

int32_t InstructorEventByName(const std::string& name) {
    // Starts at 1 to skip the placeholder, whose empty name would otherwise match an empty query.
    for (int32_t i = 1; i <= InstructorEventCount; ++i)
        if (InstructorEvents[i].Name == name) return i;
    return 0;
}

bool IsInstructorEvent(int32_t number) {
    return number >= 1 && number <= InstructorEventCount;
}

uint8_t EventState(int32_t number) {
    return IsInstructorEvent(number) ? InstructorEvents[number].State : 0;
}

void SetEventState(int32_t number, uint8_t state) {
    if (IsInstructorEvent(number)) InstructorEvents[number].State = state;
}

void ResetInstructorEvents() {
    // assign(1, ...) puts the placeholder back, so indexing stays 1-based after a reset.
    InstructorEvents.assign(1, TInstructorEvent{});
    InstructorEventCount = 0;
}
