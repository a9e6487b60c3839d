/*
 * Item selection window that adds catalogue items (tabItems, shown through dsItems) as new records
 * of the dataset passed to Execute. Execute decides from the target's master table whether buying
 * is allowed, then runs the form modally. Add copies each selected catalogue row into the target,
 * with an optional unique-name prompt, effects dialog and item editor per item. Select Any
 * detaches the catalogue from its master source so every item is listed, and closing restores it.
 * While the window is open, the global itemVariables draws the current item's attributes into
 * gridDetails; the destructor and closeEvent take that grid back.
 */
#include "qordesk/creatures/screens/TformItemSelect.h"

#include "qordesk/creatures/screens/AttributeGrid.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/creatures/screens/ModalScreen.h"
#include "qordesk/creatures/screens/TformAddItemEffects.h"
#include "qordesk/creatures/screens/TformItem.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsDBGrid.h"
#include "qordesk/core/records/ItemVariables.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/creatures/CreatItemSelector.h"
#include "qordesk/creatures/ItemInstances.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Controls = CreatureScreenControls;

// The buy mode chosen last, for the run of the program.
int rememberedBuyMode = 1;

TDataSource *typesSource()
{
    return Controls::shared(&TdmAccessDb::dsItemTypes, dmDb ? dmDb->dsItemTypes : nullptr);
}

TDataSource *itemsSource()
{
    return Controls::shared(&TdmAccessDb::dsItems, dmDb ? dmDb->dsItems : nullptr);
}

TTable *catalogue()
{
    return dmDb ? dmDb->tabItems : nullptr;
}

// A single browse-only column at position 1, 150 wide unless the caller narrows it afterwards.
TtsDBGrid *listGrid(
    QWidget *parent, const char *name, TDataSource *source, const char *field, const char *heading)
{
    auto *grid = new TtsDBGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->SetDataSource(source);
    grid->InsertColumn(1, QLatin1String(field), QLatin1String(heading))->SetWidth(150);
    grid->SetGridMode(TtsGridMode::gmBrowse);
    return grid;
}

} // namespace

TformItemSelect::TformItemSelect(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formItemSelect"));
    setWindowTitle(QStringLiteral("Item Selection"));
    setWindowFlag(Qt::Window);
    resize(640, 460);
    TDataSource *items = itemsSource();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbSelect = new QORtoolbar(this);
    tbSelect->setObjectName(QStringLiteral("tbSelect"));
    for (const char *caption : { "Close", "Report:Groups.htm", "Help:tutorial/tutorial.html", "Filter" })
        tbSelect->addButton(QLatin1String(caption));
    // Shown as in the design; they do nothing yet.
    tbSelect->addAction(QStringLiteral("Show Modifiers"));
    tbSelect->addAction(QStringLiteral("Add Effects/Magic"));
    tbSelect->SetDataSource(items);
    tbSelect->SetDocked(false);
    layout->addWidget(tbSelect);

    auto *body = new QHBoxLayout;
    gridTypes = listGrid(this, "gridTypes", typesSource(), "Name", "Item Types");
    gridItems = listGrid(this, "gridItems", items, "Name", "Item");
    // Only the item grid allows several rows at once; butAddClick adds each selected row.
    gridItems->SetRowSelectMode(TtsRowSelectMode::rsMulti);
    gridTypes->Col(1)->SetWidth(100);
    gridTypes->setMinimumWidth(120);
    // The toolbar acts on the item grid, not on the types list.
    tbSelect->SetDataGrid(gridItems);
    body->addWidget(gridTypes, 1);
    body->addWidget(gridItems, 2);

    auto *detail = new QVBoxLayout;
    auto *fields = new QFormLayout;
    for (const auto &[field, caption] : { std::pair { "Name", "Name" }, std::pair { "Cost", "Cost" },
             std::pair { "Weight", "Weight" }, std::pair { "SubType", "SubType" } })
        fields->addRow(QLatin1String(caption),
            Controls::bound<TDBEdit>(
                this, QStringLiteral("ed") + QLatin1String(field), items, QLatin1String(field)));
    detail->addLayout(fields);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    gridDetails = new AttributeGrid(pages);
    gridDetails->setObjectName(QStringLiteral("gridDetails"));
    pages->addTab(gridDetails, QStringLiteral("Details"));
    pages->addTab(Controls::bound<TDBMemo>(pages, QStringLiteral("memDesc"), items, QStringLiteral("Desc")),
        QStringLiteral("Description"));
    detail->addWidget(pages, 1);

    auto *checks = new QHBoxLayout;
    chkAddMagic = new QCheckBox(QStringLiteral("Add Magic/Effects"), this);
    chkAddMagic->setObjectName(QStringLiteral("chkAddMagic"));
    chkBuy = new QCheckBox(QStringLiteral("Buy"), this);
    chkBuy->setObjectName(QStringLiteral("chkBuy"));
    chkShowDetails = new QCheckBox(QStringLiteral("Show Details"), this);
    chkShowDetails->setObjectName(QStringLiteral("chkShowDetails"));
    // Details start on, so by default each added item also opens the item editor.
    chkShowDetails->setChecked(true);
    chkSelectAny = new QCheckBox(QStringLiteral("Select Any"), this);
    chkSelectAny->setObjectName(QStringLiteral("chkSelectAny"));
    for (QCheckBox *box : { chkSelectAny, chkAddMagic, chkBuy, chkShowDetails })
        checks->addWidget(box);
    detail->addLayout(checks);
    auto *actions = new QHBoxLayout;
    cmbBuyMode = new QComboBox(this);
    cmbBuyMode->setObjectName(QStringLiteral("cmbBuyMode"));
    // Index 0 is No Cost and 1 is Pay for Items, so the remembered mode starts at paying.
    cmbBuyMode->addItems({ QStringLiteral("No Cost"), QStringLiteral("Pay for Items") });
    butModifiers = Controls::button(QStringLiteral("Modifiers"), "butModifiers", this);
    butAdd = Controls::button(QStringLiteral("Add  Item(s)"), "butAdd", this);
    butAdd->setDefault(true);
    actions->addWidget(cmbBuyMode);
    actions->addStretch();
    actions->addWidget(butModifiers);
    actions->addWidget(butAdd);
    detail->addLayout(actions);
    body->addLayout(detail, 3);
    layout->addLayout(body, 1);

    // The main window's item variables show the current item's typed attributes here while open.
    if (itemVariables) {
        itemVariables->SetGrid(gridDetails);
        itemVariables->CurrentType.clear();
        itemVariables->Reload();
    }

    connect(butAdd, &QPushButton::clicked, this, &TformItemSelect::butAddClick);
    connect(chkSelectAny, &QCheckBox::clicked, this, &TformItemSelect::chkSelectAnyClick);
    // The mode is remembered only while the box is enabled, which Execute allows for creature
    // targets only; its own setCurrentIndex calls do not emit activated.
    connect(cmbBuyMode, &QComboBox::activated, this, [this](int index) {
        if (cmbBuyMode->isEnabledTo(this))
            rememberedBuyMode = index;
    });
    // A double-click on either list opens the multi-select item picker aimed at the same target.
    gridTypes->SetOnDblClick([this](TtsCustomGrid *) { listSelectItems(); });
    gridItems->SetOnDblClick([this](TtsCustomGrid *) { listSelectItems(); });
}

