// The headless pieces behind the wizard and the level-up screen: the requirement block and its result,
// the ability-roll table, hit-point rolls (and the "Adding Level" dialog that shows them), race advancement
// and class skill texts.

#include "qordesk/creatures/AbilityRollTable.h"
#include "qordesk/creatures/ClassSkillText.h"
#include "qordesk/creatures/LevelHitPoints.h"
#include "qordesk/creatures/RaceAdvancement.h"
#include "qordesk/creatures/RequirementScript.h"
#include "qordesk/creatures/StringsManager.h"
#include "qordesk/creatures/screens/TformAddLevel.h"

#include "platform/sys/DialogHook.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(RequirementScriptTest, BuildsOneBlockWhoseValueListsEveryRow)
{
    RequirementScript script;
    script.AddClass(1, QString());
    script.BeginFeats();
    script.AddFeat(1, QStringLiteral("Str >= 13"));
    script.End();
    EXPECT_EQ(script.Text(),
        QStringLiteral(
            "{\nx = \"[Class]:\";\nx = x + \"1=\";\nif ( true )\n  x = x + \"1:\"\nelse\n  x = x + "
            "\"0:\";\n\n\nx = x + \"[Feats]:\"\nx = x + \"1=\";\nif ( Str >= 13 )\n  x = x + \"1:\"\nelse\n  "
            "x = x + \"0:\";\n\n\n; x;\n}\n"));
}

TEST(RequirementScriptTest, ReadsEachSectionAndCountsMissingRowsAsQualifying)
{
    const QString result = QStringLiteral("[Class]:1=1:2=0:[Feats]:1=0:2=1:12=0:");
    const QString classes = RequirementScript::ClassSection(result);
    const QString feats = RequirementScript::FeatSection(result);
    EXPECT_TRUE(RequirementScript::Qualifies(classes, 1));
    EXPECT_FALSE(RequirementScript::Qualifies(classes, 2));
    EXPECT_TRUE(RequirementScript::Qualifies(classes, 3)) << "no key";
    EXPECT_FALSE(RequirementScript::Qualifies(feats, 1));
    EXPECT_TRUE(RequirementScript::Qualifies(feats, 2));
    EXPECT_FALSE(RequirementScript::Qualifies(feats, 12));
    EXPECT_TRUE(RequirementScript::Qualifies(QString(), 1)) << "an empty result qualifies every row";
    EXPECT_EQ(RequirementScript::Expression(QStringLiteral("  ")), QStringLiteral("true"));
}

TEST(RequirementScriptTest, FeatStatusFollowsTakenAndQualifying)
{
    EXPECT_EQ(RequirementScript::FeatStatus(false, true), 0);
    EXPECT_EQ(RequirementScript::FeatStatus(true, true), 1);
    EXPECT_EQ(RequirementScript::FeatStatus(false, false), 2);
    EXPECT_EQ(RequirementScript::FeatStatus(true, false), 3);
}

struct CellsCase
{
    const char *value;
    bool withSign;
    QStringList cells;
};

class AbilityRollCellsTest : public testing::TestWithParam<CellsCase>
{
};

