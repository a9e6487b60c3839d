/*
 * Keeps one link's Active and Editing flags in step with its source and data set, and turns the
 * source's data events into the link's virtual notifications. updateState derives both flags and
 * fires EditingChanged or ActiveChanged only when a flag changes. dataEvent drops every event
 * while the link is inactive. m_updating stops UpdateData from being entered again and hides the
 * RecordChanged calls its own writes cause.
 */
#include "platform/db/TDataLink.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"

TDataLink::~TDataLink()
{
    if (m_dataSource)
        m_dataSource->removeLink(this);
}

void TDataLink::SetDataSource(TDataSource *dataSource)
{
    if (dataSource == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->removeLink(this);
    m_dataSource = dataSource;
    if (m_dataSource)
        m_dataSource->addLink(this);
    // The flags are derived again for the new source; an active link then gets DataSetChanged so
    // it shows the new source's rows.
    updateState();
    if (m_active)
        DataSetChanged();
}

TDataSet *TDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    updateState();
}

bool TDataLink::Edit()
{
    if (!m_readOnly && m_dataSource)
        m_dataSource->Edit();
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    // Asked again while it writes (a handler of the field it writes posts, moves or disables the
    // controls): what it holds is being written already.
    if (m_updating)
        return;
    m_updating = true;
    try {
        UpdateData();
    } catch (...) {
        // Cleared on failure too, or every later request to write would be ignored.
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void TDataLink::updateState()
{
    const bool active = m_dataSource && m_dataSource->Enabled() && m_dataSource->DataSet()
        && m_dataSource->DataSet()->Active();
    const TDataSetState state = active ? m_dataSource->State() : TDataSetState::dsInactive;
    const bool editing
        = active && !m_readOnly && (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert);
    if (active != m_active) {
        m_active = active;
        // A link losing its data set while editing hears EditingChanged before ActiveChanged, and
        // the check below then sees no change.
        if (!active && m_editing) {
            m_editing = false;
            EditingChanged();
        }
        ActiveChanged();
    }
    if (editing != m_editing) {
        m_editing = editing;
        EditingChanged();
    }
}

void TDataLink::dataEvent(TDataEvent event, TField *field, int distance)
{
    if (!m_active)
        return;
    switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
        // Field changes made by this link's own UpdateData are not reported back to it.
        if (!m_updating)
            RecordChanged(field);
        break;
    case TDataEvent::deDataSetChange:
        DataSetChanged();
        break;
    case TDataEvent::deDataSetScroll:
        DataSetScrolled(distance);
        break;
    case TDataEvent::deLayoutChange:
        LayoutChanged();
        break;
    case TDataEvent::deUpdateRecord:
        UpdateRecord();
        break;
    case TDataEvent::deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case TDataEvent::deUpdateState:
        updateState();
        break;
    }
}
