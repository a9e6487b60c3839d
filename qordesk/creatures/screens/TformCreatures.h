#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QMenu;
class QORtoolbar;
class QPushButton;
class QorDBgrid;
class QTabWidget;
class TDataSource;
class TDBEdit;
class TDBLookupComboBox;
class TDBNavigator;

// "Creatures": the docked sheet of the current creature, a header with its identity, abilities and hit
// points and a page for every part of the creature. Everything follows the current creature; the sheet
// computes nothing itself, an ability edit is posted at once so that the recalculation brings the
// derived figures up to date.
class QORDESK_CREATURES_SCREENS_EXPORT TformCreatures : public QWidget
{
    Q_OBJECT
public:
    explicit TformCreatures(QWidget *parent = nullptr);
    ~TformCreatures() override;

    // Each current-ability edit is shown only where the current score differs from its base.
    void ShowChangedAbilities();
    // The SubClasses button follows the class row.
    void dsClassRowsDataChange();
    void butSubClassesClick();
    void butLevelUpClick();
    // "g_spellUpdate();"
    void butSpellUpdateClick();
    // The creature's spell summary in a message box.
    void butSpellSummaryClick();
    void butAbClick();
    void butTemplateClick();
    void butPlayersClick();
    void butAttacksClick();
    void butViewDetailsClick();
    void butItemDetailsClick();
    void butItemModifiersClick();
    void butAddItemClick();
    void gridConditionsDblClick();
    void popItemDetailsClick();
    void popItemMagicClick();
    // "Activate Item": the script's action for the current item instance, then the action window.
    void popAttWeapClick();

    QORtoolbar *tbCreatures = nullptr;
    TDBLookupComboBox *nameLookup = nullptr;
    TDBNavigator *navBeing = nullptr;
    TDBNavigator *navBeingsView = nullptr;
    QTabWidget *pageBeings = nullptr;
    QWidget *tabVars = nullptr;
    QList<TDBEdit *> currentAbilityEdits; // Str, Dex, Con, Intel, Wis, Cha
    QList<TDBEdit *> baseAbilityEdits;
    QorDBgrid *gridConditions = nullptr;
    TDBNavigator *navConditions = nullptr;
    QorDBgrid *gridClasses = nullptr;
    QPushButton *butSubClasses = nullptr;
    QorDBgrid *gridCreatAttacks = nullptr;
    TDBNavigator *navCreatAttacks = nullptr;
    QorDBgrid *gridAttWeapons = nullptr;
    TDBNavigator *navWeapons = nullptr;
    QorDBgrid *gridSpellsKnown = nullptr;
    QorDBgrid *gridSkills = nullptr;
    TDBNavigator *navCreatSkills = nullptr;
    QorDBgrid *gridFeats = nullptr;
    TDBNavigator *navCreatFeats = nullptr;
    QorDBgrid *gridAbilities = nullptr;
    TDBNavigator *navAbilities = nullptr;
    QorDBgrid *gridItems = nullptr;
    TDBNavigator *navCreatureItems = nullptr;
    QMenu *popItems = nullptr;
    QMenu *popCreatureItems = nullptr; // the items grid's: popItems and "Give To"
    QPushButton *butLevelUp = nullptr;
    QPushButton *butAb = nullptr;
    QPushButton *butTemplate = nullptr;
    QPushButton *butPlayers = nullptr;
    QPushButton *butAttacks = nullptr;
    QPushButton *butViewDetails = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeStatusPage();
    QWidget *makeNotesPage();
    QWidget *makeClassesPage();
    QWidget *makeAttacksPage();
    QWidget *makeSpellsPage();
    QWidget *makeSkillsPage();
    QWidget *makeFeatsPage();
    QWidget *makeAbilitiesPage();
    QWidget *makeItemsPage();
    // Writes the ability the user typed, posts the creature and brings the derived figures up to date.
    void abilityEdited(TDBEdit *edit);
    void followSkillDefinition();
    // Without a creature there is nothing to edit: typing must not start a new record.
    void followCreature();
    // Writes the records the sheet left in edit; false, with the error shown, when one cannot be written.
    bool postPendingEdits();

    QWidget *m_header = nullptr;
    TDataSource *m_creature = nullptr;
    TDataSource *m_classRows = nullptr;
    TDataSource *m_skillRows = nullptr;
};
