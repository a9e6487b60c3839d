// The report templates and text generators that ship with the program: each must parse cleanly and every
// reference must name something, so that a game master never meets a broken one.

#include "qordesk/campaign/Generator.h"
#include "qordesk/campaign/HTMLobj.h"
#include "qordesk/campaign/HTMLrepeat.h"
#include "qordesk/campaign/ReportTemplate.h"
#include "qordesk/campaign/TGenCat.h"
#include "qordesk/campaign/TGenGenerator.h"
#include "qordesk/campaign/TGenGrp.h"
#include "qordesk/campaign/TGenMgr.h"

#include "platform/db/FilterExpression.h"
#include "platform/sys/TextFile.h"

#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// For example, contentFolder("reports") is the content/reports folder under the source folder.
QString contentFolder(const QString &name)
{
    return QDir(TestFolders::sourceFolder()).filePath(QStringLiteral("content/") + name);
}

// The rows of the one table of a starter rules file, each as field name to value.
QList<QVariantMap> starterRows(const QString &table)
{
    // A missing file gives an empty list rather than a failure; the callers' row-count checks then
    // catch it.
    QFile file(contentFolder(QStringLiteral("rules/") + table + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the first table of the "tables" array is read; its "fields" give the column order that
    // each row's array of values follows.
    const QJsonObject first = QJsonDocument::fromJson(file.readAll())
                                  .object()
                                  .value(QStringLiteral("tables"))
                                  .toArray()
                                  .at(0)
                                  .toObject();
    const QJsonArray fields = first.value(QStringLiteral("fields")).toArray();
    QList<QVariantMap> rows;
    for (const QJsonValue &row : first.value(QStringLiteral("rows")).toArray()) {
        QVariantMap values;
        for (int i = 0; i < fields.size(); ++i)
            values.insert(fields.at(i).toString(), row.toArray().at(i).toVariant());
        rows.append(values);
    }
    return rows;
}

} // namespace

TEST(ShippedContentTest, ReportTemplatesAreBalanced)
{
    const QDir folder(contentFolder(QStringLiteral("reports")));
    const QStringList templates = folder.entryList({ QStringLiteral("*.htm") }, QDir::Files);
    // At least five templates must exist, so an empty or misplaced folder fails instead of passing
    // with nothing checked.
    EXPECT_GE(templates.size(), 5);
    for (const QString &name : templates) {
        QString text;
        ASSERT_TRUE(TextFile::read(folder.filePath(name), text).ok) << name.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("[[:Start:"))) << name.toStdString();
        const QStringList warnings = ReportTemplate::check(text).warnings;
        EXPECT_TRUE(warnings.isEmpty()) << name.toStdString() << ": " << warnings.join(u'\n').toStdString();
        // A block's filter is only tried when the report runs: a shipped one must be a filter.
        for (qsizetype at = text.indexOf(QStringLiteral("[[")); at >= 0;
             at = text.indexOf(QStringLiteral("[["), at + 2)) {
            const QString content = HTMLobj::TagContent(HTMLobj::ReadTemplateTag(text, at));
            if (ReportTemplate::kindOf(content) != ReportTemplate::TagKind::Repeat)
                continue;
            QString dataSet, filter;
            bool hasFilter = false;
            HTMLrepeat::SplitContent(content.mid(7), dataSet, filter, hasFilter);
            // Blocks without a filter have nothing to parse.
            if (hasFilter) {
                // parse throws on a malformed filter, so a broken one fails here instead of at
                // report time.
                EXPECT_NO_THROW(FilterExpression::parse(filter, false, false))
                    << name.toStdString() << ": " << filter.toStdString();
            }
        }
    }
}

