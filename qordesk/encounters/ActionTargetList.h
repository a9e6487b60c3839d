#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QList>
#include <QString>

// The creatures the current creature can target and the targets it has chosen, stored in its V_Target
// and Target_desc. Every list of targets reads its rows here.
class QORDESK_ENCOUNTERS_EXPORT ActionTargetList
{
public:
    struct Row
    {
        int id = 0;
        QString name;
        int hp = 0, ac = 0, encounterStatus = 0, party = 0;
        QString status, conditions;
    };

    // The creatures that can be targeted, as they are stored now: while an encounter is under way its
    // creatures, else those the creature list lists; in the list's order either way.
    static QList<Row> Load();
    // The current creature's stored targets as text; empty when it has none.
    static QString StoredTargets();
    // How a list writes the IDs of its targets: joined by colons (12:15), or each closed by colons
    // (:12:15:, ":" for none). Every reader takes both.
    enum class IdForm { Joined, Wrapped };
    // Stores the chosen rows as the current creature's targets, with their description, so every window
    // that shows the targets shows these; gives the description stored.
    static QString Store(const QList<Row> &chosen, IdForm form = IdForm::Joined);

    // Which creature the list last showed the targets of; -1 when the next tick must select them again.
    static int TargetsShownForCreatureID;
};
