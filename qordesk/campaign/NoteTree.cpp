/*
 * Keeps an in-memory copy of the notes table's rows (ID, Parent, Order, Entry) with an index from
 * ID to position, and answers tree questions such as children, ancestry and the next Order from
 * that copy without moving the table. Each change first calls CheckBrowseMode, then edits and
 * posts the rows it touches through write, then rereads the whole copy with read. Because read
 * clears the list, any Entry pointer from Find is stale after a change. Changes that touch two or
 * more rows run in a DbTransaction that is committed only after every write has returned.
 */
#include "qordesk/campaign/NoteTree.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbTransaction.h"

#include <QSet>

NoteTree::NoteTree(TDataSet &table)
    : m_table(table)
{
    // Reading at once lets Find and Children answer right after construction.
    read();
}

void NoteTree::read()
{
    m_entries.clear();
    m_index.clear();
    // On an inactive table the copy stays empty, so Find returns null and every change method
    // returns false or does nothing.
    if (!m_table.Active())
        return;
    const TField *id = m_table.FieldByName(QStringLiteral("ID"));
    const TField *parent = m_table.FieldByName(QStringLiteral("Parent"));
    const TField *order = m_table.FieldByName(QStringLiteral("Order"));
    const TField *title = m_table.FieldByName(QStringLiteral("Entry"));
    const int count = m_table.RecordCount();
    m_entries.reserve(count);
    for (int row = 0; row < count; ++row) {
        Entry entry;
        entry.id = m_table.FieldValueAt(row, id).toInt();
        entry.parent = m_table.FieldValueAt(row, parent).toInt();
        entry.order = m_table.FieldValueAt(row, order).toInt();
        entry.title = m_table.FieldValueAt(row, title).toString();
        // A duplicate ID leaves m_index on its last row, while Entries still lists both rows.
        m_index.insert(entry.id, m_entries.size());
        m_entries.append(entry);
    }
}

const NoteTree::Entry *NoteTree::Find(int id) const
{
    const auto found = m_index.constFind(id);
    // The pointer goes into m_entries and stays valid only until the next read.
    return found == m_index.constEnd() ? nullptr : &m_entries.at(*found);
}

QList<NoteTree::Entry> NoteTree::Children(int parent) const
{
    QList<Entry> children;
    for (const Entry &entry : m_entries)
        if (entry.parent == parent && entry.id != parent)
            children.append(entry);
    return children;
}

bool NoteTree::IsBelow(int id, int ancestor) const
{
    QSet<int> seen;
    // The walk stops at the top level (parent 0), at an entry missing from the rows, or at an
    // entry already seen. For example, the chain 7→3→7 ends at the second 7 instead of looping
    // forever.
    for (const Entry *entry = Find(id); entry && entry->parent != 0 && !seen.contains(entry->id);
         entry = Find(entry->parent)) {
        if (entry->parent == ancestor)
            return true;
        seen.insert(entry->id);
    }
    return false;
}

int NoteTree::OrderForNew(int parent) const
{
    const QList<Entry> siblings = Children(parent);
    // This relies on the table's order putting the sibling with the highest Order last. For
    // example, siblings with Order 5 and 10 give 15.
    return siblings.isEmpty() ? OrderStep : siblings.last().order + OrderStep;
}

void NoteTree::SetOrder(int id, int order)
{
    if (!Find(id))
        return;
    // CheckBrowseMode settles any pending edit before write locates another row.
    m_table.CheckBrowseMode();
    write(id, { { QStringLiteral("Order"), order } });
    read();
}

bool NoteTree::MoveUp(int id)
{
    return swapWithNeighbour(id, -1);
}

bool NoteTree::MoveDown(int id)
{
    return swapWithNeighbour(id, 1);
}

// The neighbour takes the entry's Order (one step past its own when both are equal, so the two really
// change places) and the entry the neighbour's former Order.
bool NoteTree::swapWithNeighbour(int id, int step)
{
    const Entry *entry = Find(id);
    if (!entry)
        return false;
    const QList<Entry> siblings = Children(entry->parent);
    qsizetype at = 0;
    while (at < siblings.size() && siblings.at(at).id != id)
        ++at;
    const qsizetype other = at + step;
    if (other < 0 || other >= siblings.size())
        return false;
    const Entry neighbour = siblings.at(other);
    const int own = entry->order;
    m_table.CheckBrowseMode();
    // Commit comes only after both writes, so an exception from either write leaves the pair
    // uncommitted.
    DbTransaction both(&m_table);
    // Equal Orders, moving up (step -1): with both at 10, the neighbour gets 11 and the entry
    // keeps 10, so the entry sorts first. Unequal Orders: an entry at 15 and a neighbour at 10
    // simply trade values.
    write(neighbour.id, { { QStringLiteral("Order"), neighbour.order == own ? own - step : own } });
    write(id, { { QStringLiteral("Order"), neighbour.order } });
    both.Commit();
    read();
    return true;
}

