/*
 * Paints one layer of a TileMap, choosing tiles and quarter turns from which neighbours already
 * hold the painted terrain or structure group. PaintTerrain runs a queue over the cells around a
 * laid terrain tile. For each one it writes an edge or corner transition on the layer above, or
 * turns a surrounded cell into the terrain. PaintStructure applies a group's replace and adopt
 * rules to one cell, and ShapeStructureCell picks one of the group's four pieces and a turn from
 * the side neighbours in the group. Cells are reported through changed, so a caller's callback can
 * redraw them.
 */
#include "tilemap/MapPainter.h"

#include <QList>
#include <QPoint>

namespace {

// A rotation brought into 0..3. Turns come from group files, so they may be any number; arithmetic keeps a
// huge one from costing a loop of its size.
int quarterTurns(qint64 rotation)
{
    // Adding 4 after the first remainder lifts negative remainders: -1 gives (-1 + 4) % 4 = 3, and
    // 6 gives 2.
    return int((rotation % 4 + 4) % 4);
}

} // namespace

MapPainter::MapPainter(TileMap &tileMap, int paintedLayer, CellChanged changed)
    : map(tileMap)
    , layer(paintedLayer)
    , onChanged(std::move(changed))
{
}

void MapPainter::changed(int x, int y)
{
    if (onChanged)
        onChanged(x, y);
}

void MapPainter::PaintTerrain(int x0, int y0, int s)
{
    if (!TileMap::isInside(x0, y0) || s < 0 || s > 99)
        return;
    // When the painted layer is the top one, setTransition writes nothing and only whole-cell
    // conversions still happen.
    const bool hasUpper = layer + 1 < TileMap::Layers;
    auto setTransition = [&](int x, int y, int tile, int rotation) {
        if (!hasUpper)
            return;
        map.setTile(x, y, layer + 1, tile);
        map.setRotation(x, y, layer + 1, rotation);
    };

    // Only this 3 by 3 block, less the cells already holding s, is ever processed; the painted
    // cell itself normally drops out here.
    QList<QPoint> queue;
    for (int x = x0 - 1; x <= x0 + 1; ++x)
        for (int y = y0 - 1; y <= y0 + 1; ++y)
            if (TileMap::isInside(x, y) && tileOnLayer(x, y) != s)
                queue << QPoint(x, y);

    // A cell that only waits (two or more diagonal terrain neighbours, no side one) goes to the back of the
    // queue. Painting ends once a whole pass over the queue changed nothing, so waiting cells cannot keep
    // it going for ever.
    qsizetype quietSteps = 0;
    while (!queue.isEmpty()) {
        const QPoint cell = queue.takeFirst();
        const int x = cell.x(), y = cell.y();
        if (tileOnLayer(x, y) == s)
            continue;
        // d is a side mask, north 1, east 2, south 4, west 8: terrain to the north and west gives
        // 9.
        int d = 0;
        for (int k = 0; k < 4; ++k) {
            const int nx = x + NeighbourDX[k], ny = y + NeighbourDY[k];
            if (TileMap::isInside(nx, ny) && tileOnLayer(nx, ny) == s)
                d += NeighbourBit[k];
        }
        bool progress = true;
        // One side takes tile s + 2 and two adjacent sides take s + 3, each with its own turn:
        // east alone (2) gives s + 2 at turn 3, while east and south (6) give s + 3 at turn 0.
        switch (d) {
        case 1:
            setTransition(x, y, s + 2, 2);
            break;
        case 2:
            setTransition(x, y, s + 2, 3);
            break;
        case 3:
            setTransition(x, y, s + 3, 3);
            break;
        case 4:
            setTransition(x, y, s + 2, 0);
            break;
        case 6:
            setTransition(x, y, s + 3, 0);
            break;
        case 8:
            setTransition(x, y, s + 2, 1);
            break;
        case 9:
            setTransition(x, y, s + 3, 2);
            break;
        case 12:
            setTransition(x, y, s + 3, 1);
            break;
        case 0: {
            int found = 0, diagonal = 0;
            for (int k = 0; k < 4; ++k) {
                const int nx = x + DiagonalDX[k], ny = y + DiagonalDY[k];
                if (TileMap::isInside(nx, ny) && tileOnLayer(nx, ny) == s) {
                    ++found;
                    diagonal = k;
                }
            }
            // With no terrain on any side, a lone diagonal gives s + 1 turned by that diagonal's
            // index, so terrain only to the north-west (index 2) gives turn 2; with none the cell
            // stays as it is.
            if (found == 1) {
                setTransition(x, y, s + 1, diagonal);
            } else if (found >= 2 && !queue.isEmpty()) {
                // On an empty queue this waiting cell is the last one, so it is dropped rather
                // than requeued to spin alone.
                queue << cell;
                progress = false;
            }
            break;
        }
        default: // two opposite sides, or three or four: the cell becomes terrain itself
            map.setTile(x, y, layer, s);
            if (hasUpper)
                map.emptyLayer(x, y, layer + 1);
            queue << cell;
            break;
        }
        changed(x, y);
        quietSteps = progress ? 0 : quietSteps + 1;
        // quietSteps counts waits since the last change. With two waiting cells A and B, A goes
        // back (1 step, queue of 2), then B goes back (2 steps, queue of 2), and the loop stops.
        if (quietSteps > 0 && quietSteps >= queue.size())
            break;
    }
}

