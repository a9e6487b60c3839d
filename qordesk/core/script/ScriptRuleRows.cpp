/*
 * Answers the rule library's database queries. described checks table and field names against the
 * database's own description. Rows and Values build SELECT text only from the description's names,
 * bind the script's value and read each column by its described type. The change-count methods
 * pass on the database's per-table write counters, and ReadFields and WriteFields pass batches of
 * names through ScriptVariables. Failures go to the scripts through ThrowToScript, and the caller
 * gets an empty list.
 */
#include "qordesk/core/script/ScriptRuleRows.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/script/TScriptValues.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptField.h"
#include "qordesk/core/script/ScriptVariables.h"
#include "qorparts/data/QorTable.h"

#include <QVariantMap>

ScriptRuleRows::ScriptRuleRows(ScriptVariables &variables, QObject *owner)
    : QObject(owner)
    , m_variables(variables)
{
    setObjectName(QStringLiteral("ruleDatabase"));
}

// The database's description of the table, with the field's definition when a field is named; an unknown
// name is a script error (nullopt).
std::optional<std::pair<TableDescription, const TFieldDef *>> ScriptRuleRows::described(
    TDatabase &database, const QString &table, const QString &field)
{
    if (!database.TableExists(table)) {
        ThrowToScript(this, QStringLiteral("No table named \"%1\"").arg(table));
        return std::nullopt;
    }
    // The field definition starts as none, so an empty field name yields the table alone;
    // otherwise findField must find the field or the call fails.
    std::pair<TableDescription, const TFieldDef *> made { database.description(table), nullptr };
    if (!field.isEmpty() && !(made.second = made.first.findField(field))) {
        ThrowToScript(this, QStringLiteral("No field named \"%1\" in \"%2\"").arg(field, table));
        return std::nullopt;
    }
    return made;
}

QVariantList ScriptRuleRows::Rows(const QString &table, const QString &field, const QVariant &value)
{
    // With no open database the result is an empty list and no script error is raised.
    TDatabase *database = dmDb ? dmDb->db : nullptr;
    if (!database || !database->Connected())
        return {};
    try {
        const auto found = described(*database, table, field);
        if (!found)
            return {};
        const TableDescription &description = found->first;
        // Names come from the description, never from the script's text. For example Rows("Class",
        // "BeingID", 7) makes SELECT * FROM <quoted Class> WHERE <quoted BeingID> = ? ORDER BY
        // rowid, with 7 bound to the one parameter.
        QString sql = QStringLiteral("SELECT * FROM %1").arg(SqlDialect::quoteIdentifier(description.Name));
        if (found->second)
            sql += QStringLiteral(" WHERE %1 = ?").arg(SqlDialect::quoteIdentifier(found->second->Name));
        // In the order the rows were made (a creature's classes in the order it took them), not the
        // order of whichever index answers the condition.
        sql += QStringLiteral(" ORDER BY rowid");
        StatementUse statement(database->statement(sql));
        if (found->second)
            statement->bind(1, TScriptValues::IsNull(value) ? QVariant() : value);
        QList<TFieldType> types;
        QStringList names;
        // Each column's type is looked up once before stepping; a column the description lacks is
        // read as ftUnknown.
        for (int column = 0; column < statement->columnCount(); ++column) {
            names.append(statement->columnName(column));
            const TFieldDef *def = description.findField(names.last());
            types.append(def ? def->DataType : TFieldType::ftUnknown);
        }
        QVariantList rows;
        while (statement->step()) {
            QVariantMap row;
            // A null column is stored as a nullptr value, kept apart from an invalid QVariant.
            for (int column = 0; column < types.size(); ++column)
                row.insert(names.at(column),
                    statement->columnIsNull(column) ? QVariant::fromValue(nullptr)
                                                    : statement->column(column, types.at(column)));
            rows.append(row);
        }
        return rows;
    } catch (const std::exception &error) {
        // A database failure becomes a script error, and the rows read so far are dropped.
        ThrowToScript(this, QString::fromUtf8(error.what()));
    }
    return {};
}

