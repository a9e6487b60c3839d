#pragma once

#include <QString>
#include <QStringList>

// The objects a cell description lists. They are plain values: copying a description copies its objects,
// so an undo snapshot or a dialog's working copy never sees later edits of another copy.
struct KvObject
{
    QString Name;
    QString Script;
    QStringList Notes;

    bool operator==(const KvObject &) const = default;
};

struct KvNPC : KvObject
{
    QString Align;
    QString Race;
    QString Class;

    bool operator==(const KvNPC &) const = default;
};

struct KvCreature : KvObject
{
    QString Type;
    QString Weapon;
    QString Armor;

    bool operator==(const KvCreature &) const = default;
};

struct KvItem : KvObject
{
    QString Value;
    bool CanBeTaken = false;

    bool operator==(const KvItem &) const = default;
};

struct KvEvent : KvObject
{
    QString Location;
    QString Trigger;

    bool operator==(const KvEvent &) const = default;
};

// A portal has no script; its Script stays empty and is not stored.
struct KvPortal : KvObject
{
    QString Location;
    QString TargetMap;
    QString TargetTile;
    QString Restrictions;

    bool operator==(const KvPortal &) const = default;
};
