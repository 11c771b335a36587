// Reset of the diesels: the emergency valve closed and the hand brakes released. The
// diesels, the controller and the reverser keep what they had.
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_roles.h"

void Diesel_Reset() {
    if (TAirCock* valve = FindAirCock(2)) valve->State = 0;
    for (int h = 1; h <= HandbrakeCount; ++h) Handbrakes[static_cast<size_t>(h)].Applied = 0;
}
