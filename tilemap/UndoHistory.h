#pragma once

#include "tilemap/TileMap.h"
#include "tilemap/TilemapGlobal.h"

#include <QList>

// The undo and redo lists of whole-map snapshots. Each list keeps at most 51 snapshots: a push onto a list
// that already holds more than 50 drops the oldest first.
class TILEMAP_EXPORT UndoHistory
{
public:
    static constexpr int DropAbove = 50;

    // Snapshot of the current map onto the undo list (toUndo) or the redo list. An edit's push onto the
    // undo list empties the redo list; Redo's own push (byRedo) keeps it.
    void PushUndo(const TileMap &map, bool toUndo, bool byRedo = false);
    // Restores the newest undo snapshot into the map after putting the current map onto the redo list.
    // False when there is nothing to undo.
    bool undo(TileMap &map);
    bool redo(TileMap &map);
    void clear();

    bool canUndo() const { return !UndoList.isEmpty(); }
    bool canRedo() const { return !RedoList.isEmpty(); }
    qsizetype undoCount() const { return UndoList.size(); }
    qsizetype redoCount() const { return RedoList.size(); }

private:
    static void append(QList<TileMap> &list, const TileMap &map);
    // Only tiles, rotations, doors and descriptions are restored; the snapshot is the map's own value.
    static void restore(TileMap &map, QList<TileMap> &list);

    QList<TileMap> UndoList;
    QList<TileMap> RedoList;
};
