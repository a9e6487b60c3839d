/*
 * Builds the creature sheet: a toolbar with the creature navigators, a header of identity,
 * figures, ability scores and hit points, and eleven tab pages. Every control is bound to a source
 * shared through dmAccessDb or dbCreature, any of which may be null. The constructor attaches
 * three private sources to dmDb's creature, class-row and skill-row tables, so the sheet enables
 * itself, relabels the subclass button and moves the skill definition as they move. Ability edits
 * are written, posted and recalculated at once. Closing first posts every pending edit and keeps
 * the sheet open when one fails.
 */
#include "qordesk/creatures/screens/TformCreatures.h"

#include "platform/db/EAbort.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBRichEdit98.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TtsComboGrid.h"
#include "platform/ui/TtsGrid.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecordSelector.h"
#include "qordesk/core/services/DatabaseOpener.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/CreatureAttackRows.h"
#include "qordesk/creatures/screens/CreatureScreenLinks.h"
#include "qordesk/creatures/screens/RangedDBEdit.h"
#include "qordesk/creatures/screens/SheetControls.h"
#include "qordesk/creatures/screens/TformAbilityScores.h"
#include "qordesk/creatures/screens/TformAddCondition.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

using namespace SheetControls;

namespace {

// The six abilities: current score, base and modifier fields, and the caption of the row.
struct Ability
{
    // The three names are creature-table fields bound in makeHeader; caption is only the row
    // label, which for the Intel fields reads Int.
    const char *current;
    const char *base;
    const char *modifier;
    const char *caption;
};

// ShowChangedAbilities pairs currentAbilityEdits.at(i) with abilities[i]; this holds because
// makeHeader appends the edits while walking this same array in order.
constexpr Ability abilities[] = {
    { "Str", "Str_Base", "str_mod", "Str" },
    { "Dex", "Dex_Base", "dex_mod", "Dex" },
    { "Con", "Con_Base", "con_mod", "Con" },
    { "Intel", "Intel_Base", "Intel_mod", "Int" },
    { "Wis", "Wis_Base", "wis_mod", "Wis" },
    { "Cha", "Cha_Base", "cha_mod", "Cha" },
};

// Reads one source member of dmAccessDb through a pointer to member, e.g.
// shared(&TdmAccessDb::dsBeing); without dmAccessDb it yields nullptr, which callers pass on as
// the source.
TDataSource *shared(TDataSource *TdmAccessDb::*member)
{
    return dmAccessDb ? dmAccessDb->*member : nullptr;
}

// Builds a combo box bound to field of source whose entries are the rows of list, matched on
// list's ID column and showing listField; used for the creature, race, player, weapon, style and
// shield choices.
TDBLookupComboBox *lookup(QWidget *parent, const QString &name, TDataSource *source, const QString &field,
    TDataSource *list, const QString &listField = QStringLiteral("Name"))
{
    auto *made = bound<TDBLookupComboBox>(parent, name, source, field);
    made->SetListSource(list);
    made->SetKeyField(QStringLiteral("ID"));
    made->SetListField(listField);
    made->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    made->setMinimumContentsLength(8);
    return made;
}

TDBComboBox *choices(
    QWidget *parent, const QString &name, TDataSource *source, const QString &field, const QStringList &items)
{
    // The items come first: a combo box that receives its first item shows it as chosen.
    auto *made = new TDBComboBox(parent);
    made->setObjectName(name);
    made->addItems(items);
    made->SetDataSource(source);
    made->SetDataField(field);
    made->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    made->setMinimumContentsLength(3);
    return made;
}

// The object name is "chk" followed by the bound field, e.g. "chkDefending" for the Defending
// flag.
TDBCheckBox *check(QWidget *parent, TDataSource *source, const char *field, const QString &caption)
{
    auto *made = bound<TDBCheckBox>(
        parent, QStringLiteral("chk") + QLatin1String(field), source, QLatin1String(field));
    made->setText(caption);
    return made;
}

// Installs the layout on page; callers that pass a fresh QWidget recover it later through the
// layout's parentWidget() to place it.
QVBoxLayout *column(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

// False for a null, closed or empty data set, so callers can pass dmDb-derived pointers without
// checking them first.
bool hasRecord(const TDataSet *dataSet)
{
    return dataSet && dataSet->Active() && !dataSet->IsEmpty();
}

} // namespace

TformCreatures::TformCreatures(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formCreatures"));
    setWindowTitle(QStringLiteral("Creatures"));
    resize(900, 640);
    // Null when dmAccessDb is missing; every control below bound to being then gets a null source.
    TDataSource *being = shared(&TdmAccessDb::dsBeing);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbCreatures = new QORtoolbar(this);
    tbCreatures->setObjectName(QStringLiteral("tbCreatures"));
    for (const char *caption : { "Close", "Dock", "Report:Creatures.htm", "Help:tutorial/MntCreature.html" })
        tbCreatures->addButton(QLatin1String(caption));
    // The verb goes to the shared handler; the button shows what it does.
    tbCreatures->addButton(QStringLiteral("actLevelUp"))->setIconText(QStringLiteral("Level Up"));
    tbCreatures->addWidget(new QLabel(QStringLiteral(" Creatures "), tbCreatures));
    // Edits the current creature record (insert, delete, edit, post, cancel, refresh) but does not
    // move between records, which navBeingsView does over the beings view.
    navBeing = navigator(tbCreatures, "navBeing", being,
        { TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit, TNavigateBtn::nbPost,
            TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh });
    tbCreatures->addWidget(navBeing);
    navBeingsView = navigator(tbCreatures, "navBeingsView", shared(&TdmAccessDb::dsBeingsView),
        { TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast });
    tbCreatures->addWidget(navBeingsView);
    tbCreatures->SetDataSource(being);
    tbCreatures->SetDocked(true);
    layout->addWidget(tbCreatures);
    // makeHeader fills nameLookup, butTemplate, butAb, butPlayers and the two ability edit lists
    // that followCreature and ShowChangedAbilities use later.
    m_header = makeHeader();
    layout->addWidget(m_header);

    pageBeings = new QTabWidget(this);
    pageBeings->setObjectName(QStringLiteral("pageBeings"));
    pageBeings->setUsesScrollButtons(true);
    // The StatBlock memo is a page of its own, bound directly to the creature's StatBlock field.
    pageBeings->addTab(
        bound<TDBMemo>(this, QStringLiteral("memoStatBlock"), being, QStringLiteral("StatBlock")),
        QStringLiteral("StatBlock"));
    pageBeings->addTab(makeStatusPage(), QStringLiteral("Status"));
    pageBeings->addTab(makeNotesPage(), QStringLiteral("Notes"));
    pageBeings->addTab(makeClassesPage(), QStringLiteral("Classes"));
    pageBeings->addTab(makeAttacksPage(), QStringLiteral("Attacks"));
    pageBeings->addTab(makeSpellsPage(), QStringLiteral("Spells"));
    pageBeings->addTab(makeSkillsPage(), QStringLiteral("Skills"));
    pageBeings->addTab(makeFeatsPage(), QStringLiteral("Feats"));
    pageBeings->addTab(makeAbilitiesPage(), QStringLiteral("Abilities"));
    pageBeings->addTab(makeItemsPage(), QStringLiteral("Items"));
    // Kept as a member so that its tab can be shown or hidden by developer mode below.
    tabVars = bound<TDBMemo>(this, QStringLiteral("memoVars"), being, QStringLiteral("Vars"));
    pageBeings->addTab(tabVars, QStringLiteral("Vars"));
    pageBeings->setCurrentIndex(0);
    layout->addWidget(pageBeings, 1);

    popItems = new QMenu(this);
    popItems->setObjectName(QStringLiteral("popAttWeap"));
    connect(popItems->addAction(QStringLiteral("Item &Details")), &QAction::triggered, this,
        &TformCreatures::popItemDetailsClick);
    connect(popItems->addAction(QStringLiteral("Item &Magic/Effects")), &QAction::triggered, this,
        &TformCreatures::popItemMagicClick);
    connect(popItems->addAction(QStringLiteral("Activate Item")), &QAction::triggered, this,
        &TformCreatures::popAttWeapClick);
    // This must come after the pages are built: gridAttWeapons and gridItems are created by
    // makeAttacksPage and makeItemsPage above.
    gridAttWeapons->SetPopupMenu(popItems);
    // The creature's own items may also be given away, as the battle map's item lists offer.
    popCreatureItems = new QMenu(this);
    popCreatureItems->setObjectName(QStringLiteral("popCreatureItems"));
    // The same QAction objects are added rather than new ones, so Item Details, Magic/Effects and
    // Activate Item here run the slots connected above.
    popCreatureItems->addActions(popItems->actions());
    QMenu *giveTo = popCreatureItems->addMenu(QStringLiteral("Give To"));
    // Both Give To entries hand the selected rows of gridItems to an item editor; when
    // TakeGridItems returns null nothing happens.
    connect(giveTo->addAction(QStringLiteral("Creature")), &QAction::triggered, this, [this] {
        if (TformItem *editor = TformItem::TakeGridItems(gridItems))
            editor->Creature1Click();
    });
    connect(giveTo->addAction(QStringLiteral("Location")), &QAction::triggered, this, [this] {
        if (TformItem *editor = TformItem::TakeGridItems(gridItems))
            editor->Location1Click();
    });
    gridItems->SetPopupMenu(popCreatureItems);

    // The creature navigator's insert offers the main window's ways of adding a creature instead.
    navBeing->SetOnClick([](TDBNavigator *, TNavigateBtn button) {
        // Acts on the insert button only and needs dmDb; a row the table has already begun
        // inserting is cancelled before the command runs, so no blank creature row is left behind.
        if (button != TNavigateBtn::nbInsert || !dmDb)
            return;
        if (dmDb->tabBeing->State() == TDataSetState::dsInsert)
            dmDb->tabBeing->Cancel();
        if (manager)
            manager->ExecuteCommand(QStringLiteral("CreatureAddVanto"));
    });

    // FormCreate
    pageBeings->setTabVisible(pageBeings->indexOf(tabVars), manager && manager->DeveloperMode());
    // Runs before any private source is attached; it reads dmDb's creature table directly and
    // hides every current score equal to its base.
    ShowChangedAbilities();
    // The three private sources are owned by the form, each watches one dmDb table, and none of
    // them is bound to a control.
    m_classRows = new TDataSource(this);
    m_classRows->setObjectName(QStringLiteral("dsClassRows"));
    m_creature = new TDataSource(this);
    m_creature->setObjectName(QStringLiteral("dsCreature"));
    m_skillRows = new TDataSource(this);
    m_skillRows->setObjectName(QStringLiteral("dsSkillRows"));
    if (dmDb) {
        m_creature->SetDataSet(dmDb->tabBeing);
        // Only changes that name no single field, such as moving to another creature, reach
        // followCreature; an edit of one field does not re-check the sheet.
        m_creature->SetOnDataChange([this](TDataSource *, TField *field) {
            if (!field)
                followCreature();
        });
        // Every state change of the creature table, for example into insert or to closed,
        // re-checks whether the sheet is enabled.
        m_creature->SetOnStateChange([this](TDataSource *) { followCreature(); });
        m_classRows->SetDataSet(dmDb->tabCharClasses);
        // Any data change of the class rows relabels the subclass button, single-field edits
        // included.
        m_classRows->SetOnDataChange([this](TDataSource *, TField *) { dsClassRowsDataChange(); });
        m_skillRows->SetDataSet(dmDb->tabCreat_Skills);
        // As with the creature, only record-wide changes of the skill rows move the definition
        // shown.
        m_skillRows->SetOnDataChange([this](TDataSource *, TField *field) {
            if (!field)
                followSkillDefinition();
        });
        // Fresh skill rows: the rule scripts write them behind the data set's back.
        if (dmDb->tabCreat_Skills->Active()) {
            dmDb->tabCreat_Skills->Close();
            dmDb->tabCreat_Skills->Open();
        }
        // dmDb holds a callback into this form; the destructor clears it so dmDb never calls into
        // a destroyed sheet.
        dmDb->Creatures().refreshChangedAbilities = [this] { ShowChangedAbilities(); };
    }
    // The three handlers run once by hand so the sheet starts in step with whatever the tables
    // already show, with or without dmDb.
    dsClassRowsDataChange();
    followSkillDefinition();
    followCreature();
}

TformCreatures::~TformCreatures()
{
    if (dmDb)
        dmDb->Creatures().refreshChangedAbilities = nullptr;
}

QWidget *TformCreatures::makeHeader()
{
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("panHeader"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);

    auto *identity = new QGridLayout;
    // The creature choice is bound to the configuration's CurrentCreature field and lists the rows
    // of dbCreature's lookup source; without dbCreature it has no list.
    nameLookup = lookup(header, QStringLiteral("nameLookup"), shared(&TdmAccessDb::dsConfig),
        QStringLiteral("CurrentCreature"), dbCreature ? dbCreature->dsBeingLookup : nullptr);
    nameLookup->setMinimumContentsLength(10);
    nameLookup->setToolTip(QStringLiteral("Choose the creature to show"));
    CreatureScreenLinks::bindCreatureChoice(nameLookup);
    identity->addWidget(new QLabel(QStringLiteral("Creature"), header), 0, 0);
    // Rows 0 to 5 of this grid hold label and editor pairs; wide editors span columns 1 to 3.
    identity->addWidget(nameLookup, 0, 1, 1, 3);
    identity->addWidget(new QLabel(QStringLiteral("Name"), header), 1, 0);
    identity->addWidget(
        bound<TDBEdit>(header, QStringLiteral("dbName"), being, QStringLiteral("name")), 1, 1, 1, 3);
    identity->addWidget(new QLabel(QStringLiteral("Race"), header), 2, 0);
    identity->addWidget(lookup(header, QStringLiteral("cmbRace"), being, QStringLiteral("race_id"),
                            shared(&TdmAccessDb::dsRaceLookup)),
        2, 1);
    identity->addWidget(new QLabel(QStringLiteral("Gender"), header), 2, 2);
    identity->addWidget(choices(header, QStringLiteral("cmbGender"), being, QStringLiteral("Gender"),
                            { QStringLiteral("F"), QStringLiteral("M"), QStringLiteral("N") }),
        2, 3);
    identity->addWidget(new QLabel(QStringLiteral("Alignment"), header), 3, 0);
    identity->addWidget(choices(header, QStringLiteral("cmbAlignment"), being, QStringLiteral("Alignment"),
                            { QStringLiteral("LG"), QStringLiteral("NG"), QStringLiteral("CG"),
                                QStringLiteral("LN"), QStringLiteral("N"), QStringLiteral("CN"),
                                QStringLiteral("LE"), QStringLiteral("NE"), QStringLiteral("CE") }),
        3, 1);
    identity->addWidget(new QLabel(QStringLiteral("Player"), header), 3, 2);
    identity->addWidget(lookup(header, QStringLiteral("cmbPlayer"), being, QStringLiteral("PlayerID"),
                            shared(&TdmAccessDb::dsPlayers)),
        3, 3);
    auto *classDescription = new QLabel(QStringLiteral("Class/levels description"), header);
    classDescription->setWordWrap(true);
    identity->addWidget(classDescription, 4, 0);
    identity->addWidget(
        bound<TDBEdit>(header, QStringLiteral("dbClassDesc"), being, QStringLiteral("ClassDesc")), 4, 1, 1,
        3);
    identity->addWidget(new QLabel(QStringLiteral("Templates"), header), 5, 0);
    identity->addWidget(
        bound<TDBEdit>(header, QStringLiteral("dbTemplates"), being, QStringLiteral("Templates")), 5, 1, 1,
        2);
    // The Templates edit spans only two columns so the Template button fits into column 3 of the
    // same row.
    butTemplate = button(header, "butTemplate", QStringLiteral("Template"));
    identity->addWidget(butTemplate, 5, 3);
    // The stretch factors 3, 2, 2 and 1 share the header's width between identity, figures,
    // abilities and hit points.
    layout->addLayout(identity, 3);

    auto *figures = new QGridLayout;
    // Ten creature fields, each an edit with its caption, laid out from grid row 0; only the first
    // edit, size, is widened.
    const QList<QLineEdit *> figureEdits = addFieldEdits(figures, header, being,
        { { "size", "Size" }, { "CR", "CR" }, { "Speed_base", "Speed base" }, { "Speed", "Speed" },
            { "AC", "AC" }, { "Dodge", "Dodge" }, { "Init_mod", "Init" }, { "Fort", "Fort" },
            { "Ref", "Ref" }, { "Will", "Will" } },
        0);
    figureEdits.first()->setMinimumWidth(64);
    layout->addLayout(figures, 2);

    auto *scores = new QGroupBox(QStringLiteral("Abilities"), header);
    scores->setObjectName(QStringLiteral("grpAbilities"));
    auto *scoreLayout = new QGridLayout(scores);
    scoreLayout->addWidget(new QLabel(QStringLiteral("Base"), scores), 0, 1);
    scoreLayout->addWidget(new QLabel(QStringLiteral("Current"), scores), 0, 2);
    scoreLayout->addWidget(new QLabel(QStringLiteral("Mod"), scores), 0, 3);
    // Row 0 holds the column captions, so the six abilities take rows 1 to 6 and the two buttons
    // row 7.
    int row = 1;
    for (const Ability &ability : abilities) {
        scoreLayout->addWidget(new QLabel(QLatin1String(ability.caption), scores), row, 0);
        // Edits are named "db" plus their field, e.g. "dbStr_Base" and "dbStr", and the modifier
        // text "txt" plus its field, e.g. "txtstr_mod".
        auto *base = bound<RangedDBEdit>(
            scores, QStringLiteral("db") + QLatin1String(ability.base), being, QLatin1String(ability.base));
        auto *current = bound<RangedDBEdit>(scores, QStringLiteral("db") + QLatin1String(ability.current),
            being, QLatin1String(ability.current));
        auto *modifier = bound<TDBText>(scores, QStringLiteral("txt") + QLatin1String(ability.modifier),
            being, QLatin1String(ability.modifier));
        for (QWidget *w : std::initializer_list<QWidget *> { base, current })
            w->setMaximumWidth(40);
        baseAbilityEdits.append(base);
        currentAbilityEdits.append(current);
        // Each edit reports itself to abilityEdited, so the value written is always the one from
        // the edit that just finished.
        for (TDBEdit *edit : { static_cast<TDBEdit *>(base), static_cast<TDBEdit *>(current) })
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { abilityEdited(edit); });
        scoreLayout->addWidget(base, row, 1);
        scoreLayout->addWidget(current, row, 2);
        scoreLayout->addWidget(modifier, row, 3);
        ++row;
    }
    // The Ab button spans columns 0 and 1 of the last row, Players columns 2 and 3.
    butAb = button(scores, "butAb", QStringLiteral("Ab"), QStringLiteral("Ability scores"));
    scoreLayout->addWidget(butAb, row, 0, 1, 2);
    butPlayers = button(scores, "butPlayers", QStringLiteral("Players"));
    scoreLayout->addWidget(butPlayers, row, 2, 1, 2);
    layout->addWidget(scores, 2);

