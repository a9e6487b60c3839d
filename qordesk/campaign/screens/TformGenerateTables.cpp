/*
 * Edits the rows of gen_tables. Each row is a named generator table of a type, and its lines are
 * stored in the Data field as text. After each scroll the row's Data is parsed into the grid of
 * chance, quantity, ID and item. Typed edits and the Add, Update and Remove buttons mark the row
 * modified and put it in edit, and before a post GridData writes the grid back into Data. The
 * source panel lists the records of the data set the row's type draws from, and the Add buttons
 * copy the selected record's key and name into a line; m_loading keeps the grid's change handlers
 * quiet while the code itself writes cells.
 */
#include "qordesk/campaign/screens/TformGenerateTables.h"

#include "qordesk/campaign/GenResult.h"
#include "qordesk/campaign/Generator.h"
#include "qordesk/campaign/ProgramGeneratorTables.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"
#include "qorparts/data/QroDS.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

// Same order as sourceCategories: a type's index in this list picks its entry there.
const QStringList TformGenerateTables::sourceTypes { QStringLiteral("Race"), QStringLiteral("Items"),
    QStringLiteral("Spells"), QStringLiteral("Classes"), QStringLiteral("Feats"), QStringLiteral("Skills"),
    QStringLiteral("Magic Effects"), QStringLiteral("(Free Format)") };

namespace {

// Where each type of table takes its lines from, in the order of sourceTypes; the last has no source.
struct SourceCategory
{
    // The name looked up through QroDS::findDataSet; null for free format, which hides the source
    // panel.
    const char *dataSet;
    // The field whose value becomes a line's ID when a source record is added.
    const char *keyField;
    // The field shown in the source grid and copied as a line's item.
    const char *nameField;
    const char *heading;
};

// Eight entries, one for each entry of sourceTypes; dbCmbDataSourceChange clamps its index to stay
// inside them.
constexpr SourceCategory sourceCategories[] = {
    { "Race", "ID", "Name", "Race" },
    { "Items", "ID", "Name", "Items" },
    { "Spells", "ID", "Name", "Spells" },
    { "ClassesLookup", "Name", "Desc", "Classes" },
    { "FeatsLookup", "ID", "Name", "Feats" },
    { "SkillsLookup", "ID", "Name", "Skills" },
    { "Effects", "ID", "Name", "Magic Effects" },
    { nullptr, "", "", "" },
};
// The index of "Items"; that type reads the local items table, filtered to the configured item
// type, instead of a named data set.
constexpr int itemsCategory = 1;

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

// A control of the window named and bound to a field of the row.
template<typename Control>
Control *bound(QWidget *parent, const char *name, TDataSource *source, const char *fieldName)
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->SetDataSource(source);
    control->SetDataField(QLatin1String(fieldName));
    return control;
}

// A database refusal is shown and the edit it interrupted is dropped, so no half-written row stays.
void reportingDatabaseErrors(TDataSet *dataSet, const std::function<void()> &work)
{
    try {
        work();
    } catch (const EDatabaseError &error) {
        // A null data set, as passed when tables are opened, has no edit to drop; neither does one
        // in browse.
        if (dataSet && dataSet->State() != TDataSetState::dsBrowse)
            dataSet->Cancel();
        Dialogs::error(error.message());
    }
}

} // namespace

