/*
 * Puts every generated file under one root, matching folder names without regard to case and
 * refusing duplicate files. PathOf splits a name on either separator, keeps the first spelling of
 * each folder prefix in folders_, and rebuilds the path from those spellings. WriteBytes records
 * the lowercased full path in files_, creates folders and writes the file. WriteText adds code
 * page 1251 and CR LF endings on top of it. ReadSourceLines reads the hand-written inputs.
 */
#include "tools/demo_content/output.h"

#include "base/files.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace demo {

// Keys are lowercased prefixes such as "/data" and "/data/loc", and values are their first
// spellings. After PreferFolder("Data\\loc"), the name "DATA/Loc/ls.bmp" becomes root +
// "/Data/loc/ls.bmp". The last component keeps its own case, and empty parts from doubled or
// leading separators are skipped.
std::string Output::PathOf(std::string_view name) {
    std::string path, key;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        const bool last = end == std::string_view::npos;
        if (last) end = name.size();
        std::string part(name.substr(start, end - start));
        if (!part.empty()) {
            if (!last) {
                std::string lower = part;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                key += "/" + lower;
                // emplace leaves an existing entry alone, which is what keeps the first spelling.
                auto [it, added] = folders_.emplace(key, path + "/" + part);
                (void)added;
                path = it->second;
            } else {
                path += "/" + part;
            }
        }
        if (last) break;
        start = end + 1;
    }
    return root_ + path;
}

void Output::WriteBytes(std::string_view name, std::string_view bytes) {
    const fs::path path(PathOf(name));
    std::string key = path.string();
    // Full paths are compared lowercased, so names that differ only in case count as one file and
    // throw.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!files_.insert(key).second) throw std::runtime_error("written twice: " + std::string(name));
    std::error_code ec;
    // The error is ignored here; a folder that could not be made shows up when the stream fails to
    // open.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + path.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
    // written_ keeps the name as given, not the resolved path.
    written_.emplace_back(name);
}

void Output::WriteText(std::string_view name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += Utf8ToCp1251(line);
        bytes += "\r\n";
    }
    WriteBytes(name, bytes);
}

std::vector<std::string> ReadSourceLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Drops one trailing CR so CR LF sources read like LF ones; a last line without a newline
        // is still returned.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace demo