TformItemSelect::~TformItemSelect()
{
    // The grid is taken back only if itemVariables still draws into this form's grid, so a grid
    // another screen claimed later stays where it is.
    if (itemVariables && itemVariables->Grid() == gridDetails)
        itemVariables->SetGrid(nullptr);
}

int TformItemSelect::Execute(TDataSet *target)
{
    // Obtained without showing: shown and hidden again at once, the window lost its place above a
    // stay-on-top caller (or stayed unmapped) while it held the whole program modal.
    auto *form = qobject_cast<TformItemSelect *>(
        ScreenService::ShowScreen(QStringLiteral("TformItemSelect"), false, false, QString()));
    // Without the screen, 0 is returned and nothing is added.
    if (!form)
        return 0;
    form->m_target = target;
    const auto *table = qobject_cast<const TTable *>(target);
    const TDataSource *master = table ? table->MasterSource() : nullptr;
    const auto *owner = master ? qobject_cast<const TTable *>(master->DataSet()) : nullptr;
    // The creature table, named with or without its extension.
    const bool creature = owner
        && owner->TableName().section(u'.', 0, 0).compare(QLatin1String("being"), Qt::CaseInsensitive) == 0;
    // Only a creature pays for its items.
    if (creature) {
        form->cmbBuyMode->setEnabled(true);
        form->cmbBuyMode->setCurrentIndex(rememberedBuyMode);
    } else {
        // Other owners are held at No Cost, and the disabled box keeps that choice out of
        // rememberedBuyMode.
        form->cmbBuyMode->setCurrentIndex(0);
        form->cmbBuyMode->setEnabled(false);
    }
    const std::optional<DialogResult> decided = ModalScreen::Run(*form, QStringLiteral("TformItemSelect"));
    // An empty result from ModalScreen::Run counts as Ok.
    return decided ? int(*decided) : int(DialogResult::Ok);
}

void TformItemSelect::butAddClick()
{
    TTable *items = catalogue();
    // Adding needs a target and a non-empty, active catalogue; otherwise the button does nothing.
    if (!m_target || !items || !items->Active() || items->IsEmpty())
        return;
    bool editorOpened = false;
    const QList<TBookmark> chosen = gridItems->SelectedBookmarks();
    // With no rows selected, the current catalogue row is added; otherwise the cursor visits each
    // selected row, and each is added in turn.
    if (chosen.isEmpty()) {
        addOne(editorOpened);
    } else {
        for (const TBookmark &row : chosen) {
            items->GotoBookmark(row);
            addOne(editorOpened);
        }
    }
    // The editor opened for added items is closed once at the end rather than after each item.
    if (editorOpened && formItem)
        formItem->close();
    gridItems->ResetRowSelection();
}

