/*
 * Builds the spells and powers window on four tables chained master to detail. The creature's
 * spell classes follow the current creature, the known spells follow the creature of the current
 * spell class, and the uses follow the current known spell. The class lists (Available) stand
 * apart and are narrowed by a filter that ApplyClassFilter rebuilds whenever the class row
 * scrolls. Scrolling or clicking either spell grid records a spell id, and a 100 ms timer moves
 * the shared spell table to it so the details page follows. Edits only mark the window changed;
 * butUpdateClick later writes the class row, runs the rule script and refreshes every table
 * without losing the chosen rows.
 */
#include "qordesk/creatures/screens/TformCreatPowers.h"

#include "qordesk/creatures/CreatureSpellFilters.h"
#include "qordesk/creatures/CreatureSpellRows.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/SelectedGridRows.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TformCreatPowers *formCreatPowers = nullptr;

namespace {

using Controls = CreatureScreenControls;

// Index 0 is CreatureSpellFilters::allLevels and index n+1 is level n, for levels 0 to 9; the
// filters receive the item's text, not its index.
QComboBox *levelFilterBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItem(CreatureSpellFilters::allLevels);
    for (int level = 0; level <= 9; ++level)
        box->addItem(QString::number(level));
    return box;
}

// A grid whose rows the user may pick several of.
QorDBgrid *multiSelect(QorDBgrid *grid)
{
    grid->SetRowSelectMode(TtsRowSelectMode::rsMulti);
    return grid;
}

// The further classes whose lists the spell class uses; a database without the field has none.
QString furtherClasses(const TDataSet &spellClass)
{
    const TField *field = spellClass.FindField(QStringLiteral("SpellClasses"));
    return field ? field->AsString() : QString();
}

} // namespace

