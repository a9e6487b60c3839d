#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QString>

class TdmDb;

// The current creature's action chosen on the turn window: the kind of source and the chosen row become
// the creature's basic and selected action, its status text and the two action numbers; an attack also
// puts its weapons (or its shield) in the creature's hands.
class QORDESK_ENCOUNTERS_EXPORT ActionChoice
{
public:
    enum class Source { Attack, Spell, ClassFeature, Skill, Item, Feat, RaceAbility };
    struct Choice
    {
        Source source = Source::Attack;
        int id = 0;    // the chosen row's key (attack ID, spell ID, ability ID, skill ID, item ID, feat ID)
        QString name;  // what the row is called (an attack's Desc)
    };

    // Writes the choice into the current creature record; nothing without one.
    static void Apply(TdmDb &db, const Choice &choice);
    // The basic action's word and the primary action number of a kind of source.
    static QString Word(Source source);
    static int Number(Source source);
};
