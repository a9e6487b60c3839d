// The add-creature wizard as the user runs it: modal over the main window, its level-up and attacks
// screens opened from its pages, and what the next start does with a wizard a run never finished.

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsDBGrid.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/campaign/screens/CampaignScreens.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/creatures/DefaultClassLevel.h"
#include "qordesk/creatures/WeaponChoice.h"
#include "qordesk/creatures/screens/TformAddCreature.h"
#include "qordesk/creatures/screens/TformCreatureAttacks.h"
#include "qordesk/creatures/screens/TformCreatures.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/creatures/screens/TformItemSelect.h"
#include "qordesk/creatures/screens/TformLevelUp.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "tests/qordesk/creatures/screens/FirstStartProgram.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <deque>
#include <gtest/gtest.h>

namespace {

int count(const QString &sql, int id)
{
    TQuery query;
    query.SetDatabase(dmDb->db);
    TdmDb::SetQuery(&query, sql, { { QStringLiteral("id"), id } });
    query.Open();
    return query.Fields().first()->AsInteger();
}

QString stored(const char *field, int id)
{
    TQuery query;
    query.SetDatabase(dmDb->db);
    TdmDb::SetQuery(&query, QStringLiteral("select %1 from being where ID = :id").arg(QLatin1String(field)),
        { { QStringLiteral("id"), id } });
    query.Open();
    return query.Eof() ? QStringLiteral("(no creature)") : query.Fields().first()->AsString();
}

TField *field(TDataSet *dataSet, const char *name)
{
    return dataSet->FieldByName(QLatin1String(name));
}

int creatures(int id)
{
    return count(QStringLiteral("select count(*) from being where ID = :id"), id);
}

class WizardRunTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FirstStartProgram::Start()); }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    // Types into a data-aware edit of the wizard and leaves it, as the user would.
    static void type(QWidget *window, const char *name, const QString &text)
    {
        FirstStartProgram::Type(window, name, text);
    }
    static void next()
    {
        formAddCreature->nextButtons.at(formAddCreature->pageMain->currentIndex())->click();
    }
    // A wizard begun on a creature with the name, its race chosen in the race list as the user does.
    static void beginWithRace(const char *name, int raceId, int &id)
    {
        TformAddCreature *wizard = TformAddCreature::Begin();
        ASSERT_TRUE(wizard);
        id = wizard->CreatureId();
        next();
        type(wizard, "dbName", QLatin1String(name));
        auto *race = wizard->findChild<TDBLookupComboBox *>(QStringLiteral("cmbRace"));
        ASSERT_TRUE(race);
        const int index = race->findData(raceId);
        ASSERT_GE(index, 0);
        race->setCurrentIndex(index);
        emit race->activated(index);
    }
    // The first pages: a human with a name, average scores, up to the classes page.
    static void fillFirstPages(const QString &name)
    {
        formAddCreature->chkPureCharacter->click();
        next();
        type(formAddCreature, "dbName", name);
        dmDb->tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(1);
        next();
        for (const char *edit : { "dbStr_base", "dbDex_base", "dbCon_base", "dbIntel_base", "dbWis_base",
                 "dbCha_base" })
            type(formAddCreature, edit, QStringLiteral("12"));
        next();
        next();
    }

    // Runs the steps one per turn of the wizard's own event loop, so that what a step frees later (a
    // closed screen) is freed between steps, as between the user's clicks.
    static void runSteps(std::deque<std::function<void()>> steps)
    {
        runNext(std::make_shared<std::deque<std::function<void()>>>(std::move(steps)));
    }

    // Each turn queues the next one afresh: a turn that held itself would never be freed.
    static void runNext(const std::shared_ptr<std::deque<std::function<void()>>> &pending)
    {
        QTimer::singleShot(0, formMain, [pending] {
            if (pending->empty() || !formAddCreature)
                return;
            const std::function<void()> step = pending->front();
            pending->pop_front();
            step();
            runNext(pending);
        });
    }
};