TformGenerateTables::TformGenerateTables(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formGenerateTables"));
    setWindowTitle(QStringLiteral("Generator Tables"));
    resize(900, 560);

    tabGenTables = new QorTable(this);
    tabGenTables->setObjectName(QStringLiteral("tabGenTables"));
    tabGenTables->SetTableName(QStringLiteral("gen_tables"));
    // Rows are ordered by type, then by name.
    tabGenTables->SetIndexFieldNames(QStringLiteral("Table;Name"));
    dsGenTables = new TDataSource(this);
    dsGenTables->setObjectName(QStringLiteral("dsGenTables"));
    dsGenTables->SetDataSet(tabGenTables);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbTabGroup = new QORtoolbar(this);
    tbTabGroup->setObjectName(QStringLiteral("tbTabGroup"));
    for (const char *caption :
        { "Close", "Dock", "Report:Groups.htm", "Help:tutorial/tutorial.html", "Filter" })
        tbTabGroup->addButton(QLatin1String(caption));
    tbTabGroup->addWidget(new QLabel(QStringLiteral(" Generator Tables "), tbTabGroup));
    navigator = new TDBNavigator(tbTabGroup);
    navigator->SetDataSource(dsGenTables);
    tbTabGroup->addWidget(navigator);
    tbTabGroup->SetDataSource(dsGenTables);
    layout->addWidget(tbTabGroup);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 0, 6, 0);
    DBEdit1 = bound<TDBEdit>(this, "DBEdit1", dsGenTables, "Name");
    dbCmbDataSource = bound<TDBComboBox>(this, "dbCmbDataSource", dsGenTables, "Table");
    // The same types as sourceTypes, so this combo's index selects the matching sourceCategories
    // entry.
    dbCmbDataSource->addItems(sourceTypes);
    butCopy = button(QStringLiteral("Copy"), "butCopy", this);
    top->addWidget(new QLabel(QStringLiteral("Name"), this));
    top->addWidget(DBEdit1, 2);
    top->addWidget(new QLabel(QStringLiteral("Type"), this));
    top->addWidget(dbCmbDataSource, 1);
    top->addWidget(butCopy);
    layout->addLayout(top);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages, 1);

    QorDBgrid1 = new QorDBgrid;
    QorDBgrid1->setObjectName(QStringLiteral("QorDBgrid1"));
    QorDBgrid1->InsertColumn(1, QStringLiteral("Table"), QStringLiteral("Table Type"))->SetWidth(140);
    QorDBgrid1->InsertColumn(2, QStringLiteral("Name"), QStringLiteral("Name"))->SetWidth(320);
    QorDBgrid1->SetDataSource(dsGenTables);
    // Double-clicking a generator opens the Table page for it.
    QorDBgrid1->SetOnDblClick([this](TtsCustomGrid *) { QorDBgrid1DblClick(); });
    tbTabGroup->SetDataGrid(QorDBgrid1);
    pages->addTab(QorDBgrid1, QStringLiteral("Select Generator"));

    auto *tablePage = new QWidget;
    auto *tableLayout = new QHBoxLayout(tablePage);
    panSrc = new QWidget(tablePage);
    panSrc->setObjectName(QStringLiteral("panSrc"));
    auto *srcLayout = new QVBoxLayout(panSrc);
    srcLayout->setContentsMargins(0, 0, 0, 0);
    tbSrc = new QORtoolbar(panSrc);
    tbSrc->setObjectName(QStringLiteral("tbSrc"));
    QAction *tbFilter = tbSrc->addButton(QStringLiteral("Filter"));
    tbFilter->setObjectName(QStringLiteral("tbFilter"));
    cmbTabType = new TDBLookupComboBox(tbSrc);
    cmbTabType->setObjectName(QStringLiteral("cmbTabType"));
    cmbTabTypeAction = tbSrc->addWidget(cmbTabType);
    cmbTabTypeAction->setObjectName(QStringLiteral("cmbTabTypeAction"));
    srcLayout->addWidget(tbSrc);
    gridSrc = new QorDBgrid(panSrc);
    gridSrc->setObjectName(QStringLiteral("gridSrc"));
    gridSrc->SetGridMode(TtsGridMode::gmListBox);
    tbSrc->SetDataGrid(gridSrc);
    srcLayout->addWidget(gridSrc, 1);
    tableLayout->addWidget(panSrc, 2);

    auto *middle = new QVBoxLayout;
    butAdd = button(QStringLiteral("Add ->"), "butAdd", tablePage);
    butRemove = button(QStringLiteral("<- Remove "), "butRemove", tablePage);
    butAddToCurrent = button(QStringLiteral("Add to Current ->"), "butAddToCurrent", tablePage);
    butTest = button(QStringLiteral("Test"), "butTest", tablePage);
    butAddUpdate = button(QStringLiteral("Update ->"), "butAddUpdate", tablePage);
    butAddTable = button(QStringLiteral("Add Table ->"), "butAddTable", tablePage);
    middle->addStretch();
    for (QPushButton *each : { butAdd, butRemove, butAddToCurrent, butAddUpdate, butAddTable, butTest })
        middle->addWidget(each);
    middle->addStretch();
    tableLayout->addLayout(middle);

    auto *right = new QVBoxLayout;
    auto *total = new QHBoxLayout;
    DBEdit2 = bound<TDBEdit>(tablePage, "DBEdit2", dsGenTables, "Dice Total");
    butUpdate = button(QStringLiteral("Update"), "butUpdate", tablePage);
    total->addWidget(new QLabel(QStringLiteral("Dice Total"), tablePage));
    total->addWidget(DBEdit2);
    total->addWidget(butUpdate);
    right->addLayout(total);
    grid = new QTableWidget(0, 4, tablePage);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels(
        { QStringLiteral("Qty"), QStringLiteral("ID"), QStringLiteral("Item"), QStringLiteral("Chance") });
    // The ID column is hidden but is still written into each stored line.
    grid->setColumnHidden(colID, true);
    grid->horizontalHeader()->setSectionResizeMode(colItem, QHeaderView::Stretch);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    right->addWidget(grid, 1);
    // Bound to the stored Data but hidden and read-only; the lines are edited in the grid.
    dbMemo = bound<TDBMemo>(tablePage, "dbMemo", dsGenTables, "Data");
    dbMemo->SetReadOnly(true);
    dbMemo->hide();
    tableLayout->addLayout(right, 3);
    pages->addTab(tablePage, QStringLiteral("Table"));

    auto *details = new QWidget;
    auto *form = new QFormLayout(details);
    cmbSource = bound<TDBLookupComboBox>(details, "cmbSource", dsGenTables, "Source");
    dbCmbDescField = bound<TDBComboBox>(details, "dbCmbDescField", dsGenTables, "DescField");
    dbCmbDescField->setEditable(true);
    butSetColumns = button(QStringLiteral("Set Columns"), "butSetColumns", details);
    edColumns = bound<TDBMemo>(details, "edColumns", dsGenTables, "Columns");
    DBComboBox1 = bound<TDBComboBox>(details, "DBComboBox1", dsGenTables, "Purpose");
    DBComboBox1->setEditable(true);
    DBComboBox1->addItems({ QString(), QStringLiteral("Random Encounter") });
    form->addRow(QStringLiteral("Source"), cmbSource);
    form->addRow(QStringLiteral("Desc Field"), dbCmbDescField);
    form->addRow(QString(), butSetColumns);
    form->addRow(QStringLiteral("Columns"), edColumns);
    form->addRow(QStringLiteral("Purpose"), DBComboBox1);
    pages->addTab(details, QStringLiteral("Details"));

    // The lookups are bound only when the data module exists; otherwise both combos stay unbound.
    if (dmDb) {
        cmbTabType->SetDataSource(dmDb->dsConfig);
        cmbTabType->SetDataField(QStringLiteral("CurrItemType"));
        cmbTabType->SetListSource(dmDb->dsItemTypes);
        cmbTabType->SetKeyField(QStringLiteral("Name"));
        cmbTabType->SetListField(QStringLiteral("Name"));
        cmbSource->SetListSource(dmDb->dsSrc);
        cmbSource->SetKeyField(QStringLiteral("Source"));
        cmbSource->SetListField(QStringLiteral("Source"));
    }

    connect(
        dbCmbDataSource, &QComboBox::currentTextChanged, this, &TformGenerateTables::dbCmbDataSourceChange);
    connect(
        dbCmbDescField, &QComboBox::currentTextChanged, this, &TformGenerateTables::dbCmbDataSourceChange);
    connect(DBComboBox1, &QComboBox::currentTextChanged, this, &TformGenerateTables::dbCmbDataSourceChange);
    // A refused ":" ends the handling here; otherwise a chance is checked and the row is marked
    // modified.
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (refuseFieldSeparator(item))
            return;
        warnOfNegativeChance(item);
        gridCellEdit();
    });
    connect(butAdd, &QPushButton::clicked, this, &TformGenerateTables::butAddClick);
    connect(butRemove, &QPushButton::clicked, this, &TformGenerateTables::butRemoveClick);
    connect(butAddToCurrent, &QPushButton::clicked, this, &TformGenerateTables::butAddToCurrentClick);
    connect(butAddUpdate, &QPushButton::clicked, this, &TformGenerateTables::butAddUpdateClick);
    connect(butUpdate, &QPushButton::clicked, this, &TformGenerateTables::butUpdateClick);
    connect(butTest, &QPushButton::clicked, this, &TformGenerateTables::butTestClick);
    connect(butCopy, &QPushButton::clicked, this, &TformGenerateTables::butCopyClick);
    connect(butSetColumns, &QPushButton::clicked, this, &TformGenerateTables::butSetColumnsClick);

    // Each scroll reloads the grid from the row, and each post writes an edited grid back first.
    tabGenTables->SetBeforePost([this](TDataSet *) { tabGenTablesBeforePost(); });
    tabGenTables->SetAfterScroll([this](TDataSet *) { tabGenTablesAfterScroll(); });
    // The type combo shows the first type for a row without one; the new row stores it, so the Generator
    // dialog finds the table under the type the window showed.
    tabGenTables->SetOnNewRecord([](TDataSet *dataSet) {
        TField *type = dataSet->FieldByName(QStringLiteral("Table"));
        if (type->AsString().isEmpty())
            type->SetAsString(sourceTypes.first());
    });
    tabSrcItems = new QorTable(this);
    tabSrcItems->setObjectName(QStringLiteral("tabSrcItems"));
    tabSrcItems->SetTableName(QStringLiteral("items"));
    // cmbTabTypeChange sets its range on the first index field, TypeItem.
    tabSrcItems->SetIndexFieldNames(QStringLiteral("TypeItem;Name;ID"));
    dsSrcItems = new TDataSource(this);
    dsSrcItems->setObjectName(QStringLiteral("dsSrcItems"));
    dsSrcItems->SetDataSet(tabSrcItems);
    // After the control has written the choice into the configuration.
    connect(cmbTabType, &QComboBox::activated, this, &TformGenerateTables::cmbTabTypeChange);
    // An error opening either table is shown with nothing to cancel; the methods that use a table
    // check whether it is open.
    if (dmDb && dmDb->db) {
        tabGenTables->SetDatabase(dmDb->db);
        tabSrcItems->SetDatabase(dmDb->db);
        reportingDatabaseErrors(nullptr, [this] {
            tabSrcItems->Open();
            tabGenTables->Open();
        });
    }
    // With no row to show, the source panel is still set up for the combo's type.
    if (!tabGenTables->Active() || tabGenTables->IsEmpty())
        dbCmbDataSourceChange();
}

