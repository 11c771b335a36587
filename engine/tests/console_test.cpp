/*
 * Tests the console's command line. A value registered with bounds and a type accepts only whole
 * numbers within those bounds, and a command runs by name. Bad registrations are ignored, and keys
 * type into the console only while it is open. Each test starts from a reset console, with four
 * values and one command registered by the fixture.
 */
#include "engine/engine_internal.h"

#include <gtest/gtest.h>

namespace {

// Counts how often the registered ping command has run; SetUp resets it.
int Calls = 0;
void CountCall() {
    ++Calls;
}

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        ConsoleReset();
        ReleaseAllKeys();
        ConsoleCreate(0, 0.6);
        // The two numbers after the pointer are the upper, then the lower bound, both inclusive as
        // the cases below show.
        ConsoleAddValue("elem", &Elem, 9000000, 0, MORVANE_VALUE_I32);
        ConsoleAddValue("speed", &Speed, 2000, -2000, MORVANE_VALUE_I16);
        ConsoleAddValue("hour", &Hour, 24, 1, MORVANE_VALUE_I16);
        ConsoleAddValue("d", &Debug, 1, 0, MORVANE_VALUE_U8);
        ConsoleAddCommand("ping", CountCall);
        Calls = 0;
    }
    // The console's newest output line, where each execution reports its result or error.
    const std::string& Last() { return ConsoleLines().back(); }
    // Press and release both land before a single ConsoleProcess, so a tap within one frame must
    // still be seen.
    void Tap(int32_t vk) {
        SetKey(vk, true);
        SetKey(vk, false);
        ConsoleProcess();
    }

    // Registered by address, so the console writes these fixture members directly.
    int32_t Elem = 0;
    int16_t Speed = 0;
    int16_t Hour = 0;
    uint8_t Debug = 0;
};

TEST_F(Console, BoundedValues) {
    struct Case {
        const char* Line;
        bool Stored;
    };
    const Case cases[] = {
        {"speed -2000", true},
        {"speed 2000", true},
        {"speed 2001", false},
        {"speed -2001", false},
        {"hour 0", false},
        {"hour 24", true},
        {"hour 25", false},
        {"d 1", true},
        {"d 2", false},
        {"d -1", false},
        {"elem 9000000", true},
        {"elem 9000001", false},
        {"elem 99999999999999999999", false},
        {"speed 12x", false},
        {"speed 1 2", false},
        {"speed +5", true},
        {"speed -", false},
    };
    // Each case starts from sentinel values; a change to any of them means the line was stored.
    for (const Case& c : cases) {
        Elem = 77;
        Speed = 77;
        Hour = 7;
        Debug = 0;
        ConsoleExecute(c.Line);
        const bool stored = Elem != 77 || Speed != 77 || Hour != 7 || Debug != 0;
        EXPECT_EQ(stored, c.Stored) << c.Line << " -> " << Last();
    }
    ConsoleExecute("speed 5 6");
    EXPECT_EQ(Last(), "speed takes one value, not \"5 6\"");
    // The trailing space is dropped from the echoed arguments.
    ConsoleExecute("speed 5 6 7 ");
    EXPECT_EQ(Last(), "speed takes one value, not \"5 6 7\"");
    ConsoleExecute("speed 12x");
    EXPECT_EQ(Last(), "Not a whole number: 12x");
    ConsoleExecute("speed -50");
    EXPECT_EQ(Speed, -50);
    ConsoleExecute("elem 9000000");
    EXPECT_EQ(Elem, 9000000);
    ConsoleExecute("speed");
    EXPECT_EQ(Last(), "speed = -50");
}

TEST_F(Console, CommandsAndUnknownNames) {
    ConsoleExecute("ping");
    EXPECT_EQ(Calls, 1);
    ConsoleExecute("pong 3");
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Last(), "Unknown command: pong");
    // A blank line calls nothing.
    ConsoleExecute("   ");
    EXPECT_EQ(Calls, 1);
}

TEST_F(Console, RegistrationGuards) {
    ConsoleAddValue("bad", &Elem, 1, 0, 9); // unknown type: not registered
    ConsoleAddValue(nullptr, &Elem, 1, 0, MORVANE_VALUE_I32);
    ConsoleAddValue("null", nullptr, 1, 0, MORVANE_VALUE_I32);
    ConsoleAddCommand("nothing", nullptr);
    // Each of these must fail as an unknown name, showing that none of the bad registrations was
    // kept.
    for (const char* name : {"bad 1", "null 1", "nothing"}) {
        ConsoleExecute(name);
        EXPECT_NE(Last().find("Unknown command"), std::string::npos) << name;
    }
}

TEST_F(Console, TypedWithKeysOnlyWhileOpen) {
    Tap('D'); // closed: nothing typed
    EXPECT_FALSE(ConsoleIsOpen());
    // VK_OEM_3 opens the console, after which taps type into it.
    Tap(VK_OEM_3);
    ASSERT_TRUE(ConsoleIsOpen());
    // These spell the speed name, a space, keypad minus, 4, keypad 2 and x; backspace then removes
    // the x, so Enter stores -42.
    for (int32_t vk : std::initializer_list<int32_t>{'S', 'P', 'E', 'E', 'D', VK_SPACE, VK_SUBTRACT,
                                                     '4', VK_NUMPAD2, 'X', VK_BACK})
        Tap(vk);
    Tap(VK_RETURN);
    EXPECT_EQ(Speed, -42);
    Tap(VK_ESCAPE);
    EXPECT_FALSE(ConsoleIsOpen());
}

} // namespace
