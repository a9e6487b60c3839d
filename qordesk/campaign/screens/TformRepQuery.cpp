/*
 * Builds a modal filter dialog with three auto-exclusive radio buttons in one group box, and turns
 * the checked one into a mode number once the dialog is accepted. Only the Select button accepts,
 * and as the default button it also answers Enter.
 */
#include "qordesk/campaign/screens/TformRepQuery.h"
#include "qordesk/campaign/HTMLquery.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TformRepQuery::TformRepQuery(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formRepQuery"));
    setWindowTitle(QStringLiteral("Report Filter Options"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("How would you like to filter?"), this));
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    radStd = new QRadioButton(QStringLiteral("Standard (all current records)"), options);
    radStd->setObjectName(QStringLiteral("radStd"));
    // Standard starts checked, so one of the three is always checked by the time ChooseMode reads
    // them.
    radStd->setChecked(true);
    radSelected = new QRadioButton(QStringLiteral("Currently Selected record(s)"), options);
    radSelected->setObjectName(QStringLiteral("radSelected"));
    radQuery = new QRadioButton(QStringLiteral("Make your own query"), options);
    radQuery->setObjectName(QStringLiteral("radQuery"));
    for (QRadioButton *radio : { radStd, radSelected, radQuery })
        optionsLayout->addWidget(radio);
    layout->addWidget(options);
    auto *butSelect = new QPushButton(QStringLiteral("Select"), this);
    butSelect->setObjectName(QStringLiteral("butSelect"));
    butSelect->setDefault(true);
    connect(butSelect, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(butSelect, 0, Qt::AlignHCenter);
}

int TformRepQuery::ChooseMode()
{
    // Escape or the window's close button rejects the dialog, which gives Cancelled before any
    // button is read.
    if (exec() != QDialog::Accepted)
        return HTMLquery::Cancelled;
    if (radSelected->isChecked())
        return 1;
    // Standard is the remaining case and gives 0. For example, radQuery checked gives 2.
    return radQuery->isChecked() ? 2 : 0;
}