    auto *hitPoints = new QGroupBox(QStringLiteral("Hit Points"), header);
    hitPoints->setObjectName(QStringLiteral("grpHitPoints"));
    auto *hpLayout = new QGridLayout(hitPoints);
    addFieldEdits(hpLayout, hitPoints, being,
        { { "Hp_base", "Base" }, { "Hp", "Current" }, { "Hp_damage", "Damage" }, { "Hp_subdual", "Subdual" },
            { "hd", "HD" } },
        0, 0, 1);
    layout->addWidget(hitPoints, 1);

    connect(butTemplate, &QPushButton::clicked, this, &TformCreatures::butTemplateClick);
    connect(butAb, &QPushButton::clicked, this, &TformCreatures::butAbClick);
    connect(butPlayers, &QPushButton::clicked, this, &TformCreatures::butPlayersClick);
    return header;
}

QWidget *TformCreatures::makeStatusPage()
{
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabStatus"));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QGridLayout;
    left->addWidget(new QLabel(QStringLiteral("Status"), page), 0, 0);
    left->addWidget(
        bound<TDBEdit>(page, QStringLiteral("dbStatus"), being, QStringLiteral("status")), 0, 1, 1, 3);
    int index = 0;
    // Eight creature flags, each a check box named "chk" plus its field.
    for (const auto &[field, caption] :
        QList<std::pair<const char *, const char *>> { { "Defending", "Defending" },
            { "Can_ActFull", "Can Act Full" }, { "Can_ActPartial", "Can Act Partial" },
            { "Can_Defend", "Can Defend" }, { "Can_Act", "Can Act" }, { "AOOvulnerable", "AOO vulnerable" },
            { "FlatFooted", "FlatFooted" }, { "activ", "Active" } }) {
        // Two check boxes per row from row 1, each spanning two columns: index 5 (AOO vulnerable)
        // goes to row 1 + 5/2 = 3, column 2 * (5 % 2) = 2.
        left->addWidget(
            check(page, being, field, QLatin1String(caption)), 1 + index / 2, 2 * (index % 2), 1, 2);
        ++index;
    }
    // Map, adventure and group by name, as the wizard shows them.
    const std::pair<const char *, QWidget *> places[] = { { "Map", SheetControls::mapChoice(page, being) },
        { "Adventure", SheetControls::adventureChoice(page, being) },
        { "Group", SheetControls::groupChoice(page, being) } };
    // The three choices fill rows 6 and 7, two to a row: i = 2 (Group) lands on row 7, its label
    // in column 0 and its choice in column 1.
    for (int i = 0; i < 3; ++i) {
        left->addWidget(new QLabel(QLatin1String(places[i].first), page), 6 + i / 2, 2 * (i % 2));
        left->addWidget(places[i].second, 6 + i / 2, 2 * (i % 2) + 1);
    }
    // The two resistance edits start at row 8, below the place choices.
    addFieldEdits(left, page, being,
        { { "HP_resist", "HP resist" }, { "HP_resist_magic", "HP resist magic" } }, 8);
    // Row 9 holds the encounter status and party choices; the stretch on row 10 keeps all rows
    // packed at the top.
    left->addWidget(new QLabel(QStringLiteral("Encounter Status"), page), 9, 0);
    left->addWidget(SheetControls::encounterStatusChoice(page, being), 9, 1);
    left->addWidget(new QLabel(QStringLiteral("Party Belonging to"), page), 9, 2);
    left->addWidget(SheetControls::partyChoice(page, being), 9, 3);
    left->setRowStretch(10, 1);
    layout->addLayout(left, 2);

    auto *conditions = new QGroupBox(QStringLiteral("Conditions"), page);
    auto *conditionLayout = column(conditions);
    TDataSource *rows = shared(&TdmAccessDb::dsBeingCond);
    gridConditions
        = grid(conditions, "gridConditions", rows, { { "Durn", "Durn" }, { "Name", "Condition" } });
    // Columns count from 1, so column 2 is the condition name.
    gridConditions->Col(2)->SetWidth(160);
    gridConditions->SetOnDblClick([this](TtsCustomGrid *) { gridConditionsDblClick(); });
    // The double-click opens the creature's conditions window, not also the editor of the rule table.
    gridConditions->SetDblClickPopup(false);
    // Nor does it open the cell's editor: the row it left in edit would hold back what the conditions
    // window sets on it.
    gridConditions->setEditTriggers(gridConditions->editTriggers() & ~QAbstractItemView::DoubleClicked);
    navConditions = navigator(conditions, "navConditions", rows);
    // Insert on this navigator runs TformAddCondition::Execute in place of the navigator's own
    // insert.
    replaceInsert(navConditions, [] { TformAddCondition::Execute(); });
    conditionLayout->addWidget(gridConditions, 1);
    conditionLayout->addWidget(navConditions);
    layout->addWidget(conditions, 2);
    return page;
}

