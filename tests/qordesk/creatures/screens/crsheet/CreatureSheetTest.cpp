// The creature sheet, the attacks screen and the abilities picker in the running program on the starter
// campaign, opened from the program's commands.

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TtsGrid.h"
#include "qor/RemoteCommandTable.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/records/UnfinishedAttacks.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/DragManager.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/ItemInstances.h"
#include "qordesk/creatures/WeaponChoice.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/creatures/screens/ModifierWindows.h"
#include "qordesk/creatures/screens/RangedDBEdit.h"
#include "qordesk/creatures/screens/TformAbilities.h"
#include "qordesk/creatures/screens/TformCreatureAttacks.h"
#include "qordesk/creatures/screens/TformCreatures.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/creatures/screens/TformItemTransfer.h"
#include "qordesk/creatures/screens/TformMods.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformConfiguration.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformNetwork.h"
#include "qordesk/shell/TformSplash.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"
#include "tests/qordesk/creatures/screens/FirstStartProgram.h"
#include "tests/support/ShowWatcher.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int fighter = 2001; // Tharn Ironhand
constexpr int wizard = 2004;  // Aelis Varanthil

// Counts rows with a fresh query on the program's database. Both arguments are pasted into the SQL
// text as they are, so callers pass a whole condition; "1 = 1" counts the entire table, and "ID =
// 1002" gives 0 once that creature is removed.
int rows(const QString &table, const QString &where)
{
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(QStringLiteral("select count(*) as n from %1 where %2").arg(table, where));
    query.Open();
    return query.FieldByName(QStringLiteral("n"))->AsInteger();
}

// The attacks screen of the current creature, opened by its command.
TformCreatureAttacks *openAttacksScreen()
{
    // A command that does not run gives null, as does a live screen of another class, because
    // qobject_cast refuses it; callers ASSERT_TRUE on the result.
    if (!formMain->ExecuteCommand(QStringLiteral("CreatureAttacks")))
        return nullptr;
    return qobject_cast<TformCreatureAttacks *>(ScreenService::LiveScreen(QStringLiteral("TformCreatureAttacks")));
}

// The program is started once for the whole suite, so every test shares one database and one set
// of screens. That is why tests end by putting back what they changed, and why TearDown closes the
// screens and drops unposted edits.
class CreatureSheetTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FirstStartProgram::Start()); }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }
    void TearDown() override
    {
        // Each of the four screens that is still live is closed, so the next test's command builds
        // its screen on the creature it makes current.
        for (const char *screen : { "TformCreatures", "TformCreatureAttacks", "TformAbilities", "TformItem" })
            if (QWidget *open = ScreenService::LiveScreen(QLatin1String(screen)))
                open->close();
        // Running the pending deferred deletions now removes the closed screens at once; the first
        // test shows that after this LiveScreen no longer finds a closed sheet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A test that stops with the being table in edit or insert would otherwise pass that
        // unposted change on to the next test.
        if (dmDb->tabBeing->State() != TDataSetState::dsBrowse)
            dmDb->tabBeing->Cancel();
    }

    // The creature becomes current and is brought up to date, as the program's timer does.
    static void makeCurrent(int creature)
    {
        // EXPECT rather than ASSERT, so a refused creature is reported and the caller still gets
        // on with its checks.
        EXPECT_TRUE(manager->SetCurrentCreature(creature));
        manager->RefreshViews(QString());
    }
    // The creature is made current first, so the command opens the sheet on it. The result is null
    // if the command fails or no sheet is live; callers assert on it.
    static TformCreatures *openSheet(int creature)
    {
        makeCurrent(creature);
        EXPECT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatureShow")));
        return qobject_cast<TformCreatures *>(ScreenService::LiveScreen(QStringLiteral("TformCreatures")));
    }
    template<typename Control> static Control *child(QWidget *window, const char *name)
    {
        return window->findChild<Control *>(QLatin1String(name));
    }
    // Reads the current row of the being table, including a value that has been set but not yet
    // posted.
    static QVariant being(const char *field)
    {
        return dmDb->tabBeing->FieldByName(QLatin1String(field))->Value();
    }
    // Types the text over the edit's and presses Return, as the user would.
    static void type(QLineEdit *edit, const QString &text)
    {
        // The focus and the full selection make the typed text replace the old value, not add to
        // it; Return is the key that commits it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The focus leaves the box: what was typed is written.
    static void leave(TDBEdit *edit) { edit->DataLink().UpdateRecordReporting(edit); }

    // Records each dialog the program shows (shown()) and answers it with the result or callback
    // given to expect(); pending() counts answers not yet used. As a fixture member it is new in
    // each test.
    DialogHook hook;
};

TEST_F(CreatureSheetTest, TheSheetOpensFromItsCommandOnTheCurrentCreatureWithItsPages)
{
    // Both starter creatures go through the same checks, so a control that shows only one
    // creature's values would fail.
    for (const int creature : { fighter, wizard }) {
        TformCreatures *sheet = openSheet(creature);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->windowTitle(), "Creatures");
        EXPECT_EQ(child<QLineEdit>(sheet, "dbName")->text(), being("Name").toString());
        EXPECT_EQ(child<QLineEdit>(sheet, "dbStr_Base")->text(), being("Str_base").toString());
        EXPECT_EQ(child<TDBText>(sheet, "txtstr_mod")->text(), being("Str_mod").toString());
        // A value list shows what the record holds, nothing when it holds nothing.
        EXPECT_EQ(child<QComboBox>(sheet, "cmbGender")->currentText(), being("Gender").toString());
        EXPECT_EQ(child<QComboBox>(sheet, "cmbAlignment")->currentText(), being("Alignment").toString());
        // Only visible tabs are collected; developer mode is off here, which keeps the Vars page
        // out of the list.
        QStringList pages;
        for (int i = 0; i < sheet->pageBeings->count(); ++i)
            if (sheet->pageBeings->isTabVisible(i))
                pages << sheet->pageBeings->tabText(i);
        EXPECT_EQ(pages,
            (QStringList { "StatBlock", "Status", "Notes", "Classes", "Attacks", "Spells", "Skills", "Feats",
                "Abilities", "Items" }))
            << "the Vars page only in developer mode";
        // The sheet opens on its first page, StatBlock.
        EXPECT_EQ(sheet->pageBeings->currentIndex(), 0);
        // The class rows of the creature are on its Classes page.
        ASSERT_GT(sheet->gridClasses->Rows(), 0);
        // After the sheet opens, the class table's current row is the creature's own class.
        EXPECT_EQ(dmDb->tabCharClasses->FieldByName("Class_ID")->AsString(),
            creature == fighter ? QString("Fighter") : QString("Wizard"));
        // Closing the sheet and running the deferred deletion leaves no live sheet, so the next
        // turn of the loop opens a new one on the wizard.
        sheet->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(ScreenService::LiveScreen(QStringLiteral("TformCreatures")));
    }
}

// The Status page names the creature's map, adventure and group as the wizard does, never their numbers.
TEST_F(CreatureSheetTest, TheStatusPageShowsMapAdventureAndGroupByName)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    // Returns the first column of the first row as text. Each expected name is looked up through a
    // join from the being row, so the test does not hold the names itself.
    const auto name = [](const QString &sql) {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(sql);
        query.Open();
        return query.Fields().at(0)->AsString();
    };
    // Every query below aliases the being table as b, so the same condition can end all three.
    const QString where = QStringLiteral(" where b.ID = %1").arg(fighter);
    const struct
    {
        const char *control;
        QString shown;
    } cases[] = {
        { "cmbId_map", name("select m.map from maps m join being b on b.Id_map = m.Map_ID" + where) },
        { "cmbId_adventure", name("select a.Name from adventure a join being b on b.Id_adventure = a.ID" + where) },
        { "cmbBeingGroup", name("select g.Name from groups g join being b on b.group_id = g.ID" + where) },
    };
    for (const auto &c : cases) {
        auto *choice = child<TDBLookupComboBox>(sheet, c.control);
        ASSERT_TRUE(choice) << c.control;
        // An empty expected name would match an empty box and pass without proving anything, so it
        // is refused first.
        EXPECT_FALSE(c.shown.isEmpty()) << c.control;
        EXPECT_EQ(choice->currentText(), c.shown) << c.control;
    }
    // The map is chosen by name in the lookup box; no plain edit shows its number.
    EXPECT_FALSE(child<QLineEdit>(sheet, "dbId_map")) << "no number box for the map";
}

