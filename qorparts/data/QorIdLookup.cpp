#include "qorparts/data/QorIdLookup.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"

#include <QCoreApplication>
#include <limits>

QorIdLookup &QorIdLookup::instance()
{
    static QorIdLookup lookup;
    return lookup;
}

QorIdLookup::Result QorIdLookup::freeId(TTable &table, const TField &idField, int candidate)
{
    QorIdLookup &lookup = instance();
    if (!lookup.readyFor(table)) {
        try {
            lookup.setUp(table, idField);
        } catch (...) {
            // A half set-up look-up must not be taken for a ready one by the next insert.
            if (lookup.m_table)
                lookup.m_table->Close();
            throw;
        }
    }

    // The records with the new record's key values whose id is the candidate or above, by id.
    QVariantList from;
    for (const QString &key : std::as_const(lookup.m_keyFieldNames))
        from.append(table.FieldByName(key)->Value());
    QVariantList to = from;
    from.append(candidate);
    to.append(std::numeric_limits<int>::max());
    TTable &ids = *lookup.m_table;
    ids.SetRange(from, to);
    if (ids.IsEmpty() || lookup.m_idField->AsInteger() != candidate)
        return { candidate, false };

    // Walk on through the run of consecutive ids after the taken one, up to the first gap.
    int lastTaken = candidate;
    for (ids.Next(); !ids.Eof() && lookup.m_idField->AsInteger() <= lastTaken + 1; ids.Next())
        ++lastTaken;
    return { lastTaken + 1, true };
}

// Set up again when another table inserts: table names compare exactly, databases by identity.
bool QorIdLookup::readyFor(const TTable &table) const
{
    return m_table && m_table->Active() && m_table->TableName() == table.TableName()
        && m_table->Database() == table.Database();
}

void QorIdLookup::setUp(TTable &table, const TField &idField)
{
    if (!m_table)
        m_table = new TTable(QCoreApplication::instance());
    TTable &ids = *m_table;
    m_idField = nullptr;
    m_keyFieldNames.clear();
    ids.Close();
    ids.SetDatabase(table.Database());
    ids.SetTableName(table.TableName());
    ids.IndexDefs().Update();
    if (ids.IndexDefs().Count() == 0)
        throw EDatabaseError(
            QStringLiteral("Table '%1' has no index to number new records by").arg(table.TableName()));
    for (const QString &name : ids.IndexDefs()[0].fieldList()) {
        if (name.trimmed().compare(idField.FieldName(), Qt::CaseInsensitive) == 0)
            continue;
        if (m_keyFieldNames.size() == maxKeyFields)
            throw EDatabaseError(QStringLiteral("Table '%1' has more than %2 key fields besides '%3'")
                                     .arg(table.TableName())
                                     .arg(maxKeyFields)
                                     .arg(idField.FieldName()));
        m_keyFieldNames.append(name.trimmed());
    }
    ids.SetIndexFieldNames((m_keyFieldNames + QStringList { idField.FieldName() }).join(u';'));
    ids.Open();
    m_idField = ids.FieldByName(idField.FieldName());
}
