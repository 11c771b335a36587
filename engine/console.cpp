// The text console: named procedures and bounded integer values, typed with the keys.
#include "engine/engine_internal.h"

#include <algorithm>

namespace {

// One registered console name: a procedure when Proc is set, a bounded value when Variable is set.
// Each add builds a fresh Command, so only one of the two is ever set, and Lower..Upper is
// inclusive.
struct Command {
    std::string Name;
    MorvaneProc Proc = nullptr;
    void* Variable = nullptr;
    int32_t Upper = 0, Lower = 0, Type = MORVANE_VALUE_I32;
};

// Until ConsoleCreate sets this, ConsoleProcess and ConsoleDraw do nothing, but commands can
// already be registered.
bool Created = false;
std::atomic<bool> Open{false}; // read by IsKeyPressed on any thread
int32_t Font = 0;
double Scale = 1.0;
// Searched linearly by Find; names stay unique because adding a known name overwrites that entry
// in place.
std::vector<Command> Commands;
std::vector<std::string> Lines;
std::string Input;
constexpr size_t MaxLines = 200;
constexpr size_t MaxInput = 120;

Command* Find(const std::string& name) {
    for (Command& c : Commands)
        if (c.Name == name) return &c;
    return nullptr;
}

// Reads with the width of Type; any other Type reads as int32, though ConsoleAddValue refuses
// other types.
int64_t ReadValue(const Command& c) {
    switch (c.Type) {
    case MORVANE_VALUE_I16:
        return *static_cast<int16_t*>(c.Variable);
    case MORVANE_VALUE_U8:
        return *static_cast<uint8_t*>(c.Variable);
    default:
        return *static_cast<int32_t*>(c.Variable);
    }
}

void StoreValue(const Command& c, int64_t v) {
    switch (c.Type) {
    case MORVANE_VALUE_I16:
        *static_cast<int16_t*>(c.Variable) = static_cast<int16_t>(v);
        break;
    case MORVANE_VALUE_U8:
        *static_cast<uint8_t*>(c.Variable) = static_cast<uint8_t>(v);
        break;
    default:
        *static_cast<int32_t*>(c.Variable) = static_cast<int32_t>(v);
        break;
    }
}

// A whole decimal integer with an optional sign; false for anything else.
bool ParseInteger(const std::string& text, int64_t& value) {
    // Example "-42": neg is set, i moves to 1, v becomes 4 then 42, and value is -42. A lone sign
    // or an empty text returns false because i already equals the size.
    size_t i = 0;
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > 10000000000LL) return false; // past every bound; stops overflow
    }
    value = neg ? -v : v;
    return true;
}

// The character a key types in the console, 0 for none.
char KeyChar(int32_t vk) {
    // Letters type lower case, so 'A' (0x41) gives 'a'; keypad digits type like the main ones, so
    // VK_NUMPAD7 (0x67) gives '7'.
    if (vk >= 'A' && vk <= 'Z') return static_cast<char>(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return static_cast<char>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + vk - VK_NUMPAD0);
    if (vk == VK_SPACE) return ' ';
    if (vk == VK_OEM_MINUS || vk == VK_SUBTRACT) return '-';
    if (vk == VK_OEM_PERIOD || vk == VK_DECIMAL) return '.';
    if (vk == VK_OEM_PLUS || vk == VK_ADD) return '+';
    return 0;
}

} // namespace

// Returns every piece of state to its start values; registered commands are forgotten and must be
// registered again.
void ConsoleReset() {
    Created = false;
    Open = false;
    Font = 0;
    Scale = 1.0;
    Commands.clear();
    Lines.clear();
    Input.clear();
}

void ConsoleCreate(int32_t font, double scale) {
    Created = true;
    Font = font;
    // A scale outside (0, 100) falls back to 1.0, so 0 or a negative scale draws at 1.0.
    Scale = scale > 0 && scale < 100 ? scale : 1.0;
}

void ConsoleAddCommand(const char* name, MorvaneProc proc) {
    // Null or empty names and null procedures are ignored without a message; a known name,
    // procedure or value, is replaced at its old position.
    if (!name || !*name || !proc) return;
    Command c;
    c.Name = name;
    c.Proc = proc;
    if (Command* old = Find(c.Name))
        *old = c;
    else
        Commands.push_back(c);
}

void ConsoleAddValue(const char* name, void* variable, int32_t upper, int32_t lower, int32_t type) {
    if (!name || !*name || !variable) return;
    // An unknown type is answered with a console line and not registered.
    if (type != MORVANE_VALUE_I32 && type != MORVANE_VALUE_I16 && type != MORVANE_VALUE_U8) {
        ConsoleAddLine(std::string("Bad value type for ") + name);
        return;
    }
    Command c;
    c.Name = name;
    c.Variable = variable;
    c.Upper = upper;
    c.Lower = lower;
    c.Type = type;
    if (Command* old = Find(c.Name))
        *old = c;
    else
        Commands.push_back(c);
}

