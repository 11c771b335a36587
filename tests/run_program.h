// Runs the built program in a temporary run folder and collects what it left.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The lines of a text the program wrote, CR LF or LF ended.
inline std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> SplitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
    return fields;
}

// Script lines that open the console, type `text`, run it and close the console again,
// one key a tick apart from `start` seconds on.
inline std::string TypeIntoConsole(double start, const std::string& text) {
    std::string script;
    double t = start;
    auto tap = [&](const std::string& key) {
        script += std::to_string(t) + " key " + key + " tap\n";
        t += 0.05;
    };
    tap("OEM_3");
    for (char c : text) {
        if (c == ' ')
            tap("SPACE");
        else if (c == '-')
            tap("OEM_MINUS");
        else
            tap(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c)))));
    }
    tap("RETURN");
    tap("OEM_3");
    return script;
}

struct TRunResult {
    bool Exited = false; // false: ended by a signal
    int ExitCode = -1;
    std::string Stderr;
};

class RunFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        buildDir = build;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("magistral_run_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "lang");
    }
    void TearDown() override {
        if (HasFailure()) return;
        std::filesystem::remove_all(dir);
        // A program started and never waited for (a test that stopped early) left it.
        std::filesystem::remove(dir.string() + ".stderr");
    }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
    // A ChS4 on route 1 with a small language file and no route folder.
    void WriteStandardRun() const {
        Write("Settings.ini",
              "LocomotiveType=523\r\nRoute=1\r\nRoutePath=demo\r\nLang=ru.txt\r\n"
              "ScreenWidth=1024\r\nScreenHeight=768\r\nWagonsAmount=5\r\nHour=9\r\n");
        Write("lang/ru.txt", "1.\xcf\xf3\xf2\xfc;\r\n2.\xd1\xe8\xe3\xed\xe0\xeb\r\n");
    }
    void CopyEngine(const std::string& from = "Morvane.so",
                    const std::string& to = "Morvane.so") const {
        std::filesystem::copy_file(buildDir / from, dir / to,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // What a run writes into its folder (the errors file, trip records, saved states):
    // a demo folder that was run by hand holds them too, and a link to them would let
    // tests running side by side write one shared file.
    static bool IsRunOutput(const std::filesystem::path& relative) {
        const std::string name = relative.filename().string();
        const std::string top = relative.begin()->string();
        return name == "errors.log" || top == "strips" || name.starts_with("saved.sc") ||
               name.ends_with(".csv") || name.ends_with(".png");
    }

    // The generated demo run folder: folders made anew, input files linked (the
    // settings copied, since tests change them), so a test may remove or rewrite any
    // file; the run's own outputs are left out, so each test owns what it writes.
    void CopyDemo() const {
        const std::filesystem::path demo = buildDir / "demo";
        ASSERT_TRUE(std::filesystem::exists(demo / "Settings.ini")) << demo;
        for (auto it = std::filesystem::recursive_directory_iterator(demo);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            const std::filesystem::path relative = std::filesystem::relative(it->path(), demo);
            const std::filesystem::path to = dir / relative;
            if (it->is_directory())
                std::filesystem::create_directories(to);
            else if (IsRunOutput(relative))
                continue;
            else if (it->path().filename().string().starts_with("Settings"))
                std::filesystem::copy_file(it->path(), to,
                                           std::filesystem::copy_options::overwrite_existing);
            else
                std::filesystem::create_symlink(it->path(), to);
        }
    }
    // Appends lines to Settings.ini (a later key wins over an earlier one).
    void AddSettings(const std::string& lines) const {
        Write("Settings.ini", Read("Settings.ini") + lines);
    }

    // Starts the program on `folder` without waiting for it; its stderr goes to the file
    // `folder` + ".stderr". `env` entries are NAME=value; the display stays unset unless
    // one names it.
    pid_t Start(const std::filesystem::path& folder, const std::vector<std::string>& args,
                const std::vector<std::string>& env = {}) const {
        const pid_t pid = fork();
        if (pid == 0) {
            FILE* err = std::freopen((folder.string() + ".stderr").c_str(), "w", stderr);
            (void)err;
            std::vector<std::string> all = {(buildDir / "magistral").string(), "--dir",
                                            folder.string()};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            for (const std::string& e : env) {
                const size_t eq = e.find('=');
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }
    // Waits for a started program and takes its stderr file.
    static TRunResult Wait(pid_t pid, const std::filesystem::path& folder) {
        TRunResult result;
        int status = 0;
        waitpid(pid, &status, 0);
        result.Exited = WIFEXITED(status);
        result.ExitCode = result.Exited ? WEXITSTATUS(status) : -1;
        const std::filesystem::path errPath = folder.string() + ".stderr";
        std::ifstream in(errPath);
        result.Stderr.assign(std::istreambuf_iterator<char>(in), {});
        std::filesystem::remove(errPath);
        return result;
    }
    TRunResult Run(const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {}) const {
        return Wait(Start(dir, args, env), dir);
    }

    std::filesystem::path buildDir, dir;
};
