/*
 * A wizard that builds one new creature across eight tabs, all bound to the record it appends to
 * tabBeing. Begin saves the program settings that the wizard changes, detaches tabBeing from its
 * master, appends the record and shows only the first tab. Execute runs a local event loop until
 * Close or the window's close sets m_result. Finish then keeps the creature (result 1) or drops it
 * (any other result) and restores what Begin saved. Each Next button posts the record and opens
 * the next tab. Leaving the name and abilities pages also writes race gear, turns automatic
 * updates back on and rolls hit points. The global formAddCreature is how the static Finish finds
 * the form.
 */
#include "qordesk/creatures/screens/TformAddCreature.h"

#include "qordesk/creatures/AbilityRollTable.h"
#include "qordesk/creatures/CreatureRecalculation.h"
#include "qordesk/creatures/DefaultClassLevel.h"
#include "qordesk/creatures/RaceGear.h"
#include "qordesk/core/records/RaceSizeAndSpeed.h"
#include "qordesk/creatures/screens/CreatureScreenLinks.h"
#include "qordesk/creatures/screens/RangedDBEdit.h"
#include "qordesk/creatures/screens/SheetControls.h"
#include "qordesk/creatures/screens/TformAbilityScores.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/creatures/screens/TformLevelUp.h"
#include "qordesk/creatures/screens/TfrmCreatureUpdate.h"
#include "qordesk/creatures/screens/ValueListComboBox.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/records/RecordSelector.h"
#include "qordesk/core/records/UnfinishedCreature.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor; Finish reads the form through it.
TformAddCreature *formAddCreature = nullptr;

