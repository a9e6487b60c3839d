/*
 * Reads the versioned JSON game schema into table descriptions, key counters and master/detail
 * links, or refuses the whole file. parse() checks that the text is JSON holding one object, then
 * hands it to a Reader, which walks the file in a fixed order: field groups, then every table with
 * its fields, indexes, references and counters, then the references against all tables, then the
 * links. Any fault throws a SchemaFault carrying a message that names its place. parse() catches
 * it and clears everything read so far. The lookups (findTable, countersOf, deleteRestrictions)
 * then serve the stored lists until the next load or parse.
 */
#include "qordesk/core/data/SchemaFile.h"

#include "qordesk/core/data/SchemaNames.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Both the "format" text and the "version" number must match exactly; a file declaring version 2,
// or one with no version, is refused.
const char *const formatName = "veldrakon-schema";
constexpr int formatVersion = 1;

// Thrown inside the reader with a message naming the place of the fault; parse() turns it into the error
// text, so a half-read schema is never kept.
struct SchemaFault
{
    QString message;
};

// Marked noreturn, so code after a guard such as "if (!master) fail(...)" may use master as found.
[[noreturn]] void fail(const QString &message)
{
    throw SchemaFault { message };
}

// Maps a type spelling in the file to a field type; needsSize marks the types that refuse a field
// without a size of at least 1.
struct TypeName
{
    const char *name;
    TFieldType type;
    bool needsSize;
};

// The type spellings are compared exactly, so "Text" or "TEXT" is an unknown type.
const TypeName typeNames[] = {
    { "text", TFieldType::ftString, true },
    { "memo", TFieldType::ftMemo, false },
    { "fmtmemo", TFieldType::ftFmtMemo, false },
    { "integer", TFieldType::ftInteger, false },
    { "smallint", TFieldType::ftSmallint, false },
    { "word", TFieldType::ftWord, false },
    { "autoinc", TFieldType::ftAutoInc, false },
    { "float", TFieldType::ftFloat, false },
    { "currency", TFieldType::ftCurrency, false },
    { "logical", TFieldType::ftBoolean, false },
    { "date", TFieldType::ftDate, false },
    { "time", TFieldType::ftTime, false },
    { "datetime", TFieldType::ftDateTime, false },
    { "blob", TFieldType::ftBlob, false },
    { "graphic", TFieldType::ftGraphic, false },
    { "bytes", TFieldType::ftBytes, true },
};

// The largest text the original engine kept in a record field.
constexpr int maxTextSize = 255;

// One Reader is used for one parse. It keeps the field groups, every table name seen so far and
// the field names of the table being read, so duplicate checks span the whole file.
class Reader
{
public:
    explicit Reader(const QJsonObject &root)
        : m_root(root)
    {
    }

    // The steps run in this order for a reason. Groups must exist before any table expands them.
    // References are checked only after all tables are read, since a master may come later in the
    // file. Links name tables from anywhere in the file.
    void read(QList<TableDescription> &tables, QList<SchemaCounter> &counters, QList<SchemaLink> &links)
    {
        if (m_root.value("format").toString() != QLatin1String(formatName))
            fail(QStringLiteral("not a schema file (\"format\" must be \"%1\")").arg(formatName));
        if (m_root.value("version").toInt() != formatVersion)
            fail(QStringLiteral("unsupported version %1 (this program reads version %2)")
                     .arg(m_root.value("version").toVariant().toString())
                     .arg(formatVersion));
        // Groups are read before any table, so a table may use a group regardless of where
        // "fieldGroups" sits in the object.
        readFieldGroups();
        const QJsonValue list = m_root.value("tables");
        if (!list.isArray() || list.toArray().isEmpty())
            fail(QStringLiteral("\"tables\" must be a non-empty list"));
        for (const QJsonValue &entry : list.toArray())
            tables.append(readTable(entry, counters));
        for (TableDescription &table : tables)
            checkReferences(table, tables);
        readLinks(tables, links);
    }

private:
    // A missing "fieldGroups" reads as an empty object and defines no groups. Any member that is
    // not a list fails.
    void readFieldGroups()
    {
        const QJsonObject groups = m_root.value("fieldGroups").toObject();
        for (auto it = groups.begin(); it != groups.end(); ++it) {
            if (!it.value().isArray())
                fail(QStringLiteral("field group \"%1\" must be a list of fields").arg(it.key()));
            m_groups.insert(it.key(), it.value().toArray());
        }
    }

