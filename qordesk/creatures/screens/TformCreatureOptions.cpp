/*
 * Shows the current creature's options in a five-column grid where only the Choice column can be
 * edited. The options are loaded by running g_getCreatureOptions through the manager and parsing
 * its text with CreatureOptionLines. butCancelClick is the one reload path: the constructor calls
 * it, and so does dsBeingDataChange when the Vars field changes or the data moves to another
 * creature. butUpdateClick reads the grid back, writes it as a script, and queues a recalculation
 * of stats and attacks; m_writing holds off the reload that this write would otherwise cause.
 * m_most keeps each row's most value beside the grid, for the choice combo and for writing.
 */
#include "qordesk/creatures/screens/TformCreatureOptions.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TtsComboGrid.h"
#include "platform/ui/TtsGrid.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/data/QorTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

TformCreatureOptions::TformCreatureOptions(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formCreatureOptions"));
    setWindowTitle(QStringLiteral("Option Selection"));
    resize(360, 320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    tbTab = new QORtoolbar(this);
    tbTab->setObjectName(QStringLiteral("tbTab"));
    tbTab->addButton(QStringLiteral("Close"));
    tbTab->addButton(QStringLiteral("Dock"));
    tbTab->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    tbTab->addWidget(new QLabel(QStringLiteral("  Options  "), tbTab));
    tbTab->addButton(QStringLiteral("Show:TformCreatureList"))->setIconText(QStringLiteral("List"));
    tbTab->addButton(QStringLiteral("Show:TformCreatures"))->setIconText(QStringLiteral("Creature"));
    chkOnTop = new QCheckBox(QStringLiteral("Stay On Top"), tbTab);
    chkOnTop->setObjectName(QStringLiteral("chkOnTop"));
    chkOnTop->setChecked(true);
    tbTab->addWidget(chkOnTop);
    // Each click passes the tick to the toolbar; the call after the connect applies the default
    // tick.
    connect(chkOnTop, &QCheckBox::clicked, this, [this] { tbTab->SetOnTop(chkOnTop->isChecked()); });
    tbTab->SetOnTop(chkOnTop->isChecked());
    layout->addWidget(tbTab);

    auto *panel = new QHBoxLayout;
    panel->setContentsMargins(6, 4, 6, 4);
    panel->addWidget(new QLabel(QStringLiteral("Name"), this));
    cmbName = new TDBLookupComboBox(this);
    cmbName->setObjectName(QStringLiteral("cmbName"));
    panel->addWidget(cmbName, 1);
    butUpdate = new QPushButton(QStringLiteral("Update"), this);
    butUpdate->setObjectName(QStringLiteral("butUpdate"));
    panel->addWidget(butUpdate);
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    butAdd = new QPushButton(QStringLiteral("Add"), this);
    butAdd->setObjectName(QStringLiteral("butAdd"));
    butDelete = new QPushButton(QStringLiteral("Delete"), this);
    butDelete->setObjectName(QStringLiteral("butDelete"));
    // These three buttons are laid out but hidden. Cancel's click is still connected, and the code
    // calls butCancelClick directly to reload.
    for (QPushButton *hidden : { butCancel, butAdd, butDelete }) {
        panel->addWidget(hidden);
        hidden->hide();
    }
    layout->addLayout(panel);
    connect(butUpdate, &QPushButton::clicked, this, &TformCreatureOptions::butUpdateClick);
    connect(butCancel, &QPushButton::clicked, this, &TformCreatureOptions::butCancelClick);

    grid = new TtsGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetCols(5);
    const char *headings[] = { "Variable", "Option", "Choice", "VarType", "InitValue" };
    // The index headings[col - 1] treats the columns as running from 1. Variable, VarType and
    // InitValue stay hidden but still hold what the write and the choice combo need.
    for (int col = colVariable; col <= colInitValue; ++col) {
        grid->Col(col)->SetHeading(QLatin1String(headings[col - 1]));
        grid->Col(col)->SetReadOnly(col != colChoice);
        grid->Col(col)->SetVisible(col == colOption || col == colChoice);
    }
    grid->Col(colOption)->SetWidth(200);
    grid->Col(colChoice)->SetWidth(100);
    grid->Col(colChoice)->SetButtonType(TtsButtonType::btCombo);
    grid->SetOnComboInit(
        [this](TtsCustomGrid *, TtsComboGrid &combo, int col, int row) { gridComboInit(combo, col, row); });
    layout->addWidget(grid, 1);

    // Binds the name lookup to the configuration's CurrentCreature field, listing dsSecBeingsView
    // by ID and showing LkName, so choosing a name stores that creature's ID as current. The
    // binding is skipped when either data module is absent.
    if (dmAccessDb && dbCreature) {
        cmbName->SetDataSource(dmAccessDb->dsConfig);
        cmbName->SetDataField(QStringLiteral("CurrentCreature"));
        cmbName->SetListSource(dmAccessDb->dsSecBeingsView);
        cmbName->SetKeyField(QStringLiteral("ID"));
        cmbName->SetListField(QStringLiteral("LkName"));
    }
    dsBeing = new TDataSource(this);
    dsBeing->setObjectName(QStringLiteral("dsBeing"));
    dsBeing->SetOnDataChange([this](TDataSource *, TField *field) { dsBeingDataChange(field); });
    if (dmDb)
        dsBeing->SetDataSet(dmDb->tabBeing);
    butCancelClick();
}

// A null field with a new current ID reloads the grid. For example, with a loaded ID of 7 and a
// current ID of 12, it reloads. A change to "Vars", matched without regard to case, reloads even
// for the same creature. Other fields are ignored, and nothing reloads while m_writing is set.
void TformCreatureOptions::dsBeingDataChange(TField *field)
{
    const int current = dmDb ? dmDb->Creatures().CurrentCreatureId() : -1;
    const bool varsChanged
        = field && field->FieldName().compare(QLatin1String("Vars"), Qt::CaseInsensitive) == 0;
    if (m_writing)
        return;
    if (varsChanged || (!field && current != m_loadedId))
        butCancelClick();
}

// Without a manager, or when the current ID is not positive, no script runs and Parse receives the
// empty text of a null QVariant.
void TformCreatureOptions::butCancelClick()
{
    m_loadedId = dmDb ? dmDb->Creatures().CurrentCreatureId() : -1;
    QVariant lines;
    if (manager && m_loadedId > 0)
        manager->RunScript(QStringLiteral("g_getCreatureOptions()"), &lines);
    QList<CreatureOption> options = CreatureOptionLines::Parse(lines.toString());
    CreatureOptionLines::TakeLimits(options);
    showOptions(options);
}

// Row r of the grid pairs with m_most[r - 1]; both are rebuilt together, so they keep the same
// length.
void TformCreatureOptions::showOptions(const QList<CreatureOption> &options)
{
    grid->SetRows(int(options.size()));
    m_most.clear();
    for (int row = 1; row <= options.size(); ++row) {
        const CreatureOption &option = options.at(row - 1);
        m_most.append(option.most);
        grid->SetCell(colVariable, row, option.variable);
        grid->SetCell(colOption, row, option.option);
        grid->SetCell(colChoice, row, option.choice);
        grid->SetCell(colVarType, row, option.varType);
        grid->SetCell(colInitValue, row, option.initValue);
    }
}

// QList::value returns -1 for a row beyond m_most.
QList<CreatureOption> TformCreatureOptions::shownOptions() const
{
    QList<CreatureOption> options;
    for (int row = 1; row <= grid->Rows(); ++row) {
        options.append({ grid->Cell(colVariable, row).toString(), grid->Cell(colOption, row).toString(),
            grid->Cell(colChoice, row).toString(), grid->Cell(colVarType, row).toString(),
            grid->Cell(colInitValue, row).toString(), m_most.value(row - 1, -1) });
    }
    return options;
}

// The options are shown again after WriteScript, so the grid shows them as the write left them.
// Any refused names are reported before anything is written. Nothing is written when the script is
// empty or there is no manager.
void TformCreatureOptions::butUpdateClick()
{
    const int creatureId = dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
    if (creatureId <= 0)
        return;
    QList<CreatureOption> options = shownOptions();
    const CreatureOptionLines::Written written = CreatureOptionLines::WriteScript(options, creatureId);
    showOptions(options);
    if (!written.refused.isEmpty())
        Dialogs::notice(QStringLiteral("A number is needed for: %1\nThose options keep their values.")
                            .arg(written.refused.join(QStringLiteral(", "))));
    if (written.script.isEmpty() || !manager)
        return;
    {
        // Storing the choices changes the creature's Vars; a list loaded in the midst of that reads the
        // values before they are stored. The list already shows what is written.
        const QScopedValueRollback writing(m_writing, true);
        // QScopedValueRollback restores m_writing at the end of the block, even if RunScript
        // leaves by an exception.
        manager->RunScript(written.script);
    }
    // Reached only after a script ran; it marks that creature's stats and attacks for
    // recalculation.
    RecalcQueue::Program().SetFlags(creatureId, CreatModFlags::mfStats | CreatModFlags::mfAttacks, true);
}

// The column argument is unused. The drop-down gets one column with rows from 1, filled from the
// row's VarType and its most value.
void TformCreatureOptions::gridComboInit(TtsComboGrid &combo, int, int row)
{
    const QStringList choices
        = CreatureOptionLines::Choices(grid->Cell(colVarType, row).toString(), m_most.value(row - 1, -1));
    TtsGrid *list = combo.Grid();
    list->SetCols(1);
    list->SetRows(int(choices.size()));
    for (int index = 0; index < choices.size(); ++index)
        list->SetCell(1, index + 1, choices.at(index));
}

void TformCreatureOptions::closeEvent(QCloseEvent *event)
{
    // Freed when closed; the screen cache keeps where it was.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    TformCreatureOptions *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
