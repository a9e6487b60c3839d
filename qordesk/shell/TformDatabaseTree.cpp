/*
 * Shows the game explorer. A tree of data sets comes from GameExplorerTree::Build, keeping only
 * the ones whose definition in tabDef.DB has ShowExplorer set. That table is read through a TTable
 * of the window's own. Each tree item carries its QroDS entry as a void pointer. Choosing an item
 * fills gridLev with the path from the root down to it, describing each level's current record,
 * and binds the window's ds, and through it the grid, navigator and inspector, to the entry's data
 * set; memo and graphic fields get tabs of their own. Choosing a level row makes that ancestor the
 * current tree item, and m_levelReentry keeps treeChange from looping back through the level grid.
 */
#include "qordesk/shell/TformDatabaseTree.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/ui/TDBImage.h"
#include "platform/ui/TDBInspector.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsDBGrid.h"
#include "qordesk/core/data/GameExplorerTree.h"
#include "qordesk/core/data/TableDefinitions.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QroDS.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

// Set by FormCreate, so ShowGameExplorerWindow finds the window without keeping what new returned;
// cleared by the destructor while it still points at that window.
TformDatabaseTree *formDatabaseTree = nullptr;

namespace {

// The columns of gridLev. colNode is hidden and holds the tree item of each level.
enum LevelColumn { colLevel, colType, colEntry, colNode };

} // namespace

TformDatabaseTree::TformDatabaseTree(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("formDatabaseTree"));
    setWindowTitle(QStringLiteral("Game Explorer"));
    resize(900, 600);
    auto *layout = new QHBoxLayout(this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    butClose = new QPushButton(QStringLiteral("Close"), left);
    butClose->setObjectName(QStringLiteral("butClose"));
    butUpdate = new QPushButton(QStringLiteral("Update"), left);
    butUpdate->setObjectName(QStringLiteral("butUpdate"));
    buttons->addWidget(butClose);
    buttons->addWidget(butUpdate);
    buttons->addStretch();
    leftLayout->addLayout(buttons);
    tree = new QTreeWidget(left);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    // Items are sorted by caption, so siblings do not keep the order in which Build returned them.
    tree->setSortingEnabled(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
    leftLayout->addWidget(tree, 1);

    auto *right = new QSplitter(Qt::Vertical, split);
    gridLev = new QTableWidget(0, 4, right);
    gridLev->setObjectName(QStringLiteral("gridLev"));
    gridLev->setHorizontalHeaderLabels({ "Level", "Type", "Entry", "Node" });
    gridLev->setColumnHidden(colNode, true);
    gridLev->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLev->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLev->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLev->horizontalHeader()->setStretchLastSection(true);
    gridLev->verticalHeader()->hide();

    auto *records = new QWidget(right);
    auto *recordsLayout = new QVBoxLayout(records);
    recordsLayout->setContentsMargins(0, 0, 0, 0);
    navigator = new TDBNavigator(records);
    navigator->setObjectName(QStringLiteral("navigator"));
    recordsLayout->addWidget(navigator);
    auto *recordSplit = new QSplitter(Qt::Horizontal, records);
    grid = new TtsDBGrid(recordSplit);
    grid->setObjectName(QStringLiteral("grid"));
    // The viewport's resizes are watched so the current record can be scrolled back into view.
    grid->viewport()->installEventFilter(this);
    inspector = new TDBInspector(recordSplit);
    inspector->setObjectName(QStringLiteral("inspector"));
    recordsLayout->addWidget(recordSplit, 1);

    splitFields = new QSplitter(Qt::Vertical, right);
    splitFields->setObjectName(QStringLiteral("splitFields"));
    pageFields = new QTabWidget(splitFields);
    pageFields->setObjectName(QStringLiteral("pageFields"));
    // Stays hidden until a data set has memo or graphic fields to show.
    splitFields->hide();
    split->setStretchFactor(1, 3);

    // The window's own source, which the views are bound to. Each data change updates the
    // description of the last level.
    ds = new TDataSource(this);
    ds->setObjectName(QStringLiteral("ds"));
    ds->SetOnDataChange([this](TDataSource *, TField *) { dsDataChange(); });

    connect(butClose, &QPushButton::clicked, this, &TformDatabaseTree::butCloseClick);
    connect(butUpdate, &QPushButton::clicked, this, &TformDatabaseTree::butUpdateClick);
    connect(tree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *node, QTreeWidgetItem *) { treeChange(node); });
    // Only a change of row counts; moving between cells of the same row is ignored.
    connect(gridLev, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (row != previousRow)
            gridLevRowChanged(row);
    });
    FormCreate();
}