    // Table names are unique without regard to case, so "Being" after "being" fails as defined
    // twice.
    TableDescription readTable(const QJsonValue &entry, QList<SchemaCounter> &counters)
    {
        if (!entry.isObject())
            fail(QStringLiteral("every entry of \"tables\" must be an object"));
        const QJsonObject object = entry.toObject();
        TableDescription table;
        table.Name = object.value("name").toString();
        if (!SchemaNames::isTableName(table.Name))
            fail(QStringLiteral("table name \"%1\" is not a plain name (letters, digits and \"_\")")
                     .arg(object.value("name").toVariant().toString()));
        if (m_tableNames.contains(table.Name.toLower()))
            fail(QStringLiteral("table \"%1\" is defined twice").arg(table.Name));
        m_tableNames.insert(table.Name.toLower());

        const QJsonValue fields = object.value("fields");
        if (!fields.isArray() || fields.toArray().isEmpty())
            fail(QStringLiteral("table \"%1\": \"fields\" must be a non-empty list").arg(table.Name));
        // The position counts entries in "fields", not expanded fields. With ["@common", ["X",
        // "text", 20]], every field of the group reports position 1 and X reports position 2.
        int position = 0;
        // Field names are unique only within one table, so the set starts empty for each table.
        m_fieldNames.clear();
        for (const QJsonValue &field : fields.toArray())
            readFieldEntry(table, field, ++position);

        // The primary key becomes an unnamed index flagged primary and unique. Its field names are
        // rewritten in their stored spelling.
        if (object.contains("primary"))
            table.Indexes.append(TIndexDef { QString(),
                fieldList(table, object.value("primary"), QStringLiteral("primary key")),
                TIndexOption::ixPrimary | TIndexOption::ixUnique });
        readIndexes(table, object.value("indexes"));
        readReferences(table, object.value("references"));
        readCounters(table, object.value("counters"), counters);
        return table;
    }

    // A string beginning with "@" names a field group, whose fields are added in group order. Any
    // other entry is a single field definition.
    void readFieldEntry(TableDescription &table, const QJsonValue &entry, int position)
    {
        if (entry.isString() && entry.toString().startsWith(u'@')) {
            const QString group = entry.toString().mid(1);
            if (!m_groups.contains(group))
                fail(
                    QStringLiteral("table \"%1\": field group \"%2\" is not defined").arg(table.Name, group));
            for (const QJsonValue &field : m_groups.value(group))
                addField(table, field, position);
            return;
        }
        addField(table, entry, position);
    }

