// What the encounter windows show where the records hold numbers: names of items, skills, feats and
// creatures, and challenge ratings as the books write them.

#include "FirstStartProgram.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/ChallengeRating.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TformAction.h"
#include "qordesk/encounters/screens/TformEncounterStart.h"
#include "qordesk/encounters/screens/TformExpireList.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QorDBgrid.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

constexpr int fighter = 2001; // Tharn Ironhand
constexpr int goblin = 2103;  // Goblin 1 of the lookouts

class ShownNamesTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, so every test shares one started program and its database;
    // tests that change rows (the encounter flag, the held condition) undo them at their end.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        CreatureScreens::Install();
        EncounterScreens::Install();
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    // EXPECT rather than ASSERT, so the test goes on (and fails later) when the creature cannot be
    // made current; the refresh comes before any screen is opened.
    static void makeCurrent(int creature)
    {
        EXPECT_TRUE(manager->SetCurrentCreature(creature));
        manager->RefreshViews(QString());
    }
    // The texts a grid shows in the column of the field, row by row.
    static QStringList shown(QorDBgrid *grid, const QString &field)
    {
        QStringList texts;
        // Grid columns are numbered from 1 and the model's from 0, so 0 means "not found".
        // Example: a field in grid column 2 is read from model column 1. If the field appears
        // twice, the last match wins.
        int col = 0;
        for (int c = 1; c <= grid->Cols(); ++c)
            if (grid->Col(c)->FieldName() == field)
                col = c;
        EXPECT_GT(col, 0) << field.toStdString();
        QAbstractItemModel *model = grid->model();
        // The col > 0 guard makes a missing field give an empty list after the EXPECT failure,
        // instead of reading column -1.
        for (int row = 0; col > 0 && row < model->rowCount(); ++row)
            texts.append(model->data(model->index(row, col - 1), Qt::DisplayRole).toString());
        return texts;
    }
    static QString name(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(sql);
        query.Open();
        // Returns the first column of the first row, or an empty string when there is no row;
        // callers that read an ID call toInt, which turns the empty case into 0.
        return query.Eof() ? QString() : query.Fields().at(0)->AsString();
    }
};

TEST(ChallengeRatingTest, BelowOneIsAFractionFromOneUpANumber)
{
    // Ratings below one are shown as 1/n, including the nearest double to 1/6, while whole ratings
    // and 0 are shown as plain numbers.
    const std::pair<double, const char *> cases[] = { { 1.0 / 3, "1/3" }, { 0.5, "1/2" }, { 0.125, "1/8" },
        { 0.16666666666666666, "1/6" }, { 1, "1" }, { 3, "3" }, { 20, "20" }, { 0, "0" } };
    for (const auto &[rating, text] : cases)
        EXPECT_EQ(ChallengeRating::Text(rating), QLatin1String(text)) << rating;
    EXPECT_EQ(ChallengeRating::Text(QVariant()), "") << "no rating shows nothing";
    // A rating stored as text is parsed before it is formatted.
    EXPECT_EQ(ChallengeRating::Text(QVariant(QStringLiteral("0.3333333333333333"))), "1/3");
}

TEST_F(ShownNamesTest, TheTurnWindowShowsTheHandsItemsAndTheSkillsAndFeatsByName)
{
    makeCurrent(fighter);
    // Both queries order by ID, so the name and the ID come from the same first item.
    const QString itemName = name(QStringLiteral("select Name from itemInst where OwnerCreatID = %1 order by ID").arg(fighter));
    const int item = name(QStringLiteral("select ID from itemInst where OwnerCreatID = %1 order by ID").arg(fighter)).toInt();
    // Also catches an empty result, since the empty string gives 0.
    ASSERT_GT(item, 0) << "the starter fighter carries his gear";
    {
        // Both hands get the same item, so one expected name checks both combo boxes; the guard's
        // scope ends before the window is opened.
        DbEnsureEditable editable(dmDb->tabBeing);
        dmDb->tabBeing->FieldByName(QStringLiteral("PriHand_item"))->SetAsInteger(item);
        dmDb->tabBeing->FieldByName(QStringLiteral("OffHand_item"))->SetAsInteger(item);
    }
    // qobject_cast yields null if the screen is missing or of another class, which the ASSERT
    // reports.
    auto *turn = qobject_cast<TformAction *>(ScreenService::ShowScreen(QStringLiteral("TformAction"), false, true));
    ASSERT_TRUE(turn);
    for (const char *hand : { "cmbPriHand", "cmbOffHand" }) {
        auto *shownHand = turn->findChild<QComboBox *>(QLatin1String(hand));
        ASSERT_TRUE(shownHand) << hand;
        EXPECT_EQ(shownHand->currentText(), itemName) << hand;
    }
    // The creature screen's Items page names them too.
    QWidget *sheet = ScreenService::ShowScreen(QStringLiteral("TformCreatures"), false, true);
    ASSERT_TRUE(sheet);
    for (const char *hand : { "dbPriHand_item", "dbOffHand_item" }) {
        auto *shownHand = sheet->findChild<QComboBox *>(QLatin1String(hand));
        ASSERT_TRUE(shownHand) << hand;
        EXPECT_EQ(shownHand->currentText(), itemName) << hand;
    }
    // Each entry gives a choice-grid page, the creature's link table, its ID column, the lookup
    // table and that table's name column; the name column's case differs between the two lookups.
    const struct
    {
        int page;
        const char *table, *idField, *lookup, *nameField;
    } lists[] = { { 3, "char_skills", "skill_id", "skills", "name" }, { 5, "char_feats", "feat_id", "feats", "Name" } };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.table);
        QorDBgrid *grid = turn->choiceGrids.at(list.page);
        const QStringList texts = shown(grid, grid->Col(1)->FieldName());
        ASSERT_FALSE(texts.isEmpty()) << "the fighter has some";
        // No shown text may parse as an integer, meaning the grid shows looked-up names, not raw
        // IDs.
        for (const QString &text : texts) {
            bool number = false;
            text.toInt(&number);
            EXPECT_FALSE(number) << text.toStdString();
        }
        // Picks any one linked name of the fighter; the owner column is Creat_id for skills (page
        // 3) and char_id for feats. The query has no order, so the check is only that the name
        // appears among the shown texts.
        const QString first = name(QStringLiteral("select l.%1 from %2 c join %3 l on l.ID = c.%4 where c.%5 = %6")
                                       .arg(QLatin1String(list.nameField), QLatin1String(list.table),
                                           QLatin1String(list.lookup), QLatin1String(list.idField),
                                           QLatin1String(list.page == 3 ? "Creat_id" : "char_id"))
                                       .arg(fighter));
        EXPECT_TRUE(texts.contains(first)) << first.toStdString();
    }
    turn->close();
}

