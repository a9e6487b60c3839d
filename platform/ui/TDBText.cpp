/*
 * Shows the field's display text as plain text, and empty when there is no field.
 */
#include "platform/ui/TDBText.h"

#include "platform/db/TField.h"

TDBText::TDBText(QWidget *parent)
    : TDBControl(parent)
{
    setTextFormat(Qt::PlainText);
}

void TDBText::dataChange()
{
    TField *field = Field();
    setText(field ? field->DisplayText() : QString());
}