bool NoteTree::MoveUpALevel(int id, const std::function<std::optional<int>(int parent)> &parentOf)
{
    const Entry *entry = Find(id);
    if (!entry || entry->parent == 0)
        return false;
    const Entry *parent = Find(entry->parent);
    const std::optional<int> grandParent
        = parent ? std::optional<int>(parent->parent) : parentOf ? parentOf(entry->parent) : std::nullopt;
    if (!grandParent)
        return false;
    m_table.CheckBrowseMode();
    write(id, { { QStringLiteral("Parent"), *grandParent } });
    read();
    return true;
}

bool NoteTree::SetAsTop(int id)
{
    const Entry *entry = Find(id);
    if (!entry || entry->parent == 0)
        return false;
    m_table.CheckBrowseMode();
    write(id, { { QStringLiteral("Parent"), 0 } });
    read();
    return true;
}

bool NoteTree::Drop(int dragged, int target, DropMode mode)
{
    const Entry *moving = Find(dragged);
    const Entry *onto = Find(target);
    // IsBelow(target, dragged) refuses a drop into the dragged entry's own subtree.
    if (!moving || !onto || dragged == target || IsBelow(target, dragged))
        return false;
    const int parent = mode == DropMode::Child ? target : onto->parent;
    QList<int> order;
    // Builds the new sibling sequence without the dragged entry, then places it before the target
    // (SameLevel) or last (Child). Example: A, B, C with C dropped SameLevel on A gives C, A, B,
    // numbered 0, 1, 2.
    for (const Entry &sibling : Children(parent)) {
        if (sibling.id == dragged)
            continue;
        if (mode == DropMode::SameLevel && sibling.id == target)
            order.append(dragged);
        order.append(sibling.id);
    }
    if (mode == DropMode::Child)
        order.append(dragged);
    m_table.CheckBrowseMode();
    DbTransaction renumbering(&m_table);
    for (int position = 0; position < order.size(); ++position) {
        const int id = order.at(position);
        if (id == dragged)
            write(id, { { QStringLiteral("Order"), position }, { QStringLiteral("Parent"), parent } });
        else if (Find(id)->order != position)
            write(id, { { QStringLiteral("Order"), position } });
    }
    renumbering.Commit();
    read();
    // write leaves the table on the last row it posted; this puts the table back on the dragged
    // entry.
    backTo(dragged);
    return true;
}

void NoteTree::write(int id, const QHash<QString, int> &values)
{
    // An ID the table cannot locate is skipped without any error.
    if (!m_table.Locate(QStringLiteral("ID"), id))
        return;
    m_table.Edit();
    try {
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            m_table.FieldByName(value.key())->SetAsInteger(value.value());
        m_table.Post();
    } catch (...) {
        m_table.Cancel();
        throw;
    }
}

void NoteTree::backTo(int id)
{
    m_table.Locate(QStringLiteral("ID"), id);
}

QString NoteTree::UnshownEntryText(TDataSet *allEntries, TDatabase *database, int entryId)
{
    const QVariant adventure = allEntries && allEntries->Active()
        ? allEntries->Lookup(QStringLiteral("ID"), entryId, QStringLiteral("Adventure"))
        : QVariant();
    // A null or invalid lookup means no row has that ID, or allEntries is missing or inactive.
    if (adventure.isNull() || !adventure.isValid())
        return QStringLiteral("The entry this link points to no longer exists.");
    // Any adventure, not only the current one the adventure table stands on.
    QString name;
    // An Adventure of 0 or below skips the query. So does an adventure without a Name row, which
    // leaves name empty and leads to the generic message.
    if (adventure.toInt() > 0 && database) {
        TQuery query;
        query.SetDatabase(database);
        query.SetSQL(QStringLiteral("select Name from adventure where ID = :id"));
        query.ParamByName(QStringLiteral("id")).SetValue(adventure.toInt());
        query.Open();
        if (!query.Eof())
            name = query.FieldByName(QStringLiteral("Name"))->AsString();
    }
    if (!name.isEmpty())
        return QStringLiteral(
            "The entry this link points to is a note of the adventure \"%1\", which this "
            "window does not show. Choose that adventure in the toolbar's \"Adv\" box to see it.")
            .arg(name);
    return QStringLiteral("The entry this link points to is not shown in this window.");
}