TformCreatPowers::TformCreatPowers(QWidget *parent)
    : QWidget(parent)
{
    formCreatPowers = this;
    setObjectName(QStringLiteral("formCreatPowers"));
    setWindowTitle(QStringLiteral("Spells & Powers"));
    resize(900, 620);

    TDataSource *creatures = dmDb ? dmDb->dsBeing : nullptr;
    // Spell classes are keyed by creature and class and follow the creature table through its ID.
    // The master is null when there is no data module.
    tabCreatSpellClass
        = Controls::table(this, "tabCreatSpellClass", "creat_spell_class.DB", "Creat_id;Class_ID");
    tabCreatSpellClass->SetMasterSource(creatures);
    tabCreatSpellClass->SetMasterFields(QStringLiteral("ID"));
    dsCreatSpellClass = Controls::source(this, "dsCreatSpellClass", tabCreatSpellClass);

    tabAvailable = Controls::table(this, "tabAvailable", "class_spells.DB", "Class_ID;Level;Name;Spell_id");
    // By level, then name, across the classes a spell class also uses, not class by class.
    tabAvailable->SetIndexFieldNames(QStringLiteral("Level;Name;Class_ID"));
    dsAvailable = Controls::source(this, "dsAvailable", tabAvailable);
    // With no repeated listings every row is accepted. Otherwise a row is hidden when its
    // (Class_ID, Spell_id, Level) key is in the set that ApplyClassFilter computed just before it
    // reset the filter.
    tabAvailable->SetOnFilterRecord([this](TDataSet *rows, bool &accept) {
        accept = m_repeatedListings.isEmpty()
            || !m_repeatedListings.contains(CreatureSpellFilters::ListingKey(
                { rows->FieldByName(QStringLiteral("Class_ID"))->AsString(),
                    rows->FieldByName(QStringLiteral("Spell_id"))->AsInteger(),
                    rows->FieldByName(QStringLiteral("Level"))->AsInteger() }));
    });

    tabSpellsKnown
        = Controls::table(this, "tabSpellsKnown", "spells_known.DB", "Creat_id;Class_ID;Level;Spell_id");
    // Linked only by Creat_id, so the known spells of every class of the creature match the
    // master; any narrowing by class comes from the filter.
    tabSpellsKnown->SetMasterSource(dsCreatSpellClass);
    tabSpellsKnown->SetMasterFields(QStringLiteral("Creat_id"));
    dsSpellsKnown = Controls::source(this, "dsSpellsKnown", tabSpellsKnown);

    tabSpellUse = Controls::table(this, "tabSpellUse", "spell_use.db", "Creat_id;Class_ID;Spell_id;Use_ID");
    // Uses follow the current known spell by creature, class and spell, and each new use row takes
    // its Use_ID from the idSpellUse generator.
    tabSpellUse->SetMasterSource(dsSpellsKnown);
    tabSpellUse->SetMasterFields(QStringLiteral("Creat_id;Class_id;Spell_id"));
    tabSpellUse->SetFieldID(QStringLiteral("Use_ID"));
    tabSpellUse->SetFieldIDGenerator(QStringLiteral("idSpellUse"));
    dsSpellUse = Controls::source(this, "dsSpellUse", tabSpellUse);

    // The grids and the Use page name these lookup columns, "SpellName" for Available and
    // "spellName" for Known, so the spelling must match. Without a data module the columns are
    // missing.
    if (dmDb) {
        tabAvailable->AddLookupField(QStringLiteral("SpellName"), TFieldType::ftString, 50,
            dmDb->tabSpellsLookup, QStringLiteral("Spell_id"), QStringLiteral("ID"), QStringLiteral("Name"));
        tabSpellsKnown->AddLookupField(QStringLiteral("spellName"), TFieldType::ftString, 50,
            dmDb->tabSpellsLookup, QStringLiteral("Spell_id"), QStringLiteral("ID"), QStringLiteral("Name"));
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbPowers = new QORtoolbar(this);
    tbPowers->setObjectName(QStringLiteral("tbPowers"));
    tbPowers->addButton(QStringLiteral("Close"));
    tbPowers->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    tbPowers->addWidget(new QLabel(QStringLiteral(" Creature "), tbPowers));
    cmbCreature = Controls::creatureChoice(tbPowers);
    // Watched so that the combo gaining focus runs cmbCreatureEnter, which runs any pending update
    // before another creature is chosen.
    cmbCreature->installEventFilter(this);
    tbPowers->addWidget(cmbCreature);
    // The race description is added only when the creature table has a RaceDesc field.
    if (dmDb && dmDb->tabBeing->FindField(QStringLiteral("RaceDesc")))
        tbPowers->addWidget(Controls::bound<TDBText>(tbPowers, QStringLiteral("txtRaceDesc"),
            Controls::shared(&TdmAccessDb::dsBeing, creatures), QStringLiteral("RaceDesc")));
    tbPowers->SetDataSource(dsCreatSpellClass);
    layout->addWidget(tbPowers);

    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    // Available spells of the class lists.
    auto *availableBox = new QVBoxLayout;
    auto *availableHead = new QHBoxLayout;
    availableHead->addWidget(new QLabel(QStringLiteral("Available"), this));
    cmbAvailLevel = levelFilterBox(this, "cmbAvailLevel");
    availableHead->addWidget(cmbAvailLevel);
    availableBox->addLayout(availableHead);
    // Several rows can be picked, so Add and Memorize work on every selected spell in one click.
    grdAvailable = multiSelect(Controls::grid(
        this, "grdAvailable", dsAvailable, { { "Level", "Lev", 36 }, { "SpellName", "Spell Name", 170 } }));
    availableBox->addWidget(grdAvailable, 1);
    butAddToKnown = Controls::button(QStringLiteral("Add to Known ->"), "butAddToKnown", this);
    butMemorizeAvail = Controls::button(QStringLiteral("Memorize"), "butMemorizeAvail", this);
    butCastAvail = Controls::button(QStringLiteral("Cast"), "butCastAvail", this);
    auto *availableButtons = new QHBoxLayout;
    for (QPushButton *each : { butAddToKnown, butMemorizeAvail, butCastAvail })
        availableButtons->addWidget(each);
    availableBox->addLayout(availableButtons);
    body->addLayout(availableBox, 3);

    // Known and used spells.
    auto *knownBox = new QVBoxLayout;
    auto *knownHead = new QHBoxLayout;
    knownHead->addWidget(new QLabel(QStringLiteral("Known/Used"), this));
    cmbKnownLevel = levelFilterBox(this, "cmbKnownLevel");
    knownHead->addWidget(cmbKnownLevel);
    chkMemo = new QCheckBox(QStringLiteral("Memo"), this);
    chkMemo->setObjectName(QStringLiteral("chkMemo"));
    knownHead->addWidget(chkMemo);
    knownBox->addLayout(knownHead);
    grdKnown = multiSelect(Controls::grid(this, "grdKnown", dsSpellsKnown,
        { { "Level", "Lev", 36 }, { "Num", "Num", 40 }, { "spellName", "Spell", 150 } }));
    // The columns fit the list at the window's first size and the name takes any width beyond, so the list
    // has nothing to slide sideways when a row is brought into view (after Memorize).
    grdKnown->horizontalHeader()->setStretchLastSection(true);
    knownBox->addWidget(grdKnown, 1);
    butMemorizeKnown = Controls::button(QStringLiteral("Memorize"), "butMemorizeKnown", this);
    butCastKnown = Controls::button(QStringLiteral("Cast"), "butCastKnown", this);
    butRemoveKnown = Controls::button(QStringLiteral("<- Remove"), "butRemoveKnown", this);
    auto *knownButtons = new QHBoxLayout;
    for (QPushButton *each : { butRemoveKnown, butMemorizeKnown, butCastKnown })
        knownButtons->addWidget(each);
    knownBox->addLayout(knownButtons);
    body->addLayout(knownBox, 3);

    // Spell classes, slotGrid and the pages.
    auto *right = new QVBoxLayout;
    grdClasses = Controls::grid(this, "grdClasses", dsCreatSpellClass,
        { { "Class_ID", "Class", 100 }, { "Class_Level", "Lev.", 40 } });
    grdClasses->setMaximumHeight(110);
    right->addWidget(grdClasses);
    auto *classButtons = new QHBoxLayout;
    navClasses = new TDBNavigator(this);
    navClasses->setObjectName(QStringLiteral("navClasses"));
    navClasses->SetVisibleButtons(
        { TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast });
    navClasses->SetDataSource(dsCreatSpellClass);
    classButtons->addWidget(navClasses);
    butUpdate = Controls::button(QStringLiteral("Update"), "butUpdate", this);
    classButtons->addWidget(butUpdate);
    right->addLayout(classButtons);

    auto *slotGrid = new QGridLayout;
    slotGrid->addWidget(new QLabel(QStringLiteral("Level"), this), 0, 0);
    slotGrid->addWidget(new QLabel(QStringLiteral("Max Per Day"), this), 1, 0);
    slotGrid->addWidget(new QLabel(QStringLiteral("Unused"), this), 2, 0);
    // Column level+1 holds level "level". For example, level 3 sits in column 4 with Memoriz_3 and
    // Avail_3, so edMemoriz[n] and edAvail[n] always belong to level n.
    for (int level = 0; level <= 9; ++level) {
        slotGrid->addWidget(new QLabel(QString::number(level), this), 0, level + 1, Qt::AlignCenter);
        const QString memoriz = QStringLiteral("Memoriz_%1").arg(level);
        const QString avail = QStringLiteral("Avail_%1").arg(level);
        edMemoriz.append(
            Controls::bound<TDBEdit>(this, QStringLiteral("ed") + memoriz, dsCreatSpellClass, memoriz));
        edAvail.append(
            Controls::bound<TDBEdit>(this, QStringLiteral("ed") + avail, dsCreatSpellClass, avail));
        for (TDBEdit *edit : { edMemoriz.last(), edAvail.last() }) {
            edit->setMaximumWidth(34);
            edit->setAlignment(Qt::AlignCenter);
        }
        slotGrid->addWidget(edMemoriz.last(), 1, level + 1);
        slotGrid->addWidget(edAvail.last(), 2, level + 1);
        // Each change to an Unused count recolours all ten edits, including values loaded by
        // scrolling the class row.
        connect(edAvail.last(), &QLineEdit::textChanged, this, [this] { RecolourUnused(); });
    }
    right->addLayout(slotGrid);

    auto *options = new QHBoxLayout;
    butClearUsed = Controls::button(QStringLiteral("Clear Used"), "butClearUsed", this);
    chkAutoUpdate = new QCheckBox(QStringLiteral("AutoUpdate"), this);
    chkAutoUpdate->setObjectName(QStringLiteral("chkAutoUpdate"));
    // Ticked by default, so the timer runs a pending update unless the user turns it off.
    chkAutoUpdate->setChecked(true);
    options->addWidget(butClearUsed);
    options->addWidget(chkAutoUpdate);
    rgMode = new QGroupBox(QStringLiteral("Mode"), this);
    rgMode->setObjectName(QStringLiteral("rgMode"));
    auto *modes = new QHBoxLayout(rgMode);
    for (const char *mode : { "Choose", "Memorize", "Use" })
        modes->addWidget(new QRadioButton(QLatin1String(mode), rgMode));
    options->addWidget(rgMode);
    right->addLayout(options);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    // The details page reads the shared spell table whose current row timerTick moves, so these
    // read-only edits show the remembered spell.
    TDataSource *spells = Controls::shared(&TdmAccessDb::dsSpells, dmDb ? dmDb->dsSpells : nullptr);
    pageDetails = new QWidget;
    pageDetails->setObjectName(QStringLiteral("pageDetails"));
    auto *details = new QFormLayout(pageDetails);
    for (const char *field : { "Name", "Save", "Resistance", "Target", "Range", "Duration" }) {
        auto *edit = Controls::bound<TDBEdit>(
            pageDetails, QStringLiteral("edSpell") + QLatin1String(field), spells, QLatin1String(field));
        edit->SetReadOnly(true);
        details->addRow(QLatin1String(field), edit);
    }
    auto *description = Controls::bound<TDBMemo>(
        pageDetails, QStringLiteral("memSpellDesc"), spells, QStringLiteral("Desc"));
    description->SetReadOnly(true);
    details->addRow(description);
    pages->addTab(pageDetails, QStringLiteral("Spell Details"));

    pageUse = new QWidget;
    pageUse->setObjectName(QStringLiteral("pageUse"));
    auto *use = new QVBoxLayout(pageUse);
    use->addWidget(Controls::bound<TDBText>(
        pageUse, QStringLiteral("txtKnownSpell"), dsSpellsKnown, QStringLiteral("spellName")));
    grdUses = multiSelect(Controls::grid(pageUse, "grdUses", dsSpellUse,
        { { "Level_caster", "Caster Lev.", 70 }, { "Level_Slot", "Level Slot", 70 },
            { "Used", "Already Cast", 80 } }));
    use->addWidget(grdUses, 1);
    auto *useFields = new QFormLayout;
    useFields->addRow(QStringLiteral("Level Slot"),
        Controls::bound<TDBEdit>(
            pageUse, QStringLiteral("edLevelSlot"), dsSpellUse, QStringLiteral("Level_Slot")));
    useFields->addRow(QStringLiteral("Caster Level"),
        Controls::bound<TDBEdit>(
            pageUse, QStringLiteral("edLevelCaster"), dsSpellUse, QStringLiteral("Level_caster")));
    useFields->addRow(QStringLiteral("Feats"),
        Controls::bound<TDBEdit>(pageUse, QStringLiteral("edFeats"), dsSpellUse, QStringLiteral("Feats")));
    use->addLayout(useFields);
    auto *useButtons = new QHBoxLayout;
    butCastUse = Controls::button(QStringLiteral("Cast"), "butCastUse", pageUse);
    butRemoveUse = Controls::button(QStringLiteral("Remove"), "butRemoveUse", pageUse);
    useButtons->addWidget(butCastUse);
    useButtons->addWidget(butRemoveUse);
    use->addLayout(useButtons);
    pages->addTab(pageUse, QStringLiteral("Memorize/Use"));

    pageSummary = new QWidget;
    pageSummary->setObjectName(QStringLiteral("pageSummary"));
    auto *summary = new QVBoxLayout(pageSummary);
    auto *summaryMemo = Controls::bound<TDBMemo>(pageSummary, QStringLiteral("memSpellSummary"),
        Controls::shared(&TdmAccessDb::dsBeing, creatures), QStringLiteral("SpellSummary"));
    summaryMemo->SetReadOnly(true);
    summary->addWidget(summaryMemo);
    pages->addTab(pageSummary, QStringLiteral("Summary"));
    right->addWidget(pages, 1);
    body->addLayout(right, 4);

    connect(butAddToKnown, &QPushButton::clicked, this, &TformCreatPowers::butAddToKnownClick);
    connect(butMemorizeAvail, &QPushButton::clicked, this, &TformCreatPowers::butMemorizeAvailableClick);
    connect(butMemorizeKnown, &QPushButton::clicked, this, &TformCreatPowers::butMemorizeKnownClick);
    connect(butRemoveKnown, &QPushButton::clicked, this, &TformCreatPowers::butRemoveKnownClick);
    connect(butRemoveUse, &QPushButton::clicked, this, &TformCreatPowers::butRemoveUseClick);
    // The three Cast buttons share one handler, which changes no row and only marks the window
    // changed.
    for (QPushButton *cast : { butCastAvail, butCastKnown, butCastUse })
        connect(cast, &QPushButton::clicked, this, &TformCreatPowers::butCastClick);
    connect(butUpdate, &QPushButton::clicked, this, &TformCreatPowers::butUpdateClick);
    connect(cmbAvailLevel, &QComboBox::currentIndexChanged, this, [this] { ApplyClassFilter(); });
    connect(cmbKnownLevel, &QComboBox::currentIndexChanged, this, [this] { ApplyKnownFilter(); });
    connect(chkMemo, &QCheckBox::clicked, this, [this] { ApplyKnownFilter(); });

    // A different class row means different class lists, so the Available filter and the repeated
    // listings are rebuilt.
    tabCreatSpellClass->SetAfterScroll([this](TDataSet *) { ApplyClassFilter(); });
    tabAvailable->SetAfterScroll([this](TDataSet *) { rememberSpell(tabAvailable); });
    tabSpellsKnown->SetAfterScroll([this](TDataSet *) { rememberSpell(tabSpellsKnown); });
    // A click on the row already current picks its spell again.
    grdAvailable->SetOnClickCell([this](TtsCustomGrid *, int, int) { rememberSpell(tabAvailable); });
    grdKnown->SetOnClickCell([this](TtsCustomGrid *, int, int) { rememberSpell(tabSpellsKnown); });

    // The tables are opened together inside DataSetAction::run, and only when a data module
    // exists; otherwise they stay closed and ApplyClassFilter returns early.
    if (dmDb)
        DataSetAction::run([this] {
            for (QorTable *table : { tabCreatSpellClass, tabAvailable, tabSpellsKnown, tabSpellUse })
                table->Open();
        });
    // Applied once after opening, because opening may not fire the class table's scroll handler
    // before the filter is needed.
    ApplyClassFilter();
    // The details start on the known list's current spell (the list the window opens on), else the
    // available one's.
    m_rememberedSpell = 0;
    rememberSpell(tabSpellsKnown);
    if (m_rememberedSpell == 0)
        rememberSpell(tabAvailable);

    // Polls every 100 ms both to bring the remembered spell into view and to run a pending
    // AutoUpdate.
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, &TformCreatPowers::timerTick);
    timer->start();
}

