// "Manage Encounter", "Add Creatures" and "Generate Encounter" on the starter campaign after a first
// start: the party and generated wolves on their sides, the award, and what a restart finds.

#include "FirstStartProgram.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBFilterPanel.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/creatures/screens/EncounterPictures.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"
#include "qordesk/creatures/screens/TfrmCreatureConditions.h"
#include "qordesk/encounters/CreatureRows.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/EncounterSetup.h"
#include "qordesk/encounters/screens/TformAddCreaturesGrid.h"
#include "qordesk/encounters/screens/TformEncounterStart.h"
#include "qordesk/encounters/screens/TformGenEncounter.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformFilter.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/QorTemplGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QPixmap>
#include <tuple>
#include <QTest>
#include <QTimer>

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
    // As the game master does: a click on the creature's "Status" cell opens its drop-down of the four
    // statuses, and a status is chosen from it by its number.
    static void chooseStatus(QorDBgrid *grid, const QString &creature, int status)
    {
        TDataSet *rows = grid->DataSource()->DataSet();
        ASSERT_TRUE(rows->Locate(QStringLiteral("Name"), creature)) << creature.toStdString();
        int column = 0;
        for (int col = 1; col <= grid->Cols(); ++col)
            if (grid->Col(col)->Heading() == QLatin1String("Status"))
                column = col;
        ASSERT_GT(column, 0);
        const QModelIndex cell = grid->model()->index(rows->RecNo() - 1, column - 1);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTest::qWait(50);
        auto *list = grid->viewport()->findChild<QComboBox *>();
        ASSERT_TRUE(list) << "the status cell offers no drop-down";
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->model()->index(2, 1).data().toString(), "Defeated");
        // Each row shows the creature list's picture of its status beside the status's name.
        for (int row = 1; row < 4; ++row)
            EXPECT_EQ(list->model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage(),
                EncounterPictures::Of(row).toImage())
                << row;
        EXPECT_EQ(list->model()->index(3, 1).data().toString(), "Defeated (XP processed)");
        // Each status on one line.
        if (auto *table = qobject_cast<QTableView *>(list->view())) {
            EXPECT_GE(table->columnWidth(1), 130);
            EXPECT_GT(table->columnWidth(1), table->fontMetrics().horizontalAdvance(QStringLiteral("Defeated (XP processed)")));
        }
        // The main window's refreshes meanwhile leave the open drop-down alone.
        QTest::qWait(600);
        ASSERT_TRUE(grid->Editing()) << "the drop-down closed by itself";
        if (QApplication::activePopupWidget()) {
            list->view()->setCurrentIndex(list->model()->index(status, 0));
            QTest::keyClick(list->view(), Qt::Key_Return);
        } else {
            list->setCurrentIndex(status);
            emit list->activated(status);
        }
        QTest::qWait(50);
        EXPECT_FALSE(grid->Editing());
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

    // Made wolves join no group of the party's: the party's group brought in again brings no wolf along.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from being where Name like 'Wolf (%' and group_id in "
                                    "(select group_id from being where PlayerEncounter = 10 and IsPureCharacter)")),
        (QList<double> { 0 }));
    ASSERT_TRUE(window->qrySrc->Locate(QStringLiteral("Name"), QStringLiteral("The party")));
    window->butAddPlayer->click();
    window->RequeryDestinations();
    EXPECT_EQ(window->qryDestPlayer->RecordCount(), 4);
    EXPECT_EQ(names(*window->qryDestAntag), (QStringList { "Wolf (1)", "Wolf (2)", "Wolf (3)" }));

    // Two wolves defeated from the opponents' status drop-down.
    for (const char *wolf : { "Wolf (1)", "Wolf (2)" }) {
        chooseStatus(window->grdStatOpp, QLatin1String(wolf), 2);
        window->RequeryDestinations();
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

// In the add-creatures grid a name and a class with its level are typed; a class chosen from the list
// comes at level 1.
TEST_F(EncounterManagementTest, TheAddCreaturesGridTakesATypedNameAndClassAndAClassChosenFromItsList)
{
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatAddGrid")));
    TformAddCreaturesGrid *adding = formAddCreaturesGrid;
    ASSERT_TRUE(adding);
    formMain->show(); // the window is its page
    ASSERT_TRUE(adding->AppendRace(110, 1, QStringLiteral("(race and number)")));
    QTest::qWait(20);
    TtsGrid *grid = adding->grid;
    const auto edit = [grid](int col) {
        const QModelIndex cell = grid->model()->index(0, col - 1);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QTest::qWait(20);
        return grid->viewport()->findChild<QComboBox *>();
    };
    for (const auto &[col, typed] : { std::pair { int(TformAddCreaturesGrid::colName), "Rex" },
             std::pair { int(TformAddCreaturesGrid::colClasses), "Fighter3" } }) {
        QComboBox *combo = edit(col);
        ASSERT_TRUE(combo && combo->isEditable()) << col;
        EXPECT_FALSE(QApplication::activePopupWidget()) << "the list waits for its button";
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), QLatin1String(typed));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_EQ(grid->Cell(col, 1).toString(), QLatin1String(typed));
    }
    QComboBox *combo = edit(TformAddCreaturesGrid::colClasses);
    ASSERT_TRUE(combo);
    const int fighter = combo->findText(QStringLiteral("Fighter"));
    ASSERT_GE(fighter, 0);
    combo->setCurrentIndex(fighter);
    emit combo->activated(fighter);
    QTest::qWait(20);
    EXPECT_EQ(grid->Cell(TformAddCreaturesGrid::colClasses, 1).toString(), "Fighter1");
    adding->close();
}

