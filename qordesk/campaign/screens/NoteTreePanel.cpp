/*
 * A panel that wraps a TDBTreeView bound to a notes table, with a tool bar and a context menu
 * whose actions all lead into a few methods. Moves and drops go through change(), which runs one
 * NoteTree step on the table inside DataSetAction::run while TreeQuiet keeps the tree busy. It
 * then rebuilds the tree once, and only if the step reported a change; insertUnder follows the
 * same pattern for new entries. The tree's callbacks ask for captions, supply IDs, confirm deletes
 * and choose the record to land on after a delete. GoToEntry only stores an ID, and the 200 ms
 * timer carries out the jump later.
 */
#include "qordesk/campaign/screens/NoteTreePanel.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "qordesk/campaign/NoteTree.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/TDBTreeView.h"
#include "qorparts/data/QorTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The tree does not follow the table while the panel changes it; it is rebuilt afterwards.
class TreeQuiet
{
public:
    // Remembers the tree's earlier busy state, so a TreeQuiet nested inside another gives back
    // "busy" rather than "idle" when it ends.
    explicit TreeQuiet(TDBTreeView &tree)
        : m_tree(tree)
        , m_was(tree.IsBusy())
    {
        tree.SetBusy(true);
    }
    ~TreeQuiet() { m_tree.SetBusy(m_was); }
    // Copying is deleted so that the busy state is restored by one destructor only.
    TreeQuiet(const TreeQuiet &) = delete;
    TreeQuiet &operator=(const TreeQuiet &) = delete;

private:
    TDBTreeView &m_tree;
    bool m_was;
};

} // namespace

NoteTreePanel::NoteTreePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panTree"));
    setMinimumWidth(240);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("tb"));
    auto button = [this](const char *name, const QString &caption, const QString &hint) {
        QAction *action = tb->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        return action;
    };
    tbPlus = button("tbPlus", QStringLiteral("+"), QStringLiteral("Add entry at same level"));
    tbPlusChild = button("tbPlusChild", QStringLiteral("+>"), QStringLiteral("Add child to current entry"));
    tbMinus = button("tbMinus", QStringLiteral("-"), QStringLiteral("Delete current entry"));
    tb->addSeparator();
    tbDown = button("tbDown", QStringLiteral("Child"), QStringLiteral("Child mode for drag/drop"));
    tbUpDown = button("tbUpDown", QStringLiteral("Level"), QStringLiteral("Same Level for drag/drop"));
    // The group keeps Child and Level mutually exclusive; DropEntry reads only tbDown to pick the
    // drop mode, and Level is the starting mode.
    auto *dropModes = new QActionGroup(this);
    for (QAction *mode : { tbDown, tbUpDown }) {
        mode->setCheckable(true);
        dropModes->addAction(mode);
    }
    tbUpDown->setChecked(true);
    layout->addWidget(tb);

    tree = new TDBTreeView(this);
    tree->setObjectName(QStringLiteral("tree"));
    // Parent 0 means the top level, matching insertUnder(0) and MayTakeParent(0).
    tree->SetRootID(0);
    tree->SetIDField(QStringLiteral("ID"));
    tree->SetParentIDField(QStringLiteral("Parent"));
    tree->SetDisplayField(QStringLiteral("Entry"));
    tree->SetBuildMethod(TBuildMethod::bmRaw);
    tree->setIndentation(18);
    layout->addWidget(tree, 1);

    tree->SetOnInsertingNode([this](TDBTreeView *, QString &caption, bool &allow) {
        // A name longer than the record takes is told and asked again, never cut.
        QString typed;
        // Loops until the caption is accepted: a refused caption shows the warning and reopens the
        // dialog with the trimmed text already filled in, and Cancel or a blank answer sets allow
        // false so no entry is made.
        for (;;) {
            const std::optional<QString> answer
                = Dialogs::inputText(QStringLiteral("Campaign Entry"), QStringLiteral("Entry"), typed);
            allow = answer && !answer->trimmed().isEmpty();
            if (!allow)
                return;
            typed = answer->trimmed();
            const QString refusal = tree->CaptionRefusal(typed);
            if (refusal.isEmpty())
                break;
            Dialogs::warning(refusal);
        }
        caption = typed;
    });
    // The table numbered the record when it was inserted.
    tree->SetOnGenerateID([this](TDBTreeView *, int &id) {
        // The ID the table already holds is used; when it is 0 or negative the "idEncyc" counter
        // supplies one, and without dmDb the ID stays 0.
        id = Table()->FieldByName(QStringLiteral("ID"))->AsInteger();
        if (id <= 0)
            id = dmDb ? dmDb->NextID(QStringLiteral("idEncyc")) : 0;
    });
    // The key asks as the menu does.
    tree->SetOnDeletingNode([this](TDBTreeView *, bool &allow) {
        // The parent is recorded only after confirmation, for OnDeleteGetNode to land on once the
        // branch is gone.
        allow = Dialogs::confirm(QStringLiteral("Delete the selected entry"));
        if (allow)
            m_deletedEntryParent = Table()->FieldByName(QStringLiteral("Parent"))->AsInteger();
    });
    tree->SetOnDeleteGetNode([this](TDBTreeView *) {
        TDataSet *table = Table();
        // After a delete the cursor goes to the deleted entry's parent; a top-level entry (parent
        // 0) or a parent that cannot be located sends it to the first record instead.
        if (m_deletedEntryParent == 0 || !table->Locate(QStringLiteral("ID"), m_deletedEntryParent))
            table->First();
    });
    tree->SetOnInsertKey([this](TDBTreeView *) { InsertChild(); });
    tree->SetOnDropNode([this](TDBTreeView *, int dragged, int target) { DropEntry(dragged, target); });

    popupTree = new QMenu(this);
    popupTree->setObjectName(QStringLiteral("popupTree"));
    QAction *insertChild = popupTree->addAction(QStringLiteral("Insert Child"));
    QAction *insertSame = popupTree->addAction(QStringLiteral("Insert Same Level"));
    popupTree->addSeparator();
    QAction *upALevel = popupTree->addAction(QStringLiteral("Move Up a Level"));
    popupTree->addSeparator();
    QAction *up = popupTree->addAction(QStringLiteral("Move Up"));
    QAction *down = popupTree->addAction(QStringLiteral("Move Down"));
    popupTree->addSeparator();
    QAction *remove = popupTree->addAction(QStringLiteral("Delete"));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // customContextMenuRequested reports the point in the scroll area's viewport coordinates, so
    // it is mapped from the viewport.
    connect(tree, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { popupTree->popup(tree->viewport()->mapToGlobal(at)); });
    connect(insertChild, &QAction::triggered, this, &NoteTreePanel::InsertChild);
    connect(insertSame, &QAction::triggered, this, &NoteTreePanel::InsertSameLevel);
    connect(upALevel, &QAction::triggered, this, &NoteTreePanel::MoveUpALevel);
    connect(up, &QAction::triggered, this, &NoteTreePanel::MoveUp);
    connect(down, &QAction::triggered, this, &NoteTreePanel::MoveDown);
    connect(remove, &QAction::triggered, this, &NoteTreePanel::DeleteEntry);
    connect(tbPlus, &QAction::triggered, this, &NoteTreePanel::InsertSameLevel);
    connect(tbPlusChild, &QAction::triggered, this, &NoteTreePanel::InsertChild);
    connect(tbMinus, &QAction::triggered, this, &NoteTreePanel::DeleteEntry);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    // The timer runs for the panel's whole lifetime and does nothing while no go-to is pending.
    timer->setInterval(200);
    connect(timer, &QTimer::timeout, this, &NoteTreePanel::timerTimer);
    timer->start();
}