TEST(ShippedContentTest, EveryGeneratorGroupRollsWithoutProblems)
{
    // The fixed seed makes the rolls repeat from run to run, so a failure can be reproduced; the
    // lambda gives the manager a roll from 0 to n-1.
    QRandomGenerator random(7);
    TGenMgr manager(
        contentFolder(QStringLiteral("tables")), [&random](int n) { return int(random.bounded(n)); });
    EXPECT_GE(manager.Categories().size(), 6u);
    for (const auto &category : manager.Categories()) {
        for (const auto &generator : category->Generators()) {
            // Every generator must load and have a Start group.
            ASSERT_TRUE(generator->Load().ok) << generator->FilePath().toStdString();
            ASSERT_NE(generator->FindGroup(QStringLiteral("Start")), nullptr)
                << generator->FilePath().toStdString();
            for (const auto &group : generator->Groups()) {
                // Forty random rolls per group make it likely, though not certain, that most lines
                // of each table are reached.
                for (int roll = 0; roll < 40; ++roll) {
                    const QString text = generator->RollGroup(group->Name());
                    EXPECT_TRUE(manager.Problems().isEmpty()) << generator->FilePath().toStdString() << ": "
                                                              << manager.Problems().join(u'\n').toStdString();
                    EXPECT_FALSE(text.trimmed().isEmpty()) << generator->FilePath().toStdString();
                    // A leftover bracket would be a reference that was never resolved.
                    EXPECT_FALSE(text.contains(u'[') || text.contains(u']') || text.startsWith(u' '))
                        << generator->FilePath().toStdString() << ": " << text.toStdString();
                    // Problems build up on the manager, so after the first one every later roll
                    // would report the same failure; the test stops here instead.
                    if (!manager.Problems().isEmpty())
                        return;
                }
            }
        }
    }
}

// Every line of the shipped database generator tables names a record that exists (by ID for races, items and
// spells, shown by its own name), with a count the dice can roll, so a roll never yields a dangling key.
TEST(ShippedContentTest, DatabaseGeneratorTablesNameExistingRecords)
{
    // Maps a generator table type to the starter rules file that holds its records.
    const QMap<QString, QString> sourceOf { { QStringLiteral("Race"), QStringLiteral("race") },
        { QStringLiteral("Items"), QStringLiteral("items") },
        { QStringLiteral("Spells"), QStringLiteral("spells") } };
    QMap<QString, QMap<qint64, QString>> names;
    // Iterating a QMap yields its values, so names is keyed by file name ("race", "items",
    // "spells") and then by record ID.
    for (const QString &table : sourceOf)
        for (const QVariantMap &row : starterRows(table))
            names[table].insert(
                row.value(QStringLiteral("ID")).toLongLong(), row.value(QStringLiteral("Name")).toString());
    // Accepts a plain count or dice such as 2d6 or 1d4+1, and rejects "d6" or "2d6+".
    const QRegularExpression count(QStringLiteral("^\\d+(d\\d+([+-]\\d+)?)?$"));

    const QList<QVariantMap> tables = starterRows(QStringLiteral("gen_tables"));
    ASSERT_GE(tables.size(), 10);
    QSet<QString> types;
    for (const QVariantMap &row : tables) {
        const QString type = row.value(QStringLiteral("Table")).toString();
        const QString where = type + u'/' + row.value(QStringLiteral("Name")).toString();
        types.insert(type);
        Generator generator(row.value(QStringLiteral("Name")).toString());
        generator.Parse(row.value(QStringLiteral("Data")).toString());
        EXPECT_GT(generator.Total(), 0) << where.toStdString();
        // The parsed total must equal the stored Dice Total; both are compared as doubles because
        // the JSON value may be stored as a number with a fraction.
        EXPECT_EQ(double(generator.Total()), row.value(QStringLiteral("Dice Total")).toDouble())
            << where.toStdString();
        for (const GenLine &line : generator.Lines()) {
            EXPECT_TRUE(count.match(line.Count).hasMatch())
                << where.toStdString() << ": " << line.Count.toStdString();
            EXPECT_FALSE(line.Desc.isEmpty()) << where.toStdString();
            // Only the Race, Items and Spells types name records; other types, such as "(Free
            // Format)", get only the count and description checks.
            if (!sourceOf.contains(type))
                continue;
            bool isNumber = false;
            const qint64 id = line.Name.toLongLong(&isNumber);
            ASSERT_TRUE(isNumber) << where.toStdString() << ": " << line.Name.toStdString();
            EXPECT_EQ(names[sourceOf[type]].value(id), line.Desc) << where.toStdString() << ": " << id;
        }
    }
    // Requires both a record type and the free-format type, so both branches of the loop are
    // exercised.
    EXPECT_TRUE(types.contains(QStringLiteral("Race")) && types.contains(QStringLiteral("(Free Format)")));
}
