/*
 * Tests the game explorer and the database definitions window against the fixture's game database.
 * The explorer shows a tree of data sets that the definition records allow, and EntryOf maps each
 * tree item back to its QroDS entry. The find helper uses that mapping to look an item up by data
 * set name. Setting a definition's ShowExplorer field and pressing update rebuilds the tree.
 * Choosing an item fills the level grid with its path from the root, binds the record grid and
 * field inspector to that data set, and adds a field page per memo or picture field.
 */
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/ui/TDBInspector.h"
#include "platform/ui/TtsDBGrid.h"
#include "qordesk/shell/TformDatabaseTree.h"
#include "qordesk/shell/TformDbDef.h"
#include "qorparts/data/QroDS.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

class ExplorerAndDefinitionsTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        // Runs after the fixture's own SetUp, which it builds on.
        openModules();
    }

    // Items are walked in tree order and the first whose entry's data set has this object name is
    // returned. The result is null when no item matches, including items with no entry or no data
    // set.
    static QTreeWidgetItem *find(QTreeWidget &tree, const QString &dataSetName)
    {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const QroDS *entry = TformDatabaseTree::EntryOf(*it);
            if (entry && entry->dataSet && entry->dataSet->objectName() == dataSetName)
                return *it;
        }
        return nullptr;
    }

    // Finds the definition row by ProgName, then edits and posts its ShowExplorer flag. A failed
    // ASSERT here ends only this helper, not the calling test.
    void setShown(const char *progName, bool shown)
    {
        TTable &definitions = *gameData->tabDef;
        ASSERT_TRUE(definitions.Locate("ProgName", progName));
        definitions.Edit();
        definitions.FieldByName("ShowExplorer")->SetAsBoolean(shown);
        definitions.Post();
    }
};

TEST_F(ExplorerAndDefinitionsTest, TheExplorerShowsTheDataSetsTheDefinitionsAllow)
{
    TformDatabaseTree explorer;
    EXPECT_EQ(explorer.windowTitle(), "Game Explorer");
    EXPECT_EQ(formDatabaseTree, &explorer);
    ASSERT_GT(explorer.tree->topLevelItemCount(), 0);
    ASSERT_NE(find(*explorer.tree, "tabRace"), nullptr);

    // The explorer re-reads the definitions only when its update button is pressed.
    setShown("tabRace", false);
    explorer.butUpdate->click();
    EXPECT_EQ(find(*explorer.tree, "tabRace"), nullptr);
    // Its details go with it.
    for (QTreeWidgetItemIterator it(explorer.tree); *it; ++it) {
        // Each entry's parents are walked as well, so no item may be tabRace or lie below it.
        for (const QroDS *entry = TformDatabaseTree::EntryOf(*it); entry; entry = entry->getQorParent())
            EXPECT_NE(entry->dataSet->objectName(), "tabRace");
    }
}

