#pragma once

#include "platform/db/TableDescription.h"
#include "qordesk/core/CoreGlobal.h"

#include <QObject>
#include <QVariant>
#include <optional>
#include <utility>

class ScriptVariables;
class TDatabase;

// The game database's rows as the rule library reads them ("ruleDatabase" to the scripts): the rows of a
// table whose field holds a value, each as an object of its fields. Table and field names are checked
// against the database's own description and the value is bound, so a script cannot change what the
// statement does; a name the database does not have is a script error.
class QORDESK_CORE_EXPORT ScriptRuleRows : public QObject
{
    Q_OBJECT
public:
    explicit ScriptRuleRows(ScriptVariables &variables, QObject *owner = nullptr);

    // Every row of the table when the field is empty; no rows while no game database is open.
    Q_INVOKABLE QVariantList Rows(const QString &table, const QString &field, const QVariant &value);
    // The field's value in every row of the table (a whole row each would cost far more where only the
    // values are wanted, as which records still exist).
    Q_INVOKABLE QVariantList Values(const QString &table, const QString &field);
    // The table's write counter: it changes with every write to the table, so rows read while it stays
    // the same are still the table's rows. -1 while no game database is open.
    Q_INVOKABLE double ChangeCount(const QString &table);
    // The write counters of several tables in one call (each as ChangeCount gives it).
    Q_INVOKABLE QVariantList ChangeCounts(const QStringList &tables);
    // A number that stays the same while the fields of the current creature record stay as stored (the
    // creature table unwritten and its record not being edited); -1 when they may differ.
    Q_INVOKABLE double CreatureFieldsStamp();
    // Program variables (the current records' fields) in one call, each read or written as a script
    // reads or writes the name: a name the program has none of reads undefined and is not written.
    // `hookAsked`: the caller has asked "g_getUserVariable" for the names already (one call each from
    // C++ would cost more than the reads).
    Q_INVOKABLE QVariantList ReadFields(const QStringList &names, bool hookAsked = false);
    Q_INVOKABLE void WriteFields(const QStringList &names, const QVariantList &values);

private:
    std::optional<std::pair<TableDescription, const TFieldDef *>> described(
        TDatabase &database, const QString &table, const QString &field);

    ScriptVariables &m_variables;
};
