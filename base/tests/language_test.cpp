/*
 * Tests load a language file written into a temporary folder and check the texts by place through
 * LangText, along with the load errors the load leaves. The fixture's Load rewrites lang/x.txt,
 * loads it by its backslash name and returns the errors. It resets the language and the errors
 * each time, so several loads can run in one test. Cases cover numbers that disagree with their
 * place, a last line without its end, more texts than kLangStringMax, encoding marks, and
 * Settings.ini refusing a Lang value that is a path.
 */
#include "base/field_table.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/tests/temp_folder.h"

#include <stdexcept>

namespace {

class LanguageTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ResetLanguage();
        ResetLoadErrors();
    }
    // `count` numbered lines "k.tk" as a file would hold them, from 1.
    static std::vector<std::string> Numbered(int count) {
        std::vector<std::string> lines;
        for (int k = 1; k <= count; ++k)
            lines.push_back(std::to_string(k) + ".t" + std::to_string(k));
        return lines;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        // Every line, the last too, ends in CR LF.
        std::string body;
        for (const std::string& line : lines) body += line + "\r\n";
        return body;
    }
    // Loads the bytes as lang/x.txt; the load errors about it.
    static std::vector<std::string> Load(const std::string& bytes) {
        ResetLanguage();
        ResetLoadErrors();
        Write("lang/x.txt", bytes);
        LoadLanguageFile("lang\\x.txt");
        return LoadErrorsSnapshot();
    }
    static std::string AllOf(const std::vector<std::string>& errors) {
        std::string all;
        for (const std::string& e : errors) all += e + "\n";
        return all;
    }
};

// Each message about the loaded file begins with this prefix.
constexpr const char* kFile = "языковой файл lang\\x.txt";

} // namespace

// Texts are taken by place; a number that is not its place is named once, at the first
// line it happens, with the place the text is taken at.
TEST_F(LanguageTest, NumbersThatAreNotTheirPlaceAreNamed) {
    struct Case {
        const char* name;
        void (*damage)(std::vector<std::string>&);
        std::string error; // empty: no line about numbers
        int line = 0;      // where the error is
        const char* text7; // what text 7 reads after the damage
    } cases[] = {
        {"whole", [](std::vector<std::string>&) {}, "", 0, "t7"},
        {"line 5 repeated", [](std::vector<std::string>& l) { l.insert(l.begin() + 5, l[4]); },
         ": строка 6: номер=5 вне 6..6, взято 6", 6, "t6"},
        {"line 5 missing", [](std::vector<std::string>& l) { l.erase(l.begin() + 4); },
         ": строка 5: номер=6 вне 5..5, взято 5", 5, "t8"},
        {"lines 5 and 6 swapped", [](std::vector<std::string>& l) { std::swap(l[4], l[5]); },
         ": строка 5: номер=6 вне 5..5, взято 5", 5, "t7"},
        {"comment and blank lines do not count",
         [](std::vector<std::string>& l) {
             // The blank line and the ";" line both land before "4.t4" and take no place.
             l.insert(l.begin() + 3, ";");
             l.insert(l.begin() + 3, "");
         },
         "", 0, "t7"},
        {"a number too long for any place",
         [](std::vector<std::string>& l) { l[2] = "99999999999999999999999.x"; },
         ": строка 3: номер=99999999999999999999999 вне 3..3, взято 3", 3, "t7"},
        {"text before the point", [](std::vector<std::string>& l) { l[2] = "Note. t3"; },
         ": строка 3: номер=Note не целое число, взято 3", 3, "t7"},
        {"written otherwise, the same number", [](std::vector<std::string>& l) { l[2] = " +3.t3"; },
         "", 0, "t7"},
    };
    // A number too long for any place, or words before the point, are named like any mismatch. "
    // +3" reads as 3 and passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = Numbered(kLangStringMax);
        c.damage(lines);
        const std::vector<std::string> errors = Load(Joined(lines));
        EXPECT_EQ(LangText(7), c.text7);
        std::vector<std::string> about;
        for (const std::string& e : errors)
            if (e.find("номер") != std::string::npos) about.push_back(e);
        if (c.error.empty())
            EXPECT_EQ(about, std::vector<std::string>{});
        else
            EXPECT_EQ(about, (std::vector<std::string>{
                                 kFile + c.error,
                                 kFile +
                                     std::string(": тексты берутся по порядку строк, номера "
                                                 "после строки ") +
                                     std::to_string(c.line) +
                                     " не сверяются (строка пропущена, повторена или "
                                     "переставлена?)"}));
    }
}

// A last line without its line end is a text like the others, named in case it was cut.
TEST_F(LanguageTest, ALastTextWithoutItsLineEndIsReadAndNamed) {
    std::string bytes = Joined(Numbered(kLangStringMax));
    bytes.resize(bytes.size() - 2); // "200.t200" without its CR LF
    const std::vector<std::string> errors = Load(bytes);
    EXPECT_EQ(LangText(199), "t199");
    EXPECT_EQ(LangText(200), "t200");
    EXPECT_EQ(errors, (std::vector<std::string>{std::string(kFile) +
                                                ": line 200: " + std::string(kUnendedLastLine)}));
}

