// The item windows in the running program on the starter campaign: the item editor and its variables,
// the item selection, the transfer, the weapon size and the enchantments, and what the sheet makes of
// the items a fighter is given.

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsDBGrid.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/ItemVariables.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/CreatItemSelector.h"
#include "qordesk/creatures/ItemEnchantment.h"
#include "qordesk/creatures/screens/AttributeGrid.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/creatures/screens/TformAddItemEffects.h"
#include "qordesk/creatures/screens/TformCreatures.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/creatures/screens/TformItemSelect.h"
#include "qordesk/creatures/screens/TformItemSize.h"
#include "qordesk/creatures/screens/TformItemTransfer.h"
#include "qordesk/creatures/screens/TformRace.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformSplash.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/data/QorTable.h"
#include "tests/qordesk/creatures/screens/FirstStartProgram.h"
#include "tests/support/ShowWatcher.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Creature IDs in the starter campaign that the tests use throughout. The fighter's starter items
// are reached by number: 10118 armour, 10120 longsword, 10121 javelin, 10122 backpack and 10123
// rations.
constexpr int fighter = 2001; // Tharn Ironhand
constexpr int wizard = 2004;  // Aelis Varanthil

// Runs a query that returns one value on the program's own connection, so it sees what the windows
// have posted. It returns the first field of the result as an integer. A fresh TQuery is opened on
// each call, so no cursor of the shared tables is moved. Callers use it for count(*) and also to
// read a single column of a known row.
int count(const QString &sql)
{
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(sql);
    query.Open();
    return query.Fields().at(0)->AsInteger();
}

// Counts the item instances a creature owns straight from the table, so rows posted by any window
// are counted, whatever tabItemInst is showing.
int ownedBy(int owner)
{
    return count(QStringLiteral("select count(*) from itemInst where OwnerCreatID = %1").arg(owner));
}

// Reuses count to read one column rather than a count: the owning creature's ID of one item
// instance. This makes a transfer checkable directly in the table.
int ownerOf(int item)
{
    return count(QStringLiteral("select OwnerCreatID from itemInst where ID = %1").arg(item));
}

// Fixture over the one program started for the suite. Every test works on the shared data modules
// and global windows (dmDb, dmAccessDb, dbCreature, formItem, itemVariables), so a test puts back
// or deletes what it changed. TearDown closes the windows and cancels pending edits so that the
// next test starts from browsing tables.
class ItemWindowsTest : public testing::Test
{
protected:
    // Starts the program on the starter campaign once for the whole suite. All tests then share
    // its database, its windows and the run-wide settings a window remembers, such as the buy
    // mode.
    static void SetUpTestSuite() { ASSERT_TRUE(FirstStartProgram::Start()); }
    static void TearDownTestSuite()
    {
        // The exit saves and detaches the item variables and lets the item editor go with the program.
        openEditor();
        FirstStartProgram::Stop([] {
            // Deferred deletes run first, so windows that closed during the exit are really
            // destroyed before the checks look for them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(ScreenService::LiveScreen(QStringLiteral("TformItem")), nullptr);
            EXPECT_EQ(formItem, nullptr);
            // itemVariables may already be gone at this point. The check accepts either no object
            // or one that is no longer attached to a data source.
            EXPECT_EQ(itemVariables ? itemVariables->DataSource() : nullptr, nullptr);
        });
    }
    void TearDown() override
    {
        // Closes whichever of these windows a test left open. The flush of deferred deletes below
        // lets windows that go away on close be destroyed before the next test looks them up with
        // LiveScreen.
        for (const char *screen : { "TformItem", "TformItemSelect", "TformItemTransfer", "TformCreatures" })
            if (QWidget *open = ScreenService::LiveScreen(QLatin1String(screen)))
                open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // An edit or insert left pending on the creature or item table would carry into the next
        // test's Locate or Edit. Anything not browsing is therefore cancelled, so each test starts
        // from browsing tables.
        for (TDataSet *dataSet :
            { static_cast<TDataSet *>(dmDb->tabBeing), static_cast<TDataSet *>(dmDb->tabItemInst) })
            if (dataSet->State() != TDataSetState::dsBrowse)
                dataSet->Cancel();
    }

    // Makes the creature current in the manager and then refreshes the views, so the sheet and
    // tables follow it. New item instances added by the selection go to the creature current at
    // that moment, which is why tests call this first.
    static void makeCurrent(int creature)
    {
        EXPECT_TRUE(manager->SetCurrentCreature(creature));
        manager->RefreshViews(QString());
    }
    // Opens the creature sheet through the main window's command, as the menu would. It returns
    // null when no TformCreatures came up, so callers ASSERT on the result.
    static TformCreatures *openSheet(int creature)
    {
        makeCurrent(creature);
        EXPECT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatureShow")));
        return qobject_cast<TformCreatures *>(ScreenService::LiveScreen(QStringLiteral("TformCreatures")));
    }
    // Finds a control by its object name among the window's children. This reaches controls the
    // form class does not expose as members, such as the navigator and the bound edit boxes. It
    // returns null when no child has that name and type.
    template<typename Control> static Control *child(QWidget *window, const char *name)
    {
        return window->findChild<Control *>(QLatin1String(name));
    }
    // Reads a field of whatever creature record tabBeing stands on. The record must already be
    // placed, either by makeCurrent or by the Locate in storedFigure.
    static QVariant being(const char *field)
    {
        return dmDb->tabBeing->FieldByName(QLatin1String(field))->Value();
    }
    // A figure of the creature as a whole recalculation stores it (a creature nothing was marked on is
    // not figured again), read afresh from the database.
    static int storedFigure(int creature, const char *field)
    {
        RecalcQueue::Program().MarkUpdated(creature);
        RecalcQueue::Program().Recalculate(creature);
        dmDb->tabBeing->Refresh();
        EXPECT_TRUE(dmDb->tabBeing->Locate(QStringLiteral("ID"), creature));
        return being(field).toInt();
    }
    // Reads a field of whatever record tabItemInst stands on. After an add or a Set this is the
    // item just written, and tests rely on that to read the new ID.
    static QVariant item(const char *field)
    {
        return dmDb->tabItemInst->FieldByName(QLatin1String(field))->Value();
    }
    // The item selection for the table, as its callers open it; the window stays for the test to use.
    TformItemSelect *openSelection(TDataSet *target)
    {
        hook.expect(DialogKind::Window, DialogResult::Ok);
        TformItemSelect::Execute(target);
        auto *selection
            = qobject_cast<TformItemSelect *>(ScreenService::LiveScreen(QStringLiteral("TformItemSelect")));
        if (selection)
            selection->chkShowDetails->setChecked(false);
        return selection;
    }
    // The catalogue item becomes current in the selection's lists.
    static void chooseCatalogueItem(TformItemSelect *selection, const QString &type, const QString &name)
    {
        // The type is located first because the catalogue lists only the items of the chosen type.
        // The item's Locate then finds it within that type. Resetting the grid's row selection
        // leaves the current catalogue row as the one an add takes, not rows selected earlier.
        EXPECT_TRUE(dmDb->tabItemTypes->Locate(QStringLiteral("Name"), type));
        EXPECT_TRUE(dmDb->tabItems->Locate(QStringLiteral("Name"), name));
        selection->gridItems->ResetRowSelection();
    }
    static TformItem *openEditor()
    {
        // The item source is set on every opening so the editor works on dsItemInst, the current
        // creature's items, whatever an earlier test pointed it at. A null form means no TformItem
        // was shown.
        QWidget *editor
            = ScreenService::ShowOrReport(QStringLiteral("TformItem"), QStringLiteral("Item Details"));
        auto *form = qobject_cast<TformItem *>(editor);
        if (form)
            form->SetItemSource(dmAccessDb->dsItemInst);
        return form;
    }
    // Drives the editor's Active box as a user's choice would, on the item located first. The
    // browse check shows the choice is posted at once rather than left as an edit. State 1 makes
    // the item 'E', the state counted in the first test; state 2 is used to put items into store.
    static void setActive(TformItem *editor, int itemId, int state)
    {
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), itemId));
        emit editor->cmbActive->activated(state);
        EXPECT_EQ(dmDb->tabItemInst->State(), TDataSetState::dsBrowse);
    }

    // One row of the effects table as putEffects writes it. owner is the effects group the row
    // belongs to, matched against an item's EffectsGroup. applyFor limits the row to one kind of
    // item, and rows left empty are offered to every kind (see the shield and armour test).
    struct EffectRow
    {
        int owner;
        int id;
        const char *name;
        const char *expr;
        const char *vars;
        const char *applyFor = "";
    };
    // Effects of the test's own instead of the starter ones.
    static void putEffects(std::initializer_list<EffectRow> rows)
    {
        dmDb->ExecSQL(QStringLiteral("delete from effects"));
        TTable effects;
        effects.SetDatabase(dmDb->db);
        effects.SetTableName(QStringLiteral("effects.DB"));
        effects.Open();
        for (const EffectRow &row : rows) {
            effects.Append();
            effects.FieldByName(QStringLiteral("Owner"))->SetAsInteger(row.owner);
            effects.FieldByName(QStringLiteral("Id"))->SetAsInteger(row.id);
            effects.FieldByName(QStringLiteral("Name"))->SetAsString(QLatin1String(row.name));
            effects.FieldByName(QStringLiteral("Expr"))->SetAsString(QLatin1String(row.expr));
            effects.FieldByName(QStringLiteral("Vars"))->SetAsString(QLatin1String(row.vars));
            effects.FieldByName(QStringLiteral("ApplyFor"))->SetAsString(QLatin1String(row.applyFor));
            effects.Post();
        }
    }
    // The current creature's new instance of the catalogue item, added through the item selection.
    int giveCatalogueItem(const char *type, const char *name)
    {
        TformItemSelect *selection = openSelection(dmDb->tabItemInst);
        if (!selection)
            return 0;
        chooseCatalogueItem(selection, QLatin1String(type), QLatin1String(name));
        selection->butAdd->click();
        // Closed right after the add, so that the next call opens a new selection and does not
        // find this one still alive.
        selection->close();
        EXPECT_EQ(item("OrigName").toString(), QLatin1String(name));
        return item("ID").toInt();
    }
    // The Set Item Effects dialog on the carried item, shown.
    static std::unique_ptr<TformAddItemEffects> openEffects(int id)
    {
        EXPECT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), id));
        auto dialog = std::make_unique<TformAddItemEffects>();
        dialog->Load(dmDb->tabItemInst);
        dialog->show();
        return dialog;
    }
    // Fields of the carried item as an earlier Set left them.
    static void storeItem(int id, const QList<QPair<QString, QVariant>> &fields)
    {
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), id));
        dmDb->tabItemInst->Edit();
        for (const auto &[name, value] : fields)
            dmDb->tabItemInst->FieldByName(name)->SetValue(value);
        dmDb->tabItemInst->Post();
    }
    // Deletes the test's item instance again, so its additions do not change the item counts or
    // the armour class that later tests measure.
    static void dropItem(int id)
    {
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), id));
        dmDb->tabItemInst->Delete();
    }

    // One hook per test. It answers the dialogs and windows the code under test shows, in the
    // order expect queues them, and records each one in shown(). Counts taken from shown() include
    // every showing since the test began, the selection window's own among them.
    DialogHook hook;
};

