/*
 * Tests for a manager that reads generator files from a folder: each subfolder is a category and
 * each .tab file in it a generator made of groups of ranged items, whose references to other
 * groups and generators are expanded when a group is rolled. GeneratorFolder writes the files into
 * a temporary folder and builds the manager on first use, with a roll function fed from its rolls
 * queue. A test writes its files, sets the rolls, rolls a group or a generator, then reads the
 * text and the problem list. Later tests check the bounds on nesting, loops, text length and
 * reference counts, editing and saving a source, and Check, which reports problems without
 * rolling.
 */
#include "qordesk/campaign/TGenMgr.h"
#include "qordesk/campaign/TGenCat.h"
#include "qordesk/campaign/TGenGenerator.h"
#include "qordesk/campaign/TGenGrp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// A folder of generator files and a manager over it whose rolls are given (from 1), then 1.
class GeneratorFolder
{
public:
    // Writes text under the temporary folder, first making any subfolder the relative path names,
    // so "Misc/Ranges.tab" makes the category folder Misc. A failed open ends only this function,
    // since gtest's ASSERT returns from the void function it is in; the failure is recorded and
    // the test goes on.
    void write(const QString &relative, const QByteArray &text)
    {
        const QString path = m_folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    TGenMgr &manager()
    {
        // The manager is built on the first call and kept, so files written before that call are
        // in its scan; tests that write files after it build a TGenMgr of their own over
        // path(QString()).
        if (!m_manager)
            m_manager = std::make_unique<TGenMgr>(m_folder.path(), [this](int n) {
                // An empty queue gives the roll 1, so each roll past the given ones takes the
                // first choice.
                const int roll = rolls.empty() ? 1 : rolls.front();
                if (!rolls.empty())
                    rolls.pop_front();
                // Turns a roll counted from 1 into an index from 0 below n: roll 3 with n 3 gives
                // 2, roll 5 with n 6 gives 4, and a roll past n wraps, as roll 7 with n 3 gives 0.
                return (roll - 1) % n;
            });
        return *m_manager;
    }

    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions that
    // return void, and this one returns a reference.
    TGenGenerator &generator(const QString &category, const QString &name)
    {
        TGenCat *found = manager().FindCategory(category);
        EXPECT_NE(found, nullptr);
        TGenGenerator *generator = found ? found->FindGenerator(name) : nullptr;
        EXPECT_NE(generator, nullptr);
        return *generator;
    }

    // With an empty name it gives a path to the folder itself, which tests pass as the root of a
    // manager of their own.
    QString path(const QString &relative) const { return m_folder.filePath(relative); }

    // Rolls counted from 1, one taken from the front per call of the roll function; tests set it
    // just before the roll that should use it.
    std::deque<int> rolls;

private:
    // Declared before m_manager, so the manager is destroyed first, while its folder still exists.
    QTemporaryDir m_folder;
    std::unique_ptr<TGenMgr> m_manager;
};

} // namespace