// The rows are ordered by Adventure, Parent, Order, Entry. Without dmDb the table is returned
// closed and without a database, and the owner given is its parent.
QorTable *NoteTreePanel::OpenNotes(QObject *owner, const QString &filter)
{
    auto *table = new QorTable(owner);
    table->SetTableName(QStringLiteral("Knowledge"));
    table->SetIndexFieldNames(QStringLiteral("Adventure;Parent;Order;Entry"));
    table->SetFieldID(QStringLiteral("ID"));
    table->SetFieldIDGenerator(QStringLiteral("idEncyc"));
    table->SetFilter(filter);
    table->SetFiltered(true);
    if (dmDb) {
        table->SetDatabase(dmDb->db);
        DataSetAction::run([table] { table->Open(); });
    }
    return table;
}

void NoteTreePanel::SetDataSource(TDataSource *source)
{
    tree->SetDataSource(source);
}

TDataSet *NoteTreePanel::Table() const
{
    TDataSource *source = tree->DataSource();
    // Null when no data source is set; callers check it before use.
    return source ? source->DataSet() : nullptr;
}

int NoteTreePanel::CurrentID() const
{
    TDataSet *table = Table();
    // 0 stands for "no current entry": no table, a closed table or an empty one.
    return table && table->Active() && !table->IsEmpty() ? table->FieldByName(QStringLiteral("ID"))->AsInteger()
                                                         : 0;
}

bool NoteTreePanel::InsertChild()
{
    // With no item selected, the new entry goes to the top level.
    return insertUnder(tree->currentItem() ? CurrentID() : 0);
}

bool NoteTreePanel::InsertSameLevel()
{
    TDataSet *table = Table();
    // A sibling of the current entry is a child of that entry's parent; with no selection it goes
    // to the top level.
    const bool selected = tree->currentItem() && CurrentID() != 0;
    return insertUnder(selected ? table->FieldByName(QStringLiteral("Parent"))->AsInteger() : 0);
}

