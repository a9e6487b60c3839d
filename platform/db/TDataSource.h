#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/DataSetTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class TDataLink;
class TDataSet;
class TField;

// Connects a data set to its controls (through TDataLink) and to detail data sets.
//
// Notifications: OnStateChange when the data set opens, closes or changes state; OnDataChange with the
// changed field for a field change, with none for a move, a record change or new rows; OnUpdateData
// when controls write their pending values (before a post or a move off an edited record). A disabled
// source tells its links nothing and they count as inactive. While the data set's controls are disabled
// (DisableControls) neither the controls' links nor these events are told; master/detail links still are.
class PLATFORM_CORE_EXPORT TDataSource : public QObject
{
    Q_OBJECT
public:
    using TDataChangeEvent = std::function<void(TDataSource *sender, TField *field)>;
    using TNotifyEvent = std::function<void(TDataSource *sender)>;

    explicit TDataSource(QObject *owner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    TDataSetState State() const;
    // Puts the data set into edit state when AutoEdit is on and it is browsing.
    void Edit();
    bool IsLinkedTo(const TDataSet *dataSet) const;

    const TDataChangeEvent &OnDataChange() const { return m_onDataChange; }
    void SetOnDataChange(TDataChangeEvent handler) { m_onDataChange = std::move(handler); }
    const TNotifyEvent &OnStateChange() const { return m_onStateChange; }
    void SetOnStateChange(TNotifyEvent handler) { m_onStateChange = std::move(handler); }
    const TNotifyEvent &OnUpdateData() const { return m_onUpdateData; }
    void SetOnUpdateData(TNotifyEvent handler) { m_onUpdateData = std::move(handler); }

    const QList<TDataLink *> &links() const { return m_links; }

private:
    friend class TDataLink;
    friend class TDataSet;
    void addLink(TDataLink *link);
    void removeLink(TDataLink *link);
    void dataEvent(TDataEvent event, TField *field, int distance, bool controlsDisabled);
    void updateLinkStates();
    void dataSetDestroyed();

    TDataSet *m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    TDataSetState m_lastState = TDataSetState::dsInactive;
    QList<TDataLink *> m_links;
    TDataChangeEvent m_onDataChange;
    TNotifyEvent m_onStateChange;
    TNotifyEvent m_onUpdateData;
};
