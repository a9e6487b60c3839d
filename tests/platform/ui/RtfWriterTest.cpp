/*
 * Checks that RtfWriter output, read back by RtfReader, rebuilds a QTextDocument as
 * DocumentDescription prints it, and that the RTF holds the control words other word processors
 * read. Most tests build a document, either by reading a fixed RTF note or by editing through
 * QTextCursor. They then compare DocumentDescription::lines of that document with those of the
 * roundTrip copy, so a format the writer drops or the reader misreads shows up as a differing
 * line. richNote and officeNote gather the features between them, and officeNote embeds a PNG made
 * by pngOf. Other tests look for exact substrings in the written bytes, or check fonts in the copy
 * through QTextCursor.
 */
#include "platform/document/RtfWriter.h"
#include "platform/document/PictureBlob.h"
#include "platform/document/RtfFormatProperty.h"
#include "platform/document/RtfReader.h"

#include "DocumentDescription.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// Writes the document to RTF and reads that into a fresh document, so the returned lines show only
// what survived the bytes; callers compare them with the original's lines.
QStringList roundTrip(const QTextDocument &document)
{
    QTextDocument copy;
    RtfReader::read(RtfWriter::write(document), copy);
    return DocumentDescription::lines(copy);
}

// Makes a single-colour image and encodes it as PNG; the fill colour reappears in image lines, as
// #008000 for QColor(0, 128, 0) in the office note.
QByteArray pngOf(const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return PictureBlob::fromImage(image, PictureBlob::Format::Png);
}

// A note with everything the note pane can put into one.
const QByteArray richNote
    = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}"
      "{\\f2\\fnil\\fcharset204 Cyr Font;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
      "\\pard\\qc\\f0\\fs32\\b Title\\b0\\par"
      "\\pard\\fs20 Plain, \\b bold\\b0 , \\i italic\\i0 , \\ul under\\ulnone , \\strike struck\\strike0 , "
      "\\f1 mono\\f0 , \\cf1 red\\cf2  green\\cf0 , \\fs28 large\\fs20 , x\\super 2\\nosupersub  H\\sub "
      "2\\nosupersub O\\par"
      "\\pard\\qr Specials: \\\\ \\{ \\} \\tab tab\\line line \\~nbsp \\_dash \\'e9\\'80 \\u1046?\\f2 "
      "\\'c0\\f0  "
      "\\u-10179?\\u-8704?\\par"
      "\\pard\\qj\\li720\\ri360\\fi-180 Indented and justified.\\par"
      "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li360 First bullet\\par"
      "{\\pntext\\'b7\\tab}Second bullet\\par"
      "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}One\\par Two\\par"
      "\\pard See {\\field{\\*\\fldinst{HYPERLINK \"http://qor.local/adv:7\"}}{\\fldrslt{\\ul\\cf1 the \\b "
      "inn}}}"
      " and {\\field{\\*\\fldinst{HYPERLINK \"http://qor.local/encyc:3\"}}{\\fldrslt{\\ul "
      "Dragons}}}.\\par\r\n"
      "\\par\r\n"
      "Last line}";

