// "Apply Damage" on the starter campaign after a first start: the damage object's text shown and written
// back, rolls, refusals, Cancel, a creature deleted meanwhile, and a short encounter played through the
// program's own commands (initiative, an attack whose hit is applied, a wolf dying and dead, experience)
// with what a restart finds.

#include "FirstStartProgram.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptObject.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/encounters/ActionChoice.h"
#include "qordesk/encounters/ActionSession.h"
#include "qordesk/encounters/ActionTargetList.h"
#include "qordesk/encounters/ExperienceAward.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TformApplyDamage.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QorDBgrid.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>

namespace {

constexpr int fighter = 2001, wolf1 = 2101, wolf2 = 2102, longsword = 20080;

class ApplyDamageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        CreatureScreens::Install();
        EncounterScreens::Install();
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    static QVariant stored(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? QVariant() : query.Fields().at(0)->Value();
    }
    static int field(int id, const char *name)
    {
        return stored(QStringLiteral("select %1 from being where ID = %2").arg(QLatin1String(name)).arg(id)).toInt();
    }
    static QString conditions(int id)
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(QStringLiteral("select Name from beingConditions where BeingID = %1 and Src = 'Damage' "
                                    "order by Name")
                         .arg(id));
        query.Open();
        QStringList names;
        for (query.First(); !query.Eof(); query.Next())
            names.append(query.Fields().at(0)->AsString());
        return names.join(u',');
    }
    // A damage object of the rule library for the creature, with one part.
    static TScriptObject damage(int id, const QString &desc, int points, const QString &type, const QString &roll)
    {
        QVariant value;
        EXPECT_TRUE(manager->RunScript(
            QStringLiteral("var d = new damage_create(%1, \"%2\"); d.addPart(%3, \"Hp\", \"%4\", \"%5\"); d.adjust(); d")
                .arg(id)
                .arg(desc)
                .arg(points)
                .arg(type, roll),
            &value));
        return value.value<TScriptObject>();
    }
    static QSpinBox *points(TformApplyDamage &window, int row)
    {
        return qobject_cast<QSpinBox *>(window.grid->cellWidget(row, TformApplyDamage::colPts));
    }
    static QLineEdit *roll(TformApplyDamage &window, int row)
    {
        QWidget *cell = window.grid->cellWidget(row, TformApplyDamage::colRoll);
        return cell ? cell->findChild<QLineEdit *>() : nullptr;
    }
    // The damage window's work: the points of its first row set, then "Apply Damage".
    static std::function<DialogResult(const DialogRequest &)> applyPoints(int value)
    {
        return [value](const DialogRequest &) {
            if (formApplyDamage && points(*formApplyDamage, 0))
                points(*formApplyDamage, 0)->setValue(value);
            return DialogResult::Ok;
        };
    }
    // The fighter's longsword against the wolf, its roll of 18 typed: a hit, whose damage comes at Done.
    static void hitWithLongsword(ActionSession &session, int wolf, const QString &name)
    {
        ASSERT_TRUE(manager->SetCurrentCreature(fighter));
        ActionChoice::Apply(*dmDb, { ActionChoice::Source::Attack, longsword, QStringLiteral("Longsword") });
        ActionTargetList::Row target;
        target.id = wolf;
        target.name = name;
        ActionTargetList::Store({ target });
        session.StartStored();
        ASSERT_TRUE(session.HasAction());
        ASSERT_TRUE(session.CommitRoll(ActionSession::Side::Main, QStringLiteral("18")));
        ASSERT_EQ(session.View().result, "Hit");
    }
    // "Enter Damage" for the current creature: the window given one row of the points on hit points, applied.
    static void enterDamage(int value)
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, [value](const DialogRequest &) {
            formApplyDamage->butAddClick();
            points(*formApplyDamage, 0)->setValue(value);
            return DialogResult::Ok;
        });
        ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("EnterDamage")));
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().front().caption, "Enter Damage");
    }
};

// Damage that crosses no threshold still lowers the current hit points, however often it comes, and the
// recalculation that the stored record starts keeps them.
TEST_F(ApplyDamageTest, DamageBelowEveryThresholdLowersTheCurrentHitPointsEachTime)
{
    const int hp = field(wolf2, "Hp"), taken = field(wolf2, "Hp_damage");
    ASSERT_GT(hp, 5);
    // The wolf hit while another creature is current, then while it is current itself (a double click on
    // its hit points in the list makes it current first).
    for (int blow = 1; blow <= 4; ++blow) {
        ASSERT_TRUE(manager->SetCurrentCreature(blow <= 2 ? fighter : wolf2));
        ASSERT_TRUE(manager->RunScript(
            QStringLiteral("var d = new damage_create(%1, \"Bite\"); d.addPart(1, \"Hp\", \"\", \"\"); d.adjust(); d.process();")
                .arg(wolf2)));
        EXPECT_EQ(field(wolf2, "Hp"), hp - blow) << "blow " << blow;
        EXPECT_EQ(field(wolf2, "Hp_damage"), taken + blow) << "blow " << blow;
    }
}

