/*
 * Edits the item catalogue in a rule-table editor whose list page pairs the item types with the
 * catalogue items on the shared item sources. The Details, Vars and Expr pages edit the current
 * item, "Modifiers" opens the item modifiers and "Copy" appends a duplicate of the current item. A
 * second data source on the item types watches for a move to another type and writes that type's
 * name into the configuration record's ItemFilter. The global formItems points at the live editor
 * while it exists.
 */
#include "qordesk/creatures/screens/TformItems.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "qordesk/core/data/DSdef.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/records/ItemVariables.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

// The constructor sets this; the forget callback or the destructor clears it.
TformItems *formItems = nullptr;

namespace {
using Controls = CreatureScreenControls;
}

TformItems::TformItems(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formItems"), QStringLiteral("Items"),
        Controls::shared(&TdmAccessDb::dsItems, dmDb ? dmDb->dsItems : nullptr), parent)
{
    formItems = this;
    setForget([] { formItems = nullptr; });
    addToolbarButtons({ "Close", "Dock", "Help:tutorial/MntItems.html", "Filter", "Modifiers:Item" });
    TDataSource *types = Controls::shared(&TdmAccessDb::dsItemTypes, dmDb ? dmDb->dsItemTypes : nullptr);

    auto *list = new QSplitter(pages);
    list->setObjectName(QStringLiteral("tabList"));
    gridTypes = Controls::grid(list, "gridTypes", types, { { "Name", "Item Type", 140 } });
    gridCatalogue = Controls::grid(list, "gridCatalogue", MainSource(),
        { { "Name", "Name", 200 }, { "SubType", "Sub Type", 100 }, { "Weight", "Weight", 60 },
            { "Cost", "Cost", 70 } });
    list->addWidget(gridTypes);
    list->addWidget(gridCatalogue);
    // The catalogue grid takes any extra width, while the types grid keeps its own.
    list->setStretchFactor(1, 1);
    // The catalogue grid serves as both the editor's list grid and the toolbar's grid, so both
    // navigate the main item source.
    setListGrid(gridCatalogue);
    tbEditor->SetDataGrid(gridCatalogue);
    pages->addTab(list, QStringLiteral("List"));
    addFieldsPage(QStringLiteral("Details"),
        { { "Name", "Name" }, { "TypeItem", "Type" }, { "SubType", "Sub Type" },
            { "Weight", "Weight", Control::Number }, { "Cost", "Cost", Control::Number },
            { "Source", "Source" }, { "IsWeapon", "Is Weapon", Control::Check },
            { "Desc", "Description", Control::Memo } });
    gridItems
        = addVariablesGrid(addMemoPage(QStringLiteral("Vars"), "Vars", true), itemVariables, "gridItems");
    addMemoPage(QStringLiteral("Expr"), "Expr", true);
    butModifiers = addButton(QStringLiteral("Modifiers"), "butModifiers");
    connect(butModifiers, &QPushButton::clicked, this, [this] { EditModifiers(QStringLiteral("Items")); });
    butCopy = addButton(QStringLiteral("Copy"), "butCopy");
    // The copy runs through DataSetAction::run, as the other data changes in these screens do.
    connect(butCopy, &QPushButton::clicked, this, [this] { DataSetAction::run([this] { butCopyClick(); }); });

    // A source of its own on the item types, so the shared one keeps its handlers.
    m_typeWatch = Controls::source(this, "dsTypeWatch", types ? types->DataSet() : nullptr);
    m_typeWatch->SetOnDataChange([this](TDataSource *, TField *field) {
        // A change that carries no field is taken here as a move to another type record rather
        // than an edit of one field; only such a change updates the filter.
        if (!field)
            DataSetAction::run([this] { itemTypeChanged(); });
    });
    ApplyDeveloperMode();
}

TformItems::~TformItems()
{
    // Removes the handler so that a later change of the item types cannot call into this destroyed
    // object.
    if (m_typeWatch)
        m_typeWatch->SetOnDataChange(nullptr);
    // Only the registered instance clears the global, so a newer editor's pointer survives.
    if (formItems == this)
        formItems = nullptr;
}

void TformItems::itemTypeChanged()
{
    TDataSet *types = m_typeWatch->DataSet();
    TDataSet *config = dmDb ? dmDb->tabConfig : nullptr;
    if (!types || !types->Active() || types->IsEmpty() || !config || !config->Active() || config->IsEmpty())
        return;
    const QString name = types->FieldByName(QStringLiteral("Name"))->AsString();
    TField *filter = config->FieldByName(QStringLiteral("ItemFilter"));
    // Writes only on a real change, so moving among the types never puts the configuration record
    // into edit just to store the same name.
    if (filter->AsString() == name)
        return;
    DbEnsureEditable editable(config);
    filter->SetAsString(name);
}

void TformItems::butCopyClick()
{
    TDataSet *items = MainSource() ? MainSource()->DataSet() : nullptr;
    if (!items || !items->Active())
        return;
    // The refresh comes first, so the copy takes the stored values and a catalogue emptied
    // elsewhere is caught below.
    items->Refresh();
    if (items->IsEmpty())
        return;
    DSdef copy(items, DSdef::LoadCurrent, QStringLiteral(":ID:"));
    copy.AppendRecords();
}