TEST(TGenMgrTest, ReadsGroupsItemsAndRanges)
{
    GeneratorFolder folder;
    folder.write(QStringLiteral("Misc/Ranges.tab"),
        "# weights\n"
        ":Start\n"
        "  1-2, A  \n"
        "3-3,B\n"
        ":!Bare\n"
        "goblin\n"
        "1-4, goblin\n"
        "5, one roll\n"
        ";Odd\n"
        "1-4,a\n"
        "5-3,b\n"
        "4-6,c\n"
        ":Joined\n"
        "Hello\n"
        "_ world\n"
        "# comment\n"
        "_ still comment\n"
        "%Level%,3\n"
        "@Level,5,Party level,\n");
    TGenGenerator &generator = folder.generator(QStringLiteral("Misc"), QStringLiteral("Ranges"));
    // Load parses the file now; the groups, variables and read problems checked below come from
    // it.
    ASSERT_TRUE(generator.Load().ok);

    const TGenGrp *bare = generator.FindGroup(QStringLiteral("Bare"));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->BangHeader());
    // In Bare each item starts one past the end of the item before, whatever start its range
    // writes: "goblin" has no range and takes 1 to 1, "1-4, goblin" takes 2 to 4, and "5, one
    // roll" is the single roll 5.
    ASSERT_EQ(bare->Items().size(), 3);
    EXPECT_EQ(bare->Items()[0].text, QStringLiteral("goblin"));
    EXPECT_EQ(bare->Items()[0].low, 1);
    EXPECT_EQ(bare->Items()[0].high, 1);
    // Only the range and its comma are removed; the space after the comma stays in the text.
    EXPECT_EQ(bare->Items()[1].text, QStringLiteral(" goblin"));
    EXPECT_EQ(bare->Items()[1].low, 2);
    EXPECT_EQ(bare->Items()[1].high, 4);
    EXPECT_EQ(bare->Items()[2].low, 5);
    EXPECT_EQ(bare->Items()[2].high, 5);
    EXPECT_EQ(bare->Items()[2].line, 8);

    // A range that runs backwards lowers the total; the next item then overlaps (the file's own odds).
    const TGenGrp *odd = generator.FindGroup(QStringLiteral("Odd"));
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->SemicolonHeader());
    // b's first roll is 5, one past a's end 4, but its range ends at 3, so it covers no roll; c
    // then starts at 4, one past b's written end, and overlaps a.
    EXPECT_EQ(odd->Items()[1].low, 5);
    EXPECT_EQ(odd->Items()[1].high, 3);
    EXPECT_EQ(odd->Items()[2].low, 4);
    // The total, 6, is c's end, and a roll of 5 chooses c, as the cases below check.
    EXPECT_EQ(odd->Total(), 6);
    // ... and the file's author is told which line it is.
    EXPECT_EQ(generator.ReadProblems(),
        QStringList {
            QStringLiteral("Misc/Ranges.tab, line 11: the range \"5-3\" ends at 3, before its item's "
                           "first roll 5, so the item is never chosen and the items after it overlap.") });

    // The "@Level,5,Party level," line gives the only variable, with value 5 and label "Party
    // level"; the "%Level%,3" line in Joined gives none.
    EXPECT_EQ(generator.Variables().size(), 1);
    EXPECT_EQ(generator.Variables()[0].value.toString(), QStringLiteral("5"));
    EXPECT_EQ(generator.Variables()[0].label, QStringLiteral("Party level"));

    struct Case
    {
        const char *group;
        int roll;
        const char *text;
    };
    // Each case rolls one group with one given roll. Start shows that spaces before the range and
    // after the text are trimmed while the one after the comma is kept; Joined shows a "_" line
    // joined to the item before it, the "_" dropped and its space kept; a missing group gives
    // empty text.
    const Case cases[] = {
        { "Start", 1, " A" },
        { "Start", 2, " A" },
        { "Start", 3, "B" },
        { "Odd", 5, "c" },
        { "Joined", 1, "Hello world" },
        { "Missing", 1, "" },
    };
    for (const Case &c : cases) {
        // A fresh queue per case, so a roll one case leaves unused cannot reach the next.
        folder.rolls = { c.roll };
        EXPECT_EQ(generator.RollGroup(QString::fromUtf8(c.group)), QString::fromUtf8(c.text))
            << c.group << c.roll;
    }
}

