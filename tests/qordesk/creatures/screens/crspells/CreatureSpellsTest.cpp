// The spells window of a creature over the starter campaign, and the filter texts it sets.

#include "StarterCreatureFixture.h"

#include "qordesk/creatures/CreatureSpellFilters.h"
#include "qordesk/creatures/screens/TformCreatPowers.h"

#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBEdit.h"
#include "qordesk/shell/OwnCommands.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

// Each case gives whether the creature has spell classes, its class, its comma list of further
// classes, the level choice and the exact filter text. A level other than "All" wraps the class
// part in parentheses and puts the level test before it, so "3" for Wizard gives "(Level = 3) AND
// ((Class_ID = 'Wizard'))". Without classes the level is ignored and the class '(none)' is used. A
// quote inside a name is doubled, as in SQL text.
TEST(CreatureSpellFilters, ClassFilterTexts)
{
    const struct
    {
        bool hasClasses;
        const char *classId, *spellClasses, *level, *expected;
    } cases[] = {
        { true, "Wizard", "", "All", "(Class_ID = 'Wizard')" },
        { true, "Wizard", "", "3", "(Level = 3) AND ((Class_ID = 'Wizard'))" },
        // Blanks around further classes are trimmed; an empty entry adds nothing.
        { true, "Bard", " Sorcerer ,, Wizard ", "All",
            "(Class_ID = 'Bard') OR (Class_ID = 'Sorcerer') OR (Class_ID = 'Wizard')" },
        { false, "", "", "All", "(Class_ID = '(none)')" },
        { false, "", "", "2", "(Class_ID = '(none)')" },
        // A quote in a class name stays part of the name.
        { true, "O'Hara", "", "All", "(Class_ID = 'O''Hara')" },
    };
    // The streamed inputs name the failing case, since the loop alone would only report this line.
    for (const auto &c : cases)
        EXPECT_EQ(CreatureSpellFilters::ClassFilter(c.hasClasses, c.classId, c.spellClasses, c.level),
            QString(c.expected))
            << c.classId << " " << c.spellClasses << " " << c.level;
}

// KnownFilter joins an optional memorised test and an optional level test; "All" without memo
// gives an empty string, meaning no filter. The exact blanks (one before "(Level", two after AND)
// are part of the expected text, so changing how the parts are joined breaks these checks.
TEST(CreatureSpellFilters, KnownFilterTexts)
{
    EXPECT_EQ(CreatureSpellFilters::KnownFilter("All", false), QString());
    EXPECT_EQ(CreatureSpellFilters::KnownFilter("All", true), QString("(Num > 0 )"));
    EXPECT_EQ(CreatureSpellFilters::KnownFilter("4", false), QString(" (Level = 4)"));
    EXPECT_EQ(CreatureSpellFilters::KnownFilter("4", true), QString("(Num > 0 ) AND  (Level = 4)"));
}

// A negative count gets red, a positive one pure green, and zero or empty text gives an invalid
// QColor, which means the box keeps its normal palette.
TEST(CreatureSpellFilters, UnusedSlotColours)
{
    EXPECT_EQ(TformCreatPowers::UnusedColour("-1"), QColor(Qt::red));
    EXPECT_FALSE(TformCreatPowers::UnusedColour("0").isValid());
    EXPECT_FALSE(TformCreatPowers::UnusedColour("").isValid());
    EXPECT_EQ(TformCreatPowers::UnusedColour("2"), QColor(0, 255, 0));
}

// Opens a fresh spells window on the starter wizard for each test; the creature is chosen before
// the window is built, so it opens on the wizard's data.
class CreatPowersTest : public StarterCreatureFixture
{
protected:
    void SetUp() override
    {
        StarterCreatureFixture::SetUp();
        choose(wizard);
        window = std::make_unique<TformCreatPowers>();
        // With the timer stopped, its automatic update and details switch happen only when a test
        // calls timerTick(), so each tick runs at a known point.
        window->timer->stop(); // ticks are run by hand
    }
    void TearDown() override
    {
        // The window is destroyed before the fixture's teardown, while the database and data
        // modules it reads are still open.
        window.reset();
        StarterCreatureFixture::TearDown();
    }

