/*
 * Scoped edit guard: puts a data set into edit unless it is already editing or inserting. On scope
 * exit it posts that edit, or cancels it when an exception is unwinding.
 */
#include "qordesk/core/data/DbEnsureEditable.h"

#include "platform/db/TDataSet.h"

#include <exception>

DbEnsureEditable::DbEnsureEditable(TDataSet *dataSet)
    : m_dataSet(dataSet)
    , m_exceptionsAtStart(std::uncaught_exceptions())
{
    if (!dataSet)
        return;
    const TDataSetState state = dataSet->State();
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert) {
        dataSet->Edit();
        m_beganEdit = true;
    }
}

DbEnsureEditable::~DbEnsureEditable() noexcept(false)
{
    if (!m_beganEdit || !m_dataSet || m_dataSet->State() != TDataSetState::dsEdit)
        return;
    if (std::uncaught_exceptions() > m_exceptionsAtStart) {
        // Unwinding: the edit was interrupted; a second exception here would end the program.
        try {
            m_dataSet->Cancel();
        } catch (...) {
        }
        return;
    }
    // Post may throw, and the noexcept(false) destructor lets that error reach the caller.
    m_dataSet->Post();
}
