#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/PackageSelection.h"

#include "platform/sys/SysResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TDatabase;

// Writes an exchange package: one entry file per selected table, made in the export folder and then
// packed into the archive. The archive is replaced only once the new one is complete: on any failure
// the old one stays as it was and the reason is returned.
class QORDESK_CAMPAIGN_EXPORT PackageWriter
{
public:
    static SysResult write(TDatabase &database, const QList<PackageSelection> &selections,
        const QString &exportFolder, const QString &archivePath);
    // Writes one table's entry file; returns how many rows it took through `rows`.
    static SysResult writeEntry(
        TDatabase &database, const PackageSelection &selection, const QString &entryPath, qint64 *rows = nullptr);
    // The values of `column` in the rows a selection takes, each once: the keys a later selection follows.
    static QVariantList columnValues(TDatabase &database, const PackageSelection &selection, const QString &column);
    // The values of those columns in every row a selection takes (whole numbers, texts, or null).
    static QList<QVariantList> rowValues(
        TDatabase &database, const PackageSelection &selection, const QStringList &columns);
    // Empties the folder (what a package left there, folders included); creates it when missing.
    static bool clearFolder(const QString &folder);
};
