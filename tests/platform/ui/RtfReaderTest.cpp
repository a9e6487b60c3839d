/*
 * Tests RtfReader against the texts and structures that word processors write. A table of text
 * cases checks the plain text. A table of structure cases and the single tests compare the lines
 * DocumentDescription makes of the read document. Further tests cover pictures, links, damaged
 * input and RTF held as text. The damage test also writes what was read with RtfWriter and reads
 * it again, so both readings must describe the same document.
 */
#include "platform/document/RtfReader.h"
#include "platform/document/PictureBlob.h"
#include "platform/document/RtfWriter.h"

#include "DocumentDescription.h"

#include <QFile>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// The reader fills the document in place. Returning the same document lets a call be used inline.
QTextDocument *readInto(QTextDocument &document, const QByteArray &rtf)
{
    RtfReader::read(rtf, document);
    return &document;
}

// Only the plain text is kept, with paragraphs joined by newlines, so these checks ignore all
// formatting.
QString readText(const QByteArray &rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, document);
    return DocumentDescription::text(document);
}

// Builds a picture group with the data as hex, the form used when no \bin is given. size holds any
// sizing words and is written straight after the kind.
QByteArray pictureGroup(const QByteArray &kind, const QByteArray &data, const QByteArray &size = "")
{
    return "{\\pict\\" + kind + size + " " + data.toHex() + "}";
}

// One colour throughout, so the top-left pixel that DocumentDescription prints is known: #ff0000.
QImage redImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    return image;
}

struct TextCase
{
    const char *name;
    QByteArray rtf;
    QString text;
};

// googletest prints a parameter through this overload, so a failing case shows its name rather
// than raw bytes.
void PrintTo(const TextCase &textCase, std::ostream *out)
{
    *out << textCase.name;
}

class RtfReaderTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(RtfReaderTextTest, ReadsTheText)
{
    // Only the text is compared, so any formatting in a case does not matter here.
    EXPECT_EQ(readText(GetParam().rtf), GetParam().text);
}

const TextCase textCases[] = {
    { "Paragraphs", "{\\rtf1 Hello\\par World}", "Hello\nWorld" },
    { "FinalParagraphMarkAddsNoParagraph", "{\\rtf1 A\\par\r\n}", "A" },
    { "EmptyParagraphsStay", "{\\rtf1 A\\par\\par B\\par}", "A\n\nB" },
    { "LineBreaksInTheSourceAreNoText", "{\\rtf1 Hel\r\nlo}", "Hello" },
    { "BackslashAtLineEndIsAParagraph", "{\\rtf1 A\\\nB}", "A\nB" },
    { "EscapedSpecials", "{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}" },
    { "SpecialWords", "{\\rtf1 a\\tab b\\line c\\emdash\\endash\\bullet\\~d\\_e\\-f}",
        QString("a\tb\u2028c\u2014\u2013\u2022\u00A0d\u2011ef") },
    { "Quotes", "{\\rtf1 \\lquote x\\rquote  \\ldblquote y\\rdblquote}",
        QString("\u2018x\u2019 \u201Cy\u201D") },
    { "Windows1252ByDefault", "{\\rtf1\\ansi caf\\'e9 \\'80\\'96}", QString("caf\u00E9 \u20AC\u2013") },
    { "AnsiCodePage", "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", QString("\u0410\u0431") },
    { "FontCharsetOverridesTheCodePage",
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'c0\\f0 "
        "\\'c0}",
        QString("\u0410\u00C0") },
    { "RawHighBytesUseTheCodePage", "{\\rtf1 caf\xe9}", QString("caf\u00E9") },
    { "UnicodeSkipsOneFallback", "{\\rtf1\\uc1\\u8364?x}", QString("\u20ACx") },
    { "UnicodeSkipsTwoFallbacks", "{\\rtf1\\uc2\\u8364??x}", QString("\u20ACx") },
    { "UnicodeFallbackAsHex", "{\\rtf1\\u8364\\'80x}", QString("\u20ACx") },
    { "UnicodeNegativeAndSurrogatePair", "{\\rtf1\\u-10179?\\u-8704?}",
        QString::fromUtf8("\xF0\x9F\x98\x80") },
    { "FallbackCountIsGroupState", "{\\rtf1{\\uc2\\u8364??}\\u8364?x}", QString("\u20AC\u20ACx") },
    { "GroupEndStopsFallback", "{\\rtf1\\uc3{\\u8364?}x}", QString("\u20ACx") },
    { "LoneSurrogateIsReplaced", "{\\rtf1 a\\u-10179?b}", QString("a\uFFFDb") },
    { "UnknownOptionalDestinationSkipped", "{\\rtf1{\\*\\unknown secret {nested}}Shown}", "Shown" },
    { "KnownDestinationsSkipped",
        "{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s1 Heading;}}{\\header H}{\\*\\generator G;}Body}",
        "Body" },
    { "UnknownWordsIgnored", "{\\rtf1\\foo\\bar12 Text}", "Text" },
    { "BinaryDataSkipped", "{\\rtf1{\\*\\blob\\bin5 {}\\}x}After}", "After" },
    { "HiddenTextNotShown", "{\\rtf1 a{\\v hidden}b\\v c\\v0 d}", "abd" },
    { "FieldResultIsText", "{\\rtf1{\\field{\\*\\fldinst{ PAGE }}{\\fldrslt 3}}.}", "3." },
    { "ShapePictureFallbackNotDoubled", "{\\rtf1 a{\\*\\shppict x}{\\nonshppict y}b}", "axb" },
    { "ShapeTextShowsOnceFromItsResult",
        "{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 1}}{\\shptxt{\\field{\\*\\fldinst HYPERLINK "
        "\"x\"}{\\fldrslt inside}}{\\*\\shppict y}}}{\\shprslt box}}b}",
        "aboxb" },
    { "ShapePictureValueHasNoText",
        "{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv x{\\pict\\wmetafile8 01}y}}}}b}", "ab" },
    { "TableCells", "{\\rtf1\\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row c}", "a\tb\t\nc" },
    { "BulletTextIsNotRead", "{\\rtf1{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}One}", "One" },
    { "TextAfterTheDocumentIgnored", "{\\rtf1 A}}} B", "A" },
    { "BlanksBeforeTheDocument", "\r\n  {\\rtf1 A}", "A" },
    { "Truncated", "{\\rtf1 Hello \\b wor", "Hello wor" },
    { "TruncatedInAWord", "{\\rtf1 Hello\\", "Hello" },
    { "UnclosedGroups", "{\\rtf1 {\\b A{\\i B", "AB" },
    { "TruncatedInsideSkippedGroup", "{\\rtf1 A{\\*\\foo B", "A" },
    { "BadHexIsText", "{\\rtf1 a\\'zzb}", "azzb" },
    { "TruncatedHex", "{\\rtf1 a\\'4", "a4" },
    { "ControlCodesDropped", "{\\rtf1 a\\'01\\u2?b\x01}", "ab" },
    { "HugeNumbers", "{\\rtf1\\fs99999999999999999999 A\\uc99999999999 B\\cf123456789012 C\\f-99999999999 D}",
        "ABCD" },
    { "HugeUnicodeIsReplaced", "{\\rtf1 \\u99999999? x}", QString("\uFFFD x") },
    { "HugeBinaryLength", "{\\rtf1 A{\\*\\x\\bin999999999999 abc", "A" },
    { "NotRtfIsPlainText", "Just text\r\nand more", "Just text\nand more" },
    { "NotRtfInWindows1252", "caf\xe9", QString("caf\u00E9") },
    { "NotRtfInUtf8", "caf\xc3\xa9", QString("caf\u00E9") },
    { "Empty", "", "" },
    { "EmptyDocument", "{\\rtf1}", "" },
};

