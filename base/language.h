// The numbered Russian texts of the language file, addressed by number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kLangStringMax = 200;

// LangStrings[1..200]; element 0 is not used. A number the file does not reach reads
// as the empty text.
extern std::array<std::string, kLangStringMax + 1> LangStrings;
extern uint16_t LangStringCount;

// Reads the language file (code page 1251). Throws std::runtime_error with a
// file-not-found text when it cannot be opened.
void LoadLanguageFile(const std::string& path);
// Text `number`, or the empty text for a number outside 1..200.
const std::string& LangText(int number);

void ResetLanguage();
