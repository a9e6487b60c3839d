/*
 * Keeps a combo box in step with one field: each item's data is a stored value and its text what
 * is shown. The record's value selects an item, and a choice made by the user writes that item's
 * data back.
 */
#include "qordesk/creatures/screens/ValueListComboBox.h"

#include "platform/db/TField.h"

ValueListComboBox::ValueListComboBox(QWidget *parent)
    : TDBControl(parent)
{
    connect(this, &QComboBox::activated, this, [this] {
        if (userChanged())
            DataLink().UpdateRecordReporting(this);
    });
}

void ValueListComboBox::AddValue(const QString &stored, const QString &shown)
{
    addItem(shown, stored);
}

void ValueListComboBox::dataChange()
{
    TField *field = Field();
    // A value with no item, or no field, leaves nothing selected (index -1); writing with nothing
    // selected stores an empty text.
    setCurrentIndex(field ? findData(field->AsString()) : -1);
}

void ValueListComboBox::updateData()
{
    if (TField *field = Field())
        field->SetText(currentIndex() < 0 ? QString() : currentData().toString());
}

void ValueListComboBox::applyReadOnly(bool readOnly)
{
    setEnabled(!readOnly);
}
