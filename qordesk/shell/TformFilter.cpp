/*
 * Holds the filter dialog, which is built once per run through Instance, kept in a guarded pointer
 * and deleted when the application is about to quit. Setup binds a data set through the dialog's
 * own data source to both the grid and the filter panel, turns the filter on and remembers the
 * record that was current beforehand. Show then either just shows the window or runs it modally,
 * and afterwards puts the data set, and optionally a caller's grid, on the resulting record. The
 * free functions at the end send every caller to that one instance, so a modal Show acts on a data
 * set only after a Setup has bound one.
 */
#include "qordesk/shell/TformFilter.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/FieldColumnWidth.h"
#include "platform/ui/TDBFilterPanel.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsDBGrid.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorDataSource.h"
#include "qorparts/data/QorTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A QPointer turns null once the dialog is deleted, so after the quit-time deleteLater Existing
// gives null and Instance builds a new dialog.
QPointer<TformFilter> formFilter;

} // namespace

TformFilter::TformFilter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formFilter"));
    setWindowTitle(QStringLiteral("Filter"));
    resize(760, 480);
    auto *layout = new QVBoxLayout(this);

    toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbClose = toolbar->addAction(QStringLiteral("Close"));
    tbClose->setObjectName(QStringLiteral("tbClose"));
    tbSelect = toolbar->addAction(QStringLiteral("Select"));
    tbSelect->setObjectName(QStringLiteral("tbSelect"));
    // With the text-only toolbar the button shows its icon text, so it reads "Help" while the
    // action's text keeps the full string.
    tbHelp = toolbar->addAction(QStringLiteral("Help:tutorial/tutorial.html"));
    tbHelp->setIconText(QStringLiteral("Help"));
    tbHelp->setObjectName(QStringLiteral("tbHelp"));
    chkApplyFilter = new QCheckBox(QStringLiteral("Apply Filter"), toolbar);
    chkApplyFilter->setObjectName(QStringLiteral("chkApplyFilter"));
    toolbar->addWidget(chkApplyFilter);
    chkShowGrid = new QCheckBox(QStringLiteral("Show Grid"), toolbar);
    chkShowGrid->setObjectName(QStringLiteral("chkShowGrid"));
    chkShowGrid->setChecked(true);
    toolbar->addWidget(chkShowGrid);
    layout->addWidget(toolbar);

    lblInfo = new QLabel(
        QStringLiteral("Enter filter values on the right-hand side to narrow in for what your after.\n"
                       "If you're filtering (as for a a report), entering filter values is all you "
                       "need. If you're selecting a particular record, select it on the left side."),
        this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);

    ds = new QorDataSource(this);
    ds->setObjectName(QStringLiteral("ds"));
    splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));
    grid = new TtsDBGrid(splitter);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetDataSource(ds);
    auto *scroll = new QScrollArea(splitter);
    scroll->setObjectName(QStringLiteral("scrollFilter"));
    scroll->setWidgetResizable(true);
    panFilter = new TDBFilterPanel(scroll);
    panFilter->setObjectName(QStringLiteral("panFilter"));
    scroll->setWidget(panFilter);
    splitter->addWidget(grid);
    splitter->addWidget(scroll);
    // The entries need room to be typed into; the grid takes what is left.
    scroll->setMinimumWidth(280);
    // The split is 3 to 2: widening the dialog by 100 pixels gives the grid about 60 and the
    // filter panel about 40.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    connect(chkApplyFilter, &QCheckBox::clicked, this, &TformFilter::chkApplyFilterClick);
    connect(chkShowGrid, &QCheckBox::clicked, this, &TformFilter::chkShowGridClick);
    // Close goes through TbButton, which rejects the dialog; Select reaches TbButton too, by way
    // of tbSelectClick, and accepts it.
    connect(tbClose, &QAction::triggered, this, [this] { TbButton(tbClose); });
    connect(tbSelect, &QAction::triggered, this, &TformFilter::tbSelectClick);
    // A double click on a grid row accepts the dialog in the same way as Select, leaving the data
    // set on that row.
    grid->SetOnDblClick([this](TtsCustomGrid *) { gridDblClick(); });
}

TformFilter::~TformFilter() = default;

TformFilter *TformFilter::Instance()
{
    if (!formFilter) {
        // The dialog has no parent, so nothing else deletes it; the aboutToQuit connection below
        // is what ends it.
        formFilter = new TformFilter;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, formFilter, &QObject::deleteLater);
    }
    return formFilter;
}

TformFilter *TformFilter::Existing()
{
    return formFilter;
}

TDataSet *TformFilter::DataSet() const
{
    return ds->DataSet();
}

void TformFilter::Setup(TDataSet *dataSet, const QStringList &fields)
{
    QStringList columns = fields;
    // An empty list given for a QorTable takes that table's FilterFields; for any other data set
    // it stays empty, and rebuildColumns then lists every field.
    if (columns.isEmpty()) {
        if (auto *table = qobject_cast<QorTable *>(dataSet))
            columns = table->FilterFields();
    }
    // The panel lets go of the old data set (its filter taken off) before the source changes.
    panFilter->SetDataSource(nullptr);
    // A bookmark is taken only from an active data set; a null or inactive one leaves an empty
    // bookmark, which the isNull checks here and in Show pass over.
    m_recordBefore = dataSet && dataSet->Active() ? dataSet->GetBookmark() : TBookmark();
    ds->SetDataSet(dataSet);
    panFilter->SetDataSource(ds);
    // A null data set leaves both check boxes as they were; only the grid's visibility is applied
    // again below.
    if (dataSet) {
        chkApplyFilter->setChecked(true);
        panFilter->SetFiltered(true);
        chkShowGrid->setChecked(true);
        rebuildColumns(dataSet, columns);
        // The panel's item is matched by the exact name "ID", while the grid's loop below skips
        // "id" in any case.
        if (panFilter->HasFieldItem(QStringLiteral("ID")))
            panFilter->RemoveFieldItem(QStringLiteral("ID"));
        // Switching the filter on reads the rows anew from the first: the grid opens on the caller's record.
        if (!m_recordBefore.isNull() && dataSet->BookmarkValid(m_recordBefore))
            dataSet->GotoBookmark(m_recordBefore);
    }
    grid->setVisible(chkShowGrid->isChecked());
}