    // Makes the available row of that spell the only selected one.
    void selectAvailable(int spellId)
    {
        // Locate makes the spell the current row of the available list, and its bookmark is then
        // marked selected in the grid, which is what the add and memorise buttons act on.
        ASSERT_TRUE(window->tabAvailable->Locate("Spell_id", spellId));
        window->grdAvailable->SetBookmarkSelected(window->tabAvailable->GetBookmark(), true);
    }
    // Both helpers count rows in the database through the fixture, so they see what the window
    // wrote, whatever its lists' filters hide.
    int knownRows(int creature, int spellId)
    {
        return count("spells_known", QString("Creat_id = %1 and Spell_id = %2").arg(creature).arg(spellId));
    }
    int uses(int creature, int spellId)
    {
        return count("spell_use", QString("Creat_id = %1 and Spell_id = %2").arg(creature).arg(spellId));
    }

    // Held by pointer so tests can destroy it and build a new one after changing the database
    // under it.
    std::unique_ptr<TformCreatPowers> window;
};

// 155 available and 11 known are the wizard's counts in the starter campaign, and opening the
// window marks nothing as changed. Choosing level "1" then narrows the available filter, and every
// remaining row is checked to be level 1.
TEST_F(CreatPowersTest, OpensOnTheWizardsClassWithItsListsFiltered)
{
    EXPECT_EQ(window->windowTitle(), QString("Spells & Powers"));
    EXPECT_EQ(window->cmbAvailLevel->currentText(), QString("All"));
    EXPECT_EQ(window->cmbKnownLevel->currentText(), QString("All"));
    EXPECT_TRUE(window->chkAutoUpdate->isChecked());
    EXPECT_EQ(window->tabCreatSpellClass->FieldByName("Class_ID")->AsString(), QString("Wizard"));
    EXPECT_EQ(window->tabAvailable->Filter(), QString("(Class_ID = 'Wizard')"));
    EXPECT_EQ(window->tabAvailable->RecordCount(), 155);
    EXPECT_EQ(window->tabSpellsKnown->RecordCount(), 11);
    EXPECT_EQ(window->tabSpellsKnown->FieldByName("spellName")->AsString().isEmpty(), false);
    EXPECT_FALSE(window->SpellsChanged());

    window->cmbAvailLevel->setCurrentText("1");
    EXPECT_EQ(window->tabAvailable->Filter(), QString("(Level = 1) AND ((Class_ID = 'Wizard'))"));
    window->tabAvailable->First();
    for (; !window->tabAvailable->Eof(); window->tabAvailable->Next())
        EXPECT_EQ(window->tabAvailable->FieldByName("Level")->AsInteger(), 1);
}

