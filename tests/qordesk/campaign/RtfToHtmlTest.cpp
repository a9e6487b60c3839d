/*
 * Tests the RTF-to-HTML converter on formatting, escaping, lists, pictures and malformed input,
 * and on writing a page with its pictures to disk. It also tests HTML made straight from a
 * hand-built QTextDocument, and the HtmlText helpers. Most outputs also go through parseError, so
 * a test checks that the markup is well-formed as well as what it contains. pngPictureRtf builds a
 * small PNG in memory and embeds it in a picture group; the picture and page tests share it.
 */
#include "qordesk/campaign/RtfToHtml.h"
#include "qordesk/campaign/HtmlText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Any XML reader takes the output: every element closed, only numeric references.
QString parseError(const QString &html)
{
    // Wrapping the fragment in one root element gives the single document element that XML
    // requires, because the output may hold several top-level elements and loose text.
    QXmlStreamReader reader(QStringLiteral("<root>") + html + QStringLiteral("</root>"));
    // atEnd also turns true on the first error, so the loop stops there and the reported column is
    // that of the first fault.
    while (!reader.atEnd())
        reader.readNext();
    // An empty string means well-formed, so tests compare with QString() and print the reader's
    // message and column when that fails.
    return reader.hasError()
        ? reader.errorString() + QStringLiteral(" at column %1").arg(reader.columnNumber())
        : QString();
}

// Keeps only the HTML of the result and drops its problems and picture list.
QString html(const char *rtf)
{
    return RtfToHtml::convert(QByteArrayView(rtf)).html;
}

QByteArray pngPictureRtf()
{
    // The 3 by 2 size lets the file test check that the decoded picture kept its dimensions.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // RTF carries picture bytes as hex digits inside the group, and \picw3\pich2 match the image;
    // the words on each side put text before and after the picture.
    return "{\\rtf1 before {\\pict\\pngblip\\picw3\\pich2 " + png.toHex() + "} after\\par}";
}

} // namespace

TEST(RtfToHtmlTest, ConvertsFormattingToWellFormedHtml)
{
    struct Case
    {
        const char *rtf;
        const char *expected;
    };
    // Only containment is checked, so each expected string fixes just the relevant markup. The
    // first case shows that a run change closes the open span and starts a new one with
    // font-size:12pt even without \fs, while \fs20, counted in half points, becomes 10pt.
    const Case cases[] = {
        { "{\\rtf1 Hello \\b world\\b0 !\\par}", "Hello </span><span style=\"font-size:12pt\"><b>world</b>" },
        { "{\\rtf1 \\i slanted\\i0\\par}", "<i>slanted</i>" },
        { "{\\rtf1 \\ul under\\ulnone\\par}", "<u>under</u>" },
        { "{\\rtf1 \\strike gone\\strike0\\par}", "<s>gone</s>" },
        { "{\\rtf1 x\\super 2\\nosupersub\\par}", "<sup>2</sup>" },
        { "{\\rtf1 H\\sub 2\\nosupersub O\\par}", "<sub>2</sub>" },
        { "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 ten\\par}",
            "font-family:'Times New Roman';font-size:10pt" },
        { "{\\rtf1{\\colortbl ;\\red255\\green0\\blue128;}\\cf1 pink\\par}", "color:#ff0080" },
        { "{\\rtf1\\qc middle\\par}", "<p style=\"text-align:center\">" },
        { "{\\rtf1\\qr right\\par}", "<p style=\"text-align:right\">" },
        { "{\\rtf1 one\\line two\\par}", "one<br />two" },
        { "{\\rtf1 a\\~b\\par}", "a&#160;b" },
        { "{\\rtf1 x\\'e4y\\par}", "x\u00e4y" },
        { "{\\rtf1 see http://qor.local/a?b=1&c=2 now\\par}",
            "<a href=\"http://qor.local/a?b=1&amp;c=2\">http://qor.local/a?b=1&amp;c=2</a> now" },
        { "{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"encyc:12\"}}{\\fldrslt the dragon}}\\par}",
            "<a href=\"encyc:12\">" },
    };
    for (const Case &c : cases) {
        const QString out = html(c.rtf);
        // The expected text is decoded as UTF-8 because the \'e4 case expects a non-ASCII
        // character.
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.expected))) << c.rtf << "\n" << out.toStdString();
        // Each case must also parse as XML, which catches unclosed tags and named entities.
        EXPECT_EQ(parseError(out), QString()) << c.rtf << "\n" << out.toStdString();
    }
}

