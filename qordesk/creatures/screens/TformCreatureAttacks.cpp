/*
 * Builds the "Creature Attacks" screen from top to bottom. It has a toolbar, a header with the
 * creature and race, the attacks grid with its navigator beside the BAB group and the attack
 * details, a row of buttons, and the weapons grid with its navigator beside the weapon details and
 * a modifiers grid. Every bound control reads the data sources that dmAccessDb shares. The
 * screen's own source over dmDb's attack-weapon table calls dsWeaponsDataChange, which splits the
 * current weapon's Modifiers text into gridMods. The buttons hand their work to the navigators,
 * CreatureAttackRows, CreatureScreenLinks and ScreenService. Showing or activating the window
 * posts any pending edit of the creature row.
 */
#include "qordesk/creatures/screens/TformCreatureAttacks.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TtsGrid.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/creatures/CreatureAttackRows.h"
#include "qordesk/creatures/WeaponModifierLines.h"
#include "qordesk/creatures/screens/CreatureScreenLinks.h"
#include "qordesk/creatures/screens/SheetControls.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMessage.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SheetControls;

namespace {

// The modifiers text last shown, for the program's run.
QString &lastModifiersText()
{
    // A function-local static lives for the whole run and is shared by every instance of the
    // screen, so a newly built screen compares against the text an earlier one showed.
    static QString text;
    return text;
}

TDataSource *shared(TDataSource *TdmAccessDb::*member)
{
    // Goes through a pointer to member, so one helper serves every shared source; it yields null
    // when dmAccessDb is not set, and each control built on it then gets a null source instead of
    // a dereference here.
    return dmAccessDb ? dmAccessDb->*member : nullptr;
}

} // namespace

