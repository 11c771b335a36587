// Many editors save a text file without a line end after its last line. Every line-based
// file of the demo folder and of every unit, saved that way, must load what the intact
// file loads: the same first seconds (trace, signal aspects, the information panel's
// profile of limits and stations ahead) and the same errors.log but for one note for each
// such file the run reads.
#include "base/field_table.h"
#include "base/files.h"
#include "unit_drive.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sys/inotify.h>

namespace {

// One variant a unit, together reading every line-based file of the demo folder: each
// unit's circuit and sheets, every scenario, track 2 and its files (the freight run).
constexpr const char* kVariants[] = {
    "Settings_chs4kvr_passenger.ini",
    "Settings_freight.ini",
    "Settings_chs4t.ini",
    "Settings_chs8.ini",
    "Settings_vl80t.ini",
    "Settings_vl82.ini",
    "Settings_m62.ini",
    "Settings_2te10u.ini",
    "Settings_ed4m.ini",
    "Settings_ed9m.ini",
    "Settings_2es5k.ini",
    "Settings_chs7.ini",
};

bool IsLineBased(const std::filesystem::path& file) {
    static const std::set<std::string> kinds = {".ini", ".dat", ".txt", ".scn",
                                                ".trk", ".ref", ".map", ".mvf"};
    // The shader program goes to the engine whole, as one text, not line by line.
    return kinds.contains(file.extension().string()) && file.filename() != "PixelShader.txt";
}

// The files a run reads in a folder tree, by inotify: a read of a file is reported to
// the watch on its own folder, so the demo's links, read through to the build's folder,
// are not seen; the files written anew in the run folder are.
class TReadWatch {
public:
    explicit TReadWatch(const std::filesystem::path& root) : fd_(inotify_init1(IN_NONBLOCK)) {
        EXPECT_GE(fd_, 0) << "inotify_init1";
        Watch(root, "");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_directory() && !entry.is_symlink())
                Watch(entry.path(), std::filesystem::relative(entry.path(), root));
    }
    ~TReadWatch() { close(fd_); }
    TReadWatch(const TReadWatch&) = delete;
    TReadWatch& operator=(const TReadWatch&) = delete;

    // Every file read since the watch began, relative to the root ('/' separated).
    std::set<std::string> FilesRead() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                EXPECT_EQ(event->mask & IN_Q_OVERFLOW, 0u) << "inotify's queue overflowed";
                if (event->len > 0 && folders_.contains(event->wd))
                    read_.insert((folders_[event->wd] / event->name).generic_string());
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return read_;
    }

private:
    void Watch(const std::filesystem::path& folder, const std::filesystem::path& relative) {
        const int wd = inotify_add_watch(fd_, folder.c_str(), IN_ACCESS);
        EXPECT_GE(wd, 0) << folder;
        folders_[wd] = relative;
    }
    int fd_;
    std::map<int, std::filesystem::path> folders_;
    std::set<std::string> read_;
};

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file a note names, as the program spells it ("data\chs4\circuit.txt", perhaps
// after words that say what the file is), in lower case with '/'.
std::string NotedFile(const std::string& line) {
    std::string file = line.substr(0, line.find(": line "));
    std::replace(file.begin(), file.end(), '\\', '/');
    return Lowered(file);
}

class UnendedFilesTest : public UnitDriveTest, public ::testing::WithParamInterface<const char*> {
protected:
    struct TSeen {
        std::string Trace, Signals, Dumps, Errors;
    };
    // The first seconds with the information panel shown from the start.
    TSeen Watch() {
        std::string dumps;
        std::filesystem::remove(dir / "errors.log");
        Write("watch.script", "0.1 key F1 tap\n1.0 dump\n3.0 dump\n");
        RunScript(dir / "watch.script",
                  {"--until", "4", "--signal-trace", (dir / "signals.csv").string()}, &dumps);
        return {Read("t.csv"), Read("signals.csv"), dumps, Read("errors.log")};
    }
    // Each line-based file written anew without the line end of its last line; those whose
    // other lines end (the ones a note names when the run reads them), relative to the
    // run folder.
    std::set<std::string> CutLastLineEnds() const {
        std::set<std::string> cut;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const std::filesystem::path& path = entry.path();
            if (!entry.is_regular_file() && !entry.is_symlink()) continue;
            if (!IsLineBased(path) || IsRunOutput(std::filesystem::relative(path, dir)) ||
                path.filename() == "dumps.txt")
                continue;
            std::ifstream in(path, std::ios::binary);
            std::string bytes(std::istreambuf_iterator<char>(in), {});
            in.close();
            size_t end = bytes.size();
            while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
            if (end == bytes.size()) continue;
            bytes.resize(end);
            std::filesystem::remove(path); // the link, not the file it points to
            std::ofstream(path, std::ios::binary) << bytes;
            if (bytes.find_first_of("\r\n") != std::string::npos)
                cut.insert(std::filesystem::relative(path, dir).generic_string());
        }
        return cut;
    }
};

TEST_P(UnendedFilesTest, AFileWithoutItsLastLineEndLoadsAsTheIntactOne) {
    PrepareRun(GetParam());
    const TSeen intact = Watch();
    ASSERT_FALSE(intact.Trace.empty());
    ASSERT_NE(intact.Dumps.find("dump 3"), std::string::npos);

    const std::set<std::string> cut = CutLastLineEnds();
    ASSERT_TRUE(cut.contains("Settings.ini"));
    TReadWatch watch(dir);
    const TSeen unended = Watch();
    const std::set<std::string> readFiles = watch.FilesRead();
    EXPECT_EQ(unended.Trace, intact.Trace);
    EXPECT_EQ(unended.Signals, intact.Signals);
    EXPECT_EQ(unended.Dumps, intact.Dumps);

    // errors.log: the intact run's lines, and one note for each cut file the run reads.
    std::vector<std::string> others;
    std::map<std::string, int> notes;
    for (const std::string& line : TextLines(Cp1251ToUtf8(unended.Errors))) {
        if (line.find(kUnendedLastLine) == std::string::npos) {
            others.push_back(line);
            continue;
        }
        const std::string noted = NotedFile(line);
        const auto named = std::find_if(cut.begin(), cut.end(), [&](const std::string& file) {
            return noted == Lowered(file) || noted.ends_with(" " + Lowered(file));
        });
        EXPECT_NE(named, cut.end()) << "a note for no file cut: " << line;
        if (named != cut.end()) ++notes[*named];
    }
    EXPECT_EQ(others, TextLines(Cp1251ToUtf8(intact.Errors)));
    for (const std::string& file : cut) {
        EXPECT_EQ(notes[file], readFiles.contains(file) ? 1 : 0)
            << file << (readFiles.contains(file) ? " is read" : " is not read") << "\n"
            << Cp1251ToUtf8(unended.Errors);
    }
    EXPECT_TRUE(readFiles.contains("Settings.ini"));
}

INSTANTIATE_TEST_SUITE_P(Variants, UnendedFilesTest, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<const char*>& variant) {
                             std::string name = variant.param;
                             name = name.substr(9, name.size() - 13); // "Settings_x.ini"
                             return name;
                         });

} // namespace