TEST_F(ItemWindowsTest, AFighterGivenALongswordPlusOneAndAChainShirtAttacksAndDefendsAsTheRulesSay)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    // Counted before the add, so the check holds whatever earlier tests left with the fighter.
    const int itemsBefore = ownedBy(fighter);

    // The items page's insert opens the selection on the creature's items.
    hook.expect(DialogKind::Window, DialogResult::Ok);
    // The items page's navigator is the path a user takes. The hook answers the modal selection it
    // opens.
    child<TDBNavigator>(sheet, "navCreatureItems")->BtnClick(TNavigateBtn::nbInsert);
    auto *selection
        = qobject_cast<TformItemSelect *>(ScreenService::LiveScreen(QStringLiteral("TformItemSelect")));
    ASSERT_TRUE(selection);
    // The selection must target the creature's item instances, not a catalogue table, for an add
    // to create an owned item.
    EXPECT_EQ(selection->Target(), dmDb->tabItemInst);
    selection->chkShowDetails->setChecked(false);
    chooseCatalogueItem(selection, QStringLiteral("Weapon"), QStringLiteral("Longsword"));
    selection->butAdd->click();
    ASSERT_EQ(ownedBy(fighter), itemsBefore + 1);
    const int sword = item("ID").toInt();
    EXPECT_EQ(item("Name").toString(), "Longsword");
    // 28 is the starter catalogue's longsword. The pricing test later looks up its plain price by
    // this ID.
    EXPECT_EQ(item("OriginItemID").toInt(), 28);
    // A new instance starts in state 'C'. It becomes 'E' only when it is made active in the item
    // editor below.
    EXPECT_EQ(item("isActive").toString(), "C");
    // The weapon gets effects group 1 and the chain shirt below gets group 2. These are the groups
    // the owner values in putEffects are matched against.
    EXPECT_EQ(item("EffectsGroup").toInt(), 1);
    EXPECT_EQ(item("Qty").toInt(), 1) << "one of the item, not an empty quantity";

    // +1 through the enchantments dialog.
    {
        TformAddItemEffects dialog;
        dialog.Load(dmDb->tabItemInst);
        dialog.show();
        // Changing the spin box alone renames and reprices the item. Name and price follow without
        // pressing any button.
        dialog.edEnchantment->setValue(1);
        EXPECT_EQ(dialog.edNewName->text(), "+1 Longsword");
        // The sum is the plain price, plus 300 for masterwork, plus 2000 for the +1. A +1 weapon
        // is made masterwork, as the stored V_Masterwork=1 shows.
        EXPECT_EQ(dialog.edCostGP->text(), QString::number(15 + 300 + 2000));
        // Triggered through the toolbar action, the path a click takes, rather than by calling
        // tbSetClick. The dialog is destroyed at the closing brace, after Set has stored.
        dialog.findChild<QAction *>(QStringLiteral("tbSet"))->trigger();
    }
    // The sword is located again, so the reads below do not depend on where Set left the table's
    // cursor.
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), sword));
    EXPECT_EQ(item("Name").toString(), "+1 Longsword");
    EXPECT_TRUE(item("Vars").toString().contains("V_Enchantment=1\r\n"));
    EXPECT_TRUE(item("Vars").toString().contains("V_Masterwork=1\r\n"));
    // The first two numbers follow the enchantment and the masterwork mark: a +2 ring without
    // masterwork stores E:2:0:0 in a later test, and a +2 chain shirt stores E:2:1:0.
    EXPECT_EQ(item("Effects").toString(), "E:1:1:0\n");

    hook.expect(DialogKind::Window, DialogResult::Ok);
    child<TDBNavigator>(sheet, "navCreatureItems")->BtnClick(TNavigateBtn::nbInsert);
    selection = qobject_cast<TformItemSelect *>(ScreenService::LiveScreen(QStringLiteral("TformItemSelect")));
    ASSERT_TRUE(selection);
    chooseCatalogueItem(selection, QStringLiteral("Armor"), QStringLiteral("Chain shirt"));
    selection->butAdd->click();
    const int shirt = item("ID").toInt();
    // The catalogue's own name is kept because no enchantment was set on the shirt.
    EXPECT_EQ(item("Name").toString(), "Chain shirt");
    EXPECT_EQ(item("EffectsGroup").toInt(), 2);

    // Worn and wielded through the item editor; the chainmail, the plain longsword and the javelin go
    // into store.
    TformItem *editor = openEditor();
    ASSERT_TRUE(editor);
    // Each setActive posts at once, so the order does not matter. Storing the chainmail, the plain
    // longsword and the javelin leaves the shirt and the new sword as the only worn armour and
    // wielded longsword counted below.
    setActive(editor, sword, 1);
    setActive(editor, shirt, 1);
    for (const int stored : { 10118, 10120, 10121 })
        setActive(editor, stored, 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from itemInst where ID in (%1, %2) and isActive = 'E'")
                        .arg(sword)
                        .arg(shirt)),
        2);

    // The fighter's longsword attack is made with the new sword, as the attacks screen sets it.
    TDataSet *attackWeapons = dmDb->tabCreat_AttackWeap;
    ASSERT_TRUE(dmDb->tabCreat_Attacks->Locate(QStringLiteral("Desc"), QStringLiteral("Longsword")));
    attackWeapons->First();
    ASSERT_FALSE(attackWeapons->IsEmpty());
    attackWeapons->Edit();
    attackWeapons->FieldByName(QStringLiteral("WeaponID"))->SetAsInteger(sword);
    attackWeapons->Post();
    // The attacks flag is marked by hand because the weapon row was changed through the table.
    // Recalculate then figures the armour class and the attack again from the new sword and the
    // worn shirt.
    RecalcQueue::Program().SetFlags(fighter, CreatModFlags::mfAttacks, true);
    RecalcQueue::Program().Recalculate(fighter);
    // Pushes the new figures into the open sheet, whose bound edit boxes are checked next.
    manager->RefreshViews(QString());
    // Armour class: 10 + 4 (chain shirt) + 2 (heavy steel shield) + 1 (Dexterity 13, the shirt allows
    // up to 4). Attack: base 1 + 3 (Strength 16) + 1 (enhancement) + 1 (Weapon Focus, longsword).
    EXPECT_EQ(being("AC").toInt(), 17);
    EXPECT_EQ(being("Melee_1").toInt(), 6);
    EXPECT_EQ(child<QLineEdit>(sheet, "dbAC")->text(), "17");
    EXPECT_EQ(child<QLineEdit>(sheet, "dbMelee_1")->text(), "6");
    // The weapon row lists those parts, one "effect@reason@modifier@" line each, for the attacks screen.
    ASSERT_TRUE(attackWeapons->Locate(QStringLiteral("WeaponID"), sword));
    const QStringList lines
        = attackWeapons->FieldByName(QStringLiteral("Modifiers"))->AsString().split(QStringLiteral("\r\n"));
    for (const char *line : { "Attack@Base attack@+1@", "Attack@Strength@+3@", "Attack@Enhancement@+1@",
             "Attack@Weapon Focus@+1@", "Damage@Strength@+3@", "Damage@Enhancement@+1@" })
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << " in " << lines.join(u'|').toStdString();
}

TEST_F(ItemWindowsTest, TheEditorShowsTypedAttributesFirstThenTheMemosOtherVariablesAndSavesThemAsLines)
{
    // The wizard is current, so the new item instance belongs to the wizard.
    makeCurrent(wizard);
    // A type of item with two typed attributes.
    TTable *attributes = dbCreature->tabTypeAttributes;
    for (const char *name : { "Damage", "Weight" }) {
        attributes->Append();
        attributes->FieldByName(QStringLiteral("Category"))->SetAsString(QStringLiteral("Items"));
        attributes->FieldByName(QStringLiteral("TypeAtt"))->SetAsString(QStringLiteral("Relic"));
        attributes->FieldByName(QStringLiteral("Attribute"))->SetAsString(QLatin1String(name));
        attributes->Post();
    }
    TTable *items = dmDb->tabItemInst;
    items->Append();
    // The ID is drawn from the idBeing counter, so it does not clash with the starter instances.
    items->FieldByName(QStringLiteral("ID"))->SetAsInteger(NextID(QStringLiteral("idBeing")));
    items->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Idol"));
    items->FieldByName(QStringLiteral("TypeItem"))->SetAsString(QStringLiteral("Relic"));
    // The memo mixes several kinds of line: a typed attribute (Damage), a line without the V_
    // prefix (note), a variable the type does not declare (Range), and a value that itself holds
    // '='. The grid must split each line at its first '=' only.
    items->FieldByName(QStringLiteral("Vars"))
        ->SetAsString(QStringLiteral("V_Damage=1d8\r\nnote=x\r\nV_Range=10\r\nV_Formula=a=b+1"));
    items->Post();

    TformItem *editor = openEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), "Selected Item");
    AttributeGrid *grid = editor->gridVars;
    // Four rows. The type's two attributes come first, in the table's order, with Weight empty
    // because the memo lacks it. Range and Formula from the memo follow. Damage appears once
    // although it is both typed and in the memo, and note is left out because it lacks the V_
    // prefix.
    ASSERT_EQ(grid->Rows(), 4);
    const QStringList names { "Damage", "Weight", "Range", "Formula" };
    const QStringList values { "1d8", "", "10", "a=b+1" };
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(grid->Cell(1, row).toString(), names[row - 1]) << row;
        EXPECT_EQ(grid->Cell(2, row).toString(), values[row - 1]) << row;
    }

    // A cell the user changes is saved with the record; the memo keeps its other lines, the note too.
    EXPECT_TRUE(grid->editCell(2, 2, QStringLiteral("3")));
    EXPECT_EQ(items->State(), TDataSetState::dsEdit);
    items->Post();
    EXPECT_EQ(
        item("Vars").toString(), "V_Damage=1d8\r\nnote=x\r\nV_Range=10\r\nV_Formula=a=b+1\r\nV_Weight=3\r\n");
    // The write clears Modified, so closing the editor would not write the same change again.
    EXPECT_FALSE(editor->Variables().Modified);

    // A carriage return alone ends its line and the reading goes on; another type loads its own attributes.
    items->Edit();
    items->FieldByName(QStringLiteral("Vars"))
        ->SetAsString(QStringLiteral("V_Damage=2d6\rV_Hidden=1\nV_Later=2\r\n"));
    items->FieldByName(QStringLiteral("TypeItem"))->SetAsString(QStringLiteral("Gear"));
    items->Post();
    // The record was changed behind the editor's back, so edIDChange is called to make it reload
    // the current record with its new type and memo.
    editor->edIDChange();
    // Gear's own attributes first, empty, then the variables the memo holds.
    const QStringList gearNames { "Masterwork", "SmallWeight", "Damage", "Hidden", "Later" };
    const QStringList gearValues { "", "", "2d6", "1", "2" };
    // Gear declares Masterwork and SmallWeight. The lone CR ended the Damage line, so Hidden is a
    // variable of its own, and Later follows the lone LF.
    ASSERT_EQ(grid->Rows(), 5);
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(grid->Cell(1, row).toString(), gearNames[row - 1]) << row;
        EXPECT_EQ(grid->Cell(2, row).toString(), gearValues[row - 1]) << row;
    }

    // Save Edits loses no line of the memo and adds the type's attributes.
    editor->BitBtn1->click();
    // Every line is rewritten with CR LF. Gear's two attributes are appended with empty values
    // because the grid holds rows for them.
    EXPECT_EQ(item("Vars").toString(),
        "V_Damage=2d6\r\nV_Hidden=1\r\nV_Later=2\r\nV_Masterwork=\r\nV_SmallWeight=\r\n");

    // Opening the editor and closing it again leaves a memo as it was, stray line ends and all lines read.
    const QString stray
        = QStringLiteral("V_Damage=2d6\rV_Hidden=1\r\nnote\r\nV_Masterwork=\r\nV_SmallWeight=\r\n");
    items->Edit();
    items->FieldByName(QStringLiteral("Vars"))->SetAsString(stray);
    items->Post();
    editor->edIDChange();
    editor->tbCloseClick();
    // Posted only if closing left an edit open, so the check reads the stored value either way.
    if (items->State() != TDataSetState::dsBrowse)
        items->Post();
    // The result differs from stray only in the lone CR, which became CR LF. Every line survives,
    // the one without V_ included, and nothing is appended because Gear's attributes are already
    // in the memo.
    EXPECT_EQ(
        item("Vars").toString(), "V_Damage=2d6\r\nV_Hidden=1\r\nnote\r\nV_Masterwork=\r\nV_SmallWeight=\r\n");
    items->Delete();
}

