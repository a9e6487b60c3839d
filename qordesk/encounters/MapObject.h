#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QString>

class MapObjectSet;

// One mark of the battle map: a creature (kind 1) or a location (kind 3) as a bubble in the chart series
// of that index. Its position is kept in world feet, cut toward zero to tenths.
class QORDESK_ENCOUNTERS_EXPORT MapObject
{
public:
    static constexpr int KindCreature = 1;
    static constexpr int KindLocation = 3;
    static constexpr double MarkRadius = 1.8;

    // Adds the mark's point to the series of its kind, places it and appends it to the set.
    MapObject(MapObjectSet &set, int recordId, const QString &label, int colour, int kind, double x, double y,
        double radius);
    // Deletes the point and lowers the index of every later point of the same kind.
    virtual ~MapObject();
    MapObject(const MapObject &) = delete;
    MapObject &operator=(const MapObject &) = delete;

    void SetPosition(double x, double y);

    MapObjectSet &Set;
    double X = 0;
    double Y = 0;
    double Radius = MarkRadius;
    int RecordID = 0;
    int Kind = 0;
    int PointIndex = -1;
    int Colour = 0;
    QString Label;

protected:
    virtual void UpdatePoint();
    virtual void AddPoint();
};
