#include "platform/ui/RtfWriter.h"
#include "platform/ui/PictureBlob.h"
#include "platform/ui/RtfReader.h"

#include "DocumentDescription.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

QStringList roundTrip(const QTextDocument &document)
{
    QTextDocument copy;
    RtfReader::read(RtfWriter::write(document), copy);
    return DocumentDescription::lines(copy);
}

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

TEST(RtfWriterTest, RichNoteReadsBackToTheSameDocument)
{
    QTextDocument document;
    RtfReader::read(richNote, document);
    ASSERT_EQ(document.blockCount(), 11) << DocumentDescription::lines(document).join('\n').toStdString();
    EXPECT_EQ(roundTrip(document), DocumentDescription::lines(document));
}

TEST(RtfWriterTest, PicturesReadBackWithTheirShownSize)
{
    const QByteArray png = pngOf(QColor(0, 0, 255), 5, 4);
    const QByteArray rtf = "{\\rtf1 before{\\pict\\pngblip\\picw5\\pich4\\picwgoal150\\pichgoal120 "
        + png.toHex() + "}between{\\pict\\pngblip " + png.toHex()
        + "}{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt " + "{\\pict\\pngblip " + png.toHex()
        + "}}}after}";
    QTextDocument document;
    RtfReader::read(rtf, document);
    const QStringList lines = DocumentDescription::lines(document);
    EXPECT_EQ(lines.filter("[image 5x4 #0000ff shown 10x8 href=]").size(), 1);
    EXPECT_EQ(lines.filter("[image 5x4 #0000ff shown 0x0 href=]").size(), 1);
    EXPECT_EQ(lines.filter("[image 5x4 #0000ff shown 0x0 href=http://x/]").size(), 1);
    EXPECT_EQ(roundTrip(document), lines);
}

TEST(RtfWriterTest, EditedDocumentReadsBackWithItsFormats)
{
    // A document made the way the note pane edits one: formats set on the cursor, some left unset.
    QTextDocument document;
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
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText("item one");
    cursor.insertBlock();
    cursor.insertText("item two");
    cursor.insertBlock(QTextBlockFormat());
    document.addResource(
        QTextDocument::ImageResource, QUrl("file:picture.png"), QImage::fromData(pngOf(Qt::green, 2, 2)));
    QTextImageFormat image;
    image.setName("file:picture.png");
    cursor.insertImage(image);
    cursor.insertBlock(QTextBlockFormat());

    EXPECT_EQ(roundTrip(document), DocumentDescription::lines(document));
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
    document.setPlainText(QString("a\\b{c}\u00E9\u20AC\u0416\tz"));
    const QByteArray rtf = RtfWriter::write(document);
    EXPECT_TRUE(RtfReader::isRtf(rtf));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(rtf.contains("a\\\\b\\{c\\}\\'e9\\'80\\u1046?\\tab z")) << rtf.constData();
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
    for (const char c : rtf)
        ASSERT_TRUE(uchar(c) < 0x80) << "RTF is seven-bit text";
}

TEST(RtfWriterTest, AgreementStyleTextKeepsItsParagraphs)
{
    QTextDocument document;
    document.setPlainText("Licence\n\nYou may use this program.\nNo warranty.");
    QTextDocument copy;
    RtfReader::read(RtfWriter::write(document), copy);
    EXPECT_EQ(DocumentDescription::text(copy), "Licence\n\nYou may use this program.\nNo warranty.");
}

} // namespace
