/*
 * Builds the "Add Creatures" window. Its template grid holds one row per creature kind: quantity,
 * race, a hidden sub-race, classes, name and a hidden race ID. Rows come from choosing a race
 * through the filter dialog, from rolling the "Race" generator, or from AppendRace; "Do It !!"
 * hands them to CreatureRows::Create with the chosen encounter status and party. The race table's
 * current record is shared state: chooseRace and Locate move it, and fillRaceCells reads it, so
 * each fill must follow its move directly. A hidden class grid, loaded once from the database,
 * feeds the Classes drop-down, and the two radio groups start from the manager's default options.
 */
#include "qordesk/encounters/screens/TformAddCreaturesGrid.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsComboGrid.h"
#include "qordesk/campaign/GenResult.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/encounters/EncounterParties.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformFilter.h"
#include "qordesk/shell/TformListSelect.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorTemplGrid.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Points at the last window built, and is cleared only by that window's own destructor.
TformAddCreaturesGrid *formAddCreaturesGrid = nullptr;

namespace {

// The first line of a race's sub-races, when it has several lines; empty otherwise.
QString firstSubRace(const QString &subRaces)
{
    // For example, "Hill\r\nDeep" gives "Hill", while "Hill" alone gives an empty string, and so
    // does a text broken by bare LF characters.
    const qsizetype lineBreak = subRaces.indexOf(QStringLiteral("\r\n"));
    return lineBreak < 0 ? QString() : subRaces.left(lineBreak);
}

QButtonGroup *radioGroup(QWidget *owner, QGroupBox *box, const QStringList &captions)
{
    // Button IDs are the caption indexes from 0 upward, which ChosenStatus and ChosenParty read
    // back through checkedId.
    auto *group = new QButtonGroup(owner);
    auto *rows = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), box);
        group->addButton(button, i);
        rows->addWidget(button);
    }
    return group;
}

} // namespace