    // A field is a list of two to four elements: name, type, an optional size and an optional
    // "required".
    void addField(TableDescription &table, const QJsonValue &entry, int position)
    {
        // Messages are made only for a fault: a start reads the schema's every field.
        const auto where
            = [&] { return QStringLiteral("table \"%1\", field %2").arg(table.Name).arg(position); };
        // toArray on a non-list gives an empty array, so a string or object entry fails the same
        // size test as a list that is too short.
        const QJsonArray parts = entry.toArray();
        if (!entry.isArray() || parts.size() < 2 || parts.size() > 4)
            fail(where()
                + QStringLiteral(": expected [name, type], [name, type, size] or [name, type, size, "
                                 "\"required\"]"));
        TFieldDef field;
        field.Name = parts.at(0).toString();
        if (!SchemaNames::isFieldName(field.Name))
            fail(where()
                + QStringLiteral(": \"%1\" is not a plain field name")
                      .arg(parts.at(0).toVariant().toString()));
        const auto at
            = [&] { return QStringLiteral("table \"%1\", field \"%2\"").arg(table.Name, field.Name); };
        // Plain names are ASCII, where lower case is what a case-blind comparison sees.
        if (m_fieldNames.contains(field.Name.toLower()))
            fail(at() + QStringLiteral(" is defined twice"));

        const QString typeText = parts.at(1).toString();
        const TypeName *type = nullptr;
        // Names in the table are distinct, so at most one candidate matches, and type stays null
        // for an unknown spelling.
        for (const TypeName &candidate : typeNames)
            if (typeText == QLatin1String(candidate.name))
                type = &candidate;
        if (!type)
            fail(at() + QStringLiteral(": unknown type \"%1\"").arg(parts.at(1).toVariant().toString()));
        field.DataType = type->type;

        if (parts.size() >= 3) {
            const QJsonValue size = parts.at(2);
            // The size must be a non-negative JSON number with no fraction. A size of 12.5 differs
            // from its whole-number reading and fails, and "12" as text is not a number and fails.
            if (!size.isDouble() || size.toDouble() != double(size.toInt()) || size.toInt() < 0)
                fail(at() + QStringLiteral(": the size must be a whole number of 0 or more"));
            field.Size = size.toInt();
        }
        // This applies to text and bytes: ["Name", "text"] fails here, while ["Name", "text", 30]
        // passes.
        if (type->needsSize && field.Size < 1)
            fail(at() + QStringLiteral(": a %1 field needs a size").arg(typeText));
        // A text field of size 256 fails, while 255 passes.
        if (field.DataType == TFieldType::ftString && field.Size > maxTextSize)
            fail(at() + QStringLiteral(": a text field holds at most %1 characters").arg(maxTextSize));
        if (parts.size() == 4) {
            if (parts.at(3).toString() != QLatin1String("required"))
                fail(at() + QStringLiteral(": the fourth element can only be \"required\""));
            field.Required = true;
        }
        m_fieldNames.insert(field.Name.toLower());
        table.Fields.append(field);
    }

    // A ";"-separated list of the table's fields, written back in the stored spelling.
    static QString fieldList(const TableDescription &table, const QJsonValue &value, const QString &what)
    {
        const QString at = QStringLiteral("table \"%1\", %2").arg(table.Name, what);
        // The split is done before the string check, but it is used only after that check passes.
        // Names are trimmed, so "Name; Level" finds both fields.
        const QStringList names = value.toString().split(u';');
        if (!value.isString() || value.toString().isEmpty())
            fail(at + QStringLiteral(": expected field names separated by \";\""));
        QStringList stored;
        for (const QString &name : names) {
            // Each name must be a field already added to this table, so keys can only use fields
            // listed in "fields".
            const TFieldDef *field = table.findField(name.trimmed());
            if (!field)
                fail(at + QStringLiteral(": no field \"%1\"").arg(name.trimmed()));
            stored.append(field->Name);
        }
        return stored.join(u';');
    }

    // An index entry needs "fields". A "name" is optional, and the three flags default to false
    // when absent.
    void readIndexes(TableDescription &table, const QJsonValue &value)
    {
        if (value.isUndefined())
            return;
        if (!value.isArray())
            fail(QStringLiteral("table \"%1\": \"indexes\" must be a list").arg(table.Name));
        for (const QJsonValue &entry : value.toArray()) {
            const QJsonObject object = entry.toObject();
            TIndexDef index;
            index.Fields = fieldList(table, object.value("fields"), QStringLiteral("index fields"));
            // Indexes the schema leaves unnamed are ordering indexes; they get a name of their fields.
            index.Name = object.contains("name")
                ? object.value("name").toString()
                : QStringLiteral("ix_") + index.Fields.split(u';').join(u'_');
            const QString at = QStringLiteral("table \"%1\", index \"%2\"").arg(table.Name, index.Name);
            if (!SchemaNames::isTableName(index.Name))
                fail(QStringLiteral("table \"%1\": index name \"%2\" is not a plain name")
                         .arg(table.Name, object.value("name").toVariant().toString()));
            // Names are compared without regard to case against the indexes already added, the
            // primary key's empty name among them.
            for (const TIndexDef &other : std::as_const(table.Indexes))
                if (other.Name.compare(index.Name, Qt::CaseInsensitive) == 0)
                    fail(at + QStringLiteral(" is defined twice"));
            if (flag(object, "unique", at))
                index.Options |= TIndexOption::ixUnique;
            if (flag(object, "caseInsensitive", at))
                index.Options |= TIndexOption::ixCaseInsensitive;
            if (flag(object, "descending", at))
                index.Options |= TIndexOption::ixDescending;
            table.Indexes.append(index);
        }
    }

