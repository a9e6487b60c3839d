/*
 * Lets the user roll a database generator table into a GenResult list. Prepare takes the caller's
 * list, the requested table, the type and the title. It falls back to the configuration record for
 * an empty table or type and fills the table combo for that type and purpose. Execute runs Prepare
 * on a copy of the list and shows the dialog modally. Each Generate rolls the chosen table into
 * the list held in m_result and redraws the grid from it. Execute clears m_result once the dialog
 * closes, so later clicks change nothing, and every close writes the type, table and purpose back
 * to the configuration record.
 */
#include "qordesk/campaign/screens/TformGenerateSelect.h"

#include "platform/sys/DialogRefusal.h"
#include "qordesk/campaign/GenResult.h"
#include "qordesk/campaign/ProgramGeneratorTables.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

// The types offered in the type combo, in this order; the first is the default when neither the
// caller nor the configuration names one.
const QStringList TformGenerateSelect::tableTypes { QStringLiteral("Race"), QStringLiteral("Items"),
    QStringLiteral("Spells"), QStringLiteral("Classes"), QStringLiteral("Feats"), QStringLiteral("Skills"),
    QStringLiteral("Magic Effects"), QStringLiteral("(Free Format)") };

namespace {

// The configuration table, or null when the data module or its table is missing or the table is
// closed, so callers then read and write nothing.
TTable *configuration()
{
    return dmDb && dmDb->tabConfig && dmDb->tabConfig->Active() ? dmDb->tabConfig : nullptr;
}

// A configuration field as text; empty when the configuration is unavailable or has no field of
// that name.
QString configurationText(const char *field)
{
    TTable *config = configuration();
    TField *value = config ? config->FindField(QLatin1String(field)) : nullptr;
    return value ? value->AsString() : QString();
}

} // namespace