// The main hand takes another of the creature's weapons on the Items page; the record keeps it.
TEST_F(CreatureSheetTest, AWeaponPutInTheMainHandIsStored)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(QStringLiteral("select w.WeaponID, i.Name from creat_attacks a join creat_attacks_weap w on w.AttackID = "
                                "a.ID join itemInst i on i.ID = w.WeaponID where a.IDbeing = %1 order by a.ID desc")
                     .arg(fighter));
    query.Open();
    ASSERT_FALSE(query.Eof());
    const int weapon = query.FieldByName(QStringLiteral("WeaponID"))->AsInteger();
    const QString name = query.FieldByName(QStringLiteral("Name"))->AsString();
    query.Close();
    auto *hand = child<TDBLookupComboBox>(sheet, "dbPriHand_item");
    ASSERT_TRUE(hand);
    const int index = hand->findText(name);
    ASSERT_GE(index, 0);
    hand->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice;
    // emitting it plays the user's choice that the box reacts to.
    emit hand->activated(index);
    manager->RefreshViews(QString());
    EXPECT_EQ(dmDb->tabBeing->State(), TDataSetState::dsBrowse);
    // Read from the database, not the dataset, so this proves that the choice was posted.
    EXPECT_EQ(rows("being", QStringLiteral("ID = %1 and PriHand_item = %2").arg(fighter).arg(weapon)), 1);
    // The stat block follows the weapon now in hand: its attack line starts with it.
    ASSERT_NE(name, QStringLiteral("Longsword"));
    TQuery stored;
    stored.SetDatabase(dmDb->db);
    stored.SetSQL(QStringLiteral("select StatBlock from being where ID = %1").arg(fighter));
    stored.Open();
    // In the stored stat block the attack line begins on a new line with "Atk " and then the
    // weapon's name.
    EXPECT_TRUE(stored.FieldByName(QStringLiteral("StatBlock"))->AsString().contains(QStringLiteral("\r\nAtk ") + name))
        << stored.FieldByName(QStringLiteral("StatBlock"))->AsString().toStdString();
}

// On a starter party member: the Attacks page lists its attack routines, the base attack bonus stands
// under "BAB" and the number of attacks under "Attacks" (the sheet and the attacks screen alike), and the
// Status page shows the encounter status and party by their captions.
TEST_F(CreatureSheetTest, TheSheetShowsTheStarterFightersAttacksBonusAndParty)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    // Two attack routines, the first of them with the Longsword; later tests count on the same two
    // rows.
    ASSERT_EQ(sheet->gridCreatAttacks->Rows(), 2);
    EXPECT_EQ(sheet->gridCreatAttacks->model()->index(0, 0).data().toString(), "Longsword");
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatureAttacks")));
    auto *attacks = qobject_cast<TformCreatureAttacks *>(
        ScreenService::LiveScreen(QStringLiteral("TformCreatureAttacks")));
    ASSERT_TRUE(attacks);
    // The sheet and the attacks screen are bound to the same being fields, so both must show the
    // record's values.
    for (QWidget *window : { static_cast<QWidget *>(sheet), static_cast<QWidget *>(attacks) }) {
        EXPECT_EQ(child<QLineEdit>(window, "dbMelee_Base")->text(), being("Melee_Base").toString());
        EXPECT_EQ(child<QLineEdit>(window, "dbBAB_Num")->text(), being("BAB_Num").toString());
    }
    // The boxes show the captions of the stored values, not the values themselves.
    EXPECT_EQ(child<QComboBox>(sheet, "cmbPlayerEncounter")->currentText(), "Character Party");
    EXPECT_EQ(child<QComboBox>(sheet, "cmbInEncounter")->currentText(), "No Encounter");
}

TEST_F(CreatureSheetTest, TheSpellsPageUpdatesTheSlotsAndShowsTheSummary)
{
    TformCreatures *sheet = openSheet(wizard);
    ASSERT_TRUE(sheet);
    // Calls the button's slot directly. With no dialog expected, a dialog shown here means the
    // rule scripts reported an error.
    sheet->butSpellUpdateClick();
    EXPECT_EQ(hook.shown().size(), 0) << "the rule scripts' update ran without an error";
    ASSERT_FALSE(dbCreature->tabCreatSpellClass->IsEmpty()) << "the wizard casts spells";
    // The summary the rule scripts wrote into the creature.
    hook.expect(DialogKind::Information, DialogResult::Ok);
    child<QPushButton>(sheet, "butSpellsSummary")->click();
    ASSERT_EQ(hook.shown().size(), 1);
    // The text shown is the SpellSummary field as the update stored it.
    EXPECT_EQ(hook.shown().last().text, being("SpellSummary").toString());
}

TEST_F(CreatureSheetTest, TheVarsPageIsThereInDeveloperModeOnly)
{
    // Developer mode is turned on before the sheet opens and off again at the end, so later tests
    // get the usual list of pages.
    manager->SetDeveloperMode(true);
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->pageBeings->isTabVisible(sheet->pageBeings->indexOf(sheet->tabVars)));
    manager->SetDeveloperMode(false);
}

TEST_F(CreatureSheetTest, TheCreatureNavigatorsInsertOffersTheWaysOfAddingACreature)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    // The whole being table is counted before and after, so a row left over by the insert would
    // show.
    const int creatures = rows("being", "1 = 1");
    // Insert on the creature navigator does not leave a blank row: the being table stays in
    // browse, the count stays the same and the fighter stays current, while a menu of ways to add
    // a creature is shown.
    sheet->navBeing->BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(dmDb->tabBeing->State(), TDataSetState::dsBrowse) << "the new row is cancelled";
    EXPECT_EQ(rows("being", "1 = 1"), creatures);
    EXPECT_EQ(being("ID").toInt(), fighter);
    auto *menu = formMain->findChild<QMenu *>(QStringLiteral("popupAddCreature"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    // The popup is hidden so it does not stay open into later tests.
    menu->hide();
}

TEST_F(CreatureSheetTest, ChoosingACreatureInTheHeaderShowsIt)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    sheet->show();
    const int index = sheet->nameLookup->findText(QStringLiteral("Aelis Varanthil"));
    ASSERT_GE(index, 0);
    sheet->nameLookup->setCurrentIndex(index);
    emit sheet->nameLookup->activated(index);
    // The header's choice goes through the configuration table, which must end posted, while the
    // being table moves to the chosen creature.
    EXPECT_EQ(dmDb->tabConfig->State(), TDataSetState::dsBrowse) << "the choice is posted";
    EXPECT_EQ(being("ID").toInt(), wizard);
    EXPECT_EQ(child<QLineEdit>(sheet, "dbName")->text(), "Aelis Varanthil");
}