TEST(RtfToHtmlTest, EscapesEveryTextAndAttribute)
{
    // Characters written as codes are escaped like typed ones; a quote cannot leave an attribute; a script
    // link keeps its text only; a font name cannot close its style.
    const QString out
        = html("{\\rtf1{\\fonttbl{\\f0 Evil\\'27;}}\\f0 \\'3cscript\\'3e & \"q\" "
               "{\\field{\\*\\fldinst{HYPERLINK \"http://x/\\'22onclick=\\'22a\"}}{\\fldrslt one}} "
               "{\\field{\\*\\fldinst{HYPERLINK \"javascript:alert(1)\"}}{\\fldrslt two}}\\par}");
    // \'3c and \'3e decode to < and >, and they must come out escaped, as the next check shows.
    EXPECT_FALSE(out.contains(QStringLiteral("<script"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("&lt;script&gt; &amp; &quot;q&quot;"))) << out.toStdString();
    // The javascript target is dropped while its text "two" stays.
    EXPECT_FALSE(out.contains(QStringLiteral("javascript"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("two"))) << out.toStdString();
    // The \'22 codes inside the HYPERLINK target decode to quotes, and none of them may end the
    // href and start a new attribute.
    EXPECT_FALSE(out.contains(QStringLiteral("\"onclick"))) << out.toStdString();
    // \'27 is a quote inside the font name; the family must still appear as 'Evil' in its quoted
    // CSS value.
    EXPECT_TRUE(out.contains(QStringLiteral("font-family:'Evil'"))) << out.toStdString();
    EXPECT_EQ(parseError(out), QString()) << out.toStdString();
}

TEST(RtfToHtmlTest, ListsAndEmptyParagraphs)
{
    // Old-style list paragraphs: \pntext holds the visible bullet and \*\pn describes the level.
    // Two such paragraphs in a row must merge into one ul with two items, and \pard ends the list.
    const QString bullets
        = html("{\\rtf1 intro\\par"
               "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-200\\li200 first\\par"
               "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-200\\li200 second\\par"
               "\\pard after\\par\\par}");
    EXPECT_TRUE(bullets.contains(QStringLiteral("<ul><li>"))) << bullets.toStdString();
    EXPECT_EQ(bullets.count(QStringLiteral("<li>")), 2) << bullets.toStdString();
    EXPECT_TRUE(bullets.contains(QStringLiteral("</li></ul>"))) << bullets.toStdString();
    // The final \par\par leaves an empty paragraph, which must appear as <p><br /></p> rather than
    // vanish.
    EXPECT_TRUE(bullets.contains(QStringLiteral("<p><br /></p>"))) << bullets.toStdString();
    EXPECT_EQ(parseError(bullets), QString()) << bullets.toStdString();

    // \pndec asks for decimal numbering, so these paragraphs must become an ordered list.
    const QString numbers = html("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}one\\par"
                                 "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}two\\par\\pard end\\par}");
    EXPECT_TRUE(numbers.contains(QStringLiteral("<ol>"))) << numbers.toStdString();
    EXPECT_EQ(parseError(numbers), QString()) << numbers.toStdString();
}

TEST(RtfToHtmlTest, PicturesAsDataUrisOrFiles)
{
    const QByteArray rtf = pngPictureRtf();
    // With default options the picture is inlined as a base64 data URI.
    const QString inline_ = RtfToHtml::convert(QByteArrayView(rtf)).html;
    EXPECT_TRUE(inline_.contains(QStringLiteral("<img src=\"data:image/png;base64,")))
        << inline_.toStdString();
    EXPECT_EQ(parseError(inline_), QString());

    QTemporaryDir folder;
    RtfToHtml::Options options;
    // In Files mode the picture is written into pictureFolder as stem_index.png, here note7_1.png,
    // and the HTML refers to it by that relative name.
    options.pictures = RtfToHtml::Pictures::Files;
    options.pictureFolder = folder.path();
    options.pictureStem = QStringLiteral("note7");
    const RtfToHtml::Result result = RtfToHtml::convert(QByteArrayView(rtf), options);
    EXPECT_TRUE(result.html.contains(QStringLiteral("<img src=\"note7_1.png\"")))
        << result.html.toStdString();
    ASSERT_EQ(result.pictureFiles.size(), 1);
    // Loading the written file back as a 3 by 2 image shows that the hex bytes were decoded
    // intact.
    EXPECT_EQ(QImage(result.pictureFiles.first()).size(), QSize(3, 2));
}

TEST(RtfToHtmlTest, MalformedTextNamesThePlaceAndWritesNothing)
{
    struct Case
    {
        const char *rtf;
        const char *problem;
    };
    // Columns are 1-based: in the first case the unclosed brace is the 13th character, and in the
    // fourth case \bin999, at column 14, announces far more bytes than follow.
    const Case cases[] = {
        { "{\\rtf1 open {\\b never closed\\par", "ends inside a group opened at line 1, column 13" },
        { "{\\rtf1 a}\n}", "closing brace at line 2, column 1 closes no group" },
        { "{\\rtf1 bad \\'zz code}", "character code at line 1, column 12" },
        { "{\\rtf1 {\\pict\\bin999 abc}}", "Binary data at line 1, column 14" },
        { "plain words", "does not begin with" },
    };
    // One page path serves every case, so each failing writePage must leave no file behind.
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("note.html"));
    for (const Case &c : cases) {
        const RtfToHtml::Result result = RtfToHtml::convert(QByteArrayView(c.rtf));
        ASSERT_FALSE(result.problems.isEmpty()) << c.rtf;
        EXPECT_TRUE(result.problems.first().contains(QString::fromUtf8(c.problem)))
            << c.rtf << ": " << result.problems.first().toStdString();
        // Even on failure the returned HTML must still be well-formed.
        EXPECT_EQ(parseError(result.html), QString()) << c.rtf;
        const SysResult written = RtfToHtml::writePage(QByteArrayView(c.rtf), page, RtfToHtml::Options());
        EXPECT_FALSE(written.ok) << c.rtf;
        // writePage passes the same located problem on in its message.
        EXPECT_TRUE(written.message.contains(QString::fromUtf8(c.problem))) << written.message.toStdString();
        EXPECT_FALSE(QFile::exists(page)) << c.rtf;
    }
    // Without this control, a converter that rejected everything would pass the loop above.
    EXPECT_TRUE(RtfToHtml::convert(QByteArrayView("{\\rtf1 fine\\par}")).problems.isEmpty());
}

TEST(RtfToHtmlTest, WritesAPageWithItsPictures)
{
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("note.html"));
    RtfToHtml::Options options;
    options.pictures = RtfToHtml::Pictures::Files;
    options.title = QStringLiteral("Lore & legend");
    // pictureFolder is left unset, so the picture lands beside the page with the stem "picture",
    // as the picture_1.png check shows.
    const SysResult written = RtfToHtml::writePage(QByteArrayView(pngPictureRtf()), page, options);
    ASSERT_TRUE(written.ok) << written.message.toStdString();
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE html>"))) << text.toStdString();
    // The title is escaped like any text.
    EXPECT_TRUE(text.contains(QStringLiteral("<title>Lore &amp; legend</title>")));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("picture_1.png"))));

    // A folder that cannot take the pictures: the page is not written either.
    QFile blocker(folder.filePath(QStringLiteral("blocked")));
    // A plain file named "blocked" makes the folder path blocked/pictures impossible to create.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    options.pictureFolder = folder.filePath(QStringLiteral("blocked/pictures"));
    const QString second = folder.filePath(QStringLiteral("second.html"));
    EXPECT_FALSE(RtfToHtml::writePage(QByteArrayView(pngPictureRtf()), second, options).ok);
    EXPECT_FALSE(QFile::exists(second));
}

