// The whole run folder from nothing: route, scenarios, shared assets, sounds,
// language file and settings. Deterministic: the same inputs give the same bytes.
#pragma once

#include <cstddef>
#include <string>

namespace demo {

// Returns the number of files written; throws std::runtime_error on failure.
size_t GenerateDemo(const std::string& outputDir, const std::string& sourceDir);

} // namespace demo
