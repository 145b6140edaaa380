#pragma once
// Where the workstation's files live. The working folder holds the settings files, the connection settings
// and the page-report project; the program folder holds local record-set files, pictures and its own CHAVE.Ini.
// File names are used exactly as given (they are case-sensitive outside Windows).
#include <QString>

namespace orvia::paths {

// C:\KVTQ on Windows; elsewhere $XDG_DATA_HOME/orvia/KVTQ (~/.local/share/orvia/KVTQ).
// ORVIA_WORK_DIR overrides it, and setWorkingFolder() overrides both.
QString workingFolder();
// The executable's folder; outside Windows, when that folder is not writable, $XDG_DATA_HOME/orvia/programa.
// ORVIA_PROGRAM_DIR overrides it, and setProgramFolder() overrides both.
QString programFolder();

// An empty folder removes the override.
void setWorkingFolder(const QString& folder);
void setProgramFolder(const QString& folder);

QString workFile(const QString& name);
QString programFile(const QString& name);

}  // namespace orvia::paths
