/*
 * Loads starter rows from a versioned JSON file and validates them against the game schema.
 * parse() reads each table's field names and rows, keeping the cell values as raw JSON-derived
 * variants, since the schema is not known at that point. check() then looks up every table and
 * field in a loaded SchemaFile and runs each cell through storedValue(), collecting every problem
 * found rather than stopping at the first. storedValue() also performs the conversion a cell needs
 * before storage: a typed null, a bounded whole number, a double, a bool, text, or bytes decoded
 * from base64.
 */
#include "qordesk/core/data/StarterData.h"

#include "qordesk/core/data/SchemaFile.h"
#include "qordesk/core/data/SchemaNames.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace {

const char *const formatName = "veldrakon-starter";
constexpr int formatVersion = 1;

bool isNull(const QVariant &value)
{
    // The last test catches a JSON null, which toVariant turns into a variant holding nullptr
    // rather than an invalid one.
    return !value.isValid() || value.isNull() || value.metaType().id() == QMetaType::Nullptr;
}

bool isNumber(const QVariant &value)
{
    // Any numeric variant type passes. Text such as "12" and booleans do not.
    const int type = value.metaType().id();
    return type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int
        || type == QMetaType::ULongLong || type == QMetaType::UInt;
}

// Reads one table entry; returns an error text, empty when the entry is sound.
QString readTable(const QJsonValue &entry, int position, StarterTable &table)
{
    // toObject on a non-object gives an empty object, so its name is empty and the entry fails
    // with its position, counted from 1.
    const QJsonObject object = entry.toObject();
    table.Name = object.value("name").toString();
    if (!entry.isObject() || !SchemaNames::isTableName(table.Name))
        return QStringLiteral("table entry %1 needs a plain \"name\"").arg(position);
    const QJsonValue fields = object.value("fields");
    if (!fields.isArray() || fields.toArray().isEmpty())
        return QStringLiteral("table \"%1\": \"fields\" must be a non-empty list").arg(table.Name);
    for (const QJsonValue &field : fields.toArray()) {
        const QString name = field.toString();
        if (!SchemaNames::isFieldName(name))
            return QStringLiteral("table \"%1\": \"%2\" is not a plain field name")
                .arg(table.Name, field.toVariant().toString());
        // The comparison ignores case, so "Name" and "name" in one table fail.
        if (table.Fields.contains(name, Qt::CaseInsensitive))
            return QStringLiteral("table \"%1\": field \"%2\" is named twice").arg(table.Name, name);
        table.Fields.append(name);
    }
    const QJsonValue rows = object.value("rows");
    if (!rows.isArray())
        return QStringLiteral("table \"%1\": \"rows\" must be a list").arg(table.Name);
    int rowNumber = 0;
    for (const QJsonValue &row : rows.toArray()) {
        ++rowNumber;
        const QJsonArray values = row.toArray();
        // Every row must have exactly one value per field: with three fields, a row of two values
        // fails as row N, counting from 1.
        if (!row.isArray() || values.size() != table.Fields.size())
            return QStringLiteral("table \"%1\", row %2: expected a list of %3 values, one per field")
                .arg(table.Name)
                .arg(rowNumber)
                .arg(table.Fields.size());
        QVariantList cells;
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i).isArray() || values.at(i).isObject())
                return QStringLiteral("table \"%1\", row %2, field \"%3\": a value must be a text, a number, "
                                      "true, false or null")
                    .arg(table.Name)
                    .arg(rowNumber)
                    .arg(table.Fields.at(i));
            // Cells are kept unconverted. A field's type is known only from the schema, when
            // check() or storedValue() runs.
            cells.append(values.at(i).toVariant());
        }
        table.Rows.append(cells);
    }
    return {};
}

} // namespace

bool StarterData::load(const QString &path)
{
    m_tables.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read the starter data \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return parse(file.readAll(), QFileInfo(path).fileName());
}