TEST_F(ApplyDamageTest, TheWindowShowsTheDamageForItsCreatureAndCancelChangesNothing)
{
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    const int hp = field(wolf2, "Hp");
    const TScriptObject fireball = damage(wolf2, "Fireball", 11, "Fire", "3d6");
    ASSERT_TRUE(fireball.IsValid());
    TformApplyDamage window;
    DialogHook hook;
    int currentWhileOpen = 0;
    QString shownHp;
    hook.expect(DialogKind::Window, [&](const DialogRequest &request) {
        EXPECT_EQ(request.caption, "Fireball");
        currentWhileOpen = dmDb->Creatures().CurrentCreatureId();
        shownHp = window.Hp->text();
        return DialogResult::Cancel;
    });
    EXPECT_FALSE(window.EditDamage(fireball));
    // Every other window goes on showing the creature that acts; this one shows the damaged creature.
    EXPECT_EQ(currentWhileOpen, fighter) << "the acting creature stays current while the window is open";
    EXPECT_EQ(shownHp, QString::number(hp));
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), fighter);
    ASSERT_EQ(window.grid->rowCount(), 1);
    EXPECT_EQ(points(window, 0)->value(), 11);
    EXPECT_EQ(roll(window, 0)->text(), "3d6");
    EXPECT_EQ(window.grid->item(0, TformApplyDamage::colFinalPts)->text(), "11");
    EXPECT_EQ(qobject_cast<QComboBox *>(window.grid->cellWidget(0, TformApplyDamage::colType))->currentText(), "Fire");
    EXPECT_EQ(window.name->text(), "Wolf 2");
    EXPECT_EQ(window.raceDesc->text(), "Wolf");
    EXPECT_EQ(field(wolf2, "Hp"), hp) << "Cancel changes nothing";
    EXPECT_FALSE(fireball.Get("applied").toBool());

    // Add gives a row of 1 point on hit points; Delete takes the current row away.
    window.butAddClick();
    ASSERT_EQ(window.grid->rowCount(), 2);
    EXPECT_EQ(points(window, 1)->value(), 1);
    EXPECT_EQ(window.grid->item(1, TformApplyDamage::colFinalPts)->text(), "1");
    points(window, 1)->setValue(4);
    EXPECT_EQ(window.grid->item(1, TformApplyDamage::colFinalPts)->text(), "4") << "the final points follow";
    EXPECT_EQ(qobject_cast<QComboBox *>(window.grid->cellWidget(1, TformApplyDamage::colAffects))->currentText(), "Hp");
    window.butDeleteClick();
    EXPECT_EQ(window.grid->rowCount(), 1);
}

// A damage type is offered once, in the list's own spelling, whatever its case ("acid" from a spell's text is the
// list's "Acid"); a type the list does not hold is offered beside it as it came.
TEST_F(ApplyDamageTest, ADamageTypeIsOfferedOnceInTheListsOwnSpelling)
{
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    const struct
    {
        const char *type, *shown;
        qsizetype entries;
    } cases[] = { { "acid", "Acid", TformApplyDamage::TypeChoices.size() },
        { "Acid", "Acid", TformApplyDamage::TypeChoices.size() },
        { "SLASHING", "Slashing", TformApplyDamage::TypeChoices.size() },
        { "sonic", "sonic", TformApplyDamage::TypeChoices.size() + 1 }, { "", "", TformApplyDamage::TypeChoices.size() } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const TScriptObject splash = damage(wolf2, "Acid Splash", 2, QLatin1String(c.type), "1d3");
        ASSERT_TRUE(splash.IsValid());
        TformApplyDamage window;
        DialogHook hook;
        hook.expect(DialogKind::Window, [](const DialogRequest &) { return DialogResult::Cancel; });
        EXPECT_FALSE(window.EditDamage(splash));
        auto *box = qobject_cast<QComboBox *>(window.grid->cellWidget(0, TformApplyDamage::colType));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), QLatin1String(c.shown));
        EXPECT_EQ(box->count(), c.entries);
        EXPECT_EQ(window.Damage().parts.value(0).type, QLatin1String(c.shown)) << "and written back so";
    }
}

