/*
 * A small modal form for naming a new adventure: one data-bound edit on the Name field of the
 * adventure source, with Ok accepting and Cancel rejecting. The dialog itself posts nothing.
 */
#include "qordesk/campaign/screens/TformAddAdventure.h"

#include "platform/ui/TDBEdit.h"
#include "qordesk/core/data/TdmAccessDb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TformAddAdventure::TformAddAdventure(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formAddAdventure"));
    setWindowTitle(QStringLiteral("Add New Adventure"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Adventure Name"), this));
    DBEdit81 = new TDBEdit(this);
    DBEdit81->setObjectName(QStringLiteral("DBEdit81"));
    DBEdit81->setMinimumWidth(300);
    // Without the access data module, the edit is bound to no source.
    DBEdit81->SetDataSource(dmAccessDb ? dmAccessDb->dsAdventure : nullptr);
    DBEdit81->SetDataField(QStringLiteral("Name"));
    layout->addWidget(DBEdit81);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, Ok answers Enter.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts in the name edit, so typing goes straight into the name.
    DBEdit81->setFocus();
}
