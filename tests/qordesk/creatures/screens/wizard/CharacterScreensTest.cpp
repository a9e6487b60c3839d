// Making and advancing characters in the running program on the starter campaign: the wizard makes a
// character of each core class, the level-up screen advances one from level 1 to 20, and what a
// character does not qualify for is refused.

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBRadioGroup.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/records/VarsMemo.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/CharacterAdvancement.h"
#include "qordesk/creatures/ClassSkillText.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/creatures/screens/TformAbilityScores.h"
#include "qordesk/creatures/screens/TformAddCreature.h"
#include "qordesk/creatures/screens/TformAddLevel.h"
#include "qordesk/creatures/screens/TformClassSkills.h"
#include "qordesk/creatures/screens/TformLevelUp.h"
#include "qordesk/creatures/screens/ValueListComboBox.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/ProgramForms.h"

#include <QApplication>
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformDockExternal.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformSplash.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"
#include "tests/qordesk/creatures/screens/FirstStartProgram.h"
#include "tests/support/TestFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

int count(const QString &sql, const QVariantMap &params = {})
{
    TQuery query;
    query.SetDatabase(dmDb->db);
    TdmDb::SetQuery(&query, sql, params);
    query.Open();
    return query.Fields().isEmpty() ? 0 : query.Fields().first()->AsInteger();
}

QVariant being(const char *fieldName)
{
    return dmDb->tabBeing->FieldByName(QLatin1String(fieldName))->Value();
}

// Adds the screen's current feat, one the creature has: the screen asks, and refuses it as a duplicate.
void takeTheFeatAgain(TformLevelUp *screen)
{
    DialogHook hook;
    hook.expect(DialogKind::Confirm, DialogResult::Yes).expect(DialogKind::Notice, DialogResult::Ok);
    screen->butFeatAdd->click();
    ASSERT_EQ(hook.shown().size(), 2);
    EXPECT_EQ(hook.shown().at(0).text, "You already have this.\nAre you sure?");
    EXPECT_EQ(hook.shown().at(1).text, "Duplicate?");
}

class CharacterScreensTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FirstStartProgram::Start()); }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }
    void TearDown() override
    {
        for (const char *screen : { "TformLevelUp", "TformClassSkills" })
            if (QWidget *open = ScreenService::LiveScreen(QLatin1String(screen)))
                open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (formAddCreature)
            TformAddCreature::Finish(2);
        if (dmDb->tabBeing->State() != TDataSetState::dsBrowse)
            dmDb->tabBeing->Cancel();
        manager->SetOption(QStringLiteral("AverageHitPoints"), false);
    }

    // Types into a data-aware edit of the wizard and leaves it, as the user would.
    static void type(QWidget *window, const char *name, const QString &text)
    {
        FirstStartProgram::Type(window, name, text);
    }
    static void next(TformAddCreature *wizard)
    {
        wizard->nextButtons.at(wizard->pageMain->currentIndex())->click();
    }

    // Runs the wizard to a new 1st-level character of the class: a human with Con 14 and Int 12.
    static int makeCharacter(const QString &name, const QString &className)
    {
        TformAddCreature *wizard = TformAddCreature::Begin();
        EXPECT_TRUE(wizard);
        if (!wizard)
            return 0;
        EXPECT_EQ(wizard->windowTitle(), "Add Creature");
        EXPECT_FALSE(wizard->pageMain->isTabVisible(1)) << "pages open in order";
        wizard->chkPureCharacter->click();
        next(wizard);
        type(wizard, "dbName", name);
        dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(1);
        next(wizard);
        const QList<std::pair<const char *, const char *>> scores { { "dbStr_base", "10" },
            { "dbDex_base", "10" }, { "dbCon_base", "14" }, { "dbIntel_base", "12" }, { "dbWis_base", "10" },
            { "dbCha_base", "10" } };
        for (const auto &[edit, value] : scores)
            type(wizard, edit, QLatin1String(value));
        next(wizard);
        next(wizard);
        EXPECT_EQ(wizard->pageMain->tabText(wizard->pageMain->currentIndex()), "5. Classes");
        wizard->butLevelUp->click();
        EXPECT_TRUE(formLevelUp);
        if (formLevelUp) {
            EXPECT_TRUE(formLevelUp->SelectRow(formLevelUp->grdClass, className)) << className.toStdString();
            // A new creature has earned its first level: no question before the dialog.
            DialogHook hook;
            hook.expect(DialogKind::Window, DialogResult::Ok);
            formLevelUp->butLevelAdd->click();
        }
        for (int page = 5; page < 8; ++page)
            next(wizard);
        const int id = wizard->CreatureId();
        wizard->butDone->click();
        EXPECT_EQ(TformAddCreature::Finish(wizard->ModalResult()), 1);
        manager->SetCurrentCreature(id);
        RecalcQueue::Program().SetFlags(id, 0xFFFFFFFFu, true);
        RecalcQueue::Program().Recalculate(id);
        return id;
    }
};

TEST_F(CharacterScreensTest, TheLevelUpCommandOpensTheScreenOnTheCurrentCreature)
{
    ASSERT_TRUE(OwnCommands::Has(QStringLiteral("CreatureAddWizard")));
    ASSERT_TRUE(OwnCommands::Has(QStringLiteral("CreatAddWizard")));
    manager->SetCurrentCreature(2001);
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatureLevelUp")));
    ASSERT_TRUE(formLevelUp);
    EXPECT_EQ(formLevelUp->windowTitle(), "Level Up");
    EXPECT_GE(formLevelUp->grdClass->rowCount(), 11);
    EXPECT_GT(formLevelUp->grdFeats->rowCount(), 50);
    EXPECT_GT(formLevelUp->grdSkills->rowCount(), 30);
    EXPECT_EQ(formLevelUp->CreatureID, 2001);
    // A class row of the creature changed anywhere marks the screen's class list for redrawing.
    formLevelUp->ClassesDirty = false;
    dmDb->Creatures().MarkCreatureChanged(dmDb->tabCharClasses);
    EXPECT_TRUE(formLevelUp->ClassesDirty);
}