QWidget *TformCreatures::makeNotesPage()
{
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabNotes"));
    auto *layout = column(page);
    auto *fields = new QGridLayout;
    // Deity and Languages edits start at row 0; the age category choice sits on row 1.
    addFieldEdits(fields, page, being, { { "Deity", "Deity" }, { "Languages", "Languages" } }, 0);
    fields->addWidget(new QLabel(QStringLiteral("Age"), page), 1, 0);
    fields->addWidget(ageCategoryChoice(page, being), 1, 1);
    layout->addLayout(fields);
    // The notes editor takes the remaining height of the page.
    layout->addWidget(
        bound<TDBRichEdit98>(page, QStringLiteral("richNotes"), being, QStringLiteral("Notes")), 1);
    return page;
}

QWidget *TformCreatures::makeClassesPage()
{
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabClasses"));
    auto *layout = new QHBoxLayout(page);

    // The layout sits on a fresh widget that is recovered below through parentWidget() and placed
    // at stretch 3.
    auto *classes = column(new QWidget(page));
    TDataSource *classRows = shared(&TdmAccessDb::dsCharClasses);
    gridClasses = grid(page, "gridClasses", classRows,
        { { "Class_ID", "Class" }, { "Level", "Level" }, { "level_base", "Base" },
            { "can_advance", "Can Advance" }, { "SubClasses", "SubClasses" } });
    gridClasses->Col(1)->SetWidth(120);
    // Column 4 is can_advance, drawn as a check box.
    gridClasses->Col(4)->SetControlType(TtsControlType::ctCheck);
    classes->addWidget(gridClasses, 1);
    auto *classButtons = new QHBoxLayout;
    TDBNavigator *navClasses = navigator(page, "navClasses", classRows);
    // Insert offers the lists of classes and of spell classes to choose from, as elsewhere.
    replaceInsert(navClasses, [] {
        // The selector works on dmDb's class rows; without dmDb the insert button does nothing.
        if (dmDb)
            RecordSelector(RecordSelector::Kind::CreatClass, dmDb->tabCharClasses).Execute();
    });
    classButtons->addWidget(navClasses);
    // The caption "(none)" holds only until dsClassRowsDataChange runs at the end of the
    // constructor.
    butSubClasses = button(page, "butSubClasses", QStringLiteral("(none)"));
    classButtons->addWidget(butSubClasses);
    classes->addLayout(classButtons);
    layout->addWidget(classes->parentWidget(), 3);

    auto *right = column(new QWidget(page));
    // Null without dbCreature; the spell class grid and its navigator then get a null source.
    TDataSource *spellClasses = dbCreature ? dbCreature->dsCreatSpellClass : nullptr;
    right->addWidget(
        grid(page, "gridSpellClasses", spellClasses,
            { { "Class_ID", "Spell Class" }, { "Class_Level", "Level" }, { "LevelAdjust", "Adjust" },
                // Further classes whose spell lists the class uses, separated by ",".
                { "SpellClasses", "Also Lists" } }),
        1);
    auto *spellButtons = new QHBoxLayout;
    TDBNavigator *navSpellClasses = navigator(page, "navSpellClasses", spellClasses);
    replaceInsert(navSpellClasses, [] {
        if (dbCreature)
            RecordSelector(RecordSelector::Kind::SpellClass, dbCreature->tabCreatSpellClass).Execute();
    });
    spellButtons->addWidget(navSpellClasses);
    // These two buttons run the same slots as the Update and Summary pair on the Spells page.
    QPushButton *update = button(page, "butSpellUpdate", QStringLiteral("Update"));
    QPushButton *summary = button(page, "butSpellSummary", QStringLiteral("Summary"));
    spellButtons->addWidget(update);
    spellButtons->addWidget(summary);
    right->addLayout(spellButtons);

    auto *level = new QGroupBox(QStringLiteral("Level"), page);
    auto *levelLayout = new QGridLayout(level);
    // The Level group holds the player-character flag on row 0, three level fields from row 1 and
    // the Level Up button on row 3.
    levelLayout->addWidget(check(level, being, "IsPureCharacter", QStringLiteral("Player Char")), 0, 0, 1, 2);
    addFieldEdits(
        levelLayout, level, being, { { "Level", "Level" }, { "Xp", "Xp" }, { "LevelEarned", "Earned" } }, 1);
    // This button runs butLevelUpClick, while the toolbar's Level Up goes through the actLevelUp
    // verb.
    butLevelUp = button(level, "butLevelUp", QStringLiteral("Level Up"));
    levelLayout->addWidget(butLevelUp, 3, 0, 1, 2);
    right->addWidget(level);
    layout->addWidget(right->parentWidget(), 2);

    connect(butSubClasses, &QPushButton::clicked, this, &TformCreatures::butSubClassesClick);
    connect(butLevelUp, &QPushButton::clicked, this, &TformCreatures::butLevelUpClick);
    connect(update, &QPushButton::clicked, this, &TformCreatures::butSpellUpdateClick);
    connect(summary, &QPushButton::clicked, this, &TformCreatures::butSpellSummaryClick);
    return page;
}