TEST(TGenMgrTest, ExpandsReferencesAcrossGenerators)
{
    GeneratorFolder folder;
    // Npc refers to its own group Race and to Home, which is no group of Npc and is found as the
    // generator in the other category, Places.
    folder.write(QStringLiteral("People/Npc.tab"), ":Start\n[Race] {from} {the} [Home]\n:Race\ndwarf\n");
    folder.write(QStringLiteral("People/Names.tab"), ":Start\nnobody\n:Elf\nelaril\n");
    // The upper-case extension is still read as a generator, while notes.txt and the hidden folder
    // are left out, as the name lists below show.
    folder.write(QStringLiteral("Places/Home.TAB"), ":Start\nthe hills\n");
    folder.write(QStringLiteral("Places/Tavern.tab"), ":Start\n[CC~Names.Elf]'s rest[Nowhere] inn\n");
    folder.write(QStringLiteral("Places/notes.txt"), "not a generator");
    folder.write(QStringLiteral(".hidden/Secret.tab"), ":Start\nhidden\n");
    TGenMgr &manager = folder.manager();

    // Categories come from the subfolders, without .hidden; FindCategory matches the case of the
    // name, so "places" finds nothing.
    EXPECT_EQ(manager.CategoryNames(), QStringList({ QStringLiteral("People"), QStringLiteral("Places") }));
    EXPECT_EQ(manager.FindCategory(QStringLiteral("Places"))->GeneratorNames(),
        QStringList({ QStringLiteral("Home"), QStringLiteral("Tavern") }));
    EXPECT_EQ(manager.FindCategory(QStringLiteral("places")), nullptr);

    // [Race] and [Home] are replaced by their rolls, "{from}" becomes "from" and "{the}" stays as
    // written.
    EXPECT_EQ(manager.Generate(QStringLiteral("People"), QStringLiteral("Npc")),
        QStringLiteral("dwarf from {the} the hills"));
    // Each Generate starts a new problem list, so the one problem counted after Tavern below is
    // its own.
    EXPECT_TRUE(manager.Problems().isEmpty()) << manager.Problems().join(u'\n').toStdString();
    EXPECT_EQ(
        manager.RollReference(QStringLiteral("Names"), QStringLiteral("Elf")), QStringLiteral("elaril"));

    // A reference that names nothing gives empty text, keeps the rest and says where it stands.
    EXPECT_EQ(manager.Generate(QStringLiteral("Places"), QStringLiteral("Tavern")),
        QStringLiteral("Elaril's rest inn"));
    // The CC~ reference to Names.Elf comes back as "Elaril" from the file's "elaril"; [Nowhere]
    // gives nothing, so " inn" follows "'s rest" directly.
    ASSERT_EQ(manager.Problems().size(), 1);
    EXPECT_EQ(manager.Problems().first(),
        QStringLiteral(
            "Places/Tavern.tab, line 2: the reference \"[Nowhere]\" names no group of \"Tavern\" and no "
            "generator."));

    // Secret sits under the hidden folder, so Places has no such generator; an unknown category
    // gives empty text as well.
    EXPECT_EQ(manager.Generate(QStringLiteral("Places"), QStringLiteral("Secret")), QString());
    EXPECT_EQ(manager.Generate(QStringLiteral("Nowhere"), QStringLiteral("Npc")), QString());
}

TEST(TGenMgrTest, ReferencesThatLoopEndWithAMessage)
{
    struct Case
    {
        const char *file;
        const char *problem;
    };
    // Each case is a whole Self.tab. With no rolls given, every group takes its first choice, so
    // the first file recurses until the depth bound, the second goes round A and B, the third has
    // a reference with no "]", and the fourth names a generator and a group that do not exist.
    const Case cases[] = {
        { ":Start\nagain [Start]\nend\n", "Loop/Self.tab, line 2: references nest more than 64 deep" },
        { ":Start\n[A]\n:A\n\n[Self.B]\nend\n:B\n[CC~A]\n", "they go round Self.B -> Self.A -> Self.B." },
        { ":Start\n[Names.Elf\n", "Loop/Self.tab, line 2: the reference \"[Names.Elf\" is not closed" },
        { ":Start\n[Gone.Start] and [Self.Gone]\n", "names no generator \"Gone\"" },
    };
    // A fresh folder and manager per case, so no problem carries over.
    for (const Case &c : cases) {
        GeneratorFolder folder;
        folder.write(QStringLiteral("Loop/Self.tab"), c.file);
        TGenMgr &manager = folder.manager();
        manager.Generate(QStringLiteral("Loop"), QStringLiteral("Self"));
        ASSERT_FALSE(manager.Problems().isEmpty()) << c.file;
        EXPECT_TRUE(manager.Problems().first().contains(QString::fromUtf8(c.problem)))
            << manager.Problems().first().toStdString();
        // The next roll starts clean.
        folder.write(QStringLiteral("Loop/Fine.tab"), ":Start\nok\n");
    }
    // A direct self reference: the loop message names the chain Self.Start -> Self.Start, and
    // Fine, rolled after it through the same manager, leaves no problem behind.
    GeneratorFolder folder;
    folder.write(QStringLiteral("Loop/Self.tab"), ":Start\n[Start]\nend\n");
    folder.write(QStringLiteral("Loop/Fine.tab"), ":Start\nok\n");
    TGenMgr &manager = folder.manager();
    manager.Generate(QStringLiteral("Loop"), QStringLiteral("Self"));
    EXPECT_TRUE(manager.Problems().first().contains(QStringLiteral("Self.Start -> Self.Start")))
        << manager.Problems().first().toStdString();
    EXPECT_EQ(manager.Generate(QStringLiteral("Loop"), QStringLiteral("Fine")), QStringLiteral("ok"));
    EXPECT_TRUE(manager.Problems().isEmpty());
}

