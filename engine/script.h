// Scripted input: timed key, mouse and control actions applied by the frame loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ScriptKind { KeyDown, KeyUp, KeyTap, Hold, Mouse, Click, Wheel, Dump, Screenshot, Quit };

struct ScriptAction {
    double Time = 0; // simulated seconds
    ScriptKind Kind = ScriptKind::Quit;
    int32_t Key = 0;      // VK code of key and hold; 1 left, 2 right for click
    int32_t X = 0, Y = 0; // mouse position; X is the wheel steps
    double Seconds = 0;   // hold length
    std::string File;     // screenshot
    int Line = 0;
};

// One line; false with a message naming the line when it is malformed. A blank or
// comment line gives true with has = false.
bool ParseScriptLine(const std::string& text, int line, ScriptAction& action, bool& has,
                     std::string& error);
bool ParseScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error);
// A script is a plain file of at most kMaxScriptBytes; anything else is refused with why.
inline constexpr uint64_t kMaxScriptBytes = 4u << 20;
bool LoadScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& error);

// When things happen relative to a process tick: before it runs, or after the frame
// that follows it is drawn.
enum class ScriptPhase { BeforeProcess, AfterDraw };

// A primitive step of the player, at a tick.
struct ScriptStep {
    int64_t Tick = 0;
    ScriptPhase Phase = ScriptPhase::BeforeProcess;
    ScriptKind Kind = ScriptKind::Quit; // KeyDown, KeyUp, Mouse, Click (down), Wheel, ...
    int32_t Key = 0, X = 0, Y = 0;
    bool Down = false; // mouse button state for Click steps
    std::string File;
};

// Expands actions into steps ordered by tick and phase, for a tick length in seconds.
std::vector<ScriptStep> PlanScript(const std::vector<ScriptAction>& actions, double tickSeconds);

// The tick at which an action of a time applies: the first tick at or after it.
int64_t TickOfTime(double seconds, double tickSeconds);
