/*
 * A small always-on-top tool window that asks for a click on a creature or location on the map.
 * Its title bar has no buttons of its own, so "Cancel" is the way out: it hides the panel and only
 * then emits cancelled(), so listeners see it already hidden.
 */
#include "qordesk/encounters/screens/TformMapTargeting.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TformMapTargeting::TformMapTargeting(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("formMapTargeting"));
    setWindowTitle(QStringLiteral("Map Targeting"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select a target on the map."), this));
    layout->addWidget(new QLabel(QStringLiteral("Click on a creature or location."), this));
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    layout->addWidget(butCancel);
    connect(butCancel, &QPushButton::clicked, this, [this] {
        hide();
        emit cancelled();
    });
}