void TformFilter::rebuildColumns(TDataSet *dataSet, const QStringList &fields)
{
    // Clearing first keeps a second Setup from appending its columns to the first one's.
    grid->ResetColumns();
    QStringList names = fields;
    if (names.isEmpty())
        dataSet->GetFieldNames(names);
    for (const QString &name : std::as_const(names)) {
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        TtsColumn *column = grid->InsertColumn(grid->Cols() + 1, name);
        // As wide as the grid makes a column of its own, so the values to pick from can be read.
        if (const TField *field = dataSet->FindField(name))
            column->SetWidth(FieldColumnWidth(*field, grid->fontMetrics()));
    }
}

int TformFilter::Show(bool modal, bool switchOffAfterwards, QWidget *callerGrid)
{
    if (!modal) {
        show();
        raise();
        return 1;
    }
    // The data set comes from the panel's source, so after a Setup with none it is null and the
    // function ends once the dialog closes.
    TDataSet *dataSet = panFilter->DataSource() ? panFilter->DataSource()->DataSet() : nullptr;
    // Modality set on a window that is already visible has no effect until it is shown again, so a
    // dialog left open without modality is hidden before exec.
    if (isVisible())
        hide();
    const DialogRequest request { DialogKind::Window, windowTitle(), objectName(), QString() };
    const std::optional<DialogAnswer> answer = DialogHook::intercept(request);
    // When DialogHook gives an answer, its result stands for the dialog's and exec is never run.
    const int result = answer ? int(answer->result) : exec();
    if (!dataSet)
        return result;
    // This is the record current when the dialog closed: the one picked, or the one the filtered
    // grid last stood on.
    TBookmark bookmark = dataSet->GetBookmark();
    // For example, a cancelled dialog whose caller stood on record 5 before Setup, with the grid
    // now on record 9, goes back to 5; an accepted dialog stays on 9.
    if (switchOffAfterwards) {
        chkApplyFilter->setChecked(false);
        panFilter->SetFiltered(false);
        // Nothing picked: the caller stays on its own record, not the one the filtered grid came to.
        if (result != QDialog::Accepted && !m_recordBefore.isNull() && dataSet->BookmarkValid(m_recordBefore))
            bookmark = m_recordBefore;
    }
    if (dataSet->BookmarkValid(bookmark))
        dataSet->GotoBookmark(bookmark);
    auto *callerDbGrid = qobject_cast<QorDBgrid *>(callerGrid);
    if (callerDbGrid && callerDbGrid->DataSet() == dataSet && dataSet->BookmarkValid(bookmark)) {
        callerDbGrid->SetCurrentDataBookmark(bookmark);
        const int row = callerDbGrid->RowOfBookmark(bookmark);
        const int top = callerDbGrid->TopRow();
        // The caller's grid scrolls only when the row is out of sight: with top row 10 and 20
        // visible rows, row 35 becomes the new top row, while row 15 leaves the scroll as it is; a
        // row of 0 or less is never scrolled to.
        if (row > 0 && (row < top || row >= top + callerDbGrid->VisibleRows()))
            callerDbGrid->SetTopRow(row);
    }
    return result;
}

void TformFilter::chkApplyFilterClick()
{
    panFilter->SetFiltered(chkApplyFilter->isChecked());
}

void TformFilter::chkShowGridClick()
{
    grid->setVisible(chkShowGrid->isChecked());
}

void TformFilter::tbSelectClick()
{
    TbButton(tbSelect);
}

void TformFilter::gridDblClick()
{
    done(QDialog::Accepted);
}

void TformFilter::TbButton(QAction *sender)
{
    // Any other action leaves the dialog open.
    if (sender == tbSelect)
        done(QDialog::Accepted);
    else if (sender == tbClose)
        done(QDialog::Rejected);
}

void SetupFilterDialog(
    TDataSet *dataSet, const QString &, int, const QStringList &fields, const QStringList &)
{
    // The caption, the flag and the headings are dropped here; only the data set and the fields
    // reach Setup.
    TformFilter::Instance()->Setup(dataSet, fields);
}

void SetupFilterDialogSource(TDataSource *source, const QString &caption, int flag, const QStringList &fields,
    const QStringList &headings)
{
    // A null source gives a null data set, which unbinds the dialog.
    SetupFilterDialog(source ? source->DataSet() : nullptr, caption, flag, fields, headings);
}

int ShowFilterDialog(bool modal, bool switchOffAfterwards, QWidget *grid)
{
    // Instance builds the dialog when none exists, so a Show with no earlier Setup still runs, but
    // it moves no record.
    return TformFilter::Instance()->Show(modal, switchOffAfterwards, grid);
}
