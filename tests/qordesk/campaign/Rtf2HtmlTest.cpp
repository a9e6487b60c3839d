/*
 * Tests rtf2html, which turns RTF text, split into lines, into lines of HTML. It takes a list of
 * options ("optimize", "onlyDefiniteOpt", "noFonts") and a flag that frames the result as a whole
 * page. Small hand-written RTF inputs check single control words, tables, lists, boxes, styles and
 * line splitting. Other inputs come from RtfWriter writing a QTextDocument, so the converter is
 * also checked against the program's own note format. ReplaceIn, ReplaceAll and TextToHtml are
 * tested here too.
 */
#include "qordesk/campaign/Rtf2Html.h"
#include "qordesk/campaign/HtmlText.h"
#include "qordesk/campaign/TextReplace.h"
#include "qordesk/core/services/GameLink.h"

#include "platform/document/RtfFormatProperty.h"
#include "platform/document/RtfWriter.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// The default options are a list holding one empty string, not an empty list. With page false no
// HTML or BODY frame is written. Each '\n' in the input starts a new input line.
QStringList convert(const QString &rtf, const QStringList &options = { QString() }, bool page = false)
{
    QStringList html;
    rtf2html(rtf.split(u'\n'), html, page, options);
    return html;
}

// The text of HTML without its elements.
QString plain(QString html)
{
    // Removes everything from each '<' to the next '>'. Entities such as &nbsp; stay in the text.
    return html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
}

QString joined(const QString &rtf, const QStringList &options = { QString() })
{
    // The '|' marks where one output line ends. So "Hello <B>world</B>!<BR>|" means \par closed a
    // line and an empty last line came after it.
    return convert(rtf, options).join(u'|');
}

// "Loot" and a bullet list of two items, the caret after it in a paragraph of its own.
void writeLootList(QTextCursor &cursor)
{
    cursor.insertText(QStringLiteral("Loot"));
    cursor.insertBlock();
    // The empty block after "Loot" becomes the list's first item, so "rope" and "torch" are its
    // two items.
    QTextList *bullets = cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("rope"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("torch"));
    cursor.insertBlock();
    // Taking the empty last block out of the list leaves the caret in an ordinary paragraph, so
    // text written next is not a third bullet.
    bullets->remove(cursor.block());
}

} // namespace