// The sheet run modally (a double click in a list) stores what was typed when it closes, by Escape or by
// its close box, at once: not only when another creature is opened or the program ends.
TEST_F(CreatureSheetTest, ClosingTheModalSheetStoresWhatWasTypedAtOnce)
{
    // Reads the name from the database, so only what was posted counts, not what the edit shows.
    const auto storedName = [] {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(QStringLiteral("select name from being where ID = %1").arg(fighter));
        query.Open();
        return query.FieldByName(QStringLiteral("name"))->AsString();
    };
    const QString original = storedName();
    const struct
    {
        const char *how;
        std::function<void(QWidget &sheet, QLineEdit &name)> close;
    } cases[] = {
        { "Escape", [](QWidget &, QLineEdit &name) { QTest::keyClick(&name, Qt::Key_Escape); } },
        { "close box", [](QWidget &sheet, QLineEdit &) { sheet.close(); } },
    };
    for (const auto &c : cases) {
        makeCurrent(fighter);
        const QString typed = original + QStringLiteral(" ") + QLatin1String(c.how);
        bool closed = false;
        // The program asks to show the sheet modally, and this callback plays the user's part in
        // that run. It answers Cancel when no sheet or name edit is found, and the stored name
        // then shows it.
        hook.expect(DialogKind::Window, [&](const DialogRequest &) {
            // The user's part of the modal run.
            QWidget *sheet = ScreenService::LiveScreen(QStringLiteral("TformCreatures"));
            auto *name = sheet ? child<QLineEdit>(sheet, "dbName") : nullptr;
            if (!name)
                return DialogResult::Cancel;
            // The hook replaces the modal run, so the callback sets the modality and shows the
            // sheet itself.
            sheet->setWindowModality(Qt::ApplicationModal);
            sheet->show();
            EscapeCloses escape(*sheet);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, typed);
            c.close(*sheet, *name);
            // Recorded inside the callback because the sheet has to be checked while the modal run
            // is still going.
            closed = !sheet->isVisible();
            return DialogResult::Ok;
        });
        // Runs the sheet through the hook; after it returns the typed name must already be in the
        // database and the being table in browse.
        EXPECT_TRUE(ScreenService::ActivateScreen(QStringLiteral("TformCreatures"))) << c.how;
        EXPECT_TRUE(closed) << c.how;
        EXPECT_EQ(storedName(), typed) << c.how;
        EXPECT_EQ(dmDb->tabBeing->State(), TDataSetState::dsBrowse) << c.how;
    }

    // An edit that cannot be written is reported and keeps the sheet open with it.
    makeCurrent(fighter);
    // The table's own BeforePost handler is kept so it can be put back.
    const TDataSet::TDataSetNotifyEvent beforePost = dmDb->tabBeing->BeforePost();
    // Every post now throws, as a write that fails would.
    dmDb->tabBeing->SetBeforePost(
        [](TDataSet *) { throw EDatabaseError(QStringLiteral("The disk is full")); });
    hook.expect(DialogKind::Window, [&](const DialogRequest &) {
        QWidget *sheet = ScreenService::LiveScreen(QStringLiteral("TformCreatures"));
        auto *name = sheet ? child<QLineEdit>(sheet, "dbName") : nullptr;
        if (!name)
            return DialogResult::Cancel;
        sheet->show();
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Unwritten"));
        // Closing the sheet tries to store the edit, so the error dialog is expected before the
        // close.
        hook.expect(DialogKind::Error, DialogResult::Ok);
        sheet->close();
        // The failed store keeps the sheet open and the being table in edit, with what was typed
        // still there.
        EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open with the edit";
        EXPECT_EQ(dmDb->tabBeing->State(), TDataSetState::dsEdit);
        // The handler is put back and the edit cancelled before the second close, so that close
        // has nothing to store.
        dmDb->tabBeing->SetBeforePost(beforePost);
        dmDb->tabBeing->Cancel();
        sheet->close();
        return DialogResult::Ok;
    });
    EXPECT_TRUE(ScreenService::ActivateScreen(QStringLiteral("TformCreatures")));
    dmDb->tabBeing->SetBeforePost(beforePost);
    ASSERT_FALSE(hook.shown().isEmpty());
    EXPECT_TRUE(hook.shown().last().text.contains(QStringLiteral("The disk is full")))
        << hook.shown().last().text.toStdString();
    // "Unwritten" was never stored; the name is still the one the close box case wrote.
    EXPECT_EQ(storedName(), original + QStringLiteral(" close box"));

    // Put back for the other tests.
    makeCurrent(fighter);
    // Puts the original name back directly, through the dataset.
    dmDb->tabBeing->Edit();
    dmDb->tabBeing->FieldByName(QStringLiteral("name"))->SetAsString(original);
    dmDb->tabBeing->Post();
    // Every expected dialog was shown, so no answer was left unused.
    EXPECT_EQ(hook.pending(), 0);
}

// A creature copied elsewhere while the sheet is open is in its Creature box when the box drops down.
TEST_F(CreatureSheetTest, TheCreatureBoxListsACopyMadeWhileTheSheetWasOpen)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    sheet->show();
    // Copies the current creature outside the sheet; the ID it gives must be positive.
    const int copy = MainOperations::CopyCurrentCreature(*dmDb);
    ASSERT_GT(copy, 0);
    // Dropping the box down is when it must list the copy, which gets the name with " I" added.
    sheet->nameLookup->showPopup();
    EXPECT_GE(sheet->nameLookup->findText(QStringLiteral("Tharn Ironhand I")), 0);
    sheet->nameLookup->hidePopup();
    // The copy is removed again so other tests see the starter creatures only.
    EXPECT_TRUE(dmDb->Creatures().RemoveCreature(copy));
}

TEST_F(CreatureSheetTest, EditingAnAbilityScoreRecalculatesTheDerivedFigures)
{
    for (const int creature : { fighter, wizard }) {
        TformCreatures *sheet = openSheet(creature);
        ASSERT_TRUE(sheet);
        // The d20 modifier of a score: half of what it has above 10, rounded down.
        const auto modifierOf
            = [](int score) { return score >= 10 ? (score - 10) / 2 : -((11 - score) / 2); };
        const int base = being("Str_base").toInt();
        const int score = being("Str").toInt();
        // Str_base is raised by 4, and the derived Str must rise by the same 4, since nothing else
        // in it changes.
        type(child<QLineEdit>(sheet, "dbStr_Base"), QString::number(base + 4));
        EXPECT_EQ(dmDb->tabBeing->State(), TDataSetState::dsBrowse) << "the edit is posted";
        EXPECT_EQ(being("Str_base").toInt(), base + 4);
        EXPECT_EQ(being("Str").toInt(), score + 4) << "the recalculation ran";
        EXPECT_EQ(being("Str_mod").toInt(), modifierOf(score + 4));
        // The read-only modifier text follows the recalculated record.
        EXPECT_EQ(child<TDBText>(sheet, "txtstr_mod")->text(), QString::number(modifierOf(score + 4)));
        // Put back for the other tests.
        type(child<QLineEdit>(sheet, "dbStr_Base"), QString::number(base));
        EXPECT_EQ(being("Str").toInt(), score);
        EXPECT_EQ(being("Str_mod").toInt(), modifierOf(score));
    }
    // No dialog came up in either turn, so neither recalculation reported an error.
    EXPECT_EQ(hook.shown().size(), 0);
}

TEST_F(CreatureSheetTest, ATypedValueOutsideTheFieldsRangeOrTypeIsRefusedAndTheRecordKeepsItsValue)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    const QVariant before = being("Str_base");
    QLineEdit *edit = child<QLineEdit>(sheet, "dbStr_Base");
    // Two numbers outside the field's range and one that is not a number, each refused with an
    // error dialog.
    for (const char *typed : { "150", "-2", "abc" }) {
        // The answer is queued before typing, because Return is what brings up the error.
        hook.expect(DialogKind::Error, DialogResult::Ok);
        type(edit, QLatin1String(typed));
        ASSERT_FALSE(hook.shown().isEmpty()) << typed;
        // The error names the field that refused the value.
        EXPECT_TRUE(hook.shown().last().text.contains("Str_Base", Qt::CaseInsensitive))
            << hook.shown().last().text.toStdString();
        EXPECT_EQ(being("Str_base"), before) << typed;
        // Escape drops what was typed.
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->text(), before.toString());
        // Leaves the being table in browse, so each turn starts from the stored record.
        dmDb->tabBeing->Cancel();
    }
    // The hit points are never negative either.
    hook.expect(DialogKind::Error, DialogResult::Ok);
    // The damage edit is a TDBEdit, so leave() can force the write right after the typing.
    auto *damage = child<TDBEdit>(sheet, "dbHp_damage");
    type(damage, QStringLiteral("-5"));
    leave(damage);
    dmDb->tabBeing->Cancel();
    // Whatever the error path left, the stored damage is not negative.
    EXPECT_GE(being("Hp_damage").toInt(), 0);
    EXPECT_EQ(hook.pending(), 0);
}

TEST_F(CreatureSheetTest, CurrentAbilityEditsShowOnlyWhereTheScoreDiffersFromItsBase)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    sheet->show();
    // The starter fighter's current scores are its bases.
    for (const TDBEdit *edit : sheet->currentAbilityEdits)
        EXPECT_FALSE(edit->isVisibleTo(sheet)) << edit->DataField().toStdString();
    // Str is raised without posting; the edit must show from the unposted value.
    dmDb->tabBeing->Edit();
    dmDb->tabBeing->FieldByName("Str")->SetAsInteger(being("Str_base").toInt() + 2);
    // The main window's call reaches the open sheet.
    formMain->RefreshChangedAbilities();
    // Only the first edit, the one for Str, shows; the others stay hidden.
    EXPECT_TRUE(sheet->currentAbilityEdits.at(0)->isVisibleTo(sheet));
    for (qsizetype i = 1; i < sheet->currentAbilityEdits.size(); ++i)
        EXPECT_FALSE(sheet->currentAbilityEdits.at(i)->isVisibleTo(sheet)) << i;
    dmDb->tabBeing->Cancel();
    // After the Cancel the handler is called directly, so the edit hides again on the restored
    // value.
    sheet->ShowChangedAbilities();
    EXPECT_FALSE(sheet->currentAbilityEdits.at(0)->isVisibleTo(sheet));
}

