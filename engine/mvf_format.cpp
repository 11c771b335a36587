/*
 * Reads a font description file. ReadMvf checks that the path names a regular file, reads at most
 * one byte past the limit, and passes the text to ParseMvf. ParseMvf requires MVF1 as the first
 * line, then accepts only file=, size= and width= lines, and returns false with a reason at the
 * first fault. The header is reset on entry, so after a failure it may still hold fields parsed
 * before the fault.
 */
#include "engine/mvf_format.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

bool ParseMvf(std::string_view text, MvfHeader& header, std::string& reason) {
    header = MvfHeader{};
    if (text.size() > MvfMaxBytes) {
        reason = "longer than " + std::to_string(MvfMaxBytes) + " bytes";
        return false;
    }
    bool magic = false, sized = false;
    size_t start = 0, number = 0;
    while (start < text.size()) {
        ++number;
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (!magic) {
            if (line != "MVF1") {
                reason = "not an mvf font (its first line is not MVF1)";
                return false;
            }
            magic = true;
            continue;
        }
        // A cut or misspelt line would leave its key at a default without a word.
        const std::string where =
            "line " + std::to_string(number) + " \"" + std::string(line.substr(0, 40)) + "\"";
        // A blank first line still fails the MVF1 check above; only later blank lines are skipped.
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            reason = where + " is no key=value line";
            return false;
        }
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key != "file" && key != "size" && key != "width") {
            reason = where + ": unknown key (a font has file=, size= and may have width=)";
            return false;
        }
        // An empty file= is accepted here and caught after the loop; for any repeated key, the
        // last line wins.
        if (key == "file") {
            header.FaceFile = std::string(value);
            continue;
        }
        if (value.empty()) {
            reason = std::string(key) + " is empty";
            return false;
        }
        // Held just past the range: a longer number is outside it, never wrapped.
        int32_t pixels = 0;
        for (char c : value) {
            if (c < '0' || c > '9') {
                reason = std::string(key) + " is not a whole number of pixels";
                return false;
            }
            // The cap keeps pixels*10 within int32: "99999" stops at 257, then fails the range
            // check below.
            pixels = std::min(pixels * 10 + (c - '0'), MvfMaxPixels + 1);
        }
        if (pixels < MvfMinPixels || pixels > MvfMaxPixels) {
            reason = std::string(key) + " " + std::string(value.substr(0, 20)) + " is outside " +
                     std::to_string(MvfMinPixels) + ".." + std::to_string(MvfMaxPixels) + " pixels";
            return false;
        }
        (key == "size" ? header.Size : header.Width) = pixels;
        // Width may be absent and then stays 0.
        sized = sized || key == "size";
    }
    if (!magic) {
        reason = "empty file";
        return false;
    }
    if (header.FaceFile.empty()) {
        reason = "no file= line naming the face";
        return false;
    }
    if (!sized) {
        reason = "no size= line";
        return false;
    }
    // A slash or backslash in the name would point outside the face's folder.
    if (header.FaceFile.find('/') != std::string::npos ||
        header.FaceFile.find('\\') != std::string::npos) {
        reason = "the face file " + header.FaceFile + " is not a plain file name";
        return false;
    }
    return true;
}

bool ReadMvf(const std::string& path, MvfHeader& header, std::string& reason) {
    std::error_code ec;
    // A FIFO or a device would block or never end.
    if (!std::filesystem::is_regular_file(path, ec)) {
        reason = std::filesystem::exists(path, ec) ? "not a regular file" : "not found";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot be opened";
        return false;
    }
    // The extra byte lets ParseMvf reject a file longer than MvfMaxBytes instead of reading a cut
    // copy.
    std::string text(MvfMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file sets eof and fail, which is expected here; only bad() is an error.
    if (in.bad()) {
        reason = "cannot be read";
        return false;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseMvf(text, header, reason);
}