// A campaign note as an office suite saves it: headings, a footnote, raised, lowered and highlighted text,
// numbered lists with lettered lists in them, a bullet list, a right-to-left paragraph, a table, a picture
// anchored as a shape and a page break.
QByteArray officeNote()
{
    // RTF carries picture data as hex digits, so the PNG is hex-encoded before it is spliced into
    // the \pict group. Its picwgoal600 and pichgoal600 are twips; at 15 twips per pixel they give
    // the "shown 40x40" the first test expects.
    const QByteArray png = pngOf(QColor(0, 128, 0), 4, 4).toHex();
    // The stylesheet gives the two heading styles outline levels 0 and 1. The list table defines
    // list 5, numbered with a lettered second level, and list 6, a bullet, reached through the
    // overrides ls1 and ls2. The table's second column is vertically centred on the third colour,
    // and the picture sits inside a \shp shape with a \shprslt alternative.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 "
           "Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
           "{\\colortbl;\\red255\\green255\\blue0;\\red0\\green0\\blue0;\\red200\\green220\\blue255;}\r\n"
           "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}{\\s2\\outlinelevel1 heading 2;}}\r\n"
           "{\\*\\listtable{\\list\\listtemplateid5{\\listlevel\\levelnfc0\\levelnfcn0\\levelstartat1"
           "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}{"
           "\\listlevel\\levelnfc4\\levelnfcn4"
           "\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}\\fi-360\\li1440}{\\listname "
           ";}\\listid5}"
           "{\\list\\listtemplateid6{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 "
           "?;}{\\levelnumbers;}\\f1}"
           "\\listid6}}\r\n"
           "{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}"
           "{\\listoverride\\listid6\\listoverridecount0\\ls2}}\r\n"
           "\\pard\\s1\\outlinelevel0\\b\\fs32 The Sunken Keep\\b0\\fs24\\par\r\n"
           "\\pard\\s2\\outlinelevel1\\b\\fs28 Rooms\\b0\\fs24\\par\r\n"
           "\\pard The keep floods at high "
           "tide{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} "
           "Twice a day.} and smells of H{\\dn4 2}S; the well is x{\\up6 2} feet deep. "
           "{\\highlight1 Keep out} and {\\chcbpat3 beware}.\\par\r\n"
           "{\\listtext 1.\\tab}\\pard\\ls1\\ilvl0\\fi-360\\li720 Gate\\par\r\n"
           "{\\listtext a)\\tab}\\pard\\ls1\\ilvl1\\fi-360\\li1440 Guards\\par\r\n"
           "{\\listtext b)\\tab}\\pard\\ls1\\ilvl1\\fi-360\\li1440 Portcullis\\par\r\n"
           "{\\listtext 2.\\tab}\\pard\\ls1\\ilvl0\\fi-360\\li720 Hall\\par\r\n"
           "{\\listtext a)\\tab}\\pard\\ls1\\ilvl1\\fi-360\\li1440 Throne\\par\r\n"
           "{\\listtext\\f1 \\'b7\\tab}\\pard\\ls2\\ilvl0\\fi-360\\li720 Loot\\par\r\n"
           "\\pard\\rtlpar\\qr \\u1513?\\u1500?\\u1493?\\u1501?\\par\r\n"
           "\\trowd\\trgaph108\\trleft0\\cellx2000\\clvertalc\\clcbpat3\\cellx6000"
           "\\pard\\intbl\\b Room\\b0\\cell\\pard\\intbl\\qc Monster\\cell\\row\r\n"
           "\\trowd\\trgaph108\\trleft0\\cellx2000\\clvertalc\\clcbpat3\\cellx6000"
           "\\pard\\intbl Cellar\\cell\\pard\\intbl\\qc Ogre\\cell\\row\r\n"
           "\\pard A map: {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright600\\shpbottom600\\shpbypara"
           "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv "
           "{\\pict\\pngblip\\picw4\\pich4\\picwgoal600\\pichgoal600 "
        + png
        + "}}}}{\\shprslt{\\pict\\wmetafile8 0100}}}\\par\r\n"
          "\\pard\\page Second page.\\par\r\n}";
}

// The first reading is the reference. The checks below make sure it kept headings, lists, the
// table, the picture, the footnote and the rest, so the final equality cannot pass on a document
// that lost them before the round trip.
TEST(RtfWriterTest, OfficeNoteReadsBackUnchanged)
{
    QTextDocument document;
    RtfReader::read(officeNote(), document);
    const QStringList lines = DocumentDescription::lines(document);
    // What reading kept, so that the round trip below has it all to lose.
    const auto has
        = [&lines](const QString &line) { return lines.contains(line) || lines.filter(line).size() > 0; };
    // has accepts an exact line or any line containing the text, because QStringList::filter
    // matches substrings; "raise=" therefore passes whatever raise value was read.
    EXPECT_TRUE(has("heading=1") && has("heading=2"));
    // Lines for the numbered list, its lettered second level with the ")" suffix, and the bullet
    // list, as DocumentDescription prints them.
    EXPECT_TRUE(has("list=-4 item=1") && has("list=-5 item=1 level=1 suffix=)") && has("list=-1 item=0"));
    // \clcbpat3 picks the colour table's third entry, red 200, green 220, blue 255, which prints
    // as #c8dcff.
    EXPECT_TRUE(has("table 2x2") && has("cell 1,1 middle background=#c8dcff paragraph centre"));
    EXPECT_TRUE(has("[image 4x4 #008000 shown 40x40"));
    EXPECT_TRUE(
        has("footnote=1") && has("raise=") && has("background=#ffff00") && has(" rtl") && has("page-break"));
    // Each \listtext group holds a label followed by \tab, and the reader must drop it. A tab
    // anywhere in the text means a label was kept as characters.
    EXPECT_EQ(DocumentDescription::text(document).count(u'\t'), 0) << "no list label is text";

    // On failure, the written RTF is printed so the lost part can be found.
    EXPECT_EQ(roundTrip(document), lines) << RtfWriter::write(document).constData();
}