// Level Up is docked: its own "Stay On Top" box is not offered there, nor in the window "Undock" moves the
// page into (that window has its own box). Floating as a window of its own, the box is offered and works.
TEST_F(CharacterScreensTest, LevelUpOffersStayOnTopOnlyWhileItIsAWindowOfItsOwn)
{
    manager->SetCurrentCreature(2001);
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatureLevelUp")));
    TformLevelUp *screen = formLevelUp;
    ASSERT_TRUE(screen);
    ASSERT_FALSE(screen->isWindow());
    EXPECT_FALSE(screen->chkStayOnTop->isVisibleTo(screen));

    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("PrefUndock")));
    auto *holder = qobject_cast<TformDockExternal *>(screen->window());
    ASSERT_TRUE(holder);
    EXPECT_FALSE(screen->chkStayOnTop->isVisibleTo(screen));
    holder->chkStayOnTop->click();
    EXPECT_TRUE(holder->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    holder->butUndockClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    screen->setParent(nullptr);
    ASSERT_TRUE(screen->isWindow());
    EXPECT_TRUE(screen->chkStayOnTop->isVisibleTo(screen));
    screen->chkStayOnTop->click();
    EXPECT_TRUE(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    screen->chkStayOnTop->click();
    EXPECT_FALSE(screen->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(formMain->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    delete screen;
}

// Opened afresh on a creature (as after a restart), the screen selects a skill at its first tick: the one
// of the creature's current skill row, or the list's first skill when the creature has none.
TEST_F(CharacterScreensTest, LevelUpOpensWithASkillSelected)
{
    const struct
    {
        int creature;
        bool hasSkills;
    } cases[] = { { 2001, true }, { 1028, false } }; // a fighter, a giant fire beetle
    for (const auto &c : cases) {
        SCOPED_TRACE(c.creature);
        ASSERT_EQ(count(QStringLiteral("select count(*) from char_skills where Creat_id = :id"), { { "id", c.creature } }) > 0,
            c.hasSkills);
        manager->SetCurrentCreature(c.creature);
        TformLevelUp *screen = ShowLevelUp();
        ASSERT_TRUE(screen);
        screen->timerTimer();
        const int row = screen->grdSkills->currentRow();
        ASSERT_GE(row, 0);
        EXPECT_FALSE(screen->edSkillSelect->text().isEmpty());
        EXPECT_EQ(screen->edSkillSelect->text(), screen->grdSkills->item(row, TformLevelUp::colName)->text());
        if (!c.hasSkills) {
            EXPECT_EQ(row, 0);
        }
        screen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Skill points spent past those the class row earned show red, as an ability points total past those earned
// does; spent within them show plain.
TEST_F(CharacterScreensTest, LevelUpShowsPointsSpentPastThoseEarnedInRed)
{
    const struct
    {
        int earned, spent;
        bool red;
    } cases[] = { { 20, 22, true }, { 20, 20, false }, { 20, 12, false } };
    manager->SetCurrentCreature(2004);
    const int skillEarned = count(QStringLiteral("select Skill_pts_earned from char_classes where being_id = 2004"));
    const int skillSpent = count(QStringLiteral("select Skill_pts_spent from char_classes where being_id = 2004"));
    const int abilityEarned = being("Ability_pts_earned").toInt(), abilityTotal = being("Ability_pts_total").toInt();
    const auto store = [](int skillsEarned, int skillsSpent, int abilitiesEarned, int abilitiesTotal) {
        dmDb->ExecSQL(QStringLiteral("update char_classes set Skill_pts_earned = %1, Skill_pts_spent = %2 "
                                     "where being_id = 2004")
                          .arg(skillsEarned)
                          .arg(skillsSpent));
        dmDb->ExecSQL(QStringLiteral("update being set Ability_pts_earned = %1, Ability_pts_total = %2 where ID = 2004")
                          .arg(abilitiesEarned)
                          .arg(abilitiesTotal));
        dmDb->tabBeing->Refresh();
        dmDb->tabCharClasses->Refresh();
    };
    const auto restore = qScopeGuard([&] { store(skillEarned, skillSpent, abilityEarned, abilityTotal); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spent);
        store(c.earned, c.spent, c.earned, c.spent);
        TformLevelUp *screen = ShowLevelUp();
        ASSERT_TRUE(screen);
        screen->show();
        screen->page->setCurrentIndex(2); // the skills
        screen->PointsDirty = true;
        screen->timerTimer();
        for (QWidget *shown : { screen->edPtsSpent, static_cast<QWidget *>(screen->abSpent) }) {
            SCOPED_TRACE(shown->objectName().toStdString());
            // What the field looks like on the screen, not the colour it was given: mostly red, or not red at all.
            const QImage image = shown->grab().toImage();
            int redPixels = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    redPixels += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
            EXPECT_EQ(redPixels * 2 > image.width() * image.height(), c.red) << redPixels;
            EXPECT_EQ(redPixels == 0, !c.red) << redPixels;
        }
        screen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CharacterScreensTest, LevelUpLeavesTheRuleEditorsWhereTheyWereAndItsListsOpenThem)
{
    manager->SetCurrentCreature(2001);
    const struct
    {
        TDataSet *rules;
        const char *nameField, *shown, *picked, *screen;
        QTableWidget *TformLevelUp::*list;
    } cases[] = {
        { dbCreature->tabCls, "Name", "Wizard", "Fighter", "TformClasses", &TformLevelUp::grdClass },
        { dmDb->tabFeats, "Name", "Toughness", "Dodge", "TformFeats", &TformLevelUp::grdFeats },
        { dmDb->tabSkills, "Name", "Swim", "Climb", "TformSkills", &TformLevelUp::grdSkills },
    };
    for (const auto &c : cases)
        ASSERT_TRUE(c.rules->Locate(QLatin1String(c.nameField), QLatin1String(c.shown))) << c.shown;
    TformLevelUp *screen = ShowLevelUp();
    ASSERT_TRUE(screen);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(c.rules->FieldByName(QLatin1String(c.nameField))->AsString(), c.shown)
            << "an open editor stays on its record";
        QTableWidget *list = screen->*c.list;
        ASSERT_TRUE(screen->SelectRow(list, QLatin1String(c.picked)));
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok);
        emit list->cellDoubleClicked(list->currentRow(), TformLevelUp::colName);
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().first().text, c.screen);
        EXPECT_EQ(c.rules->FieldByName(QLatin1String(c.nameField))->AsString(), c.picked);
    }
    // Every list says what its rows are.
    ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QStringLiteral("Acrobatic")));
    EXPECT_EQ(screen->grdFeats->item(screen->grdFeats->currentRow(), TformLevelUp::colDesc)->text(),
        "+2 on Jump and Tumble checks.");
    ASSERT_TRUE(screen->SelectRow(screen->grdSkills, QStringLiteral("Appraise")));
    EXPECT_EQ(screen->grdSkills->item(screen->grdSkills->currentRow(), TformLevelUp::colDesc)->text(),
        "Judge the worth of goods and treasure.");
}

TEST_F(CharacterScreensTest, TheWizardMakesAFirstLevelCharacterOfEachCoreClass)
{
    struct Expected
    {
        const char *className;
        int bab, fort, ref, will, hitDie, skillPoints, feats;
    };
    // Figures of a 1st-level human with Con 14 (+2) and Int 12 (+1): hit points the full die plus 2;
    // skill points four times (class points + 1 + 1 for a human); feats one, the human's bonus feat and
    // a fighter's or monk's bonus feat.
    const Expected classes[] = { { "Barbarian", 1, 2, 0, 0, 12, 24, 2 }, { "Bard", 0, 0, 2, 2, 6, 32, 2 },
        { "Cleric", 0, 2, 0, 2, 8, 16, 2 }, { "Druid", 0, 2, 0, 2, 8, 24, 2 },
        { "Fighter", 1, 2, 0, 0, 10, 16, 3 }, { "Monk", 0, 2, 2, 2, 8, 24, 3 },
        { "Paladin", 1, 2, 0, 0, 10, 16, 2 }, { "Ranger", 1, 2, 2, 0, 8, 32, 2 },
        { "Rogue", 0, 0, 2, 0, 6, 40, 2 }, { "Sorcerer", 0, 0, 0, 2, 4, 16, 2 },
        { "Wizard", 0, 0, 0, 2, 4, 16, 2 } };
    manager->SetOption(QStringLiteral("AverageHitPoints"), true);
    for (const Expected &expected : classes) {
        const QString name = QStringLiteral("New %1").arg(QLatin1String(expected.className));
        const int id = makeCharacter(name, QLatin1String(expected.className));
        ASSERT_GT(id, 0);
        SCOPED_TRACE(expected.className);
        EXPECT_EQ(being("Name").toString(), name);
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from char_classes where being_id = :id and Class_ID = :c "
                                 "and Level = 1 and level_base = 1"),
                { { "id", id }, { "c", QLatin1String(expected.className) } }),
            1);
        EXPECT_EQ(being("Level").toInt(), 1);
        EXPECT_EQ(being("Melee_Base").toInt(), expected.bab);
        EXPECT_EQ(being("Fort_base").toInt(), expected.fort);
        EXPECT_EQ(being("Ref_base").toInt(), expected.ref);
        EXPECT_EQ(being("Will_base").toInt(), expected.will);
        EXPECT_EQ(being("Hp").toInt(), expected.hitDie + 2);
        EXPECT_EQ(being("Skill_pts_earned").toInt(), expected.skillPoints);
        EXPECT_EQ(being("Feats_earned").toInt(), expected.feats);
    }
}