TformCreatureAttacks::TformCreatureAttacks(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formCreatureAttacks"));
    setWindowTitle(QStringLiteral("Creature Attacks"));
    resize(760, 560);
    // Any of these three may be null when dmAccessDb is absent; every control below takes them as
    // they are.
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    TDataSource *attacks = shared(&TdmAccessDb::dsCreat_Attacks);
    TDataSource *weapons = shared(&TdmAccessDb::dsCreat_AttackWeap);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbAttacks = new QORtoolbar(this);
    tbAttacks->setObjectName(QStringLiteral("tbAttacks"));
    for (const char *caption : { "Close", "Dock", "Report:Creatures.htm", "Help:tutorial/MntCreature.html" })
        tbAttacks->addButton(QLatin1String(caption));
    tbAttacks->addWidget(new QLabel(QStringLiteral(" Creature Attacks "), tbAttacks));
    // The toolbar acts on the attack rows, not on the creature row that the header and BAB fields
    // show.
    tbAttacks->SetDataSource(attacks);
    tbAttacks->SetDocked(true);
    layout->addWidget(tbAttacks);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 6, 0);
    // The name lookup edits the config row's CurrentCreature field: the list shows Name and the
    // field receives the chosen row's ID.
    nameLookup = bound<TDBLookupComboBox>(this, QStringLiteral("nameLookup"), shared(&TdmAccessDb::dsConfig),
        QStringLiteral("CurrentCreature"));
    // Without dbCreature the lookup gets key and list field names but no list to draw from.
    if (dbCreature)
        nameLookup->SetListSource(dbCreature->dsBeingLookup);
    nameLookup->SetKeyField(QStringLiteral("ID"));
    nameLookup->SetListField(QStringLiteral("Name"));
    nameLookup->setMinimumContentsLength(20);
    CreatureScreenLinks::bindCreatureChoice(nameLookup);
    header->addWidget(new QLabel(QStringLiteral("Creature"), this));
    header->addWidget(nameLookup, 2);
    auto *race = bound<TDBLookupComboBox>(this, QStringLiteral("cmbRace"), being, QStringLiteral("race_id"));
    race->SetListSource(shared(&TdmAccessDb::dsRaceLookup));
    race->SetKeyField(QStringLiteral("ID"));
    race->SetListField(QStringLiteral("Name"));
    header->addWidget(new QLabel(QStringLiteral("Race"), this));
    header->addWidget(race, 1);
    header->addWidget(
        bound<TDBText>(this, QStringLiteral("txtClassDesc"), being, QStringLiteral("ClassDesc")), 2);
    layout->addLayout(header);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(6, 0, 6, 0);
    auto *attackColumn = new QVBoxLayout;
    // One column, field Desc headed "Attack"; grid columns count from 1, so Col(1) is that column.
    gridAttacks = grid(this, "gridAttacks", attacks, { { "Desc", "Attack" } });
    gridAttacks->Col(1)->SetWidth(200);
    attackColumn->addWidget(gridAttacks, 1);
    // The attack navigator offers only insert, delete, post, cancel and refresh; the weapon
    // navigator at the bottom gets the default set.
    navAttacks = navigator(this, "navAttacks", attacks,
        { TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbPost, TNavigateBtn::nbCancel,
            TNavigateBtn::nbRefresh });
    attackColumn->addWidget(navAttacks);
    middle->addLayout(attackColumn, 1);

    auto *bab = new QGroupBox(QStringLiteral("Basic Attack Bonus (BAB)"), this);
    bab->setObjectName(QStringLiteral("grpBAB"));
    auto *babLayout = new QGridLayout(bab);
    addFieldEdits(babLayout, bab, being,
        // BAB_Num is the number of attacks the base attack bonus gives, not the bonus itself.
        { { "Melee_Base", "BAB" }, { "BAB_Num", "Attacks" }, { "Melee_1", "Melee 1" }, { "Melee_2", "Melee 2" }, { "Melee_3", "Melee 3" },
            { "Melee_4", "Melee 4" }, { "AttackSelected", "Selected" }, { "str_mod", "Str mod" },
            { "dex_mod", "Dex mod" } },
        0);
    middle->addWidget(bab, 1);

    auto *attack = new QGroupBox(QStringLiteral("Attack"), this);
    auto *attackLayout = new QGridLayout(attack);
    cmbStyle = bound<TDBLookupComboBox>(attack, QStringLiteral("cmbStyle"), attacks, QStringLiteral("Style"));
    cmbStyle->SetListSource(shared(&TdmAccessDb::dsFightStyle));
    cmbStyle->SetKeyField(QStringLiteral("ID"));
    cmbStyle->SetListField(QStringLiteral("Name"));
    cmbShield
        = bound<TDBLookupComboBox>(attack, QStringLiteral("cmbShield"), attacks, QStringLiteral("ShieldID"));
    cmbShield->SetListSource(shared(&TdmAccessDb::dsCreatAttackItemShield));
    cmbShield->SetKeyField(QStringLiteral("ID"));
    cmbShield->SetListField(QStringLiteral("Name"));
    attackLayout->addWidget(new QLabel(QStringLiteral("Style"), attack), 0, 0);
    attackLayout->addWidget(cmbStyle, 0, 1);
    attackLayout->addWidget(new QLabel(QStringLiteral("Desc"), attack), 1, 0);
    attackLayout->addWidget(
        bound<TDBEdit>(attack, QStringLiteral("dbAttackDesc"), attacks, QStringLiteral("Desc")), 1, 1);
    butShield
        = button(attack, "butShield", QStringLiteral("Shield"), QStringLiteral("Reset to \"No Shield\""));
    attackLayout->addWidget(butShield, 2, 0);
    attackLayout->addWidget(cmbShield, 2, 1);
    middle->addWidget(attack, 1);
    layout->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 6, 0);
    butAddAttack = button(this, "butAddAttack", QStringLiteral("Add New Attack"));
    butAddWeapon = button(this, "butAddWeapon", QStringLiteral("Add Weapon to Attack"));
    butReCalc = button(this, "butReCalc", QStringLiteral("ReCalc Attacks"));
    butOptions = button(this, "butOptions", QStringLiteral("Creature Options"));
    butAddItem = button(this, "butAddItem", QStringLiteral("Add Item/Weapon"));
    butWeaponDetails = button(this, "butWeaponDetails", QStringLiteral("Weapon Details"));
    butMagic = button(this, "butMagic", QStringLiteral("Magic/Effects"));
    for (QPushButton *b :
        { butAddAttack, butAddWeapon, butReCalc, butOptions, butAddItem, butWeaponDetails, butMagic })
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *lower = new QHBoxLayout;
    lower->setContentsMargins(6, 0, 6, 6);
    auto *weaponColumn = new QVBoxLayout;
    gridWeapons = grid(this, "gridWeapons", weapons,
        { { "Melee", "Attack" }, { "Damage", "Damage" }, { "NumRepeat", "Num" },
            { "WeapName", "Weapon Name" } });
    // Col(4) is the fourth entry above, WeapName.
    gridWeapons->Col(4)->SetWidth(160);
    weaponColumn->addWidget(gridWeapons, 1);
    navWeapons = navigator(this, "navWeapons", weapons);
    weaponColumn->addWidget(navWeapons);
    lower->addLayout(weaponColumn, 2);

    auto *weapon = new QGroupBox(QStringLiteral("Weapon"), this);
    auto *weaponLayout = new QGridLayout(weapon);
    cmbWeapon
        = bound<TDBLookupComboBox>(weapon, QStringLiteral("cmbWeapon"), weapons, QStringLiteral("WeaponID"));
    cmbWeapon->SetListSource(shared(&TdmAccessDb::dsCreatAttackItemWeap));
    cmbWeapon->SetKeyField(QStringLiteral("ID"));
    cmbWeapon->SetListField(QStringLiteral("Name"));
    weaponLayout->addWidget(new QLabel(QStringLiteral("Weapon"), weapon), 0, 0);
    // The weapon lookup spans columns 1 to 3 of the first row.
    weaponLayout->addWidget(cmbWeapon, 0, 1, 1, 3);
    addFieldEdits(weaponLayout, weapon, weapons,
        { { "NumRepeat", "Num" }, { "Reach", "Reach" }, { "CritRange", "Crit Range" },
            { "CritMult", "Crit Mult" }, { "Melee", "Attack" }, { "Damage", "Damage" },
            { "WeapType", "Type" }, { "MeleeDesc", "Desc" } },
        1);
    auto *offHand
        = bound<TDBCheckBox>(weapon, QStringLiteral("chkOffHand"), weapons, QStringLiteral("OffHand"));
    offHand->setText(QStringLiteral("Off Hand"));
    weaponLayout->addWidget(offHand, 5, 1);
    lower->addWidget(weapon, 2);

    // Not bound to any data set: its rows are written only by dsWeaponsDataChange.
    gridMods = new TtsGrid(this);
    gridMods->setObjectName(QStringLiteral("gridMods"));
    gridMods->SetGridMode(TtsGridMode::gmBrowse);
    gridMods->SetCols(3);
    gridMods->Col(1)->SetHeading(QStringLiteral("Effects"));
    gridMods->Col(2)->SetHeading(QStringLiteral("Mod"));
    gridMods->Col(3)->SetHeading(QStringLiteral("Reason"));
    gridMods->Col(3)->SetWidth(160);
    // Starting at zero rows matters to dsWeaponsDataChange, which refills an empty grid even when
    // the text matches the one last shown.
    gridMods->SetRows(0);
    lower->addWidget(gridMods, 2);
    layout->addLayout(lower, 1);

    CreatureScreenLinks::bindAttackNavigators(navAttacks, navWeapons);
    // The screen's own source over the weapon rows: its data changes are this screen's alone.
    m_weaponChanges = new TDataSource(this);
    m_weaponChanges->setObjectName(QStringLiteral("dsWeaponChanges"));
    if (dmDb)
        m_weaponChanges->SetDataSet(dmDb->tabCreat_AttackWeap);
    // Each data change this source reports reruns the modifiers display for the weapon row now
    // current.
    m_weaponChanges->SetOnDataChange([this](TDataSource *, TField *) { dsWeaponsDataChange(); });

    connect(butAddAttack, &QPushButton::clicked, this, &TformCreatureAttacks::butAddAttackClick);
    connect(butAddWeapon, &QPushButton::clicked, this, &TformCreatureAttacks::butAddWeaponClick);
    connect(butShield, &QPushButton::clicked, this, &TformCreatureAttacks::butShieldClick);
    connect(butReCalc, &QPushButton::clicked, this, &TformCreatureAttacks::butReCalcClick);
    connect(butOptions, &QPushButton::clicked, this, &TformCreatureAttacks::butOptionsClick);
    connect(butAddItem, &QPushButton::clicked, this, &TformCreatureAttacks::butAddItemClick);
    connect(butWeaponDetails, &QPushButton::clicked, this, &TformCreatureAttacks::butWeaponDetailsClick);
    connect(butMagic, &QPushButton::clicked, this, &TformCreatureAttacks::butMagicClick);
    // Choosing a style posts the attack row, closing the weapon choice posts the weapon row.
    connect(cmbStyle, QOverload<int>::of(&QComboBox::activated), this, [] {
        if (dmDb)
            DataSetAction::run([] { CreatureAttackRows::PostIfEditing(dmDb->tabCreat_Attacks); });
    });
    connect(cmbWeapon, QOverload<int>::of(&QComboBox::activated), this, [] {
        if (dmDb)
            DataSetAction::run([] { CreatureAttackRows::PostIfEditing(dmDb->tabCreat_AttackWeap); });
    });
    // Fills the modifiers grid once for the weapon current at construction, before any change has
    // been reported.
    dsWeaponsDataChange();
}