bool StarterData::parse(const QByteArray &json, const QString &source)
{
    // Both members are reset first, so a successful parse leaves no earlier error text behind.
    m_tables.clear();
    m_error.clear();
    const auto malformed = [&](const QString &why) {
        m_tables.clear();
        m_error = QStringLiteral("The starter data \"%1\" is malformed: %2").arg(source, why);
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return malformed(QStringLiteral("not valid JSON at offset %1: %2")
                             .arg(parseError.offset)
                             .arg(parseError.errorString()));
    // A document that is not an object gives an empty object here, which then fails the format
    // test.
    const QJsonObject root = document.object();
    if (root.value("format").toString() != QLatin1String(formatName))
        return malformed(
            QStringLiteral("not a starter data file (\"format\" must be \"%1\")").arg(formatName));
    if (root.value("version").toInt() != formatVersion)
        return malformed(QStringLiteral("unsupported version %1 (this program reads version %2)")
                             .arg(root.value("version").toVariant().toString())
                             .arg(formatVersion));
    const QJsonValue list = root.value("tables");
    if (!list.isArray())
        return malformed(QStringLiteral("\"tables\" must be a list"));
    int position = 0;
    for (const QJsonValue &entry : list.toArray()) {
        StarterTable table;
        const QString problem = readTable(entry, ++position, table);
        if (!problem.isEmpty())
            return malformed(problem);
        // Duplicates are found through findTable among the tables already kept, so the comparison
        // ignores case.
        if (findTable(table.Name))
            return malformed(QStringLiteral("table \"%1\" appears twice").arg(table.Name));
        m_tables.append(table);
    }
    return true;
}

const StarterTable *StarterData::findTable(const QString &name) const
{
    const QString bare = SchemaNames::bareTableName(name);
    for (const StarterTable &table : m_tables)
        if (table.Name.compare(bare, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// A table absent from the schema is reported once, and its rows are skipped.
QStringList StarterData::check(const SchemaFile &schema) const
{
    QStringList problems;
    for (const StarterTable &table : m_tables) {
        const TableDescription *description = schema.findTable(table.Name);
        if (!description) {
            problems.append(QStringLiteral("table \"%1\" is not in the schema").arg(table.Name));
            continue;
        }
        QList<const TFieldDef *> fields;
        for (const QString &name : table.Fields) {
            // A missing field still pushes a null pointer, keeping the columns aligned with the
            // row cells. Cells under a missing field are not checked.
            fields.append(description->findField(name));
            if (!fields.last())
                problems.append(QStringLiteral("table \"%1\" has no field \"%2\"").arg(table.Name, name));
        }
        for (int row = 0; row < table.Rows.size(); ++row)
            for (int column = 0; column < fields.size(); ++column) {
                QString problem;
                if (fields[column]
                    && !storedValue(*fields[column], table.Rows[row][column], &problem).isValid())
                    problems.append(QStringLiteral("table \"%1\", row %2, field \"%3\": %4")
                                        .arg(table.Name)
                                        .arg(row + 1)
                                        .arg(fields[column]->Name, problem));
            }
    }
    return problems;
}

// An invalid returned variant signals a refusal, and the reason goes into problem when problem is
// not null. A JSON null always passes: text, memo and formatted memo fields get a null QString,
// every other type a null qlonglong.
QVariant StarterData::storedValue(const TFieldDef &field, const QVariant &value, QString *problem)
{
    const auto refuse = [&](const QString &why) {
        if (problem)
            *problem = why;
        return QVariant();
    };
    if (isNull(value))
        return QVariant(field.DataType == TFieldType::ftString || field.DataType == TFieldType::ftMemo
                    || field.DataType == TFieldType::ftFmtMemo
                ? QMetaType::fromType<QString>()
                : QMetaType::fromType<qlonglong>());
    switch (field.DataType) {
    case TFieldType::ftString:
        if (value.metaType().id() != QMetaType::QString)
            return refuse(QStringLiteral("expected a text"));
        // The size counts characters: for a field of size 20, a text of 21 characters is refused.
        if (value.toString().size() > field.Size)
            return refuse(QStringLiteral("the text is longer than %1 characters").arg(field.Size));
        return value.toString();
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
        if (value.metaType().id() != QMetaType::QString)
            return refuse(QStringLiteral("expected a text"));
        return value.toString();
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc: {
        // The number is read before the type test but used only after it. 3.0 becomes 3, 3.5 is
        // refused, and a text cell is refused.
        const double number = value.toDouble();
        if (!isNumber(value) || number != std::floor(number))
            return refuse(QStringLiteral("expected a whole number"));
        // Integer and autoinc fields take the 32-bit signed range. Smallint takes -32768 to 32767,
        // and word takes 0 to 65535, so 40000 fails as a smallint and -1 fails as a word.
        double low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
        if (field.DataType == TFieldType::ftSmallint)
            low = -32768, high = 32767;
        else if (field.DataType == TFieldType::ftWord)
            low = 0, high = 65535;
        if (number < low || number > high)
            return refuse(QStringLiteral("%1 is out of range").arg(value.toString()));
        return qlonglong(number);
    }
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        // Dates and times are given as numbers here and are returned as doubles, the same as float
        // and currency.
        if (!isNumber(value))
            return refuse(QStringLiteral("expected a number"));
        return value.toDouble();
    case TFieldType::ftBoolean:
        if (value.metaType().id() != QMetaType::Bool)
            return refuse(QStringLiteral("expected true or false"));
        return value.toBool();
    case TFieldType::ftGraphic:
    case TFieldType::ftBlob: {
        // Binary values (a map's picture) are written as base64 text.
        if (value.metaType().id() != QMetaType::QString)
            return refuse(QStringLiteral("expected base64 text"));
        // Decoding aborts on any invalid character, so malformed base64 is refused instead of
        // being partly decoded.
        const auto decoded = QByteArray::fromBase64Encoding(
            value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return refuse(QStringLiteral("the text is not base64"));
        return *decoded;
    }
    default:
        // Every type without a case of its own, bytes among them, takes no starter value. Only
        // null cells pass for such a field.
        return refuse(QStringLiteral("a field of this type takes no starter value"));
    }
}