// Each case name becomes a test name, so names must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderTextTest, ::testing::ValuesIn(textCases),
    [](const auto &row) { return std::string(row.param.name); });

// Lists of the list table, as word processors write them: a numbered list with a lettered list inside it.
const QByteArray listTable
    = "{\\*\\listtable"
      "{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{"
      "\\levelnumbers\\'01;}"
      "\\fi-360\\li720}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}}"
      "{\\listlevel\\levelnfc2{\\leveltext\\'03(\\'02);}}{\\listname ;}\\listid10}"
      "{\\list\\listtemplateid2{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}"
      "{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}\\listid20}"
      "{\\list{\\listlevel\\levelnfc3\\levelstartat4{\\leveltext\\'02\\'00.;}}\\listid30}}"
      "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}"
      "{\\listoverride\\listid20\\listoverridecount0\\ls2}{\\listoverride\\listid30\\listoverridecount0\\ls3}"
      "}";

// The body goes between a fixed prefix and the closing brace, and the lines are what
// DocumentDescription::lines must give.
struct StructureCase
{
    const char *name;
    QByteArray body; // what follows "{\rtf1" and the colour and list tables
    QStringList lines;
};

void PrintTo(const StructureCase &structureCase, std::ostream *out)
{
    *out << structureCase.name;
}

class RtfReaderStructureTest : public ::testing::TestWithParam<StructureCase>
{
};

TEST_P(RtfReaderStructureTest, ReadsTheStructure)
{
    QTextDocument document;
    // The prefix sets Arial as the default font and defines colour 1 as yellow and colour 2 as
    // blue; entry 0 is the empty default before the first semicolon. It also adds the list table
    // above. No \fs is given, so runs without their own size print size=12.
    readInto(document,
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 "
        "Arial;}}{\\colortbl;\\red255\\green255\\blue0;\\red0\\green0\\blue255;}"
            + listTable + GetParam().body + "}");
    // On a mismatch the read lines are printed in full, one per line, for comparing by eye.
    EXPECT_EQ(DocumentDescription::lines(document), GetParam().lines)
        << DocumentDescription::lines(document).join('\n').toStdString();
}