// A spell class names further classes whose lists it uses ("Cleric, Druid"): their spells are available too.
TEST_F(CreatPowersTest, ASpellClassUsesTheListsOfTheFurtherClassesItNames)
{
    // The window is destroyed before the update and rebuilt after it, so the new one reads the
    // changed SpellClasses when it builds its filter. The value has a leading blank and an empty
    // entry, which must both be dropped.
    window.reset();
    TQuery update;
    update.SetDatabase(gameData->db);
    update.SetSQL(QStringLiteral(
        "update creat_spell_class set SpellClasses = ' Cleric,, Druid' where Creat_id = 2004 and Class_ID = 'Wizard'"));
    update.ExecSQL();
    window = std::make_unique<TformCreatPowers>();
    window->timer->stop();
    EXPECT_EQ(window->tabAvailable->Filter(),
        QString("(Class_ID = 'Wizard') OR (Class_ID = 'Cleric') OR (Class_ID = 'Druid')"));
    // A spell on several of the lists is shown once a level.
    EXPECT_EQ(window->tabAvailable->RecordCount(),
        count("(select Spell_id, Level from class_spells where Class_ID in ('Wizard', 'Cleric', 'Druid') "
              "group by Spell_id, Level) as spellLevels",
            "1 = 1"));
    // More than the wizard's own 155 shows the further classes really added spells.
    EXPECT_GT(window->tabAvailable->RecordCount(), 155);
    // One list by level, then name, whichever class lists a spell.
    QList<std::pair<int, QString>> shown;
    QList<std::pair<int, int>> spells;
    QMap<QString, QString> classOf;
    // For each row this keeps the level with the lowercased name for the order check, the spell
    // with its level for the duplicate check, and the class the row reports; lowercasing makes the
    // order check ignore case.
    for (window->tabAvailable->First(); !window->tabAvailable->Eof(); window->tabAvailable->Next()) {
        const int level = window->tabAvailable->FieldByName("Level")->AsInteger();
        const QString name = window->tabAvailable->FieldByName("Name")->AsString();
        shown.append({ level, name.toLower() });
        spells.append({ window->tabAvailable->FieldByName("Spell_id")->AsInteger(), level });
        classOf.insert(name, window->tabAvailable->FieldByName("Class_ID")->AsString());
    }
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << shown.front().second.toStdString();
    std::sort(spells.begin(), spells.end());
    // After sorting, adjacent_find finds two equal neighbours, which would be a spell shown twice
    // at the same level; reaching end means none.
    EXPECT_EQ(std::adjacent_find(spells.begin(), spells.end()), spells.end());
    // As the first class that lists it gives it: the wizard's own list, then the cleric's.
    const struct
    {
        const char *spell, *listedBy;
    } firsts[] = { { "Detect Magic", "Wizard" }, { "Light", "Wizard" }, { "Cause Fear", "Wizard" },
        { "Cure Light Wounds", "Cleric" } };
    // classOf.value gives an empty string for a name that was not shown, so a missing spell fails
    // here too.
    for (const auto &first : firsts)
        EXPECT_EQ(classOf.value(first.spell).toStdString(), first.listedBy) << first.spell;
}

// Alarm (spell 4) is not known at the start. Adding it must write one known row with Num and
// CasterLevel 0, the spell's level 1 and the wizard's class.
TEST_F(CreatPowersTest, AddingToKnownNeverDoublesAKnownSpell)
{
    const int alarm = 4;
    ASSERT_EQ(knownRows(wizard, alarm), 0);
    selectAvailable(alarm);
    window->butAddToKnown->click();
    EXPECT_TRUE(window->SpellsChanged());
    EXPECT_EQ(knownRows(wizard, alarm), 1);
    EXPECT_EQ(count("spells_known",
                  "Creat_id = 2004 and Spell_id = 4 and Num = 0 and CasterLevel = 0 and Level = 1 "
                  "and Class_ID = 'Wizard'"),
        1);

    // Again, and again while the known list hides it behind a level filter.
    selectAvailable(alarm);
    // Adding the same spell a second time, and a third time while cmbKnownLevel "0" hides the
    // level-1 row from the known list, must still leave one row, so the check for an existing row
    // cannot rely on the visible rows.
    window->butAddToKnown->click();
    window->cmbKnownLevel->setCurrentText("0");
    selectAvailable(alarm);
    window->butAddToKnown->click();
    EXPECT_EQ(knownRows(wizard, alarm), 1);
}

