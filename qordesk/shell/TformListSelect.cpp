/*
 * Builds the pick-one-line dialog, a list above a Select/Cancel button row, and keeps the first
 * instance made in the global `formListSelect` until that instance is destroyed. A double-click or
 * Select ends the modal run that Execute started; Select on an empty list ends it as Cancel.
 */
#include "qordesk/shell/TformListSelect.h"

#include "platform/sys/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TformListSelect *formListSelect = nullptr;

TformListSelect::TformListSelect(QWidget *parent)
    : ProgramDialog(QStringLiteral("formListSelect"), QStringLiteral("Select"), parent)
{
    resize(247, 214);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    QHBoxLayout *buttons
        = makeButtonRow(butSelect, QStringLiteral("butSelect"), QStringLiteral("Select"), butCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);

    connect(list, &QListWidget::itemDoubleClicked, this, &TformListSelect::listDblClick);
    connect(butSelect, &QPushButton::clicked, this, &TformListSelect::butSelectClick);
    // Only the first dialog made claims the global; any later one leaves it pointing at the first.
    if (!formListSelect)
        formListSelect = this;
}

TformListSelect::~TformListSelect()
{
    if (formListSelect == this)
        formListSelect = nullptr;
}

DialogResult TformListSelect::Execute()
{
    return WidgetDialogs::runModal(*this, { DialogKind::Window, windowTitle(), QString(), QString() }).result;
}

void TformListSelect::listDblClick()
{
    // A double-click lands on an item, so it is always an Ok.
    done(int(DialogResult::Ok));
}

void TformListSelect::butSelectClick()
{
    // Nothing to choose from: the same as cancelling.
    done(int(list->count() == 0 ? DialogResult::Cancel : DialogResult::Ok));
}