// On the Vars page the memo itself is edited: what is typed there outlasts the grid's save, and a cell
// edited in the grid goes on top of it.
TEST_F(ItemWindowsTest, LinesTypedIntoTheVarsPageAreKeptByTheGridsSave)
{
    makeCurrent(wizard);
    TTable *items = dmDb->tabItemInst;
    items->Append();
    items->FieldByName(QStringLiteral("ID"))->SetAsInteger(NextID(QStringLiteral("idBeing")));
    items->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Lantern"));
    items->FieldByName(QStringLiteral("TypeItem"))->SetAsString(QStringLiteral("Gear"));
    items->FieldByName(QStringLiteral("Vars"))->SetAsString(QStringLiteral("V_Fuel=6\r\n"));
    items->Post();

    TformItem *editor = openEditor();
    ASSERT_TRUE(editor);
    auto *memo = child<QPlainTextEdit>(editor, "memVars");
    ASSERT_TRUE(memo);
    // Three rows: Gear's Masterwork and SmallWeight, then Fuel from the memo.
    ASSERT_EQ(editor->gridVars->Rows(), 3); // Masterwork, SmallWeight, Fuel
    EXPECT_TRUE(editor->gridVars->editCell(2, 1, QStringLiteral("yes")));
    // The Vars page is rewritten after the grid edit: Fuel is changed, Hooded is added, a free
    // text line is added, and the line ends are LF.
    memo->setPlainText(QStringLiteral("V_Fuel=4\nV_Hooded=1\nlit at dusk"));
    editor->BitBtn1->click();
    if (items->State() != TDataSetState::dsBrowse)
        items->Post();
    // The typed memo lines come first, now with CR LF ends. The edited Masterwork and the still
    // empty SmallWeight are appended after them. The grid's old Fuel=6 does not override the typed
    // Fuel=4.
    EXPECT_EQ(item("Vars").toString(),
        "V_Fuel=4\r\nV_Hooded=1\r\nlit at dusk\r\nV_Masterwork=yes\r\nV_SmallWeight=\r\n");
    // The grid shows what was stored.
    EXPECT_EQ(editor->gridVars->Rows(), 4);
    items->Delete();
}

// "Save Edits" stores what is being edited at once, a typed quantity and a cell of the grid alike; a
// quantity that is no number is said so, nothing is stored and the typing stays to be mended.
TEST_F(ItemWindowsTest, SaveEditsStoresATypedQuantityAndAGridEditAtOnce)
{
    makeCurrent(wizard);
    TTable *items = dmDb->tabItemInst;
    items->Append();
    const int id = NextID(QStringLiteral("idBeing"));
    items->FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
    items->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Lantern"));
    items->FieldByName(QStringLiteral("TypeItem"))->SetAsString(QStringLiteral("Gear"));
    items->FieldByName(QStringLiteral("Vars"))->SetAsString(QStringLiteral("V_Fuel=6\r\n"));
    items->FieldByName(QStringLiteral("Qty"))->SetAsInteger(1);
    items->Post();
    // Checks the stored row with SQL, so the test sees what reached the table and not the record's
    // edit buffer.
    const auto stored = [id](const char *condition) {
        return count(QStringLiteral("select count(*) from itemInst where ID = %1 and %2")
                         .arg(id)
                         .arg(QLatin1String(condition)));
    };

    TformItem *editor = openEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(items->Locate(QStringLiteral("ID"), id));
    auto *qty = child<QLineEdit>(editor, "edQty");
    ASSERT_TRUE(qty);
    // Fuel is row 3, after Gear's two attributes.
    ASSERT_EQ(editor->gridVars->Cell(1, 3).toString(), "Fuel");
    // Each case edits the quantity, a cell or both before one Save Edits. A case that leaves one
    // out expects the value an earlier case stored; for example, the second case still finds Qty 3
    // from the first.
    const struct
    {
        const char *qty;
        const char *fuel;
        const char *stored;
    } cases[] = {
        { "3", nullptr, "Qty = 3 and Vars like '%V_Fuel=6%'" },
        { nullptr, "5", "Qty = 3 and Vars like '%V_Fuel=5%'" },
        { "7", "4", "Qty = 7 and Vars like '%V_Fuel=4%'" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.stored);
        if (row.fuel) {
            EXPECT_TRUE(editor->gridVars->editCell(2, 3, QLatin1String(row.fuel)));
        }
        if (row.qty) {
            // Selecting all and then typing replaces the box's text as a user typing over a
            // selection would.
            qty->selectAll();
            QTest::keyClicks(qty, QLatin1String(row.qty));
        }
        editor->BitBtn1->click();
        // Save leaves the table browsing, so the typed quantity and the cell went out in the same
        // post.
        EXPECT_EQ(items->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(stored(row.stored), 1);
    }

    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("lots"));
    // 'lots' is no number. The save shows one error, which the hook answers, and nothing is
    // stored: the quantity stays at the 7 of the last case.
    hook.expect(DialogKind::Error, DialogResult::Ok);
    editor->BitBtn1->click();
    EXPECT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(stored("Qty = 7"), 1);
    EXPECT_EQ(qty->text(), "lots");
    // Cancel drops whatever the failed save left pending before the lantern is deleted.
    items->Cancel();
    items->Delete();
}

TEST_F(ItemWindowsTest, TheMainWindowsItemVariablesFollowTheCatalogueAndTheExitDetachesThem)
{
    ASSERT_TRUE(itemVariables);
    ASSERT_TRUE(raceVariables);
    // Item variables read the catalogue (dsItems), not the instances, under the category Items,
    // the same category the Relic attributes were filed under.
    EXPECT_EQ(itemVariables->DataSource(), dmDb->dsItems);
    EXPECT_EQ(itemVariables->Category, "Items");
    EXPECT_EQ(raceVariables->DataSource(), dmDb->dsRace);
    EXPECT_EQ(raceVariables->VarsField(), dmDb->tabRace->FindField(QStringLiteral("Vars")));
    // The selection window lends its details grid to them: the current catalogue item's attributes.
    TformItemSelect *selection = openSelection(dmDb->tabItemInst);
    ASSERT_TRUE(selection);
    chooseCatalogueItem(selection, QStringLiteral("Weapon"), QStringLiteral("Longsword"));
    EXPECT_EQ(itemVariables->Grid(), selection->gridDetails);
    QStringList shown;
    for (int row = 1; row <= selection->gridDetails->Rows(); ++row)
        shown.append(selection->gridDetails->Cell(1, row).toString() + "="
            + selection->gridDetails->Cell(2, row).toString());
    // The weapon's typed attributes in the table's order, each with the item's value.
    EXPECT_EQ(shown.mid(0, 4),
        (QStringList { "CritMult=x2", "CritRange=19", "DamagePhysical=1d8", "DamageSmall=1d6" }));
    // The first potion stands at the first weapon's row number of its own type's view: its attributes
    // are shown, not the weapon's.
    dmDb->tabItems->First();
    ASSERT_TRUE(dmDb->tabItemTypes->Locate(QStringLiteral("Name"), QStringLiteral("Potion")));
    dmDb->tabItems->First();
    ASSERT_EQ(dmDb->tabItems->FieldByName(QStringLiteral("TypeItem"))->AsString(), "Potion");
    QStringList attributes;
    for (int row = 1; row <= selection->gridDetails->Rows(); ++row)
        attributes.append(selection->gridDetails->Cell(1, row).toString());
    EXPECT_TRUE(attributes.contains("Spell")) << attributes.join(u' ').toStdString();
    EXPECT_FALSE(attributes.contains("CritMult")) << attributes.join(u' ').toStdString();
    selection->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the window is destroyed, the variables hold no grid.
    EXPECT_EQ(itemVariables->Grid(), nullptr);
}

