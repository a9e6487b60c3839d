/*
 * Tests the guide's task tree in two layers. GuideTasks::Parse turns definition text into nodes
 * that carry a caption, a nesting level and a parameter, and GuideTasks::Select turns that
 * parameter into a page name and an optional command. TformGuide is then tested through its
 * widgets. The fixture makes a temporary folder the current directory, so the guide's tree.def and
 * its guide/ pages are found there. It also installs a RecordingFrame as the program frame, so
 * each command run by DoIt lands in frame.commands. SetUp saves the previous directory and frame,
 * and TearDown puts them back.
 */
#include "qordesk/shell/TformGuide.h"
#include "qordesk/shell/GuideTasks.h"

#include "platform/ui/TCppWebBrowser.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "tests/support/RecordingFrame.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// One table row: a definition line, then the caption, page, command flag and command expected from
// it.
struct SelectCase
{
    const char *line;
    const char *caption;
    const char *page;
    bool hasCommand;
    const char *command;
};

TEST(GuideTasksTest, ALineGivesItsCaptionPageAndCommand)
{
    // The rows show that blanks around the caption and around each value are trimmed, and that an
    // unclosed brace still yields what it holds. A line without braces is all caption, with no
    // page and no command.
    const SelectCase cases[] = {
        { "Maps {File=maps.html, Cmd=MapsShow}", "Maps", "maps.html", true, "MapsShow" },
        { "Again {Cmd=Guide}", "Again", "", true, "Guide" },
        { "Read {File=read.html}", "Read", "read.html", false, "" },
        { "Plain caption", "Plain caption", "", false, "" },
        { "  Spaced  {  File= a.html ,  Cmd= CreatureList  }", "Spaced", "a.html", true, "CreatureList" },
        { "Unclosed {File=open.html, Cmd=MapsShow", "Unclosed", "open.html", true, "MapsShow" },
        { "Unclosed page {File=open.html", "Unclosed page", "open.html", false, "" },
    };
    for (const SelectCase &c : cases) {
        SCOPED_TRACE(c.line);
        // Each row is a single line, so Parse must give exactly one node.
        const QList<GuideTasks::Node> nodes = GuideTasks::Parse(QString::fromLatin1(c.line));
        ASSERT_EQ(nodes.size(), 1);
        EXPECT_EQ(nodes[0].caption, c.caption);
        // Select reads only the node's parameter, the text inside the braces, not the caption.
        const GuideTasks::Selection selection = GuideTasks::Select(nodes[0].parameter);
        EXPECT_EQ(selection.pageName, c.page);
        EXPECT_EQ(selection.hasCommand, c.hasCommand);
        EXPECT_EQ(selection.command, c.command);
    }
}

TEST(GuideTasksTest, LeadingTabsOrBlanksNestALineUnderTheOneBefore)
{
    // Tracing the six lines: "Root" is level 0 and "\tChild" is level 1. "\t\t\tToo deep" has
    // three tabs but gets level 2, because a line nests at most one level below the one before it.
    // The empty line gives no node, " Blank child" counts its single blank as level 1, and "Next
    // root" is 0. That makes five nodes, and \r\n ends a line like \n.
    const QList<GuideTasks::Node> nodes
        = GuideTasks::Parse(QStringLiteral("Root\r\n\tChild\n\t\t\tToo deep\n\n Blank child\nNext root\n"));
    QList<int> levels;
    for (const GuideTasks::Node &node : nodes)
        levels.append(node.level);
    EXPECT_EQ(levels, QList<int>({ 0, 1, 2, 1, 0 }));
    // The leading tabs are not part of the caption.
    EXPECT_EQ(nodes[2].caption, "Too deep");
}

class TformGuideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousDir = QDir::currentPath();
        // The guide opens tree.def and guide/ pages by relative path, so they resolve inside the
        // temporary folder.
        QDir::setCurrent(folder.path());
        // Install returns the frame it replaces, and TearDown puts that frame back.
        previousFrame = ProgramFrame::Install(&frame);
    }
    void TearDown() override
    {
        // Restored in the reverse order of SetUp.
        ProgramFrame::Install(previousFrame);
        QDir::setCurrent(previousDir);
    }
    void write(const QString &name, const QByteArray &text)
    {
        // Creates a subfolder such as "guide" for "guide/maps.html"; for a bare name the path is
        // ".", which already exists.
        QDir(folder.path()).mkpath(QFileInfo(name).path());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Matches the exact caption at any depth; returns nullptr when there is none, so callers can
    // assert on it.
    QTreeWidgetItem *find(TformGuide &guide, const QString &caption)
    {
        const auto found = guide.tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QTemporaryDir folder;
    QString previousDir;
    RecordingFrame frame;
    ProgramFrame *previousFrame = nullptr;
};

// With no tree.def the guide falls back to its built-in tree.
TEST_F(TformGuideTest, WithoutADefinitionFileTheBuiltInTreeShowsNoPagesAndNoCommand)
{
    TformGuide guide;
    QTreeWidgetItem *node = find(guide, "Create a New Map");
    ASSERT_NE(node, nullptr);
    guide.tree->setCurrentItem(node);
    // The title joins the captions from the root down to the node with " : ".
    EXPECT_EQ(guide.edTitle->text(), "Prepare Adventure : Maps : Create a New Map");
    EXPECT_FALSE(guide.butDoIt->isEnabled());
    // An empty URL means no page was ever loaded.
    EXPECT_TRUE(guide.webBrowse->LocationURL().isEmpty());
}

TEST_F(TformGuideTest, ATaskShowsItsPageAndDoItRunsItsCommand)
{
    // Four tasks cover a page with a command, a command alone, a page that does not exist, and a
    // page path that climbs out of the guide folder.
    write("tree.def",
        "Prepare\n\tMaps {File=maps.html, Cmd=MapsShow}\n\tAgain {Cmd=Guide}\n"
        "\tMissing {File=none.html, Cmd=CreatureList}\n\tOutside {File=../tree.def}\n");
    write("guide/maps.html", "<p>maps</p>");
    TformGuide guide;
    // On construction the first top-level item is current.
    EXPECT_EQ(guide.tree->currentItem()->text(0), "Prepare");

    guide.tree->setCurrentItem(find(guide, "Maps"));
    // The page named by File is looked up under the guide/ folder.
    EXPECT_TRUE(guide.webBrowse->LocationURL().endsWith("guide/maps.html"));
    EXPECT_EQ(guide.edTitle->text(), "Prepare : Maps");
    ASSERT_TRUE(guide.butDoIt->isEnabled());
    guide.butDoIt->click();
    // DoIt hands the task's command to the program frame.
    EXPECT_EQ(frame.commands, QStringList({ "MapsShow" }));

    // No page named, or one that does not exist: the browser keeps the page it had.
    guide.tree->setCurrentItem(find(guide, "Again"));
    EXPECT_TRUE(guide.webBrowse->LocationURL().endsWith("guide/maps.html"));
    guide.tree->setCurrentItem(find(guide, "Missing"));
    EXPECT_TRUE(guide.webBrowse->LocationURL().endsWith("guide/maps.html"));
    guide.butDoIt->click();
    // A missing page does not stop the task's command from running.
    EXPECT_EQ(frame.commands, QStringList({ "MapsShow", "CreatureList" }));
    // A page is a file of the guide folder, never one beside or above it.
    guide.tree->setCurrentItem(find(guide, "Outside"));
    EXPECT_TRUE(guide.webBrowse->LocationURL().endsWith("guide/maps.html"));
}

TEST_F(TformGuideTest, LoadTreeReadsTheDefinitionFileAgain)
{
    write("tree.def", "First\n");
    TformGuide guide;
    // Rewriting the file after construction changes nothing until butLoadClick reads it again.
    write("tree.def", "First\nSecond {Cmd=Guide}\n");
    guide.butLoadClick();
    EXPECT_EQ(guide.tree->topLevelItemCount(), 2);
    // After a reload the first item is current again; "First" has no command, so DoIt is disabled.
    EXPECT_EQ(guide.tree->currentItem()->text(0), "First");
    EXPECT_FALSE(guide.butDoIt->isEnabled());
}

} // namespace
