// Receiver frames: the acceptance test, every digit field at every range, and one
// exchange with the input on the clipboard.
#include "core/receiver.h"
#include "platform/clipboard.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::string clipboard;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string frame(reinterpret_cast<const char*>(data), size);
    const bool taken = IsReceiverFrame(frame);
    if (taken && !(frame.starts_with("d9") || frame.starts_with("rc"))) std::abort();
    for (size_t offset = 0; offset <= frame.size() && offset < 80; ++offset) {
        for (int32_t high : {0, 1, 3, 9}) {
            int32_t value = -1;
            if (ReceiverDigit(frame, offset, 0, high, value) && (value < 0 || value > high))
                std::abort();
        }
    }
    TClipboardHooks hooks;
    hooks.Find = [](const std::string&) { return true; };
    hooks.Get = [] { return clipboard; };
    hooks.Set = [](const std::string& text) {
        clipboard = text;
        return true;
    };
    SetClipboardHooks(hooks);
    ResetReceiver();
    clipboard = frame;
    ReceiverExchange(); // nothing to send yet: the clipboard is left alone
    if (ReceiverText != (taken ? frame : "") || clipboard != frame) std::abort();
    ReceiverReply = "zs=1";
    ReceiverExchange();
    if (ReceiverText != (taken ? frame : "") || clipboard != "zs=1") std::abort();
    SetClipboardHooks({});
    return 0;
}