TEST(RtfToHtmlTest, TablesAndNestedListsOfTheDocument)
{
    // Built directly, as the reader builds them: a table with a spanning cell, and a list inside a list.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before"));
    // The table has 2 rows of 3 cells before merging.
    QTextTable *table = cursor.insertTable(2, 3);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a<b"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("wide"));
    // Merging row 0, columns 1 and 2, leaves row 0 with 2 cells and row 1 with 3, which gives the
    // 5 td tags and the colspan checked below.
    table->mergeCells(0, 1, 1, 2);
    table->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("last"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    QTextListFormat outer;
    outer.setStyle(QTextListFormat::ListDisc);
    outer.setIndent(1);
    cursor.createList(outer);
    cursor.insertText(QStringLiteral("one"));
    cursor.insertBlock();
    QTextListFormat inner;
    inner.setStyle(QTextListFormat::ListDecimal);
    // Indent 2 under the outer list's indent 1 must nest the decimal list inside the "one" item.
    inner.setIndent(2);
    cursor.createList(inner);
    cursor.insertText(QStringLiteral("one.one"));
    cursor.insertBlock();
    QTextBlockFormat plain;
    // A default block format takes the block out of both lists, so "after" becomes a plain
    // paragraph.
    cursor.setBlockFormat(plain);
    cursor.insertText(QStringLiteral("after"));
    cursor.insertBlock(QTextBlockFormat());

    // A list is only created when the cursor is outside any list, so numbered is always a fresh
    // list; the ASSERT stops the test otherwise.
    QTextList *numbered = cursor.currentList() ? nullptr : cursor.createList(QTextListFormat::ListDecimal);
    ASSERT_NE(numbered, nullptr);
    cursor.insertText(QStringLiteral("n1"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("n2"));
    // A default-formatted block puts "between" outside the list.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("between"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("n3"));
    // Adding n3 back to the same list after the break makes it that list's third item, so its
    // second ol must start at 3.
    numbered->add(cursor.block());

    const QString out = RtfToHtml::fromDocument(document, RtfToHtml::Options());
    EXPECT_TRUE(out.contains(
        QStringLiteral("<ol><li>n1</li><li>n2</li></ol>\n<p>between</p>\n<ol start=\"3\"><li>n3</li></ol>")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<table border=\"1\">"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<td colspan=\"2\">"))) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("<tr>")), 2) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("<td")), 5) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("a&lt;b"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<ul><li>one<ol><li>one.one</li></ol></li></ul>")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<p>after</p>"))) << out.toStdString();
    EXPECT_EQ(parseError(out), QString()) << out.toStdString();
}

TEST(HtmlTextTest, EscapesValuesAndRoutesRichText)
{
    // A \r\n pair becomes one <br>, and the other special characters become entities.
    EXPECT_EQ(HtmlEscape(QStringLiteral("a<b&c\"d\r\ne>")), QStringLiteral("a&lt;b&amp;c&quot;d<br>e&gt;"));
    EXPECT_EQ(HtmlEscape(QString()), QString());
    EXPECT_TRUE(
        TextToHtml(QStringLiteral("{\\rtf1 \\b bold\\b0\\par}")).contains(QStringLiteral("<b>bold</b>")));
    // With a leading space the text does not start like RTF, so it is returned as given instead of
    // being converted.
    EXPECT_EQ(TextToHtml(QStringLiteral(" {\\rtf1 x}")), QStringLiteral(" {\\rtf1 x}"));
}
