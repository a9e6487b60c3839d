/*
 * Bookmarks the current record and disables controls. At the end it returns to the bookmark if the
 * set is still open and the bookmark is still valid, then re-enables controls.
 */
#include "qordesk/core/data/KeepPosition.h"

KeepPosition::KeepPosition(TDataSet &dataSet)
    : m_dataSet(dataSet)
    , m_bookmark(dataSet.GetBookmark())
{
    m_dataSet.DisableControls();
}

KeepPosition::~KeepPosition()
{
    if (m_dataSet.Active() && m_dataSet.BookmarkValid(m_bookmark))
        m_dataSet.GotoBookmark(m_bookmark);
    m_dataSet.EnableControls();
}