TEST_F(WizardRunTest, LevelUpThenTheAttacksScreenAddsAnAttackWhileTheWizardIsModal)
{
    DialogHook hook;
    // The new attack's weapon row is stored, its item left to choose later.
    WeaponChoice::Install([](TDataSet *weapons) {
        weapons->Post();
        return 0;
    });
    int creatureId = 0;
    int attacksSeen = -1;
    runSteps({
        [&] {
            ASSERT_TRUE(formAddCreature);
            EXPECT_EQ(formAddCreature->windowModality(), Qt::ApplicationModal);
            creatureId = formAddCreature->CreatureId();
            fillFirstPages(QStringLiteral("Walked Fighter"));
        },
        [] { formAddCreature->butLevelUp->click(); },
        [&] {
            ASSERT_TRUE(formLevelUp);
            EXPECT_TRUE(formLevelUp->isWindow()) << "floats above the wizard";
            EXPECT_TRUE(formLevelUp->SelectRow(formLevelUp->grdClass, QStringLiteral("Fighter")));
            // The walk's creature has no class level yet: its first level is given without a question.
            hook.expect(DialogKind::Window, DialogResult::Ok);
            formLevelUp->butLevelAdd->click();
        },
        [] { formLevelUp->close(); },
        [] {
            EXPECT_FALSE(formLevelUp) << "a closed level-up screen is freed";
            next();
        },
        [] { next(); },
        [&] {
            ASSERT_EQ(formAddCreature->pageMain->tabText(formAddCreature->pageMain->currentIndex()),
                "7. Attacks");
            // The user's work in the attacks screen: it floats above the wizard, not docked in the
            // blocked main window, and "Add New Attack" adds an attack to the wizard's creature.
            hook.expect(DialogKind::Window, [&](const DialogRequest &) {
                auto *screen = qobject_cast<TformCreatureAttacks *>(
                    ScreenService::LiveScreen(QStringLiteral("TformCreatureAttacks")));
                EXPECT_TRUE(screen);
                if (!screen)
                    return DialogResult::Cancel;
                EXPECT_TRUE(screen->isWindow());
                EXPECT_FALSE(QORtoolbar::PrimaryDockSite()->isAncestorOf(screen));
                screen->butAddAttack->click();
                // Choosing the weapon had the creature recalculated, which stored the new attack.
                if (dmDb->tabCreat_Attacks->State() == TDataSetState::dsBrowse)
                    dmDb->tabCreat_Attacks->Edit();
                dmDb->tabCreat_Attacks->FieldByName(QStringLiteral("Desc"))
                    ->SetAsString(QStringLiteral("Longsword"));
                dmDb->tabCreat_Attacks->Post();
                attacksSeen = count(
                    QStringLiteral("select count(*) from creat_attacks where IDbeing = :id"), creatureId);
                screen->close();
                return DialogResult::Ok;
            });
            formAddCreature->findChild<QPushButton *>(QStringLiteral("butAttacks"))->click();
        },
        [] { next(); },
        [] { formAddCreature->butDone->click(); },
    });
    EXPECT_EQ(TformAddCreature::Execute(), 1);
    WeaponChoice::Install(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(hook.pending(), 0);
    ASSERT_GT(creatureId, 0);
    EXPECT_GE(attacksSeen, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from creat_attacks where IDbeing = :id and Desc = "
                                   "'Longsword'"),
                  creatureId),
        1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from char_classes where being_id = :id"), creatureId), 1);
    EXPECT_FALSE(ScreenService::LiveScreen(QStringLiteral("TformCreatureAttacks")));
}