// Looks for exact substrings in the written RTF. Changing the spacing or the order of control
// words in the writer breaks this test even when reading back still works.
TEST(RtfWriterTest, WritesWhatWordProcessorsRead)
{
    QTextDocument document;
    RtfReader::read(officeNote(), document);
    const QByteArray rtf = RtfWriter::write(document);
    // The expected pieces renumber the lists: the input's listtemplateid5 and listid5 must come
    // out as listtemplateid1 and listid1. Portcullis and Loot each carry the older \pn form as
    // well as \ls and \ilvl, and the bullet is written as \'95. The input's \page must come out as
    // \pagebb on the next paragraph, and the shape's picture as a plain inline \pict.
    const char *pieces[] = {
        "{\\*\\listtable{\\list\\listtemplateid1", // the lists with their levels
        "\\levelnfc4\\levelnfcn4",
        "{\\leveltext\\'02\\'01);}",
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}",
        // The label for readers without lists, the old form, then the list table's, which wins in readers of
        // both.
        "{\\listtext\\pard\\plain b)\\tab}\\pard{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart1\\pnindent360{\\pntxta "
        ")}}"
        "\\fi-360\\li1440\\ls1\\ilvl1 Portcullis",
        "{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb \\'95}}\\fi-360\\li720\\ls2\\ilvl0 Loot",
        "\\trowd", // the table
        "\\clvertalc\\clcbpat",
        "\\pard\\intbl\\qc",
        "\\cell",
        "\\row",
        "{\\pict\\pngblip\\picw4\\pich4\\picwgoal600\\pichgoal600", // the picture, inline
        "{\\chftn}{\\footnote \\pard",                              // the footnote at its mark
        "\\dn4",
        "\\up6",
        "\\chcbpat",
        "\\rtlpar",
        "{\\s1\\outlinelevel0\\sbasedon0\\snext0 heading 1;}",
        "\\pard\\s2\\outlinelevel1",
        "\\pagebb",
    };
    // Each missing piece fails on its own and names itself.
    for (const char *piece : pieces)
        EXPECT_TRUE(rtf.contains(piece)) << piece;
}

// Writes the office note as the program saves it, for tools/check-rtf-office.sh to open in an office suite.
TEST(RtfWriterTest, DISABLED_WriteOfficeNoteForTheOfficeCheck)
{
    // gtest skips DISABLED_ tests unless it runs with --gtest_also_run_disabled_tests. The output
    // path comes from the environment, and the test fails without it.
    const QString path = qEnvironmentVariable("RTF_OFFICE_CHECK_FILE");
    ASSERT_FALSE(path.isEmpty()) << "RTF_OFFICE_CHECK_FILE names the file to write";
    QTextDocument document;
    RtfReader::read(officeNote(), document);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(RtfWriter::write(document));
}

TEST(RtfWriterTest, RichNoteReadsBackToTheSameDocument)
{
    QTextDocument document;
    RtfReader::read(richNote, document);
    // One block for each of richNote's ten \par, the empty one near the end included, plus the
    // closing "Last line" paragraph. Any other count means the reader split or merged paragraphs,
    // so the comparison below would be meaningless.
    ASSERT_EQ(document.blockCount(), 11) << DocumentDescription::lines(document).join('\n').toStdString();
    EXPECT_EQ(roundTrip(document), DocumentDescription::lines(document));
}

