#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include "platform/sys/SysResult.h"
#include "platform/sys/ZipArchive.h"

#include <QList>
#include <QString>
#include <QVariantList>

class TDatabase;

// One table of an unpacked package, checked, with what merging it would do.
struct PackageEntry
{
    QString table;      // the program's own name of the table
    QString path;       // the entry file in the export folder
    QString ownerField; // keyless creature details: the field naming the creature; empty otherwise
    qint64 rows = 0;
    qint64 replaces = 0; // existing records the merge overwrites (by owner: the owners' rows it replaces)
};

// Reads an exchange package into the export folder and checks it as a whole before anything can be
// merged: every entry must be a table a package may hold, sound, holding its one table and nothing
// else, with the fields that merging it needs; the archive must stay within the size limits. A package
// that fails any check is refused with the reason, and the export folder is left empty.
class QORDESK_CAMPAIGN_EXPORT PackageReader
{
public:
    static ZipArchive::Limits limits();

    SysResult open(const QString &archivePath, const QString &exportFolder, TDatabase &database);
    // Checks the files already in the export folder.
    SysResult inspect(const QString &exportFolder, TDatabase &database);

    // In merge order.
    const QList<PackageEntry> &entries() const { return m_entries; }
    const PackageEntry *entry(const QString &table) const;
    // One line per table: its rows and the existing records they replace, as last counted.
    QStringList summary() const;
    // Counts again what merging would replace: an import changes it, so each question asks afresh.
    void recount(TDatabase &database);

    // The creatures whose keyless detail rows the entry replaces: those of the package's creature table
    // and those its own rows name.
    QVariantList owners(const PackageEntry &entry) const;
    // Up to `limit` rows of the entry's columns of these names (those it has), for a look before merging;
    // each value as a one-line field stores it.
    static QList<QStringList> preview(const PackageEntry &entry, const QStringList &columns, int limit = 5000);

private:
    static qint64 replacedByKey(const PackageEntry &entry, TDatabase &database);
    qint64 replacedByOwner(const PackageEntry &entry, TDatabase &database) const;
    SysResult refuse(const QString &exportFolder, const QString &reason);

    QList<PackageEntry> m_entries;
};