TformGenerateTables::~TformGenerateTables()
{
    // The table goes while the controls that show it still stand, and without calling back into the window.
    tabGenTables->SetAfterScroll({});
    tabGenTables->SetBeforePost({});
    tabGenTables->SetOnNewRecord({});
    delete tabGenTables;
}

void TformGenerateTables::dbCmbDataSourceChange()
{
    // A stored type not among sourceTypes leaves no index, so the first type is chosen; signals
    // are blocked so this method is not entered again.
    if (dbCmbDataSource->currentIndex() < 0) {
        const QSignalBlocker quiet(dbCmbDataSource);
        dbCmbDataSource->setCurrentIndex(0);
    }
    // Clamped so sourceCategories is never read outside its eight entries.
    const int index = std::clamp(dbCmbDataSource->currentIndex(), 0, int(sourceTypes.size()) - 1);
    const SourceCategory &category = sourceCategories[index];
    panSrc->setVisible(category.dataSet != nullptr);

    TDataSource *source = nullptr;
    if (index == itemsCategory) {
        source = dsSrcItems;
        // The items list is filtered to the configured item type each time the Items type is
        // shown.
        cmbTabTypeChange();
    } else if (category.dataSet) {
        // A data set not found under the name, or not a QorDataSetInfo, leaves the source null and
        // the grid empty.
        if (auto *info = dynamic_cast<QorDataSetInfo *>(QroDS::findDataSet(QLatin1String(category.dataSet))))
            source = info->PartnerDataSource();
    }
    // The grid is unbound before its columns are deleted, then rebuilt with a single name column
    // and bound again.
    gridSrc->SetDataSource(nullptr);
    while (gridSrc->Cols() > 0)
        gridSrc->DeleteColumn(1);
    cmbTabType->setVisible(index == itemsCategory);
    cmbTabTypeAction->setVisible(index == itemsCategory);
    // Kept for the Add and Update buttons, which copy these fields of the selected source record;
    // both are empty for free format.
    m_sourceKeyField = QLatin1String(category.keyField);
    m_sourceNameField = QLatin1String(category.nameField);
    if (!m_sourceNameField.isEmpty())
        gridSrc->InsertColumn(1, m_sourceNameField, QLatin1String(category.heading))->SetWidth(220);
    gridSrc->SetDataSource(source);
    tbSrc->SetDataSource(source);
}

