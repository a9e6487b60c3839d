/*
 * Stores records parsed from a conversion file into a rule table, one table row per record column.
 * write() finds or adds the row by Name, sets each non-empty value through forEachWrittenValue,
 * fills Desc from the record's description when no Desc row did, and derives ability base scores.
 * For the race table it also writes the stat block and, for a newly added race, its gear and
 * attacks. cuts() walks the same values beforehand to report which would be longer than their
 * string field.
 */
#include "qordesk/campaign/RuleRecordWriter.h"

#include "qordesk/campaign/ConvRecord.h"
#include "qordesk/campaign/MonsterRaceFields.h"
#include "qordesk/campaign/MonsterRaceGear.h"
#include "qordesk/campaign/WholeTableView.h"

#include "platform/db/TDBDataSet.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

#include <QRegularExpression>

// Reads each ability score from free text into its *_base integer field: the text is lowercased
// and the first number after a word starting with the short name is taken. E.g. "Str 18, Dex -1,
// Int 10" sets str_base 18, dex_base -1 and intel_base 10; an ability with no match, or a field
// the table lacks, is left as it was.
void RuleRecordWriter::writeAbilities(TDataSet &table, const QString &abilities)
{
    const QString text = abilities.toLower();
    static const std::pair<const char *, const char *> scores[] = { { "str", "str_base" }, { "dex", "dex_base" },
        { "con", "con_base" }, { "int", "intel_base" }, { "wis", "wis_base" }, { "cha", "cha_base" } };
    for (const auto &[name, field] : scores) {
        // "int" and "intel" both name intelligence.
        const QRegularExpression score(
            QStringLiteral("\\b%1[a-z]*\\s*(-?\\d+)").arg(QLatin1String(name)));
        const QRegularExpressionMatch match = score.match(text);
        if (match.hasMatch())
            if (TField *target = table.FindField(QLatin1String(field)))
                target->SetAsInteger(match.captured(1).toInt());
    }
}

namespace {

// The values of one record column that write() stores field by field: not empty, in a field the table has.
template<class Visit>
void forEachWrittenValue(const TDataSet &table, const ConvRecord &record, int column, Visit visit)
{
    // For the race table, fields MonsterRaceFields calls derived are left out here; write() hands
    // them to MonsterRaceFields::write instead. The field pointer passed on is null when the table
    // has no such field.
    const bool monster = record.table.compare(QLatin1String("race"), Qt::CaseInsensitive) == 0;
    for (const ConvRow &row : record.rows) {
        const QString value = row.values.value(column);
        if (row.field.isEmpty() || value.trimmed().isEmpty()
            || (monster && MonsterRaceFields::derived(row.field)))
            continue;
        visit(row.field, value, table.FindField(row.field));
    }
}

// The record's name as a message quotes it: a long one is shortened, since a word the window cannot
// wrap would make it as wide as the name.
QString shownName(const QString &name)
{
    constexpr int longest = 60;
    // E.g. a 75-character name becomes its first 59 characters plus an ellipsis, 60 in all.
    return name.size() <= longest ? name : name.left(longest - 1) + QChar(0x2026);
}

} // namespace

QStringList RuleRecordWriter::cuts(const TDataSet &table, const ConvRecord &record)
{
    QStringList found;
    // Each column is a separate record; the rows check guards rows[0]. Columns with a blank name
    // in row 0 are skipped, as write() skips them.
    for (int column = 0; column < record.columns && !record.rows.isEmpty(); ++column) {
        const QString name = record.rows[0].values.value(column).trimmed();
        if (name.isEmpty())
            continue;
        forEachWrittenValue(
            table, record, column, [&](const QString &fieldName, const QString &value, TField *field) {
                // Only string fields with a positive size are checked; e.g. 300 characters for a
                // Desc of size 255 gives "\"Goblin\": Desc has 300 characters and is cut to 255".
                if (field && field->DataType() == TFieldType::ftString && field->Size() > 0
                    && value.size() > field->Size())
                    found.append(QStringLiteral("\"%1\": %2 has %3 characters and is cut to %4")
                                     .arg(shownName(name), fieldName)
                                     .arg(value.size())
                                     .arg(field->Size()));
            });
    }
    return found;
}

