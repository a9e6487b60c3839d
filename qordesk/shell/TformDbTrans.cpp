/*
 * Runs the transfer window that a drag between two data grids opens. The dragged records fill the
 * upper list and the drop target's records fill the lower one, and Do It! hands the ticked upper
 * rows to every lower row by move or copy. ShowForDrag reads the active rule and drag from
 * DragManager, SetDrag stores them, and fillList turns each grid's selected rows into list rows.
 * One window lives behind a guarded static pointer, and its show and hide events tell DragManager
 * whether it is up. A successful transfer refreshes the changed table's data sources and closes
 * the window.
 */
#include "qordesk/shell/TformDbTrans.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsDBGrid.h"
#include "platform/ui/TtsGrid.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/ListSelector.h"
#include "qordesk/core/services/RecordTransfer.h"
#include "qorparts/data/QorDataSetInfo.h"
#include "qorparts/data/QorDataSource.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A QPointer, so the slot turns null once the window is deleted and Instance makes a fresh one.
QPointer<TformDbTrans> &instance()
{
    static QPointer<TformDbTrans> window;
    return window;
}

// Builds a plain grid with one column per heading, numbered from 1, and makes the given column a
// check box. For example, the source list gets four columns with column 3, "Include", holding the
// ticks.
TtsGrid *makeList(QWidget *parent, const char *name, const QStringList &headings, int checkColumn)
{
    auto *grid = new TtsGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->SetCols(int(headings.size()));
    for (int col = 1; col <= headings.size(); ++col)
        grid->Col(col)->SetHeading(headings[col - 1]);
    grid->Col(checkColumn)->SetControlType(TtsControlType::ctCheck);
    return grid;
}

// Collects the column-1 key of every ticked row; a checkColumn of 0 skips the test and takes every
// row.
QVariantList ticked(const TtsGrid *list, int checkColumn)
{
    QVariantList keys;
    for (int row = 1; row <= list->Rows(); ++row) {
        if (checkColumn == 0 || list->Cell(checkColumn, row).toBool())
            keys << list->Cell(1, row);
    }
    return keys;
}

} // namespace

TformDbTrans::TformDbTrans(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("formDbTrans"));
    setWindowTitle(QStringLiteral("Transfer/Copy"));
    resize(420, 460);
    auto *layout = new QVBoxLayout(this);

    auto *from = new QGroupBox(QStringLiteral("From"), this);
    auto *fromLayout = new QVBoxLayout(from);
    gridSource = makeList(from, "gridSource", { "ID", "Qty", "Include", "Name" }, 3);
    Button1 = new QPushButton(QStringLiteral("View"), from);
    Button1->setObjectName(QStringLiteral("Button1"));
    fromLayout->addWidget(gridSource);
    fromLayout->addWidget(Button1, 0, Qt::AlignLeft);
    layout->addWidget(from, 1);

    auto *to = new QGroupBox(QStringLiteral("To"), this);
    auto *toLayout = new QVBoxLayout(to);
    gridDest = makeList(to, "gridDest", { "ID", "Done", "SpaceFiller", "Name" }, 2);
    auto *toButtons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("View"), to);
    Button2->setObjectName(QStringLiteral("Button2"));
    butRefresh = new QPushButton(QStringLiteral("Refresh List"), to);
    butRefresh->setObjectName(QStringLiteral("butRefresh"));
    toButtons->addWidget(Button2);
    toButtons->addWidget(butRefresh);
    toButtons->addStretch();
    toLayout->addWidget(gridDest);
    toLayout->addLayout(toButtons);
    layout->addWidget(to, 1);

    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setPlainText(QStringLiteral("Move/Copy from the top list to the bottom list.\n"
                                      "You can multi-select in the \"To\" destination and press \n"
                                      "\"Refresh List\". "));
    memo->setMaximumHeight(64);
    layout->addWidget(memo);

    auto *bottom = new QHBoxLayout;
    grpType = new QGroupBox(QStringLiteral("Transfer Type"), this);
    grpType->setObjectName(QStringLiteral("grpType"));
    auto *typeLayout = new QHBoxLayout(grpType);
    rbMove = new QRadioButton(QStringLiteral("Move"), grpType);
    rbMove->setObjectName(QStringLiteral("rbMove"));
    rbCopy = new QRadioButton(QStringLiteral("Create/Copy"), grpType);
    rbCopy->setObjectName(QStringLiteral("rbCopy"));
    typeLayout->addWidget(rbMove);
    typeLayout->addWidget(rbCopy);
    bottom->addWidget(grpType);
    bottom->addStretch();
    butClose = new QPushButton(QStringLiteral("Cancel"), this);
    butClose->setObjectName(QStringLiteral("butClose"));
    butDo = new QPushButton(QStringLiteral("Do It!"), this);
    butDo->setObjectName(QStringLiteral("butDo"));
    bottom->addWidget(butClose);
    bottom->addWidget(butDo);
    layout->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, &TformDbTrans::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TformDbTrans::Button2Click);
    connect(butRefresh, &QPushButton::clicked, this, &TformDbTrans::butRefreshClick);
    connect(butClose, &QPushButton::clicked, this, &TformDbTrans::butCloseClick);
    connect(butDo, &QPushButton::clicked, this, &TformDbTrans::butDoClick);
}

TformDbTrans::~TformDbTrans()
{
    // Clears the shown flag when the window is destroyed while still on screen, so DragManager is
    // not left believing it is open.
    if (isVisible())
        DragManager::SetTransShown(false);
}

TformDbTrans *TformDbTrans::Instance()
{
    if (!instance())
        instance() = new TformDbTrans();
    return instance();
}