void TformGenerateTables::cmbTabTypeChange()
{
    if (!tabSrcItems->Active())
        return;
    TDataSet *config = dmDb ? dmDb->tabConfig : nullptr;
    // A closed or empty configuration gives no type, and then all items are shown.
    const QString type = config && config->Active() && !config->IsEmpty()
        ? config->FieldByName(QStringLiteral("CurrItemType"))->AsString()
        : QString();
    reportingDatabaseErrors(nullptr, [this, &type] {
        // An empty type clears the range; any other type limits the items to that TypeItem. An
        // error is shown with no edit to drop.
        if (type.isEmpty())
            tabSrcItems->CancelRange();
        else
            tabSrcItems->SetRange({ type }, { type });
    });
}

void TformGenerateTables::tabGenTablesAfterScroll()
{
    // The source panel is set up for the row's type before its lines are loaded.
    dbCmbDataSourceChange();
    Generator lines;
    // An empty table parses nothing, so the grid drops to zero rows.
    if (!tabGenTables->IsEmpty())
        lines.Parse(tabGenTables->FieldByName(QStringLiteral("Data"))->AsString());
    // Set while filling, so itemChanged neither refuses, warns nor marks the row modified.
    m_loading = true;
    grid->setRowCount(int(lines.Lines().size()));
    for (int row = 0; row < lines.Lines().size(); ++row) {
        const GenLine &line = lines.Lines()[row];
        setCell(row, colChance, line.Chance);
        setCell(row, colQty, line.Count);
        setCell(row, colID, line.Name);
        setCell(row, colItem, line.Desc);
    }
    m_loading = false;
    // The grid now shows the row as stored; a change left over from a cancelled edit is gone with it.
    m_gridChanged = false;
}

