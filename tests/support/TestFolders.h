#pragma once

#include <QDateTime>
#include <QString>

// Folders the tests read from: the assembled program folder and the source tree.
namespace TestFolders {

QString programFolder();
QString sourceFolder();
// A file of the shipped content, as the build copied it into the program's folder.
QString contentFile(const QString &relative);
// Copies the files of a shipped content folder (not its sub-folders) into the same place below `folder`, so
// that a test works in a program folder of its own. False when one cannot be copied.
bool copyContentFolder(const QString &relative, const QString &folder);
// When the program folder's file was last written; null while there is none. A test that works in a
// folder of its own leaves it as it was.
QDateTime programFileWritten(const QString &relative);
// Writes what earlier starts leave in a program folder, so that the next start there asks nothing: the
// agreement accepted, the personal information given (user "GM7", records numbered from 300000) and the
// preferences chosen not to be shown at every start. False when a file cannot be written.
bool writeEarlierStarts(const QString &folder);
// Only the last: the preferences ("qor.cfg") chosen at an earlier start, not to be shown at every start.
bool writePreferencesChosen(const QString &folder);

} // namespace TestFolders
