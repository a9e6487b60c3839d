/*
 * Merges the rule files of a folder into the starter data. addTo loads each *.json file as a
 * StarterData of its own and adds its tables, or its rows, to a copy of the starter's tables. It
 * then turns the copy back into starter JSON and parses it, so the merged rows are read the same
 * way as one file.
 */
#include "qordesk/core/data/StarterRules.h"

#include "qordesk/core/data/StarterData.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const char *const StarterRules::folderName = "rules";

namespace {

// Compares field lists position by position, ignoring case, because rows hold their values in
// field order: [ID, Name] matches [id, name] but not [Name, ID].
bool sameFields(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Returns the first table whose name matches without regard to case. The pointer is used before
// the next append to the list, which may move its elements.
StarterTable *findTable(QList<StarterTable> &tables, const QString &name)
{
    for (StarterTable &table : tables)
        if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// The merged tables in the starter format, so that StarterData reads and checks them as one file.
QByteArray starterJson(const QList<StarterTable> &tables)
{
    QJsonArray list;
    for (const StarterTable &table : tables) {
        QJsonArray rows;
        for (const QVariantList &row : table.Rows)
            rows.append(QJsonArray::fromVariantList(row));
        list.append(QJsonObject { { "name", table.Name },
            { "fields", QJsonArray::fromStringList(table.Fields) }, { "rows", rows } });
    }
    return QJsonDocument(
        QJsonObject { { "format", "veldrakon-starter" }, { "version", 1 }, { "tables", list } })
        .toJson(QJsonDocument::Compact);
}

} // namespace

QString StarterRules::folderBeside(const QString &schemaFolder)
{
    // A schema folder ".../content/schema" gives ".../content/rules"; cleanPath removes the "..".
    return QDir::cleanPath(
        QDir(schemaFolder).filePath(QStringLiteral("../%1").arg(QLatin1String(folderName))));
}

QString StarterRules::addTo(StarterData &starter, const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    // Works on a copy, so any error return leaves `starter` as it was.
    QList<StarterTable> tables = starter.tables();
    const QStringList files = dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        StarterData part;
        if (!part.load(dir.filePath(file)))
            return part.errorString();
        for (const StarterTable &table : part.tables()) {
            StarterTable *existing = findTable(tables, table.Name);
            if (!existing) {
                tables.append(table);
                continue;
            }
            if (!sameFields(existing->Fields, table.Fields))
                return QStringLiteral("The starter rules \"%1\" list the table \"%2\" with other fields than "
                                      "the starter data before them.")
                    .arg(file, table.Name);
            // Rows are appended after the existing ones as they are, without comparing them with
            // rows already there.
            existing->Rows += table.Rows;
        }
    }
    StarterData merged;
    if (!merged.parse(starterJson(tables), QStringLiteral("starter data with rules")))
        return merged.errorString();
    // `starter` is replaced only after the merged JSON parsed.
    starter = merged;
    return {};
}
