// File boundary: Windows-style names to real paths, code page 1251 to UTF-8.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

// Maps a name as the data files write it ("Data\\sound\\x.wav", doubled separators,
// any letter case) to a path that exists: backslashes become '/', and each component
// is matched case-insensitively against the folder's entries. Components that match
// nothing are kept as written. Relative names are taken from the working folder.
std::string ResolvePath(std::string_view name);
// While a start loads its hundreds of files, the tree is taken as it stood: each name is
// resolved once and its answer kept until `KeepResolvedNames(false)` (the start calls
// it with true first, and with false when it is done).
void KeepResolvedNames(bool keep);

// True when the name is not empty and names a regular file that can be opened for
// reading.
bool CanOpenFile(std::string_view name);

std::string Cp1251ToUtf8(std::string_view bytes);
// Characters without a code page 1251 form become '?'.
std::string Utf8ToCp1251(std::string_view text);

// Largest file read by default: far above any real data file, so that junk, a device or
// a FIFO is refused instead of read for ever.
inline constexpr size_t kMaxDataFileBytes = size_t(64) << 20;

// Why a file was not read.
enum class TFileRead { Ok, Missing, NotAFile, TooLarge, Unreadable };
// "not found", "not a regular file", "larger than N bytes", "cannot be read".
std::string FileReadReason(TFileRead result, size_t limit = kMaxDataFileBytes);

// Reads a whole regular file of at most `limit` bytes.
TFileRead ReadFileBytesLimited(std::string_view name, std::string& bytes, size_t limit);
// Reads a code page 1251 text file into UTF-8 lines (CR LF, LF or CR ends). False when
// the file cannot be read (missing, no regular file, above `limit` bytes); `result`
// then says why.
bool ReadTextLines(std::string_view name, std::vector<std::string>& lines,
                   size_t limit = kMaxDataFileBytes, TFileRead* result = nullptr,
                   bool* endsInsideLine = nullptr);
// True when `bytes` end in the middle of a line that follows a whole one: the file was
// most likely cut short (a file of one line without its end is taken as written).
bool EndsInsideLine(std::string_view bytes);
// The lines of a text file as views: a line of plain ASCII points into the bytes read,
// only a line with code page 1251 letters is converted. The same lines as ReadTextLines
// gives, without a string per line. The views point into the record, which therefore
// stays where it was made.
struct TTextLines {
    TTextLines() = default;
    TTextLines(const TTextLines&) = delete;
    TTextLines& operator=(const TTextLines&) = delete;
    std::string Bytes;
    std::deque<std::string> Converted;
    std::vector<std::string_view> Lines;
    bool EndsInsideLine = false; // as EndsInsideLine(Bytes)
};
bool ReadTextLineViews(std::string_view name, TTextLines& text, size_t limit = kMaxDataFileBytes,
                       TFileRead* result = nullptr);
// The lines of `bytes` as they stand (CR LF, LF or CR ends), for a reader that decodes
// them itself.
std::vector<std::string_view> SplitTextLines(std::string_view bytes);
// Views of `lines`, for a reader written over views.
std::vector<std::string_view> LineViews(const std::vector<std::string>& lines);
// Reads a whole file as bytes. False when it cannot be read (as ReadTextLines).
bool ReadFileBytes(std::string_view name, std::string& bytes);

// Writes UTF-8 lines as code page 1251 with CR LF ends. False on failure.
bool WriteTextLines(std::string_view name, const std::vector<std::string>& lines);
