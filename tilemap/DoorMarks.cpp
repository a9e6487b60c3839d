/*
 * Holds and draws a cell's door marks: for each of six entries (four sides and the two centre
 * orientations) a thin bar rectangle and a wider leaf rectangle. The constructor sets all twelve
 * rectangles, and PlaceDoorMarks then moves the four side entries for a tileset, leaving the
 * centre ones as built. DrawDoors maps each of a cell's five door values to an entry and draws its
 * bar and leaf in the pen and fill colours of the value's kind.
 */
#include "tilemap/DoorMarks.h"

#include <QPainter>

DoorMarks::DoorMarks()
{
    bars = { box(22, 20, 60, 23), box(60, 22, 63, 60), box(22, 60, 60, 63), box(20, 22, 23, 60),
        box(22, 39, 60, 41), box(39, 22, 41, 60) };
    leaves = { box(34, 16, 48, 26), box(56, 34, 66, 48), box(34, 56, 48, 66), box(16, 34, 26, 48),
        box(34, 35, 48, 45), box(35, 34, 45, 48) };
}

void DoorMarks::PlaceDoorMarks(int tilesetIndex)
{
    const bool nearEdge = tilesetIndex == 1;
    Placement = nearEdge ? 1 : 2;
    // Each leaf spans from 4 before to 6 after its bar's line, centring it on the two-unit bar:
    // for tileset 1 the north bar covers rows 9 and 10 and its leaf rows 5 to 14.
    const int nearLow = nearEdge ? 9 : 19;   // wall line of the north and west sides
    const int nearHigh = nearEdge ? 69 : 59; // wall line of the south and east sides
    bars[0] = box(22, nearLow, 60, nearLow + 2);
    leaves[0] = box(34, nearLow - 4, 48, nearLow + 6);
    bars[1] = box(nearHigh, 22, nearHigh + 2, 60);
    leaves[1] = box(nearHigh - 4, 34, nearHigh + 6, 48);
    bars[2] = box(22, nearHigh, 60, nearHigh + 2);
    leaves[2] = box(34, nearHigh - 4, 48, nearHigh + 6);
    bars[3] = box(nearLow, 22, nearLow + 2, 60);
    leaves[3] = box(nearLow - 4, 34, nearLow + 6, 48);
}

QColor DoorMarks::penColour(int kind)
{
    return kind == 6 ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
}

QColor DoorMarks::fillColour(int kind)
{
    switch (kind) {
    case 1:
        return Qt::white;
    case 2:
        return Qt::black;
    case 3:
        return QColor(0xC0, 0xC0, 0xC0);
    case 4:
        return QColor(0x00, 0x80, 0x00);
    case 5:
    case 6:
        return QColor(0x80, 0x80, 0x80);
    case 7:
        return QColor(0xFF, 0xFF, 0x00);
    default:
        return Qt::white;
    }
}

void DoorMarks::DrawDoors(QPainter &painter, const std::array<int, 5> &doors, int penWidth) const
{
    // Saving and restoring the painter keeps the antialiasing and pen changes below from reaching
    // the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int slot = 0; slot < 5; ++slot) {
        const int kind = std::abs(doors[slot]);
        if (kind == 0 || kind > 7)
            continue;
        // The centre slot's sign chooses its orientation: positive draws entry 4, negative entry
        // 5, while the kind comes from the absolute value.
        const int entry = slot == 4 && doors[slot] < 0 ? CentreVertical : slot;
        QPen pen(penColour(kind), penWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(fillColour(kind));
        // The outline is centred on the rectangle's edge, as the old canvas drew a wide pen.
        for (const QRect &r : { bars[entry], leaves[entry] })
            painter.drawRect(QRectF(r));
    }
    painter.restore();
}
