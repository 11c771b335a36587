/*
 * Turns an engine path, possibly with backslashes and the wrong letter case, into one that exists
 * on a case-sensitive file system, or an empty string when there is none. An existing path is
 * returned as given after slash conversion. Otherwise each component that does not exist as
 * written is replaced by the first entry of its directory that matches it, ignoring ASCII case.
 */
#include "engine/engine_internal.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// The entry of dir whose name equals part ignoring ASCII case, "" when none.
std::string MatchEntry(const std::string& dir, const std::string& part) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

} // namespace

std::string ResolveEnginePath(const std::string& name) {
    if (name.empty()) return "";
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (Exists(path)) return path;
    // Walk the components, matching each one without regard to case.
    std::string done = path[0] == '/' ? "/" : "";
    size_t pos = path[0] == '/' ? 1 : 0;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        std::string candidate = done + part;
        // A .. component is taken as written; if it leads nowhere, the final existence check
        // returns "".
        if (part != ".." && !Exists(candidate)) {
            std::string match = MatchEntry(done.empty() ? "." : done, part);
            if (match.empty()) return "";
            candidate = done + match;
        }
        done = candidate;
        if (end < path.size()) done += "/";
    }
    return Exists(done) ? done : "";
}