// A race found through the search window's filter leaves the race table whole: every row's race is found
// when the creatures are made, the rows before the filter among them.
TEST_F(EncounterManagementTest, ARaceChosenThroughAFilterLeavesEveryRowsRaceFound)
{
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatAddGrid")));
    TformAddCreaturesGrid *adding = formAddCreaturesGrid;
    ASSERT_TRUE(adding);
    adding->butClearClick();
    ASSERT_TRUE(adding->AppendRace(103, 1, QStringLiteral("(race and number)")));
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, [](const DialogRequest &) {
            // The game master types "Gob" into the name entry and takes the goblin.
            TformFilter::Instance()->chkApplyFilter->setChecked(true);
            TformFilter::Instance()->panFilter->SetFieldValue(QStringLiteral("Name"), QStringLiteral("Gob"));
            TformFilter::Instance()->panFilter->SetFiltered(true);
            dmDb->tabRace->First();
            return DialogResult::Ok;
        });
        adding->butAddClick();
        ASSERT_EQ(hook.shown().size(), 1);
    }
    EXPECT_EQ(adding->grid->Cell(TformAddCreaturesGrid::colRace, 2).toString(), "Goblin");
    EXPECT_EQ(dmDb->tabRace->FieldByName(QStringLiteral("Name"))->AsString(), "Goblin") << "the race chosen";
    EXPECT_TRUE(dmDb->tabRace->Locate(QStringLiteral("Name"), QStringLiteral("Orc"))) << "the filter is off";
    {
        DialogHook hook;
        adding->butDoItClick();
        EXPECT_TRUE(hook.shown().isEmpty()) << hook.shown().value(0).text.toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from being where Name in ('Orc (1)', 'Goblin (2)')")),
        (QList<double> { 2 }));
}

TEST_F(EncounterManagementTest, TheWindowIsAPageOfTheMainWindowAndItsPartyListsFitTheirNames)
{
    TformEncounterStart *window = openWindow();
    ASSERT_NE(window, nullptr);
    QTabWidget *site = QORtoolbar::PrimaryDockSite();
    ASSERT_NE(site, nullptr);
    EXPECT_GE(site->indexOf(window), 0) << "docked";
    for (bool shown : { false, true, false }) {
        window->chkShowStatus->setChecked(shown);
        window->chkShowStatusClick();
        for (const auto &[grid, panel, width] : { std::tuple { window->grdStatPlayers, window->panPlayers, 420 },
                 std::tuple { window->grdStatOpp, window->panOpp, 360 } }) {
            panel->resize(width, panel->height());
            // A panel not on screen hears of its new size when it shows; this one hears at once.
            QResizeEvent resized(panel->size(), panel->size());
            QCoreApplication::sendEvent(panel, &resized);
            int others = 0;
            for (int col = 2; col <= grid->Cols(); ++col)
                others += grid->Col(col)->Visible() ? grid->Col(col)->Width() : 0;
            EXPECT_EQ(grid->Col(1)->Width(), width - 10 - 30 - others) << grid->objectName().toStdString();
        }
    }
}