// Acid Splash is known already, so memorising it from the available list adds no known row. It
// switches to the use page and writes one use at Level_Slot 0, the spell's level, and Level_caster
// 1, the class level.
TEST_F(CreatPowersTest, MemorizeAddsAUseAtTheSpellsSlotAndTheClassLevel)
{
    const int acidSplash = 2; // known already, level 0
    ASSERT_EQ(knownRows(wizard, acidSplash), 1);
    selectAvailable(acidSplash);
    window->butMemorizeAvail->click();
    EXPECT_EQ(window->pages->currentWidget(), window->pageUse);
    EXPECT_EQ(knownRows(wizard, acidSplash), 1);
    EXPECT_EQ(count("spell_use",
                  "Creat_id = 2004 and Spell_id = 2 and Class_ID = 'Wizard' and Level_Slot = 0 "
                  "and Level_caster = 1"),
        1);

    // From the known list: one use for each selected known spell.
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 168));
    window->grdKnown->SetBookmarkSelected(window->tabSpellsKnown->GetBookmark(), true);
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 238));
    window->grdKnown->SetBookmarkSelected(window->tabSpellsKnown->GetBookmark(), true);
    window->butMemorizeKnown->click();
    EXPECT_EQ(uses(wizard, 168), 1);
    EXPECT_EQ(uses(wizard, 238), 1);
    EXPECT_EQ(count("spell_use", "Creat_id = 2004 and Spell_id = 238 and Level_Slot = 1"), 1);
    // Each use has a number of its own from the counter.
    EXPECT_EQ(count("spell_use", "Creat_id = 2004 and Use_ID > 0"), 3);
    EXPECT_EQ(count("(select distinct Use_ID from spell_use where Creat_id = 2004)", "1 = 1"), 3);
}

// The update counts the slots the uses take, level by level: what is left of each level is unused.
TEST_F(CreatPowersTest, TheUpdateShowsTheSlotsNoUseTakesAsUnused)
{
    // With no uses yet, the update leaves Avail equal to Memoriz on levels 0 and 1, and Memoriz_0
    // > 0 shows the wizard has level-0 slots to count against.
    window->butUpdateClick();
    EXPECT_EQ(count("creat_spell_class",
                  "Creat_id = 2004 and Memoriz_0 > 0 and Avail_0 = Memoriz_0 and Avail_1 = Memoriz_1"),
        1);
    selectAvailable(2); // Acid Splash, level 0
    window->butMemorizeAvail->click();
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 238)); // a level 1 spell
    window->grdKnown->SetBookmarkSelected(window->tabSpellsKnown->GetBookmark(), true);
    window->butMemorizeKnown->click();
    // Two clicks with the same selected row give spell 238 two uses, so level 1 is short by two
    // and level 0 by one for Acid Splash, while level 2 stays full: for example 3 level-1 slots
    // would leave Avail_1 at 1.
    window->butMemorizeKnown->click();
    window->butUpdateClick();
    EXPECT_EQ(count("creat_spell_class",
                  "Creat_id = 2004 and Avail_0 = Memoriz_0 - 1 and Avail_1 = Memoriz_1 - 2 "
                  "and Avail_2 = Memoriz_2"),
        1);
    // The unused box for level 1 shows the same derived number as the stored record.
    EXPECT_EQ(window->edAvail.at(1)->text().toInt(),
        window->tabCreatSpellClass->FieldByName("Memoriz_1")->AsInteger() - 2);
    // Each known spell counts its uses, and "Memo" lists those with one or more.
    EXPECT_EQ(count("spells_known", "Creat_id = 2004 and Spell_id = 2 and Num = 1"), 1);
    EXPECT_EQ(count("spells_known", "Creat_id = 2004 and Spell_id = 238 and Num = 2"), 1);
    EXPECT_EQ(count("spells_known", "Creat_id = 2004 and Num > 0"), 2);
    // setChecked does not go through a click, so the filter is applied and the table refreshed by
    // hand; only spells 2 and 238 have Num > 0.
    window->chkMemo->setChecked(true);
    window->ApplyKnownFilter();
    window->tabSpellsKnown->Refresh();
    QList<int> memorised;
    for (window->tabSpellsKnown->First(); !window->tabSpellsKnown->Eof(); window->tabSpellsKnown->Next())
        memorised.append(window->tabSpellsKnown->FieldByName("Spell_id")->AsInteger());
    std::sort(memorised.begin(), memorised.end());
    EXPECT_EQ(memorised, (QList<int> { 2, 238 }));
}

