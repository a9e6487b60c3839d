/*
 * Edits one field of the current record as a single line of text.
 */
#include "platform/ui/TDBEdit.h"

#include "platform/db/TField.h"

TDBEdit::TDBEdit(QWidget *parent)
    : TDBControl(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { userChanged(); });
}

void TDBEdit::dataChange()
{
    TField *field = Field();
    // Only a string field of positive size limits typing to that size; any other field, or none,
    // allows 32767 characters.
    setMaxLength(
        field && field->DataType() == TFieldType::ftString && field->Size() > 0 ? field->Size() : 32767);
    setText(field ? field->DisplayText() : QString());
}

void TDBEdit::updateData()
{
    if (TField *field = Field())
        field->SetText(text());
}
