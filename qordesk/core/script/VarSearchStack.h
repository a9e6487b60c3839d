#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QList>
#include <QPointer>
#include <QString>

class TDataSet;
class TField;

// The data sets whose fields scripts see as variables: a stack of lists, of which only the top list
// is searched, in list order. The data sets are referred to, not owned; one that is destroyed while
// listed is skipped.
class QORDESK_CORE_EXPORT VarSearchStack
{
public:
    using DataSourceList = QList<QPointer<TDataSet>>;

    // A new empty list on top.
    void PushVarSearch();
    // Appends to the top list; nothing while the stack is empty.
    void AddVarSearchSet(TDataSet *dataSet);
    // Removes the top list; nothing while the stack is empty.
    void PopVarSearch();

    // The first data set of the top list; none when the stack or the top list is empty.
    TDataSet *CurrentVarSearchSet() const;
    // The first field of that name (case ignored) in the top list's data sets; none when none has it.
    TField *FindVarSearchField(const QString &name) const;

    int Depth() const { return int(m_lists.size()); }

private:
    QList<DataSourceList> m_lists;
};
