// Writing the generated run folder: every file goes through one root, so a
// name like "Data\\loc\\ls.bmp" lands in <root>/Data/loc/ls.bmp.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

class Output {
public:
    explicit Output(std::string root) : root_(std::move(root)) {}

    // Full path of a name written with '\' or '/' separators.
    // Folder names are matched without regard to case: the first spelling of a
    // folder is kept for every later name, so "data\\loc" and "Data\\loc" land in
    // one folder.
    std::string PathOf(std::string_view name);
    // Fixes the spelling of a folder path before any file names it.
    void PreferFolder(std::string_view folder) { PathOf(std::string(folder) + "/x"); }
    // Writes bytes, creating folders; throws std::runtime_error on failure and when a
    // name was written before (two table rows for one file).
    void WriteBytes(std::string_view name, std::string_view bytes);
    // Writes UTF-8 lines as code page 1251 with CR LF after every line.
    void WriteText(std::string_view name, const std::vector<std::string>& lines);
    // Names written so far, in order.
    const std::vector<std::string>& Written() const { return written_; }

private:
    std::string root_;
    std::vector<std::string> written_;
    std::map<std::string, std::string> folders_; // lower-case folder path -> spelling
    std::set<std::string> files_;                // full paths written
};

// The lines of a UTF-8 text file (LF or CR LF), without their ends; throws when
// the file cannot be read.
std::vector<std::string> ReadSourceLines(const std::string& path);

} // namespace demo