TEST_F(ApplyDamageTest, RollsAndRefusalsLeaveTheCreaturesHitPointsAlone)
{
    ASSERT_TRUE(manager->SetCurrentCreature(wolf2));
    const int hp = field(wolf2, "Hp");
    TformApplyDamage window;
    window.ShowDamage(DamageText::Read("@@creature=2102@@desc=Claw@@enchantment=0@@count=1@@0_numExpr=2d6+1"));
    ASSERT_TRUE(window.RollRow(0));
    EXPECT_GE(points(window, 0)->value(), 3);
    EXPECT_LE(points(window, 0)->value(), 13);
    // The Roll button deals what a hit deals: at least a point, however low the dice.
    roll(window, 0)->setText(QStringLiteral("1d2-5"));
    ASSERT_TRUE(window.RollRow(0));
    EXPECT_EQ(points(window, 0)->value(), 1);

    for (const char *bad : { "twelve", "1d6; SetCurrentCreature(1)", "2d6+" }) {
        DialogHook hook;
        hook.answer(DialogResult::Ok);
        roll(window, 0)->setText(QLatin1String(bad));
        EXPECT_FALSE(window.RollRow(0)) << bad;
        hook.answer(DialogResult::Ok);
        EXPECT_FALSE(window.butApplyDamageClick()) << bad;
        ASSERT_EQ(hook.shown().size(), 2);
        EXPECT_TRUE(hook.shown().last().text.contains("is no number or dice text")) << bad;
    }
    EXPECT_EQ(field(wolf2, "Hp"), hp);
}

// A confirmed critical says so in the window, and its Roll rolls the dice once per multiplier, each roll
// with its bonus, as the first figure was.
TEST_F(ApplyDamageTest, ACriticalsRollKeepsItsMultiplier)
{
    ASSERT_TRUE(manager->SetCurrentCreature(wolf2));
    TformApplyDamage window;
    window.ShowDamage(DamageText::Read("@@creature=2102@@desc=Longsword@@enchantment=0@@count=2"
                                       "@@0_numExpr=1d2+10@@0_numOrig=24@@0_notes=critical x2"
                                       "@@1_numExpr=1d2+10@@1_numOrig=12@@1_notes="));
    const auto criticalNote = [&](int row) {
        auto *label = window.grid->cellWidget(row, TformApplyDamage::colRoll)->findChild<QLabel *>("critical");
        return label ? label->text().trimmed() : QString();
    };
    EXPECT_EQ(criticalNote(0), QStringLiteral("critical \u00d7%1").arg(2));
    EXPECT_EQ(criticalNote(1), QString());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(window.RollRow(0));
        EXPECT_GE(points(window, 0)->value(), 22);
        EXPECT_LE(points(window, 0)->value(), 24);
        ASSERT_TRUE(window.RollRow(1));
        EXPECT_GE(points(window, 1)->value(), 11);
        EXPECT_LE(points(window, 1)->value(), 12);
    }
    EXPECT_EQ(window.Damage().parts.value(0).notes, QStringLiteral("critical x2")) << "written back as it came";
}

// The Roll cell shows the whole roll text in front of a critical's note, as shown and as typed longer; its
// tooltip holds the text, and the column stays within the window.
TEST_F(ApplyDamageTest, TheRollCellShowsItsWholeTextBesideTheCriticalNote)
{
    ASSERT_TRUE(manager->SetCurrentCreature(wolf2));
    TformApplyDamage window;
    window.ShowDamage(DamageText::Read("@@creature=2102@@desc=Short sword@@enchantment=0@@count=3"
                                       "@@0_numExpr=1d4-1@@0_numOrig=4@@0_notes=critical x2"
                                       "@@1_numExpr=2d6+1d8+12@@1_numOrig=30@@1_notes=critical x3"
                                       "@@2_numExpr=1d6@@2_numOrig=3@@2_from=Sneak attack@@2_notes="));
    window.show();
    QCoreApplication::processEvents();
    const auto wholeInView = [&](int row) {
        QLineEdit *edit = roll(window, row);
        const QString text = edit->text();
        EXPECT_EQ(edit->toolTip(), text);
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(text) + 8) << text.toStdString();
        QWidget *cell = window.grid->cellWidget(row, TformApplyDamage::colRoll);
        if (auto *critical = cell->findChild<QLabel *>("critical")) {
            EXPECT_GE(critical->width(), critical->sizeHint().width());
            EXPECT_LE(critical->geometry().right(), cell->width());
        }
        EXPECT_LE(window.grid->columnViewportPosition(TformApplyDamage::colRoll) + window.grid->columnWidth(TformApplyDamage::colRoll),
            window.grid->viewport()->width());
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        wholeInView(row);
    }
    roll(window, 0)->setText(QStringLiteral("10d10+2d12+1d4-1"));
    QCoreApplication::processEvents();
    wholeInView(0);
    EXPECT_LE(window.width(), window.screen()->availableGeometry().width());
}