TEST_F(ExplorerAndDefinitionsTest, ChoosingADataSetShowsItsPathRecordsAndFieldPages)
{
    TformDatabaseTree explorer;
    // A detail data set, one level below its master.
    QTreeWidgetItem *detail = nullptr;
    // The iterator visits items depth first, so the first item with a parent is a direct child of
    // a top-level item, giving depth 2.
    for (QTreeWidgetItemIterator it(explorer.tree); *it && !detail; ++it) {
        if ((*it)->parent())
            detail = *it;
    }
    ASSERT_NE(detail, nullptr);
    explorer.tree->setCurrentItem(detail);
    int depth = 0;
    for (QTreeWidgetItem *up = detail; up; up = up->parent())
        ++depth;
    // The level grid holds one row per level from the root down. At depth 2, row 0 is the root and
    // row 1 is the detail; the last row names the detail and is current.
    ASSERT_EQ(explorer.gridLev->rowCount(), depth);
    EXPECT_EQ(explorer.gridLev->item(depth - 1, 1)->text(), detail->text(0));
    EXPECT_EQ(explorer.gridLev->currentRow(), depth - 1);
    const QroDS *entry = TformDatabaseTree::EntryOf(detail);
    EXPECT_EQ(explorer.ds->DataSet(), entry->dataSet);
    EXPECT_EQ(explorer.inspector->rowCount(), entry->dataSet->FieldCount());
    EXPECT_GE(explorer.grid->Cols(), 1);

    int memoAndPictureFields = 0;
    for (const TField *field : entry->dataSet->Fields()) {
        // The comparison adds 0 or 1 per field. The field pages must equal this count, and the
        // splitter shows only when there is at least one.
        memoAndPictureFields += field->DataType() == TFieldType::ftMemo
            || field->DataType() == TFieldType::ftFmtMemo || field->DataType() == TFieldType::ftGraphic;
    }
    EXPECT_EQ(explorer.pageFields->count(), memoAndPictureFields);
    EXPECT_EQ(explorer.splitFields->isVisibleTo(&explorer), memoAndPictureFields > 0);

    // Choosing the first level goes up to the root.
    explorer.gridLev->setCurrentCell(0, 1);
    QTreeWidgetItem *root = detail;
    while (root->parent())
        root = root->parent();
    EXPECT_EQ(explorer.tree->currentItem(), root);
    EXPECT_EQ(explorer.gridLev->rowCount(), 1);
}

TEST_F(ExplorerAndDefinitionsTest, AChosenDataSetsGridShowsItsCurrentRecord)
{
    TTable &races = *gameData->tabRace;
    // The races are padded to 40 and the last is made current, so the final check shows the grid
    // scrolled to that record, not merely selected on it. Names are zero-padded, for example "Race
    // 05".
    for (int n = races.RecordCount(); n < 40; ++n) {
        races.Append();
        races.FieldByName("Name")->SetAsString(QStringLiteral("Race %1").arg(n, 2, 10, QChar('0')));
        races.Post();
    }
    races.Last();
    TformDatabaseTree explorer;
    explorer.resize(900, 600);
    explorer.show();
    QCoreApplication::processEvents();
    explorer.tree->setCurrentItem(find(*explorer.tree, "tabRace"));
    // Several rounds of events let queued updates settle before the current index is read.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    const QModelIndex current = explorer.grid->currentIndex();
    ASSERT_TRUE(current.isValid());
    // Rows count from 0 and RecordCount from 1, so the last record is at row RecordCount - 1.
    EXPECT_EQ(current.row() + 1, races.RecordCount());
    EXPECT_TRUE(explorer.grid->viewport()->rect().intersects(explorer.grid->visualRect(current)));
}

TEST_F(ExplorerAndDefinitionsTest, TheDefinitionsWindowListsAndUpdatesTheDefinitions)
{
    ShowDbDefinitions();
    ASSERT_NE(formDbDef, nullptr);
    EXPECT_EQ(formDbDef->windowTitle(), "Database Definitions");
    EXPECT_EQ(formDbDef->gridDef->Rows(), gameData->tabDef->RecordCount());
    const int before = gameData->tabDef->RecordCount();
    // An update may add definitions but not remove them, and a second press adds none.
    formDbDef->BitBtn2->click();
    const int after = gameData->tabDef->RecordCount();
    EXPECT_GE(after, before);
    formDbDef->BitBtn2->click();
    EXPECT_EQ(gameData->tabDef->RecordCount(), after);
    formDbDef->chkOnTop->click();
    EXPECT_TRUE(formDbDef->windowFlags() & Qt::WindowStaysOnTopHint);
    // The drop rules are the program's own: no page offers to edit them.
    QStringList visiblePages;
    for (int page = 0; page < formDbDef->pages->count(); ++page)
        if (formDbDef->pages->isTabVisible(page))
            visiblePages << formDbDef->pages->tabText(page);
    EXPECT_EQ(visiblePages, QStringList({ "List", "Details" }));
    // Deleting the window also clears the global formDbDef pointer.
    delete formDbDef;
    EXPECT_EQ(formDbDef, nullptr);
}

} // namespace
