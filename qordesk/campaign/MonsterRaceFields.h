#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QHash>
#include <QString>

class TDataSet;

// The figures of a monster's statistics block that the recalculation reads from its race, taken from the
// block's texts: the racial hit dice ("Hit Dice: 4d8+11 (29 hp)" gives `hd` "4d8" and `Level` 4), the size,
// type and subtype of the type line ("Small Humanoid (Goblinoid)"), the natural armour among the armour
// class's parts, the base speed and the challenge rating. The block's hit dice count class levels too: a
// race whose creatures take their hit dice from class levels (a goblin is a first-level warrior) keeps its
// own racial dice, else a creature of it would count that level twice.
class QORDESK_CAMPAIGN_EXPORT MonsterRaceFields
{
public:
    // Whether the block's text of this field is not a value of the race as it stands: it is written
    // through `write` instead.
    static bool derived(const QString &field);
    // Writes the race record in edit: `texts` maps the record's field names ("HD", "TypeRace", "AC",
    // "Speed", "ChallRating") to the block's texts; a text that is missing or unreadable changes nothing.
    static void write(TDataSet &race, const QHash<QString, QString> &texts);
};
