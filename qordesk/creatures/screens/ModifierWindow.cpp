/*
 * Builds and drives the modifier editor's window. buildWindow lays out a toolbar, a category line,
 * two splitter panes of modifier grids (direct and inherited) and a tabbed detail area.
 * FindCategory reads the modifier_type row that matches the table behind a data source.
 * showCategory shows that row's description and may take its show flags, which layOutPanes turns
 * into visible panes. bindDetails points every detail control at one data source. buildWindow must
 * run before the other members, which use the controls it creates.
 */
#include "qordesk/creatures/screens/ModifierWindow.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

template<typename Control> Control *named(QWidget *parent, const char *name)
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

QCheckBox *checkBox(const QString &caption, const char *name, QWidget *parent, bool ticked)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(ticked);
    return box;
}

void addColumn(QorDBgrid *grid, const char *field, const char *heading, int maxLength, int width)
{
    // Cols() + 1 appends after the last column, so columns appear in the order of the calls.
    TtsColumn *column = grid->InsertColumn(grid->Cols() + 1, QLatin1String(field), QLatin1String(heading));
    column->SetMaxLength(maxLength);
    column->SetWidth(width);
}

// The four lengths go to the Value, Reason, ActiveExpr and ModType columns. Attribute is fixed at
// 30, Adjust at 10 and Rank at 0.
void addModifierColumns(QorDBgrid *grid, int value, int reason, int activeExpr, int modType)
{
    addColumn(grid, "Attribute", "Attribute", 30, 130);
    addColumn(grid, "Reason", "Reason", reason, 130);
    addColumn(grid, "AdjustType", "Adjust", 10, 70);
    addColumn(grid, "Value", "Value", value, 70);
    addColumn(grid, "ActiveExpr", "ActiveExpr", activeExpr, 120);
    addColumn(grid, "ModType", "ModType", modType, 90);
    // Stacks is a check column storing the text "true" or "false", the same values chkStacks uses
    // on the detail tab.
    TtsColumn *stacks
        = grid->InsertColumn(grid->Cols() + 1, QStringLiteral("Stacks"), QStringLiteral("Stacks"));
    stacks->SetControlType(TtsControlType::ctCheck);
    stacks->SetCheckBoxValues(QStringLiteral("true|false"));
    stacks->SetWidth(50);
    addColumn(grid, "Rank", "Rank", 0, 45);
    // Rows are added through the navigator only.
    grid->SetAutoInsert(false);
}

// A pane: its caption, its navigator and whatever else the bar holds, and its grid.
QWidget *pane(QWidget *parent, const char *name, const QString &caption, TDBNavigator *&navigator,
    const char *navigatorName, QorDBgrid *&grid, const char *gridName)
{
    auto *made = named<QWidget>(parent, name);
    auto *layout = new QVBoxLayout(made);
    layout->setContentsMargins(2, 2, 2, 2);
    // The bar is the layout's first item; buildWindow relies on that to insert the inherited
    // pane's extra controls after the caption and navigator.
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(caption, made));
    navigator = named<TDBNavigator>(made, navigatorName);
    bar->addWidget(navigator);
    bar->addStretch();
    layout->addLayout(bar);
    // The grid takes stretch 1, so it grows with the pane rather than the bar.
    grid = named<QorDBgrid>(made, gridName);
    layout->addWidget(grid, 1);
    return made;
}

} // namespace

ModifierWindow::ModifierWindow(QWidget *parent)
    : QWidget(parent)
{
}

ModifierWindow::~ModifierWindow() = default;

void ModifierWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Floating, it works for the window it was opened from and must not be lost behind it.
    if (isWindow())
        WindowKeeper::keepAboveCaller(*this);
}