TEST_F(ItemWindowsTest, SelectedCatalogueItemsEachBecomeAnInstanceAndAUniqueOneAsksForItsName)
{
    makeCurrent(wizard);
    // A unique catalogue item asks for its name; one that merely mentions it later does not.
    TTable *catalogue = dmDb->tabItems;
    // A name that begins with '(UNIQUE)' asks for a name; the second name has the word only later
    // and must not ask. A cost of 12.5 makes the whole-number CostOrig of 12 checked below
    // visible.
    for (const char *name : { "(UNIQUE) Staff", "Staff (unique)" }) {
        catalogue->Append();
        catalogue->FieldByName(QStringLiteral("Name"))->SetAsString(QLatin1String(name));
        catalogue->FieldByName(QStringLiteral("TypeItem"))->SetAsString(QStringLiteral("Gear"));
        catalogue->FieldByName(QStringLiteral("Cost"))->SetAsFloat(12.5);
        catalogue->Post();
    }
    TformItemSelect *selection = openSelection(dmDb->tabItemInst);
    ASSERT_TRUE(selection);
    const int before = ownedBy(wizard);
    ASSERT_TRUE(dmDb->tabItemTypes->Locate(QStringLiteral("Name"), QStringLiteral("Gear")));
    // Bookmarks of three Gear rows, taken after the type is located. Selecting all three in the
    // grid makes one add create three instances.
    QList<TBookmark> rows;
    for (const char *name : { "(UNIQUE) Staff", "Backpack", "Staff (unique)" }) {
        ASSERT_TRUE(catalogue->Locate(QStringLiteral("Name"), QLatin1String(name))) << name;
        rows.append(catalogue->GetBookmark());
    }
    selection->gridItems->ResetRowSelection();
    for (const TBookmark &row : rows)
        selection->gridItems->SetBookmarkSelected(row, true);
    // Only the unique row asks. The hook returns the typed name for it.
    hook.expect(DialogKind::InputText, DialogResult::Ok, QStringLiteral("Rod of Vell"));
    selection->butAdd->click();
    // Two showings: the selection window itself and the one name question.
    ASSERT_EQ(hook.shown().size(), 2);
    EXPECT_EQ(hook.shown().last().caption, "Enter Name");
    EXPECT_EQ(hook.shown().last().text, "Name of unique Item?");
    EXPECT_EQ(ownedBy(wizard), before + 3);
    // Equal counts of rows and of distinct IDs show that each instance got its own ID.
    EXPECT_EQ(
        count(QStringLiteral("select count(distinct ID) from itemInst where OwnerCreatID = %1").arg(wizard)),
        before + 3);
    // The typed name becomes both Name and OrigName of the unique item.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from itemInst where OwnerCreatID = %1 and Name = 'Rod of Vell' "
                             "and OrigName = 'Rod of Vell' and CostOrig = 12")
                  .arg(wizard)),
        1);
    EXPECT_TRUE(selection->gridItems->SelectedBookmarks().isEmpty());
}

// The selection holds the program modal, so it comes on the screen only as the modal window: shown
// first and hidden again, it lost its place above a stay-on-top creature sheet and blocked everything
// from beneath it.
TEST_F(ItemWindowsTest, TheSelectionComesOnTheScreenOnlyAsTheModalWindow)
{
    makeCurrent(fighter);
    // Opened twice in a row, so a window kept or made again between openings is checked as well.
    for (int opening = 0; opening < 2; ++opening) {
        // A new watcher for each opening counts only that opening's showings outside modal mode.
        ShowWatcher watcher("TformItemSelect");
        hook.expect(DialogKind::Window, DialogResult::Ok);
        TformItemSelect::Execute(dmDb->tabItemInst);
        EXPECT_EQ(watcher.shownModeless(), 0) << "opening " << opening;
    }
}

// "Details" on the items page of a sheet that holds the program modally: an editor docked in the blocked
// main window could not be reached, so it floats above the sheet, on the creature's item.
TEST_F(ItemWindowsTest, TheDetailsOfAModalSheetFloatAboveItOnTheItem)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    // Undocking the sheet and making it application-modal gives a sheet that blocks the main
    // window. Both are put back at the end of the test.
    sheet->tbCreatures->SetDocked(false);
    sheet->setWindowModality(Qt::ApplicationModal);
    sheet->show();
    ASSERT_TRUE(sheet->isWindow());
    bool floated = false;
    // The hook inspects the editor at the moment it is shown. It must be a window of its own and
    // already work on the creature's items.
    hook.expect(DialogKind::Window, [&floated](const DialogRequest &request) {
        floated = request.text == "TformItem" && formItem && formItem->isWindow()
            && formItem->ItemSource() == dmAccessDb->dsItemInst;
        return DialogResult::Ok;
    });
    sheet->butItemDetailsClick();
    EXPECT_TRUE(floated);
    sheet->setWindowModality(Qt::NonModal);
    sheet->tbCreatures->SetDocked(true);
}

TEST_F(ItemWindowsTest, OnlyACreatureBuysItsItemsAndTheBuyModeIsRememberedForTheRun)
{
    makeCurrent(fighter);
    TformItemSelect *selection = openSelection(dmDb->tabItemInst);
    ASSERT_TRUE(selection);
    // isEnabledTo with the window as the ancestor checks the box and its parents inside the
    // window, not the window's own modal state.
    EXPECT_TRUE(selection->cmbBuyMode->isEnabledTo(selection));
    EXPECT_EQ(selection->cmbBuyMode->currentText(), "Pay for Items");
    // Index 0 is No Cost, as the later openings show. Setting the index and then emitting
    // activated mimics the user's choice, which is what the window remembers.
    selection->cmbBuyMode->setCurrentIndex(0);
    emit selection->cmbBuyMode->activated(0);

    // The program's other windows reach it by the core's entry.
    hook.expect(DialogKind::Window, DialogResult::Ok);
    // The core's entry returns the dialog result as an int, which is compared with Ok.
    EXPECT_EQ(ExecuteItemSelect(dbCreature->tabClassItems), int(DialogResult::Ok));
    selection = qobject_cast<TformItemSelect *>(ScreenService::LiveScreen(QStringLiteral("TformItemSelect")));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->Target(), dbCreature->tabClassItems);
    // On class items the buy mode is disabled and shows No Cost, whatever mode was chosen before.
    EXPECT_FALSE(selection->cmbBuyMode->isEnabledTo(selection));
    EXPECT_EQ(selection->cmbBuyMode->currentText(), "No Cost");

    // Back on the creature's items the box is enabled again and shows the No Cost chosen at the
    // start, not a mode forced by the class items.
    selection = openSelection(dmDb->tabItemInst);
    EXPECT_TRUE(selection->cmbBuyMode->isEnabledTo(selection));
    EXPECT_EQ(selection->cmbBuyMode->currentText(), "No Cost");
    // Set back before the test ends, because the mode is remembered for the rest of the run and
    // later tests open the selection too.
    selection->cmbBuyMode->setCurrentIndex(1);
    emit selection->cmbBuyMode->activated(1);
}

TEST_F(ItemWindowsTest, TransferGivesTheRememberedItemsToTheTargetOrLeavesBothOwnersAsTheyWere)
{
    makeCurrent(wizard);
    // Both items belong to the fighter while the wizard is current. A transfer of the Creature
    // kind gives them to the current creature, which is why the wizard is made current first.
    const QList<int> items { 10122, 10123 }; // the fighter's backpack and rations
    ASSERT_EQ(ownerOf(items[0]), fighter);
    TformItem *editor = openEditor();
    ASSERT_TRUE(editor);
    TformItemTransfer *transfer = editor->Transfer();
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->windowTitle(), "Transfer Item");

    // A failure on the second row undoes the first.
    ASSERT_TRUE(transfer->SetItems(items));
    // Choosing Creature as the target kind fills the kind and count labels.
    editor->actCreature->trigger();
    EXPECT_EQ(transfer->lblKind->text(), "Creature");
    EXPECT_EQ(transfer->lblCount->text(), "Items to transfer: 2");
    int posts = 0;
    // Throws on the second post, after the first row has already been posted by the transfer. Both
    // owners staying with the fighter shows the first post is undone as well.
    transfer->tabItems->SetBeforePost([&posts](TDataSet *) {
        if (++posts == 2)
            throw EDatabaseError(QStringLiteral("disk full"));
    });
    hook.expect(DialogKind::Error, DialogResult::Ok);
    transfer->butTransfer->click();
    EXPECT_TRUE(hook.shown().last().text.contains("nothing was changed"))
        << hook.shown().last().text.toStdString();
    EXPECT_EQ(ownerOf(items[0]), fighter);
    EXPECT_EQ(ownerOf(items[1]), fighter);
    EXPECT_EQ(transfer->Items(), items) << "the list stays for another try";

    // An empty function removes the before-post hook, so the retry posts both rows.
    transfer->tabItems->SetBeforePost({});
    transfer->butTransfer->click();
    EXPECT_EQ(ownerOf(items[0]), wizard);
    EXPECT_EQ(ownerOf(items[1]), wizard);
    // Both creatures are marked for an item recalculation: the one that lost the items and the one
    // that got them.
    EXPECT_TRUE(RecalcQueue::Program().Flags(fighter) & CreatModFlags::mfItems);
    EXPECT_TRUE(RecalcQueue::Program().Flags(wizard) & CreatModFlags::mfItems);

    // Back to the fighter, the second time to a location: the kind says so.
    transfer = editor->Transfer();
    transfer->SetItems(items);
    // The target creature is the one current when Creature is chosen and the transfer is clicked,
    // here the fighter again.
    makeCurrent(fighter);
    editor->actCreature->trigger();
    transfer->butTransfer->click();
    EXPECT_EQ(ownerOf(items[0]), fighter);
    transfer = editor->Transfer();
    editor->actLocation->trigger();
    EXPECT_EQ(transfer->lblKind->text(), "Location");
    // A list of MaxItems + 1 entries is refused as a whole. SetItems returns false and no item is
    // taken, so the count shows 0.
    EXPECT_FALSE(transfer->SetItems(QList<int>(TformItemTransfer::MaxItems + 1, 1)));
    EXPECT_EQ(transfer->lblCount->text(), "Items to transfer: 0");
}

TEST_F(ItemWindowsTest, TheWeaponSizeStoresTheSizeLetterAndTheDamageInTheWeaponsVars)
{
    makeCurrent(fighter);
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), 10121)); // the javelin
    {
        TformItemSize size;
        size.SetSource(dmAccessDb->dsItemInst, nullptr);
        // panNew is enabled for an item that has a damage to size. The armour checked at the end
        // has none, so the panel is disabled there.
        EXPECT_TRUE(size.panNew->isEnabled());
        EXPECT_EQ(size.edCurDamage->text(), "1d6");
        // The rule library's damage for the size chosen: a medium 1d6 is 1d8 when large.
        size.cmbSize->setCurrentIndex(size.cmbSize->findText(QStringLiteral("Large")));
        // Setting the index alone does not recompute. The window reacts to activated, so the
        // signal is emitted as a user's choice would emit it.
        emit size.cmbSize->activated(size.cmbSize->currentIndex());
        EXPECT_EQ(size.edNewDamage->text(), "1d8");
        size.edNewName->setText(QStringLiteral("Large javelin"));
        size.butSave->click();
        // 1 is QDialog::Accepted: Save ends the window accepted.
        EXPECT_EQ(size.result(), 1);
        // The current size box now shows the stored letter, not the list's word Large.
        EXPECT_EQ(size.edCurSize->text(), "L");
    }
    // The window was destroyed at the brace; the item already holds what Save stored.
    EXPECT_EQ(item("Name").toString(), "Large javelin");
    EXPECT_TRUE(item("Vars").toString().contains("V_Size=L\r\n"));
    EXPECT_TRUE(item("Vars").toString().contains("V_DamagePhysical=1d8\r\n"));
    {
        TformItemSize size;
        size.SetSource(dmAccessDb->dsItemInst, nullptr);
        // The stored L matches no entry of the list, so the combo box shows none.
        EXPECT_EQ(size.cmbSize->currentText(), "") << "a stored letter is no entry of the list";
        // An empty new damage removes V_DamagePhysical from the Vars rather than storing an empty
        // value.
        size.edNewDamage->clear();
        size.edNewName->setText(QStringLiteral("Javelin"));
        size.butSave->click();
    }
    EXPECT_FALSE(item("Vars").toString().contains("V_DamagePhysical"));
    // A piece of armour leaves nothing to size.
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), 10118));
    TformItemSize size;
    size.SetSource(dmAccessDb->dsItemInst, nullptr);
    EXPECT_FALSE(size.panNew->isEnabled());
    EXPECT_TRUE(size.edCurDamage->text().isEmpty());
}

