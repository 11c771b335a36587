// Load errors for an asset the engine refused: which file and why (the engine's reason).
#pragma once

#include <string>

// "не найден файл текстуры", "не читается файл текстуры", "слишком велика текстура",
// "испорчен заголовок текстуры" followed by the file, by what the engine reported.
void AddTextureLoadError(const std::string& file);
// "не найден файл модели" or "ошибка загрузки модели <file>: <reason>".
void AddModelLoadError(const std::string& file);
