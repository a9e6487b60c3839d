/*
 * Carries out the editor's cell edits on a TileMap: copying or cutting a rectangle of cells into
 * RegionCell records and laying them back, placing, removing and appending entries of the map's
 * Descriptions list, and stamping a brush group's pieces over a rectangle. A cut detaches a cell's
 * description by setting its Key to -1 while leaving it at its list position, and a later paste
 * rekeys it there; a copy keeps a full copy that a paste appends instead. Changed cells are
 * reported one at a time through the optional CellChanged callback.
 */
#include "tilemap/CellOperations.h"

namespace {

// Lets every operation take an empty callback: the cell is then changed without being reported.
void notify(const CellOperations::CellChanged &changed, int x, int y)
{
    if (changed)
        changed(x, y);
}

} // namespace

QList<RegionCell> CellOperations::cutRegion(
    TileMap &map, const QRect &selection, bool cut, const CellChanged &changed)
{
    QList<RegionCell> region;
    // Only the part of the selection on the map is read, but offsets stay relative to the
    // selection's own top-left, so a selection hanging off the left edge keeps that gap when
    // pasted. Columns are the outer loop: a 2 by 2 selection at (2, 3) gives offsets (0,0), (0,1),
    // (1,0), (1,1) in that order.
    const QRect cells = selection.intersected(QRect(0, 0, TileMap::Size, TileMap::Size));
    for (int i = cells.left(); i <= cells.right(); ++i) {
        for (int j = cells.top(); j <= cells.bottom(); ++j) {
            RegionCell record;
            record.dx = i - selection.left();
            record.dy = j - selection.top();
            for (int k = 0; k < TileMap::Layers; ++k) {
                record.tiles[k] = map.tile(i, j, k);
                record.rotations[k] = map.rotation(i, j, k);
            }
            for (int s = 0; s < TileMap::DoorSlots; ++s)
                record.doors[s] = map.door(i, j, s);
            // Only the first description keyed to the cell is carried along.
            const int p = map.firstDescriptionAt(TileMap::cellKey(i, j));
            if (cut) {
                map.setEmptyCell(i, j);
                for (int s = 0; s < TileMap::DoorSlots; ++s)
                    map.setDoor(i, j, s, 0);
                // The description stays at position p, so the other descriptions keep their
                // positions; Key -1 ties it to no cell until a paste rekeys it.
                if (p >= 0) {
                    record.descriptionPosition = p;
                    map.Descriptions[p].Key = -1;
                    // Kept to recognise the description at its position when pasting.
                    record.descriptionCopy = map.Descriptions[p];
                }
                notify(changed, i, j);
            } else if (p >= 0) {
                record.descriptionCopy = map.Descriptions[p];
            }
            region.append(record);
        }
    }
    return region;
}

void CellOperations::pasteRegion(
    TileMap &map, const QList<RegionCell> &region, int x, int y, const CellChanged &changed)
{
    for (const RegionCell &record : region) {
        // Offsets are added to the target corner, so records keep their places relative to each
        // other; any that land off the map are dropped one by one.
        const int tx = x + record.dx, ty = y + record.dy;
        if (!TileMap::isInside(tx, ty))
            continue;
        for (int k = 0; k < TileMap::Layers; ++k) {
            map.setTile(tx, ty, k, record.tiles[k]);
            map.setRotation(tx, ty, k, record.rotations[k]);
        }
        for (int s = 0; s < TileMap::DoorSlots; ++s)
            map.setDoor(tx, ty, s, record.doors[s]);
        const int key = TileMap::cellKey(tx, ty);
        const int p = record.descriptionPosition;
        if (p >= 0) {
            // Moved only while its position still holds it: the list may have changed since the cut.
            if (p < map.Descriptions.size() && record.descriptionCopy) {
                KvTile present = map.Descriptions[p];
                present.Key = -1;
                if (present == *record.descriptionCopy)
                    map.Descriptions[p].Key = key;
            }
        } else if (record.descriptionCopy) {
            // Each paste of a copied region adds another description, keyed to the cell it lands
            // on.
            pasteDescription(map, *record.descriptionCopy, key);
        }
        notify(changed, tx, ty);
    }
}