TEST_F(CharacterScreensTest, LevelsACharacterFromOneToTwenty)
{
    // A human cleric with Con 14 and Int 12, hit points by the average: by hand from the rules: base
    // attack 3/4 of the level, good Fortitude and Will (2 + level/2), poor Reflex (level/3); hit points 8
    // at level 1 and 4.5 a level after, rounded down, plus 2 a level; skill points (2 + 1 + 1) x
    // (level + 3); feats 1 + level/3 + the human's one.
    const int table[20][8] = { { 1, 0, 2, 0, 2, 10, 16, 2 }, { 2, 1, 3, 0, 3, 16, 20, 2 },
        { 3, 2, 3, 1, 3, 23, 24, 3 }, { 4, 3, 4, 1, 4, 29, 28, 3 }, { 5, 3, 4, 1, 4, 36, 32, 3 },
        { 6, 4, 5, 2, 5, 42, 36, 4 }, { 7, 5, 5, 2, 5, 49, 40, 4 }, { 8, 6, 6, 2, 6, 55, 44, 4 },
        { 9, 6, 6, 3, 6, 62, 48, 5 }, { 10, 7, 7, 3, 7, 68, 52, 5 }, { 11, 8, 7, 3, 7, 75, 56, 5 },
        { 12, 9, 8, 4, 8, 81, 60, 6 }, { 13, 9, 8, 4, 8, 88, 64, 6 }, { 14, 10, 9, 4, 9, 94, 68, 6 },
        { 15, 11, 9, 5, 9, 101, 72, 7 }, { 16, 12, 10, 5, 10, 107, 76, 7 }, { 17, 12, 10, 5, 10, 114, 80, 7 },
        { 18, 13, 11, 6, 11, 120, 84, 8 }, { 19, 14, 11, 6, 11, 127, 88, 8 },
        { 20, 15, 12, 6, 12, 133, 92, 8 } };
    manager->SetOption(QStringLiteral("AverageHitPoints"), true);
    const int id = makeCharacter(QStringLiteral("Brother Osric"), QStringLiteral("Cleric"));
    ASSERT_GT(id, 0);
    TformLevelUp *screen = ShowLevelUp();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->SelectRow(screen->grdClass, QStringLiteral("Cleric")));
    for (const auto &row : table) {
        SCOPED_TRACE(row[0]);
        if (row[0] > 1) {
            // Without the experience points for it, a level is asked about first.
            DialogHook hook;
            hook.expect(DialogKind::Confirm, DialogResult::Yes).expect(DialogKind::Window, DialogResult::Ok);
            screen->butLevelAdd->click();
            EXPECT_EQ(hook.shown().first().text, "No Levels to assign (not enough XP).\nAre you sure?");
        }
        screen->timerTimer();
        EXPECT_EQ(being("Level").toInt(), row[0]);
        EXPECT_EQ(being("Melee_Base").toInt(), row[1]);
        EXPECT_EQ(being("Fort_base").toInt(), row[2]);
        EXPECT_EQ(being("Ref_base").toInt(), row[3]);
        EXPECT_EQ(being("Will_base").toInt(), row[4]);
        EXPECT_EQ(being("Hp").toInt(), row[5]);
        EXPECT_EQ(being("Skill_pts_earned").toInt(), row[6]);
        EXPECT_EQ(being("Feats_earned").toInt(), row[7]);
        EXPECT_EQ(being("Ability_pts_earned").toInt(), row[0] / 4) << "a point at every fourth level";
        // The class row holds what its levels earn; the skills page shows it.
        EXPECT_EQ(count(QStringLiteral("select Skill_pts_earned from char_classes where being_id = :id"),
                      { { "id", id } }),
            row[6]);
        EXPECT_EQ(
            screen->findChild<TDBText *>(QStringLiteral("txtSkill_pts_earned"))->text().toInt(), row[6]);
    }
    EXPECT_EQ(
        count(QStringLiteral("select Level from char_classes where being_id = :id and Class_ID = 'Cleric'"),
            { { "id", id } }),
        20);
}

// Rolled hit points: the roll with its Constitution bonus is shown, but HP_Base keeps the dice alone, as
// the rules add Constitution per Hit Die (a fighter with Con 14 rolling 7 on his second level gains 9).
TEST_F(CharacterScreensTest, ALevelsRolledHitPointsCountConstitutionOnce)
{
    manager->SetOption(QStringLiteral("AverageHitPoints"), false);
    const int id = makeCharacter(QStringLiteral("Garrick"), QStringLiteral("Fighter"));
    ASSERT_GT(id, 0);
    dmDb->tabBeing->Edit();
    dmDb->tabBeing->FieldByName(QStringLiteral("Con_Base"))->SetAsInteger(14);
    dmDb->tabBeing->Post();
    RecalcQueue::Program().SetFlags(id, 0xFFFFFFFFu, true);
    RecalcQueue::Program().Recalculate(id);
    const int baseBefore = being("HP_Base").toInt();
    const int hpBefore = being("Hp").toInt();
    const CharacterAdvancement::LevelAddition addition
        = CharacterAdvancement::PrepareLevels(QStringLiteral("Fighter"), 1);
    ASSERT_EQ(addition.constitutionBonus, 2);
    CharacterAdvancement::AddLevels(addition, 7 + addition.constitutionBonus, false);
    RecalcQueue::Program().SetFlags(id, 0xFFFFFFFFu, true);
    RecalcQueue::Program().Recalculate(id);
    EXPECT_EQ(being("HP_Base").toInt(), baseBefore + 7);
    EXPECT_EQ(being("Hp").toInt(), hpBefore + 9);
}

// The roll added is the one the dialog shows when it closes, not its first: rolled again (or typed) in the
// dialog, it is counted in the hit points and kept with the class's rolls.
TEST_F(CharacterScreensTest, TheRollTheDialogShowsWhenItClosesIsStoredAndCounted)
{
    manager->SetOption(QStringLiteral("AverageHitPoints"), false);
    const int id = makeCharacter(QStringLiteral("Garrick"), QStringLiteral("Fighter"));
    ASSERT_GT(id, 0);
    RecalcQueue::Program().SetFlags(id, 0xFFFFFFFFu, true);
    RecalcQueue::Program().Recalculate(id);
    const int baseBefore = being("HP_Base").toInt();
    const int hpBefore = being("Hp").toInt();
    const int conBonus = being("Con_mod").toInt();
    const QString rolls = QStringLiteral("select hp_rolls_base from char_classes where being_id = :id");
    const int classRollsBefore = count(rolls, { { "id", id } });
    TformLevelUp *screen = ShowLevelUp();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->SelectRow(screen->grdClass, QStringLiteral("Fighter")));
    DialogHook hook;
    hook.expect(DialogKind::Confirm, DialogResult::Yes)
        .expect(DialogKind::Window, [](const DialogRequest &) {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<TformAddLevel *>(window))
                    dialog->edRoll->setValue(dialog->edRoll->value() == 7 ? 8 : 7); // another roll
            return DialogResult::Ok;
        });
    screen->butLevelAdd->click();
    ASSERT_EQ(hook.shown().size(), 2);
    screen->timerTimer();
    const int rolled = being("HP_Base").toInt() - baseBefore;
    EXPECT_TRUE(rolled == 7 || rolled == 8) << rolled;
    EXPECT_EQ(count(rolls, { { "id", id } }), classRollsBefore + rolled);
    EXPECT_EQ(being("Hp").toInt(), hpBefore + rolled + conBonus);
}

// Only the creature's first character level counts its first die in full: Brena, Cleric 1, taking Fighter
// rolls the fighter's d10 from 1 to 10 (the dice give 3 here) and may have any of those typed.
TEST_F(CharacterScreensTest, ANewClassTakenLaterRollsItsFirstDie)
{
    const int id = makeCharacter(QStringLiteral("Brena"), QStringLiteral("Cleric"));
    ASSERT_GT(id, 0);
    EXPECT_FALSE(CharacterAdvancement::PrepareLevels(QStringLiteral("Fighter"), 1).firstCharacterLevel);
    TformLevelUp *screen = ShowLevelUp();
    ASSERT_TRUE(screen);
    screen->SetDice(DiceRoller([](int) { return 2; }));
    ASSERT_TRUE(screen->SelectRow(screen->grdClass, QStringLiteral("Fighter")));
    int roll = 0, least = 0, most = 0;
    DialogHook hook;
    hook.expect(DialogKind::Confirm, DialogResult::Yes)
        .expect(DialogKind::Window, [&](const DialogRequest &) {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<TformAddLevel *>(window)) {
                    roll = dialog->edRoll->value();
                    least = dialog->RollRange().least;
                    most = dialog->RollRange().most;
                }
            return DialogResult::Cancel;
        });
    screen->butLevelAdd->click();
    ASSERT_EQ(hook.shown().size(), 2);
    EXPECT_EQ(roll, 3);
    EXPECT_EQ(least, 1);
    EXPECT_EQ(most, 10);

    // A creature with no Hit Die at all: its first class level is its first character level.
    dmDb->db->Execute(QStringLiteral("delete from char_classes where being_id = %1").arg(id));
    EXPECT_TRUE(CharacterAdvancement::PrepareLevels(QStringLiteral("Fighter"), 1).firstCharacterLevel);
    EXPECT_FALSE(CharacterAdvancement::PrepareLevels(QStringLiteral("Race"), 1).firstCharacterLevel);
}