// Nothing is selected in the grid, yet memorise writes a use for spell 168, the current row. The
// use list is then refreshed and put on its first row, which butRemoveUse deletes.
TEST_F(CreatPowersTest, RemoveDeletesTheSelectedKnownSpellsAndUses)
{
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 168));
    window->butMemorizeKnown->click();
    ASSERT_EQ(uses(wizard, 168), 1);
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 168));
    window->tabSpellUse->Refresh();
    window->tabSpellUse->First();
    window->butRemoveUse->click();
    EXPECT_EQ(uses(wizard, 168), 0);

    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 168));
    // Only the current known spell is removed; spell 238 staying known shows no other row went
    // with it.
    window->butRemoveKnown->click();
    EXPECT_EQ(knownRows(wizard, 168), 0);
    EXPECT_EQ(knownRows(wizard, 238), 1);
}

TEST_F(CreatPowersTest, TheUpdateRunsOnTheTickOnlyWhileAutoUpdateIsTicked)
{
    // Casting marks the spells as changed but does not call the script's update; spellUpdates
    // counts the calls to g_spellUpdate.
    window->butCastAvail->click();
    EXPECT_TRUE(window->SpellsChanged());
    EXPECT_EQ(spellUpdates(), 0);

    window->chkAutoUpdate->setChecked(false);
    // With auto update off, a tick leaves the change pending.
    window->timerTick();
    EXPECT_EQ(spellUpdates(), 0);
    EXPECT_TRUE(window->SpellsChanged());

    // Entering the creature choice brings the script up to date first.
    window->cmbCreatureEnter();
    // Entering the creature choice ran the pending update and cleared the changed flag, so the
    // second entry has nothing to update and the count stays at 1.
    EXPECT_EQ(spellUpdates(), 1);
    EXPECT_FALSE(window->SpellsChanged());
    window->cmbCreatureEnter();
    EXPECT_EQ(spellUpdates(), 1);

    window->butCastKnown->click();
    window->chkAutoUpdate->setChecked(true);
    // With auto update ticked again, the tick runs the pending update: the count goes to 2.
    window->timerTick();
    EXPECT_EQ(spellUpdates(), 2);
    EXPECT_FALSE(window->SpellsChanged());

    // Closing with changes updates as well.
    window->butCastUse->click();
    // close() with a change pending runs the update a third time.
    window->close();
    EXPECT_EQ(spellUpdates(), 3);
}

TEST_F(CreatPowersTest, TheTimerShowsTheDetailsOfTheSpellLastScrolledTo)
{
    // With the summary page current, moving the known list to spell 168 remembers it; the next
    // tick switches to the details page and moves the game's spells table to ID 168.
    window->pages->setCurrentWidget(window->pageSummary);
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 168));
    EXPECT_EQ(window->RememberedSpell(), 168);
    window->timerTick();
    EXPECT_EQ(window->pages->currentWidget(), window->pageDetails);
    EXPECT_EQ(gameData->tabSpells->FieldByName("ID")->AsInteger(), 168);

    // Once shown, the page is left to the user.
    window->pages->setCurrentWidget(window->pageSummary);
    // The remembered spell has not changed, so this tick leaves the page the user chose.
    window->timerTick();
    EXPECT_EQ(window->pages->currentWidget(), window->pageSummary);

    // Clicking the current row of the other list picks its spell.
    window->tabAvailable->First();
    const int first = window->tabAvailable->FieldByName("Spell_id")->AsInteger();
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 238));
    // The known list sits on 238, but clicking cell (1, 0) of the available grid remembers the
    // spell of the available list's current row.
    window->grdAvailable->OnClickCell()(window->grdAvailable, 1, 0);
    EXPECT_EQ(window->RememberedSpell(), first);
}

// The update reloads the lists: the rows the game master chose stay chosen, so a second "Memorize" memorises
// the same spell again.
TEST_F(CreatPowersTest, TheUpdateKeepsTheChosenRowsOfBothLists)
{
    // The tick's update reloads both lists, and each must come back on its row: 168 in the known
    // list and 4 in the available one. The second memorise then acts on 168 again, giving it two
    // uses, while spell 2 gets none.
    const int magicMissile = 168;
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", magicMissile));
    ASSERT_TRUE(window->tabAvailable->Locate("Spell_id", 4));
    window->butMemorizeKnown->click();
    window->timerTick();
    EXPECT_EQ(spellUpdates(), 1);
    EXPECT_EQ(window->tabSpellsKnown->FieldByName("Spell_id")->AsInteger(), magicMissile);
    EXPECT_EQ(window->tabAvailable->FieldByName("Spell_id")->AsInteger(), 4);
    window->butMemorizeKnown->click();
    window->timerTick();
    EXPECT_EQ(uses(wizard, magicMissile), 2);
    EXPECT_EQ(uses(wizard, 2), 0);
    EXPECT_EQ(window->tabSpellsKnown->FieldByName("Spell_id")->AsInteger(), magicMissile);
}