TformAddCreaturesGrid::TformAddCreaturesGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formAddCreaturesGrid"));
    setWindowTitle(QStringLiteral("Add Creatures"));
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->addButton(QStringLiteral("Close"))->setToolTip(QStringLiteral("Close (Cancel Add )"));
    toolbar->addButton(QStringLiteral("Help:tutorial/MntCreature.html"));
    toolbar->addWidget(new QLabel(QStringLiteral("  Add Creatures  "), toolbar));
    QAction *tbAdd = toolbar->addAction(QStringLiteral("Do It !!"));
    tbAdd->setObjectName(QStringLiteral("tbAdd"));
    tbAdd->setToolTip(QStringLiteral("Create creatures from row entries"));
    connect(tbAdd, &QAction::triggered, this, &TformAddCreaturesGrid::butDoItClick);
    layout->addWidget(toolbar);

    grid = new QorTemplGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    // The six columns are numbered from 1 in the order of the Column enum, and the table below is
    // indexed by col - 1 to match.
    grid->SetCols(6);
    grid->SetRows(0);
    const struct
    {
        const char *heading;
        int width;
        TtsButtonType button;
    } columns[] = { { "Qty", 40, TtsButtonType::btSpin }, { "Race", 160, TtsButtonType::btNormal },
        { "SubRace", 90, TtsButtonType::btNormal }, { "Classes", 120, TtsButtonType::btCombo },
        { "Name", 160, TtsButtonType::btCombo }, { "Race_id", 50, TtsButtonType::btNone } };
    for (int col = 1; col <= 6; ++col) {
        TtsColumn *column = grid->Col(col);
        column->SetHeading(QLatin1String(columns[col - 1].heading));
        column->SetWidth(columns[col - 1].width);
        column->SetButtonType(columns[col - 1].button);
    }
    // A name and a class with its level are typed; the list offers the classes at level 1.
    for (int col : { colClasses, colName })
        grid->Col(col)->SetComboTypable(true);
    grid->Col(colSubRace)->SetVisible(false);
    grid->Col(colRaceId)->SetVisible(false);
    grid->Col(colRace)->SetReadOnly(true);
    // Buttons in the Race and SubRace cells open choosers; gridButtonDown ignores clicks in any
    // other column.
    grid->SetOnButtonDown([this](TtsCustomGrid *, int col, int row) { gridButtonDown(col, row); });
    // Every time a drop-down opens, it is refilled from the hidden class grid. Column 1 holds the
    // class name, which becomes the value, and column 2 shows its description.
    grid->SetOnComboInit([this](TtsCustomGrid *, TtsComboGrid &dropDown, int, int) {
        TtsGrid *list = dropDown.Grid();
        list->SetCols(2);
        list->SetRows(combo->Rows());
        list->Col(2)->SetWidth(130);
        for (int row = 1; row <= combo->Rows(); ++row)
            for (int col = 1; col <= 2; ++col)
                list->SetCell(col, row, combo->Cell(col, row));
        dropDown.SetValueCol(1);
    });
    // A chosen class goes in at level 1.
    grid->SetOnComboGetValue([](TtsCustomGrid *, TtsComboGrid &, int, int, QVariant &value) {
        // For example, picking "Fighter" puts "Fighter1" into the cell.
        value = value.toString() + QStringLiteral("1");
    });
    layout->addWidget(grid, 1);

    // The classes to choose from, hidden.
    combo = new TtsGrid(this);
    combo->setObjectName(QStringLiteral("combo"));
    combo->setVisible(false);
    combo->SetCols(2);
    combo->SetRows(0);
    // Without a database, the class grid stays empty and the drop-downs open with no rows.
    if (dmDb) {
        TQuery classes;
        classes.SetDatabase(dmDb->db);
        classes.SetSQL(QStringLiteral("select Name, Desc from classes where InSource = 1 order by Name"));
        classes.Open();
        for (classes.First(); !classes.Eof(); classes.Next()) {
            // Rows grow by one per record, so after the increment the new row's number is Rows();
            // rows are numbered from 1.
            combo->SetRows(combo->Rows() + 1);
            combo->SetCell(1, combo->Rows(), classes.Fields().at(0)->AsString());
            combo->SetCell(2, combo->Rows(), classes.Fields().at(1)->AsString());
        }
    }

    auto *buttons = new QHBoxLayout;
    // Creates the button and stores it in the given member pointer, so every connect below finds
    // its button already set.
    auto button = [this, buttons](QPushButton *&target, const char *name, const char *caption) {
        target = new QPushButton(QLatin1String(caption), this);
        target->setObjectName(QLatin1String(name));
        buttons->addWidget(target);
    };
    button(butAdd, "butAdd", "Add");
    button(butRemove, "butRemove", "Remove");
    button(butClear, "butClear", "Clear All");
    button(butGenerate, "butGenerate", "Generate");
    buttons->addStretch(1);
    button(butDoIt, "butDoIt", "Do It !!");
    layout->addLayout(buttons);
    connect(butAdd, &QPushButton::clicked, this, &TformAddCreaturesGrid::butAddClick);
    connect(butRemove, &QPushButton::clicked, this, &TformAddCreaturesGrid::butRemoveClick);
    connect(butClear, &QPushButton::clicked, this, &TformAddCreaturesGrid::butClearClick);
    connect(butGenerate, &QPushButton::clicked, this, &TformAddCreaturesGrid::butGenerateClick);
    connect(butDoIt, &QPushButton::clicked, this, &TformAddCreaturesGrid::butDoItClick);

    auto *choices = new QHBoxLayout;
    auto *status = new QGroupBox(QStringLiteral(" Encounter Status  "), this);
    radEncStatus = radioGroup(this, status,
        { QStringLiteral("No Encounter"), QStringLiteral("In Encounter"), QStringLiteral("Defeated"),
            QStringLiteral("Defeated - XP Done") });
    auto *side = new QGroupBox(QStringLiteral("Current Encounter"), this);
    radEncGroup = radioGroup(
        this, side, { QStringLiteral("Character Party"), QStringLiteral("Opposing Party"), QStringLiteral("No Party") });
    // Where the new creatures go: the current adventure's default group and map, which the creation reads.
    auto *location = new QGroupBox(QStringLiteral("  Location  "), this);
    auto *places = new QFormLayout(location);
    // This call sets edAdventure and the two combo boxes. The commands table below copies those
    // pointers, so the call must come before it.
    CreatureScreenControls::adventureDefaults(location, edAdventure, cmbDefaultGroup, cmbDefaultMap);
    const struct
    {
        QPushButton **target;
        const char *name, *label, *hint, *command;
        QWidget *field;
    } commands[] = { { &butAddAdventure, "butAddAdventure", "Adventure", "Add a new Adventure", "AdvGen", edAdventure },
        { &butAddGroup, "butAddGroup", "Group", "Add a New Group", "GroupGen", cmbDefaultGroup },
        { &butAddMap, "butAddMap", "Map", "Add a New Map", "MapCreate", cmbDefaultMap } };
    for (const auto &command : commands) {
        *command.target = new QPushButton(QStringLiteral("New"), location);
        (*command.target)->setObjectName(QLatin1String(command.name));
        (*command.target)->setToolTip(QLatin1String(command.hint));
        auto *row = new QHBoxLayout;
        row->addWidget(command.field, 1);
        row->addWidget(*command.target);
        places->addRow(QLatin1String(command.label), row);
        const QString name = QLatin1String(command.command);
        // Each New button runs its named manager command; with no manager, the click does nothing.
        connect(*command.target, &QPushButton::clicked, this, [name] {
            if (manager)
                manager->ExecuteCommand(name);
        });
    }
    choices->addWidget(status);
    choices->addWidget(side);
    choices->addWidget(location, 1);
    layout->addLayout(choices);

    // The choices of the last "Do It !!".
    const int storedStatus = manager ? manager->GetOption(QStringLiteral("OptDefaultEncounterStatus")).toInt() : 0;
    // qBound keeps a stored value outside 0 to 3 away from button(), which returns null for an
    // unknown ID.
    radEncStatus->button(qBound(0, storedStatus, 3))->setChecked(true);
    const int storedParty = manager ? manager->GetOption(QStringLiteral("OptDefaultEncounterParty")).toInt() : 0;
    // Party codes map to button IDs: Players to 0, Opponents to 1, and any other code to 2.
    // ChosenParty maps them back.
    radEncGroup->button(storedParty == EncounterParty::Players ? 0 : storedParty == EncounterParty::Opponents ? 1 : 2)
        ->setChecked(true);
    formAddCreaturesGrid = this;
}