TEST_F(CreatureSheetTest, TheSubClassesButtonFollowsTheClassRow)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    auto *subClasses = child<QPushButton>(sheet, "butSubClasses");
    // The fighter's class names no sub-classes.
    ASSERT_TRUE(dmDb->tabClasses->FieldByName("SubClassesName")->AsString().isEmpty());
    // With no sub-classes named the button reads "(none)" and is disabled.
    EXPECT_EQ(subClasses->text(), "(none)");
    EXPECT_FALSE(subClasses->isEnabled());
    dmDb->tabClasses->Edit();
    dmDb->tabClasses->FieldByName("SubClassesName")->SetAsString("Fighting Styles");
    dmDb->tabClasses->Post();
    // The class rows are refreshed so the sheet sees the new sub-class name on the current row.
    dmDb->tabCharClasses->Refresh();
    EXPECT_EQ(subClasses->text(), "Fighting Styles");
    EXPECT_TRUE(subClasses->isEnabled());
    dmDb->tabClasses->Edit();
    // Cleared again so other tests find the class as it was.
    dmDb->tabClasses->FieldByName("SubClassesName")->Clear();
    dmDb->tabClasses->Post();
}

TEST_F(CreatureSheetTest, ACreatureDeletedWhileItsSheetIsShownLeavesTheSheetEmptyOrOnAnother)
{
    TformCreatures *sheet = openSheet(1001); // the bestiary's kobold
    ASSERT_TRUE(sheet);
    sheet->show();
    auto *name = child<QLineEdit>(sheet, "dbName");
    ASSERT_EQ(name->text(), "Kobold");
    // Deletes the current creature through the being table itself; the events that follow let the
    // sheet move on.
    dmDb->tabBeing->Delete();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ScreenService::LiveScreen(QStringLiteral("TformCreatures")));
    EXPECT_NE(name->text(), "Kobold");
    // The name shows the row that is now current, or nothing when the table is empty.
    EXPECT_EQ(name->text(), dmDb->tabBeing->IsEmpty() ? QString() : being("Name").toString());

    // Deleted behind the sheet's back (with its details, which keep a creature row from going alone):
    // the sheet empties on the next refresh.
    makeCurrent(1002);
    ASSERT_EQ(name->text(), "Goblin");
    // Removes the creature and its details directly in the database, so the being table does not
    // know of it until it is refreshed.
    ASSERT_TRUE(dmDb->Creatures().RemoveCreature(1002));
    ASSERT_EQ(rows("being", "ID = 1002"), 0);
    dmDb->tabBeing->Refresh();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dmDb->tabBeing->IsEmpty());
    EXPECT_TRUE(name->text().isEmpty());
    // These handlers are called directly, as the next refresh would call them, to bring the
    // buttons and pages in line with the empty table.
    sheet->ShowChangedAbilities();
    sheet->dsClassRowsDataChange();
    EXPECT_EQ(child<QPushButton>(sheet, "butSubClasses")->text(), "(none)");
    // On an empty table the record's edits and pages are disabled, while the creature box stays
    // usable.
    EXPECT_FALSE(child<QLineEdit>(sheet, "dbStr_Base")->isEnabled());
    EXPECT_FALSE(sheet->pageBeings->isEnabled());
    EXPECT_TRUE(sheet->nameLookup->isEnabled()) << "another creature can be chosen";
    // Typing into an empty sheet changes nothing.
    type(child<QLineEdit>(sheet, "dbStr_Base"), QStringLiteral("12"));
    leave(child<TDBEdit>(sheet, "dbStr_Base"));
    EXPECT_TRUE(dmDb->tabBeing->IsEmpty());
    // Making a creature current again enables the edits and the page navigators.
    makeCurrent(fighter);
    EXPECT_EQ(name->text(), being("Name").toString());
    EXPECT_TRUE(child<QLineEdit>(sheet, "dbStr_Base")->isEnabled());
    EXPECT_TRUE(sheet->navCreatSkills->ButtonEnabled(TNavigateBtn::nbInsert))
        << "the page's navigators work again";
}

} // namespace

namespace {

TEST_F(CreatureSheetTest, TheAttacksScreenShowsTheWeaponsModifiersOneRowPerLine)
{
    // A bestiary creature with a weapon row is used, so the starter party's weapons are left as
    // they are.
    makeCurrent(1004); // the bestiary's hobgoblin
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatureAttacks")));
    auto *attacks = qobject_cast<TformCreatureAttacks *>(
        ScreenService::LiveScreen(QStringLiteral("TformCreatureAttacks")));
    ASSERT_TRUE(attacks);
    EXPECT_EQ(attacks->windowTitle(), "Creature Attacks");
    TDataSet *weapons = dmDb->tabCreat_AttackWeap;
    ASSERT_FALSE(weapons->IsEmpty()) << "the hobgoblin has weapons";
    weapons->Edit();
    // Each line is one modifier, fields split by '@' in the order effect, reason, mod and an extra
    // field. The grid shows effect, mod and reason in columns 1 to 3, and Cell takes the column
    // first; so Cell(3, 2) is the second line's reason, "position".
    weapons->FieldByName("Modifiers")->SetAsString("Charge@tactic@+2@\r\nFlank@position@+2@extra");
    weapons->Post();
    TtsGrid *grid = attacks->gridMods;
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Col(1)->Heading(), "Effects");
    EXPECT_EQ(grid->Col(2)->Heading(), "Mod");
    EXPECT_EQ(grid->Col(3)->Heading(), "Reason");
    EXPECT_EQ(grid->Cell(1, 1).toString(), "Charge");
    EXPECT_EQ(grid->Cell(2, 1).toString(), "+2");
    EXPECT_EQ(grid->Cell(3, 1).toString(), "tactic");
    EXPECT_EQ(grid->Cell(3, 2).toString(), "position");
    weapons->Edit();
    // Clearing the field leaves the grid with no rows and the weapon with no modifiers, as before.
    weapons->FieldByName("Modifiers")->Clear();
    weapons->Post();
    EXPECT_EQ(grid->Rows(), 0);
}

// While the weapon of a new attack is being chosen the attack is stored marked as unfinished; a run that
// ended then leaves the mark, and the next start removes the attack unless it got a weapon after all.
TEST_F(CreatureSheetTest, AnAttackWhoseWeaponChoiceARunNeverFinishedGoesAtTheNextStart)
{
    makeCurrent(fighter);
    auto *attacks = openAttacksScreen();
    ASSERT_TRUE(attacks);
    const QString creature = QStringLiteral("IDbeing = %1").arg(fighter);
    const int attacksBefore = rows("creat_attacks", creature);
    int markedWhileChoosing = -1;
    // Runs while the weapon chooser is up. If the table of marks exists, it counts the marks for
    // the attack row current at that moment, the new attack; otherwise the count stays at -1.
    hook.expect(DialogKind::Window, [&](const DialogRequest &) {
        if (dmDb->db->TableExists(UnfinishedAttacks::TableName()))
            markedWhileChoosing = rows(UnfinishedAttacks::TableName(),
                QStringLiteral("AttackID = %1").arg(dmDb->tabCreat_Attacks->FieldByName("ID")->AsInteger()));
        return DialogResult::Cancel;
    });
    attacks->butAddAttack->click();
    EXPECT_EQ(markedWhileChoosing, 1) << "the attack being given its weapon is marked";
    // Once the choice is cancelled no mark is left, and the attack itself is gone too.
    EXPECT_EQ(rows(UnfinishedAttacks::TableName(), "1 = 1"), 0) << "the mark goes with the choice";
    EXPECT_EQ(rows("creat_attacks", creature), attacksBefore);

    // What a run cut off leaves: one marked attack without a weapon, one that got its weapon.
    TDataSet *attackRows = dmDb->tabCreat_Attacks;
    ASSERT_FALSE(attackRows->IsEmpty()) << "the fighter has an attack with a weapon";
    // The attack current after the cancel is one the fighter already had, and it has a weapon row.
    const int armed = attackRows->FieldByName("ID")->AsInteger();
    ASSERT_GT(rows("creat_attacks_weap", QStringLiteral("AttackID = %1").arg(armed)), 0);
    // A new attack with no weapon, as a run cut off during the choice would leave it.
    attackRows->Append();
    attackRows->FieldByName("Desc")->SetAsString(QStringLiteral("Attack9"));
    attackRows->Post();
    const int unarmed = attackRows->FieldByName("ID")->AsInteger();
    // Both attacks are marked: the unarmed one must go and the armed one must stay.
    UnfinishedAttacks::Mark(*dmDb->db, unarmed);
    UnfinishedAttacks::Mark(*dmDb->db, armed);
    // RemoveLeftOver gives the number of attacks it removed, here only the unarmed one, and all
    // the marks go with it.
    EXPECT_EQ(UnfinishedAttacks::RemoveLeftOver(*dmDb->db), 1);
    EXPECT_EQ(rows("creat_attacks", QStringLiteral("ID = %1").arg(unarmed)), 0);
    EXPECT_EQ(rows("creat_attacks", QStringLiteral("ID = %1").arg(armed)), 1);
    EXPECT_EQ(rows(UnfinishedAttacks::TableName(), "1 = 1"), 0);
    // The removal happened in the database behind the dataset, so the dataset is refreshed.
    attackRows->Refresh();
    EXPECT_EQ(rows("creat_attacks", creature), attacksBefore);
}