ModifierWindow::Category ModifierWindow::FindCategory(const TDataSource *source)
{
    Category category;
    const auto *table = source ? qobject_cast<const TTable *>(source->DataSet()) : nullptr;
    if (!table || !dmDb || !dmDb->db || !dmDb->db->Connected())
        return category;
    // The name is upper-cased and cut at the first ".DB", so a table named "Items.db" matches a
    // modifier_type row named "ITEMS" or "items", since the query also upper-cases Name.
    QString name = table->TableName().toUpper();
    const qsizetype extension = name.indexOf(QLatin1String(".DB"));
    if (extension >= 0)
        name.truncate(extension);
    TQuery row;
    row.SetDatabase(dmDb->db);
    // The name goes in as a bound parameter; "Desc" is quoted in the select list because DESC is
    // an SQL keyword.
    TdmDb::SetQuery(&row,
        QStringLiteral("select Name, CatId, SrcField, DescField, \"Desc\", ShowDirect, ShowInherited "
                       "from modifier_type where upper(Name) = :name"),
        { { QStringLiteral("name"), name } });
    row.Open();
    // Without a matching row the category is returned before found is set.
    if (row.Eof())
        return category;
    category.found = true;
    // Fields are read by position, so they must stay in the order of the select list above.
    category.name = row.Fields().at(0)->AsString();
    category.catId = row.Fields().at(1)->AsInteger();
    category.srcField = row.Fields().at(2)->AsString();
    category.descField = row.Fields().at(3)->AsString();
    category.desc = row.Fields().at(4)->AsString();
    category.showDirect = row.Fields().at(5)->AsBoolean();
    category.showInherited = row.Fields().at(6)->AsBoolean();
    return category;
}