void ConsoleAddLine(const std::string& text) {
    Lines.push_back(text);
    // Keeps at most MaxLines by dropping the oldest line when the 201st arrives.
    if (Lines.size() > MaxLines) Lines.erase(Lines.begin());
}

const std::vector<std::string>& ConsoleLines() {
    return Lines;
}
bool ConsoleIsOpen() {
    return Open;
}

// The line splits at spaces into name, first argument and the rest. The checks run in order:
// unknown name, procedure (run, arguments ignored), no argument (answer the value), extra words,
// not an integer, out of range, then store. For example, "speed 5 6" answers: speed takes one
// value, not "5 6".
void ConsoleExecute(const std::string& line) {
    std::string name, arg, extra;
    size_t i = 0;
    auto word = [&](std::string& out) {
        while (i < line.size() && line[i] == ' ') ++i;
        while (i < line.size() && line[i] != ' ') out += line[i++];
    };
    word(name);
    word(arg);
    // Everything after the value, so the answer can show it.
    while (i < line.size() && line[i] == ' ') ++i;
    extra = line.substr(i);
    while (!extra.empty() && extra.back() == ' ') extra.pop_back();
    // A blank line is neither echoed nor answered.
    if (name.empty()) return;
    ConsoleAddLine("> " + line);
    Command* c = Find(name);
    if (!c) {
        ConsoleAddLine("Unknown command: " + name);
        return;
    }
    if (c->Proc) {
        c->Proc();
        return;
    }
    if (arg.empty()) {
        ConsoleAddLine(name + " = " + std::to_string(ReadValue(*c)));
        return;
    }
    if (!extra.empty()) {
        ConsoleAddLine(name + " takes one value, not \"" + arg + " " + extra + "\"");
        return;
    }
    int64_t v = 0;
    if (!ParseInteger(arg, v)) {
        ConsoleAddLine("Not a whole number: " + arg);
        return;
    }
    // The bounds are inclusive: with Lower 0 and Upper 10, both 0 and 10 are stored and 11 is
    // refused.
    if (v < c->Lower || v > c->Upper) {
        ConsoleAddLine("Out of range: " + name + " takes " + std::to_string(c->Lower) + " to " +
                       std::to_string(c->Upper));
        return;
    }
    StoreValue(*c, v);
    ConsoleAddLine(name + " = " + std::to_string(v));
}

void ConsoleProcess() {
    if (!Created) return;
    if (TakePressed(VK_OEM_3)) {
        Open = !Open.load();
        // Keys pressed while toggling must not type into the line.
        for (int32_t vk = 1; vk < 256; ++vk) TakePressed(vk);
        return;
    }
    // While closed, the console takes no keys besides the toggle.
    if (!Open) return;
    if (TakePressed(VK_ESCAPE)) {
        Open = false;
        return;
    }
    // Backspace comes before the typing loop and Return after it, so a tick's characters reach the
    // line before it runs.
    if (TakePressed(VK_BACK) && !Input.empty()) Input.pop_back();
    // Within one tick, keys are appended in code order, not press order: 'B' and 'A' together type
    // "ab".
    for (int32_t vk = 1; vk < 256; ++vk) {
        if (vk == VK_RETURN || vk == VK_BACK) continue;
        const char ch = KeyChar(vk);
        // KeyChar is tested first, so only typing keys are taken; at MaxInput a press is still
        // taken but dropped.
        if (ch && TakePressed(vk) && Input.size() < MaxInput) Input += ch;
    }
    if (TakePressed(VK_RETURN)) {
        const std::string line = Input;
        Input.clear();
        ConsoleExecute(line);
    }
}

void ConsoleDraw() {
    if (!Created || !Open) return;
    // Example: a text height of 14 gives a panel 14 * 13 + 8 = 190 pixels high, with the prompt at
    // y = 172.
    const int32_t lineHeight = std::max<int32_t>(8, TextHeight(Font, "Ay", Scale));
    const int32_t shown = 12;
    const int32_t height = lineHeight * (shown + 1) + 8;
    Rect2D(0, 0, Config.Width, height, 0x000000, 170, true);
    // Only the last 12 lines show; with 30 lines held, drawing starts at index 18.
    const size_t first = Lines.size() > size_t(shown) ? Lines.size() - shown : 0;
    int32_t y = 4;
    for (size_t k = first; k < Lines.size(); ++k, y += lineHeight)
        Text2D(Font, 6, y, Lines[k].c_str(), 0xDDDDDD, 255, Scale);
    const std::string prompt = "] " + Input + "_";
    Text2D(Font, 6, height - lineHeight - 4, prompt.c_str(), 0x00FFFF, 255, Scale);
}
