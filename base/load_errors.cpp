#include "base/load_errors.h"

#include "base/text.h"

#include <mutex>

std::vector<std::string> ErrorLines(1);
int32_t ErrorLineCount = 0;

namespace {
std::mutex errorLinesMutex; // loaders may report from the worker thread
}

void AddLoadError(const std::string& message) {
    const std::string cut = CutChars(message, 100);
    std::lock_guard lock(errorLinesMutex);
    if (ErrorLineCount > 0 && ErrorLines[ErrorLineCount] == cut) return;
    ErrorLines.push_back(cut);
    ++ErrorLineCount;
}

std::vector<std::string> LoadErrorsSnapshot() {
    std::lock_guard lock(errorLinesMutex);
    return {ErrorLines.begin() + 1, ErrorLines.end()};
}

void ResetLoadErrors() {
    std::lock_guard lock(errorLinesMutex);
    ErrorLines.assign(1, std::string());
    ErrorLineCount = 0;
}
