// The modifier editor and viewer over a fixture database: a creature's, an item's and a feat's lines
// loaded and written back, the bad values refused, the commands that open the editor, and the viewer's
// rows of one owner.

#include "qordesk/creatures/screens/ModifierWindows.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/records/ModifierLine.h"
#include "qordesk/creatures/ModifierFieldCheck.h"
#include "qordesk/creatures/screens/TformModifier.h"
#include "qordesk/creatures/screens/TformMods.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "tests/qordesk/core/CreatureRecordsFixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSplitter>

namespace {

// Builds one modifier line as the stored Modifiers text holds it. Kind "D" gives a direct row and
// any other kind an inherited one. Rank, active expression, adjust type, inclusion and mod type
// are fixed, so only the category, attribute, value and reason vary between lines. The row is
// formatted with format(1) and trimmed, so callers join lines with "\r\n" themselves.
QString line(const QString &kind, int category, const QString &attribute, const QString &value,
    const QString &reason = QStringLiteral("Test"))
{
    ModifierLine row;
    row.inherited = kind != QLatin1String("D");
    row.catId = category;
    row.attribute = attribute;
    row.rank = 5;
    row.value = value;
    row.activeExpr = QStringLiteral("true");
    row.adjustType = QStringLiteral("Add");
    row.include = true;
    row.reason = reason;
    row.modType = QStringLiteral("untyped");
    // The statement is compiled from the same attribute, adjust type, value and active expression
    // the row carries, so it agrees with the fields. For an Add of 2 on Str, the post test reads
    // back "Str = Str + (2);".
    row.modExp = ModifierLine::compile(attribute, row.adjustType, value, row.activeExpr);
    return row.format(1).trimmed();
}

// Walks the dataset from First to Eof and collects each row's Attribute in the view's current sort
// order. The cursor is left past the last row, so callers that need a current row locate it again.
QStringList attributes(TDataSet &view)
{
    QStringList names;
    for (view.First(); !view.Eof(); view.Next())
        names.append(view.FieldByName(QStringLiteral("Attribute"))->AsString());
    return names;
}

// Each test starts with creature 600 current. Its Modifiers text holds one direct AC line in
// category 1 and one inherited Will line in category 8, with reason Iron Will. The access module's
// sources are enabled and the modifier windows are installed.
class ModifierWindowsTest : public CreatureRecordsFixture
{
protected:
    void SetUp() override
    {
        CreatureRecordsFixture::SetUp();
        // The access module is built over both data modules and its sources are enabled before
        // Install. Tests then hand its dsBeing, dsItems, dsFeats, dsItemInst and dsGroup to the
        // windows.
        accessData = std::make_unique<TdmAccessDb>(*gameData, *creatureData);
        accessData->EnableDataSources(true);
        ModifierWindows::Install();
        addCreatureRows(600);
        // Each line ends with "\r\n". The refused-value test compares the stored text against this
        // same string byte for byte, so the two must be built identically.
        setText(QStringLiteral("being"), QStringLiteral("ID = 600"),
            line("D", 1, "AC", "1") + "\r\n" + line("I", 8, "Will", "2", "Iron Will") + "\r\n");
        makeCurrent(600);
    }
    void TearDown() override
    {
        // Tears down in the reverse of SetUp's order, releasing the windows before the access
        // module whose sources they were bound to.
        ModifierWindows::Release();
        accessData.reset();
        CreatureRecordsFixture::TearDown();
    }