// sortEntries fill the sort box. The detail controls are made unbound, for bindDetails to point at
// a source later.
void ModifierWindow::buildWindow(const QStringList &sortEntries, const ColumnLengths &lengths)
{
    setWindowTitle(QStringLiteral("Modifiers"));
    resize(760, 560);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    tbMods = new QORtoolbar(this);
    tbMods->setObjectName(QStringLiteral("tbMods"));
    tbMods->addButton(QStringLiteral("Close"));
    // Reports is kept as an action so its trigger can be connected at the end of buildWindow.
    tbReports = tbMods->addAction(QStringLiteral("Reports"));
    tbReports->setObjectName(QStringLiteral("tbReports"));
    tbMods->addButton(QStringLiteral("Help:tutorial/Modifiers.html"));
    chkStayOnTop = checkBox(QStringLiteral("Stay On Top"), "chkStayOnTop", tbMods, false);
    tbMods->addWidget(chkStayOnTop);
    tbMods->addWidget(new QLabel(QStringLiteral("By  "), tbMods));
    cmbSort = named<QComboBox>(tbMods, "cmbSort");
    cmbSort->addItems(sortEntries);
    tbMods->addWidget(cmbSort);
    chkShowDirect = checkBox(QStringLiteral("Show Direct"), "chkShowDirect", tbMods, true);
    tbMods->addWidget(chkShowDirect);
    chkShowInherited = checkBox(QStringLiteral("Show Inherited"), "chkShowInherited", tbMods, true);
    tbMods->addWidget(chkShowInherited);
    layout->addWidget(tbMods);

    auto *owner = new QHBoxLayout;
    owner->setContentsMargins(6, 0, 6, 0);
    edCategory = named<QLineEdit>(this, "edCategory");
    edCategory->setReadOnly(true);
    edEntry = named<QLineEdit>(this, "edEntry");
    edEntry->setReadOnly(true);
    owner->addWidget(new QLabel(QStringLiteral("Category"), this));
    owner->addWidget(edCategory, 1);
    owner->addWidget(new QLabel(QStringLiteral("Entry"), this));
    owner->addWidget(edEntry, 2);
    layout->addLayout(owner);

    splitter = named<QSplitter>(this, "splitter");
    splitter->setOrientation(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    // Each pane call fills its navigator and grid members through the reference parameters.
    panDirect = pane(splitter, "panDirect", QStringLiteral("Direct Modifiers"), navDirect, "navDirect",
        gridDirect, "gridDirect");
    panInherited = pane(splitter, "panInherited", QStringLiteral("Inherited Modifiers"), navInherited,
        "navInherited", gridInherited, "gridInherited");
    // The inherited navigator has no insert or delete button: inherited rows can be browsed,
    // edited, posted and refreshed, but not added or removed here.
    navInherited->SetVisibleButtons(
        { TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast,
            TNavigateBtn::nbEdit, TNavigateBtn::nbPost, TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh });
    // The cast relies on pane() putting its bar at item 0. Positions 2 and 3 put the Update button
    // and the All box after the caption and navigator and before the stretch.
    auto *inheritedBar = static_cast<QBoxLayout *>(panInherited->layout()->itemAt(0)->layout());
    butUpdateInherited = new QPushButton(QStringLiteral("Update"), panInherited);
    butUpdateInherited->setObjectName(QStringLiteral("butUpdateInherited"));
    chkAll = checkBox(QStringLiteral("All"), "chkAll", panInherited, false);
    inheritedBar->insertWidget(2, butUpdateInherited);
    inheritedBar->insertWidget(3, chkAll);
    splitter->addWidget(panDirect);
    splitter->addWidget(panInherited);
    // The direct grid gets fixed lengths: 25 for Reason, 0 for ActiveExpr and 15 for ModType. Only
    // the inherited grid takes those lengths from the caller.
    addModifierColumns(gridDirect, lengths.value, 25, 0, 15);
    addModifierColumns(gridInherited, lengths.value, lengths.inheritedReason, lengths.inheritedActiveExpr,
        lengths.inheritedModType);
    layout->addWidget(splitter, 3);

    pageDetails = named<QTabWidget>(this, "pageDetails");
    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("tabDetails"));
    auto *grid = new QGridLayout(details);
    edAttribute = named<TDBEdit>(details, "edAttribute");
    edValue = named<TDBEdit>(details, "edValue");
    edRank = named<TDBEdit>(details, "edRank");
    chkStacks = named<TDBCheckBox>(details, "chkStacks");
    chkStacks->setText(QStringLiteral("Stacks"));
    chkStacks->SetValueChecked(QStringLiteral("true"));
    chkStacks->SetValueUnchecked(QStringLiteral("false"));
    edEffectType = named<TDBEdit>(details, "edEffectType");
    edOwnerID = named<TDBEdit>(details, "edOwnerID");
    edOwnerID->SetReadOnly(true);
    edReason = named<TDBEdit>(details, "edReason");
    cmbAdjType = named<TDBComboBox>(details, "cmbAdjType");
    cmbAdjType->addItems({ QStringLiteral("Add"), QStringLiteral("Multiply"), QStringLiteral("Set"),
        QStringLiteral("Function") });
    edModType = named<TDBEdit>(details, "edModType");
    edID = named<TDBEdit>(details, "edID");
    edCatID = named<TDBEdit>(details, "edCatID");
    const auto place = [&](int row, int column, const char *caption, QWidget *control) {
        grid->addWidget(new QLabel(QLatin1String(caption), details), row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
    };
    place(0, 0, "Attribute", edAttribute);
    place(1, 0, "Value", edValue);
    place(2, 0, "Rank", edRank);
    grid->addWidget(chkStacks, 3, 1);
    place(0, 1, "Adj Type", cmbAdjType);
    place(1, 1, "Modify Type", edModType);
    place(2, 1, "EffectType", edEffectType);
    place(3, 1, "Reason", edReason);
    place(0, 2, "OwnerID", edOwnerID);
    place(1, 2, "ID", edID);
    place(2, 2, "CatID", edCatID);
    pageDetails->addTab(details, QStringLiteral("Details"));
    // The memos are made without a parent; addTab reparents them into the tab widget, which then
    // owns them.
    memoActiveExpr = named<TDBMemo>(nullptr, "memoActiveExpr");
    pageDetails->addTab(memoActiveExpr, QStringLiteral("Active Expr"));
    memoValueExpr = named<TDBMemo>(nullptr, "memoValueExpr");
    pageDetails->addTab(memoValueExpr, QStringLiteral("Value Expr"));
    // The splitter has stretch 3 and the detail tabs have stretch 1, so spare height goes to the
    // grids three times as fast.
    layout->addWidget(pageDetails, 1);

    connect(chkStayOnTop, &QCheckBox::clicked, this, &ModifierWindow::chkStayOnTopClick);
    // The report command runs only while the manager exists; otherwise the action does nothing.
    connect(tbReports, &QAction::triggered, this, [] {
        if (manager)
            manager->ExecuteCommand(QStringLiteral("CreatureReports"));
    });
}

// With applyPanes and a found category, the category's show flags replace the user's ticks before
// the panes are laid out again.
void ModifierWindow::showCategory(const Category &category, bool applyPanes)
{
    edCategory->setText(category.desc);
    if (!applyPanes || !category.found)
        return;
    chkShowDirect->setChecked(category.showDirect);
    chkShowInherited->setChecked(category.showInherited);
    layOutPanes();
}

bool ModifierWindow::layOutPanes()
{
    // A guard against re-entry, in case a tick box's signal leads back here while setChecked runs
    // below. The nested call only reports whether the direct pane is shown.
    if (m_layingOut)
        return panDirect->isVisibleTo(this);
    m_layingOut = true;
    // At least one pane always shows: with Direct unticked, Inherited is forced on.
    if (!chkShowDirect->isChecked())
        chkShowInherited->setChecked(true);
    const bool direct = chkShowDirect->isChecked();
    const bool inherited = chkShowInherited->isChecked();
    panDirect->setVisible(direct);
    panInherited->setVisible(inherited);
    // The splitter handle is hidden while a single pane fills the space.
    splitter->setHandleWidth(direct && inherited ? 5 : 0);
    if (direct && inherited) {
        const QList<int> sizes = splitter->sizes();
        // With both panes shown, the height is split evenly and the odd pixel goes to the
        // inherited pane: a height of 301 gives 150 and 151.
        const int height = sizes.value(0) + sizes.value(1);
        splitter->setSizes({ height / 2, height - height / 2 });
    }
    m_layingOut = false;
    return direct;
}

// idField names the identity column of the data set being shown; every other control has a fixed
// field name.
void ModifierWindow::bindDetails(TDataSource *source, const QString &idField)
{
    const QList<std::pair<TDBEdit *, QString>> edits { { edAttribute, QStringLiteral("Attribute") },
        { edValue, QStringLiteral("Value") }, { edRank, QStringLiteral("Rank") },
        { edEffectType, QStringLiteral("EffectType") }, { edOwnerID, QStringLiteral("OwnerID") },
        { edReason, QStringLiteral("Reason") }, { edModType, QStringLiteral("ModType") }, { edID, idField },
        { edCatID, QStringLiteral("CatID") } };
    // Each control lets go of its source first, so it takes the fields of the data set it now shows.
    const auto bind = [source](auto *control, const QString &field) {
        control->SetDataSource(nullptr);
        control->SetDataField(field);
        control->SetDataSource(source);
    };
    for (const auto &[edit, field] : edits)
        bind(edit, field);
    bind(chkStacks, QStringLiteral("Stacks"));
    bind(cmbAdjType, QStringLiteral("AdjustType"));
    bind(memoActiveExpr, QStringLiteral("ActiveExpr"));
    bind(memoValueExpr, QStringLiteral("ValueExpr"));
}

void ModifierWindow::chkStayOnTopClick()
{
    tbMods->SetOnTop(chkStayOnTop->isChecked());
}