// The items page's "Details" while the wizard is modal: the item editor floats above the wizard on the
// item just added, takes the user's work and is freed when closed.
TEST_F(WizardRunTest, TheItemDetailsFloatAboveTheModalWizardOnTheAddedItem)
{
    DialogHook hook;
    int creatureId = 0;
    bool editorSeen = false;
    runSteps({
        [&] {
            ASSERT_TRUE(formAddCreature);
            creatureId = formAddCreature->CreatureId();
            fillFirstPages(QStringLiteral("Equipped Rogue"));
            next();
            ASSERT_EQ(formAddCreature->pageMain->tabText(formAddCreature->pageMain->currentIndex()),
                "6. Items");
            // "+" opens the selection; the dagger is added with its details shown and closed.
            hook.expect(DialogKind::Window, DialogResult::Ok);
            formAddCreature->findChild<TDBNavigator *>(QStringLiteral("navItems"))
                ->BtnClick(TNavigateBtn::nbInsert);
            auto *selection = qobject_cast<TformItemSelect *>(
                ScreenService::LiveScreen(QStringLiteral("TformItemSelect")));
            ASSERT_TRUE(selection);
            selection->chkShowDetails->setChecked(true);
            EXPECT_TRUE(dmDb->tabItemTypes->Locate(QStringLiteral("Name"), QStringLiteral("Weapon")));
            EXPECT_TRUE(dmDb->tabItems->Locate(QStringLiteral("Name"), QStringLiteral("Dagger")));
            selection->gridItems->ResetRowSelection();
            hook.expect(DialogKind::Window, [](const DialogRequest &) {
                if (formItem)
                    formItem->close();
                return DialogResult::Ok;
            });
            selection->butAdd->click();
            selection->close();
        },
        [&] {
            hook.expect(DialogKind::Window, [&](const DialogRequest &request) {
                EXPECT_EQ(request.text, "TformItem");
                EXPECT_TRUE(formItem);
                if (!formItem)
                    return DialogResult::Cancel;
                editorSeen = true;
                EXPECT_TRUE(formItem->isWindow());
                EXPECT_FALSE(QORtoolbar::PrimaryDockSite()->isAncestorOf(formItem));
                EXPECT_EQ(formItem->ItemSource(), dmAccessDb->dsItemInst);
                EXPECT_EQ(dmDb->tabItemInst->FieldByName(QStringLiteral("Name"))->AsString(), "Dagger");
                formItem->close();
                return DialogResult::Ok;
            });
            formAddCreature->findChild<QPushButton *>(QStringLiteral("butDetails"))->click();
        },
        [] {
            EXPECT_FALSE(formItem) << "a closed item editor is freed";
            next();
        },
        [] { next(); },
        [] { formAddCreature->butDone->click(); },
    });
    EXPECT_EQ(TformAddCreature::Execute(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(hook.pending(), 0);
    EXPECT_TRUE(editorSeen);
    ASSERT_GT(creatureId, 0);
    EXPECT_EQ(count(QStringLiteral(
                        "select count(*) from itemInst where OwnerCreatID = :id and Name = 'Dagger'"),
                  creatureId),
        1);
}


// A wizard left with Close removes its creature and gives the turn of "current" back to the creature that
// had it, so the creature screen opened next shows a creature, not the removed record.
TEST_F(WizardRunTest, AWizardLeftWithCloseMakesTheCreatureBeforeItCurrentAgain)
{
    const int before = dmDb->tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->AsInteger();
    ASSERT_GT(before, 0);
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    const int creatureId = wizard->CreatureId();
    fillFirstPages(QStringLiteral("Left Half Made"));
    ASSERT_EQ(dmDb->tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->AsInteger(), creatureId);

    TformAddCreature::Finish(2);
    EXPECT_EQ(creatures(creatureId), 0);
    EXPECT_EQ(dmDb->tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->AsInteger(), before);
    EXPECT_EQ(dmDb->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger(), before);
}

TEST_F(WizardRunTest, TheOpenSheetNamesTheCreatureTheWizardAdded)
{
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatureShow")));
    auto *sheet = qobject_cast<TformCreatures *>(ScreenService::LiveScreen(QStringLiteral("TformCreatures")));
    ASSERT_TRUE(sheet);
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    const int creatureId = wizard->CreatureId();
    fillFirstPages(QStringLiteral("Sheet Newcomer"));
    TformAddCreature::Finish(1);
    EXPECT_EQ(sheet->nameLookup->KeyValue().toInt(), creatureId);
    EXPECT_EQ(sheet->nameLookup->currentText(), "Sheet Newcomer");
    sheet->close();
}

TEST_F(WizardRunTest, ACreatureTheWizardNeverFinishedIsGoneAtTheNextStart)
{
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    const int creatureId = wizard->CreatureId();
    fillFirstPages(QStringLiteral("Half Made"));
    const int finished = [] {
        // A creature already finished stays whatever happens to the next one.
        TQuery query;
        query.SetDatabase(dmDb->db);
        TdmDb::SetQuery(&query, QStringLiteral("select min(ID) from being"));
        query.Open();
        return query.Fields().first()->AsInteger();
    }();
    ASSERT_EQ(count(QStringLiteral("select count(*) from being where ID = :id and Name = 'Half Made'"),
                  creatureId),
        1)
        << "the wizard's pages have written the creature";

    // The run ends with the wizard open, as a crash would leave it.
    delete wizard;
    BulkCreatureAdd = false;
    AutoBeingUpdate = true;
    ASSERT_TRUE(FirstStartProgram::Restart());

    EXPECT_EQ(creatures(creatureId), 0);
    for (const char *detail : { "select count(*) from char_skills where Creat_ID = :id",
             "select count(*) from char_classes where Being_ID = :id",
             "select count(*) from creat_attacks where IDbeing = :id" })
        EXPECT_EQ(count(QLatin1String(detail), creatureId), 0) << detail;
    EXPECT_EQ(creatures(finished), 1);

    // A wizard that ends normally leaves nothing for the next start to remove.
    TformAddCreature *kept = TformAddCreature::Begin();
    ASSERT_TRUE(kept);
    const int keptId = kept->CreatureId();
    fillFirstPages(QStringLiteral("Whole"));
    EXPECT_EQ(TformAddCreature::Finish(1), 1);
    ASSERT_TRUE(FirstStartProgram::Restart());
    EXPECT_EQ(creatures(keptId), 1);
}

// The wizard's "Creature" report is of the creature being added, whether it is still being inserted or
// already written by a page; the wizard then goes on with that creature as it was, edited again when it
// was being edited, while the creature table still shows every creature.
TEST_F(WizardRunTest, TheWizardsReportIsOfTheCreatureBeingAdded)
{
    const QString output = QDir(manager->WorkingDir()).filePath(QStringLiteral("report_output/Creature.htm"));
    const auto headings = [&output] {
        QFile file(output);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList names;
        static const QRegularExpression heading(QStringLiteral("<h1>([^<]*)</h1>"));
        for (auto match = heading.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();)
            names.append(match.next().captured(1).trimmed());
        return names;
    };
    // The reports window's commands, as the program installs them, and the report's template.
    CampaignScreens::Install();
    const QDir program(manager->WorkingDir());
    ASSERT_TRUE(program.mkpath(QStringLiteral("reports")));
    QFile::remove(program.filePath(QStringLiteral("reports/Creature.htm")));
    ASSERT_TRUE(QFile::copy(QDir(TestFolders::programFolder()).filePath(QStringLiteral("reports/Creature.htm")),
        program.filePath(QStringLiteral("reports/Creature.htm"))));
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    const int creatureId = wizard->CreatureId();
    TTable *being = dmDb->tabBeing;
    ASSERT_EQ(being->State(), TDataSetState::dsInsert);
    field(being, "Name")->SetAsString(QStringLiteral("Reported Newcomer"));

    const struct
    {
        const char *when;
        std::function<void()> before;
    } cases[] = {
        { "still being inserted", [] {} },
        { "written by the pages and edited again", [] { next(); } },
        { "written and not being edited", [being] { being->Post(); } },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.when);
        each.before();
        const TDataSetState state = being->State();
        QFile::remove(output);
        wizard->butReport->trigger();
        EXPECT_EQ(headings(), QStringList({ "Reported Newcomer" }));
        EXPECT_EQ(field(being, "ID")->AsInteger(), creatureId);
        EXPECT_EQ(being->State() == TDataSetState::dsBrowse, state == TDataSetState::dsBrowse);
        EXPECT_GT(being->RecordCount(), 1) << "the table still shows every creature";
        EXPECT_EQ(creatures(creatureId), 1);
    }
    ASSERT_EQ(TformAddCreature::Finish(1), 1);
    EXPECT_EQ(stored("Name", creatureId), QStringLiteral("Reported Newcomer"));
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->inherits("TfrmBrowser"))
            window->close();
}

