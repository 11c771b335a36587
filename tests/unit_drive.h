// A unit's drive through the program: the demo folder with a settings variant in place,
// a scripted headless run with its trace, and the trace read by column name. Shared by the
// drive tests of tests/ and those in the units' own folders.
#pragma once

#include "include/unit_facts.h"
#include "run_program.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// One trace line by column name; the hint is the quoted last field.
using TTraceRow = std::map<std::string, std::string>;

inline std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

inline std::vector<TTraceRow> ReadTrace(const std::string& text) {
    std::vector<TTraceRow> rows;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return rows;
    const std::vector<std::string> names = CsvFields(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = CsvFields(line);
        if (fields.size() != names.size()) continue;
        TTraceRow row;
        for (size_t i = 0; i < names.size(); ++i) row[names[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

// A column's value; an empty field reads 0. A column the trace lacks fails the test.
inline double Num(const TTraceRow& row, const std::string& name) {
    const auto it = row.find(name);
    if (it == row.end()) {
        ADD_FAILURE() << "no trace column " << name;
        return 0.0;
    }
    return it->second.empty() ? 0.0 : std::stod(it->second);
}

// The first line at or after `seconds`, or the last line.
inline const TTraceRow& At(const std::vector<TTraceRow>& trace, double seconds) {
    for (const TTraceRow& row : trace)
        if (Num(row, "time") >= seconds) return row;
    return trace.back();
}

// The first of `hints` the trace's hint line did not show in this order; empty when it
// showed them all.
inline std::string FirstHintMissing(const std::vector<TTraceRow>& trace,
                                    const std::vector<std::string>& hints) {
    size_t next = 0;
    for (const TTraceRow& row : trace)
        if (next < hints.size() && row.at("hint") == hints[next]) ++next;
    return next < hints.size() ? hints[next] : std::string();
}

// The demo route's limits on track 1 (demo/README.md), later lines winning.
inline double DemoSpeedLimit(int segment) {
    if (segment >= 83 && segment <= 86) return 60;
    if (segment >= 126 && segment <= 145) return 80;
    if (segment >= 73 && segment <= 90) return 80;
    if (segment >= 61 && segment <= 72) return 100;
    if (segment >= 216 && segment <= 235) return 100;
    if (segment >= 1 && segment <= 25) return 60;
    return 120;
}

// The station whose platform holds `segment` on the demo route (demo/README.md); empty
// between stations.
inline std::string DemoStationAt(int segment) {
    struct TStation {
        const char* Name;
        int First, Last;
    };
    static const TStation stations[] = {
        {"Сосновка", 8, 16}, {"Озёрная", 76, 82}, {"Каменка", 132, 138}, {"Берёзовка", 246, 254}};
    for (const TStation& s : stations)
        if (segment >= s.First && segment <= s.Last) return s.Name;
    return "";
}

// What every unit's whole demo drive must show a newcomer: 40 km/h or more on the way,
// then standing (at `end`) on the platform of the station its figures name.
inline void ExpectStoppedAtItsStation(const std::vector<TTraceRow>& trace, const TTraceRow& end,
                                      const TDriveFigures& figures) {
    double top = 0;
    for (const TTraceRow& row : trace) {
        top = std::max(top, Num(row, "speed"));
        if (&row == &end) break;
    }
    EXPECT_GE(top, 40.0);
    EXPECT_NE(std::string(figures.Station), "");
    EXPECT_EQ(Num(end, "speed"), 0.0);
    EXPECT_EQ(DemoStationAt(static_cast<int>(Num(end, "segment"))), figures.Station)
        << "stopped on segment " << end.at("segment");
}

// Script lines pressing the vigilance handle every 2 s, at `offset` into each period from
// `from` up to `to` seconds: a misstep keeps the handle pressed so that only its own fault
// acts.
inline std::string VigilancePresses(int from, int to, double offset) {
    std::ostringstream lines;
    for (int t = from; t < to; t += 2) lines << t + offset << " hold Z 0.2\n";
    return lines.str();
}

// Script lines of an instructor's keypad entry: `key` held while the digits are tapped
// (HOME: a fault on a node, END: an earth fault, NEXT: a leak on a volume); a digit
// repeats only after a quarter second.
inline std::string InstructorEntry(double t, const std::string& key, const std::string& digits) {
    std::ostringstream out;
    out << t << " key " << key << " down\n";
    for (char d : digits) out << (t += 0.3) << " key NUMPAD" << d << " tap\n";
    out << t + 0.3 << " key " << key << " up\n";
    return out.str();
}

// The 3-D texts of the frame dumped at `seconds` ("dump T", then "3d X Y Z "text"" lines),
// in drawing order.
inline std::vector<std::string> Dumped3d(const std::string& dumps, double seconds) {
    std::vector<std::string> texts;
    bool inFrame = false;
    for (const std::string& line : TextLines(dumps)) {
        if (line.starts_with("dump ")) {
            inFrame = std::fabs(std::stod(line.substr(5)) - seconds) < 0.01;
        } else if (inFrame && line.starts_with("3d ")) {
            const size_t quote = line.find('"');
            texts.push_back(line.substr(quote + 1, line.rfind('"') - quote - 1));
        }
    }
    return texts;
}

#ifndef MAGISTRAL_DRIVE_HORIZON
#define MAGISTRAL_DRIVE_HORIZON 0 // the whole script
#endif
// Under the sanitizers a drive stops at this many simulated seconds (0: the whole script).
inline constexpr double kDriveHorizon = MAGISTRAL_DRIVE_HORIZON;

class UnitDriveTest : public RunFolderTest {
protected:
    // The demo folder with `settings` (a file of demo/settings) as Settings.ini.
    void PrepareRun(const std::string& settings = "Settings.ini") {
        CopyDemo();
        if (settings != "Settings.ini")
            std::filesystem::copy_file(dir / settings, dir / "Settings.ini",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    static std::filesystem::path SourcePath(const std::string& relative) {
        return std::filesystem::path(MAGISTRAL_SOURCE_DIR) / relative;
    }
    // Runs `script` headless with seed 1 and reads its trace; the run must end normally.
    // With `dumps` the program's stdout (the frames its "dump" lines print) is kept there.
    std::vector<TTraceRow> RunScript(const std::filesystem::path& script,
                                     std::vector<std::string> options = {},
                                     std::string* dumps = nullptr) {
        options.insert(options.end(), {"--headless", "--seed", "1", "--input", script.string(),
                                       "--trace", (dir / "t.csv").string()});
        int saved = -1;
        if (dumps != nullptr) {
            std::fflush(stdout);
            saved = dup(STDOUT_FILENO);
            const int out = open((dir / "dumps.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            close(out);
        }
        const pid_t pid = Start(dir, options);
        if (dumps != nullptr) {
            dup2(saved, STDOUT_FILENO);
            close(saved);
        }
        const TRunResult run = Wait(pid, dir);
        EXPECT_TRUE(run.Exited && run.ExitCode == 0) << run.Stderr;
        if (dumps != nullptr) *dumps = Read("dumps.txt");
        return ReadTrace(Read("t.csv"));
    }
    // Runs a script given as text (written into the run folder) until `until` seconds.
    std::vector<TTraceRow> RunLines(const std::string& lines, double until,
                                    std::string* dumps = nullptr) {
        Write("lines.txt", lines);
        return RunScript(dir / "lines.txt", {"--until", std::to_string(until)}, dumps);
    }
    // The lines of a drive script before `from` seconds, less comments and those holding
    // `drop`: the preparation a misstep starts from.
    static std::string ScriptBefore(const std::filesystem::path& script, double from,
                                    const std::string& drop = "") {
        std::ifstream in(script);
        std::string lines;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            if (std::stod(line) >= from) continue;
            if (!drop.empty() && line.find(drop) != std::string::npos) continue;
            lines += line + "\n";
        }
        return lines;
    }
};
