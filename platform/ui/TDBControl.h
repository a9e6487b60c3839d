#pragma once

#include "platform/ui/TFieldDataLink.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

class TDataSource;

// What every data-aware control shares, over the Qt widget it is: the data source and field it shows,
// the link's rules (typing starts an edit when the source allows it, otherwise the field's value comes
// back; the value goes into the field when the control loses focus or before the record is posted;
// the control is read-only while the field cannot be changed), and Escape dropping what was typed (in a
// dialog it cancels the dialog, which may keep it; in a screen run modally it closes the screen instead).
template<class Widget> class TDBControl : public Widget
{
public:
    explicit TDBControl(QWidget *parent = nullptr)
        : Widget(parent)
    {
        m_dataLink.SetOnDataChange([this] {
            // Starting the edit for a change the user just made re-reads the record; what the user
            // made stays on show.
            if (m_startingEdit)
                return;
            m_loading = true;
            dataChange();
            m_loading = false;
            applyReadOnly(!m_dataLink.CanModify());
        });
        m_dataLink.SetOnUpdateData([this] { updateData(); });
        m_dataLink.SetOnEditingChange([this] { applyReadOnly(!m_dataLink.CanModify()); });
    }

    TDataSource *DataSource() const { return m_dataLink.DataSource(); }
    void SetDataSource(TDataSource *source)
    {
        m_dataLink.SetDataSource(source);
        m_dataLink.Reset();
    }
    QString DataField() const { return m_dataLink.FieldName(); }
    void SetDataField(const QString &name) { m_dataLink.SetFieldName(name); }
    TField *Field() const { return m_dataLink.Field(); }
    bool ReadOnly() const { return m_dataLink.ReadOnly(); }
    void SetReadOnly(bool readOnly)
    {
        m_dataLink.SetReadOnly(readOnly);
        applyReadOnly(!m_dataLink.CanModify());
    }
    TFieldDataLink &DataLink() { return m_dataLink; }

protected:
    // Shows the field's value (none when there is no field).
    virtual void dataChange() = 0;
    // Writes the shown value into the field.
    virtual void updateData() = 0;
    virtual void applyReadOnly(bool readOnly) = 0;

    // The user changed the shown value: true when the field may take it; otherwise the field's value is
    // shown again. Changes made while the field is being shown are no user's.
    bool userChanged()
    {
        if (m_loading)
            return false;
        m_startingEdit = true;
        const bool editing = m_dataLink.Edit();
        m_startingEdit = false;
        if (editing) {
            m_dataLink.SetModified();
            return true;
        }
        m_dataLink.Reset();
        return false;
    }
    bool loading() const { return m_loading; }
    // True while the edit for the user's own change is being started.
    bool startingEdit() const { return m_startingEdit; }

    void focusOutEvent(QFocusEvent *event) override
    {
        Widget::focusOutEvent(event);
        if (!m_cancellingDialog)
            m_dataLink.UpdateRecordReporting(this);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && m_dataLink.Modified()) {
            QWidget *window = Widget::window();
            if (auto *dialog = qobject_cast<QDialog *>(window)) {
                // Escape is the dialog's Cancel, run with the edit still pending: a dialog whose closing
                // keeps what was written posts it; whatever its closing leaves unwritten goes.
                m_cancellingDialog = true;
                QCoreApplication::sendEvent(dialog, event);
                m_cancellingDialog = false;
                m_dataLink.Reset();
                event->accept();
                return;
            }
            if (window->isModal()) {
                // A screen run modally closes on Escape as by its close box, which keeps what was typed.
                event->ignore();
                return;
            }
            m_dataLink.Reset();
            return;
        }
        Widget::keyPressEvent(event);
    }

    TFieldDataLink m_dataLink;

private:
    bool m_loading = false;
    bool m_cancellingDialog = false;
    bool m_startingEdit = false;
};