// The wizard shows no size or speed: its creature has its race's, the last race chosen in the top panel
// or the race it began with, and keeps them over a restart.
// The wizard's scores are held to the sheet's range: a base of 500 or -5 is refused with a message and
// the score stays as it was.
TEST_F(WizardRunTest, AnAbilityScoreOutsideTheSheetsRangeIsRefused)
{
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    next();
    type(wizard, "dbName", QStringLiteral("Range Test"));
    next();
    type(wizard, "dbStr_base", QStringLiteral("12"));
    for (const char *typed : { "500", "-5" }) {
        SCOPED_TRACE(typed);
        DialogHook hook;
        hook.expect(DialogKind::Error, DialogResult::Ok);
        type(wizard, "dbStr_base", QLatin1String(typed));
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_TRUE(hook.shown().first().text.contains(QLatin1String("from 0 to 99"))) << hook.shown().first().text.toStdString();
        EXPECT_EQ(dmDb->tabBeing->FieldByName(QStringLiteral("Str_base"))->AsInteger(), 12);
        QTest::keyClick(wizard->findChild<TDBEdit *>(QStringLiteral("dbStr_base")), Qt::Key_Escape);
    }
    ASSERT_EQ(TformAddCreature::Finish(1), 1);
}

TEST_F(WizardRunTest, TheCreatureHasItsRacesSizeAndSpeed)
{
    struct Case
    {
        const char *name;
        QList<int> racesChosen;
        const char *size;
        const char *speed;
    } const cases[] = {
        { "Chosen Human", { 1 }, "Medium", "30" },
        { "Chosen Dwarf", { 2 }, "Medium", "20" },
        { "Chosen Halfling", { 7 }, "Small", "20" },
        { "Halfling Then Dwarf", { 7, 2 }, "Medium", "20" },
    };
    QList<int> made;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TformAddCreature *wizard = TformAddCreature::Begin();
        ASSERT_TRUE(wizard);
        made.append(wizard->CreatureId());
        next();
        type(wizard, "dbName", QLatin1String(c.name));
        auto *race = wizard->findChild<TDBLookupComboBox *>(QStringLiteral("cmbRace"));
        ASSERT_TRUE(race);
        for (int raceId : c.racesChosen) {
            const int index = race->findData(raceId);
            ASSERT_GE(index, 0);
            race->setCurrentIndex(index);
            emit race->activated(index);
        }
        // Already while the wizard runs, for its level-up and attacks screens.
        EXPECT_EQ(dmDb->tabBeing->FieldByName(QStringLiteral("size"))->AsString(), QLatin1String(c.size));
        ASSERT_EQ(TformAddCreature::Finish(1), 1);
        EXPECT_EQ(stored("size", made.last()), QLatin1String(c.size));
        EXPECT_EQ(stored("Speed_base", made.last()), QLatin1String(c.speed));
    }

    // A race never chosen: the one the wizard began with.
    TformAddCreature *wizard = TformAddCreature::Begin();
    ASSERT_TRUE(wizard);
    const int unchosen = wizard->CreatureId();
    next();
    type(wizard, "dbName", QStringLiteral("Race As Begun"));
    ASSERT_EQ(TformAddCreature::Finish(1), 1);
    TQuery race;
    race.SetDatabase(dmDb->db);
    TdmDb::SetQuery(&race,
        QStringLiteral("select r.Size_base, r.Speed_base from race r join being b on b.race_id = r.ID "
                       "where b.ID = :id"),
        { { QStringLiteral("id"), unchosen } });
    race.Open();
    ASSERT_FALSE(race.Eof());
    ASSERT_FALSE(race.Fields().at(0)->AsString().isEmpty()) << "the starter races have a size";
    EXPECT_EQ(stored("size", unchosen), race.Fields().at(0)->AsString());
    EXPECT_EQ(stored("Speed_base", unchosen), race.Fields().at(1)->AsString());

    ASSERT_TRUE(FirstStartProgram::Restart());
    EXPECT_EQ(stored("size", made.first()), QStringLiteral("Medium"));
    EXPECT_EQ(stored("Speed_base", made.first()), QStringLiteral("30"));
}

