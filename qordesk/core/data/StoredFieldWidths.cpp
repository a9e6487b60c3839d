/*
 * Widens narrow text columns table by table. widen compares each string field of the schema with
 * the stored definition and rebuilds every table that has a narrower one with the schema's widths.
 * It hands TableRestructure a callback that restores class-name keys the old width had cut.
 * restoreClassNames finds values exactly as long as the old width and replaces each with the one
 * class name that begins with it.
 */
#include "qordesk/core/data/StoredFieldWidths.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TableRestructure.h"
#include "qordesk/core/data/SchemaFile.h"

namespace {

// The fields that hold a class name (a `classes.name`) as a key.
struct ClassNameKey
{
    const char *table;
    const char *field;
};
// The field spellings differ (Class_ID, Class_id); holdsClassNames compares without case, so both
// match.
constexpr ClassNameKey classNameKeys[] = {
    { "class_features", "Class_ID" },
    { "class_feats", "Class_id" },
    { "class_skills", "Class_ID" },
    { "class_spells", "Class_ID" },
    { "spell_classes", "Class_ID" },
    { "spell_class_memo", "Class_ID" },
    { "creat_spell_class", "Class_ID" },
    { "spells_known", "Class_ID" },
    { "spell_use", "Class_ID" },
};

bool holdsClassNames(const QString &table, const QString &field)
{
    for (const ClassNameKey &key : classNameKeys)
        if (table.compare(QLatin1String(key.table), Qt::CaseInsensitive) == 0
            && field.compare(QLatin1String(key.field), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Runs a query with the values bound in order and returns the first column of each row as text.
QStringList textsOf(TDatabase &database, const QString &sql, const QVariantList &values)
{
    StatementUse query(database.statement(sql));
    query->bindAll(values);
    QStringList texts;
    while (query->step())
        texts.append(query->column(0, TFieldType::ftString).toString());
    return texts;
}

// Gives the class names that a field of `width` characters cut their full name back: a value of exactly
// that width is the start of one class name only, and no class is called by the value itself.
void restoreClassNames(TDatabase &database, const QString &table, const QString &field, int width)
{
    if (!database.TableExists(QStringLiteral("classes")))
        return;
    const QString column = SqlDialect::quoteIdentifier(field);
    const QString quotedTable = SqlDialect::quoteIdentifier(table);
    // Only a value of exactly the old width can have been cut: with width 10, a value "Eldritch K"
    // qualifies, and one of 8 characters does not.
    const QStringList cut = textsOf(database,
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE length(%1) = ?1").arg(column, quotedTable),
        { width });
    for (const QString &value : cut) {
        const QStringList names = textsOf(database,
            QStringLiteral("SELECT \"name\" FROM \"classes\" WHERE substr(\"name\", 1, ?1) = ?2"),
            { width, value });
        // Skips when no class or several classes begin with the value, and when the single match
        // is no longer than the width, since then the value is already the full name.
        if (names.size() != 1 || names.first().size() <= width)
            continue;
        // A row whose full name is taken already keeps the cut one rather than break a key.
        StatementUse update(database.statement(
            QStringLiteral("UPDATE OR IGNORE %1 SET %2 = ?1 WHERE %2 = ?2").arg(quotedTable, column)));
        update->bindAll({ names.first(), value });
        update->step();
    }
}

} // namespace

QStringList StoredFieldWidths::widen(
    TDatabase &database, const SchemaFile &schema, const QHash<QString, QHash<QString, TFieldDef>> &stored)
{
    QStringList widened;
    for (const TableDescription &expected : schema.tables()) {
        // `stored` is keyed by lower-case bare table name; a schema table the database lacks has
        // no entry and is skipped.
        const auto columns = stored.constFind(SqlDialect::bareTableName(expected.Name).toLower());
        if (columns == stored.cend())
            continue;
        QHash<QString, int> narrower; // field (lower case) -> its stored width
        for (const TFieldDef &field : expected.Fields) {
            const auto have = columns->constFind(field.Name.toLower());
            // Only counts a text field stored as text with a known positive width below the
            // schema's; a wider or unsized stored field stays as it is.
            if (have != columns->cend() && field.DataType == TFieldType::ftString
                && have->DataType == TFieldType::ftString && have->Size > 0 && have->Size < field.Size)
                narrower.insert(field.Name.toLower(), have->Size);
        }
        if (narrower.isEmpty())
            continue;
        const TableDescription current = database.ReadTableDescription(expected.Name);
        // Starts from the database's own description, so the columns, their order and their other
        // properties stay; only the narrower widths change.
        TableDescription target = current;
        for (TFieldDef &field : target.Fields)
            if (narrower.contains(field.Name.toLower()))
                field.Size = expected.findField(field.Name)->Size;
        TableRestructure::rebuild(database, current, target, [&] {
            // `current` still holds the old widths, so field.Size is the width at which the values
            // were cut.
            for (const TFieldDef &field : current.Fields)
                if (narrower.contains(field.Name.toLower()) && holdsClassNames(current.Name, field.Name))
                    restoreClassNames(database, current.Name, field.Name, field.Size);
        });
        widened.append(current.Name);
    }
    return widened;
}