// The bonus the "Adding Level" dialog shows counts the race's Constitution: a dwarf (Con +2) with Con 14
// before adjustments has Con 16, +3 a level.
TEST_F(CharacterScreensTest, TheAddedLevelsConstitutionBonusCountsTheRace)
{
    const int id = makeCharacter(QStringLiteral("Borin"), QStringLiteral("Fighter"));
    ASSERT_GT(id, 0);
    dmDb->tabBeing->Edit();
    dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(2);
    dmDb->tabBeing->FieldByName(QStringLiteral("Con_Base"))->SetAsInteger(14);
    dmDb->tabBeing->Post();
    RecalcQueue::Program().SetFlags(id, 0xFFFFFFFFu, true);
    RecalcQueue::Program().Recalculate(id);
    ASSERT_EQ(being("Con").toInt(), 16);
    EXPECT_EQ(CharacterAdvancement::PrepareLevels(QStringLiteral("Fighter"), 1).constitutionBonus, 3);
}

TEST_F(CharacterScreensTest, AFeatTheCharacterDoesNotMeetIsAskedAboutAndRanksPastTheMostAreRefused)
{
    const int id = makeCharacter(QStringLiteral("Dorn"), QStringLiteral("Fighter"));
    ASSERT_GT(id, 0);
    TformLevelUp *screen = ShowLevelUp();
    ASSERT_TRUE(screen);
    screen->timerTimer();

    // Cleave asks for Str 13 and Power Attack; Dorn has Str 10.
    ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QStringLiteral("Cleave")));
    EXPECT_EQ(screen->FeatStatus(screen->grdFeats->currentRow()), 2);
    const QString feats = QStringLiteral("select count(*) from char_feats where char_id = :id");
    const int featsBefore = count(feats, { { "id", id } });
    // Asked, with what the feat needs; No adds nothing.
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::No);
        screen->butFeatAdd->click();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_TRUE(
            hook.shown().first().text.startsWith(QStringLiteral("Requirements not met.\nAre you sure?")))
            << hook.shown().first().text.toStdString();
        EXPECT_TRUE(hook.shown().first().text.contains(QStringLiteral("Cleave needs: Str 13")));
    }
    EXPECT_EQ(count(feats, { { "id", id } }), featsBefore);
    // A feat it qualifies for is taken.
    ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QStringLiteral("Alertness")));
    EXPECT_EQ(screen->FeatStatus(screen->grdFeats->currentRow()), 0);
    {
        DialogHook hook;
        screen->butFeatAdd->click();
        EXPECT_TRUE(hook.shown().isEmpty());
    }
    EXPECT_EQ(count(feats, { { "id", id } }), featsBefore + 1);
    screen->timerTimer();
    EXPECT_EQ(screen->FeatStatus(screen->grdFeats->currentRow()), 1);
    // Taking it again is asked about, and refused as a duplicate; nothing is counted.
    const int spentFeats = being("Feats_spent").toInt();
    takeTheFeatAgain(screen);
    EXPECT_EQ(count(feats, { { "id", id } }), featsBefore + 1);
    EXPECT_EQ(being("Feats_spent").toInt(), spentFeats);

    // Yes grants the feat all the same (a game master may allow it): it is counted, and shows as had but
    // not met.
    ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QStringLiteral("Cleave")));
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        const bool noSpareFeat = being("Feats_earned").toInt() - being("Feats_spent").toInt() < 1;
        if (noSpareFeat)
            hook.expect(DialogKind::Confirm, DialogResult::Yes);
        screen->butFeatAdd->click();
        ASSERT_EQ(hook.shown().size(), noSpareFeat ? 2 : 1);
        EXPECT_TRUE(
            hook.shown().first().text.startsWith(QStringLiteral("Requirements not met.\nAre you sure?")));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from char_feats f join feats s on s.ID = f.Feat_ID "
                                   "where f.char_id = :id and s.Name = 'Cleave' and f.\"From\" = 'Chosen'"),
                  { { "id", id } }),
        1);
    EXPECT_EQ(being("Feats_spent").toInt(), spentFeats + 1);
    screen->timerTimer();
    ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QStringLiteral("Cleave")));
    EXPECT_EQ(screen->FeatStatus(screen->grdFeats->currentRow()), 3);

    // Climb is a fighter's class skill: four ranks at level 1, the fifth is refused.
    ASSERT_TRUE(screen->SelectRow(screen->grdSkills, QStringLiteral("Climb")));
    screen->timerTimer();
    for (int point = 0; point < 4; ++point)
        screen->butAddPoint->click();
    EXPECT_EQ(screen->edSkillRanks->text(), "4");
    const QString spent = QStringLiteral("select Skill_pts_spent from char_classes where being_id = :id");
    EXPECT_EQ(count(spent, { { "id", id } }), 4);
    {
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        screen->butAddPoint->click();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().first().text, "At level 1 a skill can have at most 4 ranks.");
    }
    EXPECT_EQ(count(spent, { { "id", id } }), 4);
    EXPECT_EQ(
        count(QStringLiteral("select RanksFull from char_skills where Creat_id = :id"), { { "id", id } }), 4);
    // The skill's total counts the rank just bought: a full pass of the skills step finds nothing to change.
    const QString total = QStringLiteral("select FullBonus from char_skills where Creat_id = :id");
    const int stored = count(total, { { "id", id } });
    manager->RunScript(QStringLiteral("g_updateCreatureSkillRanks()"));
    EXPECT_EQ(count(total, { { "id", id } }), stored);

    // Clicking the creature's Climb row selects Climb in the skill list again.
    ASSERT_TRUE(screen->SelectRow(screen->grdSkills, QStringLiteral("Jump")));
    // The points posted the class row, so the lists are redrawn once; then the screen is at rest.
    screen->timerTimer();
    screen->timerTimer();
    EXPECT_FALSE(screen->ClassesDirty);
    ASSERT_TRUE(dmDb->tabCreat_Skills->Locate(QStringLiteral("Creat_id"), id));
    screen->gridCreatSkillsClick();
    screen->timerTimer();
    EXPECT_EQ(
        screen->grdSkills->item(screen->grdSkills->currentRow(), TformLevelUp::colName)->text(), "Climb");
    // A cross-class skill costs a point for half a rank.
    ASSERT_TRUE(screen->SelectRow(screen->grdSkills, QStringLiteral("Hide")));
    screen->timerTimer();
    screen->butAddPoint->click();
    EXPECT_EQ(screen->edSkillRanks->text(), "0.5");
    screen->butDelPoint->click();
    EXPECT_EQ(screen->edSkillRanks->text(), "0");
    EXPECT_EQ(count(spent, { { "id", id } }), 4);
}

// The feats a class gives (a fighter's armour and shield proficiencies) show as had and meet the
// prerequisites of other feats without being taken; a class that does not give them leaves those feats
// out of reach.
// The most ranks of a skill are a class skill's when any class of the creature has it: Brena, Cleric 1 /
// Fighter 1, may have 5 ranks of Concentration (a cleric's class skill), the fighter's points buying half a
// rank each; a sixth half rank is refused.
TEST_F(CharacterScreensTest, AClassSkillOfAnyOfTheCreaturesClassesHasTheClassSkillMaximum)
{
    const int id = makeCharacter(QStringLiteral("Brena"), QStringLiteral("Cleric"));
    ASSERT_GT(id, 0);
    const CharacterAdvancement::LevelAddition fighter
        = CharacterAdvancement::PrepareLevels(QStringLiteral("Fighter"), 1);
    ASSERT_TRUE(DataSetAction::run([&] { CharacterAdvancement::AddLevels(fighter, 10, false); }));
    RecalcQueue::Program().SetFlags(id, 0xFFFFFFFFu, true);
    RecalcQueue::Program().Recalculate(id);
    ASSERT_EQ(being("Level").toInt(), 2);
    ASSERT_TRUE(dmDb->tabSkillLookup->Locate(QStringLiteral("Name"), QStringLiteral("Concentration")));
    const int concentration = dmDb->tabSkillLookup->FieldByName(QStringLiteral("ID"))->AsInteger();
    using Kind = CharacterAdvancement::SkillKind;
    const auto spend = [&](const char *className, Kind kind) {
        CharacterAdvancement::SkillSpending spent;
        DataSetAction::run([&] {
            spent = CharacterAdvancement::SpendSkillPoint(
                concentration, QString(), QLatin1String(className), kind, 1);
        });
        return spent;
    };
    for (int point = 0; point < 4; ++point)
        ASSERT_TRUE(spend("Cleric", Kind::ClassSkill).done);
    for (const double ranks : { 4.5, 5.0 }) {
        const CharacterAdvancement::SkillSpending spent = spend("Fighter", Kind::CrossClass);
        EXPECT_TRUE(spent.done) << spent.message.toStdString();
        EXPECT_EQ(spent.ranks, ranks);
    }
    const CharacterAdvancement::SkillSpending over = spend("Fighter", Kind::CrossClass);
    EXPECT_FALSE(over.done);
    EXPECT_EQ(over.message, "At level 2 a skill can have at most 5 ranks.");
}

