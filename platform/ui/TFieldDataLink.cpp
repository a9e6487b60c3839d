/*
 * Tracks one field of a data source and relays link events to the control's handlers. updateField
 * looks the field up by name when the link becomes active, the data set changes or the layout
 * changes. RecordChanged asks the control to show the field again. UpdateData asks it to write
 * only when it marked itself modified. Both clear the modified flag after the handler runs.
 */
#include "platform/ui/TFieldDataLink.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/ui/DataSetAction.h"

#include <QWidget>

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    updateField();
}

bool TFieldDataLink::CanModify() const
{
    return Active() && !ReadOnly() && m_field && m_field->CanModify();
}

bool TFieldDataLink::Edit()
{
    if (CanModify())
        TDataLink::Edit();
    // Editing is reported even when no edit was started here, since the data set may already be
    // editing.
    return Editing();
}

void TFieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

bool TFieldDataLink::UpdateRecordReporting(QWidget *control)
{
    if (!m_modified || !Active())
        return true;
    // When the write fails, the focus returns to the control and its pending value is kept.
    if (DataSetAction::run([this] { UpdateRecord(); }))
        return true;
    control->setFocus();
    return false;
}

void TFieldDataLink::ActiveChanged()
{
    updateField();
    if (m_onActiveChange)
        m_onActiveChange();
}

void TFieldDataLink::EditingChanged()
{
    if (m_onEditingChange)
        m_onEditingChange();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // A change to another field is ignored; nullptr stands for the whole record.
    if (field && field != m_field)
        return;
    if (m_onDataChange)
        m_onDataChange();
    m_modified = false;
}

void TFieldDataLink::DataSetChanged()
{
    // On the same data set the field pointer is still valid and only a redisplay is needed.
    if (m_field && m_field->DataSet() == DataSet())
        RecordChanged(nullptr);
    else
        updateField();
}

void TFieldDataLink::LayoutChanged()
{
    updateField();
}

void TFieldDataLink::UpdateData()
{
    if (!m_modified)
        return;
    // A value held while the record is not being edited (its edit ended without asking this control)
    // starts the edit it needs, or goes where the record cannot be edited.
    const TDataSet *dataSet = DataSet();
    // A held value on a browsing record that cannot be put into edit is dropped, and the stored
    // value is shown again.
    if (dataSet && dataSet->State() == TDataSetState::dsBrowse && !Edit()) {
        Reset();
        return;
    }
    if (m_onUpdateData)
        m_onUpdateData();
    m_modified = false;
}

void TFieldDataLink::updateField()
{
    TDataSet *dataSet = DataSet();
    // An inactive link, no data set or an empty name leaves the link without a field.
    m_field = Active() && dataSet && !m_fieldName.isEmpty() ? dataSet->FindField(m_fieldName) : nullptr;
    m_modified = false;
    if (m_onDataChange)
        m_onDataChange();
}
