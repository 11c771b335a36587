#include "base/language.h"

#include "base/files.h"
#include "base/text.h"

#include <stdexcept>
#include <vector>

std::array<std::string, kLangStringMax + 1> LangStrings;
uint16_t LangStringCount = 0;

void LoadLanguageFile(const std::string& path) {
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines)) throw std::runtime_error("File not found: " + path);
    for (std::string& text : LangStrings) text.clear();
    int count = 0;
    for (const std::string& line : lines) {
        if (line.empty() || line == ";") continue;
        ++count;
        if (count > kLangStringMax) break; // later lines are ignored
        // The number written before the '.' is not read; lines count in file order.
        const int dot = CharPos(line, '.', 1);
        LangStrings[count] = TextUpTo(line, ';', dot + 1);
    }
    LangStringCount = static_cast<uint16_t>(std::min(count, kLangStringMax));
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
