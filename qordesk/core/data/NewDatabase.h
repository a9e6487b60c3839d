#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TableDescription.h"

#include <QHash>
#include <QString>
#include <QStringList>

class SchemaFile;
class StarterData;
class TDatabase;

// The game database file: created from the shipped schema and starter rows where there is none, checked
// where there is one. A file that exists is never recreated or overwritten: a file that is not a database,
// or a database that lacks a table or field of the schema, is refused with a message naming what is wrong.
// A text field that an existing database keeps narrower than the schema is widened, keeping every row.
class QORDESK_CORE_EXPORT NewDatabase
{
public:
    enum class Outcome {
        Created,  // the file was made from the schema with its starter rows
        Existing, // the file was there and has every table and field of the schema
        Refused,  // nothing was written; `message` says why
    };
    struct Result
    {
        Outcome outcome = Outcome::Refused;
        QString message;
        // From ensureShipped, for the connection that follows (the file itself keeps none).
        QList<TDeleteRestriction> deleteRestrictions;
    };

    // The file names inside the schema folder of the program's content.
    static const char *const schemaFileName;  // "schema.json"
    static const char *const starterFileName; // "starter.json"

    // ensure() with the schema and starter rows read from `schemaFolder` and the starter rules beside it.
    static Result ensureShipped(const QString &fileName, const QString &schemaFolder);
    // Creates the database when `fileName` does not exist, otherwise checks it.
    static Result ensure(const QString &fileName, const SchemaFile &schema, const StarterData &starter);
    // Creates the database: every table of the schema and the starter rows, in one transaction, in a
    // file beside the target that takes its name only when complete. Refused when the file exists.
    static Result create(const QString &fileName, const SchemaFile &schema, const StarterData &starter);
    // Checks an existing file: a database with every table and field of the schema, whose narrower text
    // fields it widens (StoredFieldWidths) unless the file is write-protected.
    static Result check(const QString &fileName, const SchemaFile &schema);
    // A database made from the starter rows needs its creatures' figures worked out once. The mark is set
    // with the rows, in the same transaction, and cleared once that is done, so that a start that ended
    // in between has it finished by the next one.
    static bool starterRecalculationPending(const TDatabase &database);
    static void markStarterRecalculated(TDatabase &database);

    // What the connected database lacks of the schema: one line per missing table or field.
    static QStringList missingFromSchema(const TDatabase &database, const SchemaFile &schema);
    // The same, from the database's field definitions as TDatabase::TableColumns reads them.
    static QStringList missingFromSchema(
        const QHash<QString, QHash<QString, TFieldDef>> &stored, const SchemaFile &schema);
};