TEST_F(CharacterScreensTest, TheFeatsAClassGivesMeetPrerequisites)
{
    struct Case
    {
        const char *className;
        const char *feat;
        int status; // 0 can be taken, 1 had, 2 not qualified
    };
    const Case cases[] = {
        { "Fighter", "Armor Proficiency (Medium)", 1 },
        { "Fighter", "Armor Proficiency (Heavy)", 1 },
        { "Fighter", "Improved Shield Bash", 0 },
        { "Fighter", "Tower Shield Proficiency", 1 },
        { "Fighter", "Martial Weapon Proficiency", 1 },
        { "Rogue", "Armor Proficiency (Light)", 1 },
        { "Rogue", "Armor Proficiency (Medium)", 0 },
        { "Rogue", "Armor Proficiency (Heavy)", 2 },
        { "Rogue", "Improved Shield Bash", 2 },
        { "Wizard", "Armor Proficiency (Medium)", 2 },
        { "Wizard", "Improved Shield Bash", 2 },
    };
    QHash<QString, int> characters;
    for (const char *className : { "Fighter", "Rogue", "Wizard" }) {
        const QString name = QStringLiteral("Proficient %1").arg(QLatin1String(className));
        characters.insert(QLatin1String(className), makeCharacter(name, QLatin1String(className)));
        ASSERT_GT(characters.value(QLatin1String(className)), 0);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.className) + ": " + c.feat);
        const int id = characters.value(QLatin1String(c.className));
        manager->SetCurrentCreature(id);
        TformLevelUp *screen = ShowLevelUp();
        ASSERT_TRUE(screen);
        screen->timerTimer();
        ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QLatin1String(c.feat)));
        EXPECT_EQ(screen->FeatStatus(screen->grdFeats->currentRow()), c.status);
        // What the class gives is not a feat the character spent.
        EXPECT_EQ(being("Feats_spent").toInt(), 0);
    }
    // A fighter level taken by the rogue gives heavy armour at once.
    manager->SetCurrentCreature(characters.value(QStringLiteral("Rogue")));
    TformLevelUp *screen = ShowLevelUp();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->SelectRow(screen->grdClass, QStringLiteral("Fighter")));
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes).expect(DialogKind::Window, DialogResult::Ok);
        screen->butLevelAdd->click();
    }
    screen->timerTimer();
    ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QStringLiteral("Armor Proficiency (Heavy)")));
    EXPECT_EQ(screen->FeatStatus(screen->grdFeats->currentRow()), 1);
}

// A feat the class gives is had: taking it again, or for the sub-type the class gives it for, is refused
// as a duplicate and nothing is written or spent.
TEST_F(CharacterScreensTest, AFeatTheClassGivesIsNotTakenAgain)
{
    const int id = makeCharacter(QStringLiteral("Shieldbearer"), QStringLiteral("Fighter"));
    ASSERT_GT(id, 0);
    TformLevelUp *screen = ShowLevelUp();
    ASSERT_TRUE(screen);
    screen->timerTimer();
    const QString feats = QStringLiteral("select count(*) from char_feats where char_id = :id");
    ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QStringLiteral("Tower Shield Proficiency")));
    ASSERT_EQ(screen->FeatStatus(screen->grdFeats->currentRow()), 1);
    takeTheFeatAgain(screen);
    EXPECT_EQ(count(feats, { { "id", id } }), 0);
    EXPECT_EQ(being("Feats_spent").toInt(), 0);
    EXPECT_FALSE(CharacterAdvancement::AddFeat(
        dmDb->tabFeatLookup->Locate(QStringLiteral("Name"), QStringLiteral("Martial Weapon Proficiency"))
            ? dmDb->tabFeatLookup->FieldByName(QStringLiteral("ID"))->AsInteger()
            : -1,
        QStringLiteral("all")));
    EXPECT_EQ(count(feats, { { "id", id } }), 0);
}

// A sub-type typed for one feat does not pass to the next: a feat without sub-types is taken with none.
TEST_F(CharacterScreensTest, AFeatsSubTypeDoesNotPassToTheNextFeat)
{
    const int id = makeCharacter(QStringLiteral("Ulric"), QStringLiteral("Fighter"));
    ASSERT_GT(id, 0);
    TformLevelUp *screen = ShowLevelUp();
    ASSERT_TRUE(screen);
    screen->timerTimer();
    ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QStringLiteral("Weapon Focus")));
    EXPECT_TRUE(screen->cmbSubFeat->isEnabled());
    screen->cmbSubFeat->setEditText(QStringLiteral("Longsword"));
    ASSERT_TRUE(screen->SelectRow(screen->grdFeats, QStringLiteral("Alertness")));
    EXPECT_FALSE(screen->cmbSubFeat->isEnabled());
    EXPECT_EQ(screen->cmbSubFeat->currentText(), "");
    {
        DialogHook hook;
        screen->butFeatAdd->click();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from char_feats c join feats f on f.ID = c.feat_id where "
                                   "c.char_id = :id and f.name = 'Alertness' and coalesce(c.SubType, '') = ''"),
                  { { "id", id } }),
        1);
}

TEST_F(CharacterScreensTest, CancellingTheWizardRemovesTheNewCreature)
{
    const int before = count(QStringLiteral("select count(*) from being"));
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    wizard->nextButtons.at(0)->click();
    type(wizard, "dbName", QStringLiteral("Never Was"));
    wizard->nextButtons.at(1)->click();
    wizard->butClose->click();
    EXPECT_EQ(TformAddCreature::Finish(wizard->ModalResult()), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from being")), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from being where Name = 'Never Was'")), 0);
}

TEST_F(CharacterScreensTest, TheValueListsShowTheirTextsAndStoreTheirValues)
{
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    auto *party = wizard->findChild<ValueListComboBox *>(QStringLiteral("cmbPlayerEncounter"));
    ASSERT_TRUE(party);
    EXPECT_EQ(party->itemText(0), "Character Party");
    party->setCurrentIndex(1);
    emit party->activated(1);
    EXPECT_EQ(being("PlayerEncounter").toInt(), 11);
    // The age is a radio group, one button a category.
    EXPECT_EQ(wizard->findChild<ValueListComboBox *>(QStringLiteral("cmbAgeCategory")), nullptr);
    auto *age = wizard->findChild<TDBRadioGroup *>(QStringLiteral("grpAgeCategory"));
    ASSERT_TRUE(age);
    EXPECT_EQ(age->title(), "Age");
    EXPECT_EQ(age->Items(), (QStringList { "Adult", "Middle Age", "Old", "Venerable" }));
    dmDb->tabBeing->FieldByName(QStringLiteral("AgeCategory"))->SetAsInteger(2);
    EXPECT_EQ(age->ItemIndex(), 2);
    age->Button(3)->click();
    EXPECT_EQ(being("AgeCategory").toInt(), 3);
    wizard->butClose->click();
    TformAddCreature::Finish(wizard->ModalResult());
}

