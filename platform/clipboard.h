// Clipboard text and finding a top-level window by its title, for the receiver
// exchange.
#pragma once

#include <string>

// The clipboard's text, empty when there is none or no window system is running.
std::string GetClipboardText();
// False when the text could not be put on the clipboard.
bool SetClipboardText(const std::string& text);
// True when a top-level window with exactly this title exists on the X display
// (_NET_WM_NAME or WM_NAME); false without a display.
bool FindWindowByTitle(const std::string& title);

// Tests replace the three calls; nullptr puts the real ones back.
struct TClipboardHooks {
    std::string (*Get)() = nullptr;
    bool (*Set)(const std::string&) = nullptr;
    bool (*Find)(const std::string&) = nullptr;
};
void SetClipboardHooks(const TClipboardHooks& hooks);
