#include "base/asset_errors.h"

#include "base/load_errors.h"
#include "base/morvane_header.h"

namespace {

std::string EngineReason() {
    const char* text = ::MorvaneLastLoadError != nullptr ? ::MorvaneLastLoadError() : nullptr;
    return text != nullptr ? text : "";
}

bool Starts(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

void AddTextureLoadError(const std::string& file) {
    const std::string reason = EngineReason();
    if (Starts(reason, "not found"))
        AddLoadError("не найден файл текстуры " + file);
    else if (Starts(reason, "unreadable"))
        AddLoadError("не читается файл текстуры " + file);
    else if (Starts(reason, "too large"))
        AddLoadError("слишком велика текстура " + file);
    else
        AddLoadError("испорчен заголовок текстуры " + file);
}

void AddModelLoadError(const std::string& file) {
    const std::string reason = EngineReason();
    if (Starts(reason, "not found"))
        AddLoadError("не найден файл модели " + file);
    else
        AddLoadError("ошибка загрузки модели " + file + ": " + reason);
}