TEST_F(CreatureSheetTest, ANewAttackGoesAgainWhenItsWeaponChoiceIsCancelledAndStaysWithTheWeaponChosen)
{
    makeCurrent(fighter);
    auto *attacks = openAttacksScreen();
    ASSERT_TRUE(attacks);
    const QString creature = QStringLiteral("IDbeing = %1").arg(fighter);
    const QString weaponsOf = QStringLiteral("BeingID = %1").arg(fighter);
    const int attacksBefore = rows("creat_attacks", creature);
    const int weaponsBefore = rows("creat_attacks_weap", weaponsOf);
    // Cancel in the weapon window must take the new attack away again, leaving neither it nor a
    // weapon row.
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    attacks->butAddAttack->click();
    EXPECT_EQ(hook.shown().last().caption, "Select Weapon");
    EXPECT_EQ(rows("creat_attacks", creature), attacksBefore) << "no attack row of no weapon is left";
    EXPECT_EQ(rows("creat_attacks_weap", weaponsOf), weaponsBefore) << "no weapon was chosen";
    EXPECT_EQ(dmDb->tabCreat_AttackWeap->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(dmDb->tabCreat_Attacks->State(), TDataSetState::dsBrowse);

    // Ok keeps the attack, named by its place, with the weapon the window offered first: the creature's
    // current weapon item.
    TDataSet *items = dmDb->tabCreatAttackItemWeap;
    ASSERT_FALSE(items->IsEmpty()) << "the fighter carries a weapon";
    // The window offers the first row of the creature's weapon items; that is the one Ok picks.
    const int offered = items->FieldByName("ID")->AsInteger();
    const QString offeredName = items->FieldByName("Name")->AsString();
    hook.expect(DialogKind::Window, DialogResult::Ok);
    attacks->butAddAttack->click();
    // The new attack is named "Attack" followed by its place; with the fighter's two attacks it is
    // "Attack3". Desc is quoted in the SQL because it is also a keyword.
    EXPECT_EQ(
        rows("creat_attacks", creature + QStringLiteral(" and \"Desc\" = 'Attack%1'").arg(attacksBefore + 1)),
        1)
        << "named by its place";
    // The creature was recalculated at once: the row is stored with the figures its weapon works out to,
    // the same as the starter attack with that weapon alone.
    EXPECT_EQ(dmDb->tabCreat_AttackWeap->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(rows("creat_attacks_weap", weaponsOf), weaponsBefore + 1);
    EXPECT_EQ(dmDb->tabCreat_AttackWeap->FieldByName("WeaponID")->AsInteger(), offered);
    EXPECT_EQ(dmDb->tabCreat_AttackWeap->FieldByName("WeapName")->AsString(), offeredName);
    TQuery starter;
    starter.SetDatabase(dmDb->db);
    // Finds another attack of the fighter that uses the same weapon, whose figures the new row
    // must match.
    starter.SetSQL(QStringLiteral("select Melee, Damage, CritRange, CritMult, WeapType, Reach, MeleeDesc "
                                  "from creat_attacks_weap where BeingID = %1 and WeaponID = %2 and AttackID <> %3")
                       .arg(fighter)
                       .arg(offered)
                       .arg(dmDb->tabCreat_AttackWeap->FieldByName("AttackID")->AsInteger()));
    starter.Open();
    ASSERT_FALSE(starter.Eof()) << "a starter attack uses the weapon";
    for (const char *figure : { "Melee", "Damage", "CritRange", "CritMult", "WeapType", "Reach", "MeleeDesc" }) {
        EXPECT_FALSE(dmDb->tabCreat_AttackWeap->FieldByName(figure)->AsString().isEmpty()) << figure;
        EXPECT_EQ(dmDb->tabCreat_AttackWeap->FieldByName(figure)->AsString(), starter.FieldByName(figure)->AsString())
            << figure;
    }
    dmDb->tabCreat_AttackWeap->Delete();

    // The shield reset asks first; No changes nothing.
    TDataSet *attack = dmDb->tabCreat_Attacks;
    // The attack row is posted if it was left in edit, so Edit starts on the stored row.
    if (attack->State() != TDataSetState::dsBrowse)
        attack->Post();
    attack->Edit();
    // Any nonzero shield will do; the reset must bring it back to 0.
    attack->FieldByName("ShieldID")->SetAsInteger(77);
    attack->Post();
    // The reset asks first, and No leaves the shield as it was.
    hook.expect(DialogKind::Message, DialogResult::No);
    attacks->butShield->click();
    EXPECT_EQ(attack->FieldByName("ShieldID")->AsInteger(), 77);
    hook.expect(DialogKind::Message, DialogResult::Yes);
    attacks->butShield->click();
    EXPECT_EQ(attack->FieldByName("ShieldID")->AsInteger(), 0);
    EXPECT_EQ(hook.shown().last().text, "Reset to \"No Shield\" for this attack");
    // The current attack is still the new one, so deleting it brings the count back to where it
    // was.
    attack->Delete();
    EXPECT_EQ(rows("creat_attacks", creature), attacksBefore);
}

TEST_F(CreatureSheetTest, WeaponDetailsActOnTheWeaponsOwnItemOnly)
{
    makeCurrent(1004); // the bestiary's hobgoblin
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatureAttacks")));
    auto *attacks = qobject_cast<TformCreatureAttacks *>(
        ScreenService::LiveScreen(QStringLiteral("TformCreatureAttacks")));
    ASSERT_TRUE(attacks);
    TDataSet *weapons = dmDb->tabCreat_AttackWeap;
    ASSERT_FALSE(weapons->IsEmpty());
    const int weapon = weapons->FieldByName("WeaponID")->AsInteger();
    // The item editor opens on the weapon's own item.
    attacks->butWeaponDetails->click();
    EXPECT_EQ(dmDb->tabItemInst->FieldByName("ID")->AsInteger(), weapon);
    QWidget *editor = ScreenService::LiveScreen(QStringLiteral("TformItem"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("edName"))->text(),
        dmDb->tabItemInst->FieldByName("Name")->AsString());
    editor->close();

    // A weapon that names no item of the creature is reported, and no other item is opened.
    weapons->Edit();
    // A WeaponID that none of the creature's items has.
    weapons->FieldByName("WeaponID")->SetAsInteger(987654);
    weapons->Post();
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    attacks->butWeaponDetails->click();
    EXPECT_EQ(hook.shown().last().text, "The creature has no item for this weapon.");
    // A double click on the row says the same and leaves the row as it was, not in edit.
    attacks->show();
    QCoreApplication::processEvents();
    // The cell of the first row in column 1; it needs the shown and laid-out grid to be valid.
    const QRect cell = attacks->gridWeapons->visualRect(attacks->gridWeapons->model()->index(0, 1));
    ASSERT_TRUE(cell.isValid());
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    const qsizetype toldBefore = hook.shown().size();
    // The single click first makes the row current, as a user's double click would.
    QTest::mouseClick(attacks->gridWeapons->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(attacks->gridWeapons->viewport(), Qt::LeftButton, {}, cell.center());
    // Exactly one notice comes from the double click, with the same text as the button's.
    EXPECT_EQ(hook.shown().size(), toldBefore + 1);
    EXPECT_EQ(hook.shown().last().text, "The creature has no item for this weapon.");
    EXPECT_EQ(weapons->State(), TDataSetState::dsBrowse);
    for (const QLineEdit *cellEditor : attacks->gridWeapons->viewport()->findChildren<QLineEdit *>())
        EXPECT_FALSE(cellEditor->isVisible()) << "no cell editor is left open";
    // The refused double click leaves the stored weapon as it was.
    EXPECT_EQ(weapons->FieldByName("WeaponID")->AsInteger(), 987654);
    attacks->hide();
    // The weapon's own item is put back for later tests.
    weapons->Edit();
    weapons->FieldByName("WeaponID")->SetAsInteger(weapon);
    weapons->Post();
}

TEST_F(CreatureSheetTest, ReCalcAttacksQueuesTheAttacksStepOfTheCurrentCreature)
{
    makeCurrent(wizard);
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatureAttacks")));
    auto *attacks = qobject_cast<TformCreatureAttacks *>(
        ScreenService::LiveScreen(QStringLiteral("TformCreatureAttacks")));
    ASSERT_TRUE(attacks);
    // The flag is cleared first, so only the click can set it.
    RecalcQueue::Program().SetFlags(wizard, CreatModFlags::mfAttacks, false);
    attacks->butReCalc->click();
    EXPECT_TRUE(RecalcQueue::Program().Flags(wizard) & CreatModFlags::mfAttacks);
}

TEST_F(CreatureSheetTest, TheAbilitiesPickerAnswersTheConfirmedAbilityOrNone)
{
    makeCurrent(fighter);
    {
        // The modal picker comes on the screen only modally, never shown and hidden again first.
        if (QWidget *open = ScreenService::LiveScreen(QStringLiteral("TformAbilities")))
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Watches the picker's window and counts how many times it is shown modeless.
        ShowWatcher watcher("TformAbilities");
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        // Execute gives 0 when the picker is cancelled, while SelectAbility gives -1 for the same
        // result.
        EXPECT_EQ(TformAbilities::Execute(dbCreature->dsCreatAbilities, true), 0) << "cancelled";
        EXPECT_EQ(watcher.shownModeless(), 0);
    }
    auto *picker
        = qobject_cast<TformAbilities *>(ScreenService::LiveScreen(QStringLiteral("TformAbilities")));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->windowTitle(), "Abilities");
    // Ticks "show all", which lists every ability and shows the list page.
    picker->chkShowAll->click();
    ASSERT_FALSE(dmDb->tabAbilities->IsEmpty()) << "the starter rules have special abilities";
    EXPECT_EQ(picker->pageAbilities->currentWidget(), picker->tabList);
    // The last listed ability is the current one, and Ok returns its ID.
    dmDb->tabAbilities->Last();
    const int chosen = dmDb->tabAbilities->FieldByName("ID")->AsInteger();
    hook.expect(DialogKind::Window, DialogResult::Ok);
    EXPECT_EQ(manager->SelectAbility(nullptr, true), chosen);
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    EXPECT_EQ(manager->SelectAbility(nullptr, true), -1);
    EXPECT_EQ(manager->SelectAbility(nullptr, false), -1) << "shown, nothing chosen";

    // Escape in the picker is its Cancel: nothing is chosen.
    hook.expect(DialogKind::Window, [picker](const DialogRequest &) {
        picker->show();
        QTest::keyClick(picker->gridAbilities, Qt::Key_Escape);
        return picker->isVisible() ? DialogResult::Ok : DialogResult::Cancel;
    });
    EXPECT_EQ(manager->SelectAbility(nullptr, true), -1) << "Escape";
    EXPECT_FALSE(picker->isVisible());
    // Unticking shows the description page instead of the list.
    picker->chkShowAll->click();
    EXPECT_EQ(picker->pageAbilities->currentWidget(), picker->tabDesc);
}

TEST_F(CreatureSheetTest, AClassFeatureIsTheAbilityPickedForItOrNoRowAtAll)
{
    QorTable *features = dbCreature->tabClsFeatures;
    // The features are appended for the Fighter class, so its row is made current first.
    ASSERT_TRUE(dbCreature->tabCls->Locate("name", "Fighter"));
    const int before = features->RecordCount();
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    // Appending a feature opens the picker; Cancel leaves no row and puts the table back in
    // browse.
    features->Append();
    EXPECT_EQ(features->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(features->RecordCount(), before);

    auto *picker
        = qobject_cast<TformAbilities *>(ScreenService::LiveScreen(QStringLiteral("TformAbilities")));
    ASSERT_TRUE(picker);
    // setChecked does not emit clicked, so the box's handler is called by hand.
    picker->chkShowAll->setChecked(true);
    picker->chkShowAllClick();
    dmDb->tabAbilities->First();
    const int chosen = dmDb->tabAbilities->FieldByName("ID")->AsInteger();
    hook.expect(DialogKind::Window, DialogResult::Ok);
    // With Ok the appended row takes the ID of the current ability, here the first one listed.
    features->Append();
    EXPECT_EQ(features->RecordCount(), before + 1);
    EXPECT_EQ(features->FieldByName("Ab_ID")->AsInteger(), chosen);
    features->Delete();
    picker->chkShowAll->setChecked(false);
    picker->chkShowAllClick();

    // "Show All Abilities" ticked during the run: the class features put their own link back after it,
    // and the box, still ticked, still lists them all.
    const int all = rows("abilities", "1 = 1");
    ASSERT_GT(all, 1);
    // Ticks the box during the run, as a user would, and answers Ok on the first ability.
    hook.expect(DialogKind::Window, [picker](const DialogRequest &) {
        picker->chkShowAll->click();
        dmDb->tabAbilities->First();
        return DialogResult::Ok;
    });
    features->Append();
    ASSERT_TRUE(picker->chkShowAll->isChecked());
    EXPECT_EQ(manager->SelectAbility(nullptr, false), -1);
    // After the run the box is still ticked and the abilities table still lists every row.
    EXPECT_EQ(dmDb->tabAbilities->RecordCount(), all) << "the box shows what is listed";
    picker->close();
    features->Delete();
}

} // namespace

TEST_F(CreatureSheetTest, ADoubleClickOnAConditionOpensTheCreaturesConditionsWindowAlone)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    sheet->show();
    int tableEditors = 0;
    // The grid's static double-click callback is swapped for a counter; it is put back before any
    // check, so a failed check cannot leave it swapped.
    const QorDBgrid::PointHook before = QorDBgrid::cbDblClick;
    QorDBgrid::cbDblClick = [&tableEditors](QorDBgrid *, int, int) { ++tableEditors; };
    // A point inside the grid's rows.
    QTest::mouseDClick(sheet->gridConditions->viewport(), Qt::LeftButton, {}, QPoint(20, 30));
    QorDBgrid::cbDblClick = before;
    EXPECT_EQ(tableEditors, 0) << "the rule table's editor is not opened as well";
    QWidget *conditions = ScreenService::LiveScreen(QStringLiteral("TfrmCreatureConditions"));
    EXPECT_TRUE(conditions);
    if (conditions)
        conditions->close();
}

// The creature fields' settings are reached from the configuration window, shown over it.
TEST_F(CreatureSheetTest, TheConfigurationWindowsCreatureFieldsButtonShowsTheCreatureFieldsWindow)
{
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("MiscConfiguration")));
    ASSERT_TRUE(formConfiguration);
    QPushButton *fields = nullptr;
    for (QPushButton *button : formConfiguration->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Creature Fields"))
            fields = button;
    ASSERT_TRUE(fields);
    // Only the dialogs shown from here on are counted, since earlier tests already filled the
    // record.
    const qsizetype before = hook.shown().size();
    hook.expect(DialogKind::Window, DialogResult::Ok);
    fields->click();
    ASSERT_EQ(hook.shown().size(), before + 1);
    EXPECT_EQ(hook.shown().last().caption, QStringLiteral("Creature Fields"));
    // The recorded text here is the class name of the window that was opened.
    EXPECT_EQ(hook.shown().last().text, QStringLiteral("TformCreatureFields"));
    formConfiguration->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opened from the main window's menu, the configuration and modifiers windows float as the main window's
// own: a click on the main window does not put them behind it.
TEST_F(CreatureSheetTest, TheConfigurationAndModifiersWindowsStayAboveTheMainWindow)
{
    formMain->show();
    formMain->activateWindow();
    // The main window must be active, since the check is about a window staying above it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(formMain));
    const struct
    {
        const char *command;
        std::function<QWidget *()> window;
    } cases[] = {
        { "MiscConfiguration", [] { return static_cast<QWidget *>(formConfiguration); } },
        { "CreatureModifiers", [] { return static_cast<QWidget *>(ModifierWindows::Editor()); } },
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(formMain->ExecuteCommand(QLatin1String(c.command))) << c.command;
        QWidget *window = c.window();
        ASSERT_TRUE(window) << c.command;
        // The window's toolbar, if it has one, is undocked first.
        if (QORtoolbar *toolbar = window->findChild<QORtoolbar *>())
            toolbar->SetDocked(false);
        // Hiding the window, activating the main window and showing the window again acts out a
        // click on the main window with the window open.
        window->hide();
        formMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(formMain));
        window->show();
        ASSERT_TRUE(window->isWindow()) << c.command;
        ASSERT_TRUE(window->windowHandle()) << c.command;
        // With the main window as its transient parent, the window is kept above the main window.
        EXPECT_EQ(window->windowHandle()->transientParent(), formMain->windowHandle()) << c.command;
        window->close();
    }
    formMain->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The help names the pages the screen shows, and the one it shows only in developer mode as such.
TEST_F(CreatureSheetTest, TheHelpNamesThePagesTheScreenShows)
{
    QFile help(TestFolders::contentFile(QStringLiteral("tutorial/Creatures.html")));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(help.readAll());
    // The two phrases mark where the help's list of pages begins and ends.
    const qsizetype start = text.indexOf(QStringLiteral("a page for every part of it:"));
    const qsizetype end = text.indexOf(QStringLiteral("The screen computes nothing itself"), start);
    ASSERT_TRUE(start > 0 && end > start);
    const QString pages = text.mid(start, end - start);
    // The names after "Developer Mode" are the pages shown in developer mode only; with no such
    // phrase every name counts as a normal page.
    const qsizetype developer = pages.indexOf(QStringLiteral("Developer Mode"));
    const auto named = [](const QString &part) {
        QStringList names;
        // Each page is named in bold, and the bold texts are collected in order.
        static const QRegularExpression bold(QStringLiteral("<b>([^<]+)</b>"));
        for (const QRegularExpressionMatch &match : bold.globalMatch(part))
            names << match.captured(1);
        return names;
    };

    // Developer mode is off, so the hidden tabs are exactly the developer-only pages.
    manager->SetDeveloperMode(false);
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    QStringList shown, developerOnly;
    for (int page = 0; page < sheet->pageBeings->count(); ++page)
        (sheet->pageBeings->isTabVisible(page) ? shown : developerOnly) << sheet->pageBeings->tabText(page);
    // The help's names must match the visible tabs in their order, and the developer-only names
    // the hidden ones.
    EXPECT_EQ(named(pages.left(developer < 0 ? pages.size() : developer)), shown);
    EXPECT_EQ(developer < 0 ? QStringList() : named(pages.mid(developer)), developerOnly);
}

// The double-click is the gesture that opens the conditions window, not one that edits the cell: a row
// left in edit would keep what that window sets (an expiry) unstored until something posted it.
TEST_F(CreatureSheetTest, ADoubleClickOnAConditionLeavesItsRowForTheConditionsWindow)
{
    TformCreatures *sheet = openSheet(wizard);
    ASSERT_TRUE(sheet);
    sheet->show();
    // The conditions grid is on the Status page, which is made current so the grid is visible.
    for (int page = 0; page < sheet->pageBeings->count(); ++page)
        if (sheet->pageBeings->tabText(page) == QLatin1String("Status"))
            sheet->pageBeings->setCurrentIndex(page);
    ASSERT_TRUE(sheet->gridConditions->isVisible());
    QCoreApplication::processEvents(); // laid out, so the row has its place
    TDataSet *conditionRows = sheet->gridConditions->DataSet();
    ASSERT_TRUE(conditionRows && !conditionRows->IsEmpty()) << "the wizard's torch";
    const QRect cell = sheet->gridConditions->visualRect(sheet->gridConditions->model()->index(0, 1));
    // The row is made current by the first press, as a user's double click on it does.
    QTest::mouseClick(sheet->gridConditions->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(sheet->gridConditions->viewport(), Qt::LeftButton, {}, cell.center());
    // The double click opens no cell editor, and after the events are run the condition row is
    // still in browse.
    EXPECT_FALSE(sheet->gridConditions->Editing());
    QCoreApplication::processEvents();
    EXPECT_EQ(conditionRows->State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(ScreenService::LiveScreen(QStringLiteral("TfrmCreatureConditions")));
    if (QWidget *conditions = ScreenService::LiveScreen(QStringLiteral("TfrmCreatureConditions")))
        conditions->close();
}

// A sheet shown modally (a creature's view from another window's grid) holds the program: the screens its
// buttons open would dock in the blocked main window and take no input, so each floats above the sheet.
TEST_F(CreatureSheetTest, TheScreensAModalSheetOpensFloatAboveItAndTakeInput)
{
    struct Case
    {
        const char *button;
        // The slot each case calls, in place of the button or the double click.
        void (TformCreatures::*press)();
        const char *screen;
    };
    for (const Case &opening : { Case { "Attacks", &TformCreatures::butAttacksClick, "TformCreatureAttacks" },
             Case { "Level Up", &TformCreatures::butLevelUpClick, "TformLevelUp" },
             Case { "a condition's double-click", &TformCreatures::gridConditionsDblClick,
                 "TfrmCreatureConditions" } }) {
        SCOPED_TRACE(opening.button);
        TformCreatures *sheet = openSheet(fighter);
        ASSERT_TRUE(sheet);
        // The sheet's toolbar is undocked before the sheet is run modally.
        sheet->tbCreatures->SetDocked(false);
        sheet->hide(); // a shown window takes a new modality only when shown again
        sheet->setWindowModality(Qt::ApplicationModal);
        sheet->show();
        ASSERT_EQ(QApplication::activeModalWidget(), sheet);
        (sheet->*opening.press)();
        QPointer<QWidget> screen = ScreenService::LiveScreen(QLatin1String(opening.screen));
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isWindow() && screen->isVisible());
        // The opened screen is now the active modal window, so it is above the sheet and gets the
        // input.
        EXPECT_EQ(QApplication::activeModalWidget(), screen.data()) << "above the sheet, so it takes input";
        screen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The QPointer is null if the screen was deleted; if it is still there, it must no longer
        // be modal.
        EXPECT_TRUE(!screen || screen->windowModality() == Qt::NonModal);
        // Once the screen closes, the sheet is the modal window again.
        EXPECT_EQ(QApplication::activeModalWidget(), sheet);
        // The sheet gets back its usual state for the next case and for other tests.
        sheet->setWindowModality(Qt::NonModal);
        sheet->hide();
        sheet->tbCreatures->SetDocked(true);
    }
}

// The Classes page's navigators offer the lists to choose from on insert, as the skills and feats pages
// do, instead of a blank row to type a class name into.
TEST_F(CreatureSheetTest, TheClassNavigatorsInsertOffersTheListsOfClassesAndSpellClasses)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    // Each navigator goes with the caption its Insert window must have.
    for (const auto &[navigatorName, caption] : { std::pair { "navClasses", "Select Classes" },
             std::pair { "navSpellClasses", "Select Spell Class(es)" } }) {
        SCOPED_TRACE(navigatorName);
        auto *navigator = child<TDBNavigator>(sheet, navigatorName);
        ASSERT_TRUE(navigator);
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        navigator->BtnClick(TNavigateBtn::nbInsert);
        ASSERT_FALSE(hook.shown().isEmpty());
        // The recorded text is the caption of the list window that Insert opened.
        EXPECT_EQ(hook.shown().last().text, QLatin1String(caption));
        // For both navigators, cancelling the list leaves the class table in browse, with no blank
        // row added.
        EXPECT_EQ(dmDb->tabCharClasses->State(), TDataSetState::dsBrowse) << "no blank row";
    }
}

TEST_F(CreatureSheetTest, AChallengeRatingBelowOneShowsAsAFraction)
{
    TformCreatures *sheet = openSheet(2103); // Goblin 1, CR 1/3
    ASSERT_TRUE(sheet);
    auto *rating = child<TDBEdit>(sheet, "dbCR");
    ASSERT_TRUE(rating);
    // The challenge rating edit shows the text "1/3".
    EXPECT_EQ(rating->text(), "1/3");
}

// A race change that changes the racial dice brings the stored dice total within them (one a die at
// least, their most at most): the goblin warrior's 4 cannot stand for an ogre's five dice and becomes
// their average; a total the new dice can give is kept.
TEST_F(CreatureSheetTest, ARaceChangeKeepsBaseHitPointsWithinTheNewHitDice)
{
    TformCreatures *sheet = openSheet(2103); // Goblin 1: Warrior 1, Hp_base 4
    ASSERT_TRUE(sheet);
    ASSERT_EQ(being("Hp_base").toInt(), 4);
    struct Change
    {
        int race;
        const char *raceDice;
        int hitDice;
        int base;
    };
    // The steps build on each other: the ogre starts from the 4 the orc step kept, and the goblin
    // from the ogre's 22.
    const Change changes[] = {
        { 103, "", 1, 4 },      // Orc: the warrior's die alone, 4 fits
        { 109, "4d8", 5, 22 },  // Ogre: 4d8 and 1d8, 4 is below one a die; the average 22
        { 102, "", 1, 4 },      // Goblin again: 22 is above a d8; its average 4
    };
    for (const Change &change : changes) {
        {
            // The guard's block ends before the refresh, so the race change is made before the
            // recalculation runs.
            DbEnsureEditable editable(dmDb->tabBeing);
            dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(change.race);
        }
        manager->RefreshViews(QString());
        ASSERT_EQ(being("Race_HD").toString(), QLatin1String(change.raceDice)) << change.race;
        EXPECT_EQ(being("hd").toInt(), change.hitDice) << change.race;
        EXPECT_EQ(being("Hp_base").toInt(), change.base) << change.race;
        // The hit points are the base plus one Con modifier for each die; with a Con modifier of
        // 1, the ogre's 22 would give 27.
        EXPECT_EQ(being("Hp").toInt(), change.base + change.hitDice * being("Con_mod").toInt()) << change.race;
    }
}

TEST_F(CreatureSheetTest, TheAbButtonShowsTheAbilityScoresDialog)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    // The button opens a window with the caption "Ability Scores"; Cancel closes it without
    // change.
    sheet->butAb->click();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().last().caption, "Ability Scores");
}