// "Set Size" in the item editor stores into the Vars the editor shows: the editor's grid takes what was
// stored, so its own save on closing keeps the new size and damage, and the cell changed before.
TEST_F(ItemWindowsTest, ASizeSetFromTheItemEditorOutlastsTheEditorsOwnSave)
{
    makeCurrent(fighter);
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), 10121)); // the javelin
    // Kept so that the javelin's Vars can be put back at the end of the test.
    const QString before = item("Vars").toString();
    TformItem *editor = openEditor();
    ASSERT_TRUE(editor);
    AttributeGrid *grid = editor->gridVars;
    // Finds an attribute's row by its name and returns 0 when the name is absent. Rows start at 1,
    // as in the grid's Cell.
    const auto rowOf = [grid](const QString &name) {
        for (int row = 1; row <= grid->Rows(); ++row)
            if (grid->Cell(1, row).toString() == name)
                return row;
        return 0;
    };
    ASSERT_GT(rowOf(QStringLiteral("Range")), 0);
    // Range is changed before the size window opens, so the editor holds an unsaved cell that
    // storing the size must not lose.
    EXPECT_TRUE(grid->editCell(2, rowOf(QStringLiteral("Range")), QStringLiteral("40")));
    // The size window is modal, and the hook acts inside it while it is shown: it chooses Large,
    // types the damage and saves, as a user would.
    hook.expect(DialogKind::Window, [editor](const DialogRequest &) {
        auto *size = editor->findChild<TformItemSize *>();
        if (!size)
            return DialogResult::Cancel;
        size->cmbSize->setCurrentIndex(size->cmbSize->findText(QStringLiteral("Large")));
        size->edNewDamage->setText(QStringLiteral("1d8"));
        size->butSave->click();
        return DialogResult::Ok;
    });
    editor->menuSetSize();
    // The grid shows the stored damage and size as soon as the size window closes, before any save
    // by the editor.
    EXPECT_EQ(grid->Cell(2, rowOf(QStringLiteral("DamagePhysical"))).toString(), "1d8");
    EXPECT_EQ(grid->Cell(2, rowOf(QStringLiteral("Size"))).toString(), "L");

    editor->tbCloseClick();
    EXPECT_EQ(dmDb->tabItemInst->State(), TDataSetState::dsBrowse) << "closing the editor stores the item";
    const QString vars = item("Vars").toString();
    EXPECT_TRUE(vars.contains("V_Size=L\r\n")) << vars.toStdString();
    EXPECT_TRUE(vars.contains("V_DamagePhysical=1d8\r\n")) << vars.toStdString();
    EXPECT_TRUE(vars.contains("V_Range=40\r\n")) << vars.toStdString();
    // Restores the javelin's Vars from before the test.
    dmDb->tabItemInst->Edit();
    dmDb->tabItemInst->FieldByName(QStringLiteral("Vars"))->SetAsString(before);
    dmDb->tabItemInst->Post();
}

// "Weapon Size" left without "Save" (its Close, Escape, the title bar's close) stores nothing: a name typed
// into its own name field is dropped, whether the item was browsed or held an edit of the editor, and the
// editor stays on its item.
TEST_F(ItemWindowsTest, AWeaponSizeClosedWithoutSavingLeavesTheItemAsItWas)
{
    const struct
    {
        const char *how;
        void (*close)(TformItemSize &);
        bool editorEditPending;
    } cases[] = {
        { "Close", [](TformItemSize &size) { size.butClose->click(); }, false },
        { "Escape", [](TformItemSize &size) { size.reject(); }, false },
        { "title bar", [](TformItemSize &size) { size.close(); }, false },
        { "Close over an edit of the editor", [](TformItemSize &size) { size.butClose->click(); }, true },
    };
    makeCurrent(fighter);
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), 10121)); // the javelin, not the first item
    // A RecNo above 1 makes any move back to the first record show up in the ID check after each
    // case.
    ASSERT_GT(dmDb->tabItemInst->RecNo(), 1);
    const QString name = item("Name").toString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        TformItem *editor = openEditor();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), 10121));
        // A pending Weight edit, in place of the browsing record, for the case that checks the
        // editor's own edit is kept.
        if (c.editorEditPending) {
            dmDb->tabItemInst->Edit();
            dmDb->tabItemInst->FieldByName(QStringLiteral("Weight"))->SetAsInteger(3);
        }
        hook.expect(DialogKind::Window, [editor, &c](const DialogRequest &) {
            auto *size = editor->findChild<TformItemSize *>();
            if (!size)
                return DialogResult::Cancel;
            // Keys are sent one at a time to the name field and then focus leaves it. These are
            // the points where a field bound to the record could take the text. The close that
            // follows must still drop it.
            for (const QChar typed : QStringLiteral(" of doom")) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
                QApplication::sendEvent(size->edName, &press);
            }
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(size->edName, &out);
            c.close(*size);
            return DialogResult::Cancel;
        });
        editor->menuSetSize();
        EXPECT_EQ(item("ID").toInt(), 10121) << "the editor stays on its item";
        EXPECT_EQ(item("Name").toString(), name);
        if (c.editorEditPending) {
            EXPECT_EQ(dmDb->tabItemInst->State(), TDataSetState::dsEdit) << "the editor's own edit is kept";
            EXPECT_EQ(item("Weight").toInt(), 3);
            dmDb->tabItemInst->Cancel();
        } else {
            EXPECT_EQ(dmDb->tabItemInst->State(), TDataSetState::dsBrowse);
        }
        editor->tbCloseClick();
        // The editor is closed and destroyed between cases. The name is checked again after the
        // editor's own store on closing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), 10121));
        EXPECT_EQ(item("Name").toString(), name);
    }
}

} // namespace

namespace {

TEST_F(ItemWindowsTest, TheEnchantmentsDialogOffersTheItemsEffectsGroupAndWritesTheChosenEffects)
{
    makeCurrent(fighter);
    // Two effects are in group 1 and one in group 2. Only Flaming has a prerequisite. Shadow's
    // fixed cost never counts, because it belongs to the armour group.
    putEffects({ { 1, 901, "Flaming", "f();",
                     "V_MarketBonus=1\r\nV_CasterLevel=10\r\nV_PreRequisites=fireball\r\n" },
        { 1, 902, "Keen", "k();", "V_MarketBonus=1\r\nV_CasterLevel=10\r\n" },
        { 2, 903, "Shadow", "s();", "V_Cost=3750\r\n" } });
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), 10120)); // the fighter's longsword
    dmDb->tabItemInst->Edit();
    dmDb->tabItemInst->FieldByName(QStringLiteral("EffectsGroup"))->SetAsInteger(1);
    // A quantity of 2 lets the Cost check show that Cost is CostOrig times the quantity.
    dmDb->tabItemInst->FieldByName(QStringLiteral("Qty"))->SetAsInteger(2);
    dmDb->tabItemInst->Post();
    const double costOrig = item("CostOrig").toDouble();

    TformAddItemEffects dialog;
    EXPECT_EQ(dialog.windowTitle(), "Set Item Effects");
    dialog.Load(dmDb->tabItemInst);
    dialog.show();
    // Only the weapon's own group is offered.
    EXPECT_EQ(dialog.tabEffects->RecordCount(), 2);
    // Flaming is added twice, to show that the list keeps it only once.
    for (const char *name : { "Keen", "Flaming", "Flaming" }) {
        ASSERT_TRUE(dialog.tabEffects->Locate(QStringLiteral("Name"), QLatin1String(name)));
        dialog.butAdd->click();
    }
    EXPECT_EQ(dialog.lstEffects->count(), 2) << "an effect is listed once";
    EXPECT_TRUE(dialog.chkMasterwork->isChecked());
    // Flaming comes before Keen, following the effects table and not the order they were added in.
    EXPECT_EQ(dialog.edNewName->text(), "Masterwork Longsword (Flaming, Keen)") << "in the table's order";
    // The market bonus is the sum of the two effects' bonuses. The price is costOrig + 300
    // (masterwork) + 8000, which is 2 × 2 × 2000. The experience of 320 is that 8000 divided by
    // 25.
    EXPECT_EQ(dialog.edMarketBonus->text(), "2");
    EXPECT_EQ(dialog.edCasterLevel->text(), "10");
    EXPECT_EQ(dialog.edCostGP->text(), QString::number(qint64(costOrig) + 300 + 8000));
    EXPECT_EQ(dialog.edCostXP->text(), "320");
    // The prerequisites are one per line; only Flaming has any.
    EXPECT_EQ(dialog.memoReq->toPlainText(), "fireball\n");
    // Flaming, chosen last, goes again.
    dialog.lstEffects->setCurrentRow(dialog.lstEffects->count() - 1);
    dialog.butRemoveClick();
    EXPECT_EQ(dialog.lstEffects->count(), 1);
    dialog.chkCursed->setChecked(true);
    dialog.chkIntelligent->setChecked(true);
    // A special ability needs a +1 weapon.
    dialog.edEnchantment->setValue(1);
    dialog.tbSetClick();

    EXPECT_EQ(item("Name").toString(), dialog.edNewName->text());
    // After the header, Effects lists Keen as its group, ID and name from the effects row.
    // EffectsExpr holds only Keen's expression.
    EXPECT_EQ(item("Effects").toString(), "E:1:1:1\n1:902:Keen\n");
    EXPECT_EQ(item("EffectsExpr").toString(), "k();");
    EXPECT_EQ(item("CostOrig").toDouble(), dialog.edCostGP->text().toDouble());
    // Cost is CostOrig times the quantity of 2.
    EXPECT_EQ(item("Cost").toDouble(), dialog.edCostGP->text().toDouble() * 2);
    EXPECT_TRUE(item("Vars").toString().contains("V_Cursed=1\r\n"));
    // Set marks the owner's attacks for a recalculation, because the weapon changed.
    EXPECT_TRUE(RecalcQueue::Program().Flags(fighter) & CreatModFlags::mfAttacks);

    // Opened again, it lists what the item has, and set again unchanged it changes nothing: the price
    // starts from the plain item's, the flags from the item's.
    const QString price = dialog.edCostGP->text();
    // Opened and set twice. A Set that added the bonus or its cost once more, or lost the flags,
    // would show as a different price or an unticked box on the second opening.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        TformAddItemEffects again;
        again.Load(dmDb->tabItemInst);
        again.show();
        ASSERT_EQ(again.lstEffects->count(), 1);
        EXPECT_EQ(again.lstEffects->item(0)->text(), "Keen");
        EXPECT_TRUE(again.chkCursed->isChecked());
        EXPECT_TRUE(again.chkIntelligent->isChecked());
        EXPECT_EQ(again.edCostGP->text(), price);
        again.tbSetClick();
        EXPECT_EQ(item("CostOrig").toDouble(), price.toDouble());
        EXPECT_EQ(item("Cost").toDouble(), price.toDouble() * 2);
        EXPECT_TRUE(item("Vars").toString().contains("V_Intelligent=1\r\n"));
    }
}