TEST(Rtf2HtmlTest, LinesOfSmallTexts)
{
    struct Case
    {
        const char *rtf;
        const char *lines; // joined with "|"
    };
    const Case cases[] = {
        { "{\\rtf1 Hello \\b world\\b0 !\\par}", "Hello <B>world</B>!<BR>|" },
        { "{\\rtf1 a\\~b\\_c\\-d}", "a&nbsp;b-cd" },
        { "{\\rtf1 x\\'e4y}", "x&auml;y" },
        { "{\\rtf1 \\caps x\\'e4y}", "X&Auml;Y" },
        { "{\\rtf1 \\'df\\'b7\\'c4}", "&szlig;&middot;&Auml;" },
        { "{\\rtf1 a < b & c > d}", "a &lt; b &amp; c &gt; d" },
        { "{\\rtf1 \\\\\\{\\}}", "\\{}" },
        { "{\\rtf1 \\ldblquote q\\rdblquote  \\lquote s\\rquote }", "\"q\" 's'" },
        { "{\\rtf1 a\\emdash b\\endash c}", "a--b-c" },
        { "{\\rtf1 a\\tab b}", "a&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;b" },
        { "{\\rtf1 one\\line two\\page three}", "one<BR>|two<BR>|<HR><BR>|three" },
        { "{\\rtf1 shown{\\v hidden} again}", "shown again" },
        { "{\\rtf1 \\b1 not bold}", "not bold" }, // a word is compared with its parameter
        { "{\\rtf1 {\\i inner} outer}", "<I>inner</I> outer" },
        { "{\\rtf1 \\qc middle\\par}", "<CENTER>middle</CENTER><BR>|" },
        { "{\\rtf1 \\qr right\\par}", "<DIV ALIGN=right>right</DIV><BR>|" },
        { "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "a[*** picture ***]b" },
        { "{\\rtf1 {\\header top}{\\footnote note}{\\*\\unknown x}body}", "body" },
        { "{\\rtf1 see http://example.org/a, then\\par}",
            "see <A HREF=\"http://example.org/a\">http://example.org/a</A>, then<BR>|" },
        { "{\\rtf1 see <http://example.org/a> now}",
            "see &lt;<A HREF=\"http://example.org/a\">http://example.org/a</A>&gt; now" },
        { "{\\rtf1 x\\up6 2\\nosupersub  \\dn4 y}", "x<SUP>2</SUP> <SUB>y</SUB>" },
        { "{\\rtf1 \\u8364?\\u-4064?x}", "\u20ac\uf020x" },
        { "{\\rtf1 bad \\'zz code}", "bad zz code" },
        { "{\\rtf1 closed} after}} gone", "closed after" },
        // words of either case are read whole; unknown ones give nothing
        { "{\\rtf1 a\\trwWidth5000 b\\clftsWidth2\\clwWidth1667 c\\Unknown-3 d}", "abcd" },
        { "{\\rtf1 \\trftsWidth2 x\\cellx9000\\B y}", "xy" },
    };
    // Comparing std::string values makes a failure print both sides readably.
    for (const Case &c : cases)
        EXPECT_EQ(joined(QString::fromUtf8(c.rtf)).toStdString(), c.lines) << c.rtf;
}

TEST(Rtf2HtmlTest, SizesColoursAndFonts)
{
    struct Case
    {
        const char *rtf;
        const char *contains;
    };
    // \fs counts half points. fs24 (12 pt) gives +0, fs18 gives -1, fs16 gives -2, fs40 gives +2
    // and fs60 gives +4. \cf9 lies past the one-entry colour table and still gives that colour,
    // while \cf0 gives black. The \*\falt alternate is not part of the font name, and a quote in a
    // font name becomes &quot;.
    const Case cases[] = {
        { "{\\rtf1 \\fs24 x}", "<FONT SIZE=+0>x</FONT>" },
        { "{\\rtf1 \\fs18 x}", "<FONT SIZE=-1>x</FONT>" },
        { "{\\rtf1 \\fs16 x}", "<FONT SIZE=-2>x</FONT>" },
        { "{\\rtf1 \\fs60 x}", "<FONT SIZE=+4>x</FONT>" },
        { "{\\rtf1 \\fs40 x}", "<FONT SIZE=+2>x</FONT>" },
        { "{\\rtf1 {\\colortbl;\\red255\\green0\\blue128;}\\cf1 x}", "<FONT COLOR=\"#FF0080\">x</FONT>" },
        { "{\\rtf1 {\\colortbl;\\red255\\green0\\blue128;}\\cf9 x}", "<FONT COLOR=\"#FF0080\">x</FONT>" },
        { "{\\rtf1 {\\colortbl;\\red255\\green0\\blue128;}\\cf0 x}", "<FONT COLOR=\"#000000\">x</FONT>" },
        { "{\\rtf1 {\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman{\\*\\falt Times} Times New Roman;}}\\f1 x}",
            "<FONT FACE=\"Times New Roman\">x</FONT>" },
        { "{\\rtf1 {\\fonttbl{\\f0 Odd \"Name\";}}\\f0 x}", "<FONT FACE=\"Odd &quot;Name&quot;\">x</FONT>" },
        { "{\\rtf1 \\b\\i\\ul\\strike x}", "<B><I><U><S>x</S></U></I></B>" },
    };
    for (const Case &c : cases)
        EXPECT_TRUE(joined(QString::fromUtf8(c.rtf)).contains(QString::fromUtf8(c.contains)))
            << c.rtf << " gives " << joined(QString::fromUtf8(c.rtf)).toStdString();
    // With "noFonts" no FONT FACE pair is written, and only the text is left.
    EXPECT_EQ(
        joined(QStringLiteral("{\\rtf1 {\\fonttbl{\\f0 Arial;}}\\f0 x}"), { QStringLiteral("noFonts") }),
        QStringLiteral("x"));
}

TEST(Rtf2HtmlTest, IndentsListsAndNumbering)
{
    // li 720 passes the thresholds 0, 285 and 570: three levels, closed by pard
    EXPECT_EQ(joined(QStringLiteral("{\\rtf1 \\li720 deep\\par\\pard flat}")),
        QStringLiteral("<UL><UL><UL>deep<BR>|</UL></UL></UL>flat"));
    // An old-style \pn bullet group makes each paragraph an LI inside one UL. The bullet character
    // given in \pntxtb is not printed as text.
    const QString bullets
        = QStringLiteral("{\\rtf1 {\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}one\\par two\\par\\pard after}");
    EXPECT_EQ(joined(bullets), QStringLiteral("<UL><LI type=disc>one</LI><LI type=disc>two</LI></UL>after"));
    // The \pntext label "1." is printed before the first item, and the second item counts on to
    // "2.". Numbered items make no UL.
    const QString numbered
        = QStringLiteral("{\\rtf1 {\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta "
                         ".}}first\\par second\\par\\pard "
                         "end}");
    EXPECT_EQ(joined(numbered), QStringLiteral("1.first<BR>|2.second<BR>|end"));
}

TEST(Rtf2HtmlTest, ListsOfTheProgramsOwnNoteEditorKeepOneBulletAndCountOn)
{
    // A note as the note editor keeps it: a bullet list of two items, then a numbered list of three.
    QTextDocument note;
    QTextCursor cursor(&note);
    writeLootList(cursor);
    cursor.insertText(QStringLiteral("Plan"));
    cursor.insertBlock();
    cursor.createList(QTextListFormat::ListDecimal);
    for (const char *step : { "scout", "sneak", "strike" }) {
        cursor.insertText(QLatin1String(step));
        // The last step gets no block after it, so no empty numbered item follows "strike".
        if (QByteArray(step) != "strike")
            cursor.insertBlock();
    }
    // RtfWriter returns bytes, which are read as Latin-1.
    const QString rtf = QString::fromLatin1(RtfWriter::write(note));
    const QString html = convert(rtf).join(QString());

    // Only the two bullet items become LI elements. The numbered items appear as text with their
    // numbers, as the checks below expect.
    EXPECT_EQ(html.count(QLatin1String("<LI")), 2) << html.toStdString();
    // U+2022 is the bullet character. The list element draws the bullet, so the character must not
    // also appear as text.
    EXPECT_FALSE(html.contains(QChar(0x2022))) << "the bullet is drawn once, by the list";
    // Each number stands with its item, inside the item's indent, and counts on.
    const QString text = plain(html);
    const qsizetype one = text.indexOf(QLatin1String("1.scout"));
    const qsizetype two = text.indexOf(QLatin1String("2.sneak"));
    const qsizetype three = text.indexOf(QLatin1String("3.strike"));
    EXPECT_TRUE(one > text.indexOf(QLatin1String("Plan")) && two > one && three > two) << html.toStdString();
    // "1." appears only once, so the numbering neither starts again nor prints a label twice.
    EXPECT_EQ(text.count(QLatin1String("1.")), 1) << html.toStdString();
}

TEST(Rtf2HtmlTest, AListItemKnownOnlyByItsLabelKeepsTheLabel)
{
    // A writer that gives the label and the list table, but no old-style numbering group.
    const QString rtf
        = QStringLiteral("{\\rtf1 {\\listtext 7.\\tab}\\pard\\ls1\\ilvl0 seventh\\par\\pard after}");
    // With only the \listtext label and no \pn group, "7." is kept, and its tab becomes one
    // &nbsp;.
    EXPECT_EQ(joined(rtf), QStringLiteral("7.&nbsp;seventh<BR>|after"));
}

TEST(Rtf2HtmlTest, ALinkWithAnAmpersandIsEscapedOnce)
{
    // The '&' is escaped to "&amp;" once, in both the HREF and the link text, not to "&amp;amp;".
    EXPECT_EQ(joined(QStringLiteral("{\\rtf1 see http://example.org/a?x=1&y=2 now}")).toStdString(),
        "see <A HREF=\"http://example.org/a?x=1&amp;y=2\">http://example.org/a?x=1&amp;y=2</A> now");
}

TEST(Rtf2HtmlTest, HeadingsAndContentsLinkToEachOther)
{
    // Paragraphs in style \s10 ("toc 1") are expected to link to "#1-1" and "#1-2". The paragraphs
    // in style \s1 ("heading 1") get the matching NAME anchors, paired in order: the first entry
    // with the first heading.
    const QString rtf
        = QStringLiteral("{\\rtf1 {\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32\\sbasedon0\\snext0 heading 1;}"
                         "{\\s10\\sbasedon0 toc 1;}{\\*\\cs5 Default Paragraph Font;}}\n"
                         "\\pard\\s10 Intro\\par\\s10 Rules\\par\n"
                         "\\pard\\s1 Intro\\par\\pard\\s1 Rules\\par}");
    const QString html = joined(rtf);
    for (const char *part :
        { "<A HREF=\"#1-1\">", "<A HREF=\"#1-2\">", "<A NAME=\"1-1\">", "<A NAME=\"1-2\">" })
        EXPECT_TRUE(html.contains(QLatin1String(part))) << part << " in " << html.toStdString();
    // the heading style's words take effect where it is named
    EXPECT_TRUE(html.contains(QLatin1String("<B><FONT SIZE=+2>"))) << html.toStdString();
}

TEST(Rtf2HtmlTest, TablesOpenRowsAndCellsAndEndAfterTheLastRow)
{
    // Two rows of two cells. The doubled \pard after the last \row ends the table before "after".
    const QString rtf
        = QStringLiteral("{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row"
                         "\\trowd\\cellx1000\\cellx2000 c\\cell d\\cell\\row\\pard\\pard after\\par}");
    const QString html = convert(rtf).join(QString());
    EXPECT_TRUE(html.contains(QLatin1String("<BR><TABLE BORDER=2><TR><TD>a</TD><TD>b</TD></TR>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("<TR><TD>c</TD><TD>d</TD></TR>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("</TABLE><BR>"))) << html.toStdString();
    EXPECT_TRUE(html.indexOf(QLatin1String("after")) > html.indexOf(QLatin1String("</TABLE>")))
        << html.toStdString();
    // the input ending inside a table still closes it
    EXPECT_TRUE(joined(QStringLiteral("{\\rtf1 \\trowd a\\cell b")).contains(QLatin1String("</TABLE>")));
}

TEST(Rtf2HtmlTest, OptimizeRemovesEmptyAndRedundantPairs)
{
    // "\b\b0" opens and closes bold around nothing, and two bold groups in a row give "</B><B>".
    // Without options both stay. "optimize" removes the empty pair and merges the two.
    const QString rtf = QStringLiteral("{\\rtf1 \\b\\b0 x{\\b y}{\\b z}\\par}");
    EXPECT_TRUE(joined(rtf, { QStringLiteral("optimize") }).startsWith(QLatin1String("x<B>yz</B>")))
        << joined(rtf, { QStringLiteral("optimize") }).toStdString();
    EXPECT_TRUE(joined(rtf).contains(QLatin1String("</B><B>")));
}

TEST(Rtf2HtmlTest, OptimizeUsesTheFontAndColourTables)
{
    // The hidden text in "{\cf1\v x}" leaves an empty colour pair. The two "\f0" groups give two
    // face pairs next to each other.
    const QString rtf = QStringLiteral("{\\rtf1 {\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                       "{\\f0 a}{\\f0 b}{\\cf1\\v x}\\par}");
    const QString plain = joined(rtf);
    EXPECT_TRUE(plain.contains(QLatin1String("</FONT><FONT FACE=\"Arial\">"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QLatin1String("<FONT COLOR=\"#FF0000\"></FONT>"))) << plain.toStdString();
    const QString merged = joined(rtf, { QStringLiteral("optimize") });
    EXPECT_EQ(merged, QStringLiteral("<FONT FACE=\"Arial\">ab</FONT><BR>|"));
    // With "onlyDefiniteOpt" the two face pairs stay apart, but the empty colour pair is still
    // removed.
    const QString definite = joined(rtf, { QStringLiteral("optimize"), QStringLiteral("onlyDefiniteOpt") });
    EXPECT_TRUE(definite.contains(QLatin1String("</FONT><FONT FACE=\"Arial\">"))) << definite.toStdString();
    EXPECT_FALSE(definite.contains(QLatin1String("COLOR"))) << definite.toStdString();
}

TEST(Rtf2HtmlTest, StylesBuildOnTheirBaseAndBookmarksStartAParagraph)
{
    // \s2 takes \fs20 (10 pt, SIZE=-1) from its base \s0 and adds its own \b, so both show.
    const QString based = QStringLiteral(
        "{\\rtf1 {\\stylesheet{\\s0\\fs20\\widctlpar Normal;}{\\s2\\sbasedon0\\snext0\\b Strong;}}\\s2 x}");
    EXPECT_EQ(joined(based), QStringLiteral("<B><FONT SIZE=-1>x</FONT></B>"));
    // \bkmkstart starts a new paragraph, which shows as "<P>" and a line end. \bkmkend adds
    // nothing.
    EXPECT_EQ(joined(QStringLiteral("{\\rtf1 a{\\*\\bkmkstart here}b{\\*\\bkmkend here}c\\par}")),
        QStringLiteral("a<P>|bc<BR>|"));
    // caps set inside a group outlives it, as a group only puts back what changes elements
    EXPECT_EQ(joined(QStringLiteral("{\\rtf1 {\\caps abc} def}")), QStringLiteral("ABC DEF"));
}

TEST(Rtf2HtmlTest, LongLinesAreSplitAndAPageIsFramed)
{
    // Thirty repeats make about 300 characters of text plus tags, far more than one output line
    // may hold.
    QString longText = QStringLiteral("{\\rtf1 ");
    for (int i = 0; i < 30; ++i)
        longText += QStringLiteral("word{\\b bold} ");
    longText += u'}';
    const QStringList lines = convert(longText);
    EXPECT_GT(lines.size(), 2);
    // Every line but the last must be at most 120 characters. The count of whole "<B>bold</B>"
    // pairs shows a split never falls inside one.
    for (const QString &line : lines.mid(0, lines.size() - 1))
        EXPECT_LE(line.size(), 120) << line.toStdString();
    EXPECT_EQ(lines.join(QString()).count(QLatin1String("<B>bold</B>")), 30);

    // With page set, the output starts with "<HTML>", its fifth line is the BODY tag with black
    // text, and it ends with the two closing tags.
    const QStringList page = convert(QStringLiteral("{\\rtf1 x}"), { QString() }, true);
    ASSERT_GE(page.size(), 7);
    EXPECT_EQ(page.first(), QStringLiteral("<HTML>"));
    EXPECT_TRUE(page.at(4).startsWith(QLatin1String("<BODY TEXT=\"#000000\"")));
    EXPECT_EQ(
        page.mid(page.size() - 2), QStringList({ QStringLiteral("</BODY>"), QStringLiteral("</HTML>") }));
}

TEST(Rtf2HtmlTest, ReplaceInAndReplaceAll)
{
    // "aaaa" becomes "aa", not "a", because the result is not searched again. In the same way, "x"
    // to "xx" runs only once.
    EXPECT_EQ(
        ReplaceIn(QStringLiteral("aa"), QStringLiteral("a"), QStringLiteral("aaaa")), QStringLiteral("aa"));
    EXPECT_EQ(
        ReplaceIn(QStringLiteral("x"), QStringLiteral("xx"), QStringLiteral("axb")), QStringLiteral("axxb"));
    // The pairs are applied in order: "ab" becomes "bb", then "cc".
    EXPECT_EQ(ReplaceAll({ QStringLiteral("a"), QStringLiteral("b") },
                  { QStringLiteral("b"), QStringLiteral("c") }, QStringLiteral("ab")),
        QStringLiteral("cc"));
    // With fewer replacements than search strings, the text is expected back unchanged.
    EXPECT_EQ(ReplaceAll({ QStringLiteral("a") }, {}, QStringLiteral("ab")), QStringLiteral("ab"));
}

TEST(Rtf2HtmlTest, TextToHtmlConvertsRichTextAndEscapesTheRest)
{
    // RTF input goes through rtf2html, and each output line ends with "\r\n". Plain text is
    // escaped, quotes included, and "\r\n" becomes "<br>".
    EXPECT_EQ(TextToHtml(QStringLiteral("{\\rtf1 Hello \\b world\\b0 !\\par}")),
        QStringLiteral("Hello <B>world</B>!<BR>\r\n\r\n"));
    EXPECT_EQ(
        TextToHtml(QStringLiteral("a<b & \"c\"\r\nd")), QStringLiteral("a&lt;b &amp; &quot;c&quot;<br>d"));
    // A link into the notes reads as its title, as the note shows it.
    const QString address = GameLink::InternalPrefix() + QStringLiteral("encyc:1");
    // For both forms the angle brackets around the address go away, and the word before them
    // becomes the link text.
    for (const QString &note : { QStringLiteral("{\\rtf1 Go to Ashford <%1> now\\par}").arg(address),
             QStringLiteral("Go to Ashford <%1> now").arg(address) }) {
        const QString html = TextToHtml(note);
        EXPECT_TRUE(html.contains(QStringLiteral("<A HREF=\"%1\">Ashford</A> now").arg(address))) << html.toStdString();
        EXPECT_FALSE(html.contains(QLatin1String("&lt;"))) << html.toStdString();
    }
}

TEST(Rtf2HtmlTest, ANoteOfTheNoteEditorShowsAsTheEditorShowedIt)
{
    // A list of one level, a bordered table as the note pane inserts it, and a picture.
    QTextDocument note;
    QTextCursor cursor(&note);
    writeLootList(cursor);
    // One row of two columns, each 50% of the full width, with a collapsed border of 1.
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderCollapse(true);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(QList<QTextLength>(2, QTextLength(QTextLength::PercentageLength, 50)));
    QTextTable *table = cursor.insertTable(1, 2, format);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("gold"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("12"));
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat boxed;
    // ParagraphBorder marks the paragraph for RtfWriter, and the converter is expected to draw it
    // in a BORDER=1 box.
    boxed.setProperty(RtfFormatProperty::ParagraphBorder, true);
    cursor.insertBlock(boxed);
    cursor.insertText(QStringLiteral("Boxed"));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::green);
    note.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), picture);
    cursor.insertImage(QStringLiteral("p"));
    const QString rtf = QString::fromLatin1(RtfWriter::write(note));
    // If RtfWriter stopped writing \trwWidth, this test would no longer cover mixed-case control
    // words, so it stops here.
    ASSERT_TRUE(rtf.contains(QLatin1String("\\trwWidth"))) << "the mixed-case words this test is about";
    const QString html = convert(rtf).join(QString());

    // The text must come through whole and in order, with nothing doubled or lost between the
    // list, table, box and picture.
    EXPECT_EQ(plain(html),
        QStringLiteral("Loot") + QStringLiteral("ropetorch") + QStringLiteral("gold12")
            + QStringLiteral("Boxed") + QStringLiteral("[*** picture ***]"))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("<UL><LI type=disc>"))) << html.toStdString();
    // The writer also gives the list an indent. One level must still give only one UL.
    EXPECT_FALSE(html.contains(QLatin1String("<UL><UL>"))) << "one level, one indent: " << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("<TABLE BORDER=2>"))) << html.toStdString();
    // Each cell shows its text in the note's font, though the editor names it only in the first.
    const auto cellStart = [&html](const char *text) {
        const qsizetype at = html.indexOf(QLatin1String(text));
        const qsizetype cell = html.lastIndexOf(QLatin1String("<TD>"), at);
        return html.mid(cell, at - cell);
    };
    EXPECT_EQ(cellStart("12"), cellStart("gold")) << html.toStdString();
    // The bordered paragraphs show in one box.
    const qsizetype box = html.indexOf(QLatin1String("<TABLE BORDER=1"));
    EXPECT_TRUE(box > html.indexOf(QLatin1String("</TABLE>")) && box < html.indexOf(QLatin1String("Boxed")))
        << html.toStdString();
    // The picture comes after "Boxed", so the box must stay open across it and close only after
    // it.
    EXPECT_GT(html.lastIndexOf(QLatin1String("</TABLE>")), html.indexOf(QLatin1String("[*** picture ***]")))
        << html.toStdString();
}