void TformGenerateTables::tabGenTablesBeforePost()
{
    // Only a grid changed since the last load or post is written, so posting other fields keeps
    // Data as stored.
    if (!m_gridChanged)
        return;
    m_gridChanged = false;
    // The grid's lines replace Data, and then ProgramGeneratorTables::Drop is called with the
    // row's type and name.
    tabGenTables->FieldByName(QStringLiteral("Data"))->SetAsString(GridData());
    ProgramGeneratorTables::Drop(tabGenTables->FieldByName(QStringLiteral("Table"))->AsString(),
        tabGenTables->FieldByName(QStringLiteral("Name"))->AsString());
}

QString TformGenerateTables::GridData() const
{
    // Each row becomes chance:qty:id:item plus a newline. For example, chance 3, quantity 1, ID 17
    // and item Sword give 3:1:17:Sword; an empty grid gives empty text.
    QString lines;
    for (int row = 0; row < grid->rowCount(); ++row)
        lines += cell(row, colChance) + u':' + cell(row, colQty) + u':' + cell(row, colID) + u':'
            + cell(row, colItem) + u'\n';
    return lines;
}

bool TformGenerateTables::refuseFieldSeparator(QTableWidgetItem *item)
{
    // Cells written by the code are not checked.
    if (m_loading)
        return false;
    // ":" separates the fields of a stored line; only the item, the line's last field, may hold one.
    if (item->column() == colItem || !item->text().contains(u':')) {
        keepAccepted(item);
        return false;
    }
    m_loading = true;
    // The last accepted text, kept in UserRole by keepAccepted, is put back with m_loading set, so
    // all three handlers ignore the change this causes.
    item->setText(item->data(Qt::UserRole).toString());
    m_loading = false;
    Dialogs::error(QStringLiteral("A chance, quantity or ID cannot contain \":\"."));
    // True tells the itemChanged handler to skip the warning and the modified mark.
    return true;
}

void TformGenerateTables::warnOfNegativeChance(const QTableWidgetItem *item) const
{
    if (m_loading || item->column() != colChance)
        return;
    // Kept as typed, since the rolls read it so, but said where it is typed.
    // Named as the grid shows the line: by its item, the ID only where it has none.
    const QString shown = cell(item->row(), colItem).trimmed();
    // ChanceProblem returns empty text for a chance it accepts.
    QString problem = Generator::ChanceProblem(item->text(), shown.isEmpty() ? cell(item->row(), colID) : shown);
    if (problem.isEmpty())
        return;
    // The first letter is capitalized because the text starts the message here.
    problem[0] = problem[0].toUpper();
    Dialogs::warning(problem);
}