TEST_F(CreatureSheetTest, TheItemsGridGivesTheSelectedItemToAnotherCreature)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    ASSERT_FALSE(dmDb->tabItemInst->IsEmpty());
    // The current item row is the one the grid's menu acts on.
    const int item = dmDb->tabItemInst->FieldByName("ID")->AsInteger();
    QAction *giveTo = nullptr;
    for (QAction *entry : sheet->gridItems->PopupMenu()->actions())
        if (entry->text() == QLatin1String("Give To"))
            giveTo = entry;
    ASSERT_TRUE(giveTo && giveTo->menu());
    // Given to a creature, then the recipient is chosen in the program's windows.
    giveTo->menu()->actions().at(0)->trigger();
    ASSERT_TRUE(formItem && formItem->Transfer());
    TformItemTransfer *transfer = formItem->Transfer();
    EXPECT_TRUE(transfer->isVisible());
    EXPECT_EQ(transfer->lblCount->text(), "Items to transfer: 1");
    // The recipient is the creature current when Transfer is pressed, here the wizard.
    makeCurrent(wizard);
    transfer->butTransferClick();
    EXPECT_EQ(rows("itemInst", QStringLiteral("ID = %1 and OwnerCreatID = %2").arg(item).arg(wizard)), 1);
    // And back, so the fighter keeps his gear for the other tests.
    ItemInstances::MoveToOwner(*dmDb->tabItemInst, { item }, fighter);
    dmDb->tabItemInst->Refresh();
}