// The known list's columns fit the width the window gives it: the spell's name column current (as a click on
// a name makes it), Memorize leaves the list where it was instead of sliding it sideways.
TEST_F(CreatPowersTest, MemorizeLeavesTheKnownListWhereItWas)
{
    // The window is shown and events are run so the grid has its real width and scroll bar range.
    window->show();
    QApplication::processEvents();
    QorDBgrid *grid = window->grdKnown;
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 168));
    // Makes the last column of the current row the grid's current cell.
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), grid->model()->columnCount() - 1));
    window->butMemorizeKnown->click();
    QApplication::processEvents();
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    // A maximum of 0 means the columns fit the grid's width and no sideways scrolling is possible.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(uses(wizard, 168), 1);
}

// Before anything is clicked the details show the spell of the known list's current row.
TEST_F(CreatPowersTest, TheDetailsFirstShowTheSpellOfTheCurrentRow)
{
    // Just after opening, the remembered spell is the known list's current row, and the first tick
    // shows its details.
    const int current = window->tabSpellsKnown->FieldByName("Spell_id")->AsInteger();
    ASSERT_GT(current, 0);
    EXPECT_EQ(window->RememberedSpell(), current);
    window->timerTick();
    EXPECT_EQ(window->pages->currentWidget(), window->pageDetails);
    EXPECT_EQ(gameData->tabSpells->FieldByName("ID")->AsInteger(), current);
}

TEST_F(CreatPowersTest, ASpellTheSpellListDoesNotShowIsGivenUp)
{
    // InSource = 0 hides spell 168 from the spells table. After the tick the remembered spell is
    // 0, and a later tick no longer switches pages.
    gameData->db->Execute("update spells set InSource = 0 where ID = 168");
    gameData->tabSpells->Refresh();
    ASSERT_TRUE(window->tabSpellsKnown->Locate("Spell_id", 168));
    window->timerTick();
    EXPECT_EQ(window->RememberedSpell(), 0);
    window->pages->setCurrentWidget(window->pageSummary);
    window->timerTick();
    EXPECT_EQ(window->pages->currentWidget(), window->pageSummary);
}

TEST_F(CreatPowersTest, MemoShowsOnlyMemorisedSpellsAndTheLevelNarrowsThem)
{
    // Nine of the eleven known spells, all but 2 and 168, are made memorised. The memo click sets
    // "(Num > 0 )", level 1 narrows them to 4, and clearing both leaves the table unfiltered
    // rather than with an empty filter text.
    gameData->db->Execute("update spells_known set Num = 1 where Creat_id = 2004 and Spell_id not in (2, 168)");
    window->tabSpellsKnown->Refresh();
    window->chkMemo->click();
    EXPECT_EQ(window->tabSpellsKnown->Filter(), QString("(Num > 0 )"));
    EXPECT_EQ(window->tabSpellsKnown->RecordCount(), 9);
    window->cmbKnownLevel->setCurrentText("1");
    EXPECT_EQ(window->tabSpellsKnown->RecordCount(), 4);
    window->chkMemo->click();
    window->cmbKnownLevel->setCurrentText("All");
    EXPECT_FALSE(window->tabSpellsKnown->Filtered());
}