// Lengths are in twips, read at 15 twips to a pixel: \cellx1500 then \cellx4500 give columns of
// 100 and 3000/15 = 200, and \cellx1000 gives 66.6667. Lists follow the list table: \ls1 level 0
// is decimal (-4), level 1 lower letters (-5) with suffix ), and level 2 lower roman (-7) within
// parentheses. \ls2 gives disc (-1) then circle (-2), \ls3 gives upper letters (-6) from 4, and
// the undefined \ls9 falls back to bullets. \clvmgf over \clvmrg spans two rows, and \clmgf before
// \clmrg spans two columns.
const StructureCase structureCases[] = {
    { "ListLabelsAreNotText",
        "{\\listtext\\pard\\plain 1.\\tab}\\pard\\ls1\\ilvl0\\fi-360\\li720 One\\par"
        "{\\listtext\\pard\\plain 2.\\tab}Two\\par",
        { "paragraph left list=-4 item=0", "  \"One\" font=Arial size=12", "paragraph left list=-4 item=1",
            "  \"Two\" font=Arial size=12" } },
    { "NestedNumberedAndLetteredLists",
        "\\pard\\ls1 One\\par\\ilvl1 x\\par y\\par\\ilvl0 Two\\par\\ilvl1 z\\par\\ilvl2 deep\\par"
        "\\pard Between\\par\\ls1 Three\\par",
        { "paragraph left list=-4 item=0", "  \"One\" font=Arial size=12",
            "paragraph left list=-5 item=0 level=1 suffix=)", "  \"x\" font=Arial size=12",
            "paragraph left list=-5 item=1 level=1 suffix=)", "  \"y\" font=Arial size=12",
            "paragraph left list=-4 item=1", "  \"Two\" font=Arial size=12",
            "paragraph left list=-5 item=0 level=1 suffix=)", "  \"z\" font=Arial size=12",
            "paragraph left list=-7 item=0 level=2 prefix=( suffix=)", "  \"deep\" font=Arial size=12",
            "paragraph left margins=0,0,0", "  \"Between\" font=Arial size=12",
            "paragraph left list=-4 item=2", "  \"Three\" font=Arial size=12" } },
    { "BulletsByLevel", "\\pard\\ls2 disc\\par\\ilvl1 circle\\par\\ilvl0 disc\\par",
        { "paragraph left list=-1 item=0", "  \"disc\" font=Arial size=12",
            "paragraph left list=-2 item=0 level=1", "  \"circle\" font=Arial size=12",
            "paragraph left list=-1 item=1", "  \"disc\" font=Arial size=12" } },
    { "ListStartsAtItsNumber", "\\pard\\ls3 D\\par E\\par",
        { "paragraph left list=-6 item=0 start=4", "  \"D\" font=Arial size=12",
            "paragraph left list=-6 item=1 start=4", "  \"E\" font=Arial size=12" } },
    { "UndefinedListIsBullets", "\\pard\\ls9 item\\par",
        { "paragraph left list=-1 item=0", "  \"item\" font=Arial size=12" } },
    { "ListTableWinsOverTheOldForm",
        "{\\pntext 1.\\tab}\\pard\\ls1{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}One\\par",
        { "paragraph left list=-4 item=0", "  \"One\" font=Arial size=12" } },
    { "OldNumberingWithStart", "{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart3{\\pntxta .}}c\\par d\\par",
        { "paragraph left list=-5 item=0 start=3", "  \"c\" font=Arial size=12",
            "paragraph left list=-5 item=1 start=3", "  \"d\" font=Arial size=12" } },
    { "Table",
        "Before\\par\\trowd\\trqc\\trleft0\\cellx1500\\clvertalc\\clcbpat1\\cellx4500"
        "\\pard\\intbl\\qc A\\cell B\\par C\\cell\\row"
        "\\trowd\\cellx1500\\cellx4500\\pard\\intbl D\\cell\\cell\\row\\pard After\\par",
        { "paragraph left margins=0,0,0", "  \"Before\" font=Arial size=12",
            "table 2x2 widths=100,200 centre", "cell 0,0 paragraph centre margins=0,0,0",
            "  \"A\" font=Arial size=12", "cell 0,1 middle background=#ffff00 paragraph centre margins=0,0,0",
            "  \"B\" font=Arial size=12", "cell 0,1 middle background=#ffff00 paragraph centre margins=0,0,0",
            "  \"C\" font=Arial size=12", "cell 1,0 paragraph left margins=0,0,0",
            "  \"D\" font=Arial size=12", "cell 1,1 paragraph left margins=0,0,0",
            "paragraph left margins=0,0,0", "  \"After\" font=Arial size=12" } },
    { "TableFirstAndLast", "\\trowd\\cellx1000\\pard\\intbl A\\cell\\row",
        { "paragraph left margins=0,0,0", "table 1x1 widths=66.6667", "cell 0,0 paragraph left margins=0,0,0",
            "  \"A\" font=Arial size=12", "paragraph left margins=0,0,0" } },
    { "RowLongerThanItsDefinition", "\\trowd\\cellx1000\\pard\\intbl A\\cell B\\cell\\row\\pard C",
        { "paragraph left margins=0,0,0", "table 1x2 widths=66.6667,66.6667",
            "cell 0,0 paragraph left margins=0,0,0", "  \"A\" font=Arial size=12",
            "cell 0,1 paragraph left margins=0,0,0", "  \"B\" font=Arial size=12",
            "paragraph left margins=0,0,0", "  \"C\" font=Arial size=12" } },
    { "RowDefinitionAfterItsCells",
        "\\pard\\intbl A\\cell B\\cell\\pard\\intbl{\\trowd\\cellx1000\\cellx2000\\row}\\pard\\intbl C\\cell "
        "D\\cell\\pard\\intbl{\\trowd\\cellx1000\\cellx2000\\row}\\pard End",
        { "paragraph left margins=0,0,0", "table 2x2 widths=", "cell 0,0 paragraph left margins=0,0,0",
            "  \"A\" font=Arial size=12", "cell 0,1 paragraph left margins=0,0,0",
            "  \"B\" font=Arial size=12", "cell 1,0 paragraph left margins=0,0,0",
            "  \"C\" font=Arial size=12", "cell 1,1 paragraph left margins=0,0,0",
            "  \"D\" font=Arial size=12", "paragraph left margins=0,0,0", "  \"End\" font=Arial size=12" } },
    { "MergedCells",
        "\\trowd\\clvmgf\\cellx1500\\clmgf\\cellx3000\\clmrg\\cellx4500\\pard\\intbl A\\cell "
        "B\\cell\\cell\\row"
        "\\trowd\\clvmrg\\cellx1500\\cellx3000\\cellx4500\\pard\\intbl\\cell C\\cell D\\cell\\row"
        "\\trowd\\cellx1500\\clvmgf\\clmgf\\cellx3000\\clvmrg\\clmrg\\cellx4500\\pard\\intbl E\\cell "
        "F\\cell\\cell\\row"
        "\\trowd\\cellx1500\\clvmrg\\clmgf\\cellx3000\\clvmrg\\clmrg\\cellx4500\\pard\\intbl "
        "G\\cell\\cell\\cell\\row",
        { "paragraph left margins=0,0,0", "table 4x3 widths=100,100,100",
            "cell 0,0 span=2x1 paragraph left margins=0,0,0", "  \"A\" font=Arial size=12",
            "cell 0,1 span=1x2 paragraph left margins=0,0,0", "  \"B\" font=Arial size=12",
            "cell 1,1 paragraph left margins=0,0,0", "  \"C\" font=Arial size=12",
            "cell 1,2 paragraph left margins=0,0,0", "  \"D\" font=Arial size=12",
            "cell 2,0 paragraph left margins=0,0,0", "  \"E\" font=Arial size=12",
            "cell 2,1 span=2x2 paragraph left margins=0,0,0", "  \"F\" font=Arial size=12",
            "cell 3,0 paragraph left margins=0,0,0", "  \"G\" font=Arial size=12",
            "paragraph left margins=0,0,0" } },
    { "Footnotes",
        "\\pard Text{\\super\\chftn}{\\*\\footnote\\pard\\plain{\\super\\chftn} First note.\\par Second "
        "paragraph.}"
        " more{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Other.}.\\par Next",
        { "paragraph left margins=0,0,0", "  \"Text\" font=Arial size=12",
            "  \"1\" font=Arial size=12 super footnote=1", "  \" more\" font=Arial size=12",
            "  \"2\" font=Arial size=12 super footnote=2", "  \".\" font=Arial size=12",
            "paragraph left margins=0,0,0", "  \"Next\" font=Arial size=12",
            "paragraph left margins=0,0,0 footnote=1", "  \"1\" font=Arial size=12 super footnote=1",
            "  \" First note.\" font=Arial size=12", "paragraph left margins=0,0,0 footnote=1",
            "  \"Second paragraph.\" font=Arial size=12", "paragraph left margins=0,0,0 footnote=2",
            "  \"2\" font=Arial size=12 super footnote=2", "  \" Other.\" font=Arial size=12" } },
    { "RaisedAndLowered", "\\fs20 a{\\up6 up}{\\dn4 down}{\\up0 b}",
        { "paragraph left margins=0,0,0", "  \"a\" font=Arial size=10",
            "  \"up\" font=Arial size=10 raise=30%", "  \"down\" font=Arial size=10 raise=-20%",
            "  \"b\" font=Arial size=10" } },
    { "BackgroundColours", "a{\\highlight1 marked}{\\chcbpat2 shaded}{\\cb1\\highlight0 none}",
        { "paragraph left margins=0,0,0", "  \"a\" font=Arial size=12",
            "  \"marked\" font=Arial size=12 background=#ffff00",
            "  \"shaded\" font=Arial size=12 background=#0000ff", "  \"none\" font=Arial size=12" } },
    { "RightToLeftAndHeadings",
        "\\pard\\outlinelevel0 Title\\par\\pard\\outlinelevel2 Sub\\par\\pard\\outlinelevel9 Body\\par"
        "\\pard\\rtlpar Right\\par\\ltrpar Left\\par",
        { "paragraph left margins=0,0,0 heading=1", "  \"Title\" font=Arial size=12",
            "paragraph left margins=0,0,0 heading=3", "  \"Sub\" font=Arial size=12",
            "paragraph left margins=0,0,0", "  \"Body\" font=Arial size=12",
            "paragraph left margins=0,0,0 rtl", "  \"Right\" font=Arial size=12",
            "paragraph left margins=0,0,0", "  \"Left\" font=Arial size=12" } },
    { "HeadingsByTheirStyle",
        "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 Heading 1;}{\\s2\\outlinelevel1 Sub;}{\\s3 heading 12;}}"
        "\\pard\\s1 A\\par\\pard\\s2 B\\par\\pard\\s3 C\\par\\pard\\s1\\outlinelevel9 D\\par",
        { "paragraph left margins=0,0,0 heading=1", "  \"A\" font=Arial size=12",
            "paragraph left margins=0,0,0 heading=2", "  \"B\" font=Arial size=12",
            "paragraph left margins=0,0,0", "  \"C\" font=Arial size=12", "paragraph left margins=0,0,0",
            "  \"D\" font=Arial size=12" } },
    { "PageBreaks", "\\pard One\\page Two\\par\\page Three\\par\\pard\\pagebb Four",
        { "paragraph left margins=0,0,0", "  \"One\" font=Arial size=12",
            "paragraph left margins=0,0,0 page-break", "  \"Two\" font=Arial size=12",
            "paragraph left margins=0,0,0 page-break", "  \"Three\" font=Arial size=12",
            "paragraph left margins=0,0,0 page-break", "  \"Four\" font=Arial size=12" } },
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderStructureTest, ::testing::ValuesIn(structureCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(RtfReaderTest, DeepNestingNeitherCrashesNorLosesText)
{
    // 200000 nested groups: the text inside the innermost group and the text after the last close
    // must both be kept.
    const QByteArray rtf = "{\\rtf1 " + QByteArray(200000, '{') + "deep" + QByteArray(200000, '}') + " end}";
    EXPECT_EQ(readText(rtf), "deep end");
}

TEST(RtfReaderTest, RandomDamageNeverCrashesAndReadsBackAsWritten)
{
    const QByteArray sample
        = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red1\\green2\\blue3;}"
          "{\\field{\\*\\fldinst{HYPERLINK \"http://a\"}}{\\fldrslt{\\ul x}}}\\b y\\'e9\\u8364?"
          "{\\pict\\pngblip 89504e47}{\\*\\pn\\pnlvlblt}\\par}";
    // The structures word processors write: lists, tables, shapes, footnotes, styles.
    const QByteArray structures
        = "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}{\\stylesheet{\\s1\\outlinelevel0 heading 1;}}"
          "{\\*\\listtable{\\list{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00);}}\\listid7}}"
          "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\s1 H\\par"
          "{\\listtext a)\\tab}\\pard\\ls1\\ilvl1 x{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} n\\par "
          "m}\\par"
          "\\trowd\\clvmgf\\clcbpat1\\cellx100\\clvertalc\\cellx200\\pard\\intbl a\\cell b\\cell\\row"
          "\\trowd\\clvmrg\\cellx100\\cellx200\\pard\\intbl\\cell c\\cell\\row\\pard"
          "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv{\\pict\\pngblip 89504e47}}}}{\\shprslt x}}\\page\\up4 "
          "y\\rtlpar\\par}";
    // A fixed seed and a linear congruential step make the same damage on every run, so a failure
    // can be repeated.
    quint32 seed = 12345;
    for (int round = 0; round < 4000; ++round) {
        // Odd rounds damage the small sample and even rounds the structures.
        QByteArray damaged = round % 2 ? sample : structures;
        for (int i = 0; i < 4; ++i) {
            seed = seed * 1103515245 + 12345;
            // No control characters or quotes: the writer leaves the first out and cannot put the second
            // in a link's target, so they would not read back.
            const char c = char(seed >> 20);
            // Each round overwrites four bytes: bits from 8 up choose the place, and bits from 20
            // up choose the new byte.
            damaged[(seed >> 8) % damaged.size()] = (uchar(c) < 0x20 || c == '"') ? 'x' : c;
        }
        // (seed >> 4) % size + 1 keeps between 1 and all of the bytes, so many cut points are
        // tried and the input is never empty.
        damaged.truncate((seed >> 4) % damaged.size() + 1);
        QTextDocument document;
        // Whatever the damaged text reads as is the reference for the copy.
        RtfReader::read(damaged, document);
        // Whatever structure the damage left, the writer writes it and the reader reads that.
        QTextDocument copy;
        RtfReader::read(RtfWriter::write(document), copy);
        // A damaged footnote mark, or a note without one, reads back as plain text: only the text stays.
        if (DocumentDescription::lines(document).filter(QStringLiteral(" footnote=")).isEmpty())
            EXPECT_EQ(DocumentDescription::lines(copy).replaceInStrings(
                          QStringLiteral("%22"), QStringLiteral("\"")),
                DocumentDescription::lines(document))
                << damaged.toPercentEncoding("{}\\ ;").constData();
        else
            EXPECT_EQ(DocumentDescription::text(copy), DocumentDescription::text(document))
                << damaged.toPercentEncoding("{}\\ ;").constData();
    }
}

TEST(RtfReaderTest, CharacterFormats)
{
    QTextDocument document;
    // \fs20 is 20 half-points, so size=10, and \fs40 gives 20. \plain drops bold and colour and
    // returns to the default Arial at 12. The space after a control word only ends the word, so
    // the second of two spaces stays as text in a plain run.
    readInto(document,
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}"
        "\\f0\\fs20 plain \\b bold\\b0  \\i it\\i0  \\ul un\\ulnone  \\strike st\\strike0  "
        "\\f1 mono\\f0  \\cf1 red\\cf0  \\fs40 big\\fs20  {\\b\\i group}\\super  up\\nosupersub  "
        "\\b\\cf1 \\plain reset}");
    const QStringList expected = {
        "paragraph left margins=0,0,0",
        "  \"plain \" font=Arial size=10",
        "  \"bold\" font=Arial size=10 bold",
        "  \" \" font=Arial size=10",
        "  \"it\" font=Arial size=10 italic",
        "  \" \" font=Arial size=10",
        "  \"un\" font=Arial size=10 underline",
        "  \" \" font=Arial size=10",
        "  \"st\" font=Arial size=10 strike",
        "  \" \" font=Arial size=10",
        "  \"mono\" font=Courier New size=10",
        "  \" \" font=Arial size=10",
        "  \"red\" font=Arial size=10 colour=#ff0000",
        "  \" \" font=Arial size=10",
        "  \"big\" font=Arial size=20",
        "  \" \" font=Arial size=10",
        "  \"group\" font=Arial size=10 bold italic",
        "  \" up\" font=Arial size=10 super",
        "  \" \" font=Arial size=10",
        "  \"reset\" font=Arial size=12",
    };
    // Neighbouring text of equal format merges into one run, so each plain space between styled
    // words is a run of its own.
    EXPECT_EQ(DocumentDescription::lines(document), expected);
}

