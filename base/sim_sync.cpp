/*
 * Defines the shared mutex and flags; both flags start at 1, with nothing under way.
 */
#include "base/sim_sync.h"

std::atomic<uint8_t> CircuitReady{1};
std::atomic<uint8_t> PhysicsIdle{1};
std::mutex SimMutex;
bool LockstepRun = false;
