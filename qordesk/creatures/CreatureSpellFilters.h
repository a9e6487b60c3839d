#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The filter texts of the spells window: which class spell lists and known spells a creature's spell
// class shows, and which known spells the level and memorised choices leave.
class QORDESK_CREATURES_EXPORT CreatureSpellFilters
{
public:
    // The level choice that filters nothing.
    static const QString allLevels; // "All"

    // The spell class's own class and each further class of its comma list, optionally one level only;
    // a creature without spell classes matches the class "(none)". Class names are quoted for the
    // filter syntax, so a quote inside one stays part of the name.
    static QString ClassFilter(
        bool hasSpellClasses, const QString &classId, const QString &spellClasses, const QString &level);

    // The classes whose lists a spell class shows: its own, then each further class of its comma list.
    static QStringList ListedClasses(const QString &classId, const QString &spellClasses);

    // One row of a class's spell list.
    struct Listing
    {
        QString classId;
        int spellId = 0;
        int level = 0;
    };
    static QString ListingKey(const Listing &listing);
    // The keys of the rows that repeat a spell at a level which a class earlier in the order lists too:
    // the Available list shows each spell once a level, as its first class lists it.
    static QSet<QString> RepeatedListings(const QStringList &classes, const QList<Listing> &rows);

    // Memorised spells only and/or one level; empty when neither is chosen (no filter).
    static QString KnownFilter(const QString &level, bool memorisedOnly);

private:
    static QString quoted(const QString &text);
};