    // An absent key counts as false. A present key must be a JSON boolean, so "true" as text or 1
    // fails.
    static bool flag(const QJsonObject &object, const char *key, const QString &at)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            return false;
        if (!value.isBool())
            fail(at + QStringLiteral(": \"%1\" must be true or false").arg(QLatin1String(key)));
        return value.toBool();
    }

    // Only the reference's own name and detail fields are checked here. The master table and
    // master fields are stored as raw text until checkReferences.
    void readReferences(TableDescription &table, const QJsonValue &value)
    {
        if (value.isUndefined())
            return;
        if (!value.isArray())
            fail(QStringLiteral("table \"%1\": \"references\" must be a list").arg(table.Name));
        for (const QJsonValue &entry : value.toArray()) {
            const QJsonObject object = entry.toObject();
            TReferentialIntegrity reference;
            reference.Name = object.value("name").toString();
            if (!SchemaNames::isTableName(reference.Name))
                fail(QStringLiteral("table \"%1\": a reference needs a plain \"name\"").arg(table.Name));
            reference.DetailFields = fieldList(
                table, object.value("fields"), QStringLiteral("reference \"%1\"").arg(reference.Name));
            reference.MasterTable = object.value("master").toString();
            reference.MasterFields = object.value("masterFields").toString();
            table.References.append(reference);
        }
    }

    // The master of a reference may come later in the file, so references are checked once all tables
    // are read.
    static void checkReferences(TableDescription &table, const QList<TableDescription> &tables)
    {
        for (TReferentialIntegrity &reference : table.References) {
            const QString at
                = QStringLiteral("table \"%1\", reference \"%2\"").arg(table.Name, reference.Name);
            // The master is found by exact name without regard to case. Its stored spelling then
            // replaces the text from the file.
            const TableDescription *master = find(tables, reference.MasterTable);
            if (!master)
                fail(at + QStringLiteral(": no master table \"%1\"").arg(reference.MasterTable));
            reference.MasterTable = master->Name;
            // The raw master field text is checked against the master table's fields and rewritten
            // in stored spelling.
            reference.MasterFields
                = fieldList(*master, reference.MasterFields, at + QStringLiteral(" master fields"));
            // Counting ";" compares list lengths: "A;B" against "X" gives 1 against 0 and fails.
            if (reference.MasterFields.count(u';') != reference.DetailFields.count(u';'))
                fail(at + QStringLiteral(": the master and detail field lists differ in length"));
        }
    }

    // Each entry is a [field, counter] pair. The field is stored in its schema spelling, and the
    // same field may appear in several pairs.
    void readCounters(const TableDescription &table, const QJsonValue &value, QList<SchemaCounter> &counters)
    {
        if (value.isUndefined())
            return;
        if (!value.isArray())
            fail(QStringLiteral("table \"%1\": \"counters\" must be a list").arg(table.Name));
        for (const QJsonValue &entry : value.toArray()) {
            const QJsonArray pair = entry.toArray();
            if (pair.size() != 2)
                fail(QStringLiteral("table \"%1\": a counter entry is [field, counter]").arg(table.Name));
            const TFieldDef *field = table.findField(pair.at(0).toString());
            if (!field)
                fail(QStringLiteral("table \"%1\", counter: no field \"%2\"")
                         .arg(table.Name, pair.at(0).toVariant().toString()));
            const QString counter = pair.at(1).toString();
            if (!SchemaNames::isTableName(counter))
                fail(QStringLiteral("table \"%1\", field \"%2\": counter \"%3\" is not a plain name")
                         .arg(table.Name, field->Name, pair.at(1).toVariant().toString()));
            counters.append(SchemaCounter { table.Name, field->Name, counter });
        }
    }

    // A missing "links" yields no links. Positions in messages count from 1.
    void readLinks(const QList<TableDescription> &tables, QList<SchemaLink> &links)
    {
        const QJsonValue value = m_root.value("links");
        if (value.isUndefined())
            return;
        if (!value.isArray())
            fail(QStringLiteral("\"links\" must be a list"));
        int position = 0;
        for (const QJsonValue &entry : value.toArray()) {
            const QJsonObject object = entry.toObject();
            const QString at = QStringLiteral("link %1").arg(++position);
            const TableDescription *master = find(tables, object.value("master").toString());
            const TableDescription *detail = find(tables, object.value("detail").toString());
            // When one side is missing, the message names the side not found: "detail" if the
            // master exists, otherwise "master".
            if (!master || !detail)
                fail(at
                    + QStringLiteral(": no table \"%1\"")
                          .arg(object.value(master ? "detail" : "master").toVariant().toString()));
            // Both field lists are checked against their own tables. "restrict" defaults to false
            // when absent.
            SchemaLink link { master->Name, fieldList(*master, object.value("masterFields"), at),
                detail->Name, fieldList(*detail, object.value("detailFields"), at),
                flag(object, "restrict", at) };
            if (link.MasterFields.count(u';') != link.DetailFields.count(u';'))
                fail(at
                    + QStringLiteral(" (%1 to %2): the field lists differ in length")
                          .arg(master->Name, detail->Name));
            links.append(link);
        }
    }

    // Unlike findTable, this does not strip an extension: "Being.DB" finds no table named Being.
    static const TableDescription *find(const QList<TableDescription> &tables, const QString &name)
    {
        for (const TableDescription &table : tables)
            if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &table;
        return nullptr;
    }

    const QJsonObject m_root;
    // Each group name maps to its list of raw field entries, which are expanded and checked again
    // for every table that uses them.
    QHash<QString, QJsonArray> m_groups;
    QSet<QString> m_tableNames;
    // The fields of the table being read, lower case.
    QSet<QString> m_fieldNames;
};

} // namespace

