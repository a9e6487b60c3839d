/*
 * Tests CoreActions, which arranges flat action records, linked by parent name, into a tree and
 * sets each record's visibility from an availability expression. It also tests how TformMain shows
 * that tree as its action popup menu and its tree view. Helpers build the records and turn
 * Arrange's placement callbacks into "parent>child" strings, returning unplaced names separately.
 * The window tests use the program-wide CoreActions::Program() instance and empty it at the end,
 * so later tests start clean.
 */
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/TformMain.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The main window writes its schema file into the working folder: a folder of the test's own.
class InOwnFolder
{
public:
    // By the time the body runs, m_oldFolder already holds the folder that was current before, so
    // the destructor can go back to it.
    InOwnFolder() { QDir::setCurrent(m_folder.path()); }
    // Runs before m_folder is destroyed, so the current folder moves off the temporary one before
    // QTemporaryDir deletes it.
    ~InOwnFolder() { QDir::setCurrent(m_oldFolder); }

private:
    QString m_oldFolder = QDir::currentPath();
    QTemporaryDir m_folder;
};

// Builds a record marked as an action; in these tests an empty parent places it at top level, and
// an empty available means it has no expression.
CoreAction action(int id, const QString &name, const QString &parent, const QString &available = {})
{
    CoreAction record;
    record.id = id;
    record.name = name;
    record.parent = parent;
    record.available = available;
    record.isAction = true;
    return record;
}

// "parent>child" for every placement, in order.
QStringList arrangement(const CoreActions &actions, QStringList *skipped = nullptr)
{
    QStringList placed;
    CoreActions &list = const_cast<CoreActions &>(actions);
    // Arrange calls back with a parent index (negative for top level) and a child index into
    // Records(), in placement order, and returns the names it could not place.
    const QStringList left = actions.Arrange([&](int parent, int index) {
        // A top-level placement has nothing before the ">", for example ">Attack".
        placed << (parent < 0 ? QString() : list.Records()[parent].name) + ">" + list.Records()[index].name;
    });
    if (skipped)
        *skipped = left;
    return placed;
}

TEST(CoreActionsTest, ChildrenFollowTheirParentInListOrder)
{
    CoreActions actions;
    // Charge is listed after Move but is placed right after Full Attack: each parent's children
    // follow it, in list order, before the next top-level action.
    actions.SetRecords({ action(1, "Attack", ""), action(2, "Full Attack", "Attack"), action(3, "Move", ""),
        action(4, "Charge", "Attack") });
    EXPECT_EQ(
        arrangement(actions), QStringList({ ">Attack", "Attack>Full Attack", "Attack>Charge", ">Move" }));
}

TEST(CoreActionsTest, ActionsListedUnderThemselvesAreLeftOutAndNamed)
{
    CoreActions actions;
    // "Loop" under itself, a second "Attack" under "Attack", and an unnamed top-level row: each would
    // be reached again on its own path.
    actions.SetRecords({ action(1, "Attack", ""), action(2, "Attack", "Attack"), action(3, "Loop", ""),
        action(4, "Loop", "Loop"), action(5, "", ""), action(6, "Fine", "Attack") });
    QStringList skipped;
    // Only the first Attack and the first Loop are placed. Fine, a child of that first Attack, is
    // still placed, while the second Attack, the Loop under Loop and the unnamed row are returned
    // in skipped, in list order.
    EXPECT_EQ(arrangement(actions, &skipped), QStringList({ ">Attack", "Attack>Fine", ">Loop" }));
    EXPECT_EQ(skipped, QStringList({ "Attack", "Loop", "" }));
}

TEST(CoreActionsTest, ActionsWhoseParentsFormARingAreNeverReached)
{
    CoreActions actions;
    // A and B each name the other as parent, so neither hangs from a top-level action and both are
    // left out. Skipped stays empty because neither was reached and then refused.
    actions.SetRecords({ action(1, "A", "B"), action(2, "B", "A"), action(3, "Top", "") });
    QStringList skipped;
    EXPECT_EQ(arrangement(actions, &skipped), QStringList({ ">Top" }));
    EXPECT_TRUE(skipped.isEmpty());
}

TEST(CoreActionsTest, AvailabilityHidesFalseZeroAndEmptyValues)
{
    CoreActions actions;
    actions.SetRecords({ action(1, "Always", ""), action(2, "False", "", "f"), action(3, "Zero", "", "z"),
        action(4, "Empty", "", "e"), action(5, "True", "", "t"), action(6, "One", "", "o") });
    // The answer for each expression: "false", "0" and "" hide a record, while "true" and "1" show
    // it.
    const QHash<QString, QString> values { { "f", "false" }, { "z", "0" }, { "e", "" }, { "t", "true" },
        { "o", "1" } };
    QStringList asked;
    actions.UpdateAvailability([&](const QString &expression) {
        asked << expression;
        return values.value(expression);
    });
    QStringList visible;
    for (const CoreAction &record : actions.Records()) {
        if (record.visible)
            visible << record.name;
    }
    // Always has no expression and stays visible without the callback being asked.
    EXPECT_EQ(visible, QStringList({ "Always", "True", "One" }));
    EXPECT_EQ(asked.size(), 5); // an empty expression is not evaluated
}

TEST(CoreActionsTest, MainWindowShowsTheTreeAsMenuAndTreeView)
{
    InOwnFolder folder;
    TformMain window;
    // The records are set on the program-wide instance after the window exists, and
    // RebuildCoreActionMenu reads them from there.
    CoreActions::Program().SetRecords({ action(7, "Attack", ""), action(8, "Full Attack", "Attack") });
    EXPECT_TRUE(window.RebuildCoreActionMenu().isEmpty());

    ASSERT_EQ(window.popupAction->actions().size(), 1);
    QAction *attack = window.popupAction->actions()[0];
    EXPECT_EQ(attack->text(), "Attack");
    ASSERT_NE(attack->menu(), nullptr);
    ASSERT_EQ(attack->menu()->actions().size(), 1);
    EXPECT_EQ(attack->menu()->actions()[0]->text(), "Full Attack");
    // Each menu item carries its record's id as data: 8 for Full Attack.
    EXPECT_EQ(attack->menu()->actions()[0]->data().toInt(), 8);

    ASSERT_EQ(window.treeCoreActions->topLevelItemCount(), 1);
    QTreeWidgetItem *node = window.treeCoreActions->topLevelItem(0);
    ASSERT_EQ(node->childCount(), 1);
    EXPECT_EQ(node->child(0)->text(0), "Full Attack");

    // A second build starts from empty.
    window.RebuildCoreActionMenu();
    EXPECT_EQ(window.popupAction->actions().size(), 1);
    EXPECT_EQ(window.treeCoreActions->topLevelItemCount(), 1);
    // Empties the shared instance so that other tests do not see these records.
    CoreActions::Program().SetRecords({});
}

TEST(CoreActionsTest, AvailabilityFollowsToTheMenuItem)
{
    InOwnFolder folder;
    TformMain window;
    CoreActions::Program().SetRecords({ action(1, "Hidden", "", "no"), action(2, "Shown", "") });
    window.RebuildCoreActionMenu();
    // Every expression evaluates to "false", so Hidden, whose expression is "no", is hidden while
    // Shown, which has none, stays visible. The existing menu items follow without another
    // rebuild.
    CoreActions::Program().UpdateAvailability([](const QString &) { return QStringLiteral("false"); });
    EXPECT_FALSE(window.popupAction->actions()[0]->isVisible());
    EXPECT_TRUE(window.popupAction->actions()[1]->isVisible());
    CoreActions::Program().SetRecords({});
}

} // namespace