TformDbTrans *TformDbTrans::Existing()
{
    return instance();
}

void TformDbTrans::ShowForDrag()
{
    // With no active drag rule the window is not opened at all.
    const DragCtrlDef *row = DragManager::ActiveDragDef();
    if (!row)
        return;
    // The rule is copied, so the later steps work on the window's own value.
    const DragCtrlDef rule = *row;
    rbMove->setEnabled(rule.CanMove);
    rbCopy->setEnabled(rule.CanCopy);
    SetDrag(DragManager::Info(), rule);
    (rule.CanMove ? rbMove : rbCopy)->setChecked(true);
    // The destination list is filled from the drag that SetDrag has just stored.
    butRefreshClick();
    show();
    raise();
}

void TformDbTrans::SetDrag(const DbDragInfo &info, const DragCtrlDef &row)
{
    m_info = info;
    m_row = row;
    // A drag without a source data source passes a null data set, which fillList turns into an
    // empty list.
    fillList(gridSource, info.SourceGrid, info.SourceDataSource ? info.SourceDataSource->DataSet() : nullptr,
        row.SrcFields, row.DescField);
}

void TformDbTrans::butRefreshClick()
{
    // Refills from the stored drag, so a new selection in the target grid since the window opened
    // is picked up.
    fillList(gridDest, m_info.TargetGrid,
        m_info.TargetDataSource ? m_info.TargetDataSource->DataSet() : nullptr, m_row.Destfields,
        m_row.DescField);
}

void TformDbTrans::fillList(
    TtsGrid *list, QObject *grid, TDataSet *dataSet, QString keyField, QString descField)
{
    // The list is emptied first, so a missing or inactive data set leaves it empty rather than
    // stale.
    list->SetRows(0);
    if (!dataSet || !dataSet->Active())
        return;
    // A data set that names its own key and description fields overrides the rule's fields. The
    // parameters are copies, so the stored rule is untouched.
    if (const auto *described = dynamic_cast<const QorDataSetInfo *>(dataSet)) {
        if (!described->FieldID().isEmpty())
            keyField = described->FieldID();
        if (!described->FieldDesc().isEmpty())
            descField = described->FieldDesc();
    }
    // Appends one row for the data set's current record: the key in column 1, true in column 3
    // (the source list's tick) and the description in column 4. A field the data set lacks gives
    // an empty cell.
    auto addRow = [&] {
        const int row = list->Rows() + 1;
        list->SetRows(row);
        const TField *key = dataSet->FindField(keyField);
        const TField *desc = dataSet->FindField(descField);
        list->SetCell(1, row, key ? key->AsVariant() : QVariant());
        list->SetCell(3, row, true);
        list->SetCell(4, row, desc ? desc->AsString() : QString());
    };
    auto *dataGrid = qobject_cast<TtsDBGrid *>(grid);
    // When the grid is not a data grid or has no multi-selection, only the current record is
    // offered, and nothing for an empty data set.
    if (!dataGrid || dataGrid->SelectedBookmarks().isEmpty()) {
        if (!dataSet->IsEmpty())
            addRow();
        return;
    }
    // Walking the selection moves the cursor, so the current record is remembered and restored
    // afterwards. For example, three selected rows, one since deleted, give two list rows and put
    // the cursor back where it was.
    const TBookmark current = dataSet->GetBookmark();
    const QList<TBookmark> selected = dataGrid->SelectedBookmarks();
    for (const TBookmark &bookmark : selected) {
        try {
            dataSet->GotoBookmark(bookmark);
            addRow();
        } catch (const EDatabaseError &) {
            // A row deleted since it was picked is no longer offered.
        }
    }
    try {
        // A failed return to the old record is ignored; the list is already complete.
        dataSet->GotoBookmark(current);
    } catch (const EDatabaseError &) {
    }
}

void TformDbTrans::butDoClick()
{
    if (!dmDb)
        return;
    // Source keys come only from rows whose Include box is ticked; every destination row is taken,
    // ticked or not.
    const QVariantList sources = ticked(gridSource, 3);
    const QVariantList creatures = ticked(gridDest, 0);
    try {
        // Copies when Create/Copy is checked, otherwise moves. On a database error the notice is
        // shown and the window stays open with its lists.
        RecordTransfer(dmDb->db, m_row).Run(sources, creatures, rbCopy->isChecked());
    } catch (const EDatabaseError &error) {
        Dialogs::notice(QString::fromUtf8(error.what()));
        return;
    }
    // Every view of the changed table shows the records at their new owner.
    QorDataSource::updateForTable(m_row.Src);
    // A transfer from "items" refreshes the views of "iteminst" as well.
    if (m_row.Src == QLatin1String("items"))
        QorDataSource::updateForTable(QStringLiteral("iteminst"));
    close();
}

void TformDbTrans::Button1Click()
{
    // Opens a list selector on the source data set for viewing; does nothing without one.
    if (m_info.SourceDataSource && m_info.SourceDataSource->DataSet()) {
        ListSelector selector;
        selector.Caption = QStringLiteral("View");
        selector.Execute(m_info.SourceDataSource->DataSet());
    }
}

void TformDbTrans::Button2Click()
{
    // Same viewer for the target data set.
    if (m_info.TargetDataSource && m_info.TargetDataSource->DataSet()) {
        ListSelector selector;
        selector.Caption = QStringLiteral("View");
        selector.Execute(m_info.TargetDataSource->DataSet());
    }
}

void TformDbTrans::butCloseClick()
{
    close();
}

void TformDbTrans::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Set after the base handler runs; hideEvent and the destructor clear it again.
    DragManager::SetTransShown(true);
}

void TformDbTrans::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    DragManager::SetTransShown(false);
}
