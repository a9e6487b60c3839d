#pragma once

#include <QString>

// Folders the tests read from: the assembled program folder and the source tree.
namespace TestFolders {

QString programFolder();
QString sourceFolder();
// A file of the shipped content, as the build copied it into the program's folder.
QString contentFile(const QString &relative);

} // namespace TestFolders