// A group whose every choice names it again, directly or through others, could never end: a reference to
// it is a problem of its own, as one to a missing group is, and the rest of the roll is made.
TEST(TGenMgrTest, AReferenceToAGroupThatAlwaysNamesItselfIsLeftOutAndTheRestIsRolled)
{
    struct Case
    {
        const char *file;
        const char *rolled;
        const char *problem;
    };
    // The text around a left-out reference is kept: in the first case "before " and " after " meet
    // with two spaces. In the second both references name the endless group Start, yet the list
    // holds one problem. In the third A's only choice leads to B and B's only choice back to A
    // through CC~A.
    const Case cases[] = {
        { ":Start\nbefore [Self] after [Fine]\n:Self\nagain [Self]\n:Fine\nok\n", "before  after ok",
            "Loop/Self.tab, line 2: the reference \"[Self]\" names the group \"Self\", every choice of which "
            "leads back to it, so it gives nothing." },
        { ":Start\n[Start][Start] end\n", " end",
            "Loop/Self.tab, line 2: the reference \"[Start]\" names the group \"Start\", every choice of which "
            "leads back to it" },
        { ":Start\n[A] and [Fine]\n:A\n[Self.B]\n:B\n[CC~A]\n:Fine\nok\n", " and ok",
            "Loop/Self.tab, line 2: the reference \"[A]\" names the group \"A\"" },
    };
    for (const Case &c : cases) {
        GeneratorFolder folder;
        folder.write(QStringLiteral("Loop/Self.tab"), c.file);
        TGenMgr &manager = folder.manager();
        EXPECT_EQ(manager.Generate(QStringLiteral("Loop"), QStringLiteral("Self")), QString::fromUtf8(c.rolled))
            << c.file;
        ASSERT_EQ(manager.Problems().size(), 1) << c.file << manager.Problems().join(u'|').toStdString();
        EXPECT_TRUE(manager.Problems().first().startsWith(QString::fromUtf8(c.problem)))
            << manager.Problems().first().toStdString();
    }
}

