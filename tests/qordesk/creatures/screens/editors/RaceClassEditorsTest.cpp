/*
 * Tests the race and class editor screens over the starter creature data, with the form's current
 * record held on race ID 2 or on the first class. Dialogs are answered through DialogHook, and the
 * ability, weapon and list pickers are replaced by lambdas, so no window waits for a user. Each
 * result is read back from the stored tables through count() queries, and from the forms' widgets.
 * The race tests cover the source combo, the copy command, detail inserts, attack weapons, the
 * clear buttons, item status and the developer-only pages. The class tests cover skill lists and
 * known spells that follow the current class, and the All tick on the spell classes page.
 */
#include "tests/qordesk/creatures/screens/crspells/StarterCreatureFixture.h"

#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/records/ListSelector.h"
#include "qordesk/creatures/ClassSkillNames.h"
#include "qordesk/creatures/WeaponChoice.h"
#include "qordesk/creatures/screens/RuleItemsPage.h"
#include "qordesk/creatures/screens/TformAbilities.h"
#include "qordesk/creatures/screens/TformClasses.h"
#include "qordesk/creatures/screens/TformRace.h"
#include "qordesk/creatures/screens/TformSelectWeapon.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>

namespace {

// Split keeps only names closed by a colon and drops empty pieces. For example, "Climb:Jump:Swim"
// gives Climb and Jump, because Swim has no colon after it, and "Swim" alone gives nothing.
TEST(ClassSkillNames, ListsEveryNameClosedByAColon)
{
    const struct
    {
        const char *value;
        QStringList names;
    } cases[] = {
        { "Climb:Jump:Swim:", { "Climb", "Jump", "Swim" } },
        { "Climb:Jump:Swim", { "Climb", "Jump" } },
        { "::Swim::", { "Swim" } },
        { "Swim", {} },
        { "", {} },
    };
    for (const auto &each : cases)
        EXPECT_EQ(ClassSkillNames::Split(QLatin1String(each.value)), each.names) << each.value;
    // FromVars takes only the named line's value from the CRLF-separated vars. V_Cross is skipped,
    // and "Climb:Jump" yields just Climb, by the same closing-colon rule.
    EXPECT_EQ(ClassSkillNames::FromVars(
                  QStringLiteral("V_Cross=Hide:\r\nV_Class=Climb:Jump\r\n"), QStringLiteral("V_Class")),
        QStringList { "Climb" });
}

class RaceEditor : public StarterCreatureFixture
{
protected:
    // Several queries below hard-code "race_id = 2", "IDbeing = 2" and "ID = 2", so this value
    // must stay 2.
    static constexpr int dwarf = 2;

    void SetUp() override
    {
        StarterCreatureFixture::SetUp();
        race = new TformRace;
        // Puts tabRace on the dwarf row, so edits, copies and detail inserts act on it. The ASSERT
        // stops the test if the starter data lacks that race.
        ASSERT_TRUE(dmDb->tabRace->Locate(QStringLiteral("ID"), dwarf, {}));
    }
    void TearDown() override
    {
        InstallAbilityPicker(TformAbilities::Execute);
        delete race.data();
        StarterCreatureFixture::TearDown();
    }
    // One row of each racial detail, so a copy has something of each to take.
    void addEachDetail()
    {
        TDataSet *details[] = { dmDb->tabRaceSkills, dbCreature->tabRaceFeats, dmDb->tabRaceAb };
        const char *fields[] = { "skill_id", "feat_id", "Ab_ID" };
        for (int i = 0; i < 3; ++i) {
            details[i]->Append();
            details[i]->FieldByName(QLatin1String(fields[i]))->SetAsInteger(1);
            details[i]->Post();
        }
        dbCreature->tabRaceItemInst->Append();
        dbCreature->tabRaceItemInst->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Rope"));
        dbCreature->tabRaceItemInst->Post();
    }
    // The counts come in the order skills, feats, abilities, items, and callers index into this
    // list (index 2 is the abilities). Items are keyed by OwnerCreatID rather than a race_id
    // column.
    QList<int> detailCounts(int raceId)
    {
        const QString id = QString::number(raceId);
        return { count(QStringLiteral("race_skills"), QStringLiteral("race_id = ") + id),
            count(QStringLiteral("race_feats"), QStringLiteral("race_id = ") + id),
            count(QStringLiteral("race_ab"), QStringLiteral("Race_id = ") + id),
            count(QStringLiteral("itemrace"), QStringLiteral("OwnerCreatID = ") + id) };
    }

