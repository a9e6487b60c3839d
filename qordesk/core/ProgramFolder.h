#pragma once

#include <QString>

// The program works in its own folder: the database, reports, tables and the script library live
// beside the executable.
namespace ProgramFolder {

// The folder that holds the running executable.
QString path();

// A file or folder of the program's folder; `relative` uses forward slashes.
QString filePath(const QString &relative);

} // namespace ProgramFolder
