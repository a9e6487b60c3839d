#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class TField;
class TTable;

// Tests a new record's id against the stored records of its table. The look-up table stays open on
// the table of the last insert that needed it, so a series of inserts into one table reads its index
// definitions once. The key fields are the primary index's fields besides the id: an id is taken only
// among the records with the new record's key values. Each search reads just those records from the
// candidate on (a range over the key fields and the id), so its cost does not grow with the table.
class QorIdLookup
{
public:
    // A primary index may hold this many fields besides the id.
    static constexpr int maxKeyFields = 10;

    struct Result
    {
        int id = 0;
        bool skipped = false; // the candidate was taken and id lies past the run that follows it
    };

    // The candidate when no record with the new record's key values has it; otherwise the id after
    // the run of consecutive ids that starts at the candidate. Raises EDatabaseError for a table
    // without an index or with more key fields than supported.
    static Result freeId(TTable &table, const TField &idField, int candidate);

private:
    QorIdLookup() = default;
    static QorIdLookup &instance();
    bool readyFor(const TTable &table) const;
    void setUp(TTable &table, const TField &idField);

    QPointer<TTable> m_table; // ordered by the key fields, then the id
    TField *m_idField = nullptr;
    QStringList m_keyFieldNames;
};
