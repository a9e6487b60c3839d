/*
 * A small OK/Cancel dialog with a single line field for the map's name. The field is a public
 * member that callers fill and read. Each time the dialog is shown, focus goes to that field with
 * its text selected.
 */
#include "tilemap/screens/TGetMapName.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TGetMapName::TGetMapName(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GetMapName"));
    setWindowTitle(QStringLiteral("Map Name"));
    MapName = new QLineEdit(this);
    MapName->setObjectName(QStringLiteral("MapName"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name for Map:"), this));
    layout->addWidget(MapName);
    layout->addWidget(buttons);
    setMinimumWidth(280);
}

void TGetMapName::showEvent(QShowEvent *event)
{
    // The base showEvent runs first, so focus and selection are applied to a dialog that is
    // already becoming visible.
    QDialog::showEvent(event);
    // The name is what the box is for: typing goes there at once, over the last name.
    MapName->setFocus(Qt::OtherFocusReason);
    MapName->selectAll();
}