// An effect the item lists that its effects group no longer holds is named before Set takes it off the item.
TEST_F(ItemWindowsTest, SettingEffectsAsksBeforeDroppingOnesTheGroupNoLongerHolds)
{
    makeCurrent(fighter);
    dmDb->ExecSQL(QStringLiteral("delete from effects"));
    // Group 1 now holds only Keen, so the item's 950 Vanished is an effect the group no longer
    // has.
    dmDb->ExecSQL(QStringLiteral("insert into effects (Owner, Id, Name, Expr) values (1, 902, 'Keen', 'k();')"));
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), 10120)); // the fighter's longsword
    dmDb->tabItemInst->Edit();
    dmDb->tabItemInst->FieldByName(QStringLiteral("EffectsGroup"))->SetAsInteger(1);
    const QString effects = QStringLiteral("E:1:1:0\n1:902:Keen\n1:950:Vanished\n");
    dmDb->tabItemInst->FieldByName(QStringLiteral("Effects"))->SetAsString(effects);
    dmDb->tabItemInst->FieldByName(QStringLiteral("Vars"))
        ->SetAsString(QStringLiteral("V_Enchantment=1\r\nV_Masterwork=1\r\n"));
    dmDb->tabItemInst->Post();

    // No comes first, so the Yes pass still finds Vanished on the item. No keeps Effects
    // unchanged; Yes drops Vanished and keeps Keen.
    for (const DialogResult answer : { DialogResult::No, DialogResult::Yes }) {
        SCOPED_TRACE(answer == DialogResult::Yes ? "Yes" : "No");
        TformAddItemEffects dialog;
        dialog.Load(dmDb->tabItemInst);
        dialog.show();
        ASSERT_EQ(dialog.lstEffects->count(), 2);
        // A hook of its own for each pass, so shown() holds only this dialog's question.
        DialogHook question;
        question.expect(DialogKind::Confirm, answer);
        dialog.tbSetClick();
        ASSERT_EQ(question.shown().size(), 1);
        EXPECT_TRUE(question.shown().first().text.contains("Vanished"));
        EXPECT_FALSE(question.shown().first().text.contains("Keen"));
        EXPECT_EQ(item("Effects").toString(),
            answer == DialogResult::Yes ? QString("E:1:1:0\n1:902:Keen\n") : effects);
    }
}

// A magic item of the catalogue costs its plain item's price plus its enchantment's, not twice that.
TEST_F(ItemWindowsTest, TheEnchantmentsOfACatalogueMagicItemStartFromItsPlainItemsPrice)
{
    makeCurrent(fighter);
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), 10120)); // the fighter's longsword
    const double plain
        = dmDb->tabItemsLookup->Lookup(QStringLiteral("ID"), 28, QStringLiteral("Cost")).toDouble();
    ASSERT_GT(plain, 0);
    dmDb->tabItemInst->Edit();
    // CostOrig holds the plain price plus 2300 (300 for masterwork and 2000 for the +1), as a
    // catalogue magic item's own price would. V_BaseItem points the dialog at the plain item.
    dmDb->tabItemInst->FieldByName(QStringLiteral("CostOrig"))->SetAsFloat(plain + 2300);
    dmDb->tabItemInst->FieldByName(QStringLiteral("Vars"))
        ->SetAsString(QStringLiteral("V_Enchantment=1\r\nV_Masterwork=1\r\nV_BaseItem=28\r\n"));
    dmDb->tabItemInst->FieldByName(QStringLiteral("Effects"))->SetAsString(QStringLiteral("E:1:1:0\n"));
    dmDb->tabItemInst->Post();
    TformAddItemEffects dialog;
    dialog.Load(dmDb->tabItemInst);
    dialog.show();
    // The dialog starts from the base item's price and adds the +1 once: plain + 2300, not plain +
    // 2300 + 2300.
    EXPECT_EQ(dialog.edCostGP->text(), QString::number(qint64(plain) + 2300));
}

// A +1 chainmail of the catalogue opens as +1 on plain chainmail, priced as armour.
TEST_F(ItemWindowsTest, ACatalogueMagicArmourKeepsItsOwnBonusAndIsPricedAsArmour)
{
    makeCurrent(wizard);
    ASSERT_TRUE(dmDb->tabItemTypes->Locate(QStringLiteral("Name"), QStringLiteral("Armor")));
    ASSERT_TRUE(dmDb->tabItems->Locate(QStringLiteral("Name"), QStringLiteral("+1 chainmail")));
    // The selector is driven directly, without the selection window. AddRecord leaves the new
    // instance in insert, so it is posted before the dialog loads it.
    CreatItemSelector selector;
    selector.Target = dmDb->tabItemInst;
    ASSERT_TRUE(selector.AddRecord(dmDb->tabItems));
    dmDb->tabItemInst->Post();
    const int chainmail = item("ID").toInt();
    TformAddItemEffects dialog;
    dialog.Load(dmDb->tabItemInst);
    dialog.show();
    EXPECT_EQ(dialog.edEnchantment->value(), 1);
    EXPECT_EQ(dialog.edNewName->text(), "+1 Chainmail");
    // 1300 and 4300 differ by 3000, which is 4000 − 1000: the armour bonus is priced at 1000 times
    // the bonus squared. The experience of 40 is 1000 divided by 25.
    EXPECT_EQ(dialog.edCostGP->text(), "1300");
    EXPECT_EQ(dialog.edCostXP->text(), "40");
    dialog.edEnchantment->setValue(2);
    EXPECT_EQ(dialog.edNewName->text(), "+2 Chainmail");
    EXPECT_EQ(dialog.edCostGP->text(), "4300");
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), chainmail));
    dmDb->tabItemInst->Delete();
}

// A ring's, a cloak's or an amulet's bonus is its own kind: priced once by its kind, named once, and kept by
// a Set.
TEST_F(ItemWindowsTest, ACatalogueItemWithItsOwnBonusIsPricedByItAndNotEnchantedASecondTime)
{
    makeCurrent(wizard);
    const struct
    {
        const char *type;
        const char *name;
        const char *price;
        const char *experience;
        const char *raisedName;
        const char *raisedPrice;
        const char *raisedExperience;
    } cases[] = {
        { "Ring", "Ring of protection +1", "2000", "80", "Ring of protection +2", "8000", "320" },
        { "Wondrous", "Cloak of resistance +1", "1000", "40", "Cloak of resistance +2", "4000", "160" },
        { "Wondrous", "Amulet of natural armor +1", "2000", "80", "Amulet of natural armor +2", "8000",
            "320" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const int id = giveCatalogueItem(row.type, row.name);
        // Opened and set twice, so a Set that added the bonus or its price again would show on the
        // second opening.
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), id));
            TformAddItemEffects dialog;
            dialog.Load(dmDb->tabItemInst);
            dialog.show();
            EXPECT_EQ(dialog.edEnchantment->value(), 1);
            // The catalogue name is kept as it is, with no bonus prefix added in front of it.
            EXPECT_EQ(dialog.edNewName->text(), QLatin1String(row.name));
            EXPECT_EQ(dialog.edCostGP->text(), QLatin1String(row.price));
            EXPECT_EQ(dialog.edCostXP->text(), QLatin1String(row.experience));
            dialog.tbSetClick();
            EXPECT_EQ(item("Name").toString(), QLatin1String(row.name));
            EXPECT_EQ(item("CostOrig").toString(), QLatin1String(row.price));
        }
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), id));
        TformAddItemEffects dialog;
        dialog.Load(dmDb->tabItemInst);
        dialog.show();
        dialog.edEnchantment->setValue(2);
        EXPECT_EQ(dialog.edNewName->text(), QLatin1String(row.raisedName));
        EXPECT_EQ(dialog.edCostGP->text(), QLatin1String(row.raisedPrice));
        EXPECT_EQ(dialog.edCostXP->text(), QLatin1String(row.raisedExperience));
        dropItem(id);
    }
}

// The dialog's earlier version took a ring's, a cloak's or an amulet's catalogue price for its plain price
// and priced its bonus again on top ("+1 Ring of protection +1", 4,000 gp). Opened on such an item the dialog
// shows the price with the bonus once, and a Set stores it and keeps it.
TEST_F(ItemWindowsTest, AnItemPricedWithItsBonusTwiceByTheEarlierDialogGetsItsPriceOnceASetStores)
{
    makeCurrent(wizard);
    const struct
    {
        const char *type;
        const char *name;
        int bonus;
        const char *catalogue;
        const char *doubled;
        const char *soundName;
        const char *price;
        const char *experience;
    } cases[] = {
        { "Ring", "Ring of protection +1", 1, "2000", "4000", "Ring of protection +1", "2000", "80" },
        { "Wondrous", "Cloak of resistance +1", 1, "1000", "3000", "Cloak of resistance +1", "1000", "40" },
        { "Wondrous", "Amulet of natural armor +1", 1, "2000", "4000", "Amulet of natural armor +1", "2000",
            "80" },
        // Raised to +2 there: 2,000 + 2 x 2 x 2,000; its modifier still gave +1.
        { "Ring", "Ring of protection +1", 2, "2000", "10000", "Ring of protection +2", "8000", "320" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(std::string(row.name) + " +" + std::to_string(row.bonus));
        const int id = giveCatalogueItem(row.type, row.name);
        // As the earlier dialog's Set left it.
        storeItem(id,
            { { "Name", QStringLiteral("+%1 %2").arg(row.bonus).arg(QLatin1String(row.name)) },
                { "CostOrig", QLatin1String(row.doubled) }, { "Cost", QString(row.doubled).toDouble() },
                { "Effects", QStringLiteral("E:%1:1:0\n").arg(row.bonus) },
                { "Vars",
                    QStringLiteral("V_Enchantment=%1\r\nV_BaseCost=%2\r\nV_Masterwork=1\r\n")
                        .arg(row.bonus)
                        .arg(QLatin1String(row.catalogue)) } });
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            const auto dialog = openEffects(id);
            EXPECT_EQ(dialog->edNewName->text(), QLatin1String(row.soundName));
            EXPECT_EQ(dialog->edCostGP->text(), QLatin1String(row.price));
            EXPECT_EQ(dialog->edCostXP->text(), QLatin1String(row.experience));
            // The Set stores the single price and the plain name. The second opening then starts
            // from what the first Set stored.
            dialog->tbSetClick();
            EXPECT_EQ(item("Name").toString(), QLatin1String(row.soundName));
            EXPECT_EQ(item("CostOrig").toString(), QLatin1String(row.price));
            EXPECT_EQ(item("Cost").toDouble(), QString(row.price).toDouble());
            // The bonus the item gives is the one it is priced and named for.
            EXPECT_EQ(ItemEnchantment::OwnBonus(item("Modifiers").toString()), row.bonus);
        }
        dropItem(id);
    }
}