QWidget *TformCreatures::makeAttacksPage()
{
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    TDataSource *attacks = shared(&TdmAccessDb::dsCreat_Attacks);
    TDataSource *weapons = shared(&TdmAccessDb::dsCreat_AttackWeap);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabAttacks"));
    auto *layout = new QHBoxLayout(page);

    auto *left = column(new QWidget(page));
    // The left column lists the attacks by their Desc field, with the base attack figures and the
    // Attacks button below.
    gridCreatAttacks = grid(page, "gridCreatAttacks", attacks, { { "Desc", "Attack" } });
    gridCreatAttacks->Col(1)->SetWidth(180);
    left->addWidget(gridCreatAttacks, 1);
    navCreatAttacks = navigator(page, "navCreatAttacks", attacks);
    left->addWidget(navCreatAttacks);
    auto *bab = new QGridLayout;
    // Seven creature fields, from the base attack bonus through the four melee totals, laid out
    // from row 0.
    addFieldEdits(bab, page, being,
        { { "Melee_Base", "BAB" }, { "BAB_Num", "Attacks" }, { "AttackSelected", "Selected" }, { "Melee_1", "Melee 1" },
            { "Melee_2", "Melee 2" }, { "Melee_3", "Melee 3" }, { "Melee_4", "Melee 4" } },
        0);
    left->addLayout(bab);
    butAttacks = button(page, "butAttacks", QStringLiteral("Attacks"), QStringLiteral("Creature Attacks"));
    left->addWidget(butAttacks);
    layout->addWidget(left->parentWidget(), 2);

    auto *sub = new QTabWidget(page);
    sub->setObjectName(QStringLiteral("pageAttackDetails"));
    auto *weaponPage = new QWidget(sub);
    auto *weaponLayout = column(weaponPage);
    gridAttWeapons
        = grid(weaponPage, "gridAttWeapons", weapons, { { "Damage", "Damage" }, { "WeapName", "Weapon" } });
    gridAttWeapons->Col(2)->SetWidth(160);
    weaponLayout->addWidget(gridAttWeapons, 1);
    auto *details = new QGridLayout;
    details->addWidget(new QLabel(QStringLiteral("Weapon"), weaponPage), 0, 0);
    // WeaponID is chosen by name among the rows of the creature's weapon items source.
    details->addWidget(lookup(weaponPage, QStringLiteral("cmbWeaponID"), weapons, QStringLiteral("WeaponID"),
                           shared(&TdmAccessDb::dsCreatAttackItemWeap)),
        0, 1);
    // The off-hand flag shares row 0 with the weapon choice; the eight weapon fields start at row
    // 1.
    details->addWidget(check(weaponPage, weapons, "OffHand", QStringLiteral("Off Hand")), 0, 2, 1, 2);
    addFieldEdits(details, weaponPage, weapons,
        { { "Melee", "Attack" }, { "Damage", "Damage" }, { "WeapType", "Type" }, { "MeleeDesc", "Desc" },
            { "Reach", "Reach" }, { "NumRepeat", "Num" }, { "CritRange", "Crit Range" },
            { "CritMult", "Crit Mult" } },
        1);
    weaponLayout->addLayout(details);
    auto *weaponButtons = new QHBoxLayout;
    navWeapons = navigator(weaponPage, "navWeapons", weapons);
    weaponButtons->addWidget(navWeapons);
    QPushButton *addWeaponItem = button(weaponPage, "butAddItemWeapon", QStringLiteral("Add Item"));
    weaponButtons->addWidget(addWeaponItem);
    weaponLayout->addLayout(weaponButtons);
    sub->addTab(weaponPage, QStringLiteral("Attack Weapons"));

    auto *detailPage = new QWidget(sub);
    auto *detailLayout = new QGridLayout(detailPage);
    detailLayout->addWidget(new QLabel(QStringLiteral("Style"), detailPage), 0, 0);
    detailLayout->addWidget(lookup(detailPage, QStringLiteral("cmbStyle"), attacks, QStringLiteral("Style"),
                                shared(&TdmAccessDb::dsFightStyle)),
        0, 1);
    detailLayout->addWidget(new QLabel(QStringLiteral("Shield"), detailPage), 1, 0);
    // Style and shield are fields of the attack row itself, not of a weapon row.
    detailLayout->addWidget(lookup(detailPage, QStringLiteral("cmbShieldID"), attacks,
                                QStringLiteral("ShieldID"), shared(&TdmAccessDb::dsCreatAttackItemShield)),
        1, 1);
    detailLayout->addWidget(new QLabel(QStringLiteral("Desc"), detailPage), 2, 0);
    detailLayout->addWidget(
        bound<TDBEdit>(detailPage, QStringLiteral("dbAttackDesc"), attacks, QStringLiteral("Desc")), 2, 1);
    QPushButton *addAttackItem = button(detailPage, "butAddItemAttack", QStringLiteral("Add Item"));
    detailLayout->addWidget(addAttackItem, 3, 0);
    detailLayout->setRowStretch(4, 1);
    sub->addTab(detailPage, QStringLiteral("Details"));
    layout->addWidget(sub, 3);

    CreatureScreenLinks::bindAttackNavigators(navCreatAttacks, navWeapons);
    connect(butAttacks, &QPushButton::clicked, this, &TformCreatures::butAttacksClick);
    // Both Add Item buttons run the same slot as the Items page's insert.
    connect(addWeaponItem, &QPushButton::clicked, this, &TformCreatures::butAddItemClick);
    connect(addAttackItem, &QPushButton::clicked, this, &TformCreatures::butAddItemClick);
    return page;
}

