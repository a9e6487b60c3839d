/*
 * Binds an editable combo box to a field's display text. dataChange selects the matching item, or
 * none, and fills the edit line. updateData writes the current text back through SetText. Choosing
 * an item and typing both count as user changes.
 */
#include "platform/ui/TDBComboBox.h"

#include "platform/db/TField.h"

#include <QLineEdit>

TDBComboBox::TDBComboBox(QWidget *parent)
    : TDBControl(parent)
{
    setEditable(true);
    // Typed text is never added to the item list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::textActivated, this, [this] { userChanged(); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { userChanged(); });
}

void TDBComboBox::dataChange()
{
    TField *field = Field();
    const QString text = field ? field->DisplayText() : QString();
    // findText gives -1 when no item matches, which clears the selection; setEditText then shows
    // the text anyway.
    setCurrentIndex(findText(text));
    setEditText(text);
}

void TDBComboBox::updateData()
{
    if (TField *field = Field())
        field->SetText(currentText());
}

void TDBComboBox::applyReadOnly(bool readOnly)
{
    // Read-only needs both lines: the line edit stops typing, and mouse transparency stops the
    // list from opening.
    lineEdit()->setReadOnly(readOnly);
    setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
}