// Masterwork is a quality of weapons, armour and shields: for a ring, a cloak or an amulet the box is not
// offered and a Set stores no masterwork, even over the mark an earlier Set left; armour still offers it.
TEST_F(ItemWindowsTest, OnlyWeaponsArmourAndShieldsAreMadeMasterwork)
{
    makeCurrent(wizard);
    const struct
    {
        const char *type;
        const char *name;
        bool offered;
        const char *effects;
        const char *masterwork;
    } cases[] = {
        { "Ring", "Ring of protection +1", false, "E:2:0:0\n", "V_Masterwork=0" },
        { "Wondrous", "Cloak of resistance +1", false, "E:2:0:0\n", "V_Masterwork=0" },
        { "Wondrous", "Amulet of natural armor +1", false, "E:2:0:0\n", "V_Masterwork=0" },
        { "Armor", "Chain shirt", true, "E:2:1:0\n", "V_Masterwork=1" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const int id = giveCatalogueItem(row.type, row.name);
        // A masterwork mark is added to the Vars, so the Set must remove it for the ring, cloak
        // and amulet.
        storeItem(id, { { "Vars", item("Vars").toString() + QStringLiteral("V_Masterwork=1\r\n") } });
        const auto dialog = openEffects(id);
        dialog->edEnchantment->setValue(2);
        EXPECT_EQ(dialog->chkMasterwork->isEnabled(), row.offered);
        EXPECT_EQ(dialog->chkMasterwork->isChecked(), row.offered);
        // Even where masterwork is ticked, a +2 item is not named Masterwork.
        EXPECT_FALSE(dialog->edNewName->text().startsWith(QLatin1String("Masterwork")));
        dialog->tbSetClick();
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), id));
        // The second number is 0 where masterwork is not offered and 1 for the chain shirt.
        EXPECT_EQ(item("Effects").toString(), QLatin1String(row.effects));
        EXPECT_TRUE(item("Vars").toString().contains(QLatin1String(row.masterwork)))
            << item("Vars").toString().toStdString();
        dropItem(id);
    }
}

// A worn ring raised from +1 to +2 gives +2: the number of its bonus follows the enchantment (as the ring's
// own line, which the catalogue's +1 no longer overwrites), its other lines stay, and the creature's armour
// class is figured again.
TEST_F(ItemWindowsTest, RaisingAWornRingOfProtectionRaisesTheArmourClassItGives)
{
    makeCurrent(wizard);
    const int ring = giveCatalogueItem("Ring", "Ring of protection +1");
    ASSERT_GT(ring, 0);
    // A modifier line of another kind, put before the ring's own lines, to show that raising the
    // ring rewrites only its AC line.
    const QString unrelated
        = QStringLiteral("D:1:1:2:0:Speed:5:10:true:Add:true:Haste:false:::enhancement::Speed = Speed + (10);");
    // char(13, 10) is CR LF, so the line is put in front of the existing Modifiers. The Refresh
    // makes tabItemInst see the row changed by SQL.
    dmDb->ExecSQL(QStringLiteral("update itemInst set Modifiers = '%1' || char(13, 10) || Modifiers where ID = %2")
                      .arg(unrelated)
                      .arg(ring));
    dmDb->tabItemInst->Refresh();
    TformItem *editor = openEditor();
    ASSERT_TRUE(editor);
    // The ring is worn and the wizard figured, to take the armour class that the +1 gives.
    setActive(editor, ring, 1);
    RecalcQueue::Program().Recalculate(wizard);
    const int withPlusOne = being("AC").toInt();
    const auto setEnchantment = [ring](int bonus) {
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), ring));
        TformAddItemEffects dialog;
        dialog.Load(dmDb->tabItemInst);
        dialog.show();
        dialog.edEnchantment->setValue(bonus);
        dialog.tbSetClick();
    };
    // The ring's modifier lines that mention :AC:, with empty lines skipped.
    const auto acLines = [] {
        QStringList lines;
        for (const QString &line : item("Modifiers").toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (line.contains(QLatin1String(":AC:")))
                lines.append(line);
        return lines;
    };
    setEnchantment(2);
    // Checked once as the Set left the ring and once after a recalculation, so figuring the
    // creature must not put the catalogue's +1 line back.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as set" : "after the creature was figured again");
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), ring));
        EXPECT_EQ(item("Name").toString(), "Ring of protection +2");
        EXPECT_TRUE(item("Modifiers").toString().contains(unrelated + QStringLiteral("\r\n")));
        const QStringList ac = acLines();
        ASSERT_EQ(ac.size(), 1) << ac.join(u'|').toStdString();
        // A line starting D: is the ring's own line. Back at +1 the line starts I:, the line
        // inherited from the catalogue item.
        EXPECT_TRUE(ac.at(0).startsWith(QLatin1String("D:1:")));
        EXPECT_TRUE(ac.at(0).endsWith(QLatin1String(":AC:5:2:true:Add:true:Ring of protection +1:false:::deflection::AC = AC + (2);")))
            << ac.at(0).toStdString();
        RecalcQueue::Program().Recalculate(wizard);
    }
    EXPECT_EQ(being("AC").toInt(), withPlusOne + 1);

    // Back to +1: the ring inherits its catalogue item's line again.
    setEnchantment(1);
    RecalcQueue::Program().Recalculate(wizard);
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), ring));
    const QStringList ac = acLines();
    ASSERT_EQ(ac.size(), 1) << ac.join(u'|').toStdString();
    EXPECT_TRUE(ac.at(0).startsWith(QLatin1String("I:1:")));
    EXPECT_EQ(being("AC").toInt(), withPlusOne);
    dropItem(ring);
}

// A catalogue ring or cloak raised in the enchantments dialog while it is bought gives, once worn, the bonus
// it is named and priced for: its copy of the catalogue's +1 line does not pass for the catalogue's own.
TEST_F(ItemWindowsTest, ARingOrCloakRaisedWhileBoughtGivesTheBonusItIsNamedFor)
{
    makeCurrent(wizard);
    const struct
    {
        const char *type;
        const char *name;
        const char *raised;
        const char *price;
        const char *figure;
    } cases[] = {
        { "Ring", "Ring of protection +1", "Ring of protection +2", "8000", "AC" },
        { "Wondrous", "Cloak of resistance +1", "Cloak of resistance +2", "4000", "Fort" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Measured before the item is added, so the check after wearing it counts only the item's
        // bonus.
        const int without = storedFigure(wizard, row.figure);
        TformItemSelect *selection = openSelection(dmDb->tabItemInst);
        ASSERT_TRUE(selection);
        chooseCatalogueItem(selection, QLatin1String(row.type), QLatin1String(row.name));
        // With Add Magic ticked, the add opens the enchantments dialog. The hook drives that
        // dialog while it is shown and raises the item to +2.
        selection->chkAddMagic->setChecked(true);
        hook.expect(DialogKind::Window, [](const DialogRequest &) {
            formAddItemEffects->show();
            formAddItemEffects->edEnchantment->setValue(2);
            formAddItemEffects->tbSetClick();
            return DialogResult::Ok;
        });
        selection->butAdd->click();
        selection->close();
        const int id = item("ID").toInt();
        EXPECT_EQ(item("Name").toString(), QLatin1String(row.raised));
        EXPECT_EQ(item("CostOrig").toString(), QLatin1String(row.price));
        TformItem *editor = openEditor();
        ASSERT_TRUE(editor);
        setActive(editor, id, 1);
        // Wearing the item raises the figure by 2, the bonus in its name, and not by the
        // catalogue's 1.
        EXPECT_EQ(storedFigure(wizard, row.figure), without + 2);
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), id));
        EXPECT_EQ(ItemEnchantment::OwnBonus(item("Modifiers").toString()), 2)
            << item("Modifiers").toString().toStdString();
        dropItem(id);
    }
}

// A ring an earlier purchase left named and priced +2 but giving its catalogue +1, either as the copied line
// or as the inherited one the figuring put in its place, gives +2 after a Set.
TEST_F(ItemWindowsTest, ASetRepairsARingWhoseNameAndModifierGiveDifferentBonuses)
{
    makeCurrent(wizard);
    // The catalogue's AC line with %1 for the bonus. Each case stores it with a prefix of its own.
    const QString catalogueLine = QStringLiteral(
        "1:1:7:206:AC:5:%1:true:Add:true:Ring of protection +1:false:::deflection::AC = AC + (%1);\r\n");
    const struct
    {
        const char *state;
        QString modifiers;
    } cases[] = {
        { "copied line raised", QStringLiteral("D:") + catalogueLine.arg(2) },
        { "catalogue line inherited", QStringLiteral("I:") + catalogueLine.arg(1) },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.state);
        const int without = storedFigure(wizard, "AC");
        const int ring = giveCatalogueItem("Ring", "Ring of protection +1");
        storeItem(ring,
            { { "Name", QStringLiteral("Ring of protection +2") }, { "Modifiers", row.modifiers },
                { "Vars", QStringLiteral("V_Enchantment=2\r\nV_BaseCost=0\r\n") }, { "CostOrig", 8000 } });
        TformItem *editor = openEditor();
        ASSERT_TRUE(editor);
        setActive(editor, ring, 1);
        const auto dialog = openEffects(ring);
        // The dialog reads +2 from the stored V_Enchantment, not from the modifier line.
        EXPECT_EQ(dialog->edEnchantment->value(), 2);
        EXPECT_EQ(dialog->edNewName->text(), "Ring of protection +2");
        dialog->tbSetClick();
        EXPECT_EQ(storedFigure(wizard, "AC"), without + 2);
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), ring));
        EXPECT_EQ(ItemEnchantment::OwnBonus(item("Modifiers").toString()), 2)
            << item("Modifiers").toString().toStdString();
        dropItem(ring);
    }
}

// Masterwork is not enough for a special ability: the Set says so and stores nothing.
TEST_F(ItemWindowsTest, ASpecialAbilityOnAPlusZeroWeaponIsRefusedAndNothingIsStored)
{
    makeCurrent(fighter);
    putEffects({ { 1, 901, "Flaming", "f();", "V_MarketBonus=1\r\nV_CasterLevel=10\r\n" } });
    const int sword = giveCatalogueItem("Weapon", "Longsword");
    const QString name = item("Name").toString();
    // Kept so that the refused Set can be shown to leave the Effects unchanged.
    const QVariant effects = item("Effects");
    TformAddItemEffects dialog;
    dialog.Load(dmDb->tabItemInst);
    dialog.show();
    ASSERT_TRUE(dialog.tabEffects->Locate(QStringLiteral("Name"), QStringLiteral("Flaming")));
    dialog.butAdd->click();
    EXPECT_EQ(dialog.edNewName->text(), "Masterwork Longsword (Flaming)");
    // The count of showings is taken before Set, so exactly one new notice is checked.
    const qsizetype shown = hook.shown().size();
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    dialog.tbSetClick();
    ASSERT_EQ(hook.shown().size(), shown + 1);
    EXPECT_EQ(hook.shown().last().kind, DialogKind::Notice);
    EXPECT_TRUE(hook.shown().last().text.contains("+1")) << hook.shown().last().text.toStdString();
    // The refused Set leaves the dialog rejected, and the item's name, effects and enchantment
    // stay as they were.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), sword));
    EXPECT_EQ(item("Name").toString(), name);
    EXPECT_EQ(item("Effects"), effects);
    EXPECT_FALSE(item("Vars").toString().contains("V_Enchantment"));
    dropItem(sword);
}

