// Load errors for an asset the engine refused: which file and why (the engine's reason).
#pragma once

#include <string>

// "не найден файл текстуры", "не читается файл текстуры", "слишком велика текстура",
// "испорчен заголовок текстуры" followed by the file and the engine's detail.
void AddTextureLoadError(const std::string& file);
// "не найден файл модели" or "ошибка загрузки модели <file>: <reason>".
void AddModelLoadError(const std::string& file);
// "не найден файл шрифта <file>" or "не загружен шрифт <file>: <reason>".
void AddFontLoadError(const std::string& file);
// A folder already reported missing as a whole (the cab's LocNum folder): textures and
// models not found under it are not named one by one. Empty: none.
void SetMissingAssetFolder(const std::string& folder);
// Each names the file once: the engine's reason is given without its path.
// The unit's own folder, where the cab's files are looked for when LocNum is empty: the
// first texture or model missing right in it is preceded by a line that names the empty
// LocNum, the likely cause. Empty: none.
void SetEmptyLocNumFolder(const std::string& folder);