TEST_F(CharacterScreensTest, TheWizardShowsMapAdventureAndClassFlagsAsNamesAndEachPagesOwnText)
{
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    {
        DbEnsureEditable editable(dmDb->tabBeing);
        dmDb->tabBeing->FieldByName(QStringLiteral("Id_map"))->SetAsInteger(1);
        dmDb->tabBeing->FieldByName(QStringLiteral("Id_adventure"))->SetAsInteger(1);
    }
    auto *map = wizard->findChild<QComboBox *>(QStringLiteral("cmbId_map"));
    auto *adventure = wizard->findChild<QComboBox *>(QStringLiteral("cmbId_adventure"));
    ASSERT_TRUE(map && adventure);
    EXPECT_EQ(map->currentText(), "Thorn Hill");
    EXPECT_EQ(adventure->currentText(), "The Barrow on Thorn Hill");
    auto *classes = wizard->findChild<QorDBgrid *>(QStringLiteral("gridClasses"));
    ASSERT_TRUE(classes);
    EXPECT_EQ(classes->Col(3)->ControlType(), TtsControlType::ctCheck) << "Can Advance is ticked, not \"true\"";
    // The attack's weapons are shown by name; their record IDs are no column of their own.
    auto *weapons = wizard->findChild<QorDBgrid *>(QStringLiteral("gridWeapons"));
    ASSERT_TRUE(weapons);
    for (int col = 1; col <= weapons->Cols(); ++col)
        EXPECT_NE(weapons->Col(col)->FieldName().toLower(), QStringLiteral("weaponid"));
    // Each page opens with its own instruction, word for word (the wizard's texts keep their line ends).
    QStringList texts;
    QString redText;
    for (const QLabel *label : wizard->findChildren<QLabel *>()) {
        texts.append(label->text());
        if (label->styleSheet().contains(QLatin1String("red")))
            redText = label->text();
    }
    const char *const instructions[] = {
        "\r\nFirst decide if you only want Player Character races available.\r\n\r\nIf so, you can only "
        "choose "
        "from the PC races. You also won't get any racial HitDice.",
        "Enter a Name and Race before continuing.\r\nTick \"Use Player Character Races\" on the first page "
        "to "
        "keep racial Hitdice out of the hitpoints.",
        "Set the abilites before continuing.\r\nEither edit, or use the selected dice rolling method.\r\n ",
        "These details relate to creating creatures within an adventure or encounter.\r\nIf you're simply "
        "creating your own characters, set adventure to \"none\", and ignore these details.\r\n ",
        "Use the \"Level Up\" button to correctly add class levels, feats, skill points, and bonus ability "
        "points.",
        "Add any required items (including weapons and armor) before continuing.\r\nUse \"Details\" to view "
        "items in detail, and add any magical/masterwork effects.",
        "\r\nUse the \"Level Up\" on the \"Classes\" tab button for proper development if adding skills.",
        "\r\nUse the \"Level Up\" on the \"Classes\" tab button for proper development if adding feats.",
    };
    for (const char *instruction : instructions)
        EXPECT_TRUE(texts.contains(QString::fromUtf8(instruction))) << instruction;
    EXPECT_EQ(redText, QStringLiteral("(Select the Name and Race above)"));
    // The red line asks only while the name or the race is missing.
    EXPECT_FALSE(wizard->lblNameRaceHint->isHidden());
    {
        DbEnsureEditable editable(dmDb->tabBeing);
        dmDb->tabBeing->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Brenna"));
        dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(0);
    }
    EXPECT_FALSE(wizard->lblNameRaceHint->isHidden()) << "no race yet";
    {
        DbEnsureEditable editable(dmDb->tabBeing);
        dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(1);
    }
    EXPECT_TRUE(wizard->lblNameRaceHint->isHidden());
    wizard->butClose->click();
    TformAddCreature::Finish(wizard->ModalResult());
}

// The name page asks for the name first: typing goes into it.
TEST_F(CharacterScreensTest, TheWizardsNamePageStartsInTheName)
{
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    next(wizard);
    ASSERT_EQ(wizard->pageMain->tabText(wizard->pageMain->currentIndex()), "2. Name/Race");
    EXPECT_EQ(wizard->focusWidget(), wizard->findChild<QWidget *>(QStringLiteral("dbName")))
        << (wizard->focusWidget() ? wizard->focusWidget()->objectName().toStdString() : "none");
    wizard->butClose->click();
    TformAddCreature::Finish(wizard->ModalResult());
}

TEST_F(CharacterScreensTest, PlayerCharacterRacesMoveACreatureOfAnotherRaceToTheFirstOne)
{
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(101); // Kobold
    wizard->FilterPlayerRaces(true);
    EXPECT_EQ(being("race_id").toInt(), 2) << "Dwarf, the first player race by name";
    dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(1); // Human
    wizard->FilterPlayerRaces(true);
    EXPECT_EQ(being("race_id").toInt(), 1);
    wizard->butClose->click();
    TformAddCreature::Finish(wizard->ModalResult());
    EXPECT_FALSE(dmDb->tabRace->Filtered()) << "the filter ends with the wizard";
}

// Choosing a group gives the creature its race's defaults; with "Use Racial Average" also the race's
// own scores, the rolls staying as they were. A race that gives no scores of its own (the dwarf) leaves
// the creature's.
TEST_F(CharacterScreensTest, ChoosingAGroupCopiesTheRaceDefaults)
{
    const struct {
        int race, method, speed, strength, constitution;
    } cases[] = {
        { 2, 0, 20, 12, 7 }, // Dwarf
        { 2, 1, 20, 12, 7 },
        { 101, 0, 30, 9, 10 }, // Kobold
        { 101, 1, 30, 12, 7 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "race " << c.race << ", method " << c.method);
        TformAddCreature *wizard = TformAddCreature::Begin();
        ASSERT_TRUE(wizard);
        dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(c.race);
        dmDb->tabBeing->FieldByName(QStringLiteral("Str_base"))->SetAsInteger(12);
        dmDb->tabBeing->FieldByName(QStringLiteral("Con_base"))->SetAsInteger(7);
        dmDb->tabBeing->FieldByName(QStringLiteral("Str_roll"))->SetAsInteger(14);
        wizard->cmbMethod->setCurrentIndex(c.method);
        wizard->cmbBeingGroupClick();
        EXPECT_EQ(being("Activ").toInt(), 1);
        EXPECT_EQ(being("Speed_base").toInt(), c.speed);
        EXPECT_EQ(being("Str_base").toInt(), c.strength);
        EXPECT_EQ(being("Con_base").toInt(), c.constitution);
        EXPECT_EQ(being("Str_roll").toInt(), 14);
        wizard->butClose->click();
        TformAddCreature::Finish(wizard->ModalResult());
    }
}

TEST_F(CharacterScreensTest, TheWizardRollsAbilitiesAndMovesARollUpOrDown)
{
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    wizard->nextButtons.at(0)->click();
    type(wizard, "dbName", QStringLiteral("Roller"));
    dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(2); // Dwarf: Con +2, Cha -2
    wizard->nextButtons.at(1)->click();
    EXPECT_EQ(wizard->cmbMethod->currentIndex(), 0);
    wizard->butRollClick();
    EXPECT_EQ(being("Str_roll").toInt(), 0) << "the racial average rolls nothing";
    wizard->cmbMethod->setCurrentIndex(2);
    wizard->butRollClick();
    for (const char *ability : { "Str", "Dex", "Con", "Intel", "Wis", "Cha" }) {
        const int roll = being((QByteArray(ability) + "_roll").constData()).toInt();
        EXPECT_GE(roll, 3) << ability;
        EXPECT_LE(roll, 18) << ability;
        EXPECT_EQ(being((QByteArray(ability) + "_base").constData()).toInt(), roll) << ability;
    }
    const int strength = being("Str_roll").toInt();
    wizard->updnClick(QStringLiteral("updnStr"), 1);
    EXPECT_EQ(being("Str_roll").toInt(), strength + 1);
    EXPECT_EQ(being("Str_base").toInt(), strength + 1);
    wizard->updnClick(QStringLiteral("updnStr"), -1);
    EXPECT_EQ(being("Str_base").toInt(), strength);

    TformAbilityScores dialog;
    EXPECT_EQ(dialog.grid->item(0, 1)->text(), QString::number(strength));
    QStringList racial;
    for (int column = 1; column < 7; ++column)
        racial << dialog.grid->item(5, column)->text();
    EXPECT_EQ(racial, (QStringList { "+0", "+0", "+2", "+0", "+0", "-2" }));
    EXPECT_NE(dialog.edPoints->text(), "0");
    wizard->butClose->click();
    TformAddCreature::Finish(wizard->ModalResult());
}

