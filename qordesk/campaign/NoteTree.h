#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class TDataSet;
class TDatabase;

// The entry tree of the encyclopaedia and of an adventure's notes, over the rows of the notes table that
// one window shows (every sibling of an entry shares its Adventure, so the window's rows hold them all).
// The rows are read in the table's order ("Adventure;Parent;Order;Entry"); each change edits and posts the
// rows it touches and leaves the table on `current` when that entry still exists.
class QORDESK_CAMPAIGN_EXPORT NoteTree
{
public:
    struct Entry
    {
        int id = 0;
        int parent = 0;
        int order = 0;
        QString title;
    };
    enum class DropMode { Child, SameLevel };
    static constexpr int OrderStep = 5;

    explicit NoteTree(TDataSet &table);

    // Why a linked entry is not among a window's rows, for the user: it is gone, it is a note of another
    // adventure (named), or the window does not list it. allEntries holds every notes entry.
    static QString UnshownEntryText(TDataSet *allEntries, TDatabase *database, int entryId);

    // Every row, in the table's order (read without moving the table).
    const QList<Entry> &Entries() const { return m_entries; }
    const Entry *Find(int id) const;
    // The children of a parent (0: the top level), in the table's order.
    QList<Entry> Children(int parent) const;
    // True when `id` lies below `ancestor` (a parent chain that loops ends the walk).
    bool IsBelow(int id, int ancestor) const;

    // The Order a new entry under that parent gets: its last sibling's Order plus OrderStep, OrderStep
    // for the first.
    int OrderForNew(int parent) const;
    void SetOrder(int id, int order);

    // Swap places with the previous (next) sibling; false when there is none.
    bool MoveUp(int id);
    bool MoveDown(int id);
    // The entry becomes a sibling of its parent; false at the top level, and when the parent exists
    // nowhere (nothing changes then). `parentOf` gives the parent's own parent where the rows read here
    // do not hold the parent (a parent the window's filter hides); empty when there is no such entry.
    bool MoveUpALevel(int id, const std::function<std::optional<int>(int parent)> &parentOf = {});
    // The entry moves to the top level.
    bool SetAsTop(int id);
    // Drops `dragged` on `target`: as its last child, or just before it among its siblings; the siblings
    // are renumbered 0, 1, 2... Refused (false, nothing changes) for an unknown entry, the entry itself or
    // one of its own descendants, which would cut the branch off the tree.
    bool Drop(int dragged, int target, DropMode mode);

private:
    void read();
    bool swapWithNeighbour(int id, int step);
    // Writes the fields of one row and posts; the table then stands on that row.
    void write(int id, const QHash<QString, int> &values);
    void backTo(int id);

    TDataSet &m_table;
    QList<Entry> m_entries;
    QHash<int, qsizetype> m_index;
};
