// Settings.ini and the language file: the whole start-up reading from a folder that
// holds the input as both files. The reading looks in the working folder, so each input
// enters that folder and leaves it again: libFuzzer's own relative paths (corpus,
// artifacts) must keep pointing where they did.
#include "base/language.h"
#include "base/settings.h"
#include "fuzz/fuzz_common.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("magistral_fuzz_settings_" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "lang");
        return path;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / "Settings.ini", std::ios::binary | std::ios::trunc)
        << "Lang=fuzz.txt\r\n"
        << bytes;
    std::ofstream(folder / "lang" / "fuzz.txt", std::ios::binary | std::ios::trunc) << bytes;
    ResetSettings();
    ResetLanguage();
    ResetLoadErrors();
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    try {
        ReadSettings();
        CheckSettings();
    } catch (const std::runtime_error&) {
        // A clear start-up error is a valid answer to bad settings.
    }
    std::filesystem::current_path(back);
    for (int k = 0; k <= kLangStringMax + 1; ++k) (void)LangText(k);
    return 0;
}