// The armour and shield group offers shield abilities for shields only, armour ones for armour only.
TEST_F(ItemWindowsTest, TheEnchantmentsDialogOffersOnlyTheEffectsThatSuitTheKindOfItem)
{
    makeCurrent(fighter);
    // Bashing is for shields, Glamered is for armour, and Light fortification has no applyFor, so
    // it is offered to both.
    putEffects({ { 2, 923, "Bashing", "", "V_MarketBonus=1\r\n", "Shield" },
        { 2, 925, "Light fortification", "", "V_MarketBonus=1\r\n" },
        { 2, 933, "Glamered", "", "V_Cost=2700\r\n", "Armor" } });
    const struct
    {
        const char *type;
        const char *name;
        const char *offered;
    } cases[] = { { "Armor", "Chainmail", "Light fortification, Glamered" },
        { "Shield", "Heavy steel shield", "Bashing, Light fortification" } };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const int id = giveCatalogueItem(row.type, row.name);
        TformAddItemEffects dialog;
        dialog.Load(dmDb->tabItemInst);
        dialog.show();
        QStringList offered;
        // Walks the dialog's effects table, which lists only what is offered for this item, in the
        // table's order.
        for (dialog.tabEffects->First(); !dialog.tabEffects->Eof(); dialog.tabEffects->Next())
            offered.append(dialog.tabEffects->FieldByName(QStringLiteral("Name"))->AsString());
        EXPECT_EQ(offered.join(QStringLiteral(", ")), QLatin1String(row.offered));
        dropItem(id);
    }
}

TEST_F(ItemWindowsTest, GivingSelectedInstancesFromAnItemGridFillsTheTransferList)
{
    makeCurrent(fighter);
    TtsDBGrid grid;
    grid.SetDataSource(dmAccessDb->dsItemInst);
    // A grid of its own on the item source, with a Name column, like a creature's item page.
    grid.InsertColumn(1, QStringLiteral("Name"), QStringLiteral("Name"));
    QList<int> chosen;
    // Selected out of ID order, so the transfer list keeping the selection order is visible.
    for (const int id : { 10123, 10119, 10122 }) {
        ASSERT_TRUE(dmDb->tabItemInst->Locate(QStringLiteral("ID"), id));
        grid.SetBookmarkSelected(dmDb->tabItemInst->GetBookmark(), true);
        chosen.append(id);
    }
    // The left button opens nothing.
    TformItem::ShowGridPopup(&grid, Qt::LeftButton, 0, 0);
    EXPECT_EQ(ScreenService::LiveScreen(QStringLiteral("TformItem")), nullptr) << "only the right button";
    // The right button opens the item editor with its menu, and the selected instances go into its
    // transfer list.
    TformItem::ShowGridPopup(&grid, Qt::RightButton, 2, 2);
    ASSERT_TRUE(formItem);
    EXPECT_EQ(formItem->ItemSource(), dmAccessDb->dsItemInst);
    TformItemTransfer *transfer = formItem->Transfer();
    EXPECT_EQ(transfer->Items(), chosen) << "in selection order";
    // The menu is hidden before Creature is chosen, so no popup stays open after the test.
    formItem->itemMenu->hide();
    formItem->actCreature->trigger();
    EXPECT_EQ(transfer->lblKind->text(), "Creature");
    EXPECT_EQ(transfer->lblCount->text(), "Items to transfer: 3");
    transfer->butClose->click();
}

TEST_F(ItemWindowsTest, TheListSelectionsRowOperationMakesAnInstanceOfTheChosenCatalogueItem)
{
    makeCurrent(wizard);
    const int before = ownedBy(wizard);
    ASSERT_TRUE(dmDb->tabItemTypes->Locate(QStringLiteral("Name"), QStringLiteral("Armor")));
    ASSERT_TRUE(dmDb->tabItems->Locate(QStringLiteral("Name"), QStringLiteral("Chain shirt")));
    CreatItemSelector selector;
    selector.Target = dmDb->tabItemInst;
    ASSERT_TRUE(selector.AddRecord(dmDb->tabItems));
    // AddRecord leaves the new instance in insert, unposted. The caller posts it, and the count
    // after the Post confirms the one new item.
    EXPECT_EQ(dmDb->tabItemInst->State(), TDataSetState::dsInsert);
    EXPECT_EQ(item("Name").toString(), "Chain shirt");
    // 68 is the starter catalogue's chain shirt.
    EXPECT_EQ(item("OriginItemID").toInt(), 68);
    EXPECT_GT(item("ID").toInt(), 0);
    // A plain catalogue item is not magic, and it starts in state C.
    EXPECT_FALSE(item("isMagic").toBool());
    EXPECT_EQ(item("isActive").toString(), "C");
    dmDb->tabItemInst->Post();
    EXPECT_EQ(ownedBy(wizard), before + 1);
}

} // namespace

namespace {

TEST_F(ItemWindowsTest, SelectAnyListsEveryItemAndShowDetailsOpensTheEditorOnTheNewItem)
{
    makeCurrent(wizard);
    TTable *catalogue = dmDb->tabItems;
    // The master link and index order are kept, so the catalogue is put back at the end for later
    // tests.
    TDataSource *const master = catalogue->MasterSource();
    const QString order = catalogue->IndexFieldNames();
    // The catalogue as a detail of the item types.
    catalogue->SetMasterSource(nullptr);
    catalogue->SetIndexFieldNames(QStringLiteral("TypeItem"));
    catalogue->SetMasterSource(dmDb->dsItemTypes);
    TformItemSelect *selection = openSelection(dmDb->tabItemInst);
    ASSERT_TRUE(selection);
    // Select Any lifts the master link, so the catalogue lists every item, and hides the types
    // grid. Unticking it puts both back.
    selection->chkSelectAny->click();
    EXPECT_EQ(catalogue->MasterSource(), nullptr);
    EXPECT_TRUE(selection->gridTypes->isHidden());
    selection->chkSelectAny->click();
    EXPECT_EQ(catalogue->MasterSource(), dmDb->dsItemTypes);
    EXPECT_FALSE(selection->gridTypes->isHidden());
    // Closing clears it first.
    selection->chkSelectAny->click();
    selection->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(catalogue->MasterSource(), dmDb->dsItemTypes);

    selection = openSelection(dmDb->tabItemInst);
    ASSERT_TRUE(selection);
    // With Show Details ticked, the add also opens the item editor on the new item; the hook
    // answers it.
    selection->chkShowDetails->setChecked(true);
    chooseCatalogueItem(selection, QStringLiteral("Gear"), QStringLiteral("Backpack"));
    hook.expect(DialogKind::Window, DialogResult::Ok);
    selection->butAdd->click();
    // Three showings: the two selection openings of this test and the editor.
    ASSERT_EQ(hook.shown().size(), 3) << "two openings of the selection, then the editor";
    EXPECT_EQ(hook.shown().last().caption, "Selected Item");
    EXPECT_EQ(item("Name").toString(), "Backpack");
    // The new item is posted before the editor opens on it.
    EXPECT_EQ(dmDb->tabItemInst->State(), TDataSetState::dsBrowse);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ScreenService::LiveScreen(QStringLiteral("TformItem")), nullptr)
        << "the editor opened for it goes";

    // Restores the catalogue's master link and order from before the test.
    catalogue->SetMasterSource(nullptr);
    catalogue->SetIndexFieldNames(order);
    catalogue->SetMasterSource(master);
}

} // namespace

// The race screen borrows the main window's race variables while it is shown: its grid shows the race's
// variables and "Save Edits" writes them into the race's Vars.
TEST_F(ItemWindowsTest, TheRaceScreenEditsTheRacesVariables)
{
    ASSERT_TRUE(raceVariables);
    TTable *races = dmDb->tabRace;
    // Race 2 is given one variable, so the grid below has exactly one row.
    ASSERT_TRUE(races->Locate(QStringLiteral("ID"), 2, {}));
    races->Edit();
    races->FieldByName(QStringLiteral("Vars"))->SetAsString(QStringLiteral("V_Stonecunning=2\r\n"));
    races->Post();
    auto *screen = new TformRace;
    screen->show();
    // Showing the screen lends it the race variables' grid.
    ASSERT_EQ(raceVariables->Grid(), screen->gridRaceVars);
    AttributeGrid *grid = screen->gridRaceVars;
    ASSERT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->Cell(1, 1).toString(), "Stonecunning");
    EXPECT_TRUE(grid->editCell(2, 1, QStringLiteral("4")));
    screen->findChild<QPushButton *>(QStringLiteral("butSaveVars"))->click();
    // Posted only if the save left an edit open, so the check reads the stored value either way.
    if (races->State() != TDataSetState::dsBrowse)
        races->Post();
    EXPECT_EQ(races->FieldByName(QStringLiteral("Vars"))->AsString(), "V_Stonecunning=4\r\n");
    // The main window's save of the race variables writes the same grid.
    EXPECT_TRUE(grid->editCell(2, 1, QStringLiteral("6")));
    // The main window's save writes the same grid that the race screen shows.
    formMain->butRaceVarsEditClick();
    if (races->State() != TDataSetState::dsBrowse)
        races->Post();
    EXPECT_EQ(races->FieldByName(QStringLiteral("Vars"))->AsString(), "V_Stonecunning=6\r\n");
    screen->close();
    // The screen is deleted directly. The race variables hold no grid afterwards.
    delete screen;
    EXPECT_EQ(raceVariables->Grid(), nullptr);
}

// The catalogue lists the items of the type chosen beside it.
TEST_F(ItemWindowsTest, TheCatalogueListsTheItemsOfTheChosenType)
{
    TformItemSelect *selection = openSelection(dmDb->tabItemInst);
    ASSERT_TRUE(selection);
    // For two types, every listed catalogue row must carry the located type, and at least one row
    // must be listed.
    for (const QString &type : { QStringLiteral("Armor"), QStringLiteral("Potion") }) {
        ASSERT_TRUE(dmDb->tabItemTypes->Locate(QStringLiteral("Name"), type));
        TTable *items = dmDb->tabItems;
        int shown = 0;
        for (items->First(); !items->Eof(); items->Next(), ++shown)
            EXPECT_EQ(items->FieldByName(QStringLiteral("TypeItem"))->AsString(), type)
                << items->FieldByName(QStringLiteral("Name"))->AsString().toStdString();
        EXPECT_GT(shown, 0) << type.toStdString();
    }
    selection->close();
}
