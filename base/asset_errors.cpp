/*
 * Turns the engine's last load failure into one load error that names the file once. Each Add
 * function reads the engine's reason, sorts it by its leading kind word and builds a message.
 * Detail strips the kind word and every copy of the file's path from the reason. Two folders set
 * beforehand shape the result through file-scope state. Textures and models not found under the
 * missing-asset folder produce no message. The first one not found directly in the empty-LocNum
 * folder is preceded by one line naming the empty LocNum, until that folder is set again. Fonts
 * skip both folder checks.
 */
#include "base/asset_errors.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "base/morvane_header.h"

#include <filesystem>

namespace {

std::string EngineReason() {
    // An unbound engine gives an empty reason, which no kind word matches.
    const char* text = ::MorvaneLastLoadError != nullptr ? ::MorvaneLastLoadError() : nullptr;
    return text != nullptr ? text : "";
}

bool Starts(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The engine's reason after its kind word ("bad header: ..."), without the file's path,
// which the message names once already; empty when nothing is left.
std::string Detail(std::string reason, const std::string& file) {
    for (const char* kind : {"not found", "unreadable", "too large", "bad header", "bad font"})
        if (Starts(reason, kind)) reason.erase(0, std::char_traits<char>::length(kind));
    // The resolved path is removed before the name as given, so a name contained in it leaves no
    // fragment. An empty path is skipped because finding "" matches at 0 and would loop forever.
    // Example: the reason "bad header: /data/a.tga: size 0" for "a.tga" resolved to "/data/a.tga"
    // becomes ": : size 0", then ": size 0".
    for (const std::string& path : {ResolvePath(file), file}) {
        if (path.empty()) continue;
        for (size_t at; (at = reason.find(path)) != std::string::npos;)
            reason.erase(at, path.size());
    }
    // Trims spaces and colons from both ends, so a reason that held only the kind word and the
    // path adds nothing.
    const size_t first = reason.find_first_not_of(" :");
    if (first == std::string::npos) return "";
    const size_t last = reason.find_last_not_of(" :");
    return ": " + reason.substr(first, last - first + 1);
}

// The trailing '/' keeps the prefix test from matching a sibling folder whose name merely starts
// the same way.
std::string MissingFolder; // resolved, with a trailing '/'

// Only "not found" is folded into the folder's report; other failures under it are still named.
bool MissingWithItsFolder(const std::string& reason, const std::string& file) {
    return Starts(reason, "not found") && !MissingFolder.empty() &&
           Starts(ResolvePath(file), MissingFolder.c_str());
}

std::string EmptyLocNumFolder; // as given, and resolved without a trailing '/'
std::string EmptyLocNumResolved;
bool EmptyLocNumNamed = false;

// Before the first file missing right in the unit's folder while LocNum is empty.
void NameEmptyLocNum(const std::string& reason, const std::string& file) {
    // Fires at most once per SetEmptyLocNumFolder call, and never while no folder is set.
    if (EmptyLocNumNamed || EmptyLocNumResolved.empty() || !Starts(reason, "not found")) return;
    const std::filesystem::path parent =
        std::filesystem::path(ResolvePath(file)).lexically_normal().parent_path();
    // Both sides are lexically normalised parents, so files in subfolders do not match.
    if (parent != std::filesystem::path(EmptyLocNumResolved)) return;
    EmptyLocNumNamed = true;
    AddLoadError("Settings.ini: LocNum не задан: модели и текстуры кабины ищутся прямо в " +
                 EmptyLocNumFolder);
}

} // namespace

void SetEmptyLocNumFolder(const std::string& folder) {
    EmptyLocNumFolder = folder;
    // Appending "/." before normalising and taking the parent gives the folder without a trailing
    // '/', whether or not one was given, so it compares equal to a file's parent_path.
    EmptyLocNumResolved = folder.empty() ? ""
                                         : std::filesystem::path(ResolvePath(folder) + "/.")
                                               .lexically_normal()
                                               .parent_path()
                                               .string();
    // Clearing the flag lets the first miss under a newly set folder be named again.
    EmptyLocNumNamed = false;
}

void SetMissingAssetFolder(const std::string& folder) {
    MissingFolder = folder.empty() ? "" : ResolvePath(folder) + "/";
}

void AddTextureLoadError(const std::string& file) {
    const std::string reason = EngineReason();
    if (MissingWithItsFolder(reason, file)) return;
    // Called before the file's own message, so the likely cause is read first.
    NameEmptyLocNum(reason, file);
    if (Starts(reason, "not found"))
        AddLoadError("не найден файл текстуры " + file);
    else if (Starts(reason, "unreadable"))
        AddLoadError("не читается файл текстуры " + file + Detail(reason, file));
    else if (Starts(reason, "too large"))
        AddLoadError("слишком велика текстура " + file + Detail(reason, file));
    else
        AddLoadError("испорчен заголовок текстуры " + file + Detail(reason, file));
}

void AddModelLoadError(const std::string& file) {
    const std::string reason = EngineReason();
    if (MissingWithItsFolder(reason, file)) return;
    NameEmptyLocNum(reason, file);
    if (Starts(reason, "not found"))
        AddLoadError("не найден файл модели " + file);
    else
        AddLoadError("ошибка загрузки модели " + file + Detail(reason, file));
}

void AddFontLoadError(const std::string& file) {
    const std::string reason = EngineReason();
    if (Starts(reason, "not found"))
        AddLoadError("не найден файл шрифта " + file);
    else
        AddLoadError("не загружен шрифт " + file + Detail(reason, file));
}
