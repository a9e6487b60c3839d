/*
 * Moves the rows of a data set into a destination table inside one SQLite savepoint. Depending on
 * the mode, each row is inserted, updated by primary key, updated or else inserted, deleted, or
 * written into a table dropped and created again. Execute first settles the destination's shape: a
 * copy takes the source table's description or its data fields, and the other modes read the
 * destination's own. It matches destination columns to source fields by name and prepares INSERT,
 * UPDATE and DELETE texts with numbered parameters. It then binds each source row, converted to
 * the destination's stored form. A failure rolls back to the savepoint, resets the count and
 * rethrows; success reports the table changed and reopens or refreshes a destination that was
 * open.
 */
#include "platform/db/TBatchMove.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TTable.h"

#include <sqlite3.h>

TBatchMove::TBatchMove(QObject *owner)
    : QObject(owner)
{
}

namespace {

// Numbered SQLite parameters joined by commas: count 3 from 1 gives "?1,?2,?3", and count 0 gives
// an empty text.
QString placeholders(int count, int first = 1)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("?%1").arg(first + i));
    return list.join(u',');
}

} // namespace

void TBatchMove::Execute()
{
    // Reset before any check, so a call that throws early leaves MovedCount at zero.
    m_movedCount = 0;
    if (!m_source || !m_destination)
        throw EDatabaseError(QStringLiteral("Batch move needs a source and a destination"));
    TDataSet *source = m_source;
    TTable *destination = m_destination;
    if (!source->Active())
        source->Open();
    // A pending edit of the source is posted or cancelled first, so the rows read below are the
    // ones the source holds.
    source->CheckBrowseMode();
    TDatabase *database = destination->Database();
    if (!database)
        throw EDatabaseError(QStringLiteral("Batch move: the destination has no database"));
    if (!database->Connected())
        database->Open();
    const bool destinationWasActive = destination->Active();
    // An open destination must not be mid-edit while its table is written underneath it.
    if (destinationWasActive)
        destination->CheckBrowseMode();

    // What the destination will hold: for a copy, the source's fields and primary index.
    TableDescription target;
    // A copy takes the columns and only the primary index of a TTable source; any other data set
    // gives just its data fields, so calculated and lookup fields never become columns.
    if (m_mode == TBatchMode::batCopy) {
        target.Name = destination->TableName();
        if (auto *table = qobject_cast<TTable *>(source)) {
            const TableDescription own = table->Database()->description(table->TableName());
            target.Fields = own.Fields;
            if (const TIndexDef *primary = own.primaryIndex())
                target.Indexes.append(*primary);
        } else {
            for (int i = 0; i < source->FieldCount(); ++i) {
                const TField *field = source->Fields()[i];
                if (field->FieldKind() == TFieldKind::fkData)
                    target.Fields.append(
                        TFieldDef { field->FieldName(), field->DataType(), field->Size(), false });
            }
        }
    } else {
        // Every other mode writes into the table as it stands, so its own description gives the
        // columns and the key.
        target = database->description(destination->TableName());
    }

    // Destination columns the source fills, by name.
    QList<int> targetColumns;
    QList<const TField *> sourceFields;
    // Destination columns with no same-named source field are left out of every statement. For
    // example, destination (A, B, C) and source fields (C, A) give targetColumns [0, 2] and
    // sourceFields [A, C], in destination order.
    for (int c = 0; c < target.Fields.size(); ++c) {
        if (const TField *field = source->FindField(target.Fields[c].Name)) {
            targetColumns.append(c);
            sourceFields.append(field);
        }
    }
    QStringList key;
    if (const TIndexDef *primary = target.primaryIndex())
        key = primary->fieldList();
    // Update, append-update and delete find rows by key, so they need a primary index; append and
    // copy only insert and may have none.
    if (key.isEmpty() && m_mode != TBatchMode::batAppend && m_mode != TBatchMode::batCopy)
        throw EDatabaseError(
            QStringLiteral("Batch move: table '%1' has no primary index").arg(destination->TableName()));

    const QString table = SqlDialect::quoteIdentifier(SqlDialect::bareTableName(target.Name));
    QStringList columns;
    for (int c : targetColumns)
        columns.append(SqlDialect::quoteIdentifier(target.Fields[c].Name));
    QStringList keyTerms;
    QList<int> keyPositions;
    // For each key field, its position among the filled columns, which is also its index in the
    // row's values list; names are compared trimmed and case-insensitively. Columns (Id, Name)
    // with key "Id" give [0].
    for (const QString &name : key) {
        for (int i = 0; i < targetColumns.size(); ++i)
            if (target.Fields[targetColumns[i]].Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                keyPositions.append(i);
    }
    // A key field the source does not fill would leave the WHERE clause short of a term.
    if (keyPositions.size() != key.size() && m_mode != TBatchMode::batAppend && m_mode != TBatchMode::batCopy)
        throw EDatabaseError(
            QStringLiteral("Batch move: the source lacks key fields of '%1'").arg(destination->TableName()));

    QString insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1String(", ")), placeholders(int(columns.size())));
    // The UPDATE numbers its SET values 1 to n and its key terms from n+1. With columns a, b, c
    // and key a this gives "SET a = ?1, b = ?2, c = ?3 WHERE a = ?4", matching the two bindAll
    // calls below.
    QStringList assignments;
    for (int i = 0; i < columns.size(); ++i)
        assignments.append(QStringLiteral("%1 = ?%2").arg(columns[i]).arg(i + 1));
    QStringList keyMatch;
    for (int i = 0; i < keyPositions.size(); ++i)
        keyMatch.append(QStringLiteral("%1 = ?%2").arg(columns[keyPositions[i]]).arg(columns.size() + i + 1));
    const QString updateSql
        = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
              .arg(table, assignments.join(QLatin1String(", ")), keyMatch.join(QLatin1String(" AND ")));
    // The DELETE binds only the key values, numbered from 1.
    QStringList deleteMatch;
    for (int i = 0; i < keyPositions.size(); ++i)
        deleteMatch.append(QStringLiteral("%1 = ?%2").arg(columns[keyPositions[i]]).arg(i + 1));
    const QString deleteSql
        = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, deleteMatch.join(QLatin1String(" AND ")));

    // A copy drops and creates the table again, so an open destination is closed first and opened
    // again at the end.
    if (destinationWasActive && m_mode == TBatchMode::batCopy)
        destination->Close();
    sqlite3 *handle = database->handle();
    // A savepoint can open inside a transaction already running on the connection, so the whole
    // move lands or rolls back as one; RELEASE below ends it.
    SqliteStatement(handle, QStringLiteral("SAVEPOINT batch_move")).step();
    try {
        if (m_mode == TBatchMode::batCopy) {
            // Dropping and creating inside the savepoint lets a failure roll back to the old
            // table.
            if (database->TableExists(target.Name))
                database->DeleteTable(target.Name);
            database->CreateTable(target);
        }
        // Each statement is prepared once, after the table exists, and reused for every row;
        // release() resets it and clears its bindings between rows.
        std::unique_ptr<SqliteStatement> insert;
        std::unique_ptr<SqliteStatement> update;
        std::unique_ptr<SqliteStatement> remove;
        if (m_mode != TBatchMode::batDelete)
            insert = std::make_unique<SqliteStatement>(handle, insertSql);
        if (m_mode == TBatchMode::batUpdate || m_mode == TBatchMode::batAppendUpdate)
            update = std::make_unique<SqliteStatement>(handle, updateSql);
        if (m_mode == TBatchMode::batDelete)
            remove = std::make_unique<SqliteStatement>(handle, deleteSql);
        // RecordCount reads the whole view of the source before the loop starts.
        for (int row = 0; row < source->RecordCount(); ++row) {
            QVariantList values;
            for (int i = 0; i < sourceFields.size(); ++i) {
                const TFieldDef &def = target.Fields[targetColumns[i]];
                // A field of the destination column's type converts the source value into the same
                // stored form a post would write.
                TField probe(nullptr, def.Name, def.DataType, def.Size, TFieldKind::fkData);
                values.append(probe.convertForStorage(source->FieldValueAt(row, sourceFields[i])));
            }
            QVariantList keyValues;
            for (int position : keyPositions)
                keyValues.append(values[position]);
            bool moved = false;
            if (remove) {
                remove->bindAll(keyValues);
                // A delete that other rows still reference fails with masterHasDetailRecords; the
                // row counts as moved only when SQLite reports a change.
                stepWrite(*remove, [] { return QString(masterHasDetailRecords); });
                moved = remove->changes() > 0;
                remove->release();
            } else {
                // The update runs first. No changed row means no row had that key, so
                // append-update falls through to an insert while update mode skips the row.
                if (update) {
                    update->bindAll(values);
                    update->bindAll(keyValues, int(values.size()) + 1);
                    stepWrite(*update, [] { return QString(masterRecordMissing); });
                    moved = update->changes() > 0;
                    update->release();
                }
                // Append and copy have no update statement, so every row goes through the insert.
                if (!moved && m_mode != TBatchMode::batUpdate) {
                    insert->bindAll(values);
                    stepWrite(*insert, [] { return QString(masterRecordMissing); });
                    insert->release();
                    moved = true;
                }
            }
            if (moved)
                ++m_movedCount;
        }
        SqliteStatement(handle, QStringLiteral("RELEASE batch_move")).step();
    } catch (...) {
        // sqlite3_exec runs both statements in one text, which SqliteStatement refuses. Its result
        // is ignored so that the original exception is the one rethrown.
        sqlite3_exec(handle, "ROLLBACK TO batch_move; RELEASE batch_move", nullptr, nullptr, nullptr);
        // A copy's drop and create may just have been rolled back, so the schema is reported
        // changed.
        database->noteSchemaChanged();
        m_movedCount = 0;
        throw;
    }
    // Reported only after the savepoint was released.
    database->noteTableChanged(SqlDialect::bareTableName(target.Name));
    // A destination that was open is opened again after a copy closed it, and refreshed otherwise.
    if (destinationWasActive) {
        if (destination->Active())
            destination->Refresh();
        else
            destination->Open();
    }
}
