/*
 * Decides between creating and checking the game database file, and reports a Result whose Refused
 * outcome carries the reason. Creation first validates the starter rows against the schema. It
 * then builds every table and inserts the rows in one transaction inside a hidden sibling file,
 * and stamps the user version as a recalculation mark. The file is renamed into place only after
 * the database is closed. Checking reads the file header first, then opens the file, compares its
 * tables and columns with the schema ignoring case, and widens narrow text fields. Database errors
 * become refusals.
 */
#include "qordesk/core/data/NewDatabase.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/SchemaFile.h"
#include "qordesk/core/data/StarterData.h"
#include "qordesk/core/data/StarterRules.h"
#include "qordesk/core/data/StoredFieldWidths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const char *const NewDatabase::schemaFileName = "schema.json";
const char *const NewDatabase::starterFileName = "starter.json";

namespace {

// The database header's user number while the starter creatures wait for their figures.
constexpr int starterRecalculationMark = 1;

NewDatabase::Result refused(const QString &message)
{
    // A refusal carries no delete restrictions; ensureShipped attaches them only to the other
    // outcomes.
    return { NewDatabase::Outcome::Refused, message, {} };
}

// SQLite files begin with this text; anything else (an empty file too) is not a database and is left
// alone before the engine opens it, since opening writes to the file.
bool looksLikeDatabase(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than 16 bytes reads fewer bytes and so never matches.
    return file.read(16) == QByteArray("SQLite format 3", 16);
}

void removeDatabaseFiles(const QString &fileName)
{
    // The empty suffix removes the main file; the others remove the engine's side files, so no
    // side file of an earlier attempt stays beside a new build.
    for (const char *suffix : { "", "-wal", "-shm", "-journal" })
        QFile::remove(fileName + QLatin1String(suffix));
}

void insertStarterRows(TDatabase &database, const TableDescription &description, const StarterTable &rows)
{
    TTable table;
    table.SetDatabase(&database);
    table.SetTableName(description.Name);
    table.Open();
    QList<const TFieldDef *> fields;
    // The starter's field list maps each row position to a schema field; create has already
    // compared the starter with the schema through starter.check.
    for (const QString &name : rows.Fields)
        fields.append(description.findField(name));
    for (const QVariantList &row : rows.Rows) {
        table.Append();
        for (int i = 0; i < fields.size(); ++i) {
            QString problem;
            // storedValue converts a starter value into the field's stored form. An invalid
            // result, with problem filled in, throws, and the whole creation rolls back in create.
            const QVariant value = StarterData::storedValue(*fields[i], row[i], &problem);
            if (!value.isValid())
                throw EDatabaseError(
                    QStringLiteral("%1.%2: %3").arg(description.Name, fields[i]->Name, problem));
            table.FieldByName(fields[i]->Name)->SetValue(value);
        }
        table.Post();
    }
    table.Close();
}

} // namespace

NewDatabase::Result NewDatabase::ensureShipped(const QString &fileName, const QString &schemaFolder)
{
    const QDir folder(schemaFolder);
    SchemaFile schema;
    // A schema that fails to load is refused before any file is touched.
    if (!schema.load(folder.filePath(QLatin1String(schemaFileName))))
        return refused(schema.errorString());
    Result result;
    // An existing file is only checked, so the starter data and rules are read only when the file
    // is new.
    if (QFileInfo::exists(fileName)) {
        result = check(fileName, schema);
    } else {
        StarterData starter;
        if (!starter.load(folder.filePath(QLatin1String(starterFileName))))
            return refused(starter.errorString());
        // StarterRules::addTo adds the rules from the folder beside the schema folder to the
        // starter rows; a non-empty text is its problem.
        if (const QString problem = StarterRules::addTo(starter, StarterRules::folderBeside(schemaFolder));
            !problem.isEmpty())
            return refused(problem);
        result = create(fileName, schema, starter);
    }
    // Delete restrictions come from the schema, not the file, so Created and Existing results both
    // get them.
    if (result.outcome != Outcome::Refused)
        result.deleteRestrictions = schema.deleteRestrictions();
    return result;
}

NewDatabase::Result NewDatabase::ensure(
    const QString &fileName, const SchemaFile &schema, const StarterData &starter)
{
    // Makes the same choice as ensureShipped, but with schema and starter already loaded and
    // without delete restrictions.
    return QFileInfo::exists(fileName) ? check(fileName, schema) : create(fileName, schema, starter);
}