// A damage without a description is shown under the window's caption and keeps no description.
TEST_F(ApplyDamageTest, AnEmptyDescriptionIsWrittenBackEmpty)
{
    TformApplyDamage window;
    window.ShowDamage(DamageText::Read("@@creature=2102@@desc=@@enchantment=0@@count=1@@0_numExpr=3"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Apply Damage"));
    EXPECT_EQ(window.Damage().desc, QString());
    window.ShowDamage(DamageText::Read("@@creature=2102@@desc=Bite@@enchantment=0@@count=1@@0_numExpr=3"));
    EXPECT_EQ(window.Damage().desc, QStringLiteral("Bite"));
}

TEST_F(ApplyDamageTest, DamageToACreatureDeletedMeanwhileIsReportedAndWrittenNowhere)
{
    ASSERT_TRUE(manager->SetCurrentCreature(fighter));
    const TScriptObject hit = damage(2104, "Longsword", 30, "Slashing", "1d8+3");
    dmDb->ExecSQL(QStringLiteral("delete from being where ID = 2104"));
    const QVariant before = stored(QStringLiteral("select sum(Hp_damage) from being"));
    DialogHook hook;
    hook.answer(DialogResult::Ok);
    TformApplyDamage window;
    EXPECT_FALSE(window.EditDamage(hit));
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().front().text,
        "The creature this damage is for is no longer in the game; no damage was applied.");
    EXPECT_EQ(stored(QStringLiteral("select sum(Hp_damage) from being")), before);
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), fighter);
}

// Goblin 3 (5 hp) takes 6 through "Enter Damage": dying, so helpless with Dex 0 (-5). Its armour class is
// 10 + 2 (leather) + 1 (light shield) + 1 (Small) - 5 = 9, touch 10 - 5 + 1 = 6, and the creature list's AC
// column shows that figure at once, as the record and the statistics block hold it: the list is not built
// again for it (that waits for the next tick, and none runs here).
TEST_F(ApplyDamageTest, TheCreatureListShowsTheHelplessArmourClassOfACreatureKnockedDownAtOnce)
{
    constexpr int goblin3 = 2105;
    CreatureScreens::CreateCreatureList();
    ASSERT_NE(formCreatureList, nullptr);
    manager->RefreshViews(QString());
    const QAbstractItemModel &model = *formCreatureList->grdAction->model();
    const auto shownArmourClass = [&model]() -> QVariant {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, TformCreatureList::colName - 1).data().toString() == "Goblin 3")
                return model.index(row, TformCreatureList::colAC - 1).data();
        return {};
    };
    ASSERT_EQ(field(goblin3, "Hp"), 5);
    ASSERT_EQ(shownArmourClass().toInt(), field(goblin3, "AC"));
    ASSERT_TRUE(manager->SetCurrentCreature(goblin3));
    enterDamage(6);
    EXPECT_EQ(field(goblin3, "Hp"), -1);
    EXPECT_EQ(field(goblin3, "Dying"), 1);
    EXPECT_EQ(field(goblin3, "AC"), 9);
    EXPECT_TRUE(stored(QStringLiteral("select StatBlock from being where ID = %1").arg(goblin3))
                    .toString()
                    .contains("AC 9, touch 6, flat-footed 9"));
    EXPECT_EQ(shownArmourClass().toInt(), 9);
}

// A hit whose damage the game master cancels in the window leaves the target as it was, and the action's
// account (which goes to the game log) says that none was applied.
TEST_F(ApplyDamageTest, AHitWhoseDamageIsCancelledAppliesNothingAndSaysSo)
{
    const int hp = field(wolf2, "Hp");
    ActionSession session;
    ASSERT_NO_FATAL_FAILURE(hitWithLongsword(session, wolf2, QStringLiteral("Wolf 2")));
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        session.Done();
        ASSERT_EQ(hook.shown().size(), 1);
    }
    EXPECT_EQ(field(wolf2, "Hp"), hp);
    const QString account = session.View().actionDesc;
    EXPECT_TRUE(account.contains("Longsword against Wolf 2: hit (1d8+3): damage cancelled, none applied"))
        << account.toStdString();
}