void TformGenerateTables::keepAccepted(QTableWidgetItem *item)
{
    // setData itself raises itemChanged, so m_loading is held while storing. The previous value is
    // restored afterwards, so it stays set when the caller was already loading.
    const bool loading = m_loading;
    m_loading = true;
    item->setData(Qt::UserRole, item->text());
    m_loading = loading;
}

void TformGenerateTables::gridCellEdit()
{
    // Only changes typed by the user mark the row modified.
    if (!m_loading)
        MarkModified();
}

void TformGenerateTables::MarkModified()
{
    // This flag is what tabGenTablesBeforePost checks. Only a row in browse is put in edit below;
    // a row already in edit or insert is posted with the flag set anyway.
    m_gridChanged = true;
    // Writing the name back unchanged makes the row modified, so leaving it posts the grid.
    if (tabGenTables->Active() && !tabGenTables->IsEmpty()
        && tabGenTables->State() == TDataSetState::dsBrowse) {
        // If the database refuses the edit, the error is shown and the edit is cancelled;
        // m_gridChanged stays set.
        reportingDatabaseErrors(tabGenTables, [this] {
            tabGenTables->Edit();
            TField *name = tabGenTables->FieldByName(QStringLiteral("Name"));
            name->SetAsString(name->AsString());
        });
    }
}

void TformGenerateTables::insertRow(const QString &chance, const QString &id, const QString &item)
{
    // The new line goes below the current row, or at the end when the grid is empty or has no
    // current row. With 3 rows and row 1 current, it goes in at row 2.
    const int row
        = grid->rowCount() == 0 || grid->currentRow() < 0 ? grid->rowCount() : grid->currentRow() + 1;
    m_loading = true;
    grid->insertRow(row);
    // Each new line has quantity 1.
    setCell(row, colQty, QStringLiteral("1"));
    setCell(row, colChance, chance);
    setCell(row, colID, id);
    setCell(row, colItem, item);
    m_loading = false;
    grid->setCurrentCell(row, colItem);
    grid->scrollToItem(grid->item(row, colItem));
    // The row is marked once, after the cells have been filled under m_loading.
    MarkModified();
}

void TformGenerateTables::setCell(int row, int column, const QString &text)
{
    // An existing cell is rewritten in place; a missing one gets a new item that the grid takes
    // over.
    QTableWidgetItem *item = grid->item(row, column);
    if (item)
        item->setText(text);
    else
        grid->setItem(row, column, item = new QTableWidgetItem(text));
    // The text is recorded as accepted, so a later refused edit falls back to it.
    keepAccepted(item);
}

