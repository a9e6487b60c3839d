/*
 * Locates the program and source folders, which are fixed at compile time by macros that must
 * expand to string literals for QStringLiteral, and prepares test program folders. It copies a
 * shipped content folder into one, reads when a program file was last written, and writes the
 * files that earlier starts leave so that a start there asks nothing.
 */
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool copyContentFolder(const QString &relative, const QString &folder)
{
    const QDir shipped(contentFile(relative));
    // mkpath creates every missing folder of `relative` below `folder`, and it also succeeds when
    // they all exist.
    if (!shipped.exists() || !QDir(folder).mkpath(relative))
        return false;
    const QDir target(QDir(folder).filePath(relative));
    for (const QString &file : shipped.entryList(QDir::Files))
        if (!QFile::copy(shipped.filePath(file), target.filePath(file)))
            return false;
    return true;
}

QDateTime programFileWritten(const QString &relative)
{
    const QFileInfo file(contentFile(relative));
    return file.exists() ? file.lastModified() : QDateTime();
}

namespace {

bool writeFile(const QString &folder, const char *name, const QByteArray &text)
{
    QFile file(QDir(folder).filePath(QLatin1String(name)));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

bool writeEarlierStarts(const QString &folder)
{
    return writeFile(folder, "agreed.dat", {})
        && writeFile(folder, "personal.dat", "GenerateID=300000\nUserID=GM7\n")
        && writePreferencesChosen(folder);
}

bool writePreferencesChosen(const QString &folder)
{
    return writeFile(folder, "qor.cfg",
        "PrefRememberSelected=true\nPrefEveryStartup=false\nPrefSelected=Standard\nToolbarType=0\n");
}

} // namespace TestFolders
