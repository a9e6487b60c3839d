#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>
#include <QStringList>

class TDatabase;

// Which tables an exchange package may hold, in the order they are merged. A creature's detail tables
// without a primary key are merged by their owner: the owner's rows are replaced as a whole.
class QORDESK_CAMPAIGN_EXPORT PackageTables
{
public:
    // The tables of a creature export, the creature table first, each with the field that names its
    // creature ("ID" for the creature table itself; empty for the players, reached through the creature).
    struct CreatureTable
    {
        const char *table;
        const char *creatureField;
    };
    static const QList<CreatureTable> &creatureTables();
    // The tables an adventure export adds to its creatures.
    static QStringList adventureTables();
    // Tables that carry the program's own set-up or scripts: never exported or imported.
    static bool isForbidden(const QString &table);
    // Every table a package may hold: the creature and adventure tables, then the database's other
    // tables with a "Source" or "UserID" field and a primary key; in merge order, as the database names
    // them.
    static QStringList allowList(const TDatabase &database);
    // The creature field of a keyless creature detail table; empty for a table that has a primary key.
    static QString ownerField(const TDatabase &database, const QString &table);
    // The name of a table's entry in a package: lower-case, ".db" added.
    static QString entryFileName(const QString &table);
};
