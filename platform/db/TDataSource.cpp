#include "platform/db/TDataSource.h"

#include "platform/db/TDataLink.h"
#include "platform/db/TDataSet.h"

TDataSource::TDataSource(QObject *owner)
    : QObject(owner)
{
}

TDataSource::~TDataSource()
{
    if (m_dataSet)
        m_dataSet->removeDataSource(this);
    m_dataSet = nullptr;
    // A const copy: handlers may change the list, and iterating it does not detach it.
    const QList<TDataLink *> linksNow = m_links;
    for (TDataLink *link : linksNow) {
        link->m_dataSource = nullptr;
        link->updateState();
    }
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addDataSource(this);
    updateLinkStates();
    // A const copy: handlers may change the list, and iterating it does not detach it.
    const QList<TDataLink *> linksNow = m_links;
    for (TDataLink *link : linksNow)
        if (m_links.contains(link) && link->Active())
            link->dataEvent(TDataEvent::deDataSetChange, nullptr, 0);
}

void TDataSource::dataSetDestroyed()
{
    m_dataSet = nullptr;
    updateLinkStates();
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateLinkStates();
}

TDataSetState TDataSource::State() const
{
    return m_dataSet && m_enabled ? m_dataSet->State() : TDataSetState::dsInactive;
}

void TDataSource::Edit()
{
    if (m_autoEdit && State() == TDataSetState::dsBrowse)
        m_dataSet->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet *dataSet) const
{
    return dataSet && dataSet == m_dataSet;
}

void TDataSource::addLink(TDataLink *link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void TDataSource::removeLink(TDataLink *link)
{
    m_links.removeAll(link);
}

void TDataSource::updateLinkStates()
{
    // A const copy: handlers may change the list, and iterating it does not detach it.
    const QList<TDataLink *> linksNow = m_links;
    for (TDataLink *link : linksNow)
        if (m_links.contains(link))
            link->updateState();
    const TDataSetState state = State();
    if (state != m_lastState) {
        m_lastState = state;
        if (m_onStateChange)
            m_onStateChange(this);
    }
}

void TDataSource::dataEvent(TDataEvent event, TField *field, int distance, bool controlsDisabled)
{
    if (!m_enabled)
        return;
    if (event == TDataEvent::deUpdateState) {
        // A const copy: handlers may change the list, and iterating it does not detach it.
        const QList<TDataLink *> linksNow = m_links;
        for (TDataLink *link : linksNow)
            if (m_links.contains(link) && (!controlsDisabled || link->followsWhileControlsDisabled()))
                link->updateState();
        if (!controlsDisabled) {
            const TDataSetState state = State();
            if (state != m_lastState) {
                m_lastState = state;
                if (m_onStateChange)
                    m_onStateChange(this);
            }
        }
        return;
    }
    // A const copy: handlers may change the list, and iterating it does not detach it.
    const QList<TDataLink *> linksNow = m_links;
    for (TDataLink *link : linksNow)
        if (m_links.contains(link) && (!controlsDisabled || link->followsWhileControlsDisabled()))
            link->dataEvent(event, field, distance);
    if (controlsDisabled)
        return;
    switch (event) {
    case TDataEvent::deFieldChange:
        if (m_onDataChange)
            m_onDataChange(this, field);
        break;
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
    case TDataEvent::deLayoutChange:
        if (m_onDataChange)
            m_onDataChange(this, nullptr);
        break;
    case TDataEvent::deUpdateRecord:
        if (m_onUpdateData)
            m_onUpdateData(this);
        break;
    default:
        break;
    }
}
