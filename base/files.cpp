#include "base/files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Unicode code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<uint16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

uint32_t CodePointOf(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    const uint16_t cp = kHigh[b - 0x80];
    return cp == 0 ? 0xFFFD : cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char ByteOf(uint32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

namespace {

// What a start found of the tree: the answers of names resolved, the status of paths
// looked at and whether files could be opened, kept while it runs.
struct TKeptStatus {
    bool Found = false;
    struct stat Status {};
};
struct TKeptNames {
    std::mutex Guard;
    bool Keep = false;
    std::unordered_map<std::string, std::string> Resolved;
    std::unordered_map<std::string, TKeptStatus> Statuses;
    std::unordered_map<std::string, bool> Openable;
};

TKeptNames& KeptNames() {
    static TKeptNames kept;
    return kept;
}

// ::stat(path) == 0, looked up once while a start runs.
bool StatusOf(const std::string& path, struct stat& st) {
    TKeptNames& kept = KeptNames();
    {
        std::lock_guard lock(kept.Guard);
        if (!kept.Keep) return ::stat(path.c_str(), &st) == 0;
        const auto found = kept.Statuses.find(path);
        if (found != kept.Statuses.end()) {
            st = found->second.Status;
            return found->second.Found;
        }
    }
    const bool found = ::stat(path.c_str(), &st) == 0;
    std::lock_guard lock(kept.Guard);
    if (kept.Keep) kept.Statuses.emplace(path, TKeptStatus{found, st});
    return found;
}

bool Exists(const fs::path& path) {
    struct stat st {};
    return StatusOf(path.string(), st);
}

// A folder's entry names as last listed, kept while the folder is the same one and
// unchanged: a run resolves hundreds of names whose case differs from the tree's, and
// listing the run folder for each was most of a start's file work.
struct TListing {
    dev_t Device = 0;
    ino_t Inode = 0;
    timespec Modified{};
    std::vector<std::string> Names;
};

bool SameFolder(const TListing& l, const struct stat& st) {
    return l.Device == st.st_dev && l.Inode == st.st_ino &&
           l.Modified.tv_sec == st.st_mtim.tv_sec && l.Modified.tv_nsec == st.st_mtim.tv_nsec;
}

// The entries of `folder` other than `part` that spell it in another letter case;
// `fresh` lists the folder again whatever was kept.
std::vector<std::string> OtherSpellings(const fs::path& folder, const std::string& part,
                                        bool fresh) {
    static std::mutex guard;
    static std::unordered_map<std::string, TListing> kept;
    struct stat st {};
    if (!StatusOf(folder.string(), st) || !S_ISDIR(st.st_mode)) return {};
    std::lock_guard lock(guard);
    TListing& listing = kept[folder.string()];
    if (fresh || !SameFolder(listing, st)) {
        listing = TListing{st.st_dev, st.st_ino, st.st_mtim, {}};
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            listing.Names.push_back(it->path().filename().string());
    }
    std::vector<std::string> others;
    for (const std::string& entry : listing.Names)
        if (entry != part && EqualNoCase(entry, part)) others.push_back(entry);
    return others;
}

// Entries of `folder` that spell `part` in any letter case; the exact spelling first,
// the others in name order so that the choice does not depend on the file system.
// `exactMissing`: the caller has just seen that the exact spelling does not exist;
// `fresh`: list the folder again rather than trust the listing kept.
std::vector<std::string> Spellings(const fs::path& current, const std::string& part,
                                   bool exactMissing, bool fresh) {
    const fs::path folder = current.empty() ? fs::path(".") : current;
    std::vector<std::string> found;
    if (!exactMissing && Exists(folder / part)) found.push_back(part);
    std::vector<std::string> others = OtherSpellings(folder, part, fresh);
    std::sort(others.begin(), others.end());
    found.insert(found.end(), others.begin(), others.end());
    return found;
}

// A path whose every component exists, trying each spelling of a folder in turn (a
// tree may hold "Data" beside "data"); false when none leads to the whole name.
bool ResolveExisting(const fs::path& current, const std::vector<std::string>& parts, size_t i,
                     bool fresh, fs::path& out) {
    if (i == parts.size()) {
        out = current;
        return true;
    }
    const std::string& p = parts[i];
    if (p == "." || p == "..") return ResolveExisting(current / p, parts, i + 1, fresh, out);
    // The exact spelling first, without listing the folder.
    const fs::path folder = current.empty() ? fs::path(".") : current;
    const bool exact = Exists(folder / p);
    if (exact && ResolveExisting(current / p, parts, i + 1, fresh, out)) return true;
    for (const std::string& spelling : Spellings(current, p, !exact, fresh))
        if (spelling != p && ResolveExisting(current / spelling, parts, i + 1, fresh, out))
            return true;
    return false;
}

} // namespace

namespace {

std::string ResolveNow(std::string_view name) {
    std::string text(name);
    for (char& c : text)
        if (c == '\\') c = '/';
    const bool absolute = !text.empty() && text[0] == '/';
    std::vector<std::string> parts;
    std::string joined = absolute ? "/" : "";
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            if (!parts.empty()) joined += '/';
            parts.emplace_back(text, start, end - start);
            joined += parts.back();
        }
        start = end + 1;
    }
    // The search below tries the exact spelling first, so a name that exists as written
    // is its own answer: one look instead of one per component.
    struct stat st {};
    if (!parts.empty() && StatusOf(joined, st)) return joined;
    const fs::path root = absolute ? fs::path("/") : fs::path();
    fs::path resolved;
    // Kept listings first; a miss looks again, since a folder changed within its clock's
    // resolution keeps its time.
    if (ResolveExisting(root, parts, 0, false, resolved) ||
        ResolveExisting(root, parts, 0, true, resolved))
        return resolved.string();

    // Nothing by that name: the leading components that match, the rest as written.
    fs::path current = root;
    bool searching = true;
    for (const std::string& p : parts) {
        if (searching && p != "." && p != "..") {
            const std::vector<std::string> spellings = Spellings(current, p, false, true);
            if (spellings.empty()) {
                searching = false;
                current /= p;
            } else {
                current /= spellings.front();
            }
            continue;
        }
        current /= p;
    }
    return current.string();
}

} // namespace