TEST_F(EncounterManagementTest, TheStatusDropDownOpensWholeWithinTheScreenAtItsRightEdge)
{
    TformEncounterStart *window = openWindow();
    ASSERT_TRUE(window);
    if (window->qryDestAntag->IsEmpty()) {
        window->radAll->click();
        ASSERT_FALSE(window->qrySrc->IsEmpty());
        window->butAddAntag->click();
        window->RequeryDestinations();
    }
    ASSERT_FALSE(window->qryDestAntag->IsEmpty());
    formMain->show();
    QCoreApplication::processEvents();
    // The main window pushed right until the opponents' status column ends at the screen's right edge.
    QorDBgrid *grid = window->grdStatOpp;
    const QRect room = formMain->screen()->availableGeometry();
    const QModelIndex cell = grid->model()->index(0, 4);
    ASSERT_EQ(grid->Col(5)->Heading(), "Status");
    const QPoint start = formMain->pos();
    const auto back = qScopeGuard([start] { formMain->move(start); });
    const QRect shown = grid->visualRect(cell);
    const int cellRight = grid->viewport()->mapToGlobal(shown.topRight()).x();
    formMain->move(formMain->pos() + QPoint(room.right() - cellRight, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->viewport()->mapToGlobal(grid->visualRect(cell).topRight()).x(), room.right());

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::qWait(50);
    auto *list = grid->viewport()->findChild<QComboBox *>();
    ASSERT_TRUE(list) << "the status cell offers no drop-down";
    auto *table = qobject_cast<QTableView *>(list->view());
    ASSERT_TRUE(table);
    QWidget *popup = table->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(room.contains(popup->frameGeometry()))
        << popup->frameGeometry().x() << "," << popup->frameGeometry().width() << " in " << room.width();
    // Both columns whole.
    EXPECT_LE(table->columnWidth(0) + table->columnWidth(1), table->viewport()->width());
    EXPECT_GT(table->columnWidth(1), table->fontMetrics().horizontalAdvance(QStringLiteral("Defeated (XP processed)")));
    list->hidePopup();
    QTest::keyClick(list, Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(grid->Editing());
}

// A row whose race was deleted after it was chosen is named in one message; the other rows are made and
// the window closes.
TEST_F(EncounterManagementTest, ARowWhoseRaceIsGoneIsNamedAndTheOthersAreMade)
{
    dmDb->db->Execute(QStringLiteral(
        "insert into race (ID, Name, Source, InSource) values (987001, 'Marsh Thing', 'Core', 1)"));
    dmDb->tabRace->Refresh();
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatAddGrid")));
    TformAddCreaturesGrid *adding = formAddCreaturesGrid;
    ASSERT_TRUE(adding);
    adding->butClearClick();
    ASSERT_TRUE(adding->AppendRace(110, 1, QStringLiteral("Grey wolf")));
    ASSERT_TRUE(adding->AppendRace(987001, 2, QStringLiteral("(race and number)")));
    dmDb->db->Execute(QStringLiteral("delete from race where ID = 987001"));
    dmDb->tabRace->Refresh();
    {
        DialogHook hook;
        hook.answer(DialogResult::Ok);
        adding->butDoItClick();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().front().text,
            "Not made:\nRow 2: the race \"Marsh Thing\" is no longer in the race table.");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(formAddCreaturesGrid) << "the window closes once the creatures are made";
    EXPECT_EQ(stored(QStringLiteral("select count(*) from being where Name = 'Grey wolf'")), (QList<double> { 1 }));
}

// Creatures made by race have their race's figures worked out. A race whose creatures have hit dice from
// class levels alone (a goblin, a half-orc) makes a 1st-level warrior when no class is typed, as the d20
// rules give them; a typed class stands. A character race without scores of its own starts at 10 in each,
// as the creature wizard's racial average does, its adjustments on top (half-orc Str +2, Int -2, Cha -2).
// The race's gear and attacks are the creature's own: a goblin wears leather and a light shield (AC 15) and
// fights with a morningstar (+2, 1d6) or javelins (+3, 1d4); a wolf, with its race's Weapon Focus, bites (+3, 1d6+1).
TEST_F(EncounterManagementTest, CreaturesMadeByRaceHaveTheirRacesScoresHitDiceAndFigures)
{
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatAddGrid")));
    TformAddCreaturesGrid *adding = formAddCreaturesGrid;
    ASSERT_TRUE(adding);
    adding->butClearClick();
    const struct
    {
        int race;
        const char *name, *typedClass, *classes;
        int bases[6], scores[6];
        int bab, fort, ref, will, ac, leastHp, mostHp;
        const char *items, *attacks; // item names by ID; each attack's weapons with their figures, routines by "|"
    } cases[] = {
        { 102, "Made goblin", "", "Warrior1", { 11, 13, 12, 10, 9, 6 }, { 11, 13, 12, 10, 9, 6 }, 1, 3, 1, -1, 15, 2, 9,
            "Leather armor,Light wooden shield,Javelin,Morningstar", "Morningstar +2 1d6|Javelin +3 1d4" },
        { 6, "Made half-orc", "", "Warrior1", { 10, 10, 10, 10, 10, 10 }, { 12, 10, 10, 8, 10, 8 }, 1, 2, 0, 0, 10, 1, 8, "", "" },
        { 6, "Made fighter", "Fighter2", "Fighter2", { 10, 10, 10, 10, 10, 10 }, { 12, 10, 10, 8, 10, 8 }, 2, 3, 0, 0, 10, 2, 20, "", "" },
        { 110, "Made wolf", "", "", { 13, 15, 15, 2, 12, 6 }, { 13, 15, 15, 2, 12, 6 }, 1, 5, 5, 1, 14, 6, 20, "Bite", "Bite +3 1d6+1" },
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(adding->AppendRace(c.race, 1, QLatin1String(c.name)));
        adding->grid->SetCell(TformAddCreaturesGrid::colClasses, adding->grid->Rows(), QLatin1String(c.typedClass));
    }
    {
        DialogHook hook;
        adding->butDoItClick();
        EXPECT_TRUE(hook.shown().empty()) << hook.shown().front().text.toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString creature = QStringLiteral("(select ID from being where Name = '%1')").arg(QLatin1String(c.name));
        const auto field = [&creature](const char *name) {
            const QList<double> values = stored(QStringLiteral("select %1 from being where ID = %2").arg(QLatin1String(name), creature));
            return values.isEmpty() ? -999.0 : values.front();
        };
        TQuery classes;
        classes.SetDatabase(dmDb->db);
        classes.SetSQL(QStringLiteral("select group_concat(Class_ID || Level) from char_classes where being_id = %1").arg(creature));
        classes.Open();
        EXPECT_EQ(classes.Fields().at(0)->AsString(), QLatin1String(c.classes));
        const char *bases[] = { "Str_base", "Dex_base", "Con_base", "Intel_base", "Wis_base", "Cha_base" };
        const char *scores[] = { "Str", "Dex", "Con", "Intel", "Wis", "Cha" };
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(field(bases[i]), c.bases[i]) << bases[i];
            EXPECT_EQ(field(scores[i]), c.scores[i]) << scores[i];
        }
        EXPECT_EQ(field("Melee_Base"), c.bab);
        EXPECT_EQ(field("Fort"), c.fort);
        EXPECT_EQ(field("Ref"), c.ref);
        EXPECT_EQ(field("Will"), c.will);
        EXPECT_EQ(field("AC"), c.ac);
        EXPECT_GE(field("Hp"), c.leastHp);
        EXPECT_LE(field("Hp"), c.mostHp);
        const auto text = [](const QString &sql) {
            TQuery query;
            query.SetDatabase(dmDb->db);
            query.SetSQL(sql);
            query.Open();
            return query.Fields().at(0)->AsString();
        };
        EXPECT_EQ(text(QStringLiteral("select group_concat(Name) from (select Name from itemInst where OwnerCreatID = %1 order by ID)")
                           .arg(creature)),
            QLatin1String(c.items));
        // Each weapon row names one of the creature's own items.
        EXPECT_EQ(text(QStringLiteral("select group_concat(Names, '|') from (select (select group_concat(i.Name || ' ' || w.Melee || ' ' || w.Damage) from "
                                      "creat_attacks_weap w join itemInst i on i.ID = w.WeaponID and i.OwnerCreatID = a.IDbeing "
                                      "where w.AttackID = a.ID and w.BeingID = a.IDbeing) as Names from creat_attacks a "
                                      "where a.IDbeing = %1 order by a.ID)")
                           .arg(creature)),
            QLatin1String(c.attacks));
    }
}

// Each creature made is completed with its conditions reviewed; the review goes with the making, as it
// would otherwise be left up naming whichever creature is current.
TEST_F(EncounterManagementTest, MakingCreaturesFromTheGridLeavesNoConditionsReviewUp)
{
    if (frmCreatureConditions)
        frmCreatureConditions->close();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatAddGrid")));
        TformAddCreaturesGrid *adding = formAddCreaturesGrid;
        ASSERT_TRUE(adding);
        adding->butClearClick();
        ASSERT_TRUE(adding->AppendRace(102, 2, CreatureRows::AutomaticName()));
        adding->butDoItClick();
        QCoreApplication::processEvents();
        EXPECT_FALSE(frmCreatureConditions && frmCreatureConditions->isVisible());
    }
}