TEST(RtfWriterTest, PicturesReadBackWithTheirShownSize)
{
    const QByteArray png = pngOf(QColor(0, 0, 255), 5, 4);
    // Three copies of one 5x4 PNG. The first has a goal size of 150x120 twips, shown as 10x8 at 15
    // twips per pixel. The second has no goal size and is shown 0x0. The third sits in a
    // hyperlink's field result and takes the link's href.
    const QByteArray rtf = "{\\rtf1 before{\\pict\\pngblip\\picw5\\pich4\\picwgoal150\\pichgoal120 "
        + png.toHex() + "}between{\\pict\\pngblip " + png.toHex()
        + "}{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt " + "{\\pict\\pngblip " + png.toHex()
        + "}}}after}";
    QTextDocument document;
    RtfReader::read(rtf, document);
    const QStringList lines = DocumentDescription::lines(document);
    // Each filter must match exactly one line, so a picture that is dropped or duplicated fails.
    EXPECT_EQ(lines.filter("[image 5x4 #0000ff shown 10x8 href=]").size(), 1);
    EXPECT_EQ(lines.filter("[image 5x4 #0000ff shown 0x0 href=]").size(), 1);
    EXPECT_EQ(lines.filter("[image 5x4 #0000ff shown 0x0 href=http://x/]").size(), 1);
    EXPECT_EQ(roundTrip(document), lines);
}

TEST(RtfWriterTest, EditedDocumentReadsBackWithItsFormats)
{
    // A document made the way the note pane edits one: formats set on the cursor, some left unset.
    QTextDocument document;
    // The default font differs from every format set below, so a format the writer loses shows up
    // as the default.
    document.setDefaultFont(QFont("Serif", 11));
    QTextCursor cursor(&document);
    cursor.insertText("default ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(10, 20, 30));
    cursor.insertText("bold", bold);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("http://qor.local/encyc:5");
    link.setFontUnderline(true);
    cursor.insertText(" link", link);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    QTextCharFormat sized;
    sized.setFontPointSize(18);
    sized.setFontFamilies({ "Courier New" });
    cursor.insertText("sized", sized);
    // insertBlock with an empty block format starts a paragraph outside the centred one;
    // createList then makes that paragraph the first disc item.
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText("item one");
    // insertBlock without a format copies the current block format, list included, so "item two"
    // joins the same list.
    cursor.insertBlock();
    cursor.insertText("item two");
    // An explicit empty block format ends the list.
    cursor.insertBlock(QTextBlockFormat());
    // The image exists only as a document resource under the name the image format refers to, so
    // the writer has to fetch it from the document to embed it.
    document.addResource(
        QTextDocument::ImageResource, QUrl("file:picture.png"), QImage::fromData(pngOf(Qt::green, 2, 2)));
    QTextImageFormat image;
    image.setName("file:picture.png");
    cursor.insertImage(image);
    cursor.insertBlock(QTextBlockFormat());

    EXPECT_EQ(roundTrip(document), DocumentDescription::lines(document));
}

TEST(RtfWriterTest, EditedTableReadsBackWithItsCells)
{
    // A table as the note pane makes one: widths, merged cells, a cell's alignment and colour, a list in a
    // cell.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("Before");
    QTextTableFormat format;
    format.setColumnWidthConstraints({ QTextLength(QTextLength::FixedLength, 80),
        QTextLength(QTextLength::FixedLength, 120), QTextLength(QTextLength::FixedLength, 60) });
    QTextTable *table = cursor.insertTable(3, 3, format);
    // Each cell's text is its row and column, "12" for row 1, column 2, so a misplaced cell shows
    // in the lines.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            table->cellAt(row, column).firstCursorPosition().insertText(QString("%1%2").arg(row).arg(column));
    }
    // The merges give cell (0,0) two rows, cell (0,1) two columns and cell (1,1) two rows and two
    // columns. That leaves (2,0) as the only single cell of the 3x3 grid.
    table->mergeCells(0, 0, 2, 1);
    table->mergeCells(0, 1, 1, 2);
    table->mergeCells(1, 1, 2, 2);
    QTextTableCellFormat cellFormat;
    cellFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
    cellFormat.setBackground(QColor(10, 200, 30));
    table->cellAt(2, 0).setFormat(cellFormat);
    // lastCursorPosition lies inside cell (2,0), so the new block and its decimal list stay in
    // that cell.
    QTextCursor inCell = table->cellAt(2, 0).lastCursorPosition();
    inCell.insertBlock();
    inCell.createList(QTextListFormat::ListDecimal);
    inCell.insertText("item");
    // A cursor moved to the document end lands after the table, so "After" is a paragraph outside
    // it.
    QTextCursor after(&document);
    after.movePosition(QTextCursor::End);
    after.insertText("After");

    const QStringList lines = DocumentDescription::lines(document);
    // Checked before the round trip, so a failure here points at how the table was built rather
    // than at the writer.
    ASSERT_TRUE(lines.contains("cell 1,1 span=2x2 paragraph left margins=0,0,0"))
        << lines.join('\n').toStdString();
    EXPECT_EQ(roundTrip(document), lines) << RtfWriter::write(document).constData();
}

