#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QHash>
#include <QString>

// A selector names modifier categories, each framed by colons (":RACE:FEATS:"); ":ALL:" names them all.
class QORDESK_CORE_EXPORT ModifierSelector
{
public:
    // True when the selector is ":ALL:" or holds the upper-cased name framed by colons.
    static bool Names(const QString &selector, const QString &name);
    // True when the selector holds ":ALL:", or the category of that CatId (names by CatId) is named.
    static bool NamesCategory(const QString &selector, int catId, const QHash<int, QString> &categories);
    // Whether a creature's modifiers are read from the named source; reading one makes the creature's
    // stats stale in the recalculation queue.
    static bool ReadsSource(const QString &selector, const QString &source, int creatureId);
    // Whether a collection for the selector keeps a line of the owner's text whatever its category:
    // ":ALL:" rebuilds every inherited line, but the owner's own direct lines are no source's to give.
    static bool KeepsOwnLine(const QString &selector, const QString &line);
};
