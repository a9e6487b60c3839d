/*
 * Builds the "List Selection" window over its own table and data source: a read-only caption, a
 * list-box grid with an inspector of the row under the cursor, and a panel for selecting,
 * multi-select, filtering and navigating. Run chooses between two uses: showing a given data set
 * as it stands, or having Prepare open the selector's table and lay out its columns, then adding
 * the chosen rows on Ok or telling the selector to cancel otherwise. The filter check box and
 * Enter in the filter edit both end in chkFilterClick.
 */
#include "qordesk/shell/TformListSelector.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBInspector.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/ListSelector.h"
#include "qorparts/QorDBgrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformListSelector::TformListSelector(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formListSelector"));
    setWindowTitle(QStringLiteral("List Selection"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    tabList = new TTable(this);
    tabList->setObjectName(QStringLiteral("tabList"));
    // The table is bound to the database only if the data module exists when the window is built;
    // nothing here binds it later.
    if (dmDb)
        tabList->SetDatabase(dmDb->db);
    dsList = new TDataSource(this);
    dsList->setObjectName(QStringLiteral("dsList"));
    dsList->SetDataSet(tabList);

    edTable = new QLineEdit(this);
    edTable->setObjectName(QStringLiteral("edTable"));
    edTable->setReadOnly(true);
    butDone = new QPushButton(QStringLiteral("Cancel"), this);
    butDone->setObjectName(QStringLiteral("butDone"));
    // Enter belongs to the filter edit, so neither button may take it as the dialog's default.
    butDone->setAutoDefault(false);
    connect(butDone, &QPushButton::clicked, this, &QDialog::reject);

    // The package's grid: typing searches the list's index, and the program's grid hooks apply.
    grid = new QorDBgrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetGridMode(TtsGridMode::gmListBox);
    grid->SetDataSource(dsList);
    // The fields of the row under the cursor, beside the list.
    insp = new TDBInspector(this);
    insp->setObjectName(QStringLiteral("insp"));
    insp->setFixedWidth(260);
    insp->SetDataSource(dsList);

    panSelect = new QWidget(this);
    panSelect->setObjectName(QStringLiteral("panSelect"));
    butSelect = new QPushButton(QStringLiteral("Select"), panSelect);
    butSelect->setObjectName(QStringLiteral("butSelect"));
    butSelect->setAutoDefault(false);
    // Select ends the run as Ok, which is what makes Run add the chosen rows.
    connect(butSelect, &QPushButton::clicked, this, [this] { done(int(DialogResult::Ok)); });
    chkMulti = new QCheckBox(QStringLiteral("Multi-Select"), panSelect);
    chkMulti->setObjectName(QStringLiteral("chkMulti"));
    // Ticking switches the grid between single and multiple row selection; Prepare sets the tick
    // from the selector.
    connect(chkMulti, &QCheckBox::toggled, this, [this](bool multi) {
        grid->SetRowSelectMode(multi ? TtsRowSelectMode::rsMulti : TtsRowSelectMode::rsSingle);
    });
    hint = new QPlainTextEdit(panSelect);
    hint->setReadOnly(true);
    hint->setPlainText(QStringLiteral("For multiple selection, click on the grid's left side-bar, with \n"
                                      "either the 'Shift' ot 'Ctrl' keys held down."));
    chkFilter = new QCheckBox(QStringLiteral("Filter"), panSelect);
    chkFilter->setObjectName(QStringLiteral("chkFilter"));
    connect(chkFilter, &QCheckBox::clicked, this, &TformListSelector::chkFilterClick);
    edFilter = new QLineEdit(panSelect);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    connect(edFilter, &QLineEdit::returnPressed, this, &TformListSelector::edFilterKeyPress);
    navigator = new TDBNavigator(panSelect);
    navigator->SetDataSource(dsList);

    // Four lines of the current font, enough for the two-line hint.
    hint->setFixedHeight(4 * hint->fontMetrics().height());

    auto *selectLayout = new QGridLayout(panSelect);
    selectLayout->setContentsMargins(0, 0, 0, 0);
    selectLayout->addWidget(butSelect, 0, 0);
    selectLayout->addWidget(chkMulti, 0, 1);
    selectLayout->addWidget(chkFilter, 1, 0);
    selectLayout->addWidget(edFilter, 1, 1);
    selectLayout->addWidget(navigator, 2, 0, 1, 2);
    selectLayout->addWidget(hint, 3, 0, 1, 2);

    auto *top = new QHBoxLayout;
    top->addWidget(edTable, 1);
    top->addWidget(butDone);
    auto *body = new QHBoxLayout;
    body->addWidget(grid, 1);
    body->addWidget(insp);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addWidget(panSelect);
}

TformListSelector::~TformListSelector()
{
    // Child objects are deleted in the order they were made, so the table and data source go
    // before the grid and inspector; detaching those two here keeps them from reaching a freed
    // source.
    grid->SetDataSource(nullptr);
    insp->SetDataSource(nullptr);
}

void TformListSelector::Prepare(ListSelector &selector)
{
    edTable->setText(selector.Caption);
    panSelect->setVisible(selector.ShowSelectPanel);
    // The selector decides which table and rows the list holds before it is opened below.
    selector.PrepareList(*tabList);
    chkMulti->setChecked(selector.MultiSelect);
    // Old columns are dropped first, so the grid shows only this selector's columns.
    grid->ResetColumns();
    tabList->Open();

    const QStringList columns = selector.ColumnList();
    const QList<int> widths = selector.WidthList();
    const QStringList headings = selector.HeadingList();
    int gridWidth = 0;
    // The three lists are read by the same index, so each needs at least as many entries as there
    // are columns. Columns go in at position i + 1, and a width of 0 or less keeps the grid's
    // default. For example widths 120 and 0 give a first column 120 wide and a second at the
    // default, both summed into gridWidth.
    for (int i = 0; i < columns.size(); ++i) {
        TtsColumn *column = grid->InsertColumn(i + 1, columns[i], headings[i]);
        if (widths[i] > 0)
            column->SetWidth(widths[i]);
        gridWidth += column->Width();
    }
    // The window is widened to the columns plus the fixed 260-pixel inspector and 5 pixels more;
    // the height stays.
    resize(insp->width() + gridWidth + 5, height());
}

int TformListSelector::Run(ListSelector &selector, TDataSet *view)
{
    const DialogRequest request { DialogKind::Window, windowTitle(), selector.Caption, QString() };
    // A given data set is only shown: nothing is opened or added, and the modal result comes back
    // as an integer. The data source keeps pointing at that set after the run.
    if (view) {
        edTable->setText(selector.Caption);
        panSelect->setVisible(selector.ShowSelectPanel);
        dsList->SetDataSet(view);
        return int(WidgetDialogs::runModal(*this, request).result);
    }
    // Without a target there is nowhere to add rows, so nothing is shown.
    if (!selector.Target)
        return 0;
    Prepare(selector);
    if (WidgetDialogs::runModal(*this, request).result == DialogResult::Ok) {
        AddChosenRows(selector);
    } else {
        selector.CancelPending();
    }
    // The table path returns 0 whatever was chosen; the outcome lives in the selector.
    return 0;
}

void TformListSelector::AddChosenRows(ListSelector &selector)
{
    // The grid's selection is cleared after adding, so the next run starts with none marked.
    selector.AddChosen(*tabList, grid->SelectedBookmarks());
    grid->ResetRowSelection();
}

void TformListSelector::chkFilterClick()
{
    // A malformed filter is refused with its reason; the typed text stays to be mended.
    if (!DataSetAction::applyFilter(*tabList, edFilter->text(), chkFilter->isChecked()))
        chkFilter->setChecked(tabList->Filtered());
}

void TformListSelector::edFilterKeyPress()
{
    // Enter applies what was typed each time, never switches filtering off.
    chkFilter->setChecked(true);
    chkFilterClick();
}
