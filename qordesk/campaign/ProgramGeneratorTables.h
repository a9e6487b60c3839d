#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>
#include <QStringList>

class GenResult;
class TDatabase;

// The program's database generator tables: one cache for the run over the creature module's gen_tables
// table, rolled with the program's dice.
class QORDESK_CAMPAIGN_EXPORT ProgramGeneratorTables
{
public:
    // Rolls the row of that type and name once into the list; false while the database is not open.
    static bool Roll(const QString &type, const QString &table, GenResult &list);
    // One roll into a fresh list labelled with the type, as detailed text; empty when it did not roll.
    static QString RollText(const QString &type, const QString &table);
    // Forgets a table, so its next roll reads the row again.
    static void Drop(const QString &type, const QString &table);
    // Forgets every table, after work that may have changed any of them (an import).
    static void DropAll();
    // The names of the rows of that type, and of that purpose when it is not blank, in name order. Read
    // through a cursor of their own, so no screen's data set moves; values are compared, never put into SQL
    // or a filter.
    static QStringList TableNames(TDatabase &database, const QString &type, const QString &purpose);
    // A name for a copy of the named table that no table of that type has yet: "<name> (copy)", else
    // "<name> (copy 2)" and on.
    static QString CopyName(TDatabase &database, const QString &type, const QString &name);
};
