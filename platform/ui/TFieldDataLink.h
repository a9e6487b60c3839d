#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/db/TDataLink.h"

#include <QString>
#include <functional>

class QWidget;
class TField;

// The link of a control to one field of a data source's current record. The control shows the field
// when OnDataChange fires, marks itself Modified when the user changes it (after Edit succeeded), and
// writes its value in OnUpdateData, which runs when it loses focus (UpdateRecord), before a post and
// before the record is left or its controls are disabled.
class PLATFORM_UI_EXPORT TFieldDataLink : public TDataLink
{
public:
    using TNotifyEvent = std::function<void()>;

    TFieldDataLink() = default;

    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    TField *Field() const { return m_field; }
    // The control may change the field: the link is active, not read-only, and the field can be
    // modified (its data set too).
    bool CanModify() const;
    // Puts the data set into edit state when the control may change the field; true when it is editing.
    bool Edit();
    bool Modified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    // The control shows the field's value again, dropping what the user typed.
    void Reset();
    // Writes the control's pending value into the field. A value the field refuses is reported, the
    // control keeps the focus and its text, and false is returned.
    bool UpdateRecordReporting(QWidget *control);

    void SetOnDataChange(TNotifyEvent handler) { m_onDataChange = std::move(handler); }
    void SetOnUpdateData(TNotifyEvent handler) { m_onUpdateData = std::move(handler); }
    void SetOnEditingChange(TNotifyEvent handler) { m_onEditingChange = std::move(handler); }
    void SetOnActiveChange(TNotifyEvent handler) { m_onActiveChange = std::move(handler); }

    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField *field) override;
    // The source may now stand on another data set: the field is looked up there again.
    void DataSetChanged() override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    void updateField();

    QString m_fieldName;
    TField *m_field = nullptr;
    bool m_modified = false;
    TNotifyEvent m_onDataChange;
    TNotifyEvent m_onUpdateData;
    TNotifyEvent m_onEditingChange;
    TNotifyEvent m_onActiveChange;
};