TEST_F(CreatPowersTest, UnusedSlotsAreColouredAsTheyChange)
{
    // setText alone recolours the box, so the colour follows every text change, not only typing;
    // for "0" the box takes the window's own base colour.
    TDBEdit *unusedFirst = window->edAvail.at(1);
    unusedFirst->setText("-1");
    EXPECT_EQ(unusedFirst->palette().color(QPalette::Base), QColor(Qt::red));
    unusedFirst->setText("2");
    EXPECT_EQ(unusedFirst->palette().color(QPalette::Base), QColor(0, 255, 0));
    unusedFirst->setText("0");
    EXPECT_EQ(unusedFirst->palette().color(QPalette::Base), window->palette().color(QPalette::Base));
}

// textEdited is emitted so the window treats "x" as typed. The update shows exactly one dialog,
// answered Ok, and runs no script update; after Cancel the stored Memoriz_1 is still the old
// value.
TEST_F(CreatPowersTest, ATypedSlotCountThatIsNoNumberIsRefused)
{
    TDBEdit *perDay = window->edMemoriz.at(1);
    const int before = window->tabCreatSpellClass->FieldByName("Memoriz_1")->AsInteger();
    perDay->setText("x");
    emit perDay->textEdited("x"); // as typed
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    window->butUpdateClick();
    EXPECT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(spellUpdates(), 0);
    window->tabCreatSpellClass->Cancel();
    EXPECT_EQ(count("creat_spell_class", QString("Creat_id = 2004 and Memoriz_1 = %1").arg(before)), 1);
}

TEST_F(CreatPowersTest, ACreatureWithoutSpellClassesShowsEmptyLists)
{
    // Creature 1001 has no spell classes, so the filter names '(none)' and all three lists are
    // empty.
    choose(1001);
    EXPECT_TRUE(window->tabCreatSpellClass->IsEmpty());
    EXPECT_EQ(window->tabAvailable->Filter(), QString("(Class_ID = '(none)')"));
    EXPECT_TRUE(window->tabAvailable->IsEmpty());
    EXPECT_TRUE(window->tabSpellsKnown->IsEmpty());
    // The buttons find nothing to work on.
    window->butAddToKnown->click();
    window->butMemorizeAvail->click();
    window->butMemorizeKnown->click();
    window->butRemoveKnown->click();
    window->butRemoveUse->click();
    EXPECT_EQ(count("spells_known", "Creat_id = 1001"), 0);
}

TEST_F(CreatPowersTest, TheClericsListFollowsTheCreatureChoice)
{
    // The window is open already, so its lists follow the new choice: the cleric's filter, 109
    // available and 5 known.
    choose(cleric);
    EXPECT_EQ(window->tabAvailable->Filter(), QString("(Class_ID = 'Cleric')"));
    EXPECT_EQ(window->tabAvailable->RecordCount(), 109);
    EXPECT_EQ(window->tabSpellsKnown->RecordCount(), 5);
}

TEST_F(CreatPowersTest, ACreatureDeletedWhileShownLeavesTheWindowWorking)
{
    // The creature's row is deleted under the open window; the test only requires that these calls
    // return, which SUCCEED records.
    gameData->db->Execute("delete from being where ID = 2004");
    gameData->tabBeing->Refresh();
    window->butAddToKnown->click();
    window->butMemorizeKnown->click();
    window->butUpdateClick();
    window->timerTick();
    SUCCEED();
}

TEST_F(CreatPowersTest, TheSpellsCommandShowsTheWindowModally)
{
    // The fixture's window is released so the command opens its own; the hook answers that modal
    // window with Ok and records its caption.
    window.reset();
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok);
    EXPECT_TRUE(OwnCommands::Run("CreatureSpells"));
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().first().caption, QString("Spells & Powers"));
}

TEST(CreatPowersWithoutDatabase, TheWindowOpensAndItsButtonsDoNothing)
{
    // Built without the fixture, the window has no database: the buttons and the tick must do
    // nothing, and the available table stays closed.
    TformCreatPowers window;
    window.butAddToKnown->click();
    window.butMemorizeAvail->click();
    window.butMemorizeKnown->click();
    window.butRemoveKnown->click();
    window.butRemoveUse->click();
    window.timerTick();
    EXPECT_FALSE(window.tabAvailable->Active());
}
