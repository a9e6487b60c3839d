/*
 * Builds the Items page over one data source: a navigator, a grid of five columns, a status combo
 * and the Details and Modifiers buttons. The navigator's insert is turned into the item selection
 * dialog and then aborted, so a blank row is never added. The combo offers StatusCodes with each
 * code kept as item data, and choosing one writes that code into the current row's isActive field.
 * Details and Modifiers pass the same source on to the item editor and to the manager's modifier
 * editor.
 */
#include "qordesk/creatures/screens/RuleItemsPage.h"

#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/creatures/screens/CreatureScreenLinks.h"

#include "platform/db/EAbort.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/services/QORmanager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Controls = CreatureScreenControls;
}

RuleItemsPage::RuleItemsPage(TDataSource *items, QWidget *parent)
    : QWidget(parent)
    , m_items(items)
{
    setObjectName(QStringLiteral("tabItems"));
    auto *layout = new QVBoxLayout(this);
    navItems = new TDBNavigator(this);
    navItems->setObjectName(QStringLiteral("navItems"));
    navItems->SetDataSource(items);
    // New items come from the catalogue through the item selection dialog, never as blank rows.
    navItems->SetBeforeAction([items](TDBNavigator *, TNavigateBtn button) {
        if (button != TNavigateBtn::nbInsert)
            return;
        // A source without a data set hands the dialog a null data set.
        CreatureScreenLinks::selectItems(items ? items->DataSet() : nullptr);
        throw EAbort();
    });
    layout->addWidget(navItems);
    gridItems = Controls::grid(this, "gridItems", items,
        { { "isActive", "Active", 50 }, { "Qty", "Qty", 40 }, { "Name", "Name", 180 },
            { "TypeItem", "Type", 90 }, { "SubType", "Sub Type", 90 } });
    layout->addWidget(gridItems, 1);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Active"), this));
    cmbActive = new QComboBox(this);
    cmbActive->setObjectName(QStringLiteral("cmbActive"));
    // Item text is the code, two spaces, then the description, e.g. "C  Carried", with "C" as the
    // data; the order matches StatusCodes, so ChooseStatus can index the list directly.
    for (const auto &[code, description] : StatusCodes())
        cmbActive->addItem(code + QStringLiteral("  ") + description, code);
    // No entry is selected at first: the combo never follows the current row, it only writes.
    cmbActive->setCurrentIndex(-1);
    // activated fires only on a user's choice, not on setCurrentIndex, so the reset above writes
    // nothing.
    connect(cmbActive, &QComboBox::activated, this, [this](int index) { ChooseStatus(index); });
    row->addWidget(cmbActive);
    butDetails = Controls::button(QStringLiteral("Details"), "butDetails", this);
    butModifiers = Controls::button(QStringLiteral("Modifiers"), "butModifiers", this);
    row->addWidget(butDetails);
    row->addWidget(butModifiers);
    row->addStretch(1);
    layout->addLayout(row);
    connect(butDetails, &QPushButton::clicked, this, &RuleItemsPage::butDetailsClick);
    connect(butModifiers, &QPushButton::clicked, this, &RuleItemsPage::butModifiersClick);
}

const QList<std::pair<QString, QString>> &RuleItemsPage::StatusCodes()
{
    // Built once on the first call; its order fixes the combo's indexes.
    static const QList<std::pair<QString, QString>> codes {
        { QStringLiteral("C"), QStringLiteral("Carried") },
        { QStringLiteral("E"), QStringLiteral("Equippped (worn/held)") },
        { QStringLiteral("S"), QStringLiteral("Stored (elsewhere)") },
    };
    return codes;
}

void RuleItemsPage::ChooseStatus(int index)
{
    TDataSet *items = m_items ? m_items->DataSet() : nullptr;
    // Nothing is written without a source, with a closed or empty data set, or with an index
    // outside the list, such as -1.
    if (!items || !items->Active() || items->IsEmpty() || index < 0 || index >= StatusCodes().size())
        return;
    DataSetAction::run([&] {
        // DbEnsureEditable is made before the field is set, so the row is already being edited
        // when the write happens.
        DbEnsureEditable editable(items);
        items->FieldByName(QStringLiteral("isActive"))->SetAsString(StatusCodes().at(index).first);
    });
}

void RuleItemsPage::butDetailsClick()
{
    CreatureScreenLinks::editItem(m_items);
}

void RuleItemsPage::butModifiersClick()
{
    // Uses the same field names as the modifier windows' own commands.
    if (manager)
        manager->EditModifiers(QStringLiteral("Items"), m_items, QStringLiteral("Name"),
            QStringLiteral("Vars"), QStringLiteral("Desc"));
}