// Lines that each name many long lines multiply them: a small file could make gigabytes in one roll. The
// roll stops at its bound with the reason, and the next roll starts clean.
TEST(TGenMgrTest, ARollThatWouldWriteTooMuchTextStopsWithAMessage)
{
    // Five million characters from a file of 6 KB.
    const QByteArray file = ":Start\n" + QByteArray("[Wide]").repeated(100) + "\n:Wide\n"
        + QByteArray("[Long]").repeated(10) + "\n:Long\n" + QByteArray(5000, 'x') + "\n";
    // Each Start line names Wide 100 times, each Wide line names Long 10 times, and Long is 5,000
    // characters: 100 × 10 × 5,000 = 5,000,000 characters from one roll, five times the 1,000,000
    // the message names.
    GeneratorFolder folder;
    folder.write(QStringLiteral("Fan/Out.tab"), file);
    folder.write(QStringLiteral("Fan/Fine.tab"), ":Start\nok\n");
    TGenMgr &manager = folder.manager();
    const QString rolled = manager.Generate(QStringLiteral("Fan"), QStringLiteral("Out"));
    // What comes back stays within maxRollChars, whatever the references would have made.
    EXPECT_LE(rolled.size(), TGenMgr::maxRollChars);
    ASSERT_FALSE(manager.Problems().isEmpty());
    EXPECT_TRUE(manager.Problems().first().contains(QStringLiteral("one roll writes more than 1,000,000 characters")))
        << manager.Problems().first().toStdString();
    // Another generator, rolled through the same manager, rolls whole with no problem kept from
    // the stopped roll.
    EXPECT_EQ(manager.Generate(QStringLiteral("Fan"), QStringLiteral("Fine")), QStringLiteral("ok"));
    EXPECT_TRUE(manager.Problems().isEmpty());

    // Text that comes through references is counted once, where it is written: a roll just under the bound
    // is made whole however deep its text was.
    const qsizetype under = TGenMgr::maxRollChars - 100;
    // Start leads to A, A to B, B to C, and only C holds text, maxRollChars - 100 characters; were
    // it counted at each of the three hops it passes through, it would pass the bound.
    folder.write(QStringLiteral("Fan/Deep.tab"),
        ":Start\n[A]\n:A\n[B]\n:B\n[C]\n:C\n" + QByteArray(under, 'x') + "\n");
    // A manager of its own, so Deep.tab, written after the folder's manager was built, is in its
    // scan; it is given an empty roll function, and each group here has one item.
    TGenMgr deep(folder.path(QString()), {});
    EXPECT_EQ(deep.Generate(QStringLiteral("Fan"), QStringLiteral("Deep")).size(), under);
    EXPECT_TRUE(deep.Problems().isEmpty()) << deep.Problems().join(u'|').toStdString();
}

// References that name nothing give no text but a message each; a line of a great many of them is held to
// the same bound as references that are followed.
TEST(TGenMgrTest, ReferencesToMissingGroupsCountTowardTheBound)
{
    // maxReferences + 10 references to the missing group zz on one line: the first problem is a
    // missing group and the last is the bound on references followed.
    GeneratorFolder folder;
    folder.write(QStringLiteral("Fan/Gone.tab"),
        ":Start\n" + QByteArray("[zz]").repeated(TGenMgr::maxReferences + 10) + "\n");
    TGenMgr &manager = folder.manager();
    EXPECT_EQ(manager.Generate(QStringLiteral("Fan"), QStringLiteral("Gone")), QString());
    EXPECT_TRUE(manager.Problems().first().contains(QStringLiteral("names no group of \"Gone\"")))
        << manager.Problems().first().toStdString();
    EXPECT_TRUE(manager.Problems().last().contains(
        QStringLiteral("one roll follows more than %1 references").arg(TGenMgr::maxReferences)))
        << manager.Problems().last().toStdString();
}

TEST(TGenMgrTest, LoadAndSaveTheSource)
{
    GeneratorFolder folder;
    folder.write(QStringLiteral("Misc/Edit.tab"), ":Start\nold\n");
    // The scan finds the generator without reading it: Loaded is false until the roll below reads
    // the file.
    TGenGenerator &generator = folder.generator(QStringLiteral("Misc"), QStringLiteral("Edit"));
    EXPECT_FALSE(generator.Loaded());
    EXPECT_EQ(generator.RollGroup(QStringLiteral("Start")), QStringLiteral("old"));
    EXPECT_EQ(generator.SourceText(), QStringLiteral(":Start\nold\n"));

    // Edits take effect without touching the file until saved.
    ASSERT_TRUE(generator.Load(QStringLiteral(":Start\nedited\n")).ok);
    // The roll uses the text given to Load, while the file on disk still holds "old", as read
    // next.
    EXPECT_EQ(generator.RollGroup(QStringLiteral("Start")), QStringLiteral("edited"));
    QFile file(folder.path(QStringLiteral("Misc/Edit.tab")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(":Start\nold\n"));
    file.close();
    // Save writes the text to the file, and the roll after it uses the saved text.
    ASSERT_TRUE(generator.Save(QStringLiteral(":Start\nsaved\n")).ok);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(":Start\nsaved\n"));
    EXPECT_EQ(generator.RollGroup(QStringLiteral("Start")), QStringLiteral("saved"));

    // A file gone since the scan: an empty roll and a message.
    folder.write(QStringLiteral("Misc/Gone.tab"), ":Start\nx\n");
    // A new manager scans Gone.tab, and only then is the file removed, so the generator is known
    // but cannot be read when rolled.
    TGenMgr manager(folder.path(QString()), {});
    QFile::remove(folder.path(QStringLiteral("Misc/Gone.tab")));
    EXPECT_EQ(manager.Generate(QStringLiteral("Misc"), QStringLiteral("Gone")), QString());
    ASSERT_EQ(manager.Problems().size(), 1);
    EXPECT_TRUE(
        manager.Problems().first().startsWith(QStringLiteral("The generator \"Gone\" cannot be read")));
}

