#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/sys/SysResult.h"

#include <QString>
#include <QStringList>

// Zip archives: the start-up's "tables.zip" and the export packages.
class PLATFORM_CORE_EXPORT ZipArchive
{
public:
    // Writes the files into the archive, each under its own file name. An existing archive is replaced
    // only once the new one is complete, so a failed write leaves the old one as it was.
    static SysResult create(const QString &archivePath, const QStringList &files);

    // Unpacks every entry below the target folder (created when missing), replacing files of the same
    // name. An archive that names an absolute path, a ".." step or a place reached through a link is
    // refused as a whole before anything is written; each file appears only once it was read without
    // error.
    static SysResult unpack(const QString &archivePath, const QString &targetFolder);

    // Unpacks the archive and deletes it only when that succeeded; a failed unpack keeps the archive.
    static SysResult unpackAndDelete(const QString &archivePath, const QString &targetFolder);
};
