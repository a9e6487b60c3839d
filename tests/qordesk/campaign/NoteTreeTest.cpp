// The notes' entry tree (orders, moves, drops) over the notes table, and the text notes carry: links and
// unreadable rich text.

#include "qordesk/campaign/NoteText.h"
#include "qordesk/campaign/NoteTree.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/services/GameLink.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// One starting notes row: its id, title, parent id (0 at the top) and order among its siblings.
struct Row
{
    int id;
    const char *title;
    int parent;
    int order;
};

// A (A1 A2 A3), B (B1), C: orders spaced by 5 as inserted.
const Row startRows[] = { { 1, "A", 0, 5 }, { 2, "A1", 1, 5 }, { 3, "A2", 1, 10 }, { 4, "A3", 1, 15 },
    { 5, "B", 0, 10 }, { 6, "B1", 5, 5 }, { 7, "C", 0, 15 } };

// Keeps the notes in the Knowledge table and rebuilds the same tree of seven entries before each
// test.
class NoteTreeTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        openModules();
        table = std::make_unique<TTable>();
        table->SetDatabase(gameData->db);
        table->SetTableName(QStringLiteral("Knowledge"));
        // With this index the table reads siblings together in their order, with the title
        // breaking ties. Children() lists entries in that order.
        table->SetIndexFieldNames(QStringLiteral("Adventure;Parent;Order;Entry"));
        table->Open();
        reset();
    }
    void reset()
    {
        // Deletes from the first row until none are left, then adds the starting rows again. The
        // drop cases call this between cases so each starts from the same tree.
        while (!table->IsEmpty()) {
            table->First();
            table->Delete();
        }
        for (const Row &row : startRows)
            add(row.id, row.title, row.parent, row.order);
    }
    void TearDown() override
    {
        table.reset();
        GameDatabaseFixture::TearDown();
    }
    // Every row goes into adventure -1 unless another is given.
    void add(int id, const QString &title, int parent, int order, int adventure = -1)
    {
        table->Append();
        table->FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        table->FieldByName(QStringLiteral("Entry"))->SetAsString(title);
        table->FieldByName(QStringLiteral("Parent"))->SetAsInteger(parent);
        table->FieldByName(QStringLiteral("Order"))->SetAsInteger(order);
        table->FieldByName(QStringLiteral("Adventure"))->SetAsInteger(adventure);
        table->Post();
    }
    // The children of a parent as "title:order" in the table's order.
    QStringList children(int parent)
    {
        // Each child shows as "title:order", so one comparison checks both the sequence and the
        // renumbering.
        QStringList shown;
        for (const NoteTree::Entry &entry : NoteTree(*table).Children(parent))
            shown << QStringLiteral("%1:%2").arg(entry.title).arg(entry.order);
        return shown;
    }
    // Find's result is used without a check, so this is only called for ids the table holds.
    int parentOf(int id) { return NoteTree(*table).Find(id)->parent; }
    // Reads the table's current record, to check where a tree operation left the cursor.
    int currentId() { return table->FieldByName(QStringLiteral("ID"))->AsInteger(); }

    std::unique_ptr<TTable> table;
};

} // namespace

TEST_F(NoteTreeTest, ANewEntryGoesAfterItsLastSibling)
{
    NoteTree tree(*table);
    // A's last child A3 has order 15, so a new child gets 15 + 5 = 20. B1 has no children, so its
    // first child gets OrderStep.
    EXPECT_EQ(tree.OrderForNew(1), 20);
    EXPECT_EQ(tree.OrderForNew(6), NoteTree::OrderStep) << "the first child";
    // At the top level the top-level entries decide, not the first entry's children.
    add(8, QStringLiteral("D0"), 7, 40);
    // D0's order of 40 is under C, and the new top entry still follows C's 15 to get 20.
    EXPECT_EQ(NoteTree(*table).OrderForNew(0), 20);
}

TEST_F(NoteTreeTest, MovingUpAndDownSwapsWithTheNeighbourOnly)
{
    NoteTree tree(*table);
    // The first child cannot move up, the last cannot move down, and an unknown id is refused. All
    // three return false.
    EXPECT_FALSE(tree.MoveUp(2)) << "the first child";
    EXPECT_FALSE(tree.MoveDown(4)) << "the last child";
    EXPECT_FALSE(tree.MoveUp(5 + 1000)) << "no such entry";
    EXPECT_EQ(children(1), QStringList({ "A1:5", "A2:10", "A3:15" }));
    ASSERT_TRUE(tree.MoveUp(3));
    // A2 and A1 trade their orders 10 and 5, and A3 is not touched.
    EXPECT_EQ(children(1), QStringList({ "A2:5", "A1:10", "A3:15" }));
    EXPECT_EQ(currentId(), 3) << "the table stays on the moved entry";
    ASSERT_TRUE(NoteTree(*table).MoveDown(3));
    EXPECT_EQ(children(1), QStringList({ "A1:5", "A2:10", "A3:15" }));
}