QWidget *TformCreatures::makeSpellsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabSpells"));
    auto *layout = new QHBoxLayout(page);
    // All three spell sources come from dbCreature and are null without it.
    TDataSource *known = dbCreature ? dbCreature->dsSpellsKnown : nullptr;
    TDataSource *uses = dbCreature ? dbCreature->dsSpellUse : nullptr;
    TDataSource *classes = dbCreature ? dbCreature->dsCreatSpellClass : nullptr;

    auto *knownColumn = column(new QWidget(page));
    knownColumn->addWidget(new QLabel(QStringLiteral("Known Spells"), page));
    gridSpellsKnown = grid(page, "gridSpellsKnown", known,
        { { "Level", "Lev" }, { "Num", "Num" }, { "spellName", "Spell" } }, true);
    gridSpellsKnown->Col(3)->SetWidth(160);
    knownColumn->addWidget(gridSpellsKnown, 1);
    knownColumn->addWidget(navigator(page, "navSpellsKnown", known,
        { TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast,
            TNavigateBtn::nbRefresh }));
    layout->addWidget(knownColumn->parentWidget(), 2);

    auto *slotColumn = column(new QWidget(page));
    slotColumn->addWidget(new QLabel(QStringLiteral("Available Slots"), page));
    // Per spell level of the current spell class: the slots allowed and those not used yet.
    for (const auto &[name, prefix, caption] : { std::tuple { "gridAllowed", "Memoriz_", "Allowed" },
             std::tuple { "gridUnused", "Avail_", "Unused" } }) {
        // Each grid gets ten columns, levels 0 to 9: the "Avail_" grid at level 3 binds field
        // "Avail_3" under the caption "3".
        QList<std::pair<QString, QString>> levels;
        for (int level = 0; level <= 9; ++level)
            levels.append({ QLatin1String(prefix) + QString::number(level), QString::number(level) });
        slotColumn->addWidget(new QLabel(QLatin1String(caption), page));
        // Both slot grids read the same spell class rows as the class list beside them.
        QorDBgrid *slotGrid = grid(page, name, classes, levels, true);
        // Every column, ten per grid, is narrowed to 28 pixels.
        for (int col = 1; col <= slotGrid->Cols(); ++col)
            slotGrid->Col(col)->SetWidth(28);
        slotColumn->addWidget(slotGrid, 1);
    }
    slotColumn->addWidget(new QLabel(QStringLiteral("Uses"), page));
    slotColumn->addWidget(
        grid(page, "gridSpellUse", uses,
            { { "Level_caster", "Cast Lev." }, { "Level_Slot", "Slot" }, { "Used", "Used" } }, true),
        1);
    layout->addWidget(slotColumn->parentWidget(), 2);

    auto *classColumn = column(new QWidget(page));
    // Shows the same spell class rows as the Classes page's spell class grid, by class and level
    // only.
    classColumn->addWidget(grid(page, "gridSpellClassList", classes,
                               { { "Class_ID", "Class_ID" }, { "Class_Level", "Class_Level" } }, true),
        1);
    QPushButton *update = button(page, "butSpellsUpdate", QStringLiteral("Update"));
    QPushButton *summary = button(page, "butSpellsSummary", QStringLiteral("Summary"));
    QPushButton *memorize = button(page, "butSetSpells", QStringLiteral("Set/Memorize Spells"));
    for (QPushButton *b : { update, summary, memorize })
        classColumn->addWidget(b);
    layout->addWidget(classColumn->parentWidget(), 1);
    connect(update, &QPushButton::clicked, this, &TformCreatures::butSpellUpdateClick);
    connect(summary, &QPushButton::clicked, this, &TformCreatures::butSpellSummaryClick);
    // Set/Memorize goes through the manager's CreatureSpells command rather than a slot of this
    // form; without a manager it does nothing.
    connect(memorize, &QPushButton::clicked, this, [] {
        if (manager)
            manager->ExecuteCommand(QStringLiteral("CreatureSpells"));
    });
    return page;
}