bool MapPainter::decodeMatch(int match, int &matchLayer, int &tile) const
{
    // Exactly 100 is read as tile 100 on the painted layer; 305 decodes to layer 3, tile 5.
    if (match > 100) {
        matchLayer = match / 100;
        tile = match % 100;
    } else {
        matchLayer = layer;
        tile = match;
    }
    return matchLayer >= 0 && matchLayer < TileMap::Layers;
}

void MapPainter::PaintStructure(int x, int y, const GroupTables &groups, int g)
{
    if (!TileMap::isInside(x, y) || g < 0 || g >= GroupTables::MaxGroups)
        return;
    bool settled = false;
    for (int k = 0; k < 4; ++k) {
        int m = 0, t = 0;
        // Replace rules: the first of the four whose decoded tile sits at this cell on its layer
        // wins. The tile on that other layer is cleared, and the painted layer takes the rule's
        // tile, turned on from its current rotation.
        if (!decodeMatch(groups.ReplaceMatch[g][k], m, t) || map.tile(x, y, m) != t)
            continue;
        if (m != layer)
            map.emptyLayer(x, y, m);
        map.setTile(x, y, layer, groups.ReplaceTile[g][k]);
        map.setRotation(
            x, y, layer, quarterTurns(qint64(map.rotation(x, y, layer)) + groups.ReplaceTurn[g][k]));
        settled = true;
        changed(x, y);
        break;
    }
    // A cell already holding one of the group's replace or adopt tiles counts as settled, so it is
    // not reshaped below.
    for (int k = 0; k < 4; ++k)
        if (tileOnLayer(x, y) == groups.ReplaceTile[g][k] || tileOnLayer(x, y) == groups.AdoptTile[g][k])
            settled = true;
    for (int k = 0; k < 4; ++k) {
        int m = 0, t = 0;
        if (!decodeMatch(groups.AdoptMatch[g][k], m, t) || map.tile(x, y, m) != t)
            continue;
        // The matched tile's rotation is read before its layer is emptied; the adopted tile takes
        // it plus the rule's turn.
        const int baseRotation = map.rotation(x, y, m);
        map.emptyLayer(x, y, m);
        map.setTile(x, y, layer, groups.AdoptTile[g][k]);
        map.setRotation(x, y, layer, quarterTurns(qint64(baseRotation) + groups.AdoptTurn[g][k]));
        settled = true;
        changed(x, y);
        break;
    }
    if (!settled)
        ShapeStructureCell(x, y, groups, g);
    // Side neighbours holding one of the group's pieces are reshaped, since the new cell changes
    // their side masks.
    for (int k = 0; k < 4; ++k) {
        const int nx = x + NeighbourDX[k], ny = y + NeighbourDY[k];
        if (!TileMap::isInside(nx, ny))
            continue;
        for (int piece = 0; piece < 4; ++piece)
            if (tileOnLayer(nx, ny) == groups.PieceTiles[g][piece]) {
                ShapeStructureCell(nx, ny, groups, g);
                break;
            }
    }
}

void MapPainter::ShapeStructureCell(int x, int y, const GroupTables &groups, int g)
{
    if (!TileMap::isInside(x, y) || g < 0 || g >= GroupTables::MaxGroups)
        return;
    int sum = 0;
    for (int n = 0; n < 4; ++n) {
        const int nx = x + NeighbourDX[n], ny = y + NeighbourDY[n];
        if (!TileMap::isInside(nx, ny))
            continue;
        const int tile = tileOnLayer(nx, ny);
        // A neighbour of the structure adds its side's bit once, however many of these values its tile
        // equals: counted twice, a north neighbour would read as an east one.
        for (int k = 0; k < 4; ++k) {
            if (tile == groups.PieceTiles[g][k] || tile == groups.ReplaceTile[g][k]
                || tile == groups.AdoptTile[g][k]) {
                sum += NeighbourBit[n];
                break;
            }
        }
    }
    struct Shape
    {
        int piece, turn;
    };
    // Indexed by the side mask: 6 (east and south) picks piece 1 at turn 0, 7 (north, east and
    // south) picks piece 2 at turn 3, and 15 picks piece 3.
    static constexpr Shape shapes[16] = {
        { 0, 0 },
        { 0, 1 },
        { 0, 0 },
        { 1, 3 },
        { 0, 1 },
        { 0, 1 },
        { 1, 0 },
        { 2, 3 },
        { 0, 0 },
        { 1, 2 },
        { 0, 0 },
        { 2, 2 },
        { 1, 1 },
        { 2, 1 },
        { 2, 0 },
        { 3, 0 },
    };
    if (sum >= 0 && sum < 16) {
        const Shape shape = shapes[sum];
        int tile = groups.PieceTiles[g][shape.piece];
        // A group whose slot 3 holds -1 uses slot 2's tile for a cell joined on all four sides.
        if (shape.piece == 3 && tile == -1)
            tile = groups.PieceTiles[g][2];
        map.setTile(x, y, layer, tile);
        // The turn is added to the piece's base rotation: base 2 with table turn 3 gives
        // quarterTurns(5) = 1.
        map.setRotation(
            x, y, layer, quarterTurns(qint64(groups.PieceRotations[g][shape.piece]) + shape.turn));
    }
    map.setRotation(x, y, layer, quarterTurns(map.rotation(x, y, layer)));
    changed(x, y);
}