TEST_F(NoteTreeTest, EqualOrdersStillChangePlaces)
{
    // Gives A2 the same order as A1, so a swap of orders alone would change nothing.
    NoteTree(*table).SetOrder(3, 5);
    ASSERT_EQ(children(1), QStringList({ "A1:5", "A2:5", "A3:15" }));
    ASSERT_TRUE(NoteTree(*table).MoveUp(3));
    // The entry moved down takes one more than the other, 6, so the two orders differ after the
    // move.
    EXPECT_EQ(children(1), QStringList({ "A2:5", "A1:6" }) << "A3:15");
    ASSERT_TRUE(NoteTree(*table).MoveDown(3));
    EXPECT_EQ(children(1).mid(0, 2), QStringList({ "A1:5", "A2:6" }));
}

TEST_F(NoteTreeTest, MovingUpALevelAndToTheTop)
{
    // B1a sits under B1, which sits under B, so two moves up a level bring it from 6 to 5 and then
    // to the top.
    add(8, QStringLiteral("B1a"), 6, 5);
    NoteTree tree(*table);
    // A top entry has no level above it.
    EXPECT_FALSE(tree.MoveUpALevel(5)) << "already at the top";
    ASSERT_TRUE(tree.MoveUpALevel(8));
    EXPECT_EQ(parentOf(8), 5);
    ASSERT_TRUE(NoteTree(*table).SetAsTop(8));
    EXPECT_EQ(parentOf(8), 0);
}

TEST_F(NoteTreeTest, MovingUpALevelUnderAParentFoundNowhereChangesNothing)
{
    add(9, QStringLiteral("Orphan"), 99, 5);
    const auto nowhere = [](int) { return std::optional<int>(); };
    // Parent 99 is in no row, so without a lookup, or with one that finds nothing, the move is
    // refused.
    EXPECT_FALSE(NoteTree(*table).MoveUpALevel(9));
    EXPECT_FALSE(NoteTree(*table).MoveUpALevel(9, nowhere));
    EXPECT_EQ(parentOf(9), 99) << "the entry keeps its parent";
    // A parent the rows do not hold but the whole table does: its own parent is taken.
    ASSERT_TRUE(NoteTree(*table).MoveUpALevel(9, [](int parent) { return std::optional<int>(parent == 99 ? 5 : 0); }));
    EXPECT_EQ(parentOf(9), 5);
}

TEST_F(NoteTreeTest, DropsMoveAndRenumberTheSiblings)
{
    // For each case: the dragged and target ids, the mode, the parent expected afterwards and that
    // parent's children in their new order.
    struct Case
    {
        const char *name;
        int dragged, target;
        NoteTree::DropMode mode;
        int parent;
        QStringList siblings;
    };
    using M = NoteTree::DropMode;
    // SameLevel puts the dragged entry under the target's parent, just before the target. Child
    // makes it the target's last child. After either, the siblings are numbered 0, 1, 2 and so on,
    // and the table stands on the dragged entry.
    const Case cases[] = {
        { "before a sibling", 4, 2, M::SameLevel, 1, { "A3:0", "A1:1", "A2:2" } },
        { "before an entry of another parent", 6, 3, M::SameLevel, 1, { "A1:0", "B1:1", "A2:2", "A3:3" } },
        { "last child of an entry with children", 7, 1, M::Child, 1, { "A1:0", "A2:1", "A3:2", "C:3" } },
        { "only child", 7, 6, M::Child, 6, { "C:0" } },
        { "a top entry before another", 7, 1, M::SameLevel, 0, { "C:0", "A:1", "B:2" } },
    };
    for (const Case &drop : cases) {
        SCOPED_TRACE(drop.name);
        reset();
        ASSERT_TRUE(NoteTree(*table).Drop(drop.dragged, drop.target, drop.mode));
        EXPECT_EQ(parentOf(drop.dragged), drop.parent);
        EXPECT_EQ(children(drop.parent), drop.siblings);
        EXPECT_EQ(currentId(), drop.dragged);
    }
}