// The abilities page and "Use Racial Average" follow the race chosen, wherever the race table stood
// (here on the ogre of the bestiary): a dwarf gets the average 10 in each score (its +2 Constitution is
// added by the rules), a kobold its race's own scores.
TEST_F(CharacterScreensTest, TheRacialAverageIsTheChosenRacesScores)
{
    ASSERT_TRUE(dmDb->tabRace->Locate(QStringLiteral("ID"), 109));
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    wizard->nextButtons.at(0)->click();
    type(wizard, "dbName", QStringLiteral("Average"));
    dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(2); // Dwarf
    wizard->nextButtons.at(1)->click();
    auto shown = [wizard](const char *name) { return wizard->findChild<QLabel *>(QLatin1String(name))->text(); };
    EXPECT_EQ(shown("txtRaceStr"), "");
    EXPECT_EQ(shown("txtAdjCon"), "+2");
    // The page opens on the method it shows, not on the scores of the race the table stood on.
    for (const char *ability : { "Str_base", "Dex_base", "Con_base", "Intel_base", "Wis_base", "Cha_base" })
        EXPECT_EQ(being(ability).toInt(), 10) << "on arrival: " << ability;
    wizard->cmbMethod->setCurrentIndex(0);
    wizard->butRollClick();
    for (const char *ability : { "Str_base", "Dex_base", "Con_base", "Intel_base", "Wis_base", "Cha_base" })
        EXPECT_EQ(being(ability).toInt(), 10) << ability;
    EXPECT_EQ(being("Str_roll").toInt(), 0) << "the racial average rolls nothing";

    DataSetAction::run([] {
        DbEnsureEditable editable(dmDb->tabBeing);
        dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(101); // Kobold
    });
    wizard->butRollClick();
    EXPECT_EQ(shown("txtRaceStr"), "9");
    const int kobold[] = { 9, 13, 10, 10, 9, 8 };
    int at = 0;
    for (const char *ability : { "Str_base", "Dex_base", "Con_base", "Intel_base", "Wis_base", "Cha_base" })
        EXPECT_EQ(being(ability).toInt(), kobold[at++]) << ability;
    wizard->butClose->click();
    TformAddCreature::Finish(wizard->ModalResult());
}

// A race names its adjustments (the dwarf's Con +2, Cha -2: the rules add them) or, as a monster race does, keeps
// them in its scores: the gnoll's Str 15, Dex 10, Con 13, Int 8, Wis 11, Cha 8 are +4 Str, +2 Con, -2 Int, -2 Cha
// on 10 or 11. The abilities page shows them either way; rolled scores take a monster race's, and its racial
// average stays its own scores.
TEST_F(CharacterScreensTest, AMonsterRacesAdjustmentsAreReadOffItsScoresShownAndAddedToRolls)
{
    const struct
    {
        const char *race;
        int id;
        QStringList shown;
        int rolledTakes[6], average[6];
    } cases[] = {
        { "Dwarf", 2, { "+0", "+0", "+2", "+0", "+0", "-2" }, { 0, 0, 0, 0, 0, 0 }, { 10, 10, 10, 10, 10, 10 } },
        { "Gnoll", 105, { "+4", "+0", "+2", "-2", "+0", "-2" }, { 4, 0, 2, -2, 0, -2 }, { 15, 10, 13, 8, 11, 8 } },
        // Built on the elite array as a warrior: its scores do not tell its adjustments, its race's text does.
        { "Kobold", 101, { "-4", "+2", "-2", "+0", "+0", "+0" }, { -4, 2, -2, 0, 0, 0 }, { 9, 13, 10, 10, 9, 8 } },
    };
    const char *abilities[] = { "Str", "Dex", "Con", "Intel", "Wis", "Cha" };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.race);
        TformAddCreature *wizard = TformAddCreature::Begin();
        ASSERT_TRUE(wizard);
        wizard->nextButtons.at(0)->click();
        type(wizard, "dbName", QLatin1String(c.race));
        dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(c.id);
        wizard->nextButtons.at(1)->click();
        QStringList shown;
        for (const char *ability : abilities)
            shown << wizard->findChild<QLabel *>(QStringLiteral("txtAdj") + QLatin1String(ability))->text();
        EXPECT_EQ(shown, c.shown);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(being((QByteArray(abilities[i]) + "_base").constData()).toInt(), c.average[i]) << abilities[i];
        for (const int method : { 1, 2 }) {
            wizard->cmbMethod->setCurrentIndex(method);
            wizard->butRollClick();
            for (int i = 0; i < 6; ++i) {
                const int roll = being((QByteArray(abilities[i]) + "_roll").constData()).toInt();
                EXPECT_EQ(being((QByteArray(abilities[i]) + "_base").constData()).toInt(), roll + c.rolledTakes[i])
                    << "method " << method << ", " << abilities[i];
            }
        }
        TformAbilityScores dialog;
        QStringList racial;
        for (int column = 1; column < 7; ++column)
            racial << dialog.grid->item(5, column)->text();
        EXPECT_EQ(racial, c.shown);
        wizard->butClose->click();
        TformAddCreature::Finish(wizard->ModalResult());
    }
}

// The shipped monster races' adjustments as the d20 rules state them for each kind as a character; a kind
// the rules state none for reads them off its scores (the wolf's Str 13 is 11 + 2).
TEST_F(CharacterScreensTest, TheShippedMonsterRacesHaveTheRulesRacialAdjustments)
{
    const struct
    {
        const char *race;
        QString adjustments; // Str:Dex:Con:Int:Wis:Cha
    } cases[] = {
        { "Kobold", "-4:2:-2:0:0:0" },
        { "Goblin", "-2:2:0:0:0:-2" },
        { "Orc", "4:0:0:-2:-2:-2" },
        { "Hobgoblin", "0:2:2:0:0:0" },
        { "Gnoll", "4:0:2:-2:0:-2" },
        { "Lizardfolk", "2:0:2:-2:0:0" },
        { "Troglodyte", "0:-2:4:-2:0:0" },
        { "Bugbear", "4:2:2:0:0:-2" },
        { "Ogre", "10:-2:4:-4:0:-4" },
        { "Minotaur", "8:0:4:-4:0:-2" },
        { "Gargoyle", "4:4:8:-4:0:-4" },
        { "Troll", "12:4:12:-4:-2:-4" },
        { "Hill giant", "14:-2:8:-4:0:-4" },
        { "Wolf", "2:4:4:-8:2:-4" },
        { "Dwarf", "0:0:2:0:0:-2" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.race);
        TQuery query;
        query.SetDatabase(dmDb->db);
        TdmDb::SetQuery(&query, QStringLiteral("select ID from race where Name = :name"),
            { { QStringLiteral("name"), QLatin1String(c.race) } });
        query.Open();
        ASSERT_FALSE(query.Eof());
        QVariant adjustments;
        ASSERT_TRUE(manager->RunScript(
            QStringLiteral("g_raceAbilityAdjustments(%1)").arg(query.Fields().at(0)->AsInteger()), &adjustments));
        EXPECT_EQ(adjustments.toString(), c.adjustments);
    }
}

TEST_F(CharacterScreensTest, TheAbilityScoresDialogShowsAndSwapsRolls)
{
    manager->SetCurrentCreature(2001);
    {
        DbEnsureEditable editable(dmDb->tabBeing);
        dmDb->tabBeing->FieldByName(QStringLiteral("Str_roll"))->SetAsInteger(15);
        dmDb->tabBeing->FieldByName(QStringLiteral("Dex_roll"))->SetAsInteger(9);
    }
    TformAbilityScores dialog;
    EXPECT_EQ(dialog.windowTitle(), "Ability Scores");
    EXPECT_EQ(dialog.grid->item(0, 0)->text(), "Dice Roll");
    EXPECT_EQ(dialog.grid->item(6, 0)->text(), "Racial Avg.");
    EXPECT_EQ(dialog.grid->item(0, 1)->text(), "15");
    EXPECT_EQ(dialog.grid->item(0, 2)->text(), "9");
    EXPECT_FALSE(dialog.DropRoll(0, 1, 1, 2)) << "onto the levels row";
    EXPECT_FALSE(dialog.DropRoll(0, 1, 0, 0)) << "onto the Type column";
    const int strength = being("Str_base").toInt();
    const int dexterity = being("Dex_base").toInt();
    EXPECT_TRUE(dialog.DropRoll(0, 1, 0, 2));
    EXPECT_EQ(being("Str_roll").toInt(), 9);
    EXPECT_EQ(being("Dex_roll").toInt(), 15);
    // The scores move with their rolls, in the record and after a recalculation.
    EXPECT_EQ(being("Str_base").toInt(), strength - 6);
    EXPECT_EQ(being("Dex_base").toInt(), dexterity + 6);
    RecalcQueue::Program().SetFlags(2001, 0xFFFFFFFFu, true);
    RecalcQueue::Program().Recalculate(2001);
    EXPECT_EQ(being("Str_base").toInt(), strength - 6);

    // A level adjustment set with the spin buttons is kept in the creature's variables, signed.
    const QModelIndex levelsStr = dialog.grid->model()->index(1, 1);
    QAbstractItemDelegate *delegate = dialog.grid->itemDelegateForRow(1);
    std::unique_ptr<QWidget> editor(delegate->createEditor(dialog.grid, {}, levelsStr));
    auto *spin = qobject_cast<QSpinBox *>(editor.get());
    ASSERT_TRUE(spin);
    spin->setValue(2);
    delegate->setModelData(spin, dialog.grid->model(), levelsStr);
    EXPECT_EQ(dialog.grid->item(1, 1)->text(), "+2");
    QVariant kept;
    manager->RunScript(
        QStringLiteral("global.Creatures.getRecord(2001).getVar('V_Keep_AbilityLevels')"), &kept);
    EXPECT_EQ(kept.toString(), "+2:+0:+0:+0:+0:+0");
    // The kept adjustment reaches the creature's Vars memo with its next recalculation.
    RecalcQueue::Program().Recalculate(2001);
    EXPECT_TRUE(being("Vars").toString().contains(QStringLiteral("V_Keep_AbilityLevels")));
}

