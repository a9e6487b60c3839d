// The XML output window over a game database: its sources, the root name and the document it shows.

#include "qordesk/campaign/screens/TformXML.h"

#include "tests/qordesk/core/GameDatabaseFixture.h"

#include <QListWidget>
#include <QPlainTextEdit>

TEST(TformXMLRules, RootNames)
{
    const std::pair<const char *, const char *> cases[] = { { "Skill", "Skills" }, { "Class", "Classes" },
        { "CreatureMain", "CreatureMains" }, { "BOSS", "BOSSes" } };
    for (const auto &[tag, root] : cases)
        EXPECT_EQ(TformXML::RootName(tag), QString(root)) << tag;
}

class TformXMLTest : public GameDatabaseFixture
{
};

TEST_F(TformXMLTest, GeneratesTheChosenSource)
{
    openModules();
    TformXML window;
    ASSERT_EQ(window.cmbXMLs->count(), 18);
    const QString before = window.OutputPath();
    window.butGenerateClick();
    EXPECT_EQ(window.OutputPath(), before);
    EXPECT_TRUE(window.memo->toPlainText().isEmpty());

    window.cmbXMLs->setCurrentRow(0);
    window.butGenerateClick();
    EXPECT_TRUE(window.OutputPath().endsWith("xml/Skills.xml")) << window.OutputPath().toStdString();
    const QStringList lines = window.memo->toPlainText().split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_TRUE(lines[2].startsWith("<Skills")) << lines[2].toStdString();
}