TEST(RtfWriterTest, EmptyCellsAndParagraphsKeepTheFontTypedIntoThem)
{
    // A note in a font of its own, with a table whose cells are still empty but one, and an empty paragraph
    // after it, as the note pane leaves them: what is typed there later must look like the note.
    QTextDocument document;
    // Courier 14 is kept apart from the note's Arial 10, so any place that falls back to the
    // default reads differently.
    document.setDefaultFont(QFont(QStringLiteral("Courier"), 14));
    QTextCharFormat note;
    note.setFontFamilies({ QStringLiteral("Arial") });
    note.setFontPointSize(10);
    QTextCursor cursor(&document);
    // The block character format is what an empty block gives to text typed into it, so it has to
    // survive even where a block holds no characters.
    cursor.setBlockCharFormat(note);
    cursor.insertText(QStringLiteral("Before"), note);
    cursor.insertBlock(QTextBlockFormat(), note);
    QTextTable *table = cursor.insertTable(2, 2);
    // cell / 2 and cell % 2 walk the 2x2 cells row by row; cell 3 gives row 1, column 1.
    for (int cell = 0; cell < 4; ++cell)
        table->cellAt(cell / 2, cell % 2).firstCursorPosition().setBlockCharFormat(note);
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("written"), note);
    QTextCursor after(&document);
    after.movePosition(QTextCursor::End);
    ASSERT_EQ(after.currentTable(), nullptr);
    after.setBlockCharFormat(note);

    QTextDocument copy;
    RtfReader::read(RtfWriter::write(document), copy);
    // Reduces a format to its first family and point size, such as "Arial 10".
    const auto look = [](const QTextCharFormat &format) {
        return (
            format.fontFamilies().toStringList().value(0) + u' ' + QString::number(format.fontPointSize()))
            .toStdString();
    };
    const QTextTable *read = nullptr;
    // Keeps the first table among the root frame's children and ignores later frames.
    for (QTextFrame *frame : copy.rootFrame()->childFrames())
        read = read ? read : qobject_cast<QTextTable *>(frame);
    ASSERT_NE(read, nullptr) << RtfWriter::write(document).constData();
    for (int cell = 0; cell < 4; ++cell) {
        const QTextCursor inCell = read->cellAt(cell / 2, cell % 2).firstCursorPosition();
        EXPECT_EQ(look(inCell.blockCharFormat()), "Arial 10") << "cell " << cell;
    }
    // The one written cell, checked at its end after "written".
    EXPECT_EQ(look(read->cellAt(1, 0).lastCursorPosition().charFormat()), "Arial 10");
    QTextCursor end(&copy);
    end.movePosition(QTextCursor::End);
    EXPECT_EQ(end.currentTable(), nullptr);
    EXPECT_TRUE(end.block().text().isEmpty());
    EXPECT_EQ(look(end.charFormat()), "Arial 10") << "the empty paragraph after the table";
}