// The turn window's "Main Hand" takes another of the creature's weapons: the stat block's attack line
// then starts with that weapon's attack.
TEST_F(ShownNamesTest, AWeaponPutInTheTurnWindowsMainHandLeadsTheStatBlocksAttacks)
{
    makeCurrent(fighter);
    // Picks an attack weapon other than the Longsword, taking the highest attack ID, so the choice
    // differs from what the main hand already holds.
    const QString weapon = name(QStringLiteral("select i.Name from creat_attacks a join creat_attacks_weap w on "
                                               "w.AttackID = a.ID join itemInst i on i.ID = w.WeaponID where "
                                               "a.IDbeing = %1 and i.Name <> 'Longsword' order by a.ID desc")
                                    .arg(fighter));
    ASSERT_FALSE(weapon.isEmpty()) << "the starter fighter has a second attack";
    auto *turn = qobject_cast<TformAction *>(ScreenService::ShowScreen(QStringLiteral("TformAction"), false, true));
    ASSERT_TRUE(turn);
    auto *hand = turn->findChild<QComboBox *>(QStringLiteral("cmbPriHand"));
    ASSERT_TRUE(hand);
    const int index = hand->findText(weapon);
    ASSERT_GE(index, 0);
    hand->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which QComboBox sends only for user choices, so the
    // signal is emitted by hand to run the window's reaction to a user's choice.
    emit hand->activated(index);
    manager->RefreshViews(QString());
    const QString statBlock = name(QStringLiteral("select StatBlock from being where ID = %1").arg(fighter));
    // The stat block's attack line follows a CRLF and starts with "Atk ", then the weapon's name.
    EXPECT_TRUE(statBlock.contains(QStringLiteral("\r\nAtk ") + weapon)) << statBlock.toStdString();
    turn->close();
    // Processes pending deferred deletions, so any object scheduled with deleteLater is gone
    // before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ShownNamesTest, TheEncounterGridsShowAChallengeRatingBelowOneAsAFraction)
{
    // Puts the goblin in the encounter directly in the database; the last line of the test takes
    // it out again.
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 1 where ID = %1").arg(goblin));
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("ActionManage")));
    ASSERT_TRUE(formEncounterStart);
    // Requeried so the grid reflects the changed row.
    formEncounterStart->RequeryDestinations();
    const QStringList names = shown(formEncounterStart->grdStatOpp, QStringLiteral("Name"));
    const QStringList ratings = shown(formEncounterStart->grdStatOpp, QStringLiteral("CR"));
    // The row is found by name, because the tests do not rely on a fixed row order.
    const qsizetype row = names.indexOf(QStringLiteral("Goblin 1"));
    ASSERT_GE(row, 0) << names.join(u',').toStdString();
    EXPECT_EQ(ratings.at(row), "1/3");
    formEncounterStart->close();
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 0 where ID = %1").arg(goblin));
}

TEST_F(ShownNamesTest, ARowAddedInTheExpiryListIsTheCurrentCreaturesTimedFromNow)
{
    makeCurrent(goblin);
    // A list left over from another program started in this process would stand on that one's table.
    delete ScreenService::LiveScreen(QStringLiteral("TformExpireList"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *list = qobject_cast<TformExpireList *>(ScreenService::ShowScreen(QStringLiteral("TformExpireList"), false, true));
    ASSERT_TRUE(list);
    TTable &rows = *list->tabExpires;
    // The new row is filled from the current creature (the goblin) and timed at "0r".
    rows.Insert();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("LkName"))->AsString(), "Goblin 1");
    EXPECT_EQ(rows.FieldByName(QStringLiteral("Durn"))->AsString(), "0r");
    EXPECT_FALSE(list->grd->Col(2)->ReadOnly()) << "the condition's name is typed in the list";
    rows.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Held"));
    rows.Post();
    // The posted row is stored with the goblin's ID; the row is deleted by name afterwards, so the
    // database is left as before.
    EXPECT_EQ(name(QStringLiteral("select BeingID from beingConditions where Name = 'Held'")).toInt(), goblin);
    list->close();
    dmDb->ExecSQL(QStringLiteral("delete from beingConditions where Name = 'Held'"));
}

} // namespace
