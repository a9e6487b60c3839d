// "Manage Encounter", "Add Creatures" and "Generate Encounter" on the starter campaign after a first
// start: the party and generated wolves on their sides, the award, and what a restart finds.

#include "FirstStartProgram.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/EncounterSetup.h"
#include "qordesk/encounters/screens/TformAddCreaturesGrid.h"
#include "qordesk/encounters/screens/TformEncounterStart.h"
#include "qordesk/encounters/screens/TformGenEncounter.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/QorTemplGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

class EncounterManagementTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        CreatureScreens::Install();
        EncounterScreens::Install();
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    static QList<double> stored(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(sql);
        query.Open();
        QList<double> values;
        for (query.First(); !query.Eof(); query.Next())
            values.append(query.Fields().at(0)->AsFloat());
        return values;
    }
    static TformEncounterStart *openWindow()
    {
        EXPECT_TRUE(formMain->ExecuteCommand(QStringLiteral("ActionManage")));
        return formEncounterStart;
    }
    static QStringList names(TQuery &query)
    {
        QStringList found;
        for (query.First(); !query.Eof(); query.Next())
            found.append(query.FieldByName(QStringLiteral("Name"))->AsString());
        return found;
    }
};

TEST_F(EncounterManagementTest, PartyAgainstGeneratedWolvesIsAwardedAndKeptOverARestart)
{
    TformEncounterStart *window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Manage Encounter");
    QStringList pages;
    for (int i = 0; i < window->pagOpt->count(); ++i)
        pages.append(window->pagOpt->tabText(i));
    EXPECT_EQ(pages, (QStringList { "Setup", "Actions", "XP Calc" }));

    // The adventure's groups; the party's group goes to the players.
    EXPECT_TRUE(window->radAdvGrp->isChecked());
    EXPECT_FALSE(window->grpSelectGroup->isVisibleTo(window));
    ASSERT_TRUE(window->qrySrc->Locate(QStringLiteral("Name"), QStringLiteral("The party")));
    window->butAddPlayer->click();
    EXPECT_EQ(window->qryDestPlayer->RecordCount(), 4);

    // Three wolves made in the add-creatures window, on the opponents' side.
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatAddGrid")));
    TformAddCreaturesGrid *adding = formAddCreaturesGrid;
    ASSERT_TRUE(adding);
    EXPECT_EQ(adding->windowTitle(), "Add Creatures");
    {
        DialogHook hook;
        hook.answer(DialogResult::Ok);
        adding->butDoItClick();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().front().text, "You need to add entries first");
    }
    ASSERT_TRUE(adding->AppendRace(110, 3, QStringLiteral("(race and number)")));
    EXPECT_FALSE(adding->AppendRace(987654, 1, QStringLiteral("x")));
    EXPECT_EQ(adding->grid->Cell(TformAddCreaturesGrid::colRace, 1).toString(), "Wolf");
    adding->radEncStatus->button(1)->setChecked(true);
    adding->radEncGroup->button(1)->setChecked(true);
    adding->butDoItClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(formAddCreaturesGrid) << "the window closes once the creatures are made";
    window->RequeryDestinations();
    EXPECT_EQ(names(*window->qryDestAntag), (QStringList { "Wolf (1)", "Wolf (2)", "Wolf (3)" }));
    // The add-creatures window reopens with the side chosen last.
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatAddGrid")));
    ASSERT_TRUE(formAddCreaturesGrid);
    EXPECT_EQ(formAddCreaturesGrid->radEncGroup->checkedId(), 1);
    formAddCreaturesGrid->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Two wolves defeated through the status drop-down's choice.
    for (const char *wolf : { "Wolf (1)", "Wolf (2)" }) {
        ASSERT_TRUE(window->qryDestAntag->Locate(QStringLiteral("Name"), QLatin1String(wolf)));
        window->setStatus(window->grdStatOpp, 2);
    }
    EXPECT_EQ(stored(QStringLiteral("select InEncounter from being where Name like 'Wolf (%' order by Name")),
        (QList<double> { 2, 2, 1 }));

    // The d20 share: a CR 1 wolf is worth 300 to a level 1 party, two of them shared by four.
    window->pagOpt->setCurrentWidget(window->tabEncounterDone);
    window->butRecalc->click();
    EXPECT_EQ(window->edPartyLev->text(), "1");
    EXPECT_EQ(window->edXPtotal->text(), "600");
    EXPECT_EQ(window->edMemberXP->text(), "150");
    EXPECT_TRUE(window->butApply->isEnabled());
    window->butApply->click();
    EXPECT_EQ(stored(QStringLiteral("select Xp from being where ID between 2001 and 2004")),
        (QList<double> { 150, 150, 150, 150 }));

    // The program ends with the window open; the next start makes a new one.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(formEncounterStart);
    ASSERT_TRUE(FirstStartProgram::Restart());
    CreatureScreens::Install();
    EncounterScreens::Install();
    EXPECT_EQ(stored(QStringLiteral("select Xp from being where ID between 2001 and 2004")),
        (QList<double> { 150, 150, 150, 150 }));
    window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->qryDestPlayer->RecordCount(), 4);
    EXPECT_EQ(names(*window->qryDestAntag), (QStringList { "Wolf (1)", "Wolf (2)", "Wolf (3)" }));
    EXPECT_EQ(stored(QStringLiteral("select InEncounter from being where Name like 'Wolf (%' order by Name")),
        (QList<double> { 3, 3, 1 }));
}

