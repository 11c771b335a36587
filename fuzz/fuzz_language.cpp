// The language file alone: any bytes give at most 200 texts and a load error, never more.
#include "base/language.h"
#include "fuzz/fuzz_common.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("magistral_fuzz_lang_" + std::to_string(getpid())))
                                        .string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ResetLanguage();
    ResetLoadErrors();
    LoadLanguageFile(path);
    if (LangStringCount > kLangStringMax) __builtin_trap();
    for (int k = 0; k <= kLangStringMax + 1; ++k) (void)LangText(k);
    return 0;
}