TEST_F(CreatureSheetTest, AnItemsActiveLetterChosenInTheGridIsStoredAtOnce)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    sheet->show();
    ASSERT_FALSE(dmDb->tabItemInst->IsEmpty());
    const int item = dmDb->tabItemInst->FieldByName("ID")->AsInteger();
    const QString before = dmDb->tabItemInst->FieldByName("isActive")->AsString();
    // The new status is S unless the item is already S, in which case it is C, so the stored value
    // always changes.
    const QString chosen = before == QLatin1String("S") ? QStringLiteral("C") : QStringLiteral("S");
    const QModelIndex cell = sheet->gridItems->model()->index(0, 0);
    sheet->gridItems->setCurrentIndex(cell);
    sheet->gridItems->edit(cell);
    auto *combo = qobject_cast<QComboBox *>(sheet->gridItems->indexWidget(cell));
    ASSERT_TRUE(combo);
    // In the status box S is at row 2 and C at row 0.
    const int row = chosen == QLatin1String("S") ? 2 : 0;
    combo->setCurrentIndex(row);
    emit combo->activated(row);
    // The cell editor's deletion is run now, so the dataset and the grid are checked after the
    // editor has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dmDb->tabItemInst->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(rows("itemInst", QStringLiteral("ID = %1 and isActive = '%2'").arg(item).arg(chosen)), 1);
    // The grid shows the status as its word, not the letter stored.
    EXPECT_EQ(sheet->gridItems->model()->index(0, 0).data().toString(),
        chosen == QLatin1String("S") ? QStringLiteral("Stored (elsewhere)") : QStringLiteral("Carried"));
    // Back as it was, for the other tests.
    {
        // The old letter is put back through the guard.
        DbEnsureEditable editable(dmDb->tabItemInst);
        dmDb->tabItemInst->FieldByName("isActive")->SetAsString(before);
    }
}