    // Writes raw Modifiers text straight to the database through a parameterised update, bypassing
    // the datasets. The where clause is pasted into the SQL as given. Callers refresh the dataset
    // or make the row current afterwards so the views see the new text.
    void setText(const QString &table, const QString &where, const QString &text)
    {
        TQuery query;
        query.SetDatabase(gameData->db);
        query.SetSQL(QStringLiteral("update %1 set Modifiers = :m where %2").arg(table, where));
        query.ParamByName(QStringLiteral("m")).SetAsString(text);
        query.ExecSQL();
    }
    // Reads the committed text from the database, not from the dataset, so it shows only what a
    // Post has written. It takes the first field of the first row, so the id must exist.
    QString storedText(const QString &table, int id)
    {
        TQuery query;
        query.SetDatabase(gameData->db);
        query.SetSQL(QStringLiteral("select Modifiers from %1 where ID = %2").arg(table).arg(id));
        query.Open();
        return query.Fields().at(0)->AsString();
    }
    // Runs the CreatureModifiers command, expects it to be handled, and returns the window that
    // ModifierWindows::Editor gives back.
    TformMods &openCreatureEditor()
    {
        EXPECT_TRUE(OwnCommands::Run(QStringLiteral("CreatureModifiers")));
        return *ModifierWindows::Editor();
    }
    // Changes the direct row's value as the user does, through the view.
    static void setDirectValue(TformMods &editor, const QString &attribute, const QString &value)
    {
        // An ASSERT inside a void helper returns only from the helper. A missing attribute fails
        // the test, but the caller keeps running.
        ASSERT_TRUE(editor.tabModsDirect->Locate(QStringLiteral("Attribute"), attribute));
        // Edit, set and Post are the same steps a grid edit takes. The Post is what makes the
        // editor Modified and puts the creature into edit.
        editor.tabModsDirect->Edit();
        editor.tabModsDirect->FieldByName(QStringLiteral("Value"))->SetAsString(value);
        editor.tabModsDirect->Post();
    }

    std::unique_ptr<TdmAccessDb> accessData;
};

TEST_F(ModifierWindowsTest, TheCreatureCommandShowsItsLinesAndThePostWritesTheEdits)
{
    TformMods &editor = openCreatureEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.edCategory->text(), "Creature");
    EXPECT_EQ(editor.edEntry->text(), "Orc");
    EXPECT_EQ(attributes(*editor.tabModsDirect), QStringList { "AC" });
    EXPECT_EQ(attributes(*editor.tabModsInherited), QStringList { "Will" });

    setDirectValue(editor, "AC", "3");
    EXPECT_TRUE(editor.Modified());
    // The rows reach the creature's Modifiers field only when tabBeing itself is posted, as the
    // Post below shows.
    EXPECT_EQ(gameData->tabBeing->State(), TDataSetState::dsEdit) << "the creature counts as changed";

    // A row added through the navigator takes the creature's category and its compiled statement.
    editor.navDirect->BtnClick(TNavigateBtn::nbInsert);
    editor.tabModsDirect->FieldByName("Attribute")->SetAsString("Str");
    editor.tabModsDirect->FieldByName("Value")->SetAsString("2");
    editor.navDirect->BtnClick(TNavigateBtn::nbPost);

    // Direct rows are written first and inherited rows last. The navigator's new Str row therefore
    // lands between AC and Will: three lines in all, two direct and one inherited.
    gameData->tabBeing->Post();
    EXPECT_FALSE(editor.Modified());
    const QList<ModifierLine> stored = ModifierLine::readAll(storedText("being", 600));
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].attribute, "AC");
    EXPECT_EQ(stored[0].value, "3");
    EXPECT_EQ(stored[1].attribute, "Str");
    EXPECT_EQ(stored[1].catId, 1);
    EXPECT_TRUE(stored[1].include);
    // The test never set the statement. The row added through the navigator got its compiled
    // statement from the value and attribute alone.
    EXPECT_EQ(stored[1].modExp, "Str = Str + (2);");
    EXPECT_TRUE(stored[2].inherited);
    EXPECT_EQ(stored[2].reason, "Iron Will") << "inherited rows are kept as they were";
}

TEST_F(ModifierWindowsTest, TickingOrDeletingADirectRowIsWrittenWithTheCreature)
{
    TformMods &editor = openCreatureEditor();
    // The grid's Stacks box writes "true" into the row.
    QAbstractItemModel *cells = editor.gridDirect->model();
    // Setting the check state through the grid's model takes the same path as a click. Column 6 is
    // the Stacks cell, and the row must still be posted to leave its edit.
    ASSERT_TRUE(cells->setData(cells->index(0, 6), Qt::Checked, Qt::CheckStateRole));
    editor.tabModsDirect->Post();
    EXPECT_TRUE(editor.tabModsDirect->FieldByName("Stacks")->AsBoolean());
    gameData->tabBeing->Post();
    EXPECT_TRUE(ModifierLine::readAll(storedText("being", 600)).value(0).stacks);

    // Deleting the first direct row (AC) leaves only the inherited Will line once the creature is
    // posted.
    editor.tabModsDirect->First();
    editor.tabModsDirect->Delete();
    EXPECT_TRUE(editor.Modified());
    gameData->tabBeing->Post();
    const QList<ModifierLine> left = ModifierLine::readAll(storedText("being", 600));
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].inherited);
}

