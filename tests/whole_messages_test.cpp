// A field may hold any byte. The message naming it is read whole: in errors.log, in the
// start error's line on stderr (the text the box shows), a control byte is written out,
// so a NUL no longer ends the line before the value and the reason.
#include "base/files.h"
#include "tests/run_program.h"

#include <string>

namespace {

using namespace std::string_literals;

class WholeMessagesTest : public RunFolderTest {
protected:
    // The demo's `file` with the first `from` replaced by `to`, written in place of the
    // link to the generated one.
    void Replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::string bytes = Read(file);
        const size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << file << " has no " << from;
        bytes.replace(at, from.size(), to);
        std::filesystem::remove(dir / file);
        Write(file, bytes);
    }
};

// The bytes a line of errors.log or stderr may hold: no control byte but its line end.
std::string ControlBytesIn(const std::string& text) {
    std::string found;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\r' && c != '\n') || byte == 0x7F)
            found += "byte " + std::to_string(byte) + " ";
    }
    return found;
}

TEST_F(WholeMessagesTest, ControlBytesInFieldsAreShownInEveryMessage) {
    CopyDemo();
    const std::string scenario = "routes/demo/scenaries/passenger.scn";
    struct TCase {
        const char* Settings; // the settings variant
        std::string File, From, To;
        const char* Message; // in errors.log, "" where it is written before the log is
        const char* Refusal; // in the start error's one line on stderr, "" for a start that runs
    } cases[] = {
        {"Settings.ini", "Settings.ini", "Hour=10", "Hour=4\0"s,
         "Settings.ini: Hour=4\\0 лишнее после числа, взято 4", ""},
        {"Settings.ini", "Settings.ini", "Minute=0", "Minute=1\t5",
         "Settings.ini: Minute=1\\t5 лишнее после числа, взято 1", ""},
        {"Settings.ini", "Settings.ini", "Route=1", "Route=\0"s + "1",
         "Settings.ini: Route=\\01 не целое число",
         "Magistral: Settings.ini: Route must be 1 or 2, found \\01.\n"},
        {"Settings.ini", "Settings.ini", "Route=1",
         "Route=\x7F"
         "1",
         "Settings.ini: Route=\\x7F1 не целое число",
         "Magistral: Settings.ini: Route must be 1 or 2, found \\x7F1.\n"},
        {"Settings_passenger.ini", scenario, "\t8\t0\r\n", "\t4\0\t0\r\n"s,
         "routes\\demo\\scenaries\\passenger.scn: line 5: Hour=4\\0 лишнее после числа",
         "Magistral: routes\\demo\\scenaries\\passenger.scn: line 5: Hour=4\\0 лишнее после "
         "числа\n"},
        {"Settings_passenger.ini", scenario, "\t8\t0\r\n", "\t\0"s + "4\t0\r\n",
         "routes\\demo\\scenaries\\passenger.scn: line 5: Hour=\\04 не целое число",
         "Magistral: routes\\demo\\scenaries\\passenger.scn: line 5: Hour=\\04 не целое "
         "число\n"},
        {"Settings.ini", "Settings.ini", "LocNum=001", "LocNum=a/\0b"s, "",
         "Magistral: Settings.ini: LocNum=a/\\0b is not a folder name"},
        {"Settings.ini", "Settings.ini", "Lang=russian.txt", "Lang=ru\x01.txt", "",
         "Magistral: File not found: lang\\ru\\x01.txt (folder "},
        {"Settings_passenger.ini", "Settings.ini", "SceneryName=passenger.scn",
         "SceneryName=pass\x7F.scn", "pass\\x7F.scn",
         "Magistral: Scenario file not found: routes\\demo\\scenaries\\pass\\x7F.scn\n"},
        {"Settings.ini", "routes/demo/speeds1.dat", "61\t72\t100", "61\t72\t100\x01",
         "routes\\demo\\speeds1.dat: line 4: speed=100\\x01 лишнее после числа, взято 100", ""},
        {"Settings.ini", "routes/demo/route1.trk", "2,4,,25,200;", "2,4,,25\x1B,200;",
         "routes\\demo\\route1.trk: line 3: field 10 (catenary)=25\\x1B лишнее после числа, "
         "взято 25",
         ""},
    };
    const std::string settings = Read("Settings.ini");
    for (const TCase& c : cases) {
        SCOPED_TRACE(*c.Message != '\0' ? c.Message : c.Refusal);
        Write("Settings.ini", c.Settings == "Settings.ini"s ? settings : Read(c.Settings));
        const std::string intact = Read(c.File);
        Replace(c.File, c.From, c.To);
        std::filesystem::remove(dir / "errors.log");
        const TRunResult result = Run({"--headless", "--until", "1", "--seed", "3"});
        const bool refused = *c.Refusal != '\0';
        EXPECT_TRUE(result.Exited);
        EXPECT_EQ(result.ExitCode, refused ? 1 : 0) << result.Stderr;
        if (refused) {
            EXPECT_TRUE(result.Stderr.starts_with(c.Refusal)) << result.Stderr;
            EXPECT_EQ(result.Stderr.find('\n'), result.Stderr.size() - 1) << result.Stderr;
        } else {
            EXPECT_EQ(result.Stderr, "");
        }
        EXPECT_EQ(ControlBytesIn(result.Stderr), "") << result.Stderr;
        const std::string errors = Cp1251ToUtf8(Read("errors.log"));
        EXPECT_NE(errors.find(c.Message), std::string::npos) << errors;
        EXPECT_EQ(ControlBytesIn(errors), "") << errors;
        Write(c.File, intact);
    }
}

} // namespace
