/*
 * Builds the confirmation dialog: a bold, centred, word-wrapping message over a centred pair of
 * buttons. Yes accepts the dialog, No ends it with NoChosen, and setTexts replaces all three texts
 * before each use.
 */
#include "tilemap/screens/TYesNo.h"

#include "tilemap/MapDocument.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TYesNo::TYesNo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("YesNo"));
    // The caption comes from MapDocument::CaptionBase.
    setWindowTitle(MapDocument::CaptionBase);
    Message = new QLabel(QStringLiteral("Please Confirm this action."), this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setAlignment(Qt::AlignCenter);
    Message->setWordWrap(true);
    QFont bold = Message->font();
    bold.setBold(true);
    Message->setFont(bold);
    YesButton = new QPushButton(QStringLiteral("Yes"), this);
    YesButton->setObjectName(QStringLiteral("YesButton"));
    YesButton->setDefault(true);
    NoButton = new QPushButton(QStringLiteral("No"), this);
    NoButton->setObjectName(QStringLiteral("NoButton"));
    connect(YesButton, &QPushButton::clicked, this, &QDialog::accept);
    // The result NoChosen (2) differs from Rejected (0), which Escape and the close box give, so
    // the caller can tell "no" from "cancel".
    connect(NoButton, &QPushButton::clicked, this, [this] { done(NoChosen); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesButton);
    buttons->addWidget(NoButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Message);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

void TYesNo::setTexts(const QString &message, const QString &yes, const QString &no)
{
    Message->setText(message);
    YesButton->setText(yes);
    NoButton->setText(no);
}

void TYesNo::showEvent(QShowEvent *event)
{
    // The form is reused: a button clicked last time keeps the focus and, being auto-default, would take
    // Return.
    YesButton->setDefault(true);
    // The focus is set before the base showEvent runs, so the dialog opens with the yes button
    // active.
    YesButton->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}