TEST_F(ModifierWindowsTest, ClosingTheEditorKeepsItsEdits)
{
    TformMods &editor = openCreatureEditor();
    setDirectValue(editor, "AC", "6");
    editor.close();
    // When the rows' edit put the creature into edit, closing the editor posts that edit and the
    // value reaches the database.
    EXPECT_EQ(gameData->tabBeing->State(), TDataSetState::dsBrowse) << "the edit the rows began is posted";
    EXPECT_EQ(ModifierLine::readAll(storedText("being", 600)).value(0).value, "6");

    // An edit the user began stays the user's: the rows go into it, unposted.
    editor.show();
    // This time the edit is begun outside the editor. Closing puts the rows into the field but
    // leaves the record in dsEdit, and the Cancel below throws the change away before the next
    // test.
    gameData->tabBeing->Edit();
    setDirectValue(editor, "AC", "7");
    editor.close();
    EXPECT_EQ(gameData->tabBeing->State(), TDataSetState::dsEdit);
    EXPECT_EQ(
        ModifierLine::readAll(gameData->tabBeing->FieldByName("Modifiers")->AsString()).value(0).value, "7");
    gameData->tabBeing->Cancel();
}

TEST_F(ModifierWindowsTest, BindingWithoutOptionsLeavesTheEditorHiddenAndUnloaded)
{
    // Passing false binds both the editor and the viewer to dsBeing without showing either one.
    // CategoryName is the upper-case table name. No rows are loaded until EditModifiers shows the
    // editor.
    programManager->ShowModifiers(accessData->dsBeing, false);
    TformMods &editor = *ModifierWindows::Editor();
    EXPECT_TRUE(editor.isHidden());
    EXPECT_EQ(editor.CategoryName(), "BEING");
    EXPECT_EQ(editor.OwnerId(), 600);
    EXPECT_TRUE(editor.tabModsDirect->IsEmpty()) << "a hidden editor loads no rows";
    EXPECT_EQ(ModifierWindows::Viewer()->OwnerId(), 600);

    // Showing the editor through EditModifiers, with the caption and field names, loads the direct
    // rows of the record it is already bound to.
    programManager->EditModifiers("Creature", accessData->dsBeing, "Name", "Vars", "Desc");
    EXPECT_EQ(attributes(*editor.tabModsDirect), QStringList { "AC" });
}

TEST_F(ModifierWindowsTest, TheMainWindowsCommandAndToolbarVerbOpenTheEditorOnTheirSource)
{
    // The main window is built and destroyed inside the block while the fixture folder is the
    // current directory. The block uses only EXPECTs, so the directory is always set back.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        TformMain window;
        EXPECT_TRUE(window.ExecuteCommand(QStringLiteral("CreatureModifiers")));
        TformMods &editor = *ModifierWindows::Editor();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.OwnerSource(), accessData->dsBeing);
        editor.hide();

        // A screen's "Modifiers:<title>" button binds the editor to the screen's own source.
        QWidget screen;
        // The toolbar is a child of screen and is deleted with it when the block ends.
        auto *toolbar = new QORtoolbar(&screen);
        toolbar->SetDataSource(accessData->dsItemInst);
        // The text after "Modifiers:" is a title. The binding uses the toolbar's own data source,
        // so the category becomes ITEMINST and the entry is the current instance, Axe.
        window.tbGenericButton(toolbar, QStringLiteral("Modifiers:Items"));
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.CategoryName(), "ITEMINST");
        EXPECT_EQ(editor.edEntry->text(), "Axe");
    }
    QDir::setCurrent(before);
}

