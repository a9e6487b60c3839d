// The report templates and text generators that ship with the program: each must parse cleanly and every
// reference must name something, so that a game master never meets a broken one.

#include "qordesk/campaign/ReportTemplate.h"
#include "qordesk/campaign/TGenCat.h"
#include "qordesk/campaign/TGenGenerator.h"
#include "qordesk/campaign/TGenGrp.h"
#include "qordesk/campaign/TGenMgr.h"

#include "platform/sys/TextFile.h"

#include "TestFolders.h"

#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QString contentFolder(const QString &name)
{
    return QDir(TestFolders::sourceFolder()).filePath(QStringLiteral("content/") + name);
}

} // namespace

TEST(ShippedContentTest, ReportTemplatesAreBalanced)
{
    const QDir folder(contentFolder(QStringLiteral("reports")));
    const QStringList templates = folder.entryList({ QStringLiteral("*.htm") }, QDir::Files);
    EXPECT_GE(templates.size(), 5);
    for (const QString &name : templates) {
        QString text;
        ASSERT_TRUE(TextFile::read(folder.filePath(name), text).ok) << name.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("[[:Start:"))) << name.toStdString();
        const QStringList problems = ReportTemplate::check(text);
        EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ": " << problems.join(u'\n').toStdString();
    }
}

TEST(ShippedContentTest, EveryGeneratorGroupRollsWithoutProblems)
{
    QRandomGenerator random(7);
    TGenMgr manager(
        contentFolder(QStringLiteral("tables")), [&random](int n) { return int(random.bounded(n)); });
    EXPECT_GE(manager.Categories().size(), 6u);
    for (const auto &category : manager.Categories()) {
        for (const auto &generator : category->Generators()) {
            ASSERT_TRUE(generator->Load().ok) << generator->FilePath().toStdString();
            ASSERT_NE(generator->FindGroup(QStringLiteral("Start")), nullptr)
                << generator->FilePath().toStdString();
            for (const auto &group : generator->Groups()) {
                for (int roll = 0; roll < 40; ++roll) {
                    const QString text = generator->RollGroup(group->Name());
                    EXPECT_TRUE(manager.Problems().isEmpty()) << generator->FilePath().toStdString() << ": "
                                                              << manager.Problems().join(u'\n').toStdString();
                    EXPECT_FALSE(text.trimmed().isEmpty()) << generator->FilePath().toStdString();
                    EXPECT_FALSE(text.contains(u'[') || text.contains(u']') || text.startsWith(u' '))
                        << generator->FilePath().toStdString() << ": " << text.toStdString();
                    if (!manager.Problems().isEmpty())
                        return;
                }
            }
        }
    }
}