void KeepResolvedNames(bool keep) {
    TKeptNames& kept = KeptNames();
    std::lock_guard lock(kept.Guard);
    kept.Keep = keep;
    kept.Resolved.clear();
    kept.Statuses.clear();
    kept.Openable.clear();
}

std::string ResolvePath(std::string_view name) {
    TKeptNames& kept = KeptNames();
    {
        std::lock_guard lock(kept.Guard);
        const auto found = kept.Resolved.find(std::string(name));
        if (kept.Keep && found != kept.Resolved.end()) return found->second;
    }
    std::string resolved = ResolveNow(name);
    std::lock_guard lock(kept.Guard);
    if (kept.Keep) kept.Resolved.emplace(std::string(name), resolved);
    return resolved;
}

bool CanOpenFile(std::string_view name) {
    if (name.empty()) return false;
    const std::string path = ResolvePath(name);
    TKeptNames& kept = KeptNames();
    {
        std::lock_guard lock(kept.Guard);
        const auto found = kept.Openable.find(path);
        if (kept.Keep && found != kept.Openable.end()) return found->second;
    }
    // Opening a FIFO would wait for a writer: only plain files count.
    struct stat st {};
    bool openable = StatusOf(path, st) && S_ISREG(st.st_mode);
    if (openable) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        openable = fd >= 0;
        if (openable) ::close(fd);
    }
    std::lock_guard lock(kept.Guard);
    if (kept.Keep) kept.Openable.emplace(path, openable);
    return openable;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        // Runs of plain ASCII, most of every data file, are copied whole.
        size_t j = i;
        while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x80) ++j;
        out.append(bytes.data() + i, j - i);
        for (i = j; i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x80; ++i)
            AppendUtf8(out, CodePointOf(static_cast<unsigned char>(bytes[i])));
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t cp;
        size_t length;
        if (b < 0x80) {
            cp = b;
            length = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            length = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            length = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            length = 4;
        } else {
            out += '?';
            ++i;
            continue;
        }
        if (i + length > text.size()) {
            out += '?';
            break;
        }
        for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        out += ByteOf(cp);
        i += length;
    }
    return out;
}

std::string FileReadReason(TFileRead result, size_t limit) {
    switch (result) {
    case TFileRead::Ok:
        return "";
    case TFileRead::Missing:
        return "not found";
    case TFileRead::NotAFile:
        return "not a regular file";
    case TFileRead::TooLarge:
        return "larger than " + std::to_string(limit) + " bytes";
    case TFileRead::Unreadable:
        return "cannot be read";
    }
    return "";
}