TEST_F(ModifierWindowsTest, ItemsAndFeatsAreEditedUnderTheirOwnCategory)
{
    // The three tables are written through exec, so each dataset is refreshed before the editor
    // loads from it.
    exec("insert into items (ID, Name, TypeItem, InSource, Modifiers) values (70, 'Ring', 'Weapon', 1, '"
        + line("D", 7, "AC", "1") + "')");
    exec("insert into feats (ID, name, InSource, Modifiers) values (80, 'Dodge', 1, '"
        + line("D", 8, "AC", "1") + "')");
    exec("update itemInst set Modifiers = '" + line("D", 2, "Attack", "1") + "' where OwnerCreatID = 600");
    for (TDataSet *table : { static_cast<TDataSet *>(gameData->tabItems),
             static_cast<TDataSet *>(gameData->tabFeats), static_cast<TDataSet *>(gameData->tabItemInst) })
        table->Refresh();
    // Each case pairs a source with the caption given to EditModifiers, the entry name expected,
    // the table and id used to read the result back, and whether the inherited pane shows. Of the
    // three cases, only the creature's item instance 6001 shows it.
    struct Case
    {
        TDataSource *source;
        const char *category;
        const char *entry;
        const char *attribute;
        const char *table;
        int id;
        bool showsInherited;
    };
    const Case cases[] = {
        { accessData->dsItems, "Item", "Ring", "AC", "items", 70, false },
        { accessData->dsFeats, "Feat", "Dodge", "AC", "feats", 80, false },
        { accessData->dsItemInst, "Creature Item", "Axe", "Attack", "itemInst", 6001, true },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.category);
        // Locate makes the wanted record current first, because binding loads the text of
        // whichever record is current.
        ASSERT_TRUE(each.source->DataSet()->Locate("ID", each.id));
        programManager->EditModifiers(each.category, each.source, "Name", "Vars", "Desc");
        TformMods &editor = *ModifierWindows::Editor();
        EXPECT_EQ(editor.edCategory->text(), each.category);
        EXPECT_EQ(editor.edEntry->text(), each.entry);
        EXPECT_EQ(editor.chkShowInherited->isChecked(), each.showsInherited) << "as the category row says";
        EXPECT_EQ(editor.panInherited->isVisibleTo(&editor), each.showsInherited);
        setDirectValue(editor, each.attribute, "4");
        // Posting the owner's own dataset is what writes the edited row back into that table.
        each.source->DataSet()->Post();
        EXPECT_EQ(ModifierLine::readAll(storedText(each.table, each.id)).value(0).value, "4");
    }
}

TEST_F(ModifierWindowsTest, AValueThatWouldBreakTheLineIsRefusedAndTheRowKeepsItsValue)
{
    // Refusal gives a message for a ?: expression and for either kind of line break, and an empty
    // string for comparisons joined by &&. A line break inside a value would split a stored line
    // in two.
    for (const char *bad : { "a ? b : c", "two\nlines", "cr\r" })
        EXPECT_FALSE(ModifierFieldCheck::Refusal(QLatin1String(bad)).isEmpty()) << bad;
    EXPECT_TRUE(ModifierFieldCheck::Refusal("Str >= 12 && Dex < 3").isEmpty());

    TformMods &editor = openCreatureEditor();
    editor.tabModsDirect->First();
    editor.tabModsDirect->Edit();
    DialogHook hook;
    hook.expect(DialogKind::Error, DialogResult::Ok);
    // run returns false when the setter is refused. The single expected error dialog is the
    // refusal message, and the field keeps its previous "true".
    EXPECT_FALSE(DataSetAction::run(
        [&] { editor.tabModsDirect->FieldByName("ActiveExpr")->SetAsString("HP > 0 ? 1 : 0"); }));
    EXPECT_EQ(editor.tabModsDirect->FieldByName("ActiveExpr")->AsString(), "true");
    editor.tabModsDirect->Cancel();
    EXPECT_FALSE(editor.Modified());
    // The database text is still exactly what SetUp wrote, so the cancelled row edit changed
    // nothing.
    EXPECT_EQ(storedText("being", 600),
        line("D", 1, "AC", "1") + "\r\n" + line("I", 8, "Will", "2", "Iron Will") + "\r\n");
}

TEST_F(ModifierWindowsTest, ACancelledCreatureEditDropsTheRowEditsInsteadOfCarryingThemOn)
{
    TformMods &editor = openCreatureEditor();
    setDirectValue(editor, "AC", "9");
    // Cancelling the creature also drops the pending row edits. The editor reloads AC with its
    // stored 1 and is no longer Modified.
    gameData->tabBeing->Cancel();
    EXPECT_FALSE(editor.Modified());
    ASSERT_TRUE(editor.tabModsDirect->Locate("Attribute", "AC"));
    EXPECT_EQ(editor.tabModsDirect->FieldByName("Value")->AsString(), "1");

    // Moving to another creature afterwards leaves that creature's text alone.
    addCreatureRows(601);
    // Creature 601's text is written before it becomes current. The stored-text check then shows
    // that switching records wrote none of 600's old edits into it.
    setText("being", "ID = 601", line("D", 1, "Dex", "1"));
    makeCurrent(601);
    EXPECT_EQ(storedText("being", 601), line("D", 1, "Dex", "1"));
    EXPECT_EQ(attributes(*editor.tabModsDirect), QStringList { "Dex" });
    EXPECT_EQ(editor.edEntry->text(), "Orc");
}

