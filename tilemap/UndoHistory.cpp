/*
 * Keeps capped undo and redo lists of whole TileMap copies; undo and redo each push the current
 * map onto the other list before restoring from their own.
 */
#include "tilemap/UndoHistory.h"

void UndoHistory::append(QList<TileMap> &list, const TileMap &map)
{
    // Checked before appending, so a list of 51 drops its oldest and stays at 51.
    if (list.size() > DropAbove)
        list.removeFirst();
    list.append(map);
}

void UndoHistory::restore(TileMap &map, QList<TileMap> &list)
{
    map = list.takeLast();
}

void UndoHistory::PushUndo(const TileMap &map, bool toUndo, bool byRedo)
{
    if (toUndo) {
        append(UndoList, map);
        // A new edit starts a new branch, so the old redo snapshots are discarded.
        if (!byRedo)
            RedoList.clear();
    } else {
        append(RedoList, map);
    }
}

bool UndoHistory::undo(TileMap &map)
{
    if (UndoList.isEmpty())
        return false;
    // A push onto the redo list leaves that list intact, so the undo can be redone.
    PushUndo(map, false);
    restore(map, UndoList);
    return true;
}

bool UndoHistory::redo(TileMap &map)
{
    if (RedoList.isEmpty())
        return false;
    PushUndo(map, true, true);
    restore(map, RedoList);
    return true;
}

void UndoHistory::clear()
{
    UndoList.clear();
    RedoList.clear();
}