TFileRead ReadFileBytesLimited(std::string_view name, std::string& bytes, size_t limit) {
    if (name.empty()) return TFileRead::Missing;
    const std::string path = ResolvePath(name);
    // Opened without waiting, so a FIFO does not block; a device may never end: only
    // plain files are data. One open and one status for the file, not a look by name
    // for each question.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        if (::stat(path.c_str(), &st) != 0) return TFileRead::Missing;
        return S_ISREG(st.st_mode) ? TFileRead::Unreadable : TFileRead::NotAFile;
    }
    TFileRead result = TFileRead::Ok;
    if (::fstat(fd, &st) != 0)
        result = TFileRead::Unreadable;
    else if (!S_ISREG(st.st_mode))
        result = TFileRead::NotAFile;
    else if (static_cast<uintmax_t>(st.st_size) > limit)
        result = TFileRead::TooLarge;
    // The size may change under us: never take more than the limit.
    std::string content(result == TFileRead::Ok ? static_cast<size_t>(st.st_size) : 0, '\0');
    size_t got = 0;
    while (result == TFileRead::Ok && got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = TFileRead::Unreadable;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (result != TFileRead::Ok) return result;
    content.resize(got);
    bytes = std::move(content);
    return TFileRead::Ok;
}

bool ReadFileBytes(std::string_view name, std::string& bytes) {
    return ReadFileBytesLimited(name, bytes, kMaxDataFileBytes) == TFileRead::Ok;
}

namespace {

// Calls `line` with each line of `all` (CR LF, LF or CR ends; no line after a last end).
template <typename F> void EachLine(std::string_view all, F&& line) {
    size_t start = 0;
    while (start < all.size()) {
        size_t end = start;
        while (end < all.size() && all[end] != '\r' && all[end] != '\n') ++end;
        line(all.substr(start, end - start));
        if (end == all.size()) break;
        start = end + 1;
        if (all[end] == '\r' && start < all.size() && all[start] == '\n') ++start;
    }
}

} // namespace

std::vector<std::string_view> SplitTextLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    EachLine(bytes, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

bool EndsInsideLine(std::string_view bytes) {
    if (bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r') return false;
    return bytes.find_first_of("\r\n") != std::string_view::npos;
}

bool ReadTextLines(std::string_view name, std::vector<std::string>& lines, size_t limit,
                   TFileRead* result, bool* endsInsideLine) {
    std::string bytes;
    const TFileRead read = ReadFileBytesLimited(name, bytes, limit);
    if (result != nullptr) *result = read;
    if (read != TFileRead::Ok) return false;
    if (endsInsideLine != nullptr) *endsInsideLine = EndsInsideLine(bytes);
    lines.clear();
    EachLine(bytes, [&](std::string_view line) { lines.push_back(Cp1251ToUtf8(line)); });
    return true;
}

bool ReadTextLineViews(std::string_view name, TTextLines& text, size_t limit, TFileRead* result) {
    text.Lines.clear();
    text.Converted.clear();
    text.Bytes.clear();
    text.EndsInsideLine = false;
    const TFileRead read = ReadFileBytesLimited(name, text.Bytes, limit);
    if (result != nullptr) *result = read;
    if (read != TFileRead::Ok) return false;
    text.EndsInsideLine = EndsInsideLine(text.Bytes);
    // One pass: the end of each line and whether it holds a letter above ASCII.
    const char* const all = text.Bytes.data();
    const size_t size = text.Bytes.size();
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        unsigned high = 0;
        for (; end < size; ++end) {
            const unsigned char c = static_cast<unsigned char>(all[end]);
            if (c == '\r' || c == '\n') break;
            high |= c;
        }
        const std::string_view line(all + start, end - start);
        if (high < 0x80) {
            text.Lines.push_back(line);
        } else {
            text.Converted.push_back(Cp1251ToUtf8(line));
            text.Lines.push_back(text.Converted.back());
        }
        if (end == size) break;
        start = end + 1;
        if (all[end] == '\r' && start < size && all[start] == '\n') ++start;
    }
    return true;
}

std::vector<std::string_view> LineViews(const std::vector<std::string>& lines) {
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

bool WriteTextLines(std::string_view name, const std::vector<std::string>& lines) {
    std::ofstream file(ResolvePath(name), std::ios::binary | std::ios::trunc);
    if (!file) return false;
    for (const std::string& line : lines) file << Utf8ToCp1251(line) << "\r\n";
    return static_cast<bool>(file);
}