bool TformItemSelect::addOne(bool &editorOpened)
{
    TDataSet &target = *m_target;
    TTable &items = *catalogue();
    // The editor is bound to the target table's partner source, not to the target itself; with no
    // partner, no editor is shown.
    auto *targetTable = qobject_cast<QorTable *>(m_target.data());
    TDataSource *partner = targetTable ? targetTable->PartnerDataSource() : nullptr;
    try {
        // A record the target is already inserting is filled in place; any other state appends a
        // new one.
        if (target.State() != TDataSetState::dsInsert)
            target.Append();
        ItemInstances::FillFromCatalogue(target, items, QStringLiteral(":ID:OwnerCreatID:"));
        QString name = items.FieldByName(QStringLiteral("Name"))->AsString();
        if (ItemInstances::IsUniqueName(name)) {
            // A cancelled prompt keeps the catalogue name; only unique items have their Name
            // written here.
            if (const std::optional<QString> answer = Dialogs::inputText(
                    QStringLiteral("Enter Name"), QStringLiteral("Name of unique Item?"), name))
                name = *answer;
            target.FieldByName(QStringLiteral("Name"))->SetAsString(name);
        }
        // OrigName and CostOrig are set only on targets that have them.
        auto set = [&target](const char *field, const QVariant &value) {
            if (TField *found = target.FindField(QLatin1String(field)))
                found->SetValue(value);
        };
        set("OrigName", name);
        set("CostOrig", qint64(items.FieldByName(QStringLiteral("Cost"))->AsFloat()));
        if (chkAddMagic->isChecked())
            ShowItemEffects(&target);
        if (chkShowDetails->isChecked() && partner) {
            if (auto *editor = qobject_cast<TformItem *>(
                    ScreenService::ShowScreen(QStringLiteral("TformItem"), false, false, QString()))) {
                editorOpened = true;
                editor->SetItemSource(partner);
                // The editor runs modally with its navigator hidden and is freed when closed.
                editor->ShowModalItem(true, true);
            }
        }
        // The editor may already have posted the record, so Post runs only if it is still in edit
        // or insert state.
        if (target.State() != TDataSetState::dsBrowse)
            target.Post();
        return true;
    } catch (const std::exception &) {
        // A failed add cancels the pending record and reports it; butAddClick goes on to the next
        // selected row.
        if (target.State() != TDataSetState::dsBrowse)
            target.Cancel();
        HostDialogs::Message(QStringLiteral("Couldn't add record. Already Exists?"));
        return false;
    }
}

void TformItemSelect::listSelectItems()
{
    if (!m_target)
        return;
    CreatItemSelector selector;
    selector.Caption = QStringLiteral("Select Items");
    selector.TableName = QStringLiteral("items.db");
    selector.Columns = QStringLiteral("Name;TypeItem;SubType");
    selector.ColumnWidths = QStringLiteral("100;40;50");
    selector.IndexFields = QStringLiteral("Name");
    selector.MultiSelect = true;
    // With Select Any on, the picker is filtered by inSource; otherwise it gets no filter.
    selector.Filter = chkSelectAny->isChecked() ? QStringLiteral("inSource") : QString();
    selector.Target = m_target;
    selector.Execute();
}

void TformItemSelect::chkSelectAnyClick()
{
    TTable *items = catalogue();
    if (!items)
        return;
    if (chkSelectAny->isChecked()) {
        // The master is saved only if there is one, so turning the box on twice cannot overwrite
        // the saved link with null.
        if (items->MasterSource()) {
            m_savedMaster = items->MasterSource();
            items->SetMasterSource(nullptr);
        }
        gridTypes->hide();
    } else {
        // Unchecking restores the saved master, so the catalogue follows the types list again.
        if (m_savedMaster)
            items->SetMasterSource(qobject_cast<TDataSource *>(m_savedMaster.data()));
        m_savedMaster = nullptr;
        gridTypes->show();
    }
}

void TformItemSelect::closeEvent(QCloseEvent *event)
{
    // The catalogue gets its master back before the window goes, so the next Execute starts with
    // the types list working.
    if (chkSelectAny->isChecked()) {
        chkSelectAny->setChecked(false);
        chkSelectAnyClick();
    }
    if (itemVariables && itemVariables->Grid() == gridDetails)
        itemVariables->SetGrid(nullptr);
    // The form is hidden, not freed, so Execute finds it again next time.
    ScreenService::CloseAction action = ScreenService::CloseAction::Hide;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
