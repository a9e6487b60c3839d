/*
 * Ties a date-time picker to one field through a field data link. Data changes in the record are
 * shown in the picker, and the picker's value is written back when the link asks for update data.
 */
#include "qorparts/TDBDateTimePicker.h"

#include "platform/db/TField.h"

TDBDateTimePicker::TDBDateTimePicker(QWidget *parent)
    : TDateTimePicker(parent)
{
    m_dataLink.SetOnDataChange([this] {
        // Starting the edit for the user's change re-reads the record; the user's value stays shown.
        if (Field() && !m_startingEdit)
            SetDateTime(Field()->AsDateTime());
    });
    m_dataLink.SetOnUpdateData([this] {
        if (Field())
            Field()->SetAsDateTime(DateTime());
    });
}

void TDBDateTimePicker::SetDataSource(TDataSource *source)
{
    m_dataLink.SetDataSource(source);
    m_dataLink.Reset();
}

void TDBDateTimePicker::SetDataField(const QString &fieldName)
{
    m_dataLink.SetFieldName(fieldName);
    m_dataLink.Reset();
}

void TDBDateTimePicker::Change()
{
    // Raised while Edit runs, so the data change that Edit reports does not overwrite the value
    // the user just picked.
    m_startingEdit = true;
    const bool editing = m_dataLink.Edit();
    m_startingEdit = false;
    if (!editing) {
        m_dataLink.Reset();
        return;
    }
    TDateTimePicker::Change();
    m_dataLink.SetModified();
}

void TDBDateTimePicker::DoExit()
{
    m_dataLink.UpdateRecordReporting(this);
}
