// What the three cab-signal logics share inside the safety module.
#pragma once

#include <cstdint>

namespace safety_detail {

enum class TCodeVariant { Alsn, Klub };

// Takes a code that differs from the one in use after it has been received for the
// delay; the variant decides what happens while waiting and when it is taken.
void AcceptCode(int32_t code, TCodeVariant variant);
// Calls of vigilance after an acknowledgement on the code in use.
int32_t VigilancePeriod(int32_t codeInUse);

} // namespace safety_detail