TEST_F(LanguageTest, TextsPastTheTwoHundredthAreNamed) {
    std::vector<std::string> lines = Numbered(kLangStringMax + 50);
    lines.insert(lines.begin(), ";");
    const std::vector<std::string> errors = Load(Joined(lines));
    EXPECT_EQ(LangStringCount, kLangStringMax);
    EXPECT_EQ(LangText(kLangStringMax), "t200");
    EXPECT_EQ(errors, std::vector<std::string>{std::string(kFile) +
                                               ": строки 202..251 не читаются: текстов больше "
                                               "200 (лишних 50)"});
    // Exactly 200 texts say nothing.
    EXPECT_EQ(Load(Joined(Numbered(kLangStringMax))), std::vector<std::string>{});
}

// The mark EF BB BF switches reading to UTF-8, and bytes that are not UTF-8 show as '?', so six
// code page bytes give six marks. Without the mark the file is read as code page 1251. In that
// reading, text that looks like UTF-8, a byte the code page lacks, and a UTF-16 mark are each
// named.
TEST_F(LanguageTest, EncodingIsTheMarksOrCodePage1251) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string privetUtf8 = "Привет";
    const std::string privet1251 = "\xcf\xf0\xe8\xe2\xe5\xf2";
    struct Case {
        const char* name;
        std::string bytes;
        const char* text1;
        std::string error; // empty: none
    } cases[] = {
        {"code page 1251", "1." + privet1251 + "\r\n", "Привет", ""},
        {"UTF-8 with its mark", mark + "1." + privetUtf8 + "\r\n", "Привет", ""},
        {"UTF-8 mark over code page 1251 bytes", mark + "1." + privet1251 + "\r\n", "??????",
         ": строка 1: байты не в кодировке UTF-8 (файл начинается с метки UTF-8), они показаны "
         "как '?'"},
        {"UTF-8 mark with a broken sequence on line 2",
         mark + "1.a\r\n2.\xD0\r\n3.\xED\xA0\x80\r\n", "a",
         ": строка 2: байты не в кодировке UTF-8 (файл начинается с метки UTF-8), они показаны "
         "как '?'"},
        {"UTF-8 without its mark", "1." + privetUtf8 + "\r\n", "Привет",
         ": файл похож на UTF-8 без метки, читается как кодовая страница 1251: сохраните его в "
         "1251 или в UTF-8 с меткой"},
        {"no character of code page 1251", "1.a\r\n2.\x98\r\n", "a",
         ": строка 2: байты не в кодировке 1251"},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "1\0.\0a\0",
                     8),
         "", ": файл в UTF-16, читается только кодовая страница 1251 или UTF-8 с меткой"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> errors = Load(c.bytes);
        std::vector<std::string> about;
        for (const std::string& e : errors)
            if (e.find("UTF") != std::string::npos || e.find("кодиров") != std::string::npos)
                about.push_back(e);
        if (c.error.empty())
            EXPECT_EQ(about, std::vector<std::string>{}) << AllOf(errors);
        else
            EXPECT_EQ(about, std::vector<std::string>{kFile + c.error}) << AllOf(errors);
        // UTF-8 without its mark must read differently from the expected text, because its bytes
        // are taken as code page 1251. For UTF-16 no text is checked.
        if (std::string(c.name) == "UTF-8 without its mark") {
            EXPECT_NE(LangText(1), c.text1); // read as the file says, but not silently
        } else if (std::string(c.name) != "UTF-16") {
            EXPECT_EQ(LangText(1), c.text1);
        }
    }
}

TEST_F(LanguageTest, LangIsAFileNameNeverAPath) {
    struct Case {
        const char* lang;
        bool refused;
    } cases[] = {{"russian.txt", false},
                 {"ru", false},
                 {"..\\routes\\demo\\route1.trk", true},
                 {"../Settings.ini", true},
                 {"sub/ru.txt", true},
                 {"sub\\ru.txt", true},
                 {"..", true},
                 {".", true}};
    // Both accepted names exist in lang, so reading settings with them throws nothing.
    Write("lang/russian.txt", "1.a\r\n");
    Write("lang/ru", "1.a\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Settings are reset in each case, so a Lang from the case before does not remain.
        ResetSettings();
        Write("Settings.ini", std::string("LocomotiveType=523\r\nLang=") + c.lang + "\r\n");
        std::string error;
        try {
            ReadSettings();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        if (c.refused)
            EXPECT_EQ(error, std::string("Settings.ini: Lang=") + c.lang +
                                 " is not a file name: Lang names a file of lang (without \\, / "
                                 "or ..).");
        else
            EXPECT_EQ(error, "");
    }
}
