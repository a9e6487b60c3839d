#pragma once

#include "tilemap/KvObject.h"

#include <QList>

// One described cell. A value: copies share storage until one of them is changed (Qt's implicit sharing),
// so lists, snapshots and clipboards can hold the same description cheaply and still restore it exactly.
struct KvTile
{
    int Key = 0; // cell key, or -1 while the cell sits detached in the region clipboard
    QString ShortName;
    QStringList Text;
    QList<KvNPC> NPCs;
    QList<KvCreature> Creatures;
    QList<KvItem> Items;
    QList<KvEvent> Events;
    QList<KvPortal> Portals;

    bool operator==(const KvTile &) const = default;
};