QWidget *TformCreatures::makeSkillsPage()
{
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    // The definition source is the skill lookup table that followSkillDefinition keeps on the
    // selected skill row's skill_id.
    TDataSource *definition = shared(&TdmAccessDb::dsSkillLookup);
    TDataSource *skills = shared(&TdmAccessDb::dsCreat_Skills);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabSkills"));
    auto *layout = new QHBoxLayout(page);
    auto *left = column(new QWidget(page));
    gridSkills = grid(page, "gridSkills", skills,
        { { "Skill", "Skill" }, { "SubType", "SubType" }, { "FullBonus", "Bonus" }, { "Ability", "Ability" },
            { "RanksFull", "Ranks" }, { "Ranks_Inherent", "Inherent" } });
    gridSkills->Col(1)->SetWidth(140);
    left->addWidget(gridSkills, 1);
    navCreatSkills = navigator(page, "navCreatSkills", skills);
    replaceInsert(navCreatSkills, [] {
        if (dmDb)
            RecordSelector(RecordSelector::Kind::CreatSkill, dmDb->tabCreat_Skills).Execute();
    });
    left->addWidget(navCreatSkills);
    layout->addWidget(left->parentWidget(), 3);

    auto *sub = new QTabWidget(page);
    sub->setObjectName(QStringLiteral("pageSkillDetails"));
    auto *description = new QWidget(sub);
    auto *descriptionLayout = new QGridLayout(description);
    int row = 0;
    // Name, ability and counter of the definition, each a text named "txtSkill" plus its field.
    for (const auto &[field, caption] : QList<std::pair<const char *, const char *>> {
             { "name", "Skill" }, { "att", "Ability" }, { "counter_id", "Counter" } }) {
        descriptionLayout->addWidget(new QLabel(QLatin1String(caption), description), row, 0);
        descriptionLayout->addWidget(
            bound<TDBText>(description, QStringLiteral("txtSkill") + QLatin1String(field), definition,
                QLatin1String(field)),
            row, 1);
        ++row;
    }
    auto *desc
        = bound<TDBMemo>(description, QStringLiteral("memoSkillDesc"), definition, QStringLiteral("desc"));
    // The description belongs to the skill definition, not to the creature, so it cannot be edited
    // here.
    desc->SetReadOnly(true);
    descriptionLayout->addWidget(desc, row, 0, 1, 2);
    sub->addTab(description, QStringLiteral("Description"));
    auto *stats = new QWidget(sub);
    stats->setObjectName(QStringLiteral("tabSkillStats"));
    auto *statsLayout = new QGridLayout(stats);
    addFieldEdits(statsLayout, stats, being,
        { { "Skill_pts_earned", "Earned" }, { "Skill_pts_inherent", "Inherent" },
            { "Skill_pts_total", "Total" } },
        0, 0, 1);
    sub->addTab(stats, QStringLiteral("Stats"));
    // The Stats tab, index 1, is built but starts hidden.
    sub->setTabVisible(1, false);
    layout->addWidget(sub, 2);
    return page;
}

QWidget *TformCreatures::makeFeatsPage()
{
    TDataSource *feats = shared(&TdmAccessDb::dsCreat_Feats);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabFeats"));
    auto *layout = column(page);
    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Feat"), page));
    // The feat's name is shown as text only; its SubType can be edited beside it.
    fields->addWidget(
        bound<TDBText>(page, QStringLiteral("txtFeatName"), feats, QStringLiteral("FeatName")), 2);
    fields->addWidget(new QLabel(QStringLiteral("SubType"), page));
    fields->addWidget(
        bound<TDBEdit>(page, QStringLiteral("dbFeatSubType"), feats, QStringLiteral("SubType")), 1);
    layout->addLayout(fields);
    gridFeats = grid(
        page, "gridFeats", feats, { { "FeatName", "Feat" }, { "SubType", "SubType" }, { "From", "From" } });
    gridFeats->Col(1)->SetWidth(180);
    layout->addWidget(gridFeats, 1);
    navCreatFeats = navigator(page, "navCreatFeats", feats);
    // Insert opens the feat selector on dmDb's feat rows; without dmDb it does nothing.
    replaceInsert(navCreatFeats, [] {
        if (dmDb)
            RecordSelector(RecordSelector::Kind::CreatFeat, dmDb->tabCreat_Feats).Execute();
    });
    layout->addWidget(navCreatFeats);
    return page;
}

