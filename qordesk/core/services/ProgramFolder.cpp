/*
 * Resolves file paths against the folder of the running executable, as QCoreApplication reports
 * it.
 */
#include "qordesk/core/services/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace ProgramFolder {

QString path()
{
    return QCoreApplication::applicationDirPath();
}

QString filePath(const QString &relative)
{
    return QDir(path()).filePath(relative);
}

} // namespace ProgramFolder
