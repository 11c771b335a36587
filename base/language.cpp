#include "base/language.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "base/settings_checks.h"
#include "base/text.h"

#include <stdexcept>
#include <vector>

std::array<std::string, kLangStringMax + 1> LangStrings;
uint16_t LangStringCount = 0;

namespace {

// "12. Text;": digits, then a '.'.
bool LooksLikeText(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    return i > digits && i < line.size() && line[i] == '.';
}

} // namespace

void LoadLanguageFile(const std::string& path) {
    std::vector<std::string> lines;
    constexpr size_t kMaxLanguageBytes = size_t(1) << 20; // 200 short texts
    TFileRead read = TFileRead::Ok;
    if (!ReadTextLines(path, lines, kMaxLanguageBytes, &read) && read != TFileRead::Missing)
        throw std::runtime_error(path + ": " + FileReadReason(read, kMaxLanguageBytes) +
                                 ", not a language file");
    if (read != TFileRead::Ok) throw std::runtime_error("File not found: " + path);
    SkipByteOrderMark(lines);
    for (std::string& text : LangStrings) text.clear();
    int count = 0;
    int malformed = 0;
    for (const std::string& line : lines) {
        if (line.empty() || line == ";") continue;
        ++count;
        if (!LooksLikeText(line)) ++malformed;
        if (count > kLangStringMax) break; // later lines are ignored
        // The number written before the '.' is not read; lines count in file order.
        const int dot = CharPos(line, '.', 1);
        LangStrings[count] = TextUpTo(line, ';', dot + 1);
    }
    LangStringCount = static_cast<uint16_t>(std::min(count, kLangStringMax));
    // The texts are still taken as read; the driver is told why some screens say nothing.
    if (count == 0)
        AddLoadError("языковой файл " + path + " пуст");
    else if (malformed > 0)
        AddLoadError("языковой файл " + path +
                     ": строк не в виде \"номер. текст;\": " + std::to_string(malformed));
    else if (count < kLangStringMax)
        AddLoadError("языковой файл " + path + ": текстов " + std::to_string(count) + " из " +
                     std::to_string(kLangStringMax));
}

const std::string& LangText(int number) {
    static const std::string empty;
    if (number < 1 || number > kLangStringMax) return empty;
    return LangStrings[number];
}

void ResetLanguage() {
    for (std::string& text : LangStrings) text.clear();
    LangStringCount = 0;
}
