#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TableDescription.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A key filled from a record-ID counter of the configuration record. A key may be filled by two counters
// (through different data sets), so one field can appear twice with different counters.
struct QORDESK_CORE_EXPORT SchemaCounter
{
    QString Table;
    QString Field;
    QString Counter;
};

// A master/detail link the program builds over two tables; field lists are ";"-separated, in pair order.
struct QORDESK_CORE_EXPORT SchemaLink
{
    QString MasterTable;
    QString MasterFields;
    QString DetailTable;
    QString DetailFields;
    bool Restrict = false; // a master row is not deleted while detail rows name it
};

// The game database's schema as the program ships it ("schema.json" in the content folder): every table
// with its stored fields, primary and secondary indexes and declared references, which counter fills
// which key, and the master/detail links. The file format is described in content/schema/README.md.
//
// Names taken from the file end up in SQL, so the reader only accepts plain identifiers (letters, digits,
// "_" and, inside field names, blanks) and refuses the whole file on the first fault, naming the table and
// field concerned.
class QORDESK_CORE_EXPORT SchemaFile
{
public:
    bool load(const QString &path);
    // `source` names the file in messages.
    bool parse(const QByteArray &json, const QString &source = QStringLiteral("schema.json"));
    const QString &errorString() const { return m_error; }

    const QList<TableDescription> &tables() const { return m_tables; }
    // By bare name, without regard to case; an extension (".DB") is ignored. Null when absent.
    const TableDescription *findTable(const QString &name) const;
    const QList<SchemaCounter> &counters() const { return m_counters; }
    // The counters that fill a table's field, in file order.
    QStringList countersOf(const QString &table, const QString &field) const;
    const QList<SchemaLink> &links() const { return m_links; }
    // The restricting links, as the data-set layer keeps them.
    QList<TDeleteRestriction> deleteRestrictions() const;

private:
    void clear();

    QString m_error;
    QList<TableDescription> m_tables;
    QList<SchemaCounter> m_counters;
    QList<SchemaLink> m_links;
};