TformDatabaseTree::~TformDatabaseTree()
{
    // The handler captures this, so it is dropped before teardown, together with the data set, and
    // cannot reach a window being destroyed.
    ds->SetOnDataChange({});
    ds->SetDataSet(nullptr);
    if (formDatabaseTree == this)
        formDatabaseTree = nullptr;
}

// Registers the window and fills the tree at once.
void TformDatabaseTree::FormCreate()
{
    formDatabaseTree = this;
    butUpdateClick();
}

void TformDatabaseTree::butCloseClick()
{
    close();
}

// Null for a null item; otherwise the pointer that butUpdateClick stored under Qt::UserRole.
QroDS *TformDatabaseTree::EntryOf(const QTreeWidgetItem *node)
{
    return node ? static_cast<QroDS *>(node->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

void TformDatabaseTree::butUpdateClick()
{
    // The explorer reads the definitions through a table of its own, so it never moves the program's.
    m_tabExpDef.reset();
    // Without a connected database there is no definitions table, and the tree stays empty.
    if (dmDb && dmDb->db->Connected()) {
        m_tabExpDef = std::make_unique<TTable>();
        m_tabExpDef->setObjectName(QStringLiteral("tabExpDef"));
        m_tabExpDef->SetDatabase(dmDb->db);
        m_tabExpDef->SetTableName(QStringLiteral("tabDef.DB"));
        m_tabExpDef->SetIndexFieldNames(QStringLiteral("ProgName"));
        m_tabExpDef->Open();
    }
    // The views are unbound and the entry dropped before the items holding the entries are
    // deleted.
    treeChange(nullptr);
    tree->clear();
    if (!m_tabExpDef)
        return;
    TTable &definitions = *m_tabExpDef;
    // A ProgName is shown only when its definition is found and its ShowExplorer is true; Locate
    // moves only the private table's cursor.
    const auto nodes = GameExplorerTree::Build([&definitions](const QString &progName) {
        return definitions.Locate(QStringLiteral("ProgName"), progName)
            && definitions.FieldByName(QStringLiteral("ShowExplorer"))->AsBoolean();
    });
    // Held in a std::function so that the lambda can call itself for the children; items without a
    // parent go to the top of the tree.
    std::function<void(const GameExplorerTree::Node &, QTreeWidgetItem *)> add
        = [&](const GameExplorerTree::Node &node, QTreeWidgetItem *parent) {
              auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
              item->setText(0, node.caption);
              item->setData(0, Qt::UserRole, QVariant::fromValue<void *>(node.entry));
              for (const auto &child : node.children)
                  add(child, item);
          };
    for (const auto &node : nodes)
        add(node, nullptr);
}

// Returns the DescField of the definition whose ProgName equals the data set's object name. It is
// empty without the table, an entry, a data set or a matching definition. It moves the private
// table's cursor.
QString TformDatabaseTree::descriptionOf(const QroDS *entry) const
{
    if (!entry || !entry->dataSet || !m_tabExpDef)
        return QString();
    if (!m_tabExpDef->Locate(QStringLiteral("ProgName"), entry->dataSet->objectName()))
        return QString();
    return m_tabExpDef->FieldByName(QStringLiteral("DescField"))->AsString();
}

void TformDatabaseTree::treeChange(QTreeWidgetItem *node)
{
    // Filling gridLev below moves its current cell, and without this flag gridLevRowChanged would
    // make the tree current again.
    m_levelReentry = true;
    while (pageFields->count() > 0)
        delete pageFields->widget(0);
    navigator->SetDataSource(nullptr);
    inspector->SetDataSource(nullptr);
    grid->SetDataSource(nullptr);
    ds->SetDataSet(nullptr);
    m_entry = EntryOf(node);
    gridLev->setRowCount(0);
    if (!m_entry || !m_entry->dataSet) {
        splitFields->hide();
        m_levelReentry = false;
        return;
    }

    // For an item under a parent that is itself under a root, depth is 3. The loop below writes
    // the item to row 2, its parent to row 1 and the root to row 0, so the root is on top with
    // Level "1".
    int depth = 0;
    for (const QTreeWidgetItem *up = node; up; up = up->parent())
        ++depth;
    gridLev->setRowCount(depth);
    int row = depth - 1;
    for (QTreeWidgetItem *up = node; up; up = up->parent(), --row) {
        const QroDS *entry = EntryOf(up);
        const QString descField = descriptionOf(entry);
        gridLev->setItem(row, colLevel, new QTableWidgetItem(QString::number(row + 1)));
        gridLev->setItem(row, colType, new QTableWidgetItem(GameExplorerTree::CaptionOf(*entry)));
        // The Entry cell stays empty for a level whose definition has no DescField.
        gridLev->setItem(row, colEntry,
            new QTableWidgetItem(descField.isEmpty() || !entry->dataSet
                    ? QString()
                    : TableDefinitions::DescribeRecord(*entry->dataSet, descField)));
        auto *nodeCell = new QTableWidgetItem;
        nodeCell->setData(Qt::UserRole, QVariant::fromValue<void *>(up));
        gridLev->setItem(row, colNode, nodeCell);
    }
    // Selects the chosen item's own row, the last one; the flag keeps this from reselecting in the
    // tree.
    gridLev->setCurrentCell(depth - 1, colType);

    ds->SetDataSet(m_entry->dataSet);
    navigator->SetDataSource(ds);
    inspector->SetDataSource(ds);
    // The grid is unbound while its columns are reset and inserted, and bound again after.
    grid->SetDataSource(nullptr);
    grid->ResetColumns();
    QStringList columns = TableDefinitions::DescriptionFields(descriptionOf(m_entry));
    // A definition with no description fields still shows a Name column.
    if (columns.isEmpty())
        columns << QStringLiteral("Name");
    for (const QString &field : columns)
        grid->InsertColumn(grid->Cols() + 1, field, field);
    grid->SetDataSource(ds);

    // Memo and formatted-memo fields get a TDBMemo tab each, and graphic fields a 1000 by 1000
    // TDBImage in a scroll area; other fields get no tab.
    for (TField *field : m_entry->dataSet->Fields()) {
        if (field->DataType() == TFieldType::ftMemo || field->DataType() == TFieldType::ftFmtMemo) {
            auto *memo = new TDBMemo(pageFields);
            memo->setObjectName(QStringLiteral("memo") + field->FieldName());
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setTabChangesFocus(false);
            memo->SetDataSource(ds);
            memo->SetDataField(field->FieldName());
            pageFields->addTab(memo, field->FieldName());
        } else if (field->DataType() == TFieldType::ftGraphic) {
            auto *scroll = new QScrollArea(pageFields);
            auto *image = new TDBImage;
            image->setObjectName(QStringLiteral("image") + field->FieldName());
            image->setFixedSize(1000, 1000);
            image->SetDataSource(ds);
            image->SetDataField(field->FieldName());
            scroll->setWidget(image);
            pageFields->addTab(scroll, field->FieldName());
        }
    }
    splitFields->setVisible(pageFields->count() > 0);
    m_levelReentry = false;
}

bool TformDatabaseTree::eventFilter(QObject *watched, QEvent *event)
{
    // The field pages of a newly chosen data set narrow the grid after it has scrolled to the current
    // record; the record stays in view, once the grid has fitted its scroll range to the new size.
    if (watched == grid->viewport() && event->type() == QEvent::Resize) {
        // Queued, so the scroll happens after the viewport has finished handling its resize.
        QMetaObject::invokeMethod(grid, [this] {
            if (grid->currentIndex().isValid())
                grid->scrollTo(grid->currentIndex());
        }, Qt::QueuedConnection);
    }
    // The event is passed on and never consumed here.
    return QWidget::eventFilter(watched, event);
}

// Runs on each data change of ds and keeps the last level's Entry cell in step with the record the
// grid or navigator moves to.
void TformDatabaseTree::dsDataChange()
{
    const QString descField = descriptionOf(m_entry);
    // Nothing to update without a DescField, with no levels shown, or with an entry that has no
    // data set.
    if (descField.isEmpty() || gridLev->rowCount() == 0 || !m_entry->dataSet)
        return;
    // The same description as the path shows for the levels above.
    if (QTableWidgetItem *cell = gridLev->item(gridLev->rowCount() - 1, colEntry))
        cell->setText(TableDefinitions::DescribeRecord(*m_entry->dataSet, descField));
}

// A level row makes that ancestor the current tree item, and treeChange then rebuilds the path up
// to it. Choosing row 0 of 3 makes the root current and leaves one row.
void TformDatabaseTree::gridLevRowChanged(int row)
{
    if (m_levelReentry || row < 0)
        return;
    const QTableWidgetItem *cell = gridLev->item(row, colNode);
    auto *node = cell ? static_cast<QTreeWidgetItem *>(cell->data(Qt::UserRole).value<void *>()) : nullptr;
    // Choosing the row of the item that is already current does nothing.
    if (node && node != tree->currentItem())
        tree->setCurrentItem(node);
}

// Returns false while the data module does not exist. Otherwise it makes the window on first use
// and brings it to the front.
bool ShowGameExplorerWindow()
{
    if (!dmDb)
        return false;
    if (!formDatabaseTree)
        new TformDatabaseTree();
    formDatabaseTree->show();
    formDatabaseTree->raise();
    return true;
}
