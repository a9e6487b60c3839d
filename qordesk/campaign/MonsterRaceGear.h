#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDatabase;

// The gear, feats and attack routines a monster's statistics block names, written as the rows of its
// race as the starter monster kinds carry them: the armour and shields among the armour class's parts
// ("+2 leather armor, +1 light shield") and the weapons of its attacks become the race's items, copied
// from the item catalogue; its feats ("Toughness, Weapon Focus (greatclub)") its race feats; each attack
// option ("Morningstar +2 melee, or javelin +3 ranged") an attack routine whose weapon rows name those
// items, with the block's damage and reach.
class QORDESK_CAMPAIGN_EXPORT MonsterRaceGear
{
public:
    using NextId = std::function<int(const QString &counter)>;

    struct Feat
    {
        QString name;
        QString subType; // "None" when the block names none
    };
    struct Weapon
    {
        QString name;
        QString bonus;
        QString damage;
        bool ranged = false;
        int repeat = 1;
    };

    // The armour and shield texts among the parts of an armour class text, the bonus left off.
    static QStringList ArmourTexts(const QString &armourClass);
    static QList<Feat> Feats(const QString &feats);
    // The attack options, each the weapons used together.
    static QList<QList<Weapon>> Routines(const QString &attacks, const QString &damage);
    // The reach of a "Face/Reach:" text ("10 ft. by 10 ft./10 ft."); 5 when it gives none.
    static int Reach(const QString &faceReach);

    // Writes the rows for the race from the block's texts, keyed by the race's field names ("AC",
    // "Attacks", "Damage", "Feats", "FaceReach"). Returns what the catalogue or the feat list does not
    // hold: such a weapon is kept as an item of its own name, such armour and feats are left out.
    static QStringList Write(TDatabase &database, int raceId, const QHash<QString, QString> &texts, const NextId &nextId);
};
