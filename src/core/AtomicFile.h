#pragma once
// Whole-file replacement for local files: readers see either the old content or the new one, never a torn file.
#include <QByteArray>
#include <QString>

namespace orvia {

// Writes data to a temporary file next to path, flushes it to disk and renames it over path.
// The parent folder is created when missing. On failure the previous file is left untouched and,
// when error is given, it receives a readable reason.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace orvia
