// Instructor events: numbered state bytes that the instructor's keys, the random
// events and the scenario switch, and that the whole simulator reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TInstructorEvent {
    uint8_t Key1 = 0; // virtual-key codes of the hot-key pair; 0 = none
    uint8_t Key2 = 0;
    uint8_t State = 0; // 0 off, 1 on; some readers use 2 as a further stage
    std::string Name;  // at most 20 characters
};

// 1-based: event n is element n, in registration order.
extern std::vector<TInstructorEvent> InstructorEvents;
extern int32_t InstructorEventCount;

// Numbers of the events the code addresses directly (registration order).
enum : int32_t {
    kEventStrelka = 1,
    kEventNoSignal = 16,
    kEventSignalRed = 17,
    kEventSignalYellow = 18,
    kEventSignalGreen = 19,
    kEventResetTraffic = 39,
    kEventTrafficFaster = 40,
    kEventTrafficSlower = 41,
    kEventOncomingUnit = 43,
    kEventPetarda = 47,
    kEventEnterSignal = 57,
    kEventExitSignal = 58,
    kEventRunawayWagons = 68,
    kEventRemoval = 69,
    kInstructorEventTotal = 75,
};

// Appends an event with State 0; the name is cut to 20 characters.
void AddInstructorEvent(const std::string& name, uint8_t key1, uint8_t key2);
// The 75 events in their fixed order; once, by the init callback.
void RegisterInstructorEvents();
// Number of the first event with this name, 0 when there is none.
int32_t InstructorEventByName(const std::string& name);
// True for 1..InstructorEventCount: the only numbers that may index the table.
bool IsInstructorEvent(int32_t number);
// State of event n; 0 for a number that names no event.
uint8_t EventState(int32_t number);
// Sets the state of event n; a number that names no event changes nothing.
void SetEventState(int32_t number, uint8_t state);
inline bool EventOn(int32_t number) {
    return EventState(number) != 0;
}

void ResetInstructorEvents();
