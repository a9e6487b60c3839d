#pragma once

#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TFieldDataLink.h"
#include "qorparts/QorPartsGlobal.h"

class TDataSource;
class TField;

// A date-time picker that edits one date-time field of its data source's current record.
class QORPARTS_EXPORT TDBDateTimePicker : public TDateTimePicker
{
    Q_OBJECT
public:
    explicit TDBDateTimePicker(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_dataLink.DataSource(); }
    void SetDataSource(TDataSource *source);
    const QString &DataField() const { return m_dataLink.FieldName(); }
    void SetDataField(const QString &fieldName);
    TField *Field() const { return m_dataLink.Field(); }

protected:
    // A change by the user counts only when the record can be edited; otherwise the field's value
    // comes back.
    void Change() override;
    void DoExit() override;

private:
    TFieldDataLink m_dataLink;
    bool m_startingEdit = false;
};