TEST_F(NoteTreeTest, ADropThatWouldCutABranchOffIsRefused)
{
    add(8, QStringLiteral("A1a"), 2, 5);
    const QStringList before = children(1);
    NoteTree tree(*table);
    // Refused in both modes: dropping an entry on itself, on its child 2 or its grandchild 8, or
    // with a target or dragged id that does not exist.
    for (const auto &[dragged, target] : { std::pair(1, 1), std::pair(1, 2), std::pair(1, 8), std::pair(1, 99),
             std::pair(99, 1) }) {
        for (const auto mode : { NoteTree::DropMode::Child, NoteTree::DropMode::SameLevel })
            EXPECT_FALSE(tree.Drop(dragged, target, mode)) << dragged << " on " << target;
    }
    EXPECT_EQ(children(1), before);
    EXPECT_EQ(parentOf(1), 0);
    // 8 is below 1 through 8 to 2 to 1. The walk goes up parents only, so 1 is not below 8.
    EXPECT_TRUE(tree.IsBelow(8, 1));
    EXPECT_FALSE(tree.IsBelow(1, 8));
}

TEST_F(NoteTreeTest, AParentChainThatLoopsEndsTheWalk)
{
    add(8, QStringLiteral("X"), 9, 5);
    add(9, QStringLiteral("Y"), 8, 5);
    // X and Y are each other's parent. The walk ends once the chain loops and answers false
    // instead of going round for ever, yet Y, X's direct parent, is still found.
    EXPECT_FALSE(NoteTree(*table).IsBelow(8, 1));
    EXPECT_TRUE(NoteTree(*table).IsBelow(8, 9));
}

TEST_F(NoteTreeTest, ManySiblingsAreAllRenumbered)
{
    // Adds 150 children under C with orders 5, 10 and so on up to 750. The zero-padded titles N000
    // to N149 keep the title order the same as the id order.
    for (int i = 0; i < 150; ++i)
        add(100 + i, QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), 7, 5 * (i + 1));
    // Dropping the last child before the first renumbers all 150 siblings from 0 to 149, with 249
    // first.
    ASSERT_TRUE(NoteTree(*table).Drop(249, 100, NoteTree::DropMode::SameLevel));
    const QList<NoteTree::Entry> siblings = NoteTree(*table).Children(7);
    ASSERT_EQ(siblings.size(), 150);
    EXPECT_EQ(siblings.first().id, 249);
    for (int i = 0; i < siblings.size(); ++i)
        EXPECT_EQ(siblings.at(i).order, i);
}

TEST(NoteTextTest, LinksAreWrittenAsTheLinkFollowerReadsThem)
{
    // A link is the title, a space, the address in angle brackets and a trailing space. Kinds -1
    // and 0 both give an encyc address, and kind 1 gives an adv address.
    const QString encyclopaedia = NoteText::LinkText(QStringLiteral("Thorn Hill"), 12, -1);
    EXPECT_EQ(encyclopaedia, QStringLiteral("Thorn Hill <%1encyc:12> ").arg(GameLink::InternalPrefix()));
    EXPECT_EQ(NoteText::LinkText(QStringLiteral("Seal"), 13, 0), QStringLiteral("Seal <%1encyc:13> ").arg(GameLink::InternalPrefix()));
    EXPECT_EQ(NoteText::LinkText(QStringLiteral("Seal"), 13, 1), QStringLiteral("Seal <%1adv:13> ").arg(GameLink::InternalPrefix()));
    // A title cannot end the link early or put text into it.
    EXPECT_EQ(NoteText::LinkText(QStringLiteral("a<b>c"), 3, 2).section(u' ', 0, 0), QStringLiteral("a(b)c"));
    // An address made by Link with 4 reads back as an adventure entry with id 77.
    const GameLink read = GameLink::Read(NoteText::Link(77, 4));
    EXPECT_EQ(read.kind, GameLink::Kind::AdventureEntry);
    EXPECT_EQ(read.id, 77);
}

TEST(NoteTextTest, OnlyMalformedRichTextIsUnreadable)
{
    // An empty text, or plain text that only holds braces, is readable, and so is well-formed rich
    // text. Only the last two fail: an unclosed group and one closing brace too many.
    EXPECT_TRUE(NoteText::Unreadable(QString()).isEmpty());
    EXPECT_TRUE(NoteText::Unreadable(QStringLiteral("plain {text} of a note")).isEmpty());
    EXPECT_TRUE(NoteText::Unreadable(QStringLiteral("{\\rtf1\\ansi Fine\\par }")).isEmpty());
    EXPECT_FALSE(NoteText::Unreadable(QStringLiteral("{\\rtf1\\ansi {\\b never closed\\par }")).isEmpty());
    EXPECT_FALSE(NoteText::Unreadable(QStringLiteral("  {\\rtf1 one too many}}")).isEmpty());
}

