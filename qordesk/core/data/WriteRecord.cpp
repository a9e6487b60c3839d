/*
 * Owns the edit only when the record was browsing before the write, so a caller's own edit or
 * insert is neither posted nor cancelled here.
 */
#include "qordesk/core/data/WriteRecord.h"

#include "platform/db/TDataSet.h"

void WriteRecord(TDataSet &dataSet, const std::function<void()> &write)
{
    const bool beganEdit = dataSet.State() == TDataSetState::dsBrowse;
    if (beganEdit)
        dataSet.Edit();
    try {
        write();
        if (beganEdit)
            dataSet.Post();
    } catch (...) {
        if (beganEdit && dataSet.State() == TDataSetState::dsEdit)
            dataSet.Cancel();
        throw;
    }
}