QString TformGenerateTables::cell(int row, int column) const
{
    // A cell with no item reads as empty.
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

TDataSet *TformGenerateTables::sourceDataSet() const
{
    TDataSource *source = gridSrc->DataSource();
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    // Null when the source grid has no data set or its data set is closed or empty, so the Add
    // buttons then copy empty text.
    return dataSet && dataSet->Active() && !dataSet->IsEmpty() ? dataSet : nullptr;
}

QString TformGenerateTables::sourceText(const QString &fieldName) const
{
    TDataSet *source = sourceDataSet();
    // An empty field name, as for free format, gives empty text.
    TField *field = source && !fieldName.isEmpty() ? source->FindField(fieldName) : nullptr;
    return field ? field->AsString() : QString();
}

void TformGenerateTables::butAddClick()
{
    // Adds a line with chance 1, taken from the selected source record.
    insertRow(QStringLiteral("1"), sourceText(m_sourceKeyField), sourceText(m_sourceNameField));
}

void TformGenerateTables::butAddToCurrentClick()
{
    // "+" joins the new line to the one above it.
    insertRow(QStringLiteral("+"), sourceText(m_sourceKeyField), sourceText(m_sourceNameField));
}

void TformGenerateTables::butAddUpdateClick()
{
    // Replaces only the ID and item of the current line; its chance and quantity stay as they are.
    const int row = grid->currentRow();
    if (row < 0)
        return;
    m_loading = true;
    setCell(row, colID, sourceText(m_sourceKeyField));
    setCell(row, colItem, sourceText(m_sourceNameField));
    m_loading = false;
    MarkModified();
}

void TformGenerateTables::butRemoveClick()
{
    const int row = grid->currentRow();
    if (grid->rowCount() == 0 || row < 0)
        return;
    // Removing the line marks the row modified, so the line leaves Data at the next post.
    grid->removeRow(row);
    MarkModified();
}

void TformGenerateTables::butUpdateClick()
{
    if (!tabGenTables->Active() || tabGenTables->IsEmpty())
        return;
    reportingDatabaseErrors(tabGenTables, [this] {
        DbEnsureEditable editable(tabGenTables);
        // Counted as the rolls count them: "+" and empty chances add nothing.
        qint64 total = 0;
        // For example, chances 3, + and 2 total 5; the sum is kept in 64 bits.
        for (int row = 0; row < grid->rowCount(); ++row)
            total += Generator::LeadingNumber(cell(row, colChance).trimmed());
        // The sum replaces the stored Dice Total.
        tabGenTables->FieldByName(QStringLiteral("Dice Total"))->SetAsString(QString::number(total));
    });
}

void TformGenerateTables::butTestClick()
{
    if (!tabGenTables->Active() || tabGenTables->IsEmpty())
        return;
    // The total is refreshed first, so the posted row carries the total of the current lines.
    butUpdateClick();
    bool posted = true;
    reportingDatabaseErrors(tabGenTables, [this, &posted] {
        // Reset inside the work, so a post that throws leaves it false and no roll follows.
        posted = false;
        // Posting runs tabGenTablesBeforePost, which writes an edited grid into Data before the
        // roll.
        if (tabGenTables->State() != TDataSetState::dsBrowse)
            tabGenTables->Post();
        posted = true;
    });
    if (!posted)
        return;
    const QString type = tabGenTables->FieldByName(QStringLiteral("Table"))->AsString();
    GenResult result(type);
    // Rolls the saved table, by type and name, into a fresh result and shows it as text.
    ProgramGeneratorTables::Roll(type, tabGenTables->FieldByName(QStringLiteral("Name"))->AsString(), result);
    Dialogs::notice(result.AsText(false));
}

void TformGenerateTables::butCopyClick()
{
    if (!tabGenTables->Active() || tabGenTables->IsEmpty())
        return;
    reportingDatabaseErrors(tabGenTables, [this] {
        // A pending edit is posted first, so the copy takes the stored values, grid lines
        // included.
        if (tabGenTables->State() != TDataSetState::dsBrowse)
            tabGenTables->Post();
        const QStringList copied { QStringLiteral("Table"), QStringLiteral("Data"), QStringLiteral("Source"),
            QStringLiteral("Dice Total") };
        QStringList values;
        for (const QString &field : copied)
            values << tabGenTables->FieldByName(field)->AsString();
        // CopyName picks the new row's name from the database, the type and the old name.
        const QString name = ProgramGeneratorTables::CopyName(*tabGenTables->Database(), values.first(),
            tabGenTables->FieldByName(QStringLiteral("Name"))->AsString());
        // Append moves to the new row before its fields are set, and Post stores it.
        tabGenTables->Append();
        tabGenTables->FieldByName(QStringLiteral("Name"))->SetAsString(name);
        for (int i = 0; i < copied.size(); ++i)
            tabGenTables->FieldByName(copied[i])->SetAsString(values[i]);
        tabGenTables->Post();
    });
    // The new row was shown before its lines were copied into it.
    tabGenTablesAfterScroll();
}

void TformGenerateTables::butSetColumnsClick()
{
    if (!tabGenTables->Active() || tabGenTables->IsEmpty())
        return;
    reportingDatabaseErrors(tabGenTables, [this] {
        // The row is put in edit if needed and posted after the prompt, whether or not new text
        // was entered; the post also writes a changed grid.
        if (tabGenTables->State() == TDataSetState::dsBrowse)
            tabGenTables->Edit();
        TField *columns = tabGenTables->FieldByName(QStringLiteral("Columns"));
        if (const std::optional<QString> answer = Dialogs::inputText(QStringLiteral("Columns Names"),
                QStringLiteral("Enter column chance names"), columns->AsString()))
            columns->SetAsString(*answer);
        tabGenTables->Post();
    });
}

void TformGenerateTables::QorDBgrid1DblClick()
{
    // Index 1 is the Table page, which shows the double-clicked generator's lines.
    pages->setCurrentIndex(1);
}