TEST(TGenMgrTest, CheckFindsBrokenReferencesAndEndlessGroupsWithoutRolling)
{
    struct Case
    {
        const char *file;
        QStringList problems;
    };
    // Each case pairs a Self.tab with Check's whole list, in order. A group with a choice that
    // escapes, like "end", is not endless, and [Other] names the generator written beside it. In
    // the range cases an item's first roll is one past the end of the one before: after 1-4 it is
    // 5, which 2-3 never reaches; after 1-2 it is 3, and 5-3 ends at 3, so it is read as 3 to 3.
    // [Back] goes to Back.tab, whose Start names Self again.
    const Case cases[] = {
        { ":Start\n[Start]\nend\n", {} },
        { ":Start\n[Other]\n", {} },
        { ":Start\nagain [Start]\n",
            { QStringLiteral(
                "Loop/Self.tab, line 2: every choice of the group \"Start\" leads back to it, so a roll "
                "of it never ends.") } },
        { ":Start\n[A]\n:A\n\n1-2,[Start] or [A]\n",
            { QStringLiteral(
                  "Loop/Self.tab, line 2: every choice of the group \"Start\" leads back to it, so a roll "
                  "of it never ends."),
                QStringLiteral(
                    "Loop/Self.tab, line 5: every choice of the group \"A\" leads back to it, so a roll "
                    "of it never ends.") } },
        { ":Start\n[Nope] and [Other.Gone] and [Gone.Start]\n[open\n",
            { QStringLiteral(
                  "Loop/Self.tab, line 2: the reference \"[Nope]\" names no group of \"Self\" and no "
                  "generator."),
                QStringLiteral(
                    "Loop/Self.tab, line 2: the reference \"[Other.Gone]\" names no group \"Gone\" of the "
                    "generator \"Other\"."),
                QStringLiteral(
                    "Loop/Self.tab, line 2: the reference \"[Gone.Start]\" names no generator \"Gone\"."),
                QStringLiteral(
                    "Loop/Self.tab, line 3: the reference \"[open\" is not closed with \"]\".") } },
        { ":Start\n1-4,a\n2-3,b\n",
            { QStringLiteral(
                "Loop/Self.tab, line 3: the range \"2-3\" ends at 3, before its item's first roll "
                "5, so the item is never chosen and the items after it overlap.") } },
        // The roll still reads it as the one roll 3, as written; the author learns the start is ignored.
        { ":Start\n1-2,a\n5-3,b\n",
            { QStringLiteral("Loop/Self.tab, line 3: the range \"5-3\" ends at 3, below its own start 5, so "
                             "it is taken as the rolls 3 to 3.") } },
        { ":Start\n[Back]\n",
            { QStringLiteral(
                "Loop/Self.tab, line 2: every choice of the group \"Start\" leads back to it, so a roll "
                "of it never ends.") } },
    };
    for (const Case &c : cases) {
        GeneratorFolder folder;
        folder.write(QStringLiteral("Loop/Self.tab"), c.file);
        // Other and Back are written for every case, so references to them resolve; only Self is
        // checked.
        folder.write(QStringLiteral("Loop/Other.tab"), ":Start\nother\n");
        folder.write(QStringLiteral("Loop/Back.tab"), ":Start\n[Self]\n");
        EXPECT_EQ(folder.generator(QStringLiteral("Loop"), QStringLiteral("Self")).Check(), c.problems)
            << c.file;
    }
}
