#include "core/receiver.h"

#include "platform/clipboard.h"

void ReceiverExchange() {
    if (!FindWindowByTitle(kReceiverWindowTitle)) {
        ReceiverPresent = 0;
        return;
    }
    ReceiverPresent = 1;
    const std::string text = GetClipboardText();
    if (IsReceiverFrame(text)) ReceiverText = text;
    // Until a unit has something to send, what the user copied stays on the clipboard.
    if (!ReceiverReply.empty()) SetClipboardText(ReceiverReply);
}
