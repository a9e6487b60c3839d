#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QList>
#include <QString>

class BattleMapChart;
class TDataSet;
class MapObject;

// The battle map's marks: one MapObject per creature or location shown, in the four chart series the set
// makes in a fixed order (halo 0, creatures 1, target arrows 2, locations 3). Chart points change only
// through the set and its marks, the halo's point 0 aside.
class QORDESK_ENCOUNTERS_EXPORT MapObjectSet
{
public:
    static constexpr int HaloSeries = 0;
    static constexpr int CreatureSeries = 1;
    static constexpr int TargetSeries = 2;
    static constexpr int LocationSeries = 3;

    // Colours (0x00BBGGRR) by a creature's Activ and PlayerEncounter, and of locations.
    static constexpr int Aqua = 0xFFFF00;
    static constexpr int Lime = 0x00FF00;
    static constexpr int Red = 0x0000FF;
    static constexpr int Silver = 0xC0C0C0;
    static constexpr int White = 0xFFFFFF;

    // Adds the four series to the (empty) chart and the halo's two points.
    explicit MapObjectSet(BattleMapChart &chart);
    virtual ~MapObjectSet();
    MapObjectSet(const MapObjectSet &) = delete;
    MapObjectSet &operator=(const MapObjectSet &) = delete;

    BattleMapChart &Chart() const { return m_chart; }

    void MovePoint(int kind, int pointIndex, double x, double y);
    // Every mark of the kind; every mark for a negative kind.
    void Clear(int kind);
    // The mark of the record ID of either kind. Without one, and with a creature of that ID on the loaded
    // map (`mapId`), a new creature mark; a creature on another map is moved onto it first only with
    // `moveToMap`. None for anything else.
    MapObject *FindOrAddCreature(int creatureId, bool moveToMap, int mapId, bool shortNames);
    MapObject *FindByPoint(int kind, int pointIndex) const;
    void MoveMark(MapObject *mark, double x, double y);

    // A creature mark's colour.
    static int CreatureColour(int activ, int party);
    // The colour of the creature row the data set stands on (its Activ and PlayerEncounter).
    static int CreatureColour(TDataSet &creature);
    // "Goblin 12" is labelled "Gobl 12": the first four characters and every number after them.
    static QString ShortCreatureLabel(const QString &name);
    static QString CreatureLabel(const QString &name, bool shortNames);

    QList<MapObject *> Marks;

private:
    BattleMapChart &m_chart;
};
