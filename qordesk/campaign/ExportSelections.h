#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/PackageSelection.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class TDatabase;

// What each kind of export puts into a package, as selections of rows by bound values and ID sets.
class QORDESK_CAMPAIGN_EXPORT ExportSelections
{
public:
    // Every table with a "Source" field and a primary key: the rows of the given sources, or every row
    // when none is given. A creature's detail table without a key goes with the creatures selected:
    // every row of theirs, which the import merges by owner. Any other table with the field but no key
    // to merge by is not exported: when it holds rows of the selection, its name goes into leftOut.
    static QList<PackageSelection> bySource(
        TDatabase &database, const QStringList &sources, QStringList *leftOut = nullptr);
    // Every table with a "UserID" field and a primary key: the rows stamped with the user ID. The user's
    // creatures take every detail table's rows of theirs, by owner, also where the table has no "UserID".
    // Tables left out as by source.
    static QList<PackageSelection> byUser(
        TDatabase &database, const QString &userId, QStringList *leftOut = nullptr);
    // The creatures with their detail records and their players.
    static QList<PackageSelection> creatures(TDatabase &database, const QVariantList &creatureIds);
    // The adventure's creatures with their details, the adventure, its groups, maps, map locations, map
    // items, its notes and the encyclopaedia entries its texts link to, each with its parents, the entries
    // it holds and the entries linking to it.
    static QList<PackageSelection> adventure(TDatabase &database, const QVariant &adventureId);

private:
    static QVariantList notes(TDatabase &database, const QVariant &adventureId);
    static QList<PackageSelection> byField(
        TDatabase &database, const QString &field, const QVariantList &values, QStringList *leftOut);
};
