#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

// The program works in its own folder: the database, reports, tables and the script library live
// beside the executable.
namespace ProgramFolder {

// The folder that holds the running executable.
QORDESK_CORE_EXPORT QString path();

// A file or folder of the program's folder; `relative` uses forward slashes.
QORDESK_CORE_EXPORT QString filePath(const QString &relative);

} // namespace ProgramFolder