TEST_F(EncounterManagementTest, WithoutPlayersApplyIsOffAndAnEmptyAwardIsRefused)
{
    TformEncounterStart *window = openWindow();
    ASSERT_TRUE(window);
    window->butRemoveAllClick(window->butRemoveAllPlayer);
    window->butRecalcClick();
    EXPECT_EQ(window->edMemberXP->text(), "0");
    EXPECT_EQ(window->edPartyLev->text(), "0");
    EXPECT_FALSE(window->butApply->isEnabled());

    // Back with players, an emptied award is refused and marks nothing processed.
    window->radGroupAll->click();
    ASSERT_TRUE(window->qrySrc->Locate(QStringLiteral("Name"), QStringLiteral("The party")));
    window->butAddClick(window->butAddPlayer);
    window->butRecalcClick();
    EXPECT_TRUE(window->butApply->isEnabled());
    const QList<double> before = stored(QStringLiteral("select InEncounter from being order by ID"));
    window->edMemberXP->clear();
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    window->butApplyClick();
    EXPECT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(stored(QStringLiteral("select InEncounter from being order by ID")), before);
}

TEST_F(EncounterManagementTest, AGroupChosenByNameListsItsCreatures)
{
    TformEncounterStart *window = openWindow();
    ASSERT_TRUE(window);
    window->radSelectGroup->click();
    EXPECT_TRUE(window->grpSelectGroup->isVisibleTo(window));
    const int wolves = window->cmbSelectGroup->findText(QStringLiteral("Encounter 1: Wolves on the hill"));
    ASSERT_GE(wolves, 0);
    window->cmbSelectGroup->setCurrentIndex(wolves);
    EXPECT_EQ(names(*window->qrySrc), (QStringList { "Wolf 1", "Wolf 2" }));
    // The first to the opponents; then the opponents' "All" clears them, party 0 included.
    window->qrySrc->First();
    window->butAddClick(window->butAddAntag);
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 1, PlayerEncounter = 0 where ID = 2103"));
    window->RequeryDestinations();
    EXPECT_TRUE(names(*window->qryDestAntag).contains(QStringLiteral("Goblin 1")));
    EXPECT_TRUE(names(*window->qryDestAntag).contains(QStringLiteral("Wolf 1")));
    window->butRemoveAllAnt->click();
    EXPECT_EQ(window->qryDestAntag->RecordCount(), 0);
}

TEST_F(EncounterManagementTest, EnterDamageFromThePopUpWorksOnItsCreature)
{
    TformEncounterStart *window = openWindow();
    ASSERT_TRUE(window);
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 1, PlayerEncounter = 11 where ID = 2107"));
    window->RequeryDestinations();
    window->popupCreature = 2107;
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    window->menuClick(window->menuEnterDamage);
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().front().caption, "Enter Damage") << "the Apply Damage window opens";
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), 2107);
}

TEST_F(EncounterManagementTest, GenerateEncounterCarriesOutItsChoices)
{
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 0, PlayerEncounter = 0"));
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 1, PlayerEncounter = 11 where ID in (2101, 2102)"));
    // Cancel changes nothing but still brings the encounter window.
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        EXPECT_TRUE(formMain->ExecuteCommand(QStringLiteral("EncounterGen")));
        EXPECT_EQ(hook.shown().front().caption, "Generate Encounter");
    }
    ASSERT_TRUE(formEncounterStart);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from being where InEncounter > 0 and PlayerEncounter = 11")),
        (QList<double> { 2 }));

    TformGenEncounter dialog;
    EXPECT_FALSE(dialog.chkClearEncOpponents->isChecked());
    EXPECT_TRUE(dialog.chkInGame->isChecked());
    dialog.chkClearEncOpponents->setChecked(true);
    EncounterSetup::Apply(dialog);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from being where InEncounter > 0 and PlayerEncounter <> 10")),
        (QList<double> { 0 }));
    ASSERT_TRUE(formCreatureListOptions);
    EXPECT_EQ(formCreatureListOptions->cmbBeingView->currentIndex(), 6);
    EXPECT_TRUE(formCreatureListOptions->chkInit->isChecked());
    EXPECT_TRUE(manager->GetOption(QStringLiteral("OptInGame")).toBool());
}

} // namespace
