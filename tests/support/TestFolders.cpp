#include "TestFolders.h"

#include <QDir>

namespace TestFolders {

QString programFolder()
{
    return QStringLiteral(VELDRAKON_PROGRAM_FOLDER);
}

QString sourceFolder()
{
    return QStringLiteral(VELDRAKON_SOURCE_FOLDER);
}

QString contentFile(const QString &relative)
{
    return QDir(programFolder()).filePath(relative);
}

} // namespace TestFolders