// More formats than the reader keeps at hand, taking turns run by run: each run keeps its own format, runs of
// one format side by side are one, and a paragraph's first run or an empty paragraph still takes its own.
TEST(RtfReaderTest, ManyFormatsTakingTurnsRunByRun)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                     "{\\colortbl ;\\red255\\green0\\blue0;}\\fs20 ";
    QStringList expected;
    // Forty paragraphs, each using five formats and a link, each followed by an empty paragraph
    // from the second \par.
    for (int number = 0; number < 40; ++number) {
        const QByteArray href = "http://qor.local/encyc:" + QByteArray::number(number);
        // The italic groups " and" and " more" share one format and merge into the single run "
        // and more".
        rtf += "\\b lead\\b0  text{\\field{\\*\\fldinst{HYPERLINK \"" + href + "\"}}{\\fldrslt{\\ul\\cf1 entry}}}"
            + "{\\i  and}{\\i  more}\\f1  mono\\f0 \\par\\par ";
        expected += { "paragraph left margins=0,0,0", "  \"lead\" font=Arial size=10 bold",
            "  \" text\" font=Arial size=10",
            "  \"entry\" font=Arial size=10 underline colour=#ff0000 href=" + QString::fromLatin1(href),
            "  \" and more\" font=Arial size=10 italic", "  \" mono\" font=Courier New size=10",
            "paragraph left margins=0,0,0" };
    }
    QTextDocument document;
    // The last paragraph ends without \par, and bold is still in force for "end".
    readInto(document, rtf + "\\b end}");
    expected += { "paragraph left margins=0,0,0", "  \"end\" font=Arial size=10 bold" };
    EXPECT_EQ(DocumentDescription::lines(document), expected);
    // The empty paragraphs keep the font in force for what is typed there.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A length of 1 means the block holds only its paragraph separator, so it is an empty
        // paragraph.
        if (block.length() == 1) {
            EXPECT_EQ(block.charFormat().fontFamilies().toStringList(), QStringList { "Arial" });
        }
    }
}

