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

// Reads the language file: code page 1251, or UTF-8 when it starts with the UTF-8
// byte-order mark. Throws std::runtime_error with a file-not-found text when it cannot
// be opened. A line whose number is not its place, lines past the 200th text and bytes
// not of the file's encoding are load errors; the texts are still taken by place.
void LoadLanguageFile(const std::string& path);
// The Lang key names a file in the lang folder, never a path: throws
// std::runtime_error naming the key otherwise.
void CheckLangName(const std::string& lang);
// Text `number`, or the empty text for a number outside 1..200.
const std::string& LangText(int number);

void ResetLanguage();
