#pragma once

#include <QString>
#include <QStringList>

class TDatabase;
class TField;
class TTable;

// Tests a new record's id against the stored records of its table. The key fields are the primary
// index's fields besides the id: an id is taken only among the records with the new record's key
// values. Each search asks SQLite for just those records from the candidate on, by a bound statement
// the database keeps prepared, so its cost grows neither with the table nor when inserts alternate
// between tables.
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
    // The search of one table's id field: its SQL text and the key fields it binds, in order.
    struct Search
    {
        QString sql;
        QStringList keyFieldNames;
    };
    static Search searchFor(const TDatabase &database, const TTable &table, const TField &idField);
};