QVariantList ScriptRuleRows::Values(const QString &table, const QString &field)
{
    TDatabase *database = dmDb ? dmDb->db : nullptr;
    if (!database || !database->Connected())
        return {};
    try {
        const auto found = described(*database, table, field);
        // Values needs a field, so an empty field name is raised as a script error naming an empty
        // field.
        if (found && !found->second)
            ThrowToScript(this, QStringLiteral("No field named \"\" in \"%1\"").arg(table));
        if (!found || !found->second)
            return {};
        StatementUse statement(database->statement(QStringLiteral("SELECT %1 FROM %2")
                                                       .arg(SqlDialect::quoteIdentifier(found->second->Name),
                                                           SqlDialect::quoteIdentifier(found->first.Name))));
        QVariantList values;
        // One value per row, with no ORDER BY; a null is a nullptr value.
        while (statement->step())
            values.append(statement->columnIsNull(0) ? QVariant::fromValue(nullptr)
                                                     : statement->column(0, found->second->DataType));
        return values;
    } catch (const std::exception &error) {
        ThrowToScript(this, QString::fromUtf8(error.what()));
    }
    return {};
}

double ScriptRuleRows::ChangeCount(const QString &table)
{
    TDatabase *database = dmDb ? dmDb->db : nullptr;
    if (!database || !database->Connected())
        return -1;
    return double(database->changeCount(SqlDialect::bareTableName(table)));
}

QVariantList ScriptRuleRows::ChangeCounts(const QStringList &tables)
{
    QVariantList counts;
    counts.reserve(tables.size());
    for (const QString &table : tables)
        counts.append(ChangeCount(table));
    return counts;
}

double ScriptRuleRows::CreatureFieldsStamp()
{
    QorTable *being = dmDb ? dmDb->tabBeing : nullptr;
    // Gives -1 while the creature table is missing, closed or in any state but browse, or the
    // database is disconnected; otherwise the result is the table's own change counter.
    if (!being || !being->Active() || being->State() != TDataSetState::dsBrowse || !dmDb->db->Connected())
        return -1;
    return ChangeCount(being->TableName());
}

QVariantList ScriptRuleRows::ReadFields(const QStringList &names, bool hookAsked)
{
    QVariantList values;
    values.reserve(names.size());
    try {
        for (const QString &name : names) {
            // A name the program has no variable for keeps an invalid value, which the scripts see
            // as undefined.
            int id = 0;
            m_variables.GetUserVarID(name, id);
            QVariant value;
            if (id == ScriptVariables::UserVarId) {
                // When the caller has already asked g_getUserVariable, the read skips the hook so
                // it is not asked twice.
                if (hookAsked)
                    m_variables.GetUserVarUnhooked(name, id, value);
                else
                    m_variables.GetUserVar(name, id, value);
            }
            values.append(TScriptValues::WithDatesAsDays(value));
        }
    } catch (const std::exception &error) {
        // One failing name discards the whole list: the script gets an error and the caller an
        // empty list.
        ThrowToScript(this, QString::fromUtf8(error.what()));
        return {};
    }
    return values;
}

void ScriptRuleRows::WriteFields(const QStringList &names, const QVariantList &values)
{
    try {
        // Pairs names and values up to the shorter list; for example three names and two values
        // write only the first two names.
        for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
            int id = 0;
            m_variables.GetUserVarID(names.at(i), id);
            if (id != ScriptVariables::UserVarId)
                continue;
            // A whole number arrives as a double; a script's own write gives an integer.
            const QVariant &value = values.at(i);
            m_variables.SetUserVar(names.at(i), id,
                value.typeId() == QMetaType::Double ? TScriptValues::FromScriptNumber(value.toDouble())
                                                    : value);
        }
    } catch (const std::exception &error) {
        // A failure stops the loop, and the fields written before it stay written.
        ThrowToScript(this, QString::fromUtf8(error.what()));
    }
}
