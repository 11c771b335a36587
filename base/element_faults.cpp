/*
 * Slot 0 holds an empty placeholder, so fault k sits at index k and ElementFaultCount equals size
 * minus one.
 */
#include "base/element_faults.h"

std::vector<TElementFault> ElementFaults(1);
int32_t ElementFaultCount = 0;

void AddElementFault(int32_t id, uint8_t mode, int16_t delay) {
    ++ElementFaultCount;
    ElementFaults.push_back({mode, id, delay});
}

void ResetElementFaults() {
    ElementFaults.assign(1, TElementFault{});
    ElementFaultCount = 0;
}