    // A QPointer goes null if the form is destroyed elsewhere, so TearDown's delete is then a
    // harmless delete of null.
    QPointer<TformRace> race;
};

TEST_F(RaceEditor, TheSourceIsPickedFromTheRuleSources)
{
    auto *source = race->findChild<TDBLookupComboBox *>(QStringLiteral("cmbSource"));
    ASSERT_TRUE(source);
    // The dwarf's source reads "Core", and Core is also one of the combo's choices.
    EXPECT_EQ(source->currentText(), "Core");
    EXPECT_NE(source->findText(QStringLiteral("Core")), -1);
}

TEST_F(RaceEditor, CopyIsNamedAfterItsSourceAndHasItsOwnDetails)
{
    addEachDetail();
    const QList<int> source = detailCounts(dwarf);
    const QString name = dmDb->tabRace->FieldByName(QStringLiteral("Name"))->AsString();
    {
        // The first confirmation is answered No, and no "(copy)" row may appear.
        DialogHook hook;
        hook.answer(DialogResult::No);
        race->butCopyClick();
    }
    EXPECT_EQ(count(QStringLiteral("race"), QStringLiteral("Name = '%1 (copy)'").arg(name)), 0);
    {
        DialogHook hook;
        hook.answer(DialogResult::Yes);
        race->butCopyClick();
        // Exactly one dialog is shown, and it is the copy confirmation.
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_TRUE(hook.shown().first().text.contains(QStringLiteral("Copy Current Race")));
    }
    // After the copy, tabRace sits on the new row, so its ID and Name are the copy's.
    const int copy = dmDb->tabRace->FieldByName(QStringLiteral("ID"))->AsInteger();
    EXPECT_NE(copy, dwarf);
    EXPECT_EQ(
        dmDb->tabRace->FieldByName(QStringLiteral("Name"))->AsString(), name + QStringLiteral(" (copy)"));
    // The copy has as many skill, feat, ability and item rows as the dwarf had.
    EXPECT_EQ(detailCounts(copy), source);
    // Changing the copy's rows leaves the source race alone.
    for (TDataSet *details :
        { static_cast<TDataSet *>(dmDb->tabRaceSkills), static_cast<TDataSet *>(dmDb->tabRaceAb) }) {
        // With tabRace on the copy, these detail tables hold the copy's rows, and emptying them
        // must not touch the dwarf's.
        while (!details->IsEmpty())
            details->Delete();
    }
    EXPECT_EQ(detailCounts(dwarf), source);
}

TEST_F(RaceEditor, AbilityInsertTakesTheChosenAbilityOrNothing)
{
    const int before = detailCounts(dwarf)[2];
    // A picker returning -1 stands for no choice. The ability count stays the same, and the table
    // is back in browse, so no half-made insert is left open.
    InstallAbilityPicker([](TDataSource *, bool) { return -1; });
    race->navAbilities->BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(detailCounts(dwarf)[2], before);
    EXPECT_EQ(dmDb->tabRaceAb->State(), TDataSetState::dsBrowse);

    // This picker answers 7 only when called modally, so the row with Ab_ID 7 also proves the
    // navigator asks modally.
    InstallAbilityPicker([](TDataSource *, bool modal) { return modal ? 7 : -1; });
    race->navAbilities->BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(detailCounts(dwarf)[2], before + 1);
    EXPECT_EQ(count(QStringLiteral("race_ab"), QStringLiteral("Race_id = 2 and Ab_ID = 7")), 1);
}

TEST_F(RaceEditor, NewAttackWithoutAWeaponKeepsNoWeaponRows)
{
    // No weapon is chosen. The attack row is still stored, but no race_attacks_weap row may be
    // kept for it, and the weapon table must not be left in insert.
    WeaponChoice::Install([](TDataSet *) { return -1; });
    const int before = count(QStringLiteral("race_attacks"), QStringLiteral("IDbeing = 2"));
    race->navAttacks->BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(count(QStringLiteral("race_attacks"), QStringLiteral("IDbeing = 2")), before + 1);
    const int attack = dbCreature->tabRace_Attacks->FieldByName(QStringLiteral("ID"))->AsInteger();
    EXPECT_EQ(count(QStringLiteral("race_attacks_weap"), QStringLiteral("AttackID = %1").arg(attack)), 0);
    EXPECT_NE(dbCreature->tabRace_AttackWeap->State(), TDataSetState::dsInsert);
}

TEST_F(RaceEditor, TheRaceAttacksWeaponChoiceGivesTheChosenWeaponOrPutsTheOldOneBack)
{
    const struct
    {
        DialogResult answer;
        int chosen, expected;
    } cases[] = {
        { DialogResult::Ok, 4711, 4711 },
        { DialogResult::Cancel, 4711, -1 },
    };
    // A posted attack row is made first, for the weapon rows below.
    dbCreature->tabRace_Attacks->Append();
    dbCreature->tabRace_Attacks->Post();
    TDataSet *weapons = dbCreature->tabRace_AttackWeap;
    DialogHook hook;
    for (const auto &each : cases) {
        // After the first case, the weapon row may still be open, so the loop appends only from
        // browse and otherwise reuses that row.
        if (weapons->State() == TDataSetState::dsBrowse)
            weapons->Append();
        // -5 marks the row's earlier weapon, so the Cancel case can show that it is put back.
        weapons->FieldByName(QStringLiteral("WeaponID"))->SetAsInteger(-5);
        // The handler acts for the user: it writes the chosen weapon into the row, as the dialog
        // would, and then returns the case's answer. With Ok, 4711 comes back; with Cancel, -1
        // comes back and WeaponID returns to -5.
        hook.expect(DialogKind::Window, [&](const DialogRequest &request) {
            EXPECT_EQ(request.caption, "Select Weapon");
            weapons->FieldByName(QStringLiteral("WeaponID"))->SetAsInteger(each.chosen);
            return each.answer;
        });
        EXPECT_EQ(TformSelectWeapon::SelectWeapon(weapons), each.expected);
        EXPECT_EQ(weapons->FieldByName(QStringLiteral("WeaponID"))->AsInteger(),
            each.answer == DialogResult::Ok ? each.chosen : -5)
            << "a cancelled choice leaves the row's weapon as it was";
    }
    // Drops the open weapon row so that nothing of it is stored.
    weapons->Cancel();
}

TEST_F(RaceEditor, TheWeaponDialogNamesTheAttackAndOkKeepsTheNameTyped)
{
    dbCreature->tabRace_Attacks->Append();
    dbCreature->tabRace_Attacks->Post();
    const int attack = dbCreature->tabRace_Attacks->FieldByName(QStringLiteral("ID"))->AsInteger();
    TDataSet *weapons = dbCreature->tabRace_AttackWeap;
    weapons->Append();
    DialogHook hook;
    hook.expect(DialogKind::Window, [&](const DialogRequest &) {
        TformSelectWeapon *dialog = nullptr;
        // Finds the open TformSelectWeapon among the top-level widgets; if there were several, the
        // last one found is kept.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TformSelectWeapon *>(widget))
                dialog = found;
        EXPECT_TRUE(dialog && dialog->edAttack);
        if (dialog && dialog->edAttack) {
            dialog->edAttack->setText("Bite");
            // setText alone does not emit textEdited in Qt, so the signal is sent by hand to act
            // as typing.
            emit dialog->edAttack->textEdited("Bite"); // as typed
        }
        weapons->FieldByName(QStringLiteral("WeaponID"))->SetAsInteger(4711);
        return DialogResult::Ok;
    });
    EXPECT_EQ(TformSelectWeapon::SelectWeapon(weapons), 4711);
    // The weapon row is discarded, yet the typed name must still reach the attack.
    weapons->Cancel();
    // Posts the attack if the dialog left it in edit, so that its Desc is stored before the count.
    if (dbCreature->tabRace_Attacks->State() != TDataSetState::dsBrowse)
        dbCreature->tabRace_Attacks->Post();
    EXPECT_EQ(count(QStringLiteral("race_attacks"), QStringLiteral("ID = %1 and Desc = 'Bite'").arg(attack)), 1);
}

TEST_F(RaceEditor, ClearButtonsAndItemStatusWriteTheRace)
{
    dmDb->tabRace->Edit();
    dmDb->tabRace->FieldByName(QStringLiteral("AdvanceToRace"))->SetAsInteger(3);
    dmDb->tabRace->FieldByName(QStringLiteral("FavouredClass"))->SetAsString(QStringLiteral("Fighter"));
    dmDb->tabRace->Post();
    race->butClearAdvanceClick();
    race->butClearFavouredClick();
    EXPECT_EQ(dmDb->tabRace->State(), TDataSetState::dsBrowse);
    // Both buttons must have posted (the race is back in browse), leaving AdvanceToRace at 0 and
    // FavouredClass null or empty.
    EXPECT_EQ(count(QStringLiteral("race"),
                  QStringLiteral("ID = 2 and AdvanceToRace = 0 and coalesce(FavouredClass, '') = ''")),
        1);

    // Provides the "Rope" item row whose status is set below.
    addEachDetail();
    // Index 1 of the status codes is the equipped status, and choosing it stores 'E' in isActive.
    EXPECT_EQ(RuleItemsPage::StatusCodes().at(1).second, QStringLiteral("Equippped (worn/held)"));
    race->pageItems->ChooseStatus(1);
    EXPECT_EQ(count(QStringLiteral("itemrace"),
                  QStringLiteral("OwnerCreatID = 2 and Name = 'Rope' and isActive = 'E'")),
        1);
}

TEST_F(RaceEditor, SkillAndFeatInsertsGoThroughTheListSelection)
{
    QStringList asked;
    ListSelector::InstallWindow([&asked](ListSelector &selector, TDataSet *) {
        asked.append(selector.Caption + u'|' + selector.TableName + u'|' + selector.Columns);
        return 0;
    });
    race->navSkills->BtnClick(TNavigateBtn::nbInsert);
    race->navFeats->BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(asked, (QStringList { "Select Skills|skills.db|Att;Name", "Select Feats|feats.db|Name" }));
    EXPECT_NE(dmDb->tabRaceSkills->State(), TDataSetState::dsInsert);
}

TEST_F(RaceEditor, ScriptPagesOnlyInDeveloperMode)
{
    // A title that matches no tab reads as hidden.
    auto visible = [this](const QString &title) {
        for (int i = 0; i < race->pages->count(); ++i) {
            if (race->pages->tabText(i) == title)
                return race->pages->isTabVisible(i);
        }
        return false;
    };
    // Outside developer mode, the Vars page is hidden while Items stays shown; after switching the
    // mode on, Vars and Expr appear.
    race->ApplyDeveloperMode();
    EXPECT_FALSE(visible(QStringLiteral("Vars")));
    EXPECT_TRUE(visible(QStringLiteral("Items")));
    manager->SetDeveloperMode(true);
    race->ApplyDeveloperMode();
    EXPECT_TRUE(visible(QStringLiteral("Vars")));
    EXPECT_TRUE(visible(QStringLiteral("Expr")));
    // Switches developer mode back off before the fixture is torn down.
    manager->SetDeveloperMode(false);
}

class ClassEditor : public StarterCreatureFixture
{
protected:
    // Each test builds its own TformClasses after arranging the data, so TearDown deletes it only
    // when one was made.
    void TearDown() override
    {
        delete classes.data();
        StarterCreatureFixture::TearDown();
    }
    QPointer<TformClasses> classes;
};

TEST_F(ClassEditor, SkillListsAndKnownSpellsFollowTheCurrentClass)
{
    TTable &table = *dbCreature->tabCls;
    ASSERT_GE(table.RecordCount(), 2);
    table.First();
    table.Edit();
    // Swim has no closing colon, so the class list shows Climb and Jump only. The cross list shows
    // Hide.
    table.FieldByName(QStringLiteral("Vars"))
        ->SetAsString(QStringLiteral("V_Class=Climb:Jump:Swim\r\nV_Cross=Hide:\r\n"));
    // KnownSpellLimits decides whether grpKnown is shown: set for the first class and cleared for
    // the second.
    table.FieldByName(QStringLiteral("KnownSpellLimits"))->SetAsBoolean(true);
    table.Post();
    table.Next();
    table.Edit();
    table.FieldByName(QStringLiteral("Vars"))->SetAsString(QStringLiteral("V_Class=Ride:\r\n"));
    table.FieldByName(QStringLiteral("KnownSpellLimits"))->SetAsBoolean(false);
    table.Post();
    // Returns to the first class before the form is built.
    table.First();

    classes = new TformClasses;
    auto items = [](QListWidget *list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    };
    EXPECT_EQ(items(classes->lstClassSkills), (QStringList { "Climb", "Jump" }));
    EXPECT_EQ(items(classes->lstCrossSkills), QStringList { "Hide" });
    EXPECT_FALSE(classes->grpKnown->isHidden());
    // Moving the table to the next class must refill the lists and hide grpKnown, without touching
    // the form.
    table.Next();
    EXPECT_EQ(items(classes->lstClassSkills), QStringList { "Ride" });
    EXPECT_TRUE(classes->grpKnown->isHidden());
}

TEST_F(ClassEditor, AllSpellClassesWhileTicked)
{
    classes = new TformClasses;
    TTable &spellClasses = *dbCreature->tabSpellCls;
    // The spell classes start tied to a master source.
    ASSERT_NE(spellClasses.MasterSource(), nullptr);
    classes->pages->setCurrentWidget(classes->chkAll->parentWidget());
    classes->chkAll->setChecked(true);
    // setChecked does not emit clicked in Qt, so the click handler is called directly.
    classes->chkAllClick();
    // Ticked, the table has no master and holds every spell_classes row.
    EXPECT_EQ(spellClasses.MasterSource(), nullptr);
    EXPECT_FALSE(classes->grpClasses->isHidden());
    EXPECT_EQ(spellClasses.RecordCount(), count(QStringLiteral("spell_classes"), QStringLiteral("1=1")));
    // Leaving the spells page lets it go.
    classes->pages->setCurrentIndex(0);
    // Leaving the page unticks All and ties the table to dsCls again.
    EXPECT_FALSE(classes->chkAll->isChecked());
    EXPECT_EQ(spellClasses.MasterSource(), dbCreature->dsCls);
}

} // namespace