TEST(RtfWriterTest, EmptyDocumentStaysOneEmptyParagraph)
{
    QTextDocument document;
    QTextDocument copy;
    RtfReader::read(RtfWriter::write(document), copy);
    EXPECT_EQ(copy.blockCount(), 1);
    EXPECT_TRUE(copy.firstBlock().text().isEmpty());
}

TEST(RtfWriterTest, WritesPlainRtfForOtherReaders)
{
    QTextDocument document;
    // Backslash and braces need escapes, é and € fit code page 1252 while Ж does not, and the tab
    // becomes a control word.
    document.setPlainText(QString("a\\b{c}\u00E9\u20AC\u0416\tz"));
    const QByteArray rtf = RtfWriter::write(document);
    EXPECT_TRUE(RtfReader::isRtf(rtf));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(rtf.contains("a\\\\b\\{c\\}\\'e9\\'80\\u1046?\\tab z")) << rtf.constData();
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
    // Every byte must be below 0x80.
    for (const char c : rtf)
        ASSERT_TRUE(uchar(c) < 0x80) << "RTF is seven-bit text";
}

TEST(RtfWriterTest, AgreementStyleTextKeepsItsParagraphs)
{
    QTextDocument document;
    // The empty line after "Licence" must come back as an empty paragraph, or the "\n\n" is lost.
    document.setPlainText("Licence\n\nYou may use this program.\nNo warranty.");
    QTextDocument copy;
    RtfReader::read(RtfWriter::write(document), copy);
    EXPECT_EQ(DocumentDescription::text(copy), "Licence\n\nYou may use this program.\nNo warranty.");
}

} // namespace

TEST(RtfWriterTest, AParagraphBorderIsKeptAndEndsWithItsParagraph)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("plain");
    QTextBlockFormat bordered;
    // Only the middle paragraph carries the border property, and the paragraph after it is plain,
    // so the border must end with "boxed".
    bordered.setProperty(RtfFormatProperty::ParagraphBorder, true);
    cursor.insertBlock(bordered);
    cursor.insertText("boxed");
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText("plain again");
    const QStringList lines = DocumentDescription::lines(document);
    ASSERT_EQ(lines.filter(" border").size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(roundTrip(document), lines) << RtfWriter::write(document).constData();
    // As word processors write it: a box, or borders on its sides.
    for (const char *rtf : { "{\\rtf1 a\\par\\pard\\box\\brdrs b\\par\\pard c}",
             "{\\rtf1 a\\par\\pard\\brdrt\\brdrs\\brdrb\\brdrs b\\par\\pard c}" }) {
        // In both inputs the \pard before c resets paragraph properties, so only b may have a
        // border.
        QTextDocument read;
        RtfReader::read(QByteArray(rtf), read);
        EXPECT_EQ(DocumentDescription::lines(read).filter(" border").size(), 1) << rtf;
    }
}

TEST(RtfWriterTest, ATableKeepsItsWidthsWhenSaved)
{
    // Widths in pixels, as shares of the page, left to the text, and a table as wide as the page.
    const QList<QList<QTextLength>> columnWidths {
        { QTextLength(QTextLength::FixedLength, 80), QTextLength(QTextLength::FixedLength, 120) },
        { QTextLength(QTextLength::PercentageLength, 30), QTextLength(QTextLength::PercentageLength, 70) },
        { QTextLength(), QTextLength() },
        { QTextLength(QTextLength::PercentageLength, 25), QTextLength() },
    };
    // Two table widths times four column sets give eight documents. QTextLength() is a variable
    // length, and 100 percent makes the table as wide as the page.
    for (const QTextLength tableWidth : { QTextLength(), QTextLength(QTextLength::PercentageLength, 100) })
        for (const QList<QTextLength> &widths : columnWidths) {
            QTextDocument document;
            QTextCursor cursor(&document);
            QTextTableFormat format;
            format.setColumnWidthConstraints(widths);
            format.setWidth(tableWidth);
            cursor.insertTable(2, 2, format)->cellAt(1, 1).firstCursorPosition().insertText("cell");
            const QStringList lines = DocumentDescription::lines(document);
            EXPECT_EQ(roundTrip(document), lines) << RtfWriter::write(document).constData();
        }
}