QWidget *TformCreatures::makeAbilitiesPage()
{
    // Null without dbCreature, leaving the grid and navigator with a null source.
    TDataSource *abilitiesOwned = dbCreature ? dbCreature->dsCreatAbilities : nullptr;
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabAbilities"));
    auto *layout = column(page);
    gridAbilities
        = grid(page, "gridAbilities", abilitiesOwned, { { "Name", "Ability" }, { "From", "From" } }, true);
    gridAbilities->Col(1)->SetWidth(220);
    layout->addWidget(gridAbilities, 1);
    auto *buttons = new QHBoxLayout;
    // Only moving and refreshing are offered; abilities are not inserted or deleted here.
    navAbilities = navigator(page, "navAbilities", abilitiesOwned,
        { TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast,
            TNavigateBtn::nbRefresh });
    buttons->addWidget(navAbilities);
    butViewDetails = button(page, "butViewDetails", QStringLiteral("View Details"));
    buttons->addWidget(butViewDetails);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(butViewDetails, &QPushButton::clicked, this, &TformCreatures::butViewDetailsClick);
    return page;
}

QWidget *TformCreatures::makeItemsPage()
{
    TDataSource *being = shared(&TdmAccessDb::dsBeing);
    TDataSource *items = shared(&TdmAccessDb::dsItemInst);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabItems"));
    auto *layout = column(page);
    auto *fields = new QGridLayout;
    // Gold, stored gold, weight and value of the creature, laid out from row 0.
    addFieldEdits(fields, page, being,
        { { "Gold", "Gold" }, { "Gold_Stored", "Gold Stored" }, { "ItemsWt", "Weight" },
            { "ItemsValue", "Value" } },
        0, 0, 3);
    // The hands hold items: their names are shown, not their record numbers.
    const struct
    {
        const char *field, *caption;
    } hands[] = { { "PriHand_item", "Primary Hand" }, { "OffHand_item", "Off Hand" } };
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QLatin1String(hands[i].caption), page);
        // Named "db" plus the field, e.g. "dbPriHand_item", and bound to that creature field.
        QWidget *hand = handItemChoice(page, (QByteArray("db") + hands[i].field).constData(), being, hands[i].field);
        label->setBuddy(hand);
        // Both hands share row 1: the primary hand's label and choice in columns 2 and 3, the off
        // hand's in columns 4 and 5.
        fields->addWidget(label, 1, 2 + 2 * i);
        fields->addWidget(hand, 1, 3 + 2 * i);
    }
    layout->addLayout(fields);
    gridItems = grid(page, "gridItems", items,
        { { "isActive", "Active" }, { "Qty", "Qty" }, { "Name", "Name" }, { "TypeItem", "Type" },
            { "SubType", "SubType" } });
    gridItems->Col(3)->SetWidth(200);
    // Column 1 of the item grid is isActive, which gets its own choice control.
    itemActivityChoice(gridItems, 1);
    layout->addWidget(gridItems, 1);
    auto *buttons = new QHBoxLayout;
    navCreatureItems = navigator(page, "navCreatureItems", items);
    // Insert on the items navigator opens the item selection through butAddItemClick.
    replaceInsert(navCreatureItems, [this] { butAddItemClick(); });
    buttons->addWidget(navCreatureItems);
    QPushButton *details = button(page, "butItemDetails", QStringLiteral("Details"));
    QPushButton *modifiers = button(page, "butItemModifiers", QStringLiteral("Modifiers"));
    buttons->addWidget(details);
    buttons->addWidget(modifiers);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(details, &QPushButton::clicked, this, &TformCreatures::butItemDetailsClick);
    connect(modifiers, &QPushButton::clicked, this, &TformCreatures::butItemModifiersClick);
    return page;
}

void TformCreatures::ShowChangedAbilities()
{
    TDataSet *being = dmDb ? dmDb->tabBeing : nullptr;
    const bool shown = hasRecord(being);
    // Walks the edits rather than the abilities, so nothing happens while currentAbilityEdits is
    // empty.
    for (qsizetype i = 0; i < currentAbilityEdits.size(); ++i) {
        const Ability &ability = abilities[i];
        // Fields are compared as text: with Str 14 and Str_Base 12 the current edit is shown, with
        // both 12 it is hidden; without a creature row every current edit is hidden.
        const bool changed = shown
            && being->FieldByName(QLatin1String(ability.current))->AsString()
                != being->FieldByName(QLatin1String(ability.base))->AsString();
        currentAbilityEdits.at(i)->setVisible(changed);
    }
}

void TformCreatures::abilityEdited(TDBEdit *edit)
{
    TDataSet *being = dmDb ? dmDb->tabBeing : nullptr;
    // Nothing happens when the edit's data link holds no modification or no creature row is shown.
    if (!edit->DataLink().Modified() || !hasRecord(being))
        return;
    // The typed value is written into the record first; when that fails the method stops without
    // posting.
    if (!edit->DataLink().UpdateRecordReporting(edit))
        return;
    // The creature row is posted only if it is in edit, inside DataSetAction::run; a failed post
    // skips the recalculation.
    if (!DataSetAction::run([being] { CreatureAttackRows::PostIfEditing(being); }))
        return;
    // What the program's timer would do on its next tick: the recalculation of the current creature.
    if (manager)
        manager->RefreshViews(QString());
    // Visibility is computed after the recalculation, since the current score may now differ from
    // its base.
    ShowChangedAbilities();
}

void TformCreatures::dsClassRowsDataChange()
{
    TDataSet *classes = dmDb ? dmDb->tabClasses : nullptr;
    // The name comes from the class table's SubClassesName only while both the class rows and the
    // class table have a record; otherwise the button reads "(none)" and is disabled.
    const QString name = hasRecord(dmDb ? dmDb->tabCharClasses : nullptr) && hasRecord(classes)
        ? classes->FieldByName(QStringLiteral("SubClassesName"))->AsString()
        : QString();
    butSubClasses->setText(name.isEmpty() ? QStringLiteral("(none)") : name);
    butSubClasses->setEnabled(!name.isEmpty());
}

