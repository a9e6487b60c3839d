#include "qordesk/shell/TformListSelect.h"

#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TformListSelect *formListSelect = nullptr;

TformListSelect::TformListSelect(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formListSelect"));
    setWindowTitle(QStringLiteral("Select"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(247, 214);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    butSelect = new QPushButton(QStringLiteral("Select"), this);
    butSelect->setObjectName(QStringLiteral("butSelect"));
    butSelect->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butSelect);
    buttons->addWidget(butCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);

    connect(list, &QListWidget::itemDoubleClicked, this, &TformListSelect::listDblClick);
    connect(butSelect, &QPushButton::clicked, this, &TformListSelect::butSelectClick);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

DialogResult TformListSelect::Execute()
{
    return Dialogs::runModal(*this, { DialogKind::Window, windowTitle(), QString(), QString() }).result;
}

void TformListSelect::listDblClick()
{
    done(int(DialogResult::Ok));
}

void TformListSelect::butSelectClick()
{
    // Nothing to choose from: the same as cancelling.
    done(int(list->count() == 0 ? DialogResult::Cancel : DialogResult::Ok));
}