// A paragraph's mark takes the format of the text it follows, which its new paragraph keeps for what is typed
// at its start, whatever format most of the text around it has.
TEST(RtfReaderTest, AParagraphMarkTakesTheFormatOfTheTextBeforeIt)
{
    QTextDocument document;
    readInto(document,
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 \\b one\\b0  two \\i three\\i0  \\i four\\par "
        "\\i0 five \\b six\\par\\b0 seven}");
    const QStringList expected = {
        "paragraph left margins=0,0,0",
        "  \"one\" font=Arial size=10 bold",
        "  \" two \" font=Arial size=10",
        "  \"three\" font=Arial size=10 italic",
        "  \" \" font=Arial size=10",
        "  \"four\" font=Arial size=10 italic",
        "paragraph left margins=0,0,0",
        "  \"five \" font=Arial size=10",
        "  \"six\" font=Arial size=10 bold",
        "paragraph left margins=0,0,0",
        "  \"seven\" font=Arial size=10",
    };
    EXPECT_EQ(DocumentDescription::lines(document), expected);
    // Two \par marks give three blocks.
    ASSERT_EQ(document.blockCount(), 3);
    // Block 1 takes the italic of "four", the text before its mark, even though \i0 opens its own
    // text. Block 2 takes the bold of "six".
    EXPECT_TRUE(document.findBlockByNumber(1).charFormat().fontItalic());
    EXPECT_EQ(document.findBlockByNumber(2).charFormat().fontWeight(), QFont::Bold);
}