TEST_F(ModifierWindowsTest, RebindingWritesPendingEditsToTheRecordTheyWereMadeOn)
{
    TformMods &editor = openCreatureEditor();
    setDirectValue(editor, "AC", "5");
    // Rebinding to feats first writes the pending row into creature 600's Modifiers field without
    // posting it. The editor stops being Modified, and the later Post stores 5.
    programManager->EditModifiers("Feats", accessData->dsFeats, "Name", "Vars", "Desc");
    EXPECT_FALSE(editor.Modified());
    // The creature stays in the edit the user began; its post stores the rows.
    gameData->tabBeing->Post();
    EXPECT_EQ(ModifierLine::readAll(storedText("being", 600)).value(0).value, "5");
    EXPECT_EQ(editor.CategoryName(), "FEATS");
}

TEST_F(ModifierWindowsTest, ATextChangedElsewhereIsShownAfresh)
{
    TformMods &editor = openCreatureEditor();
    // A change posted to the Modifiers field outside the editor reloads its views: only Speed is
    // left, and the inherited pane is empty.
    gameData->tabBeing->Edit();
    gameData->tabBeing->FieldByName("Modifiers")->SetAsString(line("D", 1, "Speed", "10"));
    gameData->tabBeing->Post();
    EXPECT_EQ(attributes(*editor.tabModsDirect), QStringList { "Speed" });
    EXPECT_TRUE(editor.tabModsInherited->IsEmpty());
}

TEST_F(ModifierWindowsTest, ARecordWithoutACategoryEmptiesTheEditorAndTakesNoRows)
{
    TformMods &editor = openCreatureEditor();
    // dsGroup's record has no category, so the caption is empty and neither view has rows. An
    // insert there raises one error and the view stays in browse.
    programManager->EditModifiers("Groups", accessData->dsGroup, "Name", "Vars", "Desc");
    EXPECT_TRUE(editor.edCategory->text().isEmpty());
    EXPECT_TRUE(editor.tabModsDirect->IsEmpty());
    EXPECT_TRUE(editor.tabModsInherited->IsEmpty());
    DialogHook hook;
    hook.expect(DialogKind::Error, DialogResult::Ok);
    editor.navDirect->BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(editor.tabModsDirect->State(), TDataSetState::dsBrowse);
}

TEST_F(ModifierWindowsTest, PanesFollowTheBoxesAndTheSortOrdersBothViews)
{
    TformMods &editor = openCreatureEditor();
    editor.resize(800, 700);
    // Clearing both boxes and then running the click handler ticks Inherited again. dsModsSelected
    // then points at whichever view is still visible.
    editor.chkShowDirect->setChecked(false);
    editor.chkShowInherited->setChecked(false);
    editor.chkShowDirectClick();
    EXPECT_TRUE(editor.chkShowInherited->isChecked()) << "one pane always shows";
    EXPECT_FALSE(editor.panDirect->isVisibleTo(&editor));
    EXPECT_EQ(editor.dsModsSelected->DataSet(), editor.tabModsInherited);

    editor.chkShowDirect->setChecked(true);
    editor.chkShowDirectClick();
    EXPECT_TRUE(editor.panDirect->isVisibleTo(&editor));
    EXPECT_TRUE(editor.panInherited->isVisibleTo(&editor));
    // With both panes shown, the splitter halves may differ by one pixel when the height is odd,
    // hence the tolerance of 1.
    const QList<int> sizes = editor.splitter->sizes();
    EXPECT_LE(std::abs(sizes.value(0) - sizes.value(1)), 1) << "the direct pane takes half";
    EXPECT_EQ(editor.dsModsSelected->DataSet(), editor.tabModsDirect);

    // Entering a grid shows its current row in the details.
    editor.gridInheritedEnter();
    EXPECT_EQ(editor.edAttribute->text(), "Will");
    EXPECT_EQ(editor.edReason->text(), "Iron Will");
    editor.gridDirectEnter();
    EXPECT_EQ(editor.edAttribute->text(), "AC");
    // So does a press on a navigator's button.
    editor.navInherited->BtnClick(TNavigateBtn::nbRefresh); // on its first row, where First is off
    EXPECT_EQ(editor.edAttribute->text(), "Will");
    // An insert blanks the details for the new row. The Cancel discards that row so later steps
    // see the stored rows only.
    editor.navDirect->BtnClick(TNavigateBtn::nbInsert);
    EXPECT_TRUE(editor.edAttribute->text().isEmpty()) << "the new direct row";
    editor.tabModsDirect->Cancel();

    // One sort box orders both views by setting the same IndexFieldNames on each.
    editor.cmbSort->setCurrentText("Rank");
    EXPECT_EQ(editor.tabModsDirect->IndexFieldNames(), "Rank");
    EXPECT_EQ(editor.tabModsInherited->IndexFieldNames(), "Rank");
}