TEST_F(CreatureSheetTest, ARightClickOnARecordGridOffersTheProgramsViewHelpAndReportMenu)
{
    TformCreatures *sheet = openSheet(fighter);
    ASSERT_TRUE(sheet);
    sheet->show();
    const QPoint at(10, 10);
    // A right click at the same point in the skills grid, sent as a context menu event with its
    // global position.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, sheet->gridSkills->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(sheet->gridSkills->viewport(), &click);
    EXPECT_TRUE(formMain->popup->isVisible());
    // Its View opens the record's own screen.
    EXPECT_EQ(DragManager::Info().SourceControl, static_cast<QObject *>(sheet->gridSkills));
    formMain->popup->hide();
    // A grid with a menu of its own shows that one.
    QCoreApplication::sendEvent(sheet->gridItems->viewport(), &click);
    EXPECT_FALSE(formMain->popup->isVisible());
    EXPECT_TRUE(sheet->gridItems->PopupMenu()->isVisible());
    sheet->gridItems->PopupMenu()->hide();
}

TEST_F(CreatureSheetTest, PlayersAskingForTheCreatureListGetTheListedCreatures)
{
    CreatureRecords &records = dmDb->Creatures();
    // The list is rebuilt with all creatures listed, and the earlier setting is put back right
    // after; the list keeps the rows it just got.
    const int view = records.CreatureListView;
    records.CreatureListView = CreatureListQuery::All;
    records.UpdateCreatureList();
    records.CreatureListView = view;
    QStringList expected;
    TDataSet *list = dmDb->qryBeingsView;
    ASSERT_FALSE(list->IsEmpty());
    // One "ID:name" entry for each listed creature, in list order.
    for (list->First(); !list->Eof(); list->Next())
        expected << list->FieldByName("ID")->AsString() + ':' + list->FieldByName("LkName")->AsString();
    // The network window answers the players' commands.
    TformNetwork network;
    // The command comes padded with spaces and is still answered.
    const QString answer = network.Commands()->answer(" GetCurrentCreatureList ", "player1");
    // Each entry ends with "\r\n", the last one too; two creatures 1 and 2 named A and B would
    // give "1:A\r\n2:B\r\n".
    EXPECT_EQ(answer, expected.join("\r\n") + "\r\n");
}
