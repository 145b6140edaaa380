#pragma once
// LOG_TRIBUTOS.TXT: the product code whose NCM is missing from the approximate-tax table, one line, rewritten
// each time. It lives in the working folder (core/Paths) and is replaced atomically. Writing it is a side note of
// a save: a failure is returned, never thrown, and never stops the save.
#include <QString>

namespace orvia::notas {

// Name of the file inside the working folder.
inline constexpr const char* kArquivoLogTributos = "LOG_TRIBUTOS.TXT";

// Rewrites <working folder>/LOG_TRIBUTOS.TXT with `codigo` and a line end. False (with `erro` filled when given)
// when the file could not be written; the previous file is then left as it was.
bool gravaLogTributos(const QString& codigo, QString* erro = nullptr) noexcept;

}  // namespace orvia::notas