TEST(RtfReaderTest, ParagraphAlignmentAndIndents)
{
    QTextDocument document;
    readInto(document,
        "{\\rtf1\\pard\\qc Centre\\par\\qr Right\\par\\pard\\qj\\li720\\ri150\\fi-360 Just\\par"
        "\\pard Left}");
    // \li720, \ri150 and \fi-360 are twips: 720/15 = 48, 150/15 = 10 and -360/15 = -24 pixels. \qr
    // after \par applies from that paragraph until \pard resets to left.
    const QStringList lines = DocumentDescription::lines(document);
    // Four paragraphs, each followed by its single run line, so the paragraphs sit at even
    // indexes.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "paragraph centre margins=0,0,0");
    EXPECT_EQ(lines[2], "paragraph right margins=0,0,0");
    EXPECT_EQ(lines[4], "paragraph justify margins=48,10,-24");
    EXPECT_EQ(lines[6], "paragraph left margins=0,0,0");
}

TEST(RtfReaderTest, LastParagraphKeepsTheDocumentsParagraphFormat)
{
    QTextDocument document;
    // No \par closes the only paragraph, yet the \qc before it still applies.
    readInto(document, "{\\rtf1\\qc Title}");
    EXPECT_EQ(DocumentDescription::lines(document).first(), "paragraph centre margins=0,0,0");
}

TEST(RtfReaderTest, BulletsAndNumbersBecomeLists)
{
    QTextDocument document;
    // \pnlvlblt makes bullets and \pnucltr upper-case letters. The {\pntext} groups hold labels
    // and add no text. \pard ends the bullets before "Plain", and the lettered list carries on
    // over "Second".
    readInto(document,
        "{\\rtf1{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
        "\\fi-360\\li360 One\\par{\\pntext\\'b7\\tab}Two\\par\\pard Plain\\par"
        "{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart1{\\pntxta .}}First\\par Second\\par}");
    const QStringList lines = DocumentDescription::lines(document);
    const QString bullet = QString::number(QTextListFormat::ListDisc);
    const QString letter = QString::number(QTextListFormat::ListUpperAlpha);
    EXPECT_EQ(lines.filter("paragraph"),
        QStringList({ "paragraph left list=" + bullet + " item=0",
            "paragraph left list=" + bullet + " item=1", "paragraph left margins=0,0,0",
            "paragraph left list=" + letter + " item=0", "paragraph left list=" + letter + " item=1" }));
    EXPECT_EQ(DocumentDescription::text(document), "One\nTwo\nPlain\nFirst\nSecond");
}

