// Every number the program reads from a file, in one table: the file, the field, the range
// the model makes sense of and what is used outside it. A reader reads a number only
// through its row (FieldRow), so each file's fields are checked alike and the value a
// message names is the value used. A new field of a file is a new row here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a reader does with a value it cannot use as written: no number (empty, letters,
// NaN, an infinity), text after the number, or a number outside the row's range.
enum class TOutside : uint8_t {
    Refuse,   // the start ends naming the file, the line and the field
    Nearest,  // a number outside takes the nearer end; no number takes the Fallback
    Fallback, // the row's Fallback is used
    SkipLine, // the line (the record) is left out
};

enum class TFieldType : uint8_t { Int, Real };

struct TFieldRow {
    std::string_view File;  // as the messages name the file: "Settings.ini", "svetofor*.dat"
    std::string_view Field; // the key, or the column's name
    TFieldType Type = TFieldType::Int;
    double Low = 0.0; // the range used as written, ends included
    double High = 0.0;
    TOutside Outside = TOutside::Refuse;
    double Fallback = 0.0; // used for TOutside::Fallback, and by Nearest for no number
    // An empty field is the Fallback without a word (an optional column); otherwise it
    // is no number and goes by Outside.
    bool EmptyIsFallback = false;
    // Integers are read as the text files' integers always were: the number that begins
    // the field, a fraction or other text after it cut off, and then without its sign
    // ("12.7" 12, "-40.5" 40); the cut is named but the value is used. A strict field
    // must be one number of its type: one that is not (empty, letters, text after the
    // number, not finite) ends the start whatever Outside says; Outside then governs
    // only a number outside the range.
    bool Strict = false;
    // 8 or 16: only the value's low bits are kept, as an unsigned number ("70000" in 16
    // bits 4464, "-1" in 8 bits 255), of the nearest 32-bit value to one beyond 32 bits
    // ("2147483648" in 16 bits 65535); a value they change is named.
    uint8_t Bits = 0;
    // The low bits are a signed number ("40000" in 16 bits -25536).
    bool SignedBits = false;
    // The value's size is used, its sign only marks the field ("-37" names segment 37).
    bool SizeOnly = false;
};

// The whole table, file by file.
std::span<const TFieldRow> FieldTable();
// The row of `field` in `file`. A reader asking for a field the table does not hold is a
// program fault: std::logic_error naming it, so no test run passes it by.
const TFieldRow& FieldRow(std::string_view file, std::string_view field);

// The value to use for a field as `written`, by its row. `where` opens the message:
// "Settings.ini", or LineMessage's "file: line N". A value not used as written is named
// in errors.log with the value used ("..., взято 40") or the line left out (nullopt).
// TOutside::Refuse names it and throws std::runtime_error with the same text.
// `high` narrows the row's upper end for this reading (a count the file itself gave).
std::optional<int32_t> FieldInt(const TFieldRow& row, std::string_view where,
                                std::string_view written, std::optional<double> high = {});
std::optional<double> FieldReal(const TFieldRow& row, std::string_view where,
                                std::string_view written, std::optional<double> high = {});
// As above, for a row whose Outside is not SkipLine (always a value or a throw).
int32_t FieldIntValue(const TFieldRow& row, std::string_view where, std::string_view written,
                      std::optional<double> high = {});
double FieldRealValue(const TFieldRow& row, std::string_view where, std::string_view written,
                      std::optional<double> high = {});

// Where a field's messages open when a refusal says more than where the field stands (a
// file taken whole or not at all says it is not taken): a value taken other than written
// is named from `Taken`, as other files name it, a refusal from `Refused`.
struct TFieldPlace {
    std::string_view Taken;
    std::string_view Refused;
};
std::optional<int32_t> FieldInt(const TFieldRow& row, const TFieldPlace& place,
                                std::string_view written, std::optional<double> high = {});
std::optional<double> FieldReal(const TFieldRow& row, const TFieldPlace& place,
                                std::string_view written, std::optional<double> high = {});
int32_t FieldIntValue(const TFieldRow& row, const TFieldPlace& place, std::string_view written,
                      std::optional<double> high = {});
double FieldRealValue(const TFieldRow& row, const TFieldPlace& place, std::string_view written,
                      std::optional<double> high = {});

// The message words, for tests that read errors.log by the row.
std::string FieldUsedText(double value, TFieldType type);
inline constexpr std::string_view kFieldLineLeftOut = "строка пропущена";

// A line-based file whose last line has no line end while its other lines do (ReadTextLines
// says so) may have been cut inside that line, or saved by an editor that ends no last
// line: the line is read like the others, and named once (its `lineNumber`) so a cut file
// shows. True when the note was written.
bool NoteUnendedLastLine(bool endsInsideLine, std::string_view file, size_t lineNumber);
inline constexpr std::string_view kUnendedLastLine =
    "последняя строка без конца строки (файл мог быть обрезан), строка прочитана";
// A file the run needs rows of holds none (only blanks and comments): named.
void ReportNoRows(std::string_view file, std::string_view what);