TEST_F(ApplyDamageTest, AShortEncounterIsPlayedThroughTheCommandsAndARestartKeepsItsOutcome)
{
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 0, PlayerEncounter = 0"));
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 1, PlayerEncounter = 10 where ID between 2001 and 2004"));
    dmDb->ExecSQL(QStringLiteral("update being set InEncounter = 1, PlayerEncounter = 11 where ID = %1").arg(wolf1));
    const int wolfHp = field(wolf1, "Hp");
    ASSERT_GT(wolfHp, 0);

    // Initiative: the first round rolls and orders the listed creatures.
    {
        // The wolves are on the list already: no encounter is generated. The round's time runs out the
        // conditions that ended; the game master closes that choice, leaving them.
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        ASSERT_TRUE(manager->ExecuteCommand(QStringLiteral("ActionFirstRound")));
        ASSERT_EQ(hook.shown().size(), 3);
        EXPECT_EQ(hook.shown().at(1).caption, "Generate Encounter");
        EXPECT_EQ(hook.shown().at(2).caption, "Expiry/Update");
    }
    EXPECT_EQ(stored(QStringLiteral("select RoundNo from config")).toInt(), 1);

    // The fighter's longsword hits the wolf; the hit's damage is applied in the window.
    ActionSession session;
    ASSERT_NO_FATAL_FAILURE(hitWithLongsword(session, wolf1, QStringLiteral("Wolf 1")));
    {
        DialogHook hook;
        QString type;
        hook.expect(DialogKind::Window, [&type, wolfHp](const DialogRequest &request) {
            if (auto *box = qobject_cast<QComboBox *>(formApplyDamage->grid->cellWidget(0, TformApplyDamage::colType)))
                type = box->currentText();
            return applyPoints(wolfHp + 3)(request);
        });
        session.Done();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_TRUE(hook.shown().front().caption.contains("Longsword"));
        EXPECT_EQ(type, "Slashing") << "the hit carries its weapon's damage type";
    }
    EXPECT_EQ(field(wolf1, "Hp"), -3);
    EXPECT_EQ(field(wolf1, "Hp_damage"), wolfHp + 3);
    EXPECT_EQ(field(wolf1, "Dying"), 1);
    EXPECT_EQ(conditions(wolf1), "Dying");
    EXPECT_EQ(field(wolf1, "InEncounter"), 1) << "a dying wolf is still in the fight";
    EXPECT_TRUE(stored(QStringLiteral("select CondSummary from being where ID = %1").arg(wolf1)).toString().contains("Dying"));
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), fighter);

    // More damage through "Enter Damage": the wolf is dead.
    ASSERT_TRUE(manager->SetCurrentCreature(wolf1));
    enterDamage(8);
    EXPECT_EQ(field(wolf1, "Hp"), -11);
    EXPECT_EQ(field(wolf1, "Dying"), 0);
    EXPECT_EQ(conditions(wolf1), "Dead");
    EXPECT_EQ(field(wolf1, "InEncounter"), 2) << "a dead one is defeated";
    EXPECT_TRUE(stored(QStringLiteral("select CondSummary from being where ID = %1").arg(wolf1)).toString().contains("Dead"));

    // The dead wolf counts as defeated: the party gets its experience.
    const ExperienceShare share = ExperienceAward::Calculate(*dmDb, QStringLiteral("0"), QStringLiteral("1"));
    ASSERT_GT(share.perMember, 0);
    const ExperienceAward::Outcome outcome = ExperienceAward::Apply(*dmDb, QString::number(share.perMember));
    EXPECT_TRUE(outcome.refusal.isEmpty()) << outcome.refusal.toStdString();
    EXPECT_EQ(field(fighter, "Xp"), share.perMember);
    EXPECT_EQ(field(wolf1, "InEncounter"), 3);

    // The next start finds it all as it was. The encounter window the first round opened goes with the
    // run, as it does when the program ends.
    if (QWidget *encounter = ScreenService::LiveScreen(QStringLiteral("TformEncounterStart"))) {
        encounter->close();
        delete encounter;
    }
    ASSERT_TRUE(FirstStartProgram::Restart());
    CreatureScreens::Install();
    EncounterScreens::Install();
    EXPECT_EQ(field(wolf1, "Hp"), -11);
    EXPECT_EQ(field(wolf1, "Hp_damage"), wolfHp + 11);
    EXPECT_EQ(conditions(wolf1), "Dead");
    EXPECT_EQ(field(fighter, "Xp"), share.perMember);
    // A recalculation of the wolf keeps its current hit points.
    ASSERT_TRUE(manager->SetCurrentCreature(wolf1));
    manager->RunScript(QStringLiteral("global.Creatures.getCurrent().runStep([\"stats\"]); global.Creatures.getCurrent().updateToDb(true);"));
    EXPECT_EQ(field(wolf1, "Hp"), -11);
}

} // namespace
