#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include "platform/sys/SysResult.h"

#include <QStringList>

#include <functional>

class ConvRecord;
class TDataSet;

// Writes a reviewed record into its rule table, one record per column: found by its name among all the
// table's records (whatever part of it a window shows) and updated, or added with a new ID. Only non-empty values are written, so an update never wipes a field (the
// description included) with an empty one; fields the table lacks are passed over and named. Each record
// is written by one post: a value the field cannot take leaves that record unwritten. A monster's
// statistics block gives its race the figures the recalculation reads (see MonsterRaceFields).
class QORDESK_CAMPAIGN_EXPORT RuleRecordWriter
{
public:
    // A monster new to the campaign also gets the gear, feats and attack routines its block names as its
    // race's rows (see MonsterRaceGear), numbered by `nextId`; what the catalogue lacks goes to notFound.
    static SysResult write(TDataSet &table, const ConvRecord &record, QStringList *skippedFields = nullptr,
        const std::function<int(const QString &counter)> &nextId = {}, QStringList *notFound = nullptr);
    // The values that would be cut to fit their field, one text per value naming the record, the field,
    // the value's length and the field's size.
    static QStringList cuts(const TDataSet &table, const ConvRecord &record);
    // The ability scores of an "Abilities" text ("Str 11, Dex 13, Con 12, Int 10, Wis 9, Cha 6") into the
    // fields "str_base" and the rest; a score given as "-" is left alone.
    static void writeAbilities(TDataSet &table, const QString &abilities);
};