TEST_F(ModifierWindowsTest, UpdateRebuildsTheCreaturesInheritedLines)
{
    // The feat's Modifiers text is written and the creature's feats refreshed before the editor
    // opens. Update then rebuilds the inherited lines from the feats alone, replacing Will with
    // Reflex and keeping the direct AC line first.
    setText("char_feats", "char_id = 600", line("D", 8, "Reflex", "2", "Lightning Reflexes"));
    creatureData->tabCreat_Feats->Refresh();
    TformMods &editor = openCreatureEditor();
    editor.butUpdateInheritedClick();
    EXPECT_EQ(attributes(*editor.tabModsInherited), QStringList { "Reflex" });
    // The creature's own line stays in front of the rebuilt inherited ones.
    const QList<ModifierLine> stored = ModifierLine::readAll(storedText("being", 600));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_FALSE(stored[0].inherited);
    EXPECT_EQ(stored[0].attribute, "AC");
    EXPECT_TRUE(stored[1].inherited);
    EXPECT_EQ(stored[1].reason, "Lightning Reflexes");
}

TEST_F(ModifierWindowsTest, UpdatingEveryItemAsksFirstAndReachesEveryCreaturesItems)
{
    // Every item instance of both creatures is pointed at item 70, and the lookup is refreshed so
    // the update can find that item's Ring line.
    addCreatureRows(601);
    exec("insert into items (ID, Name, TypeItem, InSource, Modifiers) values (70, 'Ring', 'Weapon', 1, '"
        + line("D", 7, "AC", "1", "Ring") + "')");
    exec("update itemInst set OriginItemID = 70");
    gameData->tabItemsLookup->Refresh();
    {
        DialogHook hook;
        // Answering No leaves instance 6011's text empty. Answering Yes gives each instance
        // exactly one inherited line whose reason is Ring.
        hook.expect(DialogKind::Confirm, DialogResult::No);
        EXPECT_TRUE(OwnCommands::Run("ItemsModifierUpdate"));
        EXPECT_TRUE(storedText("itemInst", 6011).isEmpty());
    }
    DialogHook hook;
    hook.expect(DialogKind::Confirm, DialogResult::Yes);
    EXPECT_TRUE(OwnCommands::Run("ItemsModifierUpdate"));
    for (int item : { 6001, 6011 }) {
        const QList<ModifierLine> lines = ModifierLine::readAll(storedText("itemInst", item));
        ASSERT_EQ(lines.size(), 1) << item;
        EXPECT_TRUE(lines[0].inherited);
        EXPECT_EQ(lines[0].reason, "Ring");
    }
    // The update detaches the instance lists while it runs. Both lists must have their master
    // source back afterwards.
    EXPECT_NE(gameData->tabItemInst->MasterSource(), nullptr) << "the item list follows the creature again";
    EXPECT_NE(gameData->tabCreatureItemList->MasterSource(), nullptr);
}

