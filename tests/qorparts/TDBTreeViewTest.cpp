/*
 * Checks the data-aware tree view built from a self-referencing table with ID, Parent, Entry as
 * caption, and Kind. Each TEST_P runs once per build method, bmFilter and bmRaw. The tests cover
 * following the data set, keeping open branches and the current record across rebuilds, leaving
 * the application's filter intact, stopping on cyclic parent links, per-node stored fields, and
 * moving the data set with the selection. They also cover caption length checks, inserting and
 * subtree deletion, editing through a handler, warnings for unusable field settings, and accepting
 * only drops from drags that began in the tree. DialogHook answers the warning dialogs and records
 * their text.
 */
#include "qorparts/TDBTreeView.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "tests/qorparts/QorTestDatabase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

using enum TFieldType;

// Entries of a notes tree: id, parent id, caption and a kind kept with each node.
class TDBTreeViewTest : public ::testing::TestWithParam<TBuildMethod>
{
protected:
    // The table is opened here, but most tests set the tree's data source only after adding their
    // rows.
    TDBTreeViewTest()
    {
        db.createTable("entries",
            { { "ID", ftInteger }, { "Parent", ftInteger }, { "Entry", ftString }, { "Kind", ftString } },
            "ID");
        entries.SetDatabase(&db.database);
        entries.SetTableName("entries");
        entries.Open();
        source.SetDataSet(&entries);
        tree.setObjectName("tree");
        // GetParam supplies the build method of the current instantiation.
        tree.SetBuildMethod(GetParam());
        tree.SetIDField("ID");
        tree.SetParentIDField("Parent");
        tree.SetDisplayField("Entry");
    }

    // Kind defaults to "note". Each call posts one row, and a tree already bound picks it up.
    void add(int id, int parent, const QString &caption, const QString &kind = "note")
    {
        entries.Append();
        entries.FieldByName("ID")->SetAsInteger(id);
        entries.FieldByName("Parent")->SetAsInteger(parent);
        entries.FieldByName("Entry")->SetAsString(caption);
        entries.FieldByName("Kind")->SetAsString(kind);
        entries.Post();
    }

    // A, its child A1 and grandchild A1a, and B with its child B1.
    void addFamily()
    {
        add(1, 0, "A");
        add(2, 0, "B", "place");
        add(3, 1, "A1");
        add(4, 3, "A1a");
        add(5, 2, "B1");
    }