TEST(RtfReaderTest, HyperlinkFieldMarksItsResult)
{
    QTextDocument document;
    // Three forms: an instruction in its own group, a \l switch that gives a target within the
    // document (#part2), and a path with doubled backslashes and a \o tip, whose backslashes read
    // as single ones. Only the field results become text.
    readInto(document,
        "{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"http://qor.local/encyc:12\"}}"
        "{\\fldrslt{\\ul\\cf1 Dragons}}} and {\\field{\\*\\fldinst HYPERLINK \\\\l \"part2\"}"
        "{\\fldrslt here}} and {\\field{\\*\\fldinst{HYPERLINK C:\\\\notes\\\\a.txt \\\\o \"tip\"}}"
        "{\\fldrslt file}}.}");
    const QStringList runs = DocumentDescription::lines(document).filter("href=");
    ASSERT_EQ(runs.size(), 3);
    EXPECT_TRUE(runs[0].contains("\"Dragons\"") && runs[0].contains("underline")
        && runs[0].endsWith("href=http://qor.local/encyc:12"))
        << runs[0].toStdString();
    EXPECT_TRUE(runs[1].endsWith("href=#part2")) << runs[1].toStdString();
    EXPECT_TRUE(runs[2].endsWith("href=C:\\notes\\a.txt")) << runs[2].toStdString();
    EXPECT_EQ(DocumentDescription::text(document), "see Dragons and here and file.");
}

TEST(RtfReaderTest, PicturesOfEveryStoredKind)
{
    // The picture is 3x2. Goal sizes are twips, so \picwgoal90 and \pichgoal60 show it at 6x4.
    // \picscalex200 with \picscaley50 are percentages, giving 3*2 = 6 by 2*0.5 = 1. With none of
    // these the format sets no size, printed 0x0.
    const QImage image = redImage(3, 2);
    const QByteArray png = PictureBlob::fromImage(image, PictureBlob::Format::Png);
    const QByteArray jpeg = PictureBlob::fromImage(image, PictureBlob::Format::Jpeg);
    // mid(14) drops the bitmap file header, leaving the device-independent bitmap that \dibitmap
    // carries.
    const QByteArray dib = PictureBlob::fromImage(image, PictureBlob::Format::Bmp).mid(14);
    // A device-dependent bitmap: 24-bit rows of blue, green, red, padded to whole words.
    const QByteArray raw = QByteArray::fromHex("0000ff0000ff0000ff00"
                                               "0000ff0000ff0000ff00");
    const struct
    {
        const char *name;
        QByteArray group;
        // \bin gives the bytes raw after its count. Of a \shppict and its \nonshppict, only the
        // first is read. An anchored shape takes the picture of its pib property at that picture's
        // own goal size and drops its \shprslt. A shape without a picture keeps its result.
        QString expected;
    } cases[] = {
        { "png", pictureGroup("pngblip", png, "\\picw3\\pich2\\picwgoal90\\pichgoal60"),
            "  [image 3x2 #ff0000 shown 6x4 href=]" },
        { "jpeg", pictureGroup("jpegblip", jpeg), "  [image 3x2 #fe0000 shown 0x0 href=]" },
        { "dib", pictureGroup("dibitmap0", dib, "\\picscalex200\\picscaley50"),
            "  [image 3x2 #ff0000 shown 6x1 href=]" },
        { "wbitmap", pictureGroup("wbitmap0", raw, "\\picw3\\pich2\\picbpp24\\picwbwidth10"),
            "  [image 3x2 #ff0000 shown 0x0 href=]" },
        { "binary", "{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}",
            "  [image 3x2 #ff0000 shown 0x0 href=]" },
        { "shape picture",
            "{\\*\\shppict" + pictureGroup("pngblip", png) + "}{\\nonshppict" + pictureGroup("dibitmap0", dib)
                + "}",
            "  [image 3x2 #ff0000 shown 0x0 href=]" },
        { "anchored shape",
            "{\\shp{\\*\\shpinst\\shpleft0\\shpright90{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv "
                + pictureGroup("pngblip", png, "\\picwgoal90\\pichgoal60")
                + "}}{\\sp{\\sn posh}{\\sv 2}}}{\\shprslt\\par" + pictureGroup("dibitmap0", dib) + "\\par}}",
            "  [image 3x2 #ff0000 shown 6x4 href=]" },
        { "shape without picture leaves its result",
            "{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}}{\\shprslt " + pictureGroup("pngblip", png)
                + "}}",
            "  [image 3x2 #ff0000 shown 0x0 href=]" },
    };
    for (const auto &c : cases) {
        QTextDocument document;
        readInto(document, "{\\rtf1 a" + c.group + "b}");
        const QStringList images = DocumentDescription::lines(document).filter("[image");
        ASSERT_EQ(images.size(), 1) << c.name;
        // JPEG is lossy: compare its size only.
        if (QByteArray(c.name) == "jpeg")
            EXPECT_TRUE(images[0].startsWith("  [image 3x2")) << images[0].toStdString();
        else
            EXPECT_EQ(images[0], c.expected) << c.name;
        // Each picture adds only an object replacement character, so the text stays "ab".
        EXPECT_EQ(DocumentDescription::text(document), "ab") << c.name;
    }
}