TEST_P(AbilityRollCellsTest, ShowsSixCells)
{
    EXPECT_EQ(
        AbilityRollTable::Cells(QLatin1String(GetParam().value), GetParam().withSign), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(Values, AbilityRollCellsTest,
    testing::Values(CellsCase { "*:2:*", true, { "*", "+2", "*", "*", "*", "*" } },
        CellsCase { "0:-1:3:0:0:0", true, { "+0", "-1", "+3", "+0", "+0", "+0" } },
        CellsCase { "0:-1:3:0:0:0", false, { "0", "-1", "3", "0", "0", "0" } },
        CellsCase { "2", true, { "+2", "+2", "+2", "+2", "+2", "+2" } },
        CellsCase { "", false, { "0", "0", "0", "0", "0", "0" } }));

TEST(AbilityRollTableTest, ReadsKeysAndPointBuy)
{
    const AbilityRollTable table(QStringLiteral("RaceAdj=0:0:2:0:0:-2\r\nPointBuy=25\r\n"));
    EXPECT_EQ(table.Value(QStringLiteral("RaceAdj")), QStringLiteral("0:0:2:0:0:-2"));
    EXPECT_EQ(table.Value(QStringLiteral("RaceStd")), QString());
    EXPECT_EQ(table.PointBuy(), 25);
    EXPECT_EQ(AbilityRollTable(QString()).PointBuy(), 0);
}

// A source that gives the dice in turn: each value is a die's face minus one.
DiceRoller fixedDice(QList<int> faces)
{
    auto next = std::make_shared<QList<int>>(std::move(faces));
    return DiceRoller([next](int) { return next->isEmpty() ? 0 : next->takeFirst() - 1; });
}

TEST(LevelHitPointsTest, TheFirstCharacterLevelCountsItsFirstDieInFull)
{
    // Three levels that are the creature's first: 8 + 2d8; any later levels, a new class's too: 3d8.
    EXPECT_EQ(LevelHitPoints::Roll(QStringLiteral("3d8"), true, fixedDice({ 2, 5 })), 8 + 2 + 5);
    EXPECT_EQ(LevelHitPoints::Roll(QStringLiteral("3d8"), false, fixedDice({ 2, 5, 1 })), 2 + 5 + 1);
    EXPECT_EQ(LevelHitPoints::Roll(QStringLiteral("1d12"), true, fixedDice({})), 12);
    EXPECT_EQ(LevelHitPoints::DiceText(3, QStringLiteral("d8")), QStringLiteral("3d8"));
    EXPECT_EQ(LevelHitPoints::DiceText(1, QStringLiteral("10")), QStringLiteral("1d10"));
    EXPECT_EQ(LevelHitPoints::ConstitutionBonus(9, 3), -3);
    EXPECT_EQ(LevelHitPoints::ConstitutionBonus(14, 2), 4);
}

// Constitution counts per die and every die gives at least 1 hit point: 2d8 rolling 1 and 8 with Con 3 (-4
// a die) gives 1 + 4 = 5 hit points, not the 9 - 8 = 1 (at least 2) of the dice's total.
TEST(LevelHitPointsTest, EveryDieGivesAtLeastOneHitPointAfterConstitution)
{
    EXPECT_EQ(LevelHitPoints::RollFaces(QStringLiteral("2d8"), false, fixedDice({ 1, 8 })), (QList<int> { 1, 8 }));
    EXPECT_EQ(LevelHitPoints::HitPoints(QList<int> { 1, 8 }, -4), 5);
    EXPECT_EQ(LevelHitPoints::HitPoints(QList<int> { 3, 6 }, 2), 13);
    EXPECT_EQ(LevelHitPoints::HitPoints(9, 2, -4), 2) << "a total alone: one a die at least";
    EXPECT_EQ(LevelHitPoints::DiceCount(QStringLiteral("1d10+2d8")), 3);

    TformAddLevel dialog;
    dialog.SetDice(fixedDice({ 1, 8 }));
    dialog.edMod->setText(QStringLiteral("-8"));
    dialog.edLevel->setText(QStringLiteral("4"));
    dialog.edDice->setText(QStringLiteral("2d8"));
    dialog.butRollClick();
    EXPECT_EQ(dialog.edRoll->value(), 9);
    EXPECT_EQ(dialog.edHP->text(), "5");
}

// A roll stays within what the dice can give: 1 to 4 on a d4, 8 + 1 to 8 + 8 for the first two character
// levels of a d8 class, whose first die counts in full.
TEST(LevelHitPointsTest, ARollStaysWithinTheDice)
{
    const struct
    {
        const char *dice;
        bool fullFirstDie;
        int least, most;
    } cases[] = { { "1d4", false, 1, 4 }, { "1d4", true, 4, 4 }, { "2d8", true, 9, 16 }, { "3d6", false, 3, 18 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dice);
        const LevelHitPoints::Range range = LevelHitPoints::RollRange(QLatin1String(c.dice), c.fullFirstDie);
        EXPECT_EQ(range.least, c.least);
        EXPECT_EQ(range.most, c.most);
    }
    TformAddLevel dialog;
    dialog.SetDice(fixedDice({ 2 }));
    dialog.edMod->setText(QStringLiteral("1"));
    dialog.edLevel->setText(QStringLiteral("2"));
    dialog.edDice->setText(QStringLiteral("1d4"));
    dialog.butRollClick();
    EXPECT_EQ(dialog.edHP->text(), "3");
    // A roll the new dice cannot give is put back within them.
    dialog.edRoll->setValue(15);
    dialog.edDice->setText(QStringLiteral("1d6"));
    EXPECT_EQ(dialog.edRoll->value(), 6);
    EXPECT_EQ(dialog.edHP->text(), "7");
}

// A typed roll keeps every digit: one the d10 cannot give is refused with a message naming the range, the
// box keeps the focus, and neither OK takes it; a roll within the die is taken.
TEST(LevelHitPointsTest, ATypedRollTheDieCannotGiveIsRefusedAndTheBoxKeepsTheFocus)
{
    const struct
    {
        const char *typed;
        bool taken;
    } cases[] = { { "15", false }, { "0", false }, { "11", false }, { "10", true }, { "1", true } };
    for (const bool advance : { true, false })
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (advance ? " with O&k" : " with Add the Level"));
            TformAddLevel dialog;
            dialog.edMod->setText(QStringLiteral("0"));
            dialog.edLevel->setText(QStringLiteral("2"));
            dialog.edDice->setText(QStringLiteral("1d10"));
            dialog.show();
            dialog.activateWindow();
            dialog.edRoll->setFocus();
            dialog.edRoll->selectAll();
            QTest::keyClicks(dialog.edRoll, QLatin1String(c.typed));
            EXPECT_EQ(dialog.edRoll->text(), QLatin1String(c.typed));
            DialogHook hook;
            if (!c.taken)
                hook.expect(DialogKind::Notice, DialogResult::Ok);
            QPushButton *ok = advance ? dialog.butOk : dialog.tbAdd;
            ok->setFocus(); // as a click takes it
            ok->click();
            if (c.taken) {
                EXPECT_EQ(dialog.result(), int(DialogResult::Ok));
                EXPECT_EQ(dialog.edRoll->value(), QByteArray(c.typed).toInt());
                continue;
            }
            ASSERT_EQ(hook.shown().size(), 1);
            EXPECT_EQ(hook.shown().at(0).text, "The roll of 1d10 takes a whole number from 1 to 10.");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_NE(dialog.result(), int(DialogResult::Ok));
            EXPECT_EQ(dialog.focusWidget(), dialog.edRoll);
            EXPECT_EQ(dialog.edRoll->findChild<QLineEdit *>()->selectedText(), QLatin1String(c.typed));
        }
}

