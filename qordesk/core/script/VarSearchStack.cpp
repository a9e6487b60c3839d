/*
 * Keeps a stack of data-set lists: a push opens an empty list, adds go to the top list, and
 * lookups walk only that list in order, passing over data sets whose QPointer has gone null.
 */
#include "qordesk/core/script/VarSearchStack.h"

#include "platform/db/TDataSet.h"

void VarSearchStack::PushVarSearch()
{
    m_lists.append(DataSourceList());
}

void VarSearchStack::AddVarSearchSet(TDataSet *dataSet)
{
    if (!m_lists.isEmpty())
        m_lists.last().append(dataSet);
}

void VarSearchStack::PopVarSearch()
{
    if (!m_lists.isEmpty())
        m_lists.removeLast();
}

TDataSet *VarSearchStack::CurrentVarSearchSet() const
{
    if (m_lists.isEmpty())
        return nullptr;
    for (const QPointer<TDataSet> &dataSet : m_lists.last())
        if (dataSet)
            return dataSet;
    return nullptr;
}

TField *VarSearchStack::FindVarSearchField(const QString &name) const
{
    if (m_lists.isEmpty())
        return nullptr;
    // A destroyed data set reads as null here, so the next live one in the list answers instead.
    for (const QPointer<TDataSet> &dataSet : m_lists.last())
        if (dataSet)
            if (TField *field = dataSet->FindField(name))
                return field;
    return nullptr;
}
