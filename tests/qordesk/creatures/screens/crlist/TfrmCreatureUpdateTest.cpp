// The recalculation window and the command that recalculates the current creature with its statistic
// block: the steps marked, the creatures flushed, and the hit points rolled from the hit dice.

#include "CreatureListFixture.h"
#include "ProgressAtMessage.h"

#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/creatures/CreatureRecalculation.h"
#include "qordesk/creatures/screens/TfrmCreatureUpdate.h"

#include "platform/ui/TDBEdit.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QTest>

namespace {

using namespace CreatModFlags;

class TfrmCreatureUpdateTest : public CreatureListFixture
{
protected:
    TfrmCreatureUpdate &window()
    {
        auto *screen = qobject_cast<TfrmCreatureUpdate *>(
            ScreenService::ShowScreen(QStringLiteral("TfrmCreatureUpdate"), false, false));
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // Types the text as Base HP and leaves the box, as the user would.
    static void typeBase(TfrmCreatureUpdate &update, const QString &text)
    {
        update.Hp_base->selectAll();
        QTest::keyClicks(update.Hp_base, text);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(update.Hp_base, &out);
        if (dmDb->tabBeing->State() != TDataSetState::dsBrowse)
            dmDb->tabBeing->Post();
    }
};

TEST_F(TfrmCreatureUpdateTest, TheMenuOpensTheWindowOnTheCurrentCreature)
{
    grid().SetCurrentDataRow(2);
    ASSERT_TRUE(formMain->ExecuteCommand("CreatureUpdateOptions"));
    TfrmCreatureUpdate &update = window();
    EXPECT_EQ(update.windowTitle(), "ReCalculate Creature(s)");
    EXPECT_EQ(update.name->text(), "Archer");
    EXPECT_TRUE(update.grpReCalculate->isHidden());
    EXPECT_TRUE(update.chkForceAll->isChecked());
    // All creatures: the name and race are no one's.
    update.chkAll->setChecked(true);
    update.chkAllClick();
    EXPECT_TRUE(update.name->text().isEmpty());
    update.chkAll->setChecked(false);
    update.chkAllClick();
    EXPECT_EQ(update.name->text(), "Archer");
    update.close();
}

TEST_F(TfrmCreatureUpdateTest, EachStepBoxMarksItsBits)
{
    TfrmCreatureUpdate &update = window();
    EXPECT_EQ(update.CheckedBits(), 0xFFFFFFFFu) << "All";
    update.chkForceAll->setChecked(false);
    update.chkForceAllClick();
    EXPECT_EQ(update.CheckedBits(), 0u) << "clearing All clears the ten boxes";
    const std::pair<QCheckBox *, quint32> boxes[] = { { update.chkRaceAb, mfRace },
        { update.chkClassFeatures, mfClass }, { update.chkSpellUsability, 0x0060 },
        { update.chkConditions, mfConditions }, { update.chkStats, mfStats },
        { update.chkModifiers, mfModifiers }, { update.chkItems, mfItems }, { update.chkSkills, mfSkills },
        { update.chkFeats, mfFeats }, { update.chkStatBlock, mfStatBlock } };
    for (const auto &[box, bits] : boxes) {
        box->setChecked(true);
        EXPECT_EQ(update.CheckedBits(), bits) << box->text().toStdString();
        box->setChecked(false);
    }
    update.chkForceAll->setChecked(true);
    update.chkForceAllClick();
    EXPECT_TRUE(update.chkStatBlock->isChecked());
}

TEST_F(TfrmCreatureUpdateTest, UpdatesTheCurrentCreatureOrEveryListedOneInListOrder)
{
    TfrmCreatureUpdate &update = window();
    RecordingQueue queue;
    grid().SetCurrentDataRow(3);
    update.chkForceAll->setChecked(false);
    update.chkForceAllClick();
    update.chkSkills->setChecked(true);
    update.butUpdateClick();
    EXPECT_EQ(queue.marked, (QList<std::pair<int, quint32>> { { 503, mfSkills } }));
    EXPECT_EQ(queue.flushed, QList<int> { 503 });

    // Every creature of the list, each with every step, once they said yes; "All Creatures" is cleared.
    queue.marked.clear();
    queue.flushed.clear();
    update.chkForceAll->setChecked(true);
    update.chkAll->setChecked(true);
    DialogHook hook;
    hook.answer(DialogResult::No);
    update.butUpdateClick();
    EXPECT_EQ(hook.shown().first().text, "Update ALL creatures\nin the current list?");
    EXPECT_TRUE(queue.flushed.isEmpty());
    hook.answer(DialogResult::Yes);
    chooseView(5, 1);
    queue.marked.clear();
    queue.flushed.clear();
    update.butUpdateClick();
    EXPECT_EQ(queue.flushed, (QList<int> { 502, 503, 501 }));
    for (const auto &[id, bits] : std::as_const(queue.marked))
        EXPECT_EQ(bits, 0xFFFFFFFFu) << id;
    EXPECT_FALSE(update.chkAll->isChecked());

    // With no creature (an ID of 0) nothing is updated.
    exec("delete from being");
    chooseView(5, 0);
    queue.flushed.clear();
    update.butUpdateClick();
    EXPECT_TRUE(queue.flushed.isEmpty());
}

// A creature's scripts may show a message while every creature is updated (a script error, a question): the
// progress does not cover it, and no delayed show of it is pending that would bring it up over the box and
// let Stop take its Return. Every creature is still updated.
TEST_F(TfrmCreatureUpdateTest, UpdatingAllCreaturesNeverBringsTheProgressUpOverAMessage)
{
    TfrmCreatureUpdate &update = window();
    RecordingQueue queue;
    chooseView(5, 1);
    queue.flushed.clear();
    queue.onRecalculate = [](int id) { HostDialogs::Message(QStringLiteral("Creature %1 has a script error").arg(id)); };
    update.chkAll->setChecked(true);
    DialogHook hook;
    hook.answer(DialogResult::Yes);
    ProgressAtMessage progress(update, QStringLiteral("progress"));
    for (int creature = 0; creature < 3; ++creature)
        hook.expect(DialogKind::Message, [&](const DialogRequest &) {
            progress.note();
            return DialogResult::Ok;
        });
    update.butUpdateClick();
    EXPECT_EQ(progress.messages, 3);
    EXPECT_FALSE(progress.up);
    EXPECT_FALSE(progress.pending);
    EXPECT_EQ(queue.flushed, (QList<int> { 502, 503, 501 }));
}

TEST_F(TfrmCreatureUpdateTest, HitPointsAreRolledFromTheHitDice)
{
    // The dice alone: Constitution is the rule library's to add, once per die. The racial dice count
    // unless a pure character.
    for (int roll = 0; roll < 20; ++roll) {
        const int classOnly = CreatureRecalculation::RollHitPoints("3d8", QString(), false);
        EXPECT_GE(classOnly, 3);
        EXPECT_LE(classOnly, 24);
        EXPECT_EQ(CreatureRecalculation::RollHitPoints("3d1", QString(), false), 3);
        const int withRace = CreatureRecalculation::RollHitPoints(QString(), "2d6", false);
        EXPECT_GE(withRace, 2);
        EXPECT_LE(withRace, 12);
        EXPECT_EQ(CreatureRecalculation::RollHitPoints(QString(), "2d6", true), 0);
    }

    exec("update being set Class_HD = '3d8', Con = 14, Race_HD = '', Hp_damage = 4 where ID = 502");
    dmDb->tabBeing->Refresh();
    grid().SetCurrentDataRow(2);
    RecordingQueue queue;
    window().butHProllClick();
    const int base = value(502, "Hp_base").toInt();
    EXPECT_GE(base, 3);
    EXPECT_LE(base, 24);
    EXPECT_EQ(value(502, "Hp").toInt(), base - 4);
    EXPECT_EQ(queue.flushed, QList<int> { 502 });
}

TEST_F(TfrmCreatureUpdateTest, ATypedBaseOutOfRangeIsRefusedAndTheOldValueKept)
{
    grid().SetCurrentDataRow(1);
    TfrmCreatureUpdate &update = window();
    update.show();
    auto type = [&update](const QString &text) { typeBase(update, text); };
    DialogHook hook;
    for (const char *bad : { "lots", "-5", "100000" }) {
        hook.answer(DialogResult::Ok);
        type(QLatin1String(bad));
        EXPECT_EQ(value(501, "Hp_base").toInt(), 10) << bad;
        EXPECT_EQ(update.Hp_base->text(), "10") << bad;
    }
    EXPECT_EQ(hook.shown().size(), 3);
    EXPECT_EQ(hook.shown().first().text, "Base hit points take a whole number from 0 to 9999.");
    type("14");
    EXPECT_EQ(value(501, "Hp_base").toInt(), 14);
    EXPECT_EQ(hook.shown().size(), 3);
}

// Each die gives at least 1 hit point after Constitution, so the roll keeps each die at no less than what
// gives that point: four d2 with Con -4 (-4 a die) are kept as 5 each, 20 before Constitution, 4 after.
TEST_F(TfrmCreatureUpdateTest, ARolledDieKeepsOneHitPointAfterConstitution)
{
    EXPECT_EQ(CreatureRecalculation::RollHitPoints("4d2", QString(), false, -4), 20);
    EXPECT_EQ(CreatureRecalculation::RollHitPoints("3d1", QString(), false, 2), 3);
    exec("update being set Class_HD = '2d2', Con_mod = -4, Race_HD = '', Hp_damage = 0 where ID = 502");
    dmDb->tabBeing->Refresh();
    grid().SetCurrentDataRow(2);
    RecordingQueue queue;
    window().butHProllClick();
    EXPECT_EQ(value(502, "Hp_base").toInt(), 10);
}

// A typed Base HP stays within the hit dice: 0 (none rolled), or one a die to the dice's most.
TEST_F(TfrmCreatureUpdateTest, ATypedBaseBeyondTheHitDiceIsRefused)
{
    exec("update being set Class_HD = '1d10+2d8', Race_HD = '2d6', IsPureCharacter = 1, Con_mod = 1 "
         "where ID = 501");
    dmDb->tabBeing->Refresh();
    grid().SetCurrentDataRow(1);
    TfrmCreatureUpdate &update = window();
    update.show();
    auto type = [&update](const QString &text) { typeBase(update, text); };
    DialogHook hook;
    for (const char *bad : { "2", "27", "9999" }) {
        hook.answer(DialogResult::Ok);
        type(QLatin1String(bad));
        EXPECT_EQ(value(501, "Hp_base").toInt(), 10) << bad;
    }
    ASSERT_EQ(hook.shown().size(), 3);
    EXPECT_EQ(hook.shown().first().text, "Base hit points take 0 or a whole number from 3 to 26 (3 hit dice).");
    for (const char *good : { "3", "26", "0" }) {
        type(QLatin1String(good));
        EXPECT_EQ(value(501, "Hp_base").toString(), QLatin1String(good));
    }
    EXPECT_EQ(hook.shown().size(), 3);
}

// A Base HP stored outside the dice (an ogre's four dice with 2) is no entry of the user's: leaving the
// box without typing is not refused again, and Roll rolls, storing Base and the hit points (Constitution
// counted once a die) at once, even while the record is still in the edit a refused entry began.
TEST_F(TfrmCreatureUpdateTest, AStoredBaseOutsideTheDiceTrapsNothingAndRollStoresAtOnce)
{
    exec("insert into race (ID, Name, hd, Size_base) values (109, 'Ogre', '4d8', 'Large')");
    exec("update being set race_id = 109, Race_HD = '4d8', Class_HD = '', hd = '4', Hp_base = 2, Hp = 2, "
         "Con_base = 14, Con_mod = 2, Hp_damage = 0 where ID = 501");
    dmDb->tabBeing->Refresh();
    grid().SetCurrentDataRow(1);
    TfrmCreatureUpdate &update = window();
    update.show();
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    update.Hp_base->selectAll();
    QTest::keyClicks(update.Hp_base, QStringLiteral("1"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(update.Hp_base, &out);
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(update.Hp_base->text(), "2");
    QCoreApplication::sendEvent(update.Hp_base, &out);
    EXPECT_EQ(hook.shown().size(), 1) << "the stored value is not refused again";

    update.butHProllClick();
    EXPECT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(dmDb->tabBeing->State(), TDataSetState::dsBrowse);
    const int base = value(501, "Hp_base").toInt();
    EXPECT_GE(base, 4);
    EXPECT_LE(base, 32);
    EXPECT_EQ(update.Hp_base->text(), QString::number(base));
    EXPECT_EQ(value(501, "Hp").toInt(), base + 4 * 2);
}

TEST_F(TfrmCreatureUpdateTest, TheUpdateCommandRunsThePendingStepsWithTheStatBlockOn)
{
    RecordingQueue queue;
    QList<bool> optionWhileRunning;
    queue.onRecalculate
        = [&](int) { optionWhileRunning.append(manager->GetOption("StatblockUpdate").toBool()); };
    for (bool before : { false, true }) {
        manager->SetOption("StatblockUpdate", before);
        grid().SetCurrentDataRow(1);
        ASSERT_TRUE(formMain->ExecuteCommand("CreatureUpdate"));
        EXPECT_EQ(manager->GetOption("StatblockUpdate").toBool(), before);
    }
    EXPECT_EQ(queue.flushed, (QList<int> { 501, 501 }));
    EXPECT_EQ(optionWhileRunning, (QList<bool> { true, true }));

    // With no creature there is nothing to update.
    CreatureRecalculation::RecalculateWithStatBlock(0);
    EXPECT_EQ(queue.flushed.size(), 2);
}

// The update shows the conditions screen, in its own window beside the recalculation window.
TEST_F(TfrmCreatureUpdateTest, UpdateShowsTheConditionsScreen)
{
    TfrmCreatureUpdate &update = window();
    RecordingQueue queue;
    grid().SetCurrentDataRow(1);
    update.butUpdateClick();
    QWidget *conditions = ScreenService::LiveScreen(QStringLiteral("TfrmCreatureConditions"));
    ASSERT_NE(conditions, nullptr);
    EXPECT_TRUE(conditions->isVisible());
    EXPECT_TRUE(conditions->isWindow()) << "not docked";
    EXPECT_EQ(queue.flushed, QList<int> { 501 });
    delete conditions;
}

} // namespace