namespace {

using SheetControls::bound;

// Picks a data source of dmAccessDb by member pointer, or null when dmAccessDb does not exist.
TDataSource *shared(TDataSource *TdmAccessDb::*member)
{
    return dmAccessDb ? dmAccessDb->*member : nullptr;
}

// Returns whatever FieldByName gives; no caller here checks the result.
TField *field(TDataSet *dataSet, const char *name)
{
    return dataSet->FieldByName(QLatin1String(name));
}

// A combo with fixed items that writes the chosen text into the given field of the creature.
TDBComboBox *choices(QWidget *parent, const char *name, const char *fieldName, const QStringList &items)
{
    auto *made = new TDBComboBox(parent);
    made->setObjectName(QLatin1String(name));
    made->addItems(items);
    made->SetDataSource(shared(&TdmAccessDb::dsBeing));
    made->SetDataField(QLatin1String(fieldName));
    return made;
}

// Stores the list record's ID in the creature's field while showing its Name.
TDBLookupComboBox *lookup(QWidget *parent, const char *name, const char *fieldName, TDataSource *list)
{
    auto *made = bound<TDBLookupComboBox>(
        parent, QLatin1String(name), shared(&TdmAccessDb::dsBeing), QLatin1String(fieldName));
    made->SetListSource(list);
    made->SetKeyField(QStringLiteral("ID"));
    made->SetListField(QStringLiteral("Name"));
    return made;
}

QLabel *bold(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// Posts only a record in edit or insert state; in browse state it does nothing.
void postIfEditing(TDataSet *dataSet)
{
    if (dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert)
        dataSet->Post();
}

// The wizard edits no size or speed: its creature has its race's. The race comes from the unfiltered
// race list, as the player-race filter may hide it from the race table.
void takeRaceSizeAndSpeed()
{
    // dmDb is assumed to exist here. Only dbCreature is checked.
    if (!dbCreature)
        return;
    DbEnsureEditable editable(dmDb->tabBeing);
    RaceSizeAndSpeed::Copy(dmDb->tabBeing, dbCreature->tabRaceLookup, RaceSizeAndSpeed::Keep::Nothing);
}

} // namespace

TformAddCreature::TformAddCreature(QWidget *parent)
    : QWidget(parent)
{
    formAddCreature = this;
    setObjectName(QStringLiteral("formAddCreature"));
    setWindowTitle(QStringLiteral("Add Creature"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    tbAdd = new QORtoolbar(this);
    tbAdd->setObjectName(QStringLiteral("tbAdd"));
    butClose = SheetControls::button(
        this, "butClose", QStringLiteral("Close"), QStringLiteral("Close (Cancel Add )"));
    butFinish = SheetControls::button(
        this, "butFinish", QStringLiteral("Finished"), QStringLiteral("Finished. Add the Creature"));
    tbAdd->addWidget(butClose);
    tbAdd->addWidget(butFinish);
    butReport = tbAdd->addButton(QStringLiteral("Report:Creature.htm"));
    // The report is of the creature being added: the press goes to the program's verbs from here.
    QObject::disconnect(butReport, &QAction::triggered, tbAdd, nullptr);
    connect(butReport, &QAction::triggered, this, &TformAddCreature::butReportClick);
    tbAdd->addButton(QStringLiteral("Help:tutorial/MntCreature.html"));
    layout->addWidget(tbAdd);

    panTop = new QWidget(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    auto *top = new QHBoxLayout(panTop);
    top->addWidget(new QLabel(QStringLiteral("Name"), panTop));
    dbName = bound<TDBEdit>(panTop, QStringLiteral("dbName"), shared(&TdmAccessDb::dsBeing), QStringLiteral("name"));
    top->addWidget(dbName, 2);
    top->addWidget(new QLabel(QStringLiteral("Race"), panTop));
    auto *race = lookup(panTop, "cmbRace", "race_id", shared(&TdmAccessDb::dsRace));
    top->addWidget(race, 1);
    // The name and race bar is hidden until the first Next shows it.
    panTop->hide();
    layout->addWidget(panTop);
    connect(race, &QComboBox::activated, this, [this] {
        DataSetAction::run([] {
            // The post stores the chosen race.
            postIfEditing(dmDb->tabBeing);
            takeRaceSizeAndSpeed();
        });
        ShowCreaturesRace();
    });

    pageMain = new QTabWidget(this);
    pageMain->setObjectName(QStringLiteral("pageMain"));
    layout->addWidget(pageMain, 1);
    // The pages are made in order as tabs 0 to 7. but_1_NextClick relies on these indices (1 name,
    // 2 abilities, 4 classes).
    makeRacesPage();
    makeNamePage();
    makeAbilitiesPage();
    makeStatusPage();
    makeClassesPage();
    makeItemsPage();
    makeAttacksPage();
    makeListsPage();

    // Result 2 discards the creature; result 1 (Finished or Done) keeps it.
    connect(butClose, &QPushButton::clicked, this, [this] { Close(2); });
    connect(butFinish, &QPushButton::clicked, this, [this] { Close(1); });
    connect(butDone, &QPushButton::clicked, this, [this] { Close(1); });
}

TformAddCreature::~TformAddCreature()
{
    // The watch's callback refers to this form's label, so it is removed before teardown.
    if (m_creatureWatch)
        m_creatureWatch->SetOnDataChange(nullptr);
    if (formAddCreature == this)
        formAddCreature = nullptr;
}

QWidget *TformAddCreature::page(const QString &caption, const QString &instruction)
{
    // Tabs are named tab1, tab2 and so on, by the number already added plus one; the bold
    // instruction appears only when one is given.
    auto *made = new QWidget(pageMain);
    made->setObjectName(QStringLiteral("tab") + QString::number(pageMain->count() + 1));
    auto *layout = new QVBoxLayout(made);
    if (!instruction.isEmpty())
        layout->addWidget(bold(instruction, made));
    pageMain->addTab(made, caption);
    return made;
}

void TformAddCreature::addNext(QWidget *pageWidget)
{
    // Buttons are named but_1_Next, but_2_Next and so on. All of them call the same handler, which
    // goes by the current tab, not by the button.
    auto *next = SheetControls::button(pageWidget,
        QStringLiteral("but_%1_Next").arg(nextButtons.size() + 1).toLatin1().constData(),
        QStringLiteral("Next"));
    nextButtons.append(next);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(next);
    // The stretch pushes the Next row to the bottom of the page.
    static_cast<QVBoxLayout *>(pageWidget->layout())->addStretch();
    static_cast<QVBoxLayout *>(pageWidget->layout())->addLayout(row);
    connect(next, &QPushButton::clicked, this, &TformAddCreature::but_1_NextClick);
}

void TformAddCreature::makeRacesPage()
{
    QWidget *tab = page(QStringLiteral("1. Available Races"),
        QStringLiteral(
            "\r\nFirst decide if you only want Player Character races available.\r\n\r\nIf so, you can only "
            "choose from the PC races. You also won't get any racial HitDice."));
    chkPureCharacter = bound<TDBCheckBox>(tab, QStringLiteral("chkPureCharacter"),
        shared(&TdmAccessDb::dsBeing), QStringLiteral("IsPureCharacter"));
    chkPureCharacter->setText(QStringLiteral("Use Player Character Races  (no Race Levels)"));
    // The box stores the strings "True" and "False" in IsPureCharacter.
    chkPureCharacter->SetValueChecked(QStringLiteral("True"));
    chkPureCharacter->SetValueUnchecked(QStringLiteral("False"));
    tab->layout()->addWidget(chkPureCharacter);
    auto *player = new QHBoxLayout;
    player->addWidget(new QLabel(QStringLiteral("Player"), tab));
    player->addWidget(lookup(tab, "cmbPlayer", "PlayerID", shared(&TdmAccessDb::dsPlayers)), 1);
    auto *players = SheetControls::button(tab, "butPlayers", QStringLiteral("Players"));
    player->addWidget(players);
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(player);
    // The checked state is passed on as FilterPlayerRaces' on argument.
    connect(chkPureCharacter, &QCheckBox::clicked, this, &TformAddCreature::FilterPlayerRaces);
    connect(players, &QPushButton::clicked, this, [] {
        if (!ScreenService::ActivateScreen(QStringLiteral("TformPlayers")))
            ScreenService::ReportNotAccessible(QStringLiteral("Players"), "TformPlayers");
    });
    addNext(tab);
}

void TformAddCreature::makeNamePage()
{
    // The group is chosen on the status page; the racial Hit Dice are left out by the first page's box.
    QWidget *tab = page(QStringLiteral("2. Name/Race"),
        QStringLiteral("Enter a Name and Race before continuing.\r\nTick \"Use Player Character Races\" on "
                       "the first page to keep racial Hitdice out of the hitpoints."));
    lblNameRaceHint = new QLabel(QStringLiteral("(Select the Name and Race above)"), tab);
    lblNameRaceHint->setObjectName(QStringLiteral("lblNameRaceHint"));
    lblNameRaceHint->setStyleSheet(QStringLiteral("color: red"));
    tab->layout()->addWidget(lblNameRaceHint);
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    // A second source on the creature's data set, used only to hear data changes and refresh the
    // hint.
    m_creatureWatch = new TDataSource(this);
    m_creatureWatch->SetDataSet(being ? being->DataSet() : nullptr);
    m_creatureWatch->SetOnDataChange([this](TDataSource *, TField *) { showNameRaceHint(); });
    showNameRaceHint();
    auto *grid = new QGridLayout;
    auto *gender = choices(
        tab, "cmbGender", "Gender", { QStringLiteral("F"), QStringLiteral("M"), QStringLiteral("N") });
    gender->setToolTip(QStringLiteral("Select Gender (N=None)"));
    grid->addWidget(new QLabel(QStringLiteral("Gender"), tab), 0, 0);
    grid->addWidget(gender, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Alignment"), tab), 1, 0);
    grid->addWidget(choices(tab, "cmbAlignment", "Alignment",
                        { QStringLiteral("CE"), QStringLiteral("CG"), QStringLiteral("CN"),
                            QStringLiteral("LE"), QStringLiteral("LG"), QStringLiteral("LN"),
                            QStringLiteral("N"), QStringLiteral("NE"), QStringLiteral("NG") }),
        1, 1);
    auto *templates = SheetControls::button(tab, "butTemplates", QStringLiteral("Template(s)"));
    auto *memo = bound<TDBMemo>(
        tab, QStringLiteral("memTemplates"), shared(&TdmAccessDb::dsBeing), QStringLiteral("Templates"));
    memo->setReadOnly(true);
    memo->setMaximumHeight(60);
    grid->addWidget(templates, 2, 0);
    grid->addWidget(memo, 2, 1);
    grid->addWidget(SheetControls::ageCategoryGroup(tab, shared(&TdmAccessDb::dsBeing)), 3, 0, 1, 2);
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(grid);
    connect(templates, &QPushButton::clicked, this, [] { ShowCreatureTemplates(); });
    addNext(tab);
}

void TformAddCreature::showNameRaceHint()
{
    const TDataSet *creature = m_creatureWatch->DataSet();
    // The hint is hidden only for a named creature with a race. For example, a name of spaces or a
    // race_id of 0 keeps it shown.
    const bool named = creature && creature->Active() && !creature->IsEmpty()
        && !creature->FieldByName(QStringLiteral("Name"))->AsString().trimmed().isEmpty()
        && creature->FieldByName(QStringLiteral("race_id"))->AsInteger() > 0;
    lblNameRaceHint->setVisible(!named);
}

void TformAddCreature::makeAbilitiesPage()
{
    QWidget *tab = page(QStringLiteral("3. Abilities"),
        QStringLiteral(
            "Set the abilites before continuing.\r\nEither edit, or use the selected dice rolling "
            "method.\r\n "));
    auto *method = new QHBoxLayout;
    cmbMethod = new QComboBox(tab);
    cmbMethod->setObjectName(QStringLiteral("cmbMethod"));
    cmbMethod->addItems(
        { QStringLiteral("0 - Use Racial Average"), QStringLiteral("1 - 3d6 ( standard - NPC)"),
            QStringLiteral("2 - 4d6 ( keep best 3 - Player Character)"), QStringLiteral("3 - As edited") });
    butRoll = SheetControls::button(tab, "butRoll", QStringLiteral("Set/Roll Abilities"));
    method->addWidget(cmbMethod, 1);
    method->addWidget(butRoll);
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(method);
    auto *grid = new QGridLayout;
    // The unnamed fifth column holds the up and down arrows.
    const QStringList headings { QStringLiteral("Ability"), QStringLiteral("Race Base"),
        QStringLiteral("Race Adj."), QStringLiteral("Dice Roll"), QString(), QStringLiteral("Base") };
    for (int column = 0; column < headings.size(); ++column)
        grid->addWidget(new QLabel(headings.at(column), tab), 0, column);
    TDataSource *race = shared(&TdmAccessDb::dsRace);
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    const QStringList shown { QStringLiteral("Str"), QStringLiteral("Dex"), QStringLiteral("Con"),
        QStringLiteral("Int"), QStringLiteral("Wis"), QStringLiteral("Cha") };
    for (int i = 0; i < 6; ++i) {
        const QString ability = AbilityRollTable::Abilities().at(i);
        grid->addWidget(new QLabel(shown.at(i), tab), i + 1, 0);
        grid->addWidget(
            bound<TDBText>(tab, QStringLiteral("txtRace") + ability, race, ability + QStringLiteral("_base")),
            i + 1, 1);
        // Not bound to a field: ShowCreaturesRace writes the script's racial adjustments into
        // these labels.
        auto *adjustment = new QLabel(tab);
        adjustment->setObjectName(QStringLiteral("txtAdj") + ability);
        raceAdjustments.append(adjustment);
        grid->addWidget(adjustment, i + 1, 2);
        grid->addWidget(bound<TDBText>(tab, QStringLiteral("txt") + ability + QStringLiteral("_roll"), being,
                            ability + QStringLiteral("_roll")),
            i + 1, 3);
        auto *updown = new QWidget(tab);
        updown->setObjectName(QStringLiteral("updn") + ability);
        auto *buttons = new QHBoxLayout(updown);
        buttons->setContentsMargins(0, 0, 0, 0);
        for (const int step : { 1, -1 }) {
            auto *arrow = new QToolButton(updown);
            arrow->setObjectName(
                updown->objectName() + (step > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
            arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
            buttons->addWidget(arrow);
            connect(arrow, &QToolButton::clicked, this,
                [this, name = updown->objectName(), step] { updnClick(name, step); });
        }
        grid->addWidget(updown, i + 1, 4);
        // Held to the sheet's range: a score of 500 or -5 made figures no rule gives.
        grid->addWidget(bound<RangedDBEdit>(tab, QStringLiteral("db") + ability + QStringLiteral("_base"), being,
                            ability + QStringLiteral("_base")),
            i + 1, 5);
    }
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(grid);
    butFullModifiers
        = SheetControls::button(tab, "butFullModifiers", QStringLiteral("Full Modifiers Window"));
    tab->layout()->addWidget(butFullModifiers);
    connect(butRoll, &QPushButton::clicked, this, &TformAddCreature::butRollClick);
    connect(butFullModifiers, &QPushButton::clicked, this, &TformAddCreature::butFullModifiersClick);
    addNext(tab);
}

void TformAddCreature::makeStatusPage()
{
    QWidget *tab = page(QStringLiteral("4. Status"),
        QStringLiteral(
            "These details relate to creating creatures within an adventure or encounter.\r\nIf you're "
            "simply "
            "creating your own characters, set adventure to \"none\", and ignore these details.\r\n "));
    auto *grid = new QGridLayout;
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    cmbBeingGroup = SheetControls::groupChoice(tab, being);
    grid->addWidget(new QLabel(QStringLiteral("Group"), tab), 0, 0);
    grid->addWidget(cmbBeingGroup, 0, 1);
    // The map and the adventure by name.
    grid->addWidget(new QLabel(QStringLiteral("Map"), tab), 1, 0);
    grid->addWidget(SheetControls::mapChoice(tab, being), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Adventure"), tab), 2, 0);
    grid->addWidget(SheetControls::adventureChoice(tab, being), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Encounter Status"), tab), 3, 0);
    grid->addWidget(SheetControls::encounterStatusChoice(tab, shared(&TdmAccessDb::dsBeing)), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Party Belonging to"), tab), 4, 0);
    grid->addWidget(SheetControls::partyChoice(tab, shared(&TdmAccessDb::dsBeing)), 4, 1);
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(grid);
    connect(cmbBeingGroup, &QComboBox::activated, this, &TformAddCreature::cmbBeingGroupClick);
    addNext(tab);
}

void TformAddCreature::makeClassesPage()
{
    QWidget *tab = page(QStringLiteral("5. Classes"),
        QStringLiteral(
            "Use the \"Level Up\" button to correctly add class levels, feats, skill points, and bonus "
            "ability points."));
    TDataSource *classes = shared(&TdmAccessDb::dsCharClasses);
    QorDBgrid *gridClasses = SheetControls::grid(tab, "gridClasses", classes,
        { { "Class_ID", "Class" }, { "level_base", "Level" }, { "can_advance", "Can Advance" },
            { "SubClasses", "SubClasses" } });
    // Shown as a check box that stores the strings true and false.
    TtsColumn *canAdvance = gridClasses->Col(3);
    canAdvance->SetControlType(TtsControlType::ctCheck);
    canAdvance->SetCheckBoxValues(QStringLiteral("true|false"));
    tab->layout()->addWidget(gridClasses);
    auto *navClasses = SheetControls::navigator(tab, "navCreatureClasses", classes);
    // The navigator's insert opens the creature class selection on tabCharClasses instead of
    // appending a blank row.
    SheetControls::replaceInsert(
        navClasses, [] { RecordSelector(RecordSelector::Kind::CreatClass, dmDb->tabCharClasses).Execute(); });
    tab->layout()->addWidget(navClasses);
    auto *desc = new QHBoxLayout;
    desc->addWidget(new QLabel(QStringLiteral("Classes"), tab));
    desc->addWidget(bound<TDBText>(tab, QStringLiteral("txtClassDesc"), shared(&TdmAccessDb::dsBeing),
                        QStringLiteral("ClassDesc")),
        1);
    butLevelUp = SheetControls::button(tab, "butLevelUp", QStringLiteral("Level Up"));
    desc->addWidget(butLevelUp);
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(desc);
    connect(butLevelUp, &QPushButton::clicked, this, &TformAddCreature::butLevelUpClick);
    addNext(tab);
}

void TformAddCreature::makeItemsPage()
{
    QWidget *tab = page(QStringLiteral("6. Items"),
        QStringLiteral(
            "Add any required items (including weapons and armor) before continuing.\r\nUse \"Details\" to "
            "view items in detail, and add any magical/masterwork effects."));
    TDataSource *items = shared(&TdmAccessDb::dsItemInst);
    QorDBgrid *gridItems = SheetControls::grid(tab, "gridItems", items,
        { { "isActive", "Active" }, { "Qty", "Qty" }, { "Name", "Name" }, { "TypeItem", "Type" } });
    SheetControls::itemActivityChoice(gridItems, 1);
    tab->layout()->addWidget(gridItems);
    auto *navItems = SheetControls::navigator(tab, "navItems", items);
    // Adding an item goes through the item selection.
    SheetControls::replaceInsert(navItems, [items] { CreatureScreenLinks::selectItems(items->DataSet()); });
    tab->layout()->addWidget(navItems);
    // The selected item.
    auto *selected = new QGridLayout;
    int column = 0;
    // Each pair adds a label and an edit, so columns 0 to 5 are used and the description below
    // spans all six.
    for (const auto &[field, caption] :
        { std::pair { "Name", "Name" }, { "SubType", "SubType" }, { "weight", "Weight" } }) {
        selected->addWidget(new QLabel(QLatin1String(caption), tab), 0, column++);
        selected->addWidget(bound<TDBEdit>(tab, QStringLiteral("dbItem") + QLatin1String(caption), items,
                                QLatin1String(field)),
            0, column++);
    }
    auto *weapon = bound<TDBCheckBox>(tab, QStringLiteral("chkIsWeapon"), items, QStringLiteral("IsWeapon"));
    weapon->setText(QStringLiteral("Weapon"));
    selected->addWidget(weapon, 1, 0);
    auto *description = bound<TDBMemo>(tab, QStringLiteral("memItemDesc"), items, QStringLiteral("Desc"));
    description->setMaximumHeight(60);
    selected->addWidget(description, 2, 0, 1, 6);
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(selected);
    auto *details = SheetControls::button(tab, "butDetails", QStringLiteral("Details"));
    tab->layout()->addWidget(details);
    auto *totals = new QGridLayout;
    SheetControls::addFieldEdits(totals, tab, shared(&TdmAccessDb::dsBeing),
        { { "ItemsWt", "Weight" }, { "ItemsValue", "Value" }, { "Gold_Stored", "Gold Stored" },
            { "Gold", "Gold" } },
        0);
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(totals);
    connect(details, &QPushButton::clicked, this, &TformAddCreature::butDetailsClick);
    addNext(tab);
}

void TformAddCreature::makeAttacksPage()
{
    QWidget *tab = page(QStringLiteral("7. Attacks"), QString());
    TDataSource *attacks = shared(&TdmAccessDb::dsCreat_Attacks);
    TDataSource *weapons = shared(&TdmAccessDb::dsCreat_AttackWeap);
    // These navigators only move and refresh, so attacks and weapons can't be added or deleted
    // here.
    const QList<TNavigateBtn> moves { TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
        TNavigateBtn::nbLast, TNavigateBtn::nbRefresh };
    tab->layout()->addWidget(
        SheetControls::grid(tab, "gridAttacks", attacks, { { "Desc", "Attack" } }, true));
    tab->layout()->addWidget(SheetControls::navigator(tab, "navAttacks", attacks, moves));
    auto *define = SheetControls::button(tab, "butAttacks", QStringLiteral("Define/View Attacks"));
    tab->layout()->addWidget(define);
    tab->layout()->addWidget(SheetControls::grid(tab, "gridWeapons", weapons,
        { { "Damage", "Damage" }, { "WeapName", "Weapon" }, { "OffHand", "Off Hand" }, { "Melee", "Melee" },
            { "Reach", "Reach" } },
        true));
    tab->layout()->addWidget(SheetControls::navigator(tab, "navWeapons", weapons, moves));
    connect(define, &QPushButton::clicked, this, &TformAddCreature::butAttacksClick);
    addNext(tab);
}

void TformAddCreature::makeListsPage()
{
    QWidget *tab = page(QStringLiteral("8. Lists"), QString());
    auto *lists = new QTabWidget(tab);
    lists->setObjectName(QStringLiteral("pageLists"));
    const QString levelUpHint = QStringLiteral(
        "\r\nUse the \"Level Up\" on the \"Classes\" tab button for proper development if adding %1.");
    auto *skills = new QWidget(lists);
    auto *skillsLayout = new QVBoxLayout(skills);
    skillsLayout->addWidget(bold(levelUpHint.arg(QStringLiteral("skills")), skills));
    skillsLayout->addWidget(SheetControls::grid(skills, "gridSkills", shared(&TdmAccessDb::dsCreat_Skills),
        { { "Skill", "Skill" }, { "SubType", "SubType" }, { "FullBonus", "Bonus" }, { "RanksFull", "Rank" },
            { "Ranks", "Full Points" }, { "Ranks_Inherent", "Inherent" } }));
    auto *navSkills
        = SheetControls::navigator(skills, "navCreatSkills", shared(&TdmAccessDb::dsCreat_Skills));
    SheetControls::replaceInsert(
        navSkills, [] { RecordSelector(RecordSelector::Kind::CreatSkill, dmDb->tabCreat_Skills).Execute(); });
    skillsLayout->addWidget(navSkills);
    lists->addTab(skills, QStringLiteral("Skills"));
    auto *feats = new QWidget(lists);
    auto *featsLayout = new QVBoxLayout(feats);
    featsLayout->addWidget(bold(levelUpHint.arg(QStringLiteral("feats")), feats));
    featsLayout->addWidget(SheetControls::grid(feats, "gridFeats", shared(&TdmAccessDb::dsCreat_Feats),
        { { "FeatName", "Feat" }, { "SubType", "SubType" }, { "From", "From" } }));
    auto *navFeats = SheetControls::navigator(feats, "navCreatFeats", shared(&TdmAccessDb::dsCreat_Feats));
    SheetControls::replaceInsert(
        navFeats, [] { RecordSelector(RecordSelector::Kind::CreatFeat, dmDb->tabCreat_Feats).Execute(); });
    featsLayout->addWidget(navFeats);
    lists->addTab(feats, QStringLiteral("Feats"));
    auto *abilities = new QWidget(lists);
    auto *abilitiesLayout = new QVBoxLayout(abilities);
    // Null without dbCreature, leaving the grid and navigator without a source.
    TDataSource *creatureAbilities = dbCreature ? dbCreature->dsCreatAbilities : nullptr;
    abilitiesLayout->addWidget(SheetControls::grid(
        abilities, "gridAbilities", creatureAbilities, { { "Name", "Name" }, { "From", "From" } }, true));
    abilitiesLayout->addWidget(SheetControls::navigator(abilities, "navAbilities", creatureAbilities,
        { TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast,
            TNavigateBtn::nbRefresh }));
    lists->addTab(abilities, QStringLiteral("Abilities/Features"));
    auto *spells = new QWidget(lists);
    auto *spellsLayout = new QVBoxLayout(spells);
    auto *memorize = SheetControls::button(spells, "butSpells", QStringLiteral("Set/Memorize Spells"));
    spellsLayout->addWidget(memorize);
    spellsLayout->addStretch();
    lists->addTab(spells, QStringLiteral("Spells"));
    tab->layout()->addWidget(lists);
    // The last page has no Next button; Done finishes the wizard like Finished does.
    butDone = SheetControls::button(tab, "butDone", QStringLiteral("Done"));
    tab->layout()->addWidget(butDone);
    connect(memorize, &QPushButton::clicked, this, [] {
        if (formMain)
            formMain->ExecuteCommand(QStringLiteral("CreatureSpells"));
    });
}

// Returns null when there is no database, no screen can be made, or the new record can't be
// appended. In the last case Finish(2) has already undone the setup.
TformAddCreature *TformAddCreature::Begin()
{
    if (!dmDb || !dbCreature)
        return nullptr;
    auto *form = qobject_cast<TformAddCreature *>(
        ScreenService::ShowScreen(QStringLiteral("TformAddCreature"), false, false));
    if (!form)
        return nullptr;
    // The form is taken out of whatever parent the screen service gave it; Execute later makes it
    // a window of the main window.
    form->setParent(nullptr);
    const QString option = QStringLiteral("StatblockUpdate");
    // The StatblockUpdate option and AutoBeingUpdate are saved for Finish to restore. During the
    // wizard the option is on and automatic updates are off.
    form->m_keptStatblockUpdate = manager && manager->GetOption(option).toBool();
    form->m_keptAutoUpdate = AutoBeingUpdate;
    AutoBeingUpdate = false;
    if (manager)
        manager->SetOption(option, true);
    TTable *being = dmDb->tabBeing;
    // The new record must not follow the configuration's current creature while the wizard runs.
    form->m_keptMaster = being->MasterSource();
    form->m_keptCreature = field(dmDb->tabConfig, "CurrentCreature")->AsInteger();
    being->SetMasterSource(nullptr);
    const bool ok = DataSetAction::run([form, being] {
        // A record already being inserted is reused, and its ID is read right after the append.
        if (being->State() != TDataSetState::dsInsert)
            being->Append();
        form->m_creatureId = field(being, "ID")->AsInteger();
        // An unset map is taken from the current adventure's map, and an unset adventure from the
        // configuration's current one.
        if (field(being, "ID_map")->AsInteger() <= 0 && dbCreature->tabAdventureCurr->Active()
            && !dbCreature->tabAdventureCurr->IsEmpty())
            field(being, "ID_map")
                ->SetAsInteger(field(dbCreature->tabAdventureCurr, "CurrentMap")->AsInteger());
        if (field(being, "ID_Adventure")->AsInteger() <= 0 && dmDb->tabConfig->Active())
            field(being, "ID_Adventure")
                ->SetAsInteger(field(dmDb->tabConfig, "CurrentAdventure")->AsInteger());
    });
    form->cmbMethod->setCurrentIndex(0);
    // Only the first tab is visible; each Next reveals one more.
    for (int i = 1; i < form->pageMain->count(); ++i)
        form->pageMain->setTabVisible(i, false);
    form->pageMain->setCurrentIndex(0);
    // Stays on until Finish, except briefly while leaving the name page.
    BulkCreatureAdd = true;
    if (!ok) {
        Finish(2);
        return nullptr;
    }
    // The creature is noted as unfinished; Finish clears the note whichever way the wizard ends.
    UnfinishedCreature::Note(dmDb->ProgramFolder(), form->m_creatureId);
    return form;
}

int TformAddCreature::Finish(int result)
{
    TformAddCreature *form = formAddCreature;
    // Cleared before anything else, even when there is no form to finish.
    BulkCreatureAdd = false;
    if (!form || !dmDb)
        return result;
    TTable *being = dmDb->tabBeing;
    const int id = form->m_creatureId;
    bool warrior = false;
    if (result == 1) {
        DataSetAction::run([being, id] {
            // Both race checks run only while the current record is still the wizard's creature.
            postIfEditing(being);
            // Also a race never chosen (the one the wizard began with) or changed since.
            if (field(being, "ID")->AsInteger() == id)
                takeRaceSizeAndSpeed();
        });
        // Finished without Level Up, a creature whose race has no hit dice of its own would have none.
        DataSetAction::run([id, &warrior] { warrior = DefaultClassLevel::GiveWhenNeeded(id); });
        // The finished creature is placed on the map by the script.
        if (manager)
            manager->RunScript(QString::asprintf("global.placeMap.place(%d)", id));
        DataSetAction::run([id] { RecalcQueue::Program().Recalculate(id); });
    } else if (being->State() == TDataSetState::dsInsert) {
        being->Cancel();
    } else {
        DataSetAction::run([being, id] {
            if (being->Locate(QStringLiteral("ID"), id))
                being->Delete();
        });
    }
    UnfinishedCreature::Clear(dmDb->ProgramFolder());
    form->FilterPlayerRaces(false);
    // Copied before the form is deleted; its destructor also clears formAddCreature.
    TDataSource *master = form->m_keptMaster;
    const int keptCreature = form->m_keptCreature;
    const bool keptOption = form->m_keptStatblockUpdate;
    // A wizard left before its second page must not leave automatic updates off for the run.
    AutoBeingUpdate = form->m_keptAutoUpdate;
    delete form;
    // The master goes back only after the record is settled, so the table is again tied to the
    // configuration's current creature.
    being->SetMasterSource(master);
    if (result == 1 && manager) {
        manager->SetCurrentCreature(id);
        // Its warrior level's hit points are rolled, as for the creatures the list grid makes.
        if (warrior && field(being, "ID")->AsInteger() == id && field(being, "HP_base")->AsInteger() == 0)
            DataSetAction::run([] { CreatureRecalculation::RerollCurrentHitPoints(); });
        manager->RequestRefresh(QStringLiteral("CreatureList"), true);
    } else if (manager && keptCreature > 0 && keptCreature != id) {
        // The removed creature must not stay current: the screens would show a record that is gone.
        manager->SetCurrentCreature(keptCreature);
    }
    // Begin turned the option on, so it is turned off again only if it was off before.
    if (!keptOption && manager)
        manager->SetOption(QStringLiteral("StatblockUpdate"), false);
    return result;
}

void TformAddCreature::butReportClick()
{
    if (!dmDb || !manager)
        return;
    // While the wizard runs the creature table shows every creature; the report is limited to this one,
    // posted first, and the wizard goes on with it as it was (edited again when it was being edited).
    TTable *being = dmDb->tabBeing;
    const bool editing = being->State() != TDataSetState::dsBrowse;
    const int id = m_creatureId;
    if (!DataSetAction::run([being, id] {
            postIfEditing(being);
            // A range from id to id limits the table to this one creature for the report.
            being->SetRange({ id }, { id });
        }))
        return;
    manager->HandleToolbarButton(butReport);
    DataSetAction::run([being, id, editing] {
        // The range is dropped and the record found again even if the report fails.
        being->CancelRange();
        being->Locate(QStringLiteral("ID"), id);
        if (editing)
            being->Edit();
    });
}

int TformAddCreature::Execute()
{
    // 0 means the wizard never started.
    TformAddCreature *form = Begin();
    if (!form)
        return 0;
    QEventLoop loop;
    form->m_loop = &loop;
    // A window of the main window's, so that it stays above it.
    form->setParent(formMain, Qt::Window);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    form->raise();
    // The loop is entered only if nothing has set a result yet. Without this check, a close before
    // this point would leave exec waiting with no one to quit it.
    if (form->m_result == 0)
        loop.exec();
    form->m_loop = nullptr;
    // The result goes to Finish, which keeps or drops the creature and returns the same number.
    return Finish(form->m_result);
}

// Hides rather than deletes; Finish deletes the form after the loop returns.
void TformAddCreature::Close(int result)
{
    m_result = result;
    hide();
    if (m_loop)
        m_loop->quit();
}

void TformAddCreature::closeEvent(QCloseEvent *event)
{
    // Closing the window counts as a cancel unless a result was already set.
    if (m_result == 0)
        m_result = 2;
    if (m_loop)
        m_loop->quit();
    event->accept();
}

void TformAddCreature::but_1_NextClick()
{
    if (!dmDb)
        return;
    const int current = pageMain->currentIndex();
    const int next = current + 1;
    // On the last tab there is no next page, so nothing happens.
    if (next >= pageMain->count())
        return;
    RecalcQueue::Program().Flags(m_creatureId);
    panTop->show();
    TTable *being = dmDb->tabBeing;
    // The record is posted so the scripts and the other screens see it, then put back into edit.
    // When leaving the classes page (index 4), the creature is recalculated between the two.
    const bool ok = DataSetAction::run([&] {
        if (being->State() != TDataSetState::dsBrowse) {
            being->Post();
            if (current == 4)
                RecalcQueue::Program().Recalculate(m_creatureId);
            being->Edit();
        }
    });
    // If the post fails, the wizard stays on the current page.
    if (!ok)
        return;
    // Leaving the abilities page clears the six script ability bonuses to 0.
    if (current == 2) {
        if (manager)
            manager->SetScriptVariable(QStringLiteral("V_AbilityBonuses"), QStringLiteral("0,0,0,0,0,0"));
        // The rules give a creature without rolled hit points their average at once, so its HP is never 0
        // here: an empty base is what says none were rolled yet.
        if (field(being, "HP_base")->AsInteger() == 0) {
            if (auto *update = qobject_cast<TfrmCreatureUpdate *>(
                    ScreenService::ShowScreen(QStringLiteral("TfrmCreatureUpdate"), false, false)))
                update->butHProllClick();
        }
    }
    // Leaving the name page writes the race's gear in one transaction; if that fails, the wizard
    // stays on the page.
    if (current == 1) {
        // The creature has what its race lists, as one made from the add-creatures list has.
        const int raceId = field(being, "race_id")->AsInteger();
        if (raceId > 0 && !DataSetAction::run([&] {
                DbTransaction transaction(dmDb->db);
                RaceGear::WriteWhereNone(raceId, m_creatureId);
                transaction.Commit();
            }))
            return;
        // Automatic updates are turned back on here, and BulkCreatureAdd is off only while the
        // list refreshes and the creature becomes current.
        AutoBeingUpdate = true;
        BulkCreatureAdd = false;
        if (manager) {
            manager->RequestRefresh(QStringLiteral("CreatureList"), true);
            manager->SetCurrentCreature(m_creatureId);
        }
        BulkCreatureAdd = true;
    }
    ShowCreaturesRace();
    // The first arrival on the abilities page sets the scores by the method shown ("Use Racial Average"
    // at the start): until then the new record holds whatever scores the rule scripts last wrote, such
    // as a mindless undead's Constitution and Intelligence of 0.
    if (next == 2 && !pageMain->isTabVisible(next) && cmbMethod->currentIndex() == 0)
        butRollClick();
    // The tab is revealed once and stays visible, so later visits skip the first-arrival roll.
    pageMain->setTabVisible(next, true);
    pageMain->setCurrentIndex(next);
    // The name page asks for the name above it first.
    if (next == 1)
        dbName->setFocus();
}

void TformAddCreature::FilterPlayerRaces(bool on)
{
    if (!dmDb)
        return;
    TTable *races = dmDb->tabRace;
    // Off clears the filter and every race is listed again.
    if (!on) {
        races->SetFilter(QString());
        races->SetFiltered(false);
        return;
    }
    const int race = field(dmDb->tabBeing, "Race_id")->AsInteger();
    races->SetFiltered(false);
    races->SetFilter(QStringLiteral("(IsCharacterRace = True)"));
    races->SetFiltered(true);
    // If the creature's race is still listed, it is kept. Otherwise the creature gets the first
    // character race.
    if (manager && manager->LocateRecord(races, QStringLiteral("ID"), race))
        return;
    DataSetAction::run([races] {
        DbEnsureEditable editable(dmDb->tabBeing);
        races->First();
        field(dmDb->tabBeing, "Race_id")->SetAsInteger(field(races, "ID")->AsInteger());
    });
}

void TformAddCreature::cmbBeingGroupClick()
{
    if (!dmDb || !dbCreature)
        return;
    TTable *being = dmDb->tabBeing;
    DataSetAction::run([this, being] {
        DbEnsureEditable editable(being);
        // Activ is set even when the race is not found; the rest of the copy then stops.
        field(being, "Activ")->SetAsInteger(1);
        TTable *race = dbCreature->tabRaceLookup;
        if (!race->Locate(QStringLiteral("ID"), field(being, "race_ID")->AsInteger()))
            return;
        // Writes back the ID just located, the same value the creature already holds.
        field(being, "race_id")->SetAsInteger(field(race, "ID")->AsInteger());
        field(being, "ac_base")->SetAsInteger(field(race, "ac_base")->AsInteger());
        field(being, "hd")->SetAsString(field(race, "hd")->AsString());
        field(being, "Race_HD")->SetAsString(field(race, "HD")->AsString());
        RaceSizeAndSpeed::Copy(being, race, RaceSizeAndSpeed::Keep::Nothing);
        // The creature's position is reset to 0, 0.
        field(being, "loc_x")->SetAsInteger(0);
        field(being, "loc_y")->SetAsInteger(0);
        if (cmbMethod->currentIndex() != 0)
            return;
        // "Use Racial Average": the race's own scores. A race that gives none (a player race) leaves the
        // creature's score as it is rather than emptying it.
        for (const QString &ability : AbilityRollTable::Abilities()) {
            const QString name = ability + QStringLiteral("_base");
            const QVariant score = race->FieldByName(name)->Value();
            if (!score.isNull() && !score.toString().trimmed().isEmpty())
                being->FieldByName(name)->SetValue(score);
        }
    });
}

void TformAddCreature::ShowCreaturesRace()
{
    // The race columns of the abilities page show the race record the race table stands on.
    if (!dmDb || !manager || !dmDb->tabRace->Active())
        return;
    const int raceId = field(dmDb->tabBeing, "race_id")->AsInteger();
    manager->LocateRecord(dmDb->tabRace, QStringLiteral("ID"), raceId);
    QVariant adjustments;
    // If the script fails, the adjustment labels keep their previous text.
    if (!manager->RunScript(QStringLiteral("g_raceAbilityAdjustments(%1)").arg(raceId), &adjustments))
        return;
    const QStringList cells = AbilityRollTable::Cells(adjustments.toString(), true);
    // Stops at whichever is shorter, the six labels or the cells returned.
    for (qsizetype i = 0; i < raceAdjustments.size() && i < cells.size(); ++i)
        raceAdjustments.at(i)->setText(cells.at(i));
}

void TformAddCreature::butRollClick()
{
    // The race columns are refreshed before the scripts set the scores.
    ShowCreaturesRace();
    if (manager)
        manager->RunScript(
            QString::asprintf("g_setAbilityRolls( %d, %d );\r\nglobal.Creatures.updateCurrentToDb();\r\n",
                m_creatureId, cmbMethod->currentIndex()));
}

void TformAddCreature::updnClick(const QString &controlName, int step)
{
    if (!dmDb)
        return;
    // Cuts off the "updn" prefix, so a name of "updn" plus an ability gives the ability back (at
    // most 20 characters).
    const QString ability = controlName.mid(4, 20).trimmed();
    // The script adds the step to the ability's roll, recomputes the rolls and writes the creature
    // back to the database.
    DataSetAction::run([&] {
        DbEnsureEditable editable(dmDb->tabBeing);
        if (manager)
            manager->RunScript(
                QString::asprintf("var c = global.Creatures.getRecord(ID);\r\nc.setVar( \"%s_roll\", "
                                  "c[\"%s_roll\"] + %d);\r\ng_updateAbilityRolls();\r\nglobal.Creatures."
                                  "updateCurrentToDb();\r\n",
                    qPrintable(ability), qPrintable(ability), step));
    });
    // The creature's modifiers are marked for recalculation after each step.
    RecalcQueue::Program().SetFlags(m_creatureId, CreatModFlags::mfModifiers, true);
}

void TformAddCreature::butFullModifiersClick()
{
    TformAbilityScores::Execute();
}

void TformAddCreature::butLevelUpClick()
{
    // Any existing Level Up window is deleted before ShowLevelUp runs.
    if (formLevelUp)
        delete formLevelUp;
    // While the wizard holds the program modally, the screen service floats the screen above it.
    ShowLevelUp();
}

void TformAddCreature::butDetailsClick()
{
    // Read before the item editor opens, because it decides whether the wizard is brought back to
    // the front afterwards.
    const bool modal = isVisible() && windowModality() != Qt::NonModal;
    CreatureScreenLinks::editItemFrom(this, shared(&TdmAccessDb::dsItemInst));
    if (!modal)
        return;
    // Back to the wizard once the closed editor is gone.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
}

void TformAddCreature::butAttacksClick()
{
    const QString attacks = QStringLiteral("TformCreatureAttacks");
    // While the wizard holds the program modally, a page docked in the main window could not be used:
    // the screen floats above the wizard until it is closed.
    if (isVisible() && windowModality() != Qt::NonModal)
        ScreenService::ActivateScreen(attacks);
    else
        ScreenService::ShowScreen(attacks, true, true);
}