    // Every node, indented by its depth, in tree order.
    QStringList shape() const
    {
        // Iterates every item depth first and indents by two spaces per ancestor; for example, A1a
        // under A1 under A becomes "    A1a".
        QStringList lines;
        // The iterator needs a non-const tree; it is used here only to read.
        for (QTreeWidgetItemIterator it(const_cast<TDBTreeView *>(&tree)); *it; ++it) {
            int depth = 0;
            for (const QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                ++depth;
            lines << QString(depth * 2, u' ') + (*it)->text(0);
        }
        return lines;
    }

    QTreeWidgetItem *node(const QString &caption) const
    {
        // Searches all levels for an exact caption match and returns the first hit, or null.
        const QList<QTreeWidgetItem *> found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QorTestDatabase db;
    TTable entries;
    TDataSource source;
    TDBTreeView tree;
};

// The shape addFamily produces: five nodes, three deep under A.
const QStringList family { "A", "  A1", "    A1a", "B", "  B1" };

TEST_P(TDBTreeViewTest, BuildsTheTreeAndFollowsTheDataSet)
{
    addFamily();
    tree.SetDataSource(&source);
    EXPECT_EQ(shape(), family);

    // Posting a row after binding is enough to show it under B1; no explicit rebuild is called.
    add(6, 5, "B1x");
    EXPECT_EQ(shape(), (QStringList { "A", "  A1", "    A1a", "B", "  B1", "    B1x" }));
}

TEST_P(TDBTreeViewTest, ARebuildKeepsTheOpenBranchesOpen)
{
    addFamily();
    tree.SetDataSource(&source);
    node("B")->setExpanded(true);
    node("A1")->setExpanded(true);
    ASSERT_FALSE(node("B1")->isExpanded());

    // Two posts follow, each of which the tree follows, and the branches opened above must still
    // be open afterwards.
    add(6, 5, "B1x");
    add(7, 0, "C");
    ASSERT_EQ(shape().size(), 7);
    EXPECT_TRUE(node("B")->isExpanded());
    EXPECT_TRUE(node("A1")->isExpanded());
    EXPECT_FALSE(node("B1")->isExpanded()) << "a branch nobody opened stays closed";
}

TEST_P(TDBTreeViewTest, KeepsTheApplicationsFilter)
{
    addFamily();
    add(7, 0, "C", "place");
    // Only B and C are places; their children are notes, so the filter removes them.
    entries.SetFilter("Kind = 'place'");
    entries.SetFiltered(true);
    tree.SetDataSource(&source);

    // Children of another kind stay hidden either way, and the filter is left as it was.
    EXPECT_EQ(shape(), (QStringList { "B", "C" }));
    // The filter text and flag are unchanged after the build, whichever build method ran.
    EXPECT_EQ(entries.Filter(), "Kind = 'place'");
    EXPECT_TRUE(entries.Filtered());
}

TEST_P(TDBTreeViewTest, AnEmptyDataSetEmptiesTheTree)
{
    addFamily();
    tree.SetDataSource(&source);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    entries.SetFilter("Kind = 'none'");
    entries.SetFiltered(true);
    // Even with the position kept, a data set with no visible rows leaves no top-level nodes.
    tree.RebuildTree(true);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_P(TDBTreeViewTest, ARecordThatIsItsOwnAncestorEndsTheDescent)
{
    // Root (ID 0, Parent 0) and Leaf show at the top. Ping and Pong name each other as parent and
    // are not reached from the top, so they are left out.
    add(0, 0, "Root");
    add(1, 2, "Ping");
    add(2, 1, "Pong");
    add(3, 0, "Leaf");
    tree.SetDataSource(&source);
    EXPECT_EQ(shape(), (QStringList { "Root", "Leaf" }));

    // From root 1, Pong (parent 1) is a child and Ping (parent 2) sits under it. Ping's child
    // would be Pong again, an ancestor, so the descent stops.
    tree.SetRootID(1);
    EXPECT_EQ(shape(), (QStringList { "Pong", "  Ping" }));
}

TEST_P(TDBTreeViewTest, NodesKeepTheirStoredFields)
{
    addFamily();
    tree.SetStoredFieldsList({ "Kind" });
    tree.SetDataSource(&source);
    // The stored field is found with a name in any letter case ("kind" finds Kind). A field not in
    // the stored list, such as Entry, gives an empty string.
    EXPECT_EQ(tree.GetStoredField(node("B"), "kind"), "place");
    EXPECT_EQ(tree.GetStoredField(node("A1"), "Kind"), "note");
    EXPECT_EQ(tree.GetStoredField(node("A1"), "Entry"), "");
    EXPECT_EQ(TDBTreeView::nodeId(node("A1a")), 4);
}

TEST_P(TDBTreeViewTest, SelectingANodeMovesTheDataSet)
{
    addFamily();
    tree.SetDataSource(&source);
    tree.setCurrentItem(node("B1"));
    EXPECT_EQ(entries.FieldByName("ID")->AsInteger(), 5);

    // A node whose record has gone takes the data set to its first record.
    TTable other;
    other.SetDatabase(&db.database);
    other.SetTableName("entries");
    other.Open();
    ASSERT_TRUE(other.Locate("ID", 3));
    other.Delete();
    tree.setCurrentItem(node("A1"));
    EXPECT_EQ(entries.FieldByName("ID")->AsInteger(), 1);
}

TEST_P(TDBTreeViewTest, ARebuildShowsTheRecordOfTheNodeItSelects)
{
    addFamily();
    tree.SetDataSource(&source);
    // Cases run in order on the same tree. The fields are: keep the position or not, the current
    // ID before the rebuild, the ID another table deletes first (0 for none), the node selected
    // afterwards, and the ID then current. The third case deletes record 4, which was current, so
    // the rebuild falls back to A and ID 1.
    const struct
    {
        const char *why;
        bool keepPosition;
        int currentBefore;
        int removed;
        const char *selected;
        int shown;
    } cases[] = {
        { "a fresh build selects the first node", false, 5, 0, "A", 1 },
        { "a kept position stays", true, 3, 0, "A1", 3 },
        { "a kept position whose record went falls to the first node", true, 4, 4, "A", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(entries.Locate("ID", c.currentBefore));
        if (c.removed) {
            TTable other;
            other.SetDatabase(&db.database);
            other.SetTableName("entries");
            other.Open();
            ASSERT_TRUE(other.Locate("ID", c.removed));
            other.Delete();
        }
        tree.RebuildTree(c.keepPosition);
        ASSERT_NE(tree.currentItem(), nullptr);
        EXPECT_EQ(tree.currentItem()->text(0), QLatin1String(c.selected));
        EXPECT_EQ(entries.FieldByName("ID")->AsInteger(), c.shown);
    }
}

TEST_P(TDBTreeViewTest, ACaptionTooLongForItsFieldIsRefusedWhole)
{
    addFamily();
    tree.SetDataSource(&source);
    // The entries' texts take 20 characters.
    EXPECT_TRUE(tree.CaptionRefusal("Twenty characters ok").isEmpty());
    EXPECT_FALSE(tree.CaptionRefusal("Twenty-one characters").isEmpty());
    // The hook answers the single warning raised when the in-place rename is refused.
    DialogHook hook;
    hook.expect(DialogKind::Warning, DialogResult::Ok);
    node("B")->setText(0, "Twenty-one characters");
    EXPECT_EQ(hook.shown().size(), 1);
    // After the refusal, the record keeps caption B and the node is still found under that name.
    EXPECT_EQ(entries.Lookup("ID", 2, "Entry").toString(), "B");
    EXPECT_NE(node("B"), nullptr);
}

TEST_P(TDBTreeViewTest, InsertsNewRecordsWithTheNextId)
{
    // With root 0 and an empty table, the first insert gets ID 1, caption "New item" and parent 0.
    tree.SetRootID(0);
    tree.SetDataSource(&source);
    tree.InsertNew(nullptr);
    ASSERT_TRUE(entries.Locate("ID", 1));
    EXPECT_EQ(entries.FieldByName("Entry")->AsString(), "New item");
    EXPECT_EQ(entries.FieldByName("Parent")->AsInteger(), 0);

    // IDs 1, 3, 5 and 7 now exist, so the next insert takes 8, one above the highest, despite the
    // gaps.
    add(3, 0, "Three");
    add(7, 0, "Seven");
    add(5, 3, "Five");
    tree.SetOnInsertingNode([](TDBTreeView *, QString &caption, bool &) { caption = "Chapter"; });
    // Inserting under Three makes 3 the parent and selects the new node with the caption the
    // handler set.
    tree.InsertNew(node("Three"));
    ASSERT_TRUE(entries.Locate("ID", 8));
    EXPECT_EQ(entries.FieldByName("Entry")->AsString(), "Chapter");
    EXPECT_EQ(entries.FieldByName("Parent")->AsInteger(), 3);
    EXPECT_EQ(tree.currentItem()->text(0), "Chapter");

    // The ID handler would give 40, but the inserting handler refuses, so no record is added,
    // neither 9 nor 40.
    tree.SetOnGenerateID([](TDBTreeView *, int &id) { id = 40; });
    tree.SetOnInsertingNode([](TDBTreeView *, QString &, bool &allow) { allow = false; });
    tree.InsertNew(nullptr);
    EXPECT_FALSE(entries.Locate("ID", 9));
    // With the inserting handler cleared, insertion goes ahead and the ID handler's 40 is used.
    tree.SetOnInsertingNode({});
    tree.InsertNew(nullptr);
    EXPECT_TRUE(entries.Locate("ID", 40));
}

TEST_P(TDBTreeViewTest, DeletingANodeDeletesItsSubtreeDeepestFirst)
{
    addFamily();
    tree.SetDataSource(&source);
    QList<int> deleted;
    entries.SetBeforeDelete(
        [&deleted](TDataSet *set) { deleted.append(set->FieldByName("ID")->AsInteger()); });
    tree.DeleteNode(node("A"));
    // A's subtree goes deepest first: A1a (4), then A1 (3), then A (1).
    EXPECT_EQ(deleted, (QList<int> { 4, 3, 1 }));
    EXPECT_EQ(shape(), (QStringList { "B", "  B1" }));
    EXPECT_EQ(entries.RecordCount(), 2);
}

TEST_P(TDBTreeViewTest, EditsOnlyThroughTheProgramsHandler)
{
    addFamily();
    tree.SetDataSource(&source);
    tree.setCurrentItem(node("B"));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    // Without an edit handler, Space on the selected node leaves the data set in browse.
    QApplication::sendEvent(&tree, &space); // no handler: nothing happens
    EXPECT_EQ(entries.State(), TDataSetState::dsBrowse);

    tree.SetOnEditNode([this](TDBTreeView *) {
        entries.Edit();
        entries.FieldByName("Entry")->SetAsString("A1 renamed");
        entries.Post();
    });
    // EditNode moves the data set to the node's record, ID 3, before the handler runs. After the
    // handler posts, the renamed node is still under A.
    tree.EditNode(node("A1"));
    EXPECT_EQ(entries.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(entries.Lookup("ID", 3, "Entry").toString(), "A1 renamed");
    ASSERT_NE(node("A1 renamed"), nullptr);
    EXPECT_EQ(node("A1 renamed")->parent(), node("A"));

    // A caption edited in place goes into the record.
    node("B")->setText(0, "Bee");
    EXPECT_EQ(entries.Lookup("ID", 2, "Entry").toString(), "Bee");
}

// Runs every TEST_P once with each build method.
INSTANTIATE_TEST_SUITE_P(
    BuildMethods, TDBTreeViewTest, ::testing::Values(TBuildMethod::bmFilter, TBuildMethod::bmRaw));

TEST(TDBTreeViewFields, UnusableFieldsAreReportedByName)
{
    QorTestDatabase db;
    db.createTable("entries", { { "ID", ftInteger }, { "Parent", ftInteger }, { "Entry", ftString } }, "ID");
    TTable entries;
    entries.SetDatabase(&db.database);
    entries.SetTableName("entries");
    entries.Open();
    TDataSource source;
    source.SetDataSet(&entries);

    // Each case breaks one setting. ID on a string field fails the type check, and unknown parent
    // or display fields fail. "id" counts as the same field as "ID". The warning text, prefixed by
    // the tree's object name, is compared exactly.
    const struct
    {
        const char *idField, *parentField, *displayField, *message;
    } cases[] = {
        { "Entry", "Parent", "Entry", "tree: IDField not defined or of incorrect type" },
        { "ID", "Nothing", "Entry", "tree: ParentIDField not defined or of incorrect type" },
        { "ID", "Parent", "Nothing", "tree: DisplayField not defined" },
        { "ID", "id", "Entry", "tree: IDField and ParendIDField cann't refer to the same field!" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        TDBTreeView tree;
        tree.setObjectName("tree");
        tree.SetIDField(c.idField);
        tree.SetParentIDField(c.parentField);
        tree.SetDisplayField(c.displayField);
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        tree.SetDataSource(&source);
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().first().text, c.message);
        // A failed check leaves the tree with no nodes.
        EXPECT_EQ(tree.topLevelItemCount(), 0);
    }

    // With the data set open, a field of the wrong kind or the other field's name is refused.
    TDBTreeView tree;
    tree.setObjectName("tree");
    tree.SetIDField("ID");
    tree.SetParentIDField("Parent");
    tree.SetDisplayField("Entry");
    tree.SetDataSource(&source);
    DialogHook hook;
    hook.expect(DialogKind::Warning, DialogResult::Ok).expect(DialogKind::Warning, DialogResult::Ok);
    // Entry is refused for its string type and ID for being the ID field, so ParentIDField stays
    // Parent after both calls.
    tree.SetParentIDField("Entry");
    tree.SetParentIDField("ID");
    EXPECT_EQ(tree.ParentIDField(), "Parent");
    ASSERT_EQ(hook.shown().size(), 2);
    EXPECT_EQ(hook.shown()[0].text, "tree: Incorrect field type");
    EXPECT_EQ(hook.shown()[1].text, "tree: IDField and ParendIDField cann't refer to the same field!");
}

} // namespace

TEST(TDBTreeViewDropTest, OnlyDragsThatBeganInTheTreeAreTaken)
{
    TDBTreeView tree;
    QList<std::pair<int, int>> drops;
    // The handler records any drop passed to it. The drag below carries only text and did not
    // begin in the tree, so it is neither accepted on enter nor handed to the handler.
    tree.SetOnDropNode([&drops](TDBTreeView *, int dragged, int target) { drops.append({ dragged, target }); });
    EXPECT_TRUE(tree.acceptDrops());
    auto *target = new QTreeWidgetItem(&tree, QStringList { "A" });
    target->setData(0, Qt::UserRole, 1);
    // Gives the view a size so the target item has a visible rectangle to aim at.
    tree.resize(200, 200);
    QMimeData data;
    data.setText("B");
    const QPointF at = tree.visualItemRect(target).center();
    // A drag from another control (or none at all) neither enters nor drops.
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &drop);
    EXPECT_TRUE(drops.isEmpty());
    EXPECT_EQ(tree.topLevelItemCount(), 1) << "nothing is moved or added by the view itself";
}
