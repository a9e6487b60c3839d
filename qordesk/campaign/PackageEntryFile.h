#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include "platform/db/TableDescription.h"
#include "platform/sys/SysResult.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// One entry of an exchange package: a database file that holds exactly one table, named like the file.
// A file from a package is outside input: it is opened read-only, with its schema untrusted and the
// engine's defensive mode on, and accepted only when it is sound and holds its one table and nothing
// else (no view, trigger or index of its own that could run or change anything).
class QORDESK_CAMPAIGN_EXPORT PackageEntryFile
{
public:
    PackageEntryFile() = default;
    ~PackageEntryFile();
    PackageEntryFile(const PackageEntryFile &) = delete;
    PackageEntryFile &operator=(const PackageEntryFile &) = delete;

    // Makes a new file holding an empty table with the description's fields and primary key.
    SysResult create(const QString &path, const TableDescription &description);
    // Opens a package's file and checks it holds `table` alone and sound.
    SysResult openChecked(const QString &path, const QString &table);
    void close();

    sqlite3 *handle() const { return m_handle; }
    // The table's name as the file spells it, and its columns.
    const QString &tableName() const { return m_tableName; }
    const QStringList &columns() const { return m_columns; }

private:
    SysResult fail(const QString &message);

    sqlite3 *m_handle = nullptr;
    QString m_path;
    QString m_tableName;
    QStringList m_columns;
};