TEST(RtfReaderTest, UnreadablePicturesAreLeftOut)
{
    const QByteArray png = PictureBlob::fromImage(redImage(40, 40), PictureBlob::Format::Png);
    // Bad hex digits, a metafile, a 30000x30000 bitmap given three bytes of data, and a
    // device-independent bitmap that is not readable each yield no image, while the text around
    // them stays.
    const QByteArray cases[] = {
        "{\\rtf1 a{\\pict\\pngblip 00112233zz}b}",
        "{\\rtf1 a{\\pict\\wmetafile8 0100090000}b}",
        "{\\rtf1 a{\\pict\\wbitmap0\\picw30000\\pich30000\\picbpp24 00ff00}b}",
        "{\\rtf1 a{\\pict\\dibitmap0 28000000ffffff7fffffff7f}b}",
    };
    for (const QByteArray &rtf : cases) {
        QTextDocument document;
        readInto(document, rtf);
        EXPECT_EQ(DocumentDescription::text(document), "ab") << rtf.constData();
        EXPECT_TRUE(DocumentDescription::lines(document).filter("[image").isEmpty()) << rtf.constData();
    }
    // Cut short inside the picture data: no crash, the text before stays.
    QTextDocument document;
    // Only half the hex digits, png.size() of the 2*png.size(), and no closing brace.
    readInto(document, "{\\rtf1 a{\\pict\\pngblip " + png.toHex().left(png.size()) + "");
    EXPECT_EQ(DocumentDescription::text(document), "a");
}

TEST(RtfReaderTest, AgreementTextAsAnEditorSavesIt)
{
    QTextDocument document;
    // \fs24 gives the title size 12 and \fs20 gives size 10 for the rest. The {\pntext} label is
    // dropped, and the final \pard\par gives an empty last paragraph with no run.
    readInto(document,
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\*\\generator Editor 1.0;}\\viewkind4\\uc1"
        "\\pard\\qc\\b\\f0\\fs24 Licence\\par\r\n\\pard\\b0\\fs20 You may use this program.\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 "
        "No warranty.\\par\r\n\\pard\\par\r\n}\r\n");
    const QStringList expected = {
        "paragraph centre margins=0,0,0",
        "  \"Licence\" font=Arial size=12 bold",
        "paragraph left margins=0,0,0",
        "  \"You may use this program.\" font=Arial size=10",
        "paragraph left list=" + QString::number(QTextListFormat::ListDisc) + " item=0",
        "  \"No warranty.\" font=Arial size=10",
        "paragraph left margins=0,0,0",
    };
    EXPECT_EQ(DocumentDescription::lines(document), expected);
}

TEST(RtfReaderTest, RtfHeldAsTextReadsAsItsBytes)
{
    // A memo field gives the note as text: raw accented characters stand for their Windows-1252 bytes.
    const struct
    {
        QString input;
        QString text;
    } cases[] = {
        { QString("{\\rtf1\\ansi caf\u00E9 \u20AC \u0416\\'e9}"), QString("caf\u00E9 \u20AC \u0416\u00E9") },
        { QString(" {\\rtf1 a\\par b}"), "a\nb" },
        { QString("plain \u0416 text\r\nline"), QString("plain \u0416 text\nline") },
    };
    for (const auto &c : cases) {
        QTextDocument document;
        // In the first case é and € come back as themselves, Ж, which that code page lacks, stays
        // as it is, and the escaped \'e9 reads as é. A leading blank is skipped before {\rtf, and
        // text that is not RTF reads as plain text with \r\n as one break.
        RtfReader::read(QStringView(c.input), document);
        EXPECT_EQ(DocumentDescription::text(document), c.text);
    }
}

TEST(RtfReaderTest, ReadingReplacesTheContent)
{
    QTextDocument document;
    document.setPlainText("old\ntext");
    // Reading clears the two old paragraphs first, leaving only the new text.
    readInto(document, "{\\rtf1 new}");
    EXPECT_EQ(DocumentDescription::text(document), "new");
}

TEST(RtfReaderTest, RecognisesRtf)
{
    // Input counts as RTF only when it starts with {\rtf after any leading blanks. A missing
    // backslash, empty input and text before the brace are not RTF.
    EXPECT_TRUE(RtfReader::isRtf("{\\rtf1\\ansi}"));
    EXPECT_TRUE(RtfReader::isRtf(" \r\n{\\rtf"));
    EXPECT_FALSE(RtfReader::isRtf("{rtf1}"));
    EXPECT_FALSE(RtfReader::isRtf(""));
    EXPECT_FALSE(RtfReader::isRtf("Plain {\\rtf1}"));
}

// Reads an office suite's RTF of the office note (tools/check-rtf-office.sh) and prints the document.
TEST(RtfReaderTest, DISABLED_ReadOfficeSuiteRtfForTheOfficeCheck)
{
    // The variable must name the file to read. The test is disabled, so it runs only when disabled
    // tests are asked for.
    QFile file(qEnvironmentVariable("RTF_OFFICE_CHECK_FILE"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "RTF_OFFICE_CHECK_FILE names the file to read";
    QTextDocument document;
    RtfReader::read(file.readAll(), document);
    // Prints each line of the description to standard output.
    for (const QString &line : DocumentDescription::lines(document))
        std::cout << line.toStdString() << '\n';
}

} // namespace