namespace {

// The full internal address for a path such as "encyc:1".
QString link(const char *path)
{
    return GameLink::InternalPrefix() + QLatin1String(path);
}

// The titles of the entries the links below name.
QString titleOf(const QString &address)
{
    // The lookup knows only entries 1 and 4. Any other address gets an empty title, as encyc:9
    // does in the renamed case.
    if (address.endsWith(QLatin1String("encyc:1")))
        return QStringLiteral("Ashford");
    if (address.endsWith(QLatin1String("encyc:4")))
        return QStringLiteral("Chieftain Hrodgar");
    return QString();
}

} // namespace

TEST(NoteTextTest, AWrittenLinkShowsByTheTitleBeforeIt)
{
    const struct
    {
        const char *why;
        QString line;
        QString shown;
    } cases[] = {
        { "one word", QStringLiteral("Go to Ashford <%1> now").arg(link("encyc:1")), QStringLiteral("Ashford") },
        { "a title of two words", QStringLiteral("Ask Chieftain Hrodgar <%1> first").arg(link("encyc:4")),
            QStringLiteral("Chieftain Hrodgar") },
        { "the title in other case", QStringLiteral("see ASHFORD <%1>").arg(link("encyc:1")), QStringLiteral("ASHFORD") },
        { "an entry renamed since: the word before", QStringLiteral("the old Mill <%1> ").arg(link("encyc:9")),
            QStringLiteral("Mill") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Each line holds one internal link. A known title before it is matched without regard to
        // case, and when the title is unknown the single word before the address is taken.
        const QList<NoteText::LinkSpan> spans = NoteText::LinkSpans(c.line, titleOf);
        ASSERT_EQ(spans.size(), 1);
        const NoteText::LinkSpan &span = spans.first();
        // The span from titleStart to titleEnd is the title text. From titleEnd to addressEnd
        // comes the space and the bracketed address.
        EXPECT_EQ(c.line.mid(span.titleStart, span.titleEnd - span.titleStart), c.shown);
        EXPECT_EQ(c.line.mid(span.titleEnd, span.addressEnd - span.titleEnd), QStringLiteral(" <%1>").arg(span.link));
    }
    // Web addresses and other brackets are no links into the notes.
    EXPECT_TRUE(NoteText::LinkSpans(QStringLiteral("a <http://example.org/encyc:1> b <c>"), titleOf).isEmpty());
}

TEST(NoteTextTest, ANoteShowsLinksByTitleAndStoresThemWrittenOut)
{
    const QString written = QStringLiteral("Ask Chieftain Hrodgar <%1> in Ashford <%2> about the barrow.")
                                .arg(link("encyc:4"), link("encyc:1"));
    QTextDocument note;
    QTextCursor(&note).insertText(written);
    // Each " <address>" goes and its title becomes an anchor to that address, so the plain text
    // reads without addresses.
    NoteText::ShowLinksByTitle(note, titleOf);
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Ask Chieftain Hrodgar in Ashford about the barrow."));
    EXPECT_TRUE(NoteText::ShowsLinksByTitle(note));
    QStringList anchors;
    // Walks the fragments of the note's first and only block, collecting each anchored text with
    // its address.
    for (auto it = note.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor())
            anchors << it.fragment().text() + u'=' + it.fragment().charFormat().anchorHref();
    EXPECT_EQ(anchors,
        QStringList({ QStringLiteral("Chieftain Hrodgar=") + link("encyc:4"), QStringLiteral("Ashford=") + link("encyc:1") }));
    // Writing the links out gives back the exact text first inserted, so the shown form loses
    // nothing.
    NoteText::WriteLinksOut(note);
    EXPECT_EQ(note.toPlainText(), written);
    EXPECT_FALSE(NoteText::ShowsLinksByTitle(note));
}

TEST(NoteTextTest, ANoteInHtmlShowsLinksByTitle)
{
    const QString address = link("encyc:1");
    const struct
    {
        const char *why;
        QString html;
        QString shown;
    } cases[] = {
        { "plain text", QStringLiteral("Go to Ashford &lt;%1&gt; now").arg(address),
            QStringLiteral("Go to <A HREF=\"%1\">Ashford</A> now").arg(address) },
        { "an address the converter linked",
            QStringLiteral("Go to Ashford &lt;<A HREF=\"%1\">%1</A>&gt; now").arg(address),
            QStringLiteral("Go to <A HREF=\"%1\">Ashford</A> now").arg(address) },
        { "a web address stays", QStringLiteral("see &lt;http://example.org&gt;"),
            QStringLiteral("see &lt;http://example.org&gt;") },
    };
    // An escaped address in plain text, or one a converter has already made into an anchor,
    // becomes an anchor on the title before it. A web address is left as it was.
    for (const auto &c : cases)
        EXPECT_EQ(NoteText::HtmlLinksByTitle(c.html, titleOf), c.shown) << c.why;
}
