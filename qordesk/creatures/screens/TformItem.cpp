/*
 * Item editor that works on whichever item table a caller hands it through SetItemSource. Until
 * then its source ds follows tabItemInst. m_variables fills the attribute grid from the record's
 * Vars and writes the grid back on save. The ds data-change hook keeps the Active drop-down in
 * step and reloads the grid only when the shown ID:Qty key changes. It skips that reload when the
 * key changed on the same item while grid edits are unsaved. The size and effects dialogs go
 * through runVarsDialog so that grid edits and dialog writes do not overwrite each other. The
 * static grid-popup helpers load a caller's selected rows into the transfer window and pop up the
 * Give To menu; formItem points at the live editor.
 */
#include "qordesk/creatures/screens/TformItem.h"

#include "qordesk/creatures/screens/AttributeGrid.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/creatures/screens/ModalScreen.h"
#include "qordesk/creatures/screens/TformAddItemEffects.h"
#include "qordesk/creatures/screens/TformItemSelect.h"
#include "qordesk/creatures/screens/TformItemSize.h"
#include "qordesk/creatures/screens/TformItemTransfer.h"

#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TformItem *formItem = nullptr;

namespace {

using Controls = CreatureScreenControls;

// The letters isActive holds, in the order of the drop-down.
const QString activeLetters = QStringLiteral("CES");

} // namespace