int CellOperations::placeDescription(TileMap &map, KvTile description, int locationId)
{
    // The cell's present description is taken out first, so the working copy replaces it instead
    // of sitting beside it.
    const int p = map.firstDescriptionAt(description.Key);
    if (p >= 0)
        map.Descriptions.removeAt(p);
    // Location IDs count from 1, so ID 3 targets list position 2; IDs of 0 or below go to the
    // front.
    const int n = qMax(locationId - 1, 0);
    // When the old entry sat at or after the target, its removal did not shift the target, so the
    // copy goes to n, or to the end if n passes the shortened list. Example: five descriptions,
    // old one at 3, ID 2: n is 1, the copy goes in at 1 and 1 is returned, since positions 1 to 3
    // now hold other descriptions.
    if (p < 0 || p >= n) {
        const int at = qMin(n, int(map.Descriptions.size()));
        map.Descriptions.insert(at, std::move(description));
        // A new description changes labels from its own position on; a moved one from the earlier
        // of its old and new positions.
        return p < 0 ? at : qMin(p, at);
    }
    // The old entry sat before the target, so its removal moved the target one place down.
    // Example: five descriptions, old one at 1, ID 4: n is 3, the copy goes in at 2 and 1 is
    // returned.
    map.Descriptions.insert(qMin(n - 1, int(map.Descriptions.size())), std::move(description));
    return p;
}

int CellOperations::removeDescription(TileMap &map, int key)
{
    const int p = map.firstDescriptionAt(key);
    if (p >= 0)
        map.Descriptions.removeAt(p);
    return p;
}

int CellOperations::pasteDescription(TileMap &map, KvTile description, int key)
{
    // Whatever key the copy carried, including -1 from a cut, is replaced by the target cell's.
    description.Key = key;
    map.Descriptions.append(std::move(description));
    return int(map.Descriptions.size()) - 1;
}

QRect CellOperations::normalisedRectangle(int col1, int row1, int col2, int row2)
{
    // Sorting the corners lets a drag go in any direction; a zero-width or zero-height drag is
    // widened by one cell right or down, so (3,3) to (3,5) gives columns 3 and 4, rows 3 to 5.
    int left = qMin(col1, col2), right = qMax(col1, col2);
    int top = qMin(row1, row2), bottom = qMax(row1, row2);
    if (right == left)
        ++right;
    if (bottom == top)
        ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void CellOperations::stampGroup(
    TileMap &map, int layer, QRect rectangle, const GroupTables &groups, int g, const CellChanged &changed)
{
    // An out-of-range group or layer changes nothing and reports no cell.
    if (g < 0 || g >= GroupTables::MaxGroups || layer < 0 || layer >= TileMap::Layers)
        return;
    // Clamping before the edges are taken puts the border pieces along the map's edge when the
    // rectangle runs off it.
    rectangle = rectangle.intersected(QRect(0, 0, TileMap::Size, TileMap::Size));
    const int left = rectangle.left(), right = rectangle.right();
    const int top = rectangle.top(), bottom = rectangle.bottom();
    for (int i = left; i <= right; ++i) {
        for (int j = top; j <= bottom; ++j) {
            // k picks the group's piece (0 inside, 1 corner, 2 edge) and t adds quarter turns:
            // corners clockwise from top-left get 0, 1, 2, 3, and the top, right, bottom and left
            // edges get 0, 1, 2, 3.
            int k = 0, t = 0;
            if (j == top) {
                k = i == left || i == right ? 1 : 2;
                t = i == right ? 1 : 0;
            } else if (j == bottom) {
                k = i == left || i == right ? 1 : 2;
                t = i == left && k == 1 ? 3 : 2;
            } else if (i == left) {
                k = 2, t = 3;
            } else if (i == right) {
                k = 2, t = 1;
            }
            // A brush whose piece 0 is tile 0 draws only the border, leaving the inside cells as
            // they were.
            if (k == 0 && groups.BrushTiles[g][0] == 0)
                continue;
            // The sum is wrapped once past 3: base rotation 2 on the left edge (t 3) gives 5,
            // stored as 1.
            int rotation = groups.BrushRotations[g][k] + t;
            if (rotation > 3)
                rotation -= 4;
            map.setTile(i, j, layer, groups.BrushTiles[g][k]);
            map.setRotation(i, j, layer, rotation);
            notify(changed, i, j);
        }
    }
}