TEST(Rtf2HtmlTest, ARunOfBorderedParagraphsShowsInOneBox)
{
    const QString box = QStringLiteral("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=2 WIDTH=\"100%\"><TR><TD>");
    const QString end = QStringLiteral("</TD></TR></TABLE>");
    struct Case
    {
        const char *rtf;
        QString html;
    };
    // Both \box and \brdrt with \brdrb count as bordered. A run of bordered paragraphs shares one
    // box, and an empty bordered paragraph still gets a box. The box closes before a table starts,
    // and again when the input ends. Inside a list the box sits within the UL and closes before
    // "</UL>".
    const Case cases[] = {
        { "{\\rtf1 \\pard\\box\\brdrs one\\par\\pard\\brdrt\\brdrb two\\par\\pard three\\par}",
            box + "one<BR>two<BR>" + end + "three<BR>" },
        { "{\\rtf1 a\\par\\pard\\box\\par\\pard b}", "a<BR>" + box + "<BR>" + end + "b" },
        { "{\\rtf1 \\pard\\box last}", box + "last" + end },
        { "{\\rtf1 \\pard\\box x\\par\\trowd\\cellx100\\pard\\intbl\\box c\\cell\\row\\pard\\pard y}",
            box + "x<BR>" + end + "<BR><TABLE BORDER=2><TR><TD>c</TD></TR></TABLE><BR>y" },
        { "{\\rtf1 \\trowd\\cellx100\\pard\\intbl c\\cell\\row\\pard\\box d\\par\\pard e}",
            "<BR><TABLE BORDER=2><TR><TD>c</TD></TR></TABLE><BR>" + box + "d<BR>" + end + "e" },
        // a box within a list closes before the list does
        { "{\\rtf1 \\pard{\\*\\pn\\pnlvlblt{\\pntxtb x}}\\box a\\par\\pard b}",
            "<UL>" + box + "<LI type=disc>a</LI>" + end + "</UL>b" },
        { "{\\rtf1 \\pard{\\*\\pn\\pnlvlblt{\\pntxtb x}}\\box a}",
            "<UL>" + box + "<LI type=disc>a</LI>" + end + "</UL>" },
        { "{\\rtf1 \\pard\\box a\\par\\pard{\\*\\pn\\pnlvlblt{\\pntxtb x}}\\box b\\par\\pard c}",
            box + "a<BR>" + end + "<UL>" + box + "<LI type=disc>b</LI>" + end + "</UL>c" },
        { "{\\rtf1 \\pard\\box a\\par\\pard{\\*\\pn\\pnlvlblt{\\pntxtb x}}b\\par\\pard c}",
            box + "a<BR>" + end + "<UL><LI type=disc>b</LI></UL>c" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(convert(QString::fromLatin1(c.rtf)).join(QString()), c.html) << c.rtf;
}

TEST(Rtf2HtmlTest, AListIsIndentedOnceForEachOfItsLevels)
{
    struct Case
    {
        const char *rtf;
        int levels;
    };
    // In a list, \li720 gives one level, \li1440 gives two, and \li360 still gives one. Outside a
    // list, \li720 gives three levels, as the first indent test shows.
    const Case cases[] = {
        { "{\\rtf1 \\pard{\\*\\pn\\pnlvlblt{\\pntxtb x}}\\fi-360\\li720 a\\par}", 1 },
        { "{\\rtf1 \\pard{\\*\\pn\\pnlvlblt{\\pntxtb x}}\\fi-360\\li1440 a\\par}", 2 },
        { "{\\rtf1 \\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li720 a\\par}", 1 },
        { "{\\rtf1 \\pard{\\*\\pn\\pnlvlblt{\\pntxtb x}}\\fi-360\\li360 a\\par}", 1 },
    };
    for (const Case &c : cases) {
        const QString html = joined(QString::fromLatin1(c.rtf));
        EXPECT_EQ(html.count(QLatin1String("<UL>")), c.levels) << c.rtf << " gives " << html.toStdString();
        EXPECT_EQ(html.count(QLatin1String("</UL>")), c.levels) << c.rtf << " gives " << html.toStdString();
    }
}
