#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TableDescription.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class SchemaFile;

// The rows of one table that a new database starts with; every row holds one value per field, in the
// order of `Fields`. Fields a row does not name stay empty.
struct QORDESK_CORE_EXPORT StarterTable
{
    QString Name;
    QStringList Fields;
    QList<QVariantList> Rows;
};

// The starter rows of a new game database ("starter.json" in the content folder): the configuration
// record, the source "Core" and the rows of the program's own tables that the code relies on. The file
// format is described in content/schema/README.md.
class QORDESK_CORE_EXPORT StarterData
{
public:
    bool load(const QString &path);
    // `source` names the file in messages.
    bool parse(const QByteArray &json, const QString &source = QStringLiteral("starter.json"));
    const QString &errorString() const { return m_error; }

    const QList<StarterTable> &tables() const { return m_tables; }
    // By bare name, without regard to case; null when the data has no rows for it.
    const StarterTable *findTable(const QString &name) const;

    // What does not fit the schema: tables or fields it lacks, values that do not suit their field.
    // Each entry names the table, the row and the field. Empty when everything fits.
    QStringList check(const SchemaFile &schema) const;

    // The value as the field stores it (a JSON null stays null); an invalid variant and a reason in
    // `problem` when the value does not suit the field.
    static QVariant storedValue(const TFieldDef &field, const QVariant &value, QString *problem);

private:
    QString m_error;
    QList<StarterTable> m_tables;
};
