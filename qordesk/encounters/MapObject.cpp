/*
 * A battle map mark tied to one chart point. It creates the point when constructed, moves the
 * point whenever its position is set, and deletes it when destroyed. On deletion it keeps the
 * point indices of the set's other marks in step with the chart.
 */
#include "qordesk/encounters/MapObject.h"

#include "qordesk/encounters/BattleMapChart.h"
#include "qordesk/encounters/MapObjectSet.h"

#include <cmath>

MapObject::MapObject(MapObjectSet &set, int recordId, const QString &label, int colour, int kind, double x,
    double y, double radius)
    : Set(set)
    , Radius(radius)
    , RecordID(recordId)
    , Kind(kind)
    , Colour(colour)
    , Label(label)
{
    AddPoint();
    SetPosition(x, y);
    Set.Marks.append(this);
}

MapObject::~MapObject()
{
    // The set's destructor sets Kind to -1, so its marks leave their points alone.
    if (Kind >= 0 && PointIndex >= 0)
        Set.Chart().DeletePoint(Kind, PointIndex);
    Set.Marks.removeOne(this);
    // Deleting point 2 of a series shifts the later points down, so a mark at index 3 becomes 2.
    for (MapObject *mark : std::as_const(Set.Marks))
        if (mark->Kind == Kind && mark->PointIndex > PointIndex)
            --mark->PointIndex;
}

void MapObject::SetPosition(double x, double y)
{
    // Cut toward zero to tenths: 12.37 gives 12.3, and -12.37 gives -12.3.
    X = std::trunc(x * 10) * 0.1;
    Y = std::trunc(y * 10) * 0.1;
    // -0.05 becomes 0, never -0.
    X += 0.0;
    Y += 0.0;
    UpdatePoint();
}

void MapObject::UpdatePoint()
{
    if (PointIndex >= 0)
        Set.Chart().SetPoint(Kind, PointIndex, X, Y);
}

void MapObject::AddPoint()
{
    // Only creatures and locations get a bubble. Any other kind keeps PointIndex -1, which
    // UpdatePoint and the destructor skip.
    if (Kind == KindCreature || Kind == KindLocation)
        PointIndex = Set.Chart().AddBubble(Kind, X, Y, Radius, Label, Colour);
}