// The hit points rolled as the abilities page is left are the creature's base hit points, stored as the
// sheet's "Base" shows them, and its hit points are that base with its Constitution: a gnoll's 2d8 and Con 13
// (+1 a die) give 4 to 18; a wolf's 2d8 and Con 15 (+2 a die) give 6 to 20.
TEST_F(WizardRunTest, TheHitPointsRolledOnLeavingTheAbilitiesPageAreStoredAsItsBase)
{
    const struct
    {
        const char *name;
        int race, conPerDie;
    } cases[] = { { "Rolled gnoll", 105, 1 }, { "Rolled wolf", 110, 2 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int id = 0;
        ASSERT_NO_FATAL_FAILURE(beginWithRace(c.name, c.race, id));
        next();
        next();
        for (const bool finished : { false, true }) {
            SCOPED_TRACE(finished ? "finished" : "on leaving the abilities page");
            if (finished) {
                ASSERT_EQ(TformAddCreature::Finish(1), 1);
            }
            const QString base = stored("HP_base", id);
            ASSERT_FALSE(base.isEmpty()) << "rolled, not left empty";
            EXPECT_GE(base.toInt(), 2);
            EXPECT_LE(base.toInt(), 16);
            EXPECT_EQ(stored("Hp", id).toInt(), base.toInt() + 2 * c.conPerDie);
        }
    }
}

// A creature finished without Level Up has the figures of the rules: one of a race whose hit dice come from
// class levels alone is a 1st-level warrior, as the same race added from the list grid is; a wolf keeps its
// racial dice and takes no class. A creature that has a class keeps it.
// The creature also has what its race lists, given as the race page is left: a goblin's leather, light shield,
// javelins and morningstar (AC 15, morningstar +2, 1d6), a wolf's bite with its Weapon Focus (+3, 1d6+1).
TEST_F(WizardRunTest, ACreatureFinishedWithoutAClassHasTheHitDiceOfTheRules)
{
    struct Case
    {
        const char *name;
        int race;
        const char *givenClass; // a class row the game master added on the classes page
        const char *classes;
        int bab, fort, ref, will, leastHp, mostHp, ac;
        const char *items, *attacks; // item names by ID; each attack's weapons with their figures, by "|"
    } const cases[] = {
        { "Wizard goblin", 102, "", "Warrior1", 1, 3, 1, -1, 2, 9, 15, "Leather armor,Light wooden shield,Javelin,Morningstar",
            "Morningstar +2 1d6|Javelin +3 1d4" },
        { "Wizard half-orc", 6, "", "Warrior1", 1, 2, 0, 0, 1, 8, 10, "", "" },
        { "Wizard wolf", 110, "", "", 1, 5, 5, 1, 6, 20, 14, "Bite", "Bite +3 1d6+1" },
        { "Wizard goblin fighter", 102, "Fighter", "Fighter1", 1, 3, 1, -1, 2, 11, 15,
            "Leather armor,Light wooden shield,Javelin,Morningstar", "Morningstar +2 1d6|Javelin +3 1d4" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int id = 0;
        ASSERT_NO_FATAL_FAILURE(beginWithRace(c.name, c.race, id));
        // On to the abilities page: the racial average.
        next();
        if (*c.givenClass)
            DefaultClassLevel::AppendClass(id, QLatin1String(c.givenClass), 1);
        ASSERT_EQ(TformAddCreature::Finish(1), 1);
        TQuery classes;
        classes.SetDatabase(dmDb->db);
        TdmDb::SetQuery(&classes,
            QStringLiteral("select group_concat(Class_ID || Level) from char_classes where being_id = :id"),
            { { QStringLiteral("id"), id } });
        classes.Open();
        EXPECT_EQ(classes.Fields().at(0)->AsString(), QLatin1String(c.classes));
        EXPECT_EQ(stored("Melee_Base", id).toInt(), c.bab);
        EXPECT_EQ(stored("Fort", id).toInt(), c.fort);
        EXPECT_EQ(stored("Ref", id).toInt(), c.ref);
        EXPECT_EQ(stored("Will", id).toInt(), c.will);
        if (QLatin1String(c.classes) == QLatin1String("Warrior1")) {
            EXPECT_GT(stored("HP_base", id).toInt(), 0) << "the warrior's die rolled";
        }
        EXPECT_GE(stored("Hp", id).toInt(), c.leastHp);
        EXPECT_LE(stored("Hp", id).toInt(), c.mostHp);
        EXPECT_EQ(stored("AC", id).toInt(), c.ac);
        const auto text = [id](const QString &sql) {
            TQuery query;
            query.SetDatabase(dmDb->db);
            TdmDb::SetQuery(&query, sql, { { QStringLiteral("id"), id } });
            query.Open();
            return query.Fields().at(0)->AsString();
        };
        EXPECT_EQ(text(QStringLiteral("select group_concat(Name) from (select Name from itemInst where OwnerCreatID = :id order by ID)")),
            QLatin1String(c.items));
        EXPECT_EQ(text(QStringLiteral("select group_concat(Names, '|') from (select (select group_concat(i.Name || ' ' || "
                                      "w.Melee || ' ' || w.Damage) from creat_attacks_weap w join itemInst i on i.ID = w.WeaponID "
                                      "and i.OwnerCreatID = a.IDbeing where w.AttackID = a.ID and w.BeingID = a.IDbeing) as Names "
                                      "from creat_attacks a where a.IDbeing = :id order by a.ID)")),
            QLatin1String(c.attacks));
    }
}

} // namespace