TEST_F(EncounterManagementTest, TheLocationBoxShowsWhereNewCreaturesGo)
{
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("CreatAddGrid")));
    TformAddCreaturesGrid *adding = formAddCreaturesGrid;
    ASSERT_TRUE(adding);
    EXPECT_FALSE(adding->edAdventure->text().isEmpty());
    EXPECT_EQ(adding->cmbDefaultGroup->currentText(), "New creatures");
    EXPECT_EQ(adding->cmbDefaultMap->currentText(), "Thorn Hill");
    EXPECT_EQ(adding->butAddGroup->toolTip(), "Add a New Group");
    EXPECT_GE(adding->cmbDefaultGroup->findText(QStringLiteral("Encounter 2: Goblin lookouts")), 0);
    adding->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EncounterManagementTest, TheGameTimeOfGenerateEncounterShowsWhole)
{
    TformGenEncounter dialog;
    dialog.show();
    QTest::qWait(10);
    const QFontMetrics metrics(dialog.edGameTime->font());
    EXPECT_GT(dialog.edGameTime->contentsRect().width(), metrics.horizontalAdvance(dialog.edGameTime->text()));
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

// An award is paid once: a second press of "Apply XP" says it was applied and pays nothing more, until
// "Calculate" (or a typed award) gives the next one.
TEST_F(EncounterManagementTest, AnAwardIsPaidOnce)
{
    TformEncounterStart *window = openWindow();
    ASSERT_TRUE(window);
    window->radGroupAll->click();
    ASSERT_TRUE(window->qrySrc->Locate(QStringLiteral("Name"), QStringLiteral("The party")));
    window->butAddClick(window->butAddPlayer);
    window->butRecalcClick();
    ASSERT_TRUE(window->butApply->isEnabled());
    window->edMemberXP->setText(QStringLiteral("25"));
    const QString xp = QStringLiteral("select sum(XP) from being where InEncounter > 0 and PlayerEncounter = 10");
    const double before = stored(xp).value(0);
    const double players = stored(QStringLiteral("select count(*) from being where InEncounter > 0 and "
                                                 "PlayerEncounter = 10"))
                               .value(0);
    ASSERT_GT(players, 0);
    window->butApplyClick();
    EXPECT_EQ(stored(xp).value(0), before + 25 * players);
    {
        DialogHook hook;
        hook.answer(DialogResult::Ok);
        window->butApplyClick();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_TRUE(hook.shown().front().text.contains(QStringLiteral("applied already")));
    }
    EXPECT_EQ(stored(xp).value(0), before + 25 * players) << "paid once";
    // A new award is paid again.
    window->edMemberXP->setText(QStringLiteral("10"));
    emit window->edMemberXP->textEdited(QStringLiteral("10"));
    window->butApplyClick();
    EXPECT_EQ(stored(xp).value(0), before + 35 * players);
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

// Keeps itself open whatever asks it to close.
class StubbornWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

TEST_F(EncounterManagementTest, ClosingTheMainWindowEndsTheRunWithTheEncounterWindowsOpen)
{
    ASSERT_TRUE(openWindow());
    QList<QPointer<QWidget>> floating;
    for (const char *screen : { "TformActionExecute", "TformAction" }) {
        QWidget *form = ScreenService::ShowScreen(QLatin1String(screen), false, true);
        ASSERT_TRUE(form) << screen;
        form->findChild<QORtoolbar *>()->SetDocked(false);
        form->show();
        floating.append(form);
    }
    StubbornWindow stubborn;
    stubborn.show();

    QTimer::singleShot(0, formMain, [] {
        // As in a running program: the database is open, so the main window asks first.
        manager->SetDatabaseConnected(true);
        DialogHook hook;
        hook.expect(DialogKind::Message, DialogResult::Yes);
        formMain->close();
        EXPECT_EQ(hook.shown().size(), 1);
    });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    // Long enough for a sanitizer build on a loaded machine; a run that ends stops the watch at once.
    stuck.start(90000);
    EXPECT_EQ(QApplication::exec(), 0) << "the program kept running after its main window closed";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget> &form : floating)
        EXPECT_TRUE(!form || !form->isVisible()) << "a window of the run stays open";
    stubborn.hide();
    // The next start, as the fixture makes it from a running program.
    manager->SetDatabaseConnected(true);
    formMain->show();
    ASSERT_TRUE(FirstStartProgram::Restart());
    CreatureScreens::Install();
    EncounterScreens::Install();
}

} // namespace