// A roll dragged onto another roll swaps them: the drag begins after a move of 4 pixels and its cursor
// tells whether the cell under it takes the roll; only a roll onto another roll is taken.
TEST_F(CharacterScreensTest, ARollIsDraggedOntoAnotherRoll)
{
    manager->SetCurrentCreature(2001);
    TformAbilityScores dialog;
    dialog.show();
    QWidget *viewport = dialog.grid->viewport();
    const struct {
        const char *what;
        int fromRow, fromColumn, toRow, toColumn;
        QPoint firstMove;
        Qt::CursorShape during;
        bool swaps;
    } cases[] = {
        { "onto another roll", 0, 1, 0, 2, { 4, 0 }, Qt::DragMoveCursor, true },
        { "moved 3 pixels only", 0, 1, 0, 1, { 2, 1 }, Qt::ArrowCursor, false },
        { "onto the levels row", 0, 1, 1, 2, { 0, 4 }, Qt::ForbiddenCursor, false },
        { "back onto itself", 0, 1, 0, 1, { 4, 0 }, Qt::ForbiddenCursor, false },
        { "a level adjustment onto a roll", 1, 1, 0, 2, { 4, 0 }, Qt::ArrowCursor, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            DbEnsureEditable editable(dmDb->tabBeing);
            dmDb->tabBeing->FieldByName(QStringLiteral("Str_roll"))->SetAsInteger(15);
            dmDb->tabBeing->FieldByName(QStringLiteral("Dex_roll"))->SetAsInteger(9);
        }
        dialog.LoadAbilityRolls();
        const QPoint from = dialog.grid->visualItemRect(dialog.grid->item(c.fromRow, c.fromColumn)).center();
        const QPoint to = c.toRow == c.fromRow && c.toColumn == c.fromColumn
            ? from + c.firstMove
            : dialog.grid->visualItemRect(dialog.grid->item(c.toRow, c.toColumn)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, from + c.firstMove);
        QTest::mouseMove(viewport, to);
        EXPECT_EQ(viewport->cursor().shape(), c.during);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor) << "the drag's cursor ends with it";
        EXPECT_EQ(being("Str_roll").toInt(), c.swaps ? 9 : 15);
        EXPECT_EQ(being("Dex_roll").toInt(), c.swaps ? 15 : 9);
    }
}

// A roll written into the creature's fields (as the dialog writes its edits) moves the score before
// adjustments when the table is loaded next; a score written along with its roll stays as written.
TEST_F(CharacterScreensTest, ARollWrittenIntoTheCreatureMovesItsScoreWithIt)
{
    manager->SetCurrentCreature(2001);
    TformAbilityScores dialog;
    const int roll = being("Wis_roll").toInt();
    const int score = being("Wis_base").toInt();
    auto write = [](const char *name, int value) {
        DbEnsureEditable editable(dmDb->tabBeing);
        dmDb->tabBeing->FieldByName(QLatin1String(name))->SetAsInteger(value);
    };
    write("Wis_roll", roll + 3);
    dialog.LoadAbilityRolls();
    EXPECT_EQ(dialog.grid->item(0, 5)->text(), QString::number(roll + 3));
    EXPECT_EQ(being("Wis_base").toInt(), score + 3);
    EXPECT_EQ(being("Wis_roll").toInt(), roll + 3);

    {
        DbEnsureEditable editable(dmDb->tabBeing);
        dmDb->tabBeing->FieldByName(QStringLiteral("Wis_roll"))->SetAsInteger(roll);
        dmDb->tabBeing->FieldByName(QStringLiteral("Wis_base"))->SetAsInteger(14);
    }
    dialog.LoadAbilityRolls();
    EXPECT_EQ(being("Wis_base").toInt(), 14);
    EXPECT_EQ(being("Wis_roll").toInt(), roll);
}

TEST_F(CharacterScreensTest, ClassSkillsAreMovedInMemoryAndSavedIntoTheClassVars)
{
    auto *screen = qobject_cast<TformClassSkills *>(
        ScreenService::ShowScreen(QStringLiteral("TformClassSkills"), false, true));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->windowTitle(), "Class Skills");
    ASSERT_TRUE(dbCreature->tabCls->Locate(QStringLiteral("Name"), QStringLiteral("Fighter")));
    EXPECT_EQ(screen->edName->text(), "Fighter");
    ASSERT_FALSE(screen->lstClass->findItems(QStringLiteral("Climb"), Qt::MatchExactly).isEmpty());
    ASSERT_FALSE(screen->lstCross->findItems(QStringLiteral("Hide"), Qt::MatchExactly).isEmpty());
    screen->lstCross->findItems(QStringLiteral("Hide"), Qt::MatchExactly).first()->setSelected(true);
    screen->findChild<QPushButton *>(QStringLiteral("butCrossToClass"))->click();
    EXPECT_TRUE(screen->ListsModified);
    // Another class and back: the move is kept in memory; nothing is written before saving.
    ASSERT_TRUE(dbCreature->tabCls->Locate(QStringLiteral("Name"), QStringLiteral("Rogue")));
    ASSERT_TRUE(dbCreature->tabCls->Locate(QStringLiteral("Name"), QStringLiteral("Fighter")));
    EXPECT_FALSE(screen->lstClass->findItems(QStringLiteral("Hide"), Qt::MatchExactly).isEmpty());
    auto fighterVars = [] {
        TQuery query;
        query.SetDatabase(dmDb->db);
        TdmDb::SetQuery(&query, QStringLiteral("select Vars from classes where name = 'Fighter'"));
        query.Open();
        return VarsMemo(query.Fields().first()->AsString());
    };
    EXPECT_FALSE(fighterVars().value(QStringLiteral("V_Class")).contains(QStringLiteral(":Hide:")));
    screen->butSave->click();
    EXPECT_TRUE(fighterVars().value(QStringLiteral("V_Class")).contains(QStringLiteral(":Hide:")));
    EXPECT_FALSE(fighterVars().value(QStringLiteral("V_Cross")).contains(QStringLiteral(":Hide:")));
    EXPECT_FALSE(fighterVars().value(QStringLiteral("V_Proficiency")).isEmpty()) << "other lines stay";

    // By skill: the classes of a skill; moving a class carries the skill into that class's texts.
    screen->cmbBy->setCurrentIndex(1);
    EXPECT_EQ(screen->labAvail->text(), "Unassigned Classes");
    ASSERT_TRUE(dmDb->tabSkillLookup->Locate(QStringLiteral("Name"), QStringLiteral("Swim")));
    EXPECT_EQ(screen->edName->text(), "Swim");
    ASSERT_FALSE(screen->lstCross->findItems(QStringLiteral("Wizard"), Qt::MatchExactly).isEmpty());
    screen->lstCross->findItems(QStringLiteral("Wizard"), Qt::MatchExactly).first()->setSelected(true);
    screen->findChild<QPushButton *>(QStringLiteral("butCrossToClass"))->click();
    ASSERT_TRUE(dmDb->tabSkillLookup->Locate(QStringLiteral("Name"), QStringLiteral("Climb")));
    const SkillType wizard = screen->lstClasses.value(QStringLiteral("Wizard"));
    EXPECT_TRUE(ClassSkillText::Contains(wizard.ClassSkills, QStringLiteral("Swim")));
    EXPECT_FALSE(ClassSkillText::Contains(wizard.CrossSkills, QStringLiteral("Swim")));
    // Cancel drops what was not saved.
    screen->butCancel->click();
    EXPECT_FALSE(ClassSkillText::Contains(
        screen->lstClasses.value(QStringLiteral("Wizard")).ClassSkills, QStringLiteral("Swim")));
}

} // namespace