TformItem::TformItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formItem"));
    setWindowTitle(QStringLiteral("Selected Item"));
    setWindowFlag(Qt::Window);
    resize(520, 460);
    formItem = this;
    ds = new TDataSource(this);
    ds->setObjectName(QStringLiteral("ds"));
    // tabItemInst is only the starting dataset; SetItemSource later rebinds ds to the caller's
    // table.
    if (dmDb)
        ds->SetDataSet(dmDb->tabItemInst);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbItem = new QORtoolbar(this);
    tbItem->setObjectName(QStringLiteral("tbItem"));
    QAction *closeButton = tbItem->addAction(QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("tbClose"));
    QAction *modifiers = tbItem->addAction(QStringLiteral("Modifiers"));
    modifiers->setObjectName(QStringLiteral("tbModifiers"));
    tbItem->addButton(QStringLiteral("Help:tutorial/MntItems.html"));
    tbItem->addWidget(new QLabel(QStringLiteral(" Item "), tbItem));
    nav = new TDBNavigator(tbItem);
    nav->setObjectName(QStringLiteral("nav"));
    nav->SetDataSource(ds);
    tbItem->addWidget(nav);
    tbItem->SetDataSource(ds);
    tbItem->SetDocked(false);
    tbItem->SetOnTop(true);
    layout->addWidget(tbItem);

    auto *head = new QGridLayout;
    head->setContentsMargins(6, 4, 6, 0);
    head->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    head->addWidget(
        Controls::bound<TDBEdit>(this, QStringLiteral("edName"), ds, QStringLiteral("Name")), 0, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Type"), this), 1, 0);
    head->addWidget(
        Controls::bound<TDBEdit>(this, QStringLiteral("edType"), ds, QStringLiteral("TypeItem")), 1, 1);
    head->addWidget(new QLabel(QStringLiteral("SubType"), this), 1, 2);
    head->addWidget(
        Controls::bound<TDBEdit>(this, QStringLiteral("edSubType"), ds, QStringLiteral("SubType")), 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Active"), this), 2, 0);
    cmbActive = new QComboBox(this);
    cmbActive->setObjectName(QStringLiteral("cmbActive"));
    // The order must match activeLetters ("CES"): index 0 is C, 1 is E and 2 is S, and both
    // showActive and cmbActiveChange convert through that string.
    cmbActive->addItems({ QStringLiteral("Carried"), QStringLiteral("Equipped"), QStringLiteral("Stored") });
    head->addWidget(cmbActive, 2, 1);
    butFunc = Controls::button(QStringLiteral("Item Functions"), "butFunc", this);
    head->addWidget(butFunc, 2, 3);
    layout->addLayout(head);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    auto *details = new QWidget(pages);
    auto *detailLayout = new QVBoxLayout(details);
    gridVars = new AttributeGrid(details);
    gridVars->setObjectName(QStringLiteral("gridVars"));
    detailLayout->addWidget(gridVars, 1);
    auto *figures = new QHBoxLayout;
    auto *weapon
        = Controls::bound<TDBCheckBox>(details, QStringLiteral("chkWeapon"), ds, QStringLiteral("IsWeapon"));
    weapon->setText(QStringLiteral("Weapon"));
    figures->addWidget(weapon);
    // The caption names the edit (edWeight, edCost, edQty) and the field binds it, so the
    // lowercase weight field still gets an edit named edWeight.
    for (const auto &[field, caption] :
        { std::pair { "weight", "Weight" }, std::pair { "Cost", "Cost" }, std::pair { "Qty", "Qty" } }) {
        figures->addWidget(new QLabel(QLatin1String(caption), details));
        auto *edit = Controls::bound<TDBEdit>(
            details, QStringLiteral("ed") + QLatin1String(caption), ds, QLatin1String(field));
        edit->setMaximumWidth(80);
        figures->addWidget(edit);
    }
    BitBtn1 = Controls::button(QStringLiteral("Save Edits"), "BitBtn1", details);
    figures->addStretch();
    figures->addWidget(BitBtn1);
    detailLayout->addLayout(figures);
    pages->addTab(details, QStringLiteral("Details"));
    pages->addTab(Controls::bound<TDBMemo>(pages, QStringLiteral("memDesc"), ds, QStringLiteral("desc")),
        QStringLiteral("Description"));
    auto *magic = new QWidget(pages);
    auto *magicLayout = new QVBoxLayout(magic);
    butItemEffects = Controls::button(QStringLiteral("Set Magic/Effects"), "butItemEffects", magic);
    magicLayout->addWidget(butItemEffects);
    auto *effects
        = Controls::bound<TDBMemo>(magic, QStringLiteral("memEffects"), ds, QStringLiteral("Effects"));
    effects->setReadOnly(true);
    magicLayout->addWidget(effects, 1);
    pages->addTab(magic, QStringLiteral("Magic/Effects"));
    // Tab 2 is Magic/Effects; it stays hidden, and the same dialog is reached from the Item
    // Functions menu's Magic Effects entry.
    pages->setTabVisible(2, false);
    auto *other = new QWidget(pages);
    auto *otherLayout = new QFormLayout(other);
    auto *origin = Controls::bound<TDBLookupComboBox>(
        other, QStringLiteral("cmbOrigin"), ds, QStringLiteral("OriginItemID"));
    origin->SetListSource(
        Controls::shared(&TdmAccessDb::dsItemsLookup, dmDb ? dmDb->dsItemsLookup : nullptr));
    origin->SetKeyField(QStringLiteral("ID"));
    origin->SetListField(QStringLiteral("Name"));
    otherLayout->addRow(QStringLiteral("Source Item"), origin);
    auto *id = Controls::bound<TDBEdit>(other, QStringLiteral("edID"), ds, QStringLiteral("ID"));
    id->hide();
    pages->addTab(other, QStringLiteral("Other"));
    pages->addTab(Controls::bound<TDBMemo>(pages, QStringLiteral("memVars"), ds, QStringLiteral("Vars")),
        QStringLiteral("Vars"));
    pages->addTab(Controls::bound<TDBMemo>(pages, QStringLiteral("memExpr"), ds, QStringLiteral("Expr")),
        QStringLiteral("Expr"));
    const bool developer = manager && manager->DeveloperMode();
    // Tabs 4 and 5 are Vars and Expr, counted in the order the tabs were added above, so inserting
    // a tab earlier shifts these indices.
    pages->setTabVisible(4, developer);
    pages->setTabVisible(5, developer);
    layout->addWidget(pages, 1);

    itemMenu = new QMenu(this);
    itemMenu->setObjectName(QStringLiteral("itemMenu"));
    QAction *view = itemMenu->addAction(QStringLiteral("View"));
    QMenu *giveTo = itemMenu->addMenu(QStringLiteral("Give To"));
    actCreature = giveTo->addAction(QStringLiteral("Creature"));
    actCreature->setObjectName(QStringLiteral("Creature1"));
    actLocation = giveTo->addAction(QStringLiteral("Location"));
    actLocation->setObjectName(QStringLiteral("Location1"));
    funcMenu = new QMenu(this);
    funcMenu->setObjectName(QStringLiteral("funcMenu"));
    QMenu *active = funcMenu->addMenu(QStringLiteral("&Active State"));
    for (const char *state : { "&Carried", "&Equipped", "&Stored" })
        active->addAction(QLatin1String(state));
    active->menuAction()->setVisible(false);
    actMagicEffects = funcMenu->addAction(QStringLiteral("&Magic Effects"));
    actSetSize = funcMenu->addAction(QStringLiteral("&Set Size"));

    connect(closeButton, &QAction::triggered, this, &TformItem::tbCloseClick);
    connect(modifiers, &QAction::triggered, this, &TformItem::tbModifiersClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TformItem::BitBtn1Click);
    connect(butItemEffects, &QPushButton::clicked, this, &TformItem::butItemEffectsClick);
    connect(actMagicEffects, &QAction::triggered, this, &TformItem::butItemEffectsClick);
    connect(actSetSize, &QAction::triggered, this, &TformItem::menuSetSize);
    // The functions menu opens where the mouse is, not under the button.
    connect(butFunc, &QPushButton::clicked, this, [this] { funcMenu->popup(QCursor::pos()); });
    connect(view, &QAction::triggered, this, [this] {
        show();
        raise();
    });
    connect(actCreature, &QAction::triggered, this, &TformItem::Creature1Click);
    connect(actLocation, &QAction::triggered, this, &TformItem::Location1Click);
    connect(cmbActive, &QComboBox::activated, this, &TformItem::cmbActiveChange);
    // Only Insert is diverted: navClick cancels the blank record the navigator started, if there
    // is one, and opens item selection in its place.
    nav->SetOnClick([this](TDBNavigator *, TNavigateBtn button) {
        if (button == TNavigateBtn::nbInsert)
            navClick();
    });
    // The ID or the quantity shown changed: another record, or an edit of either.
    ds->SetOnDataChange([this](TDataSource *, TField *) {
        // The drop-down is refreshed on every change, cheap as it is; the grid is reloaded only on
        // a change of key.
        showActive();
        const QString shown = shownKey();
        if (shown == m_shownKey)
            return;
        // A quantity typed on the same item must not throw away grid edits not yet saved.
        const bool sameItem
            = shown.section(QLatin1Char(':'), 0, 0) == m_shownKey.section(QLatin1Char(':'), 0, 0);
        // The key is taken even when the reload is skipped, so a later change back to the same key
        // does not reload either.
        m_shownKey = shown;
        if (!(sameItem && m_variables.Modified))
            edIDChange();
    });

    // edIDChange ignores every call made before this point, including data changes fired while the
    // widgets were being bound to ds.
    m_constructed = true;
    edIDChange();
    // The transfer window waits, empty, for items given from the item menu.
    if (auto *transfer = qobject_cast<TformItemTransfer *>(
            ScreenService::ShowScreen(QStringLiteral("TformItemTransfer"), false, false, QString())))
        transfer->ClearItems();
    ReleaseOnClose = true;
}

TformItem::~TformItem()
{
    if (formItem == this)
        formItem = nullptr;
}

// The transfer window is fetched through ScreenService on every call rather than kept; the result
// is null when that screen is not a TformItemTransfer.
TformItemTransfer *TformItem::Transfer() const
{
    return qobject_cast<TformItemTransfer *>(
        ScreenService::ShowScreen(QStringLiteral("TformItemTransfer"), false, false, QString()));
}

void TformItem::firstUse(TDataSet *varsDataSet)
{
    // Category, type field and grid are set up once; the data source and the Vars dataset are set
    // again by each caller, since they follow the current item table.
    if (m_variablesSetUp)
        return;
    m_variablesSetUp = true;
    m_variables.Category = QStringLiteral("Items");
    m_variables.TypeField = QStringLiteral("TypeItem");
    m_variables.SetGrid(gridVars);
    m_variables.SetDataSource(m_itemSource);
    m_variables.SetVarsField(varsDataSet);
}

void TformItem::SetItemSource(TDataSource *source)
{
    // A null source leaves ds with no dataset, which shownKey and showActive treat as no record.
    ds->SetDataSet(source ? source->DataSet() : nullptr);
    m_itemSource = source;
    if (source) {
        m_variables.SetDataSource(source);
        firstUse(source->DataSet());
        m_variables.SetDataSource(source);
    } else {
        m_variables.SetDataSource(nullptr);
    }
    // Attributes load before values, so values have rows to go into.
    m_variables.LoadAttributes();
    m_variables.LoadValues();
    // The key is stored for the new record, so the data change that rebinding caused does not load
    // the grid a second time.
    m_shownKey = shownKey();
    showActive();
}

void TformItem::ShowModalItem(bool hideNavigator, bool releaseOnClose)
{
    // releaseOnClose decides in closeEvent whether closing frees the editor through ScreenService;
    // hideNavigator keeps the user on the one record the caller chose.
    ReleaseOnClose = releaseOnClose;
    nav->setVisible(!hideNavigator);
    tbItem->SetDocked(false);
    ModalScreen::Run(*this, QStringLiteral("TformItem"));
}

void TformItem::edIDChange()
{
    if (!m_constructed)
        return;
    // Vars are read from the caller's item table when there is one, otherwise from tabItemInst,
    // matching what ds was given.
    TDataSet *varsDataSet = m_itemSource ? m_itemSource->DataSet() : (dmDb ? dmDb->tabItemInst : nullptr);
    m_variables.SetVarsField(varsDataSet);
    firstUse(varsDataSet);
    m_variables.Reload();
    m_shownKey = shownKey();
}

// The key is "ID:Qty", for example "12:3"; an empty dataset gives an empty key, and a missing
// field leaves its side empty, as in "12:".
QString TformItem::shownKey() const
{
    const TDataSet *item = ds->DataSet();
    if (!item || !item->Active() || item->IsEmpty())
        return QString();
    const TField *id = item->FindField(QStringLiteral("ID"));
    const TField *qty = item->FindField(QStringLiteral("Qty"));
    return (id ? id->AsString() : QString()) + QLatin1Char(':') + (qty ? qty->AsString() : QString());
}

void TformItem::showActive()
{
    TDataSet *item = ds->DataSet();
    const TField *field
        = item && item->Active() && !item->IsEmpty() ? item->FindField(QStringLiteral("isActive")) : nullptr;
    // Only the first letter counts, in either case: "equipped" gives "E", index 1. No field, or a
    // letter not in "CES", gives -1, which clears the drop-down's selection.
    const qsizetype index = field ? activeLetters.indexOf(field->AsString().left(1).toUpper()) : -1;
    cmbActive->setCurrentIndex(int(index));
}

void TformItem::cmbActiveChange(int index)
{
    TDataSet *item = ds->DataSet();
    // An index outside "CES" or no current record writes nothing.
    if (!item || !item->Active() || item->IsEmpty() || index < 0 || index >= activeLetters.size())
        return;
    // The drop-down shows words; the record keeps the letter the rules read.
    DataSetAction::run([item, index] {
        DbEnsureEditable editable(item);
        item->FieldByName(QStringLiteral("isActive"))->SetAsString(activeLetters.mid(index, 1));
    });
}

bool TformItem::saveItem()
{
    // The grid's edits go into the memo, and the record is posted with whatever else was typed: an edit
    // left pending would be lost by a crash before the next post.
    return DataSetAction::run([this] {
        m_variables.Save();
        TDataSet *item = ds ? ds->DataSet() : nullptr;
        // Post is called only in edit or insert state; a record already in browse state needs
        // nothing beyond the grid's save.
        if (item && (item->State() == TDataSetState::dsEdit || item->State() == TDataSetState::dsInsert))
            item->Post();
    });
}

void TformItem::BitBtn1Click()
{
    saveItem();
}

void TformItem::tbCloseClick()
{
    // A save that fails keeps the window open, so the edits are not dropped with it.
    if (saveItem())
        close();
}

void TformItem::tbModifiersClick()
{
    // Modifiers need a caller's item table; the editor's default tabItemInst binding is not
    // enough.
    if (manager && m_itemSource)
        manager->EditModifiers(QStringLiteral("Item"), m_itemSource, QStringLiteral("Name"),
            QStringLiteral("Vars"), QStringLiteral("Desc"));
}

void TformItem::butItemEffectsClick()
{
    if (TDataSet *item = ds->DataSet())
        runVarsDialog([item] { ShowItemEffects(item); });
}

void TformItem::runVarsDialog(const std::function<void()> &dialog)
{
    // The size and effects dialogs write the item's Vars themselves: the grid's own edits go in first,
    // and afterwards the grid shows what the dialog stored, or the editor's next save would write its
    // old rows over it.
    if (m_variables.Modified && !DataSetAction::run([this] { m_variables.Save(); }))
        return;
    dialog();
    // Modified is cleared after the reload because the grid now matches what the dialog stored.
    m_variables.Reload();
    m_variables.Modified = false;
}

void TformItem::navClick()
{
    TDataSet *item = ds->DataSet();
    if (!item)
        return;
    // A pending insert is cancelled first, so item selection does not find a blank record
    // half-added.
    if (item->State() == TDataSetState::dsInsert)
        item->Cancel();
    TformItemSelect::Execute(item);
}

void TformItem::menuSetSize()
{
    // Setting the size needs the caller's item table; TformItemSize gets both that source and the
    // editor's variables.
    if (!m_itemSource)
        return;
    runVarsDialog([this] {
        TformItemSize size(this);
        size.SetSource(m_itemSource, &m_variables);
        size.Execute();
    });
}

void TformItem::Creature1Click()
{
    // Both Give To entries hand the transfer window the same item source; the flag is true for a
    // creature target and false for a location.
    if (TformItemTransfer *transfer = Transfer())
        transfer->Setup(
            m_itemSource, Controls::shared(&TdmAccessDb::dsBeing, dmDb ? dmDb->dsBeing : nullptr), true);
}

void TformItem::Location1Click()
{
    if (TformItemTransfer *transfer = Transfer())
        transfer->Setup(m_itemSource,
            Controls::shared(&TdmAccessDb::dsMapLocCurr, dmDb ? dmDb->dsMapLoc : nullptr), false);
}

TformItem *TformItem::TakeGridItems(QWidget *control)
{
    // The editor is fetched without showing it; null here means no menu can be offered.
    auto *editor = qobject_cast<TformItem *>(
        ScreenService::ShowScreen(QStringLiteral("TformItem"), false, false, QString()));
    if (!editor)
        return nullptr;
    auto *grid = qobject_cast<TtsDBGrid *>(control);
    // A control that is not a data grid with a dataset still gets the editor back, but nothing is
    // loaded into the transfer window.
    if (!grid || !grid->DataSource() || !grid->DataSource()->DataSet())
        return editor;
    editor->SetItemSource(grid->DataSource());
    TDataSet &items = *grid->DataSource()->DataSet();
    QList<int> ids;
    if (items.Active() && !items.IsEmpty()) {
        QList<TBookmark> rows = grid->SelectedBookmarks();
        // With no rows selected, only the current row's ID is given; otherwise each selected row's
        // ID is read in turn.
        if (rows.isEmpty()) {
            ids.append(items.FieldByName(QStringLiteral("ID"))->AsInteger());
        } else {
            const TBookmark current = items.GetBookmark();
            for (const TBookmark &row : rows) {
                items.GotoBookmark(row);
                ids.append(items.FieldByName(QStringLiteral("ID"))->AsInteger());
            }
            // The cursor returns to the row that was current, since the walk through the bookmarks
            // moved it.
            items.GotoBookmark(current);
        }
    }
    // SetItems refuses a list above TformItemTransfer::MaxItems; the notice says so, and null
    // stops ShowGridPopup from opening the menu.
    if (TformItemTransfer *transfer = editor->Transfer(); transfer && !transfer->SetItems(ids)) {
        Dialogs::notice(
            QStringLiteral("At most %1 items can be given at once.").arg(TformItemTransfer::MaxItems));
        return nullptr;
    }
    return editor;
}

void TformItem::ShowGridPopup(QWidget *control, Qt::MouseButton button, int x, int y)
{
    if (button != Qt::RightButton)
        return;
    // x and y are in the control's coordinates, so they are mapped to the screen before the popup
    // opens.
    if (TformItem *editor = TakeGridItems(control))
        editor->itemMenu->popup(control->mapToGlobal(QPoint(x, y)));
}

void TformItem::closeEvent(QCloseEvent *event)
{
    // A released editor is freed through ScreenService rather than only hidden.
    if (ReleaseOnClose) {
        ScreenService::CloseAction action = ScreenService::CloseAction::Free;
        ScreenService::CloseScreen(action, formItem);
        event->accept();
        return;
    }
    event->accept();
}