TformCreatPowers::~TformCreatPowers()
{
    // The tables' handlers reach the window's controls: none may run while it is taken apart.
    for (QorTable *table : { tabCreatSpellClass, tabAvailable, tabSpellsKnown, tabSpellUse })
        table->SetAfterScroll({});
    // The Unused edits call RecolourUnused on textChanged, and that touches the window palette;
    // disconnecting them keeps those calls from running during teardown.
    for (TDBEdit *edit : std::as_const(edAvail))
        disconnect(edit, nullptr, this, nullptr);
    if (formCreatPowers == this)
        formCreatPowers = nullptr;
}

// The text is trimmed and read with toInt, so text that is not a number counts as 0. For example,
// " 2 " gives green, "-1" gives red, and "x" or "" give an invalid colour.
QColor TformCreatPowers::UnusedColour(const QString &text)
{
    const int value = text.trimmed().toInt();
    if (value > 0)
        return QColor(0, 255, 0);
    if (value < 0)
        return QColor(Qt::red);
    return {};
}

// Returns 0 when there is no data module or the creature table is closed or empty; callers treat
// any id of 0 or less as no creature.
int TformCreatPowers::creatureId() const
{
    if (!dmDb || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return 0;
    return dmDb->tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger();
}

bool TformCreatPowers::hasCurrentClass() const
{
    return tabCreatSpellClass->Active() && !tabCreatSpellClass->IsEmpty();
}

// One filter string serves both Available and Known. The repeated listings are recomputed before
// SetFilter so that the record filter sees the set for the new class.
void TformCreatPowers::ApplyClassFilter()
{
    if (!tabCreatSpellClass->Active())
        return;
    const bool hasClasses = hasCurrentClass();
    const QString classId = hasClasses ? tabCreatSpellClass->FieldByName(QStringLiteral("Class_ID"))->AsString() : QString();
    // The further classes are read only with a current class; with none, ClassFilter receives
    // hasClasses false and empty texts.
    const QString further = hasClasses ? furtherClasses(*tabCreatSpellClass) : QString();
    const QString filter = CreatureSpellFilters::ClassFilter(hasClasses, classId, further, cmbAvailLevel->currentText());
    m_repeatedListings = hasClasses ? repeatedListings(CreatureSpellFilters::ListedClasses(classId, further)) : QSet<QString>();
    DataSetAction::run([&] {
        for (QorTable *table : { tabAvailable, tabSpellsKnown }) {
            table->SetFilter(filter);
            table->SetFiltered(true);
        }
    });
    // Recolours after the filter, because moving to another class row changes the Avail_n values
    // shown.
    RecolourUnused();
}

// With fewer than two classes nothing can be listed twice, so no query is run.
QSet<QString> TformCreatPowers::repeatedListings(const QStringList &classes) const
{
    if (classes.size() < 2 || !dmDb)
        return {};
    QList<CreatureSpellFilters::Listing> rows;
    TQuery query;
    query.SetDatabase(dmDb->db);
    // The classes are bound one by one: a class name is never part of the statement.
    QStringList marks;
    QVariantMap params;
    // For classes {A, B}, the marks become ":c0,:c1" and the parameters become c0=A and c1=B,
    // giving "in (:c0,:c1)".
    for (qsizetype at = 0; at < classes.size(); ++at) {
        marks.append(QStringLiteral(":c%1").arg(at));
        params.insert(QStringLiteral("c%1").arg(at), classes.at(at));
    }
    TdmDb::SetQuery(&query,
        QStringLiteral("select Class_ID, Spell_id, Level from class_spells where Class_ID in (%1)").arg(marks.join(u',')), params);
    query.Open();
    for (; !query.Eof(); query.Next())
        rows.append({ query.FieldByName(QStringLiteral("Class_ID"))->AsString(),
            query.FieldByName(QStringLiteral("Spell_id"))->AsInteger(), query.FieldByName(QStringLiteral("Level"))->AsInteger() });
    // Every listing of the given classes is passed on, and CreatureSpellFilters decides which of
    // them are repeats.
    return CreatureSpellFilters::RepeatedListings(classes, rows);
}

// An empty filter switches filtering off completely rather than setting an empty filter.
void TformCreatPowers::ApplyKnownFilter()
{
    const QString filter
        = CreatureSpellFilters::KnownFilter(cmbKnownLevel->currentText(), chkMemo->isChecked());
    DataSetAction::run([&] {
        tabSpellsKnown->SetFilter(filter);
        tabSpellsKnown->SetFiltered(!filter.isEmpty());
    });
}

void TformCreatPowers::RecolourUnused()
{
    for (TDBEdit *edit : std::as_const(edAvail)) {
        QPalette palette = edit->palette();
        const QColor colour = UnusedColour(edit->text());
        // An invalid colour falls back to the window's Base colour, so a count that drops to 0
        // loses its earlier green or red.
        palette.setColor(QPalette::Base, colour.isValid() ? colour : this->palette().color(QPalette::Base));
        edit->setPalette(palette);
    }
}

// Reads only in browse state, so a row being inserted or edited is never taken. A closed or empty
// table leaves the previous spell in place.
void TformCreatPowers::rememberSpell(const QorTable *table)
{
    if (table->Active() && !table->IsEmpty() && table->State() == TDataSetState::dsBrowse)
        m_rememberedSpell = table->FieldByName(QStringLiteral("Spell_id"))->AsInteger();
}

// Does nothing without a creature, a current class, or available rows. The caster level is read
// once from the current class row and is used for every selected spell.
void TformCreatPowers::addSelectedToKnown(bool withUse)
{
    const int creature = creatureId();
    if (creature <= 0 || !hasCurrentClass() || !tabAvailable->Active() || tabAvailable->IsEmpty())
        return;
    const int casterLevel = tabCreatSpellClass->FieldByName(QStringLiteral("Class_Level"))->AsInteger();
    DataSetAction::run([&] {
        SelectedGridRows::ForEachSelectedRow(*grdAvailable, [&](TtsDBGrid &, TDataSet &row) {
            const CreatureSpellRows::KnownSpell spell = CreatureSpellRows::FromAvailable(row);
            CreatureSpellRows::AddToKnown(*tabSpellsKnown, creature, spell);
            if (withUse)
                CreatureSpellRows::AddUse(*tabSpellUse, creature, spell, casterLevel);
        });
        // The use table is refreshed after the loop so that its grid shows the use rows just
        // added.
        tabSpellUse->Refresh();
    });
}

void TformCreatPowers::butAddToKnownClick()
{
    // The window is marked changed before addSelectedToKnown checks anything, so even a click that
    // adds nothing leads to an update.
    markChanged();
    addSelectedToKnown(false);
}

void TformCreatPowers::butMemorizeAvailableClick()
{
    markChanged();
    // The Memorize/Use page is brought forward before the rows are added, so the new uses appear
    // there.
    pages->setCurrentWidget(pageUse);
    addSelectedToKnown(true);
}

// Adds one use per selected known spell, with the caster level of the current class; as with the
// other buttons, the window is marked changed and the page switched even when the guard then
// returns.
void TformCreatPowers::butMemorizeKnownClick()
{
    markChanged();
    pages->setCurrentWidget(pageUse);
    const int creature = creatureId();
    if (creature <= 0 || !hasCurrentClass() || !tabSpellsKnown->Active() || tabSpellsKnown->IsEmpty())
        return;
    const int casterLevel = tabCreatSpellClass->FieldByName(QStringLiteral("Class_Level"))->AsInteger();
    DataSetAction::run([&] {
        SelectedGridRows::ForEachSelectedRow(*grdKnown, [&](TtsDBGrid &, TDataSet &row) {
            CreatureSpellRows::AddUse(*tabSpellUse, creature, CreatureSpellRows::FromKnown(row), casterLevel);
        });
        tabSpellUse->Refresh();
    });
}

// The window is marked changed first. The loop only deletes rows that the grid reports as picked.
void TformCreatPowers::deleteSelected(QorDBgrid *grid, TDataSet *rows)
{
    markChanged();
    if (!rows->Active() || rows->IsEmpty())
        return;
    DataSetAction::run([grid] {
        SelectedGridRows::ForEachSelectedRow(*grid, [](TtsDBGrid &, TDataSet &row) { row.Delete(); });
    });
}

void TformCreatPowers::butRemoveKnownClick()
{
    deleteSelected(grdKnown, tabSpellsKnown);
}

void TformCreatPowers::butRemoveUseClick()
{
    deleteSelected(grdUses, tabSpellUse);
}

void TformCreatPowers::butCastClick()
{
    markChanged();
}

// Clears m_spellsChanged only when the tables are closed or the whole update has finished; a
// failed write keeps it set, so the timer tries again.
void TformCreatPowers::butUpdateClick()
{
    // Without the game's tables there is nothing to bring up to date.
    if (!tabCreatSpellClass->Active()) {
        m_spellsChanged = false;
        return;
    }
    // A typed slot count is written first, so the script reads it; a refused one stops the update.
    if (!DataSetAction::run([this] {
            // An open edit is first moved into the record, then CheckBrowseMode posts it. If run
            // reports failure, the update stops before the script.
            if (tabCreatSpellClass->State() != TDataSetState::dsBrowse)
                tabCreatSpellClass->UpdateRecord();
            tabCreatSpellClass->CheckBrowseMode();
        }))
        return;
    // Without a manager the script is skipped, but the tables are still refreshed.
    if (manager)
        manager->RunScript(QStringLiteral("g_spellUpdate();"));
    // Reloading the class row reloads its lists from their first rows: the rows the game master chose
    // are sought again, or the next "Memorize" would take another spell.
    const QList<QorTable *> lists { tabAvailable, tabSpellsKnown, tabSpellUse };
    QList<TBookmark> chosen;
    for (QorTable *table : lists)
        chosen.append(table->Active() && !table->IsEmpty() ? table->GetBookmark() : TBookmark());
    // Refreshing fires the scroll handlers, which would remember whatever spell is current at that
    // moment; the earlier choice is saved here and restored afterwards.
    const int remembered = m_rememberedSpell;
    DataSetAction::run([&] {
        for (QorTable *table : { tabCreatSpellClass, tabAvailable, tabSpellsKnown, tabSpellUse })
            if (table->Active())
                table->Refresh();
        for (qsizetype at = 0; at < lists.size(); ++at)
            if (lists.at(at)->Active() && lists.at(at)->BookmarkValid(chosen.at(at)))
                lists.at(at)->GotoBookmark(chosen.at(at));
    });
    m_rememberedSpell = remembered;
    RecolourUnused();
    m_spellsChanged = false;
}

// When the shared spell table shows a different ID, the details page is brought forward and the
// table is moved to the remembered spell. Once it is there, later ticks find the IDs equal and
// leave the page alone.
void TformCreatPowers::timerTick()
{
    if (m_rememberedSpell > 0 && dmDb && dmDb->tabSpells->Active()) {
        TTable *spells = dmDb->tabSpells;
        const int shown = spells->IsEmpty() ? 0 : spells->FieldByName(QStringLiteral("ID"))->AsInteger();
        if (shown != m_rememberedSpell) {
            pages->setCurrentWidget(pageDetails);
            // A spell the spell list does not show (not in use) is given up, or the page would be
            // forced to the front on every tick.
            if (!manager || !manager->LocateRecord(spells, QStringLiteral("ID"), m_rememberedSpell))
                m_rememberedSpell = 0;
        }
    }
    // A pending change is written here only while AutoUpdate is ticked; otherwise it waits for
    // Update, the creature choice or closing.
    if (m_spellsChanged && chkAutoUpdate->isChecked())
        butUpdateClick();
}

void TformCreatPowers::cmbCreatureEnter()
{
    if (m_spellsChanged)
        butUpdateClick();
}

// Only watches for the creature choice gaining focus. The event is always passed on, so the combo
// still receives focus.
bool TformCreatPowers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmbCreature && event->type() == QEvent::FocusIn)
        cmbCreatureEnter();
    return QWidget::eventFilter(watched, event);
}

void TformCreatPowers::closeEvent(QCloseEvent *event)
{
    // Pending changes are written before ScreenService::CloseScreen is called, and the close is
    // then accepted whatever that update did.
    if (m_spellsChanged)
        butUpdateClick();
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
