/*
 * Lets the user build the current creature's list of racial templates. A grid shows the template
 * races from tabTemplates, and Add copies the highlighted race's name into the list box on the
 * right. Remove drops the selected entry, and Ok stores the whole list back into the creature
 * record. The list box starts from the creature's Templates field, split into names by
 * CreatureTemplateList::Names, and is the only state the buttons share. Execute builds the dialog
 * on the stack and reports whether it ended with Ok.
 */
#include "qordesk/creatures/screens/TformCreatureTemplates.h"

#include "qordesk/creatures/CreatureTemplateList.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/WidgetDialogs.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
using Controls = CreatureScreenControls;

// Collects the list box entries top to bottom, the order in which Store receives them; an empty
// list box gives an empty list.
QStringList listLines(const QListWidget &list)
{
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines.append(list.item(row)->text());
    return lines;
}
} // namespace

TformCreatureTemplates::TformCreatureTemplates(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formCreatureTemplates"));
    setWindowTitle(QStringLiteral("Set Creature Template(s)"));
    resize(480, 360);

    tabTemplates = Controls::table(this, "tabTemplates", "race", "name");
    // Only races marked both as in the source and as templates can be chosen in the grid.
    tabTemplates->SetFilter(QStringLiteral("(inSource = true) AND (isTemplate)"));
    tabTemplates->SetFiltered(true);
    dsTemplates = Controls::source(this, "dsTemplates", tabTemplates);

    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    grdTemplates = Controls::grid(this, "grdTemplates", dsTemplates, { { "Name", "Template", 180 } });
    lists->addWidget(grdTemplates, 1);
    auto *middle = new QVBoxLayout;
    butAdd = Controls::button(QStringLiteral("Add"), "butAdd", this);
    butRemove = Controls::button(QStringLiteral("Remove"), "butRemove", this);
    middle->addStretch();
    middle->addWidget(butAdd);
    middle->addWidget(butRemove);
    middle->addStretch();
    lists->addLayout(middle);
    lstTemplates = new QListWidget(this);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    lists->addWidget(lstTemplates, 1);
    layout->addLayout(lists, 1);
    auto *buttons = new QHBoxLayout;
    butOk = Controls::button(QStringLiteral("Ok"), "butOk", this);
    butCancel = Controls::button(QStringLiteral("Cancel"), "butCancel", this);
    butOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(butOk);
    buttons->addWidget(butCancel);
    layout->addLayout(buttons);

    // The list starts filled only when the creature table is open and on a record; otherwise it
    // starts empty.
    if (dmDb && dmDb->tabBeing->Active() && !dmDb->tabBeing->IsEmpty())
        lstTemplates->addItems(CreatureTemplateList::Names(
            dmDb->tabBeing->FieldByName(QStringLiteral("Templates"))->AsString()));
    if (lstTemplates->count() > 0)
        lstTemplates->setCurrentRow(0);
    if (dmDb)
        DataSetAction::run([this] { tabTemplates->Open(); });

    connect(butAdd, &QPushButton::clicked, this, &TformCreatureTemplates::butAddClick);
    connect(butRemove, &QPushButton::clicked, this, &TformCreatureTemplates::butRemoveClick);
    connect(butOk, &QPushButton::clicked, this, &TformCreatureTemplates::butOkClick);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TformCreatureTemplates::butAddClick()
{
    // Nothing is added when the template table is closed or has no row under the grid.
    if (!tabTemplates->Active() || tabTemplates->IsEmpty())
        return;
    QStringList names = listLines(*lstTemplates);
    const QString name = tabTemplates->FieldByName(QStringLiteral("Name"))->AsString();
    // When Add returns false the list box is left as it was; otherwise it is rebuilt from names
    // and the added name becomes the selected row.
    if (!CreatureTemplateList::Add(names, name))
        return;
    lstTemplates->clear();
    lstTemplates->addItems(names);
    lstTemplates->setCurrentRow(int(names.indexOf(name)));
}

void TformCreatureTemplates::butRemoveClick()
{
    // With no selected row currentRow() is -1, takeItem returns nullptr and the delete does
    // nothing.
    delete lstTemplates->takeItem(lstTemplates->currentRow());
}

void TformCreatureTemplates::butOkClick()
{
    // When the store fails the dialog stays open, so the list can be changed or cancelled; without
    // dmDb nothing is stored and the dialog still ends with Ok.
    if (dmDb && !DataSetAction::run([this] {
            CreatureTemplateList::Store(*dmDb->tabBeing, listLines(*lstTemplates));
        }))
        return;
    done(int(DialogResult::Ok));
}

bool TformCreatureTemplates::Execute()
{
    TformCreatureTemplates dialog;
    return WidgetDialogs::runModal(dialog, { DialogKind::Window, dialog.windowTitle(), QString(), QString() })
               .result
        == DialogResult::Ok;
}
