#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/DataSetTypes.h"

class TDataSet;
class TDataSource;
class TField;

// The link of one control (or detail) to a data source. A control derives from it and overrides the
// notifications it cares about:
// - ActiveChanged: the data set opened or closed, or the source was enabled or disabled (Active()).
// - EditingChanged: the data set entered or left edit/insert state (Editing()).
// - RecordChanged(field): a field of the current record changed (field given), or the record as a
//   whole (none): edit begun or cancelled, key buffer changed.
// - DataSetChanged: the rows changed (open, refresh, post, delete, range, filter); by default calls
//   RecordChanged(nullptr).
// - DataSetScrolled(distance): the cursor moved; by default calls DataSetChanged.
// - LayoutChanged: the fields changed; by default calls DataSetChanged.
// - UpdateData: before a post, before an edited record is left or read again, and when the controls are
//   disabled during an edit, the control writes its pending value into its field. Changes made here are
//   not reported back to this link as RecordChanged, and the link is not asked again while it writes.
// - CheckBrowseMode: the edit is about to be posted or cancelled.
class PLATFORM_CORE_EXPORT TDataLink
{
public:
    TDataLink() = default;
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;
    virtual ~TDataLink();

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *dataSource);
    TDataSet *DataSet() const;
    bool Active() const { return m_active; }
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // Asks the source to put the data set into edit state (AutoEdit); true when it is editing.
    bool Edit();
    // Makes this link write its pending value (UpdateData) now.
    void UpdateRecord();

    virtual void ActiveChanged() { }
    virtual void EditingChanged() { }
    virtual void RecordChanged(TField *field) { (void)field; }
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance)
    {
        (void)distance;
        DataSetChanged();
    }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() { }
    virtual void CheckBrowseMode() { }
    // Master/detail and parameter links follow their data set even while its controls are disabled.
    virtual bool followsWhileControlsDisabled() const { return false; }

private:
    friend class TDataSource;
    void dataEvent(TDataEvent event, TField *field, int distance);
    void updateState();

    TDataSource *m_dataSource = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};
