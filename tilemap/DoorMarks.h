#pragma once

#include "tilemap/TilemapGlobal.h"

#include <QColor>
#include <QRect>

#include <array>

class QPainter;

// The door marks of a cell: a bar (the wall line) and a leaf (the door) per side, the centre horizontally
// or vertically, drawn on the 80 by 80 working cell in the colours of the door's kind.
class TILEMAP_EXPORT DoorMarks
{
public:
    static constexpr int Entries = 6; // North, East, South, West, centre horizontal, centre vertical
    static constexpr int CentreVertical = 5;

    DoorMarks();

    // The edge marks of the tileset: near the cell edges for tileset 1, further in for every other one.
    void PlaceDoorMarks(int tilesetIndex);
    // Draws the marks of a cell's five door values; kinds 0 and above 7 draw nothing.
    void DrawDoors(QPainter &painter, const std::array<int, 5> &doors, int penWidth) const;

    // Changes whenever the marks are placed anew.
    int placement() const { return Placement; }
    QRect bar(int entry) const { return bars[entry]; }
    QRect leaf(int entry) const { return leaves[entry]; }
    static QColor penColour(int kind);
    static QColor fillColour(int kind);

private:
    // Rectangles as (left, top, right, bottom) with right and bottom exclusive.
    static QRect box(int left, int top, int right, int bottom)
    {
        return { left, top, right - left, bottom - top };
    }

    std::array<QRect, Entries> bars;
    std::array<QRect, Entries> leaves;
    int Placement = 0;
};