TformCreatureAttacks::~TformCreatureAttacks() = default;

void TformCreatureAttacks::butAddAttackClick()
{
    // Same effect as pressing the attack navigator's insert button.
    navAttacks->BtnClick(TNavigateBtn::nbInsert);
}

void TformCreatureAttacks::butAddWeaponClick()
{
    navWeapons->BtnClick(TNavigateBtn::nbInsert);
}

void TformCreatureAttacks::butShieldClick()
{
    // Does nothing when dmDb is missing or the user declines the prompt; the reset acts on the
    // attack row now current.
    if (!dmDb || !Confirm(QStringLiteral("Reset to \"No Shield\" for this attack")))
        return;
    DataSetAction::run([] { CreatureAttackRows::ResetShield(dmDb->tabCreat_Attacks); });
}

void TformCreatureAttacks::butReCalcClick()
{
    // Nothing is computed here: the recalculation is requested by marking the creature changed
    // through the attack-weapon table.
    if (dmDb)
        dmDb->MarkCreatureChanged(dmDb->tabCreat_AttackWeap);
}

void TformCreatureAttacks::butOptionsClick()
{
    ScreenService::ShowOrReport(QStringLiteral("TformCreatureOptions"), QStringLiteral("Creature Options"), true);
}

void TformCreatureAttacks::butAddItemClick()
{
    if (dmDb)
        CreatureScreenLinks::selectItems(dmDb->tabItemInst);
}