NewDatabase::Result NewDatabase::create(
    const QString &fileName, const SchemaFile &schema, const StarterData &starter)
{
    // create can be called directly, so it refuses an existing file itself.
    if (QFileInfo::exists(fileName))
        return refused(
            QStringLiteral("The game database \"%1\" exists already; it is not recreated.").arg(fileName));
    // Every mismatch between the starter and the schema is reported at once, one per line.
    const QStringList problems = starter.check(schema);
    if (!problems.isEmpty())
        return refused(QStringLiteral("The starter data does not fit the database schema:\n%1")
                           .arg(problems.join(u'\n')));
    const QFileInfo target(fileName);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(target.absolutePath()))
        return refused(QStringLiteral("Cannot create the folder \"%1\" for the game database.")
                           .arg(target.absolutePath()));

    // Built under a name of its own, so that a crash or a failure never leaves a half-made database
    // under the real name.
    const QString building
        = target.absoluteDir().filePath(QStringLiteral(".%1.creating").arg(target.fileName()));
    // For a target "game.db" the file built is ".game.db.creating" in the same folder; any files
    // left by an earlier attempt are removed first.
    removeDatabaseFiles(building);
    try {
        TDatabase database;
        database.SetFileName(building);
        database.Open();
        // One transaction covers the tables, the rows and the mark, so the mark is stored only if
        // every row was.
        database.StartTransaction();
        try {
            for (const TableDescription &description : schema.tables())
                database.CreateTable(description);
            for (const StarterTable &rows : starter.tables())
                insertStarterRows(database, *schema.findTable(rows.Name), rows);
            database.SetUserVersion(starterRecalculationMark);
            database.Commit();
        } catch (...) {
            // Any exception rolls back and passes on; only EDatabaseError is turned into a refusal
            // below.
            database.Rollback();
            throw;
        }
        database.Close();
    } catch (const EDatabaseError &error) {
        removeDatabaseFiles(building);
        return refused(QStringLiteral("The game database \"%1\" could not be created: %2")
                           .arg(fileName, error.message()));
    }
    // The target name is taken only here, when the built file is complete; QFile::rename does not
    // overwrite an existing file.
    if (!QFile::rename(building, fileName)) {
        removeDatabaseFiles(building);
        return refused(QStringLiteral("The game database \"%1\" could not be put in place.").arg(fileName));
    }
    return { Outcome::Created, QStringLiteral("Created the game database \"%1\".").arg(fileName), {} };
}

bool NewDatabase::starterRecalculationPending(const TDatabase &database)
{
    // The mark is the database's user version: create sets it to 1 and markStarterRecalculated
    // resets it to 0. Any other value means nothing is pending.
    return database.UserVersion() == starterRecalculationMark;
}

void NewDatabase::markStarterRecalculated(TDatabase &database)
{
    database.SetUserVersion(0);
}

NewDatabase::Result NewDatabase::check(const QString &fileName, const SchemaFile &schema)
{
    // A missing, unreadable or empty file is refused here without being opened.
    if (!looksLikeDatabase(fileName))
        return refused(QStringLiteral("\"%1\" is not a game database; it was left as it is.").arg(fileName));
    QStringList missing;
    try {
        TDatabase database;
        database.SetFileName(fileName);
        database.Open();
        // The columns are read once and used both for the comparison and for widening.
        const QHash<QString, QHash<QString, TFieldDef>> stored = database.TableColumns();
        missing = missingFromSchema(stored, schema);
        // A write-protected file saves nothing anyway; it opens as it is.
        if (missing.isEmpty() && !database.IsReadOnly()) {
            try {
                // Widening runs only when nothing is missing; its failure is refused with a
                // message of its own, not the opening error.
                StoredFieldWidths::widen(database, schema, stored);
            } catch (const EDatabaseError &error) {
                return refused(
                    QStringLiteral("The game database \"%1\" could not be brought up to date; it was "
                                   "left as it is: %2")
                        .arg(fileName, error.message()));
            }
        }
        database.Close();
    } catch (const EDatabaseError &error) {
        return refused(
            QStringLiteral("The game database \"%1\" cannot be opened: %2").arg(fileName, error.message()));
    }
    // Missing items are reported after the file is closed, one line per table or field.
    if (!missing.isEmpty())
        return refused(
            QStringLiteral("The game database \"%1\" does not fit this program; it was left as it is.\n%2")
                .arg(fileName, missing.join(u'\n')));
    return { Outcome::Existing, QString(), {} };
}

QStringList NewDatabase::missingFromSchema(const TDatabase &database, const SchemaFile &schema)
{
    return missingFromSchema(database.TableColumns(), schema);
}

QStringList NewDatabase::missingFromSchema(
    const QHash<QString, QHash<QString, TFieldDef>> &stored, const SchemaFile &schema)
{
    QStringList missing;
    for (const TableDescription &expected : schema.tables()) {
        // The lookup key is the schema's bare table name in lower case, and field names are
        // lowered too, so stored keys are expected in lower case: schema "Race" matches stored
        // "race".
        const auto columns = stored.constFind(SqlDialect::bareTableName(expected.Name).toLower());
        if (columns == stored.cend()) {
            // A missing table gives one line, and its fields are not listed separately.
            missing.append(QStringLiteral("The table \"%1\" is missing.").arg(expected.Name));
            continue;
        }
        for (const TFieldDef &field : expected.Fields)
            if (!columns->contains(field.Name.toLower()))
                missing.append(
                    QStringLiteral("The table \"%1\" has no field \"%2\".").arg(expected.Name, field.Name));
    }
    return missing;
}