TEST_F(ModifierWindowsTest, TheViewerShowsTheOwnersModifiersAndInstances)
{
    // The creature's own modifier row (6003) and one it inherits from a feat's modifier.
    exec("insert into modifiers (ID, CatId, OwnerID, Attribute, Rank, Value, Reason) "
         "values (90, 8, 80, 'AC', 5, '1', 'Dodge')");
    // Modifier 6003 becomes the creature's direct Str line. All instances are cleared and one is
    // added for owner 600 pointing at feat modifier 90, with MiscID 1.
    exec("update modifiers set Attribute = 'Str', Value = '2' where ID = 6003");
    exec("delete from Modifier_Inst");
    exec("insert into Modifier_Inst (OwnerID, MiscID, ModID, Value, Include) values (600, 1, 90, '1', 1)");
    programManager->EditModifiers("Creature", accessData->dsBeing, "Name", "Vars", "Desc");
    TformModifier &viewer = *ModifierWindows::Viewer();
    // Binding sets the category id and owner and moves tabModifierCat to SrcId 600. The inherited
    // SQL joins Modifier_Inst to Modifiers on ModID for the :owner parameter.
    EXPECT_FALSE(viewer.isVisible()) << "binding never shows the viewer";
    EXPECT_EQ(viewer.CategoryId(), 1);
    EXPECT_EQ(viewer.OwnerId(), 600);
    EXPECT_EQ(creatureData->tabModifierCat->FieldByName("SrcId")->AsInteger(), 600);
    EXPECT_TRUE(viewer.InheritedSql().contains("(Modifier_Inst.OwnerId = :owner)  and (Modifier_Inst.ModID) "
                                               "= (Modifiers.ID ) order by Attribute, Rank"));

    // The viewer's queries are opened on show. Hiding it below closes qryDirect again and disables
    // dsModifiers.
    viewer.show();
    EXPECT_EQ(attributes(*viewer.qryDirect), QStringList { "Str" });
    ASSERT_EQ(attributes(*viewer.qryInherited), QStringList { "AC" });
    EXPECT_EQ(viewer.qryInherited->FieldByName("Reason")->AsString(), "Dodge");
    // Both tables have an OwnerID column. The query names it once, taking it from the instance, so
    // the value is 600 rather than feat 80.
    EXPECT_EQ(viewer.qryInherited->FieldByName("OwnerID")->AsInteger(), 600)
        << "each column named once: the instance's owner, not the modifier's";
    EXPECT_EQ(creatureData->tabModifiers->FieldByName("ID")->AsInteger(), 6003)
        << "the modifier table follows the creature";

    // The details show the pane last used: the instance by its MiscID, the modifier by its ID.
    viewer.navInherited->BtnClick(TNavigateBtn::nbRefresh);
    // After a press on the inherited navigator, the ID box shows the instance's MiscID.
    EXPECT_EQ(viewer.edID->DataField(), "MiscID");
    EXPECT_EQ(viewer.edAttribute->text(), "AC");
    // A modifier added through the direct navigator is given the entry as its reason.
    viewer.navDirect->BtnClick(TNavigateBtn::nbInsert);
    // An insert through the direct navigator switches the ID box back to the modifier's ID and
    // fills Reason with the entry name. The Cancel below discards the new row.
    EXPECT_EQ(viewer.edID->DataField(), "ID");
    EXPECT_EQ(creatureData->tabModifiers->FieldByName("Reason")->AsString(), "Orc");
    EXPECT_EQ(viewer.edReason->text(), "Orc");
    creatureData->tabModifiers->Cancel();

    // "Update" rebuilds the creature's instances from its feats: feat 7 defines modifier 91.
    exec("insert into feats (ID, name, InSource) values (7, 'Toughness', 1)");
    exec("insert into modifiers (ID, CatId, OwnerID, Attribute, Rank, Value, Reason) "
         "values (91, 8, 7, 'HP', 5, '3', 'Toughness')");
    gameData->tabFeatLookup->Refresh();
    gameData->tabCreat_Feats->Refresh();
    // Update rebuilds the instances from the creature's feats. The instance of modifier 90 is
    // dropped, and only HP from feat 7's modifier 91 remains.
    viewer.butUpdateInheritedClick();
    EXPECT_EQ(attributes(*viewer.qryInherited), QStringList { "HP" })
        << "the instance no source gives is gone";

    // Index 1 of the sort box orders the direct query by Reason, then Rank.
    viewer.cmbSort->setCurrentIndex(1);
    EXPECT_TRUE(viewer.DirectSql().endsWith(" order by Reason, Rank"));
    viewer.hide();
    EXPECT_FALSE(viewer.qryDirect->Active());
    EXPECT_FALSE(creatureData->dsModifiers->Enabled());
}

} // namespace