void TformCreatureAttacks::butWeaponDetailsClick()
{
    // The item editor opens only when the current weapon's item was located in tabItemInst; it
    // gets dmAccessDb's item source, or null without dmAccessDb.
    if (dmDb && CreatureScreenLinks::locateWeaponItem(dmDb->tabCreat_AttackWeap, dmDb->tabItemInst))
        CreatureScreenLinks::editItem(dmAccessDb ? dmAccessDb->dsItemInst : nullptr);
}

void TformCreatureAttacks::butMagicClick()
{
    // The effects screen likewise needs the weapon's item to be located first, and it works on
    // tabItemInst.
    if (dmDb && CreatureScreenLinks::locateWeaponItem(dmDb->tabCreat_AttackWeap, dmDb->tabItemInst))
        CreatureScreenLinks::itemEffects(dmDb->tabItemInst);
}

void TformCreatureAttacks::dsWeaponsDataChange()
{
    TDataSet *weapons = dmDb ? dmDb->tabCreat_AttackWeap : nullptr;
    // The text is empty when there is no dmDb, or when the weapon table is closed or has no rows.
    const QString text = weapons && weapons->Active() && !weapons->IsEmpty()
        ? weapons->FieldByName(QStringLiteral("Modifiers"))->AsString()
        : QString();
    // Skips redrawing only when the text equals the one last shown and the grid already has rows
    // or the text is empty. For example, a second screen opened on the same weapon finds the same
    // non-empty text but a zero-row grid, so it still fills.
    if (text == lastModifiersText() && (gridMods->Rows() > 0 || text.isEmpty()))
        return;
    // Recorded before splitting, so the next change with the same text returns early.
    lastModifiersText() = text;
    const QList<WeaponModifierLines::Row> rows = WeaponModifierLines::Split(text);
    // Sizing to the split rows drops any rows left from the previous weapon; an empty text gives
    // zero rows.
    gridMods->SetRows(int(rows.size()));
    // Grid rows count from 1 while the list counts from 0: with 3 split rows, grid rows 1 to 3
    // take entries 0 to 2.
    for (int row = 1; row <= rows.size(); ++row) {
        gridMods->SetCell(1, row, rows.at(row - 1).effect);
        gridMods->SetCell(2, row, rows.at(row - 1).mod);
        gridMods->SetCell(3, row, rows.at(row - 1).reason);
    }
}

void TformCreatureAttacks::postCreature()
{
    TDataSet *being = dmDb ? dmDb->tabBeing : nullptr;
    // Only an open creature table is posted; with no dmDb or a closed table the call does nothing.
    if (being && being->Active())
        DataSetAction::run([being] { CreatureAttackRows::PostIfEditing(being); });
}

void TformCreatureAttacks::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Posts only when the window becomes active, not when it loses activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        postCreature();
}

void TformCreatureAttacks::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the screen also posts, so values typed elsewhere reach the table before this screen
    // displays them.
    postCreature();
}

void TformCreatureAttacks::closeEvent(QCloseEvent *event)
{
    // CloseScreen takes the action and the widget pointer as lvalues; whatever it does with them,
    // the event is always accepted afterwards.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
