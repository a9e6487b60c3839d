/*
 * Gives each dialog its name, title and stay-on-top flag, and builds its shared bottom button row.
 */
#include "qordesk/shell/ProgramDialog.h"

#include <QHBoxLayout>
#include <QPushButton>

ProgramDialog::ProgramDialog(const QString &name, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

QHBoxLayout *ProgramDialog::makeButtonRow(
    QPushButton *&accept, const QString &acceptName, const QString &acceptCaption, QPushButton *&cancel)
{
    accept = new QPushButton(acceptCaption, this);
    accept->setObjectName(acceptName);
    // As the default, the accept button answers Enter. Nothing connects it here, so each dialog
    // wires its own accept.
    accept->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("butCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The row has no parent; the caller adds it to its layout, which then owns it.
    auto *row = new QHBoxLayout;
    // The stretch pushes both buttons to the right.
    row->addStretch();
    row->addWidget(accept);
    row->addWidget(cancel);
    return row;
}