// On an unreadable file the lists stay empty and the error names the full path. Otherwise only the
// file name appears in parse messages.
bool SchemaFile::load(const QString &path)
{
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read the database schema \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return parse(file.readAll(), QFileInfo(path).fileName());
}

// Every call starts from empty lists, so a failed parse never leaves a previous schema behind.
bool SchemaFile::parse(const QByteArray &json, const QString &source)
{
    clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Both JSON faults and Reader faults go through the same catch, so every failure yields one
    // message form.
    try {
        if (parseError.error != QJsonParseError::NoError)
            fail(QStringLiteral("not valid JSON at offset %1: %2")
                     .arg(parseError.offset)
                     .arg(parseError.errorString()));
        if (!document.isObject())
            fail(QStringLiteral("the file must hold one JSON object"));
        Reader(document.object()).read(m_tables, m_counters, m_links);
    } catch (const SchemaFault &fault) {
        // The Reader appends straight into the member lists, so tables read before the fault must
        // be dropped.
        clear();
        m_error = QStringLiteral("The database schema \"%1\" is malformed: %2").arg(source, fault.message);
        return false;
    }
    return true;
}

// "being.DB" and " Being" both reduce to a name that matches a table stored as "Being".
const TableDescription *SchemaFile::findTable(const QString &name) const
{
    const QString bare = SchemaNames::bareTableName(name);
    for (const TableDescription &table : m_tables)
        if (table.Name.compare(bare, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// Matches are collected in m_counters order: by table in file order, then by each table's counter
// entries. A field with no counter gives an empty list.
QStringList SchemaFile::countersOf(const QString &table, const QString &field) const
{
    const QString bare = SchemaNames::bareTableName(table);
    QStringList result;
    for (const SchemaCounter &counter : m_counters)
        if (counter.Table.compare(bare, Qt::CaseInsensitive) == 0
            && counter.Field.compare(field, Qt::CaseInsensitive) == 0)
            result.append(counter.Counter);
    return result;
}

// Only links marked "restrict" are returned, with the same four names and field lists.
QList<TDeleteRestriction> SchemaFile::deleteRestrictions() const
{
    QList<TDeleteRestriction> restrictions;
    for (const SchemaLink &link : m_links)
        if (link.Restrict)
            restrictions.append({ link.MasterTable, link.MasterFields, link.DetailTable, link.DetailFields });
    return restrictions;
}

void SchemaFile::clear()
{
    m_error.clear();
    m_tables.clear();
    m_counters.clear();
    m_links.clear();
}
