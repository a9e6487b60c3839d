#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/sys/SysResult.h"

#include <QString>
#include <QStringList>

// Zip archives: the start-up's "tables.zip" and the export packages.
class PLATFORM_CORE_EXPORT ZipArchive
{
public:
    // What an archive may hold before it is refused as a whole: a small archive must not unpack into a
    // full disk. The ratio is checked for entries above a size, since tiny files of blanks pack well too.
    struct Limits
    {
        qint64 maxEntries = 10000;
        qint64 maxEntryBytes = 64 * 1024 * 1024;
        qint64 maxTotalBytes = 256 * 1024 * 1024;
        qint64 maxRatio = 100;
        qint64 ratioFloorBytes = 1024 * 1024;
    };

    // Writes the files into the archive, each under its own file name. An existing archive is replaced
    // only once the new one is complete, so a failed write leaves the old one as it was.
    static SysResult create(const QString &archivePath, const QStringList &files);

    // Unpacks every entry below the target folder (created when missing), replacing files of the same
    // name. An archive that names an absolute path, a ".." step or a place reached through a link is
    // refused as a whole before anything is written; each file appears only once it was read without
    // error. An archive past the limits is refused before anything is written; an entry that unpacks to
    // more than it declared is stopped at its declared size and the unpack fails.
    static SysResult unpack(const QString &archivePath, const QString &targetFolder, const Limits &limits);
    static SysResult unpack(const QString &archivePath, const QString &targetFolder);

    // Unpacks the archive and deletes it only when that succeeded; a failed unpack keeps the archive.
    static SysResult unpackAndDelete(
        const QString &archivePath, const QString &targetFolder, const Limits &limits);
    static SysResult unpackAndDelete(const QString &archivePath, const QString &targetFolder);
};