// The new entry goes after its last sibling: its Order is that sibling's plus the step.
bool NoteTreePanel::insertUnder(int parent)
{
    TDataSet *table = Table();
    if (!table || !table->Active())
        return false;
    bool inserted = false;
    DataSetAction::run([&] {
        table->CheckBrowseMode();
        // The order is worked out from the siblings as they stand before the insert.
        const int order = NoteTree(*table).OrderForNew(parent);
        // InsertNew can end without a record (for example when the caption dialog is cancelled);
        // an unchanged count detects this, and then nothing is ordered or rebuilt.
        const int before = table->RecordCount();
        QTreeWidgetItem *parentNode = nullptr;
        // Scans every node for the parent's ID and has no break, so the last match wins;
        // parentNode stays null for the top level or when the parent has no node.
        for (QTreeWidgetItemIterator it(tree); *it && parent != 0; ++it)
            if (TDBTreeView::nodeId(*it) == parent)
                parentNode = *it;
        tree->InsertNew(parentNode);
        if (table->RecordCount() == before)
            return;
        // Relies on the inserted record being current in the table.
        const int id = CurrentID();
        {
            // The tree stays still while Order is written; the rebuild after the lambda shows the
            // result.
            TreeQuiet quiet(*tree);
            NoteTree(*table).SetOrder(id, order);
        }
        inserted = true;
    });
    if (inserted)
        rebuild();
    return inserted;
}

bool NoteTreePanel::DeleteEntry()
{
    if (!tree->currentItem() || !Table())
        return false;
    // Success is judged by the record count, so a refused confirmation returns false.
    const int before = Table()->RecordCount();
    DataSetAction::run([this] { tree->DeleteNode(tree->currentItem()); });
    return Table()->RecordCount() != before;
}

bool NoteTreePanel::MoveUp()
{
    return change([this](NoteTree &notes) { return notes.MoveUp(CurrentID()); });
}

bool NoteTreePanel::MoveDown()
{
    return change([this](NoteTree &notes) { return notes.MoveDown(CurrentID()); });
}

bool NoteTreePanel::MoveUpALevel()
{
    // A parent the window does not show is looked for among all the entries.
    const auto parentOf = [](int parent) -> std::optional<int> {
        TDataSet *all = dmDb ? dmDb->tabEntryLookup : nullptr;
        if (!all || !all->Active())
            return std::nullopt;
        const QVariant found = all->Lookup(QStringLiteral("ID"), parent, QStringLiteral("Parent"));
        if (all->Lookup(QStringLiteral("ID"), parent, QStringLiteral("ID")).isNull())
            return std::nullopt;
        return found.toInt();
    };
    return change([this, parentOf](NoteTree &notes) { return notes.MoveUpALevel(CurrentID(), parentOf); });
}

bool NoteTreePanel::SetAsTop()
{
    return change([this](NoteTree &notes) { return notes.SetAsTop(CurrentID()); });
}

bool NoteTreePanel::DropEntry(int dragged, int target)
{
    // The checked tool-bar mode decides whether the dragged entry becomes the target's child or
    // its sibling.
    const auto mode = tbDown->isChecked() ? NoteTree::DropMode::Child : NoteTree::DropMode::SameLevel;
    return change([=](NoteTree &notes) { return notes.Drop(dragged, target, mode); });
}

bool NoteTreePanel::MayTakeParent(int parent) const
{
    const int current = CurrentID();
    // The top level is always allowed, even with no current entry.
    if (parent == 0)
        return true;
    TDataSet *table = Table();
    // Refuses the entry itself and any parent that NoteTree::IsBelow places in the current entry's
    // branch.
    return table && parent != current && !NoteTree(*table).IsBelow(parent, current);
}

// One change of the table, with the tree rebuilt from it afterwards when something changed.
bool NoteTreePanel::change(const std::function<bool(NoteTree &)> &step)
{
    TDataSet *table = Table();
    bool changed = false;
    if (table && table->Active())
        DataSetAction::run([&] {
            TreeQuiet quiet(*tree);
            NoteTree notes(*table);
            changed = step(notes);
        });
    if (changed)
        rebuild();
    return changed;
}

void NoteTreePanel::rebuild()
{
    tree->RebuildTree(true);
}

void NoteTreePanel::GoToEntry(int entryId)
{
    // Only stores the ID; if it is called again before the tick, the last ID wins.
    m_pendingEntryID = entryId;
}

void NoteTreePanel::timerTimer()
{
    TDataSet *table = Table();
    if (m_pendingEntryID == 0 || !table || !table->Active())
        return;
    const int wanted = m_pendingEntryID;
    // Cleared before the search, so an ID that is not found is reported once and not retried on
    // every tick.
    m_pendingEntryID = 0;
    bool found = false;
    {
        TreeQuiet quiet(*tree);
        DataSetAction::run([&] {
            table->CheckBrowseMode();
            found = table->Locate(QStringLiteral("ID"), wanted);
        });
    }
    // A found entry is shown by rebuilding the tree around the located record; otherwise the user
    // is told, with text built from the full entry table.
    if (found)
        rebuild();
    else
        Dialogs::information(NoteTree::UnshownEntryText(
            dmDb ? dmDb->tabEntryLookup : nullptr, dmDb ? dmDb->db : nullptr, wanted));
}