TformGenerateSelect::TformGenerateSelect(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formGenerateSelect"));
    setWindowTitle(QStringLiteral("Generator"));
    resize(520, 420);
    auto *layout = new QVBoxLayout(this);
    labTitle = new QLabel(QStringLiteral(" Generator"), this);
    labTitle->setObjectName(QStringLiteral("labTitle"));
    QFont big = labTitle->font();
    big.setBold(true);
    labTitle->setFont(big);
    layout->addWidget(labTitle);

    auto *choice = new QFormLayout;
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setToolTip(QStringLiteral("Type of Table"));
    cmbType->addItems(tableTypes);
    cmbTable = new QComboBox(this);
    cmbTable->setObjectName(QStringLiteral("cmbTable"));
    cmbTable->setToolTip(QStringLiteral("Selected Table"));
    cmbPurpose = new QComboBox(this);
    cmbPurpose->setObjectName(QStringLiteral("cmbPurpose"));
    cmbPurpose->setEditable(true);
    cmbPurpose->addItems({ QString(), QStringLiteral("Random Encounter") });
    choice->addRow(QStringLiteral("Type"), cmbType);
    choice->addRow(QStringLiteral("Table"), cmbTable);
    choice->addRow(QStringLiteral("Purpose"), cmbPurpose);
    layout->addLayout(choice);

    // ShowResults fills the Number, Result and ID columns from each item's Count, Desc and Name;
    // the ID column stays hidden.
    grid = new QTableWidget(0, 3, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setToolTip(QStringLiteral("Generated Items(s)"));
    grid->setHorizontalHeaderLabels(
        { QStringLiteral("Number"), QStringLiteral("Result"), QStringLiteral("ID") });
    grid->setColumnHidden(2, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    layout->addWidget(grid, 1);

    auto *options = new QGroupBox(QStringLiteral("Generate Options"), this);
    auto *optionsLayout = new QHBoxLayout(options);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Num"), options));
    edNum = new QSpinBox(options);
    edNum->setObjectName(QStringLiteral("edNum"));
    edNum->setToolTip(QStringLiteral("Number to generate"));
    // butGenerateClick rolls the table this many times, from 1 to 1000 per click.
    edNum->setRange(1, 1000);
    edNum->setValue(1);
    optionsLayout->addWidget(edNum);
    butClearAll = new QPushButton(QStringLiteral("Clear All"), options);
    butClearAll->setObjectName(QStringLiteral("butClearAll"));
    butClearAll->setToolTip(QStringLiteral("Clear current results"));
    optionsLayout->addWidget(butClearAll);
    chkClearCurrent = new QCheckBox(QStringLiteral("Clear on Generate"), options);
    chkClearCurrent->setObjectName(QStringLiteral("chkClearCurrent"));
    // Checked by default, so each Generate replaces the shown results instead of adding to them.
    chkClearCurrent->setChecked(true);
    optionsLayout->addWidget(chkClearCurrent);
    layout->addWidget(options);

    auto *buttons = new QHBoxLayout;
    butGenerate = new QPushButton(QStringLiteral("Generate"), this);
    butGenerate->setObjectName(QStringLiteral("butGenerate"));
    butOk = new QPushButton(QStringLiteral("Done"), this);
    butOk->setObjectName(QStringLiteral("butOk"));
    butOk->setToolTip(QStringLiteral("Done - Accept displayed results"));
    buttons->addStretch();
    // Return rolls: "Clear All", first among the buttons, would otherwise take it and wipe the results.
    butGenerate->setDefault(true);
    buttons->addWidget(butGenerate);
    buttons->addWidget(butOk);
    layout->addLayout(buttons);

    // A new type or purpose refills the table list. Prepare blocks these signals while it sets
    // both, then calls cmbTypeChange once itself.
    connect(cmbType, &QComboBox::currentTextChanged, this, &TformGenerateSelect::cmbTypeChange);
    connect(cmbPurpose, &QComboBox::currentTextChanged, this, &TformGenerateSelect::cmbTypeChange);
    connect(butGenerate, &QPushButton::clicked, this, &TformGenerateSelect::butGenerateClick);
    connect(butClearAll, &QPushButton::clicked, this, &TformGenerateSelect::butClearAllClick);
    connect(butOk, &QPushButton::clicked, this, &QDialog::accept);
    // finished fires on every way of closing, so the choice is saved whether the dialog ends with
    // Done or is cancelled.
    connect(this, &QDialog::finished, this, &TformGenerateSelect::saveChoice);
}

void TformGenerateSelect::Prepare(
    GenResult &result, const QString &table, const QString &type, const QString &title)
{
    m_result = &result;
    // An empty table argument falls back to the table last saved in the configuration;
    // cmbTypeChange selects it when it is listed.
    m_requestedTable = table.isEmpty() ? configurationText("GenerateTable") : table;
    if (!title.isEmpty())
        labTitle->setText(title);
    const QSignalBlocker quietType(cmbType);
    const QSignalBlocker quietPurpose(cmbPurpose);
    const QString chosenType = type.isEmpty() ? configurationText("GenerateType") : type;
    // A type not among tableTypes is appended to the combo so it can be shown and saved.
    if (cmbType->findText(chosenType) < 0 && !chosenType.isEmpty())
        cmbType->addItem(chosenType);
    cmbType->setCurrentText(chosenType.isEmpty() ? tableTypes.first() : chosenType);
    // A type given by the caller locks the combo; only a type taken from the configuration or the
    // default stays changeable.
    cmbType->setEnabled(type.isEmpty());
    cmbPurpose->setCurrentText(configurationText("GeneratePurpose"));
    cmbTypeChange();
    ShowResults();
    // The dialog opens in its first choice the caller left free.
    (cmbType->isEnabled() ? cmbType : cmbTable)->setFocus();
}

int TformGenerateSelect::Execute(
    GenResult &result, const QString &table, const QString &type, const QString &title)
{
    // The rolls go into a copy, so a dialog closed without "Done" leaves the caller's list as it was.
    GenResult working = result;
    Prepare(working, table, type, title);
    const DialogAnswer answer = WidgetDialogs::runModal(
        *this, { DialogKind::Window, windowTitle(), QStringLiteral("TformGenerateSelect"), QString() });
    // Cleared so that Generate and Clear All, if reached after the modal run, cannot write into
    // the copy, which is gone by then.
    m_result = nullptr;
    // "Done" answers 1; any other way of closing answers 2, as a cancelled dialog does.
    if (answer.result != DialogResult::Ok)
        return 2;
    result = working;
    return 1;
}

void TformGenerateSelect::cmbTypeChange()
{
    cmbTable->clear();
    // Without a database the table combo stays empty, and butGenerateClick then rolls nothing.
    if (!dmDb || !dmDb->db)
        return;
    const QStringList names
        = ProgramGeneratorTables::TableNames(*dmDb->db, cmbType->currentText(), cmbPurpose->currentText());
    cmbTable->addItems(names);
    // The requested table when the type and purpose list it, else the first one listed.
    const int requested = cmbTable->findText(m_requestedTable);
    // Example: with names A and B and requested table B, index 1 is selected; with requested table
    // C, index 0; with no names, nothing is selected and the current text is empty.
    cmbTable->setCurrentIndex(requested >= 0 ? requested : (names.isEmpty() ? -1 : 0));
}

void TformGenerateSelect::butGenerateClick()
{
    if (!m_result)
        return;
    // The grid is emptied here as well as the list, and ShowResults below redraws it from the
    // list.
    if (chkClearCurrent->isChecked()) {
        grid->setRowCount(0);
        m_result->Clear();
    }
    const QString table = cmbTable->currentText();
    // An empty table name rolls nothing, but the results are still redrawn, so with clearing on
    // the grid ends up empty.
    if (!table.isEmpty())
        for (int run = 0; run < edNum->value(); ++run)
            ProgramGeneratorTables::Roll(cmbType->currentText(), table, *m_result);
    ShowResults();
}

void TformGenerateSelect::butClearAllClick()
{
    if (m_result)
        m_result->Clear();
    ShowResults();
}

void TformGenerateSelect::ShowResults()
{
    // With no list, as before Prepare, the grid is emptied.
    const QList<GenItem> items = m_result ? m_result->Items() : QList<GenItem>();
    // setRowCount trims or extends the rows, and each cell is then replaced with a new item that
    // the grid takes over.
    grid->setRowCount(int(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(items[row].Count)));
        grid->setItem(row, 1, new QTableWidgetItem(items[row].Desc));
        grid->setItem(row, 2, new QTableWidgetItem(items[row].Name));
    }
}

void TformGenerateSelect::saveChoice()
{
    // The choice is written and posted at once, so the configuration record is not left in edit.
    TTable *config = configuration();
    if (!config)
        return;
    // Edit, the three writes and Post form one step; a database error cancels the edit and is
    // shown, so the close itself still completes.
    try {
        config->Edit();
        config->FieldByName(QStringLiteral("GenerateType"))->SetAsString(cmbType->currentText());
        config->FieldByName(QStringLiteral("GenerateTable"))->SetAsString(cmbTable->currentText());
        // The purpose is stored trimmed, so spaces typed around it are not saved.
        config->FieldByName(QStringLiteral("GeneratePurpose"))
            ->SetAsString(cmbPurpose->currentText().trimmed());
        config->Post();
    } catch (const EDatabaseError &error) {
        // Cancel drops the half-written record before the error is shown.
        config->Cancel();
        Dialogs::error(error.message());
    }
}

int ShowGenerateSelect(GenResult &result, const QString &table, const QString &type, const QString &title)
{
    // A refused window answers 2, as a cancelled dialog does, and no dialog is built.
    if (DialogRefusal::refusesWindow(QStringLiteral("Generate"), table))
        return 2;
    // A new dialog is built for each call and destroyed on return; only the configuration record
    // carries the choices from one call to the next.
    TformGenerateSelect dialog;
    return dialog.Execute(result, table, type, title);
}