TformAddCreaturesGrid::~TformAddCreaturesGrid()
{
    if (formAddCreaturesGrid == this)
        formAddCreaturesGrid = nullptr;
}

void TformAddCreaturesGrid::closeEvent(QCloseEvent *event)
{
    // The screen service is told of the close, and the event is accepted whatever it does with the
    // action.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}

int TformAddCreaturesGrid::ChosenStatus() const
{
    // checkedId is -1 when no button is checked, and qMax turns that into 0, "No Encounter".
    return qMax(0, radEncStatus->checkedId());
}

int TformAddCreaturesGrid::ChosenParty() const
{
    switch (radEncGroup->checkedId()) {
    case 0:
        return EncounterParty::Players;
    case 1:
        return EncounterParty::Opponents;
    default:
        return EncounterParty::None;
    }
}

bool TformAddCreaturesGrid::chooseRace()
{
    if (!dmDb)
        return false;
    // Success needs a dialog result of 1 and a current race record, because fillRaceCells reads
    // the table's current row.
    SetupFilterDialog(dmDb->tabRace, QStringLiteral("Search/Filter"), 0);
    // The filter only finds the race: left on, the races of the other rows would not be found when the
    // creatures are made.
    return ShowFilterDialog(true, true, nullptr) == 1 && !dmDb->tabRace->Eof();
}

void TformAddCreaturesGrid::fillRaceCells(int row)
{
    // Reads whichever race record is current, so the caller must have just positioned the table.
    // The sub-race is only written when the race has one, so a reused row must be cleared first.
    TTable &race = *dmDb->tabRace;
    grid->SetCell(colRaceId, row, race.FieldByName(QStringLiteral("ID"))->AsInteger());
    grid->SetCell(colRace, row, race.FieldByName(QStringLiteral("Name"))->AsString());
    const QString subRace = firstSubRace(race.FieldByName(QStringLiteral("SubRaces"))->AsString());
    if (!subRace.isEmpty())
        grid->SetCell(colSubRace, row, subRace);
}

void TformAddCreaturesGrid::butAddClick()
{
    if (!chooseRace())
        return;
    grid->SetRows(grid->Rows() + 1);
    const int row = grid->Rows();
    // A new row starts with quantity 1 and an automatic name; both can be edited afterwards.
    grid->SetCell(colQty, row, 1);
    grid->SetCell(colName, row, CreatureRows::AutomaticName());
    fillRaceCells(row);
}

bool TformAddCreaturesGrid::AppendRace(int raceId, int quantity, const QString &name)
{
    // Locate moves the race table to the record that fillRaceCells then reads.
    if (!dmDb || !dmDb->tabRace->Locate(QStringLiteral("ID"), raceId))
        return false;
    grid->SetRows(grid->Rows() + 1);
    const int row = grid->Rows();
    grid->SetCell(colQty, row, quantity);
    grid->SetCell(colName, row, name);
    fillRaceCells(row);
    return true;
}

void TformAddCreaturesGrid::butRemoveClick()
{
    const int row = grid->CurrentDataRow();
    // CurrentDataRow counts from 1 like the grid's rows. Any value outside 1 to Rows(), such as no
    // current row, removes nothing.
    if (grid->Rows() > 0 && row >= 1 && row <= grid->Rows())
        grid->DeleteRows(row, row);
}

void TformAddCreaturesGrid::butClearClick()
{
    grid->SetRows(0);
}

void TformAddCreaturesGrid::butGenerateClick()
{
    if (!manager || !dmDb)
        return;
    // Each generated item carries a race ID in Name, a count and an optional description.
    GenResult result(QStringLiteral("Race"));
    manager->GenerateInto(&result, QString(), QStringLiteral("Race"), QStringLiteral("Generate Encounter"));
    QStringList unknown;
    for (const GenItem &item : result.Items()) {
        // The generator tables name races by ID; a roll naming no race is left out and reported.
        bool number = false;
        const int raceId = item.Name.toInt(&number);
        if (!number || !AppendRace(raceId, item.Count, CreatureRows::AutomaticName())) {
            unknown.append(item.Desc.isEmpty() ? item.Name : item.Desc);
            continue;
        }
        // The row takes the generator's description as its race text when there is one, and keeps
        // the race table's name otherwise.
        grid->SetCell(colRace, grid->Rows(), item.Desc.isEmpty() ? grid->Cell(colRace, grid->Rows()) : item.Desc);
    }
    if (!unknown.isEmpty())
        HostDialogs::Message(QStringLiteral("Not in the race table, left out: %1").arg(unknown.join(QStringLiteral(", "))));
}

QList<CreatureRow> TformAddCreaturesGrid::Rows() const
{
    QList<CreatureRow> rows;
    // Cells are read as text, apart from the race ID. Rows run from 1, so an empty grid gives an
    // empty list.
    for (int row = 1; row <= grid->Rows(); ++row)
        rows.append({ grid->Cell(colQty, row).toString(), grid->Cell(colRace, row).toString(),
            grid->Cell(colSubRace, row).toString(), grid->Cell(colClasses, row).toString(),
            grid->Cell(colName, row).toString(), grid->Cell(colRaceId, row).toInt() });
    return rows;
}

void TformAddCreaturesGrid::butDoItClick()
{
    if (!dmDb)
        return;
    // Create receives the rows with the chosen status and party. Its message is shown even when
    // some creatures were made.
    const CreatureRows::Outcome outcome = CreatureRows::Create(*dmDb, Rows(), ChosenStatus(), ChosenParty());
    if (!outcome.message.isEmpty())
        HostDialogs::Message(outcome.message);
    // When nothing was made, the window stays open so the rows can be corrected.
    if (outcome.made == 0)
        return;
    // The encounter list is refreshed before the window closes, so it shows the new creatures.
    if (manager)
        manager->RefreshViews(QStringLiteral("EncounterList"));
    close();
}

void TformAddCreaturesGrid::gridButtonDown(int col, int row)
{
    if (!dmDb || row < 1 || row > grid->Rows())
        return;
    if (col == colRace) {
        if (chooseRace()) {
            // The sub-race is cleared first because fillRaceCells only writes it when the new race
            // has one; otherwise the old race's sub-race would stay.
            grid->SetCell(colSubRace, row, QString());
            fillRaceCells(row);
        }
        return;
    }
    if (col != colSubRace || !formListSelect)
        return;
    // The sub-races of the row's race; none when the race is gone.
    if (!dmDb->tabRace->Locate(QStringLiteral("ID"), grid->Cell(colRaceId, row).toInt()))
        return;
    // The shared list dialog is refilled on each click with the race's sub-race lines, skipping
    // empty lines.
    formListSelect->list->clear();
    const QString subRaces = dmDb->tabRace->FieldByName(QStringLiteral("SubRaces"))->AsString();
    for (const QString &line : subRaces.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        formListSelect->list->addItem(line);
    // Only OK with an item selected changes the cell; any other outcome leaves the sub-race as it
    // was.
    if (formListSelect->Execute() == DialogResult::Ok && formListSelect->list->currentItem())
        grid->SetCell(colSubRace, row, formListSelect->list->currentItem()->text());
}