SysResult RuleRecordWriter::write(TDataSet &table, const ConvRecord &record, QStringList *skippedFields,
    const std::function<int(const QString &counter)> &nextId, QStringList *notFound)
{
    // Without rows there is no name row to read.
    if (record.rows.isEmpty())
        return SysResult::failure(QStringLiteral("The record is empty."));
    const WholeTableView whole(table);
    const bool monster = record.table.compare(QLatin1String("race"), Qt::CaseInsensitive) == 0;
    for (int column = 0; column < record.columns; ++column) {
        const QString name = record.rows[0].values.value(column).trimmed();
        if (name.isEmpty())
            continue;
        try {
            // One post a record, so a value that fails leaves nothing behind.
            const bool known = table.Locate(QStringLiteral("Name"), name, TLocateOption::loCaseInsensitive);
            if (known) {
                table.Edit();
            } else {
                table.Append();
                table.FieldByName(QStringLiteral("Name"))->SetAsString(name);
            }
            bool description = false;
            QHash<QString, QString> statBlock;
            // The stat block takes every non-blank field of the column, derived ones included,
            // which forEachWrittenValue leaves out; a field named twice keeps its last value.
            if (monster)
                for (const ConvRow &row : record.rows)
                    if (!row.field.isEmpty() && !row.values.value(column).trimmed().isEmpty())
                        statBlock.insert(row.field, row.values.value(column));
            // Fields the table lacks are listed once each, in the order first met, and only when
            // the caller passed a list.
            const auto skip = [skippedFields](const QString &fieldName) {
                if (skippedFields && !skippedFields->contains(fieldName))
                    skippedFields->append(fieldName);
            };
            forEachWrittenValue(
                table, record, column, [&](const QString &fieldName, const QString &value, TField *field) {
                    if (!field) {
                        skip(fieldName);
                        return;
                    }
                    field->SetAsString(value);
                    description
                        = description || fieldName.compare(QLatin1String("Desc"), Qt::CaseInsensitive) == 0;
                });
            // The record's description is only a fallback: a Desc row with a value takes
            // precedence.
            if (!description && !record.description.isEmpty()) {
                if (TField *field = table.FindField(QStringLiteral("Desc")))
                    field->SetAsString(record.description);
                else
                    skip(QStringLiteral("Desc"));
            }
            // Runs after the values are set, so the base scores come from the imported Abilities
            // text when there was one, or else from the value the row already held; all of them go
            // into the same post.
            if (TField *abilities = table.FindField(QStringLiteral("Abilities")))
                writeAbilities(table, abilities->AsString());
            if (monster)
                MonsterRaceFields::write(table, statBlock);
            table.Post();
            // A race the campaign already has keeps the gear and attacks it was given.
            auto *stored = dynamic_cast<TDBDataSet *>(&table);
            // Gear needs the ID of the posted row, a database to write to and an ID source, so it
            // runs only after Post and only for a race just added.
            if (monster && !known && nextId && stored && stored->Database()) {
                QStringList lacking;
                try {
                    lacking = MonsterRaceGear::Write(*stored->Database(),
                        table.FieldByName(QStringLiteral("ID"))->AsInteger(), statBlock, nextId);
                } catch (const std::exception &e) {
                    // The race row is already posted at this point, so it stays stored; later
                    // columns are not written.
                    return SysResult::failure(QStringLiteral("\"%1\" was written without its gear and attacks: %2")
                                                  .arg(name, QString::fromUtf8(e.what())));
                }
                // Names not found are merged without duplicates, compared without case.
                if (notFound)
                    for (const QString &each : std::as_const(lacking))
                        if (!notFound->contains(each, Qt::CaseInsensitive))
                            notFound->append(each);
            }
        } catch (const std::exception &e) {
            // Cancelling drops this record's unposted edits; records of earlier columns, already
            // posted, stay, and no later column is written.
            if (table.State() == TDataSetState::dsEdit || table.State() == TDataSetState::dsInsert)
                table.Cancel();
            return SysResult::failure(QStringLiteral("\"%1\" was not written: %2").arg(name, QString::fromUtf8(e.what())));
        }
    }
    return SysResult::success();
}
