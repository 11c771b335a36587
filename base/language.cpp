#include "base/language.h"

#include "base/field_table.h"
#include "base/files.h"
#include "base/load_errors.h"
#include "base/text.h"

#include <stdexcept>
#include <string_view>
#include <vector>

std::array<std::string, kLangStringMax + 1> LangStrings;
uint16_t LangStringCount = 0;

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Length of the well-formed UTF-8 sequence at `i` (no overlong forms, surrogates or
// code points above U+10FFFF); 0 when there is none.
size_t Utf8SequenceAt(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return length;
}

// The line as UTF-8, each byte of a broken sequence as '?'; false when there was one.
bool DecodeUtf8(std::string_view line, std::string& text) {
    text.clear();
    bool whole = true;
    for (size_t i = 0; i < line.size();) {
        const size_t length = Utf8SequenceAt(line, i);
        if (length == 0) {
            text += '?';
            whole = false;
            ++i;
        } else {
            text.append(line.substr(i, length));
            i += length;
        }
    }
    return whole;
}

// A file without the mark that is UTF-8 throughout, letters above ASCII included, was
// saved as UTF-8: code page 1251 text is practically never that.
bool LooksLikeUtf8(std::string_view bytes) {
    bool wide = false;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8SequenceAt(bytes, i);
        if (length == 0) return false;
        wide = wide || length > 1;
        i += length;
    }
    return wide;
}

// Code page 1251 has no character at 0x98; control bytes other than TAB are no text in
// either encoding (a UTF-16 file is full of zero bytes).
bool PlainTextBytes(std::string_view line, bool utf8) {
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F || (!utf8 && b == 0x98)) return false;
    }
    return true;
}

// Reads the number a counted line writes before its first '.' ("12. Text;") through the
// file's row, narrowed to the line's place: a text is taken by its place, so another
// number is named with the place it is taken at. True when it was named (past the load
// errors' limit nothing is, and the numbers are read on).
bool NumberNamed(std::string_view line, std::string_view where, int place) {
    static const TFieldRow& kNumber = FieldRow("lang\\*", "номер");
    TFieldRow placed = kNumber;
    placed.Low = placed.High = placed.Fallback = place;
    const int32_t kept = LoadErrorsKept();
    FieldInt(placed, where, line.substr(0, line.find('.')));
    return LoadErrorsKept() != kept;
}

} // namespace

void LoadLanguageFile(const std::string& path) {
    constexpr size_t kMaxLanguageBytes = size_t(1) << 20; // 200 short texts
    std::string bytes;
    const TFileRead read = ReadFileBytesLimited(path, bytes, kMaxLanguageBytes);
    if (read == TFileRead::Missing)
        throw std::runtime_error(VisibleControls("File not found: " + path));
    if (read != TFileRead::Ok)
        throw std::runtime_error(VisibleControls(
            path + ": " + FileReadReason(read, kMaxLanguageBytes) + ", not a language file"));
    const std::string where = "языковой файл " + path;
    // The mark says UTF-8 beyond doubt; without it the file is code page 1251.
    const bool utf8 = bytes.starts_with(kUtf8Mark);
    std::string_view body(bytes);
    if (utf8) body.remove_prefix(kUtf8Mark.size());
    const bool utf16 = body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF");
    const bool unmarkedUtf8 = !utf8 && !utf16 && LooksLikeUtf8(body);
    if (utf16)
        AddLoadError(where + ": файл в UTF-16, читается только кодовая страница 1251 или UTF-8 "
                             "с меткой");
    else if (unmarkedUtf8)
        AddLoadError(where + ": файл похож на UTF-8 без метки, читается как кодовая страница "
                             "1251: сохраните его в 1251 или в UTF-8 с меткой");

    for (std::string& text : LangStrings) text.clear();
    int count = 0;
    int malformed = 0;
    int badLine = 0;      // first line not valid in the file's encoding
    int mismatch = 0;     // first line whose number is not its place
    int firstDropped = 0; // line of the first text past the 200th
    int lastDropped = 0;
    std::vector<std::string_view> raw = SplitTextLines(body);
    NoteUnendedLastLine(EndsInsideLine(body), where, raw.size());
    std::string line;
    for (size_t i = 0; i < raw.size(); ++i) {
        const int lineNumber = static_cast<int>(i + 1);
        bool valid = PlainTextBytes(raw[i], utf8);
        if (utf8)
            valid = DecodeUtf8(raw[i], line) && valid;
        else
            line = Cp1251ToUtf8(raw[i]);
        if (!valid && badLine == 0) badLine = lineNumber;
        if (line.empty() || line == ";") continue;
        ++count;
        if (count > kLangStringMax) { // later lines are ignored, but named
            if (firstDropped == 0) firstDropped = lineNumber;
            lastDropped = lineNumber;
            continue;
        }
        // Texts count in file order; the number written before the '.' only shows where
        // a line went missing, came twice or changed places, so after the first that is
        // not its place the numbers tell nothing more and are not read.
        if (line.find('.') == std::string::npos) {
            ++malformed;
        } else if (mismatch == 0 &&
                   NumberNamed(line, where + ": строка " + std::to_string(lineNumber), count)) {
            mismatch = lineNumber;
        }
        const int dot = CharPos(line, '.', 1);
        LangStrings[count] = TextUpTo(line, ';', dot + 1);
    }
    LangStringCount = static_cast<uint16_t>(std::min(count, kLangStringMax));
    if (badLine > 0 && !utf16 && !unmarkedUtf8)
        AddLoadError(
            where + ": строка " + std::to_string(badLine) + ": байты не в кодировке " +
            (utf8 ? "UTF-8 (файл начинается с метки UTF-8), они показаны как '?'" : "1251"));
    // The texts are still taken as read; the driver is told why some screens say nothing.
    if (count == 0) {
        AddLoadError(where + " пуст");
        return;
    }
    if (mismatch > 0)
        AddLoadError(where + ": тексты берутся по порядку строк, номера после строки " +
                     std::to_string(mismatch) +
                     " не сверяются (строка пропущена, повторена или переставлена?)");
    if (malformed > 0)
        AddLoadError(where + ": строк не в виде \"номер. текст;\": " + std::to_string(malformed));
    if (count < kLangStringMax)
        AddLoadError(where + ": текстов " + std::to_string(count) + " из " +
                     std::to_string(kLangStringMax));
    if (firstDropped > 0)
        AddLoadError(where + ": строки " + std::to_string(firstDropped) + ".." +
                     std::to_string(lastDropped) + " не читаются: текстов больше " +
                     std::to_string(kLangStringMax) + " (лишних " +
                     std::to_string(count - kLangStringMax) + ")");
}

void CheckLangName(const std::string& lang) {
    if (lang.find_first_of("/\\") == std::string::npos && lang.find("..") == std::string::npos &&
        lang != ".")
        return;
    throw std::runtime_error(
        VisibleControls("Settings.ini: Lang=" + lang +
                        " is not a file name: Lang names a file of lang (without \\, / or ..)."));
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
