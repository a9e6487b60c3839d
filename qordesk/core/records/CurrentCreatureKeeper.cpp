/*
 * Keeps the current creature id read at construction and, on destruction, writes it back through
 * SetCurrentCreature if the stored value has since moved. A zero or unreadable value at
 * construction means nothing is restored.
 */
#include "qordesk/core/records/CurrentCreatureKeeper.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/TdmDb.h"

CurrentCreatureKeeper::CurrentCreatureKeeper(TdmDb *data)
    : m_data(data)
{
    try {
        m_creatureId = stored();
        m_known = m_creatureId != 0;
    } catch (const EDatabaseError &) {
        m_known = false;
    }
}

CurrentCreatureKeeper::~CurrentCreatureKeeper()
{
    if (!m_known)
        return;
    try {
        if (stored() != m_creatureId)
            m_data->SetCurrentCreature(m_creatureId);
    } catch (const std::exception &) {
        // The walk's own error is the one reported; the current creature stays where the walk left it.
    }
}

int CurrentCreatureKeeper::stored() const
{
    TDataSet *config = m_data ? m_data->tabConfig : nullptr;
    // An inactive or empty config table reads as 0, the same as having no creature.
    if (!config || !config->Active() || config->IsEmpty())
        return 0;
    return config->FieldByName(QStringLiteral("CurrentCreature"))->AsInteger();
}
