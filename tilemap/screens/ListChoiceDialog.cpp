/*
 * Builds a modal chooser of one row: the caller fills the rows with fill, runs the dialog, and
 * reads the result with chosenRow. OK stays disabled until a row is selected, and it is disabled
 * again whenever the selection is lost. A double click on a row accepts the dialog directly.
 */
#include "tilemap/screens/ListChoiceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ListChoiceDialog::ListChoiceDialog(const QString &objectName, const QString &caption, const QString &label,
    const QString &listName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    list = new QListWidget(this);
    list->setObjectName(listName);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // OK without a chosen row would pick nothing.
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    // The lambda is tied to the OK button as its context, so the connection ends if the button is
    // destroyed.
    connect(list, &QListWidget::itemSelectionChanged, ok, [this, ok] { ok->setEnabled(chosenRow() >= 0); });
    auto *layout = new QVBoxLayout(this);
    if (!label.isEmpty())
        layout->addWidget(new QLabel(label, this));
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(260, 300);
}

void ListChoiceDialog::fill(const QStringList &rows)
{
    list->clear();
    list->addItems(rows);
}

int ListChoiceDialog::chosenRow() const
{
    // A current row that is not selected, as one made current by keyboard focus alone, does not
    // count; the result is then -1, as it is for an empty list.
    return list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
}