void TformCreatures::followCreature()
{
    TDataSet *being = dmDb ? dmDb->tabBeing : nullptr;
    // A row being inserted counts as shown, so a new creature can be filled in while the table may
    // still hold no record.
    const bool shown = hasRecord(being) || (being && being->State() == TDataSetState::dsInsert);
    // Controls are switched only when the enabled state really changes, so repeated data events do
    // nothing beyond ShowChangedAbilities.
    if (pageBeings->isEnabled() != shown) {
        // The creature choice stays, so that another creature can be chosen.
        for (QWidget *control : m_header->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            control->setEnabled(shown || control == nameLookup);
        pageBeings->setEnabled(shown);
        // Navigators set their buttons on data events only; they look again once enabled.
        for (TDBNavigator *navigator : pageBeings->findChildren<TDBNavigator *>())
            navigator->SetDataSource(navigator->DataSource());
    }
    ShowChangedAbilities();
}

void TformCreatures::followSkillDefinition()
{
    // Needs a current skill row and an open lookup table; otherwise the definition stays where it
    // is.
    if (!dmDb || !hasRecord(dmDb->tabCreat_Skills) || !dmDb->tabSkillLookup->Active())
        return;
    const QVariant skill = dmDb->tabCreat_Skills->FieldByName(QStringLiteral("skill_id"))->Value();
    // The skill rows are written back at every recalculation: the definition shown mostly stays.
    if (hasRecord(dmDb->tabSkillLookup)
        && dmDb->tabSkillLookup->FieldByName(QStringLiteral("ID"))->Value() == skill)
        return;
    // Moves the lookup table to the row whose ID equals the skill row's skill_id; the result of
    // Locate is not used.
    dmDb->tabSkillLookup->Locate(QStringLiteral("ID"), skill);
}

void TformCreatures::butSubClassesClick()
{
    // Both script buttons do nothing without a manager.
    if (manager)
        manager->RunScript(QStringLiteral("g_setSubClasses();"));
}

void TformCreatures::butSpellUpdateClick()
{
    if (manager)
        manager->RunScript(QStringLiteral("g_spellUpdate();"));
}

void TformCreatures::butSpellSummaryClick()
{
    TDataSet *being = dmDb ? dmDb->tabBeing : nullptr;
    // Shows the creature's SpellSummary text in a message box; without a creature row nothing
    // happens.
    if (hasRecord(being))
        Dialogs::information(being->FieldByName(QStringLiteral("SpellSummary"))->AsString());
}

void TformCreatures::butLevelUpClick()
{
    ScreenService::ShowOrReport(QStringLiteral("TformLevelUp"), QStringLiteral("Level Up"), true);
}

void TformCreatures::butAbClick()
{
    TformAbilityScores::Execute();
}

void TformCreatures::butTemplateClick()
{
    ShowCreatureTemplates();
}

void TformCreatures::butPlayersClick()
{
    // The registry knows the class by its own spelling.
    const QString name = QStringLiteral("TFormPlayers");
    // Each registered screen class whose name matches "TFormPlayers" regardless of case is tried
    // in turn; the first one that activates ends the search.
    for (const QString &className : ScreenService::ScreenClasses())
        if (className.compare(name, Qt::CaseInsensitive) == 0 && ScreenService::ActivateScreen(className))
            return;
    // Reached only when no matching class activated.
    ScreenService::ReportNotAccessible(QStringLiteral("Players"), "TFormPlayers");
}

void TformCreatures::butAttacksClick()
{
    ScreenService::ShowOrReport(QStringLiteral("TformCreatureAttacks"), QStringLiteral("Attacks"), true);
}

void TformCreatures::butViewDetailsClick()
{
    // Needs both the manager and dbCreature; it passes the abilities source behind the Abilities
    // grid.
    if (manager && dbCreature)
        manager->SelectAbility(dbCreature->dsCreatAbilities, false);
}

void TformCreatures::butItemDetailsClick()
{
    // Needs a current item row; the item is edited through the shared item source.
    if (hasRecord(dmDb ? dmDb->tabItemInst : nullptr))
        CreatureScreenLinks::editItemFrom(this, shared(&TdmAccessDb::dsItemInst));
}

void TformCreatures::butItemModifiersClick()
{
    // Edits the current item's modifiers through its Name, Vars and Desc fields; needs both the
    // manager and a current item row.
    if (manager && hasRecord(dmDb ? dmDb->tabItemInst : nullptr))
        manager->EditModifiers(QStringLiteral("Items"), shared(&TdmAccessDb::dsItemInst),
            QStringLiteral("Name"), QStringLiteral("Vars"), QStringLiteral("Desc"));
}

void TformCreatures::butAddItemClick()
{
    // The selection works on dmDb's item table; nothing happens without dmDb.
    if (dmDb)
        CreatureScreenLinks::selectItems(dmDb->tabItemInst);
}

void TformCreatures::gridConditionsDblClick()
{
    ScreenService::ShowOrReport(QStringLiteral("TfrmCreatureConditions"), QStringLiteral("Conditions"), true);
}

void TformCreatures::popItemDetailsClick()
{
    // The popup entry does exactly what the Details button does.
    butItemDetailsClick();
}

void TformCreatures::popItemMagicClick()
{
    // Needs a current item row before the effects are shown.
    if (hasRecord(dmDb ? dmDb->tabItemInst : nullptr))
        CreatureScreenLinks::itemEffects(dmDb->tabItemInst);
}

void TformCreatures::popAttWeapClick()
{
    // Passes the creature table together with the item table; no current item is checked here.
    if (dmDb)
        CreatureScreenLinks::activateItem(dmDb->tabBeing, dmDb->tabItemInst);
}

bool TformCreatures::postPendingEdits()
{
    // Every source the sheet edits, the dbCreature ones null without dbCreature; their order
    // decides which post is tried first.
    TDataSource *const edited[] = { shared(&TdmAccessDb::dsBeing), shared(&TdmAccessDb::dsCharClasses),
        shared(&TdmAccessDb::dsBeingCond), shared(&TdmAccessDb::dsCreat_Attacks),
        shared(&TdmAccessDb::dsCreat_AttackWeap), shared(&TdmAccessDb::dsCreat_Skills),
        shared(&TdmAccessDb::dsCreat_Feats), shared(&TdmAccessDb::dsItemInst),
        dbCreature ? dbCreature->dsCreatAbilities : nullptr,
        dbCreature ? dbCreature->dsCreatSpellClass : nullptr,
        dbCreature ? dbCreature->dsSpellsKnown : nullptr, dbCreature ? dbCreature->dsSpellUse : nullptr };
    for (TDataSource *source : edited) {
        // Null sources, and sources without a data set, are skipped.
        TDataSet *dataSet = source ? source->DataSet() : nullptr;
        // The first failed post ends the walk with false; sets before it stay posted and later
        // ones are left untouched.
        if (dataSet && !DataSetAction::run([dataSet] { DatabaseOpener::PostPendingEdit(*dataSet); }))
            return false;
    }
    return true;
}

void TformCreatures::closeEvent(QCloseEvent *event)
{
    // What was typed is stored as the sheet closes, however it closes; one that cannot be is reported
    // and the sheet stays open with it.
    if (!postPendingEdits()) {
        // Ignoring the event keeps the window open with the unposted value still in its control.
        event->ignore();
        return;
    }
    // The spells window goes with the sheet.
    if (QWidget *spells = ScreenService::LiveScreen(QStringLiteral("TformCreatPowers")))
        spells->close();
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    // CloseScreen receives the form through a local pointer taken by reference, with the action
    // starting as None.
    ScreenService::CloseScreen(action, self);
    // Accepted only after every post succeeded and the spells window was asked to close.
    event->accept();
}