// Return in the roll box finishes the typing and goes on to the default button: a roll the die cannot give is
// refused with one message, not one for each.
TEST(LevelHitPointsTest, ReturnOnARefusedRollShowsOneMessage)
{
    TformAddLevel dialog;
    dialog.edMod->setText(QStringLiteral("0"));
    dialog.edLevel->setText(QStringLiteral("2"));
    dialog.edDice->setText(QStringLiteral("1d10"));
    dialog.show();
    dialog.edRoll->setFocus();
    dialog.edRoll->selectAll();
    QTest::keyClicks(dialog.edRoll, QStringLiteral("15"));
    {
        DialogHook hook;
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        QTest::keyClick(dialog.edRoll, Qt::Key_Return);
        EXPECT_EQ(hook.shown().size(), 1);
        EXPECT_NE(dialog.result(), int(DialogResult::Ok));
    }
    // Later the same roll is refused again, with its message.
    QCoreApplication::processEvents();
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    dialog.butOk->click();
    EXPECT_EQ(hook.shown().size(), 1);
    EXPECT_NE(dialog.result(), int(DialogResult::Ok));
}

TEST(RaceAdvancementTest, FollowsTheChainToTheLastLevelReached)
{
    // Race 1 (level 0) advances to 2 (level 4), which advances to 3 (level 8); 5 and 6 name each other.
    const QHash<int, RaceAdvancement::Race> races { { 1, { 0, 2 } }, { 2, { 4, 3 } }, { 3, { 8, 0 } },
        { 5, { 0, 6 } }, { 6, { 1, 5 } }, { 7, { 0, 99 } } };
    const RaceAdvancement::Lookup lookup = [&](int id) -> std::optional<RaceAdvancement::Race> {
        if (!races.contains(id))
            return std::nullopt;
        return races.value(id);
    };
    EXPECT_EQ(RaceAdvancement::AdvancedRace(1, 3, lookup), 0);
    EXPECT_EQ(RaceAdvancement::AdvancedRace(1, 4, lookup), 2);
    EXPECT_EQ(RaceAdvancement::AdvancedRace(1, 7, lookup), 2);
    EXPECT_EQ(RaceAdvancement::AdvancedRace(1, 8, lookup), 3);
    EXPECT_EQ(RaceAdvancement::AdvancedRace(5, 20, lookup), 6) << "a cycle ends where it comes back";
    EXPECT_EQ(RaceAdvancement::AdvancedRace(7, 20, lookup), 0) << "a missing race ends the chain";
}

TEST(ClassSkillTextTest, NamesAreColonSeparatedAndClassSkillsWin)
{
    EXPECT_EQ(ClassSkillText::Join({}), QStringLiteral(":"));
    EXPECT_EQ(ClassSkillText::Join({ QStringLiteral("Climb"), QStringLiteral("Swim") }),
        QStringLiteral(":Climb:Swim:"));
    EXPECT_TRUE(ClassSkillText::Contains(QStringLiteral(":Climb:Swim:"), QStringLiteral("Swim")));
    EXPECT_FALSE(
        ClassSkillText::Contains(QStringLiteral(":Knowledge (arcana):"), QStringLiteral("Knowledge")));
    EXPECT_EQ(ClassSkillText::Kind(QStringLiteral(":A:"), QStringLiteral(":A:B:"), QStringLiteral("A")), 0);
    EXPECT_EQ(ClassSkillText::Kind(QStringLiteral(":A:"), QStringLiteral(":A:B:"), QStringLiteral("B")), 1);
    EXPECT_EQ(ClassSkillText::Kind(QString(), QString(), QStringLiteral("B")), 2);
    EXPECT_EQ(
        ClassSkillText::WithName(QStringLiteral(":A:B:"), QStringLiteral("A"), false), QStringLiteral(":B:"));
    EXPECT_EQ(
        ClassSkillText::WithName(QStringLiteral(":B:"), QStringLiteral("A"), true), QStringLiteral(":B:A:"));
    EXPECT_EQ(ClassSkillText::WithName(QString(), QStringLiteral("A"), false), QStringLiteral(":"));
}

TEST(StringsManagerTest, SplitsTrimsAndDropsEmptyPieces)
{
    EXPECT_EQ(StringsManager(QStringLiteral(" Longsword : :Axe:")).Split(QStringLiteral(":")),
        QStringLiteral("Longsword\nAxe\n"));
    EXPECT_EQ(StringsManager(QString()).Split(QStringLiteral(":")), QString());
}

} // namespace
