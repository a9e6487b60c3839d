#include "platform/document/RtfReader.h"

#include "platform/sys/TextFile.h"

#include "platform/document/PictureBlob.h"
#include "platform/document/RtfCharFormat.h"
#include "platform/document/RtfCodePage.h"
#include "platform/document/RtfFormatProperty.h"
#include "platform/document/RtfTokenizer.h"

#include <QHash>
#include <QPointer>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using Token = RtfTokenizer::Token;
using TokenType = RtfTokenizer::Type;

// Twips (1/1440 inch) to the document's pixels at 96 dots per inch.
constexpr double twipsPerPixel = 15.0;
// Groups nested deeper than this share their parent's state; it bounds memory on hostile input.
constexpr int maxGroupDepth = 512;
constexpr int maxFallbackSkip = 8;
constexpr int maxPictureSide = 32767;
constexpr int maxPictureTwips = maxPictureSide * 15;
constexpr int maxHalfPoints = 3276;
constexpr int maxListLevel = 8;
constexpr int maxListDefinitions = 4096;
constexpr int maxTableColumns = 63;
constexpr int maxFootnotes = 10000;

enum class Destination {
    Text,
    FontTable,
    ColorTable,
    FieldInstruction,
    Picture,
    ParagraphNumbering,
    ListTable,
    ListOverrideTable,
    LevelText,
    StyleSheet,
    ShapeInstructions,
    ShapePropertyName,
    ShapePropertyValue,
    ShapePicture // the value of a shape's picture property: its picture, no text
};

// The tables before the text and the properties of shapes: nothing in them shows, not even a field result.
bool showsNothing(Destination destination)
{
    switch (destination) {
    case Destination::ListTable:
    case Destination::ListOverrideTable:
    case Destination::LevelText:
    case Destination::StyleSheet:
    case Destination::ShapeInstructions:
    case Destination::ShapePropertyName:
    case Destination::ShapePropertyValue:
    case Destination::ShapePicture:
        return true;
    default:
        return false;
    }
}

struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    QTextListFormat::Style list = QTextListFormat::ListStyleUndefined; // of the old numbering form (\pn)
    QTextListFormat::Style numbering = QTextListFormat::ListDecimal;   // the style \pnlvlbody takes
    int numberingStart = 1;
    int listOverride = 0; // \ls: the list table's list of the paragraph; 0 for none
    int listLevel = 0;
    int headingLevel = 0;
    bool rightToLeft = false;
    bool pageBreakBefore = false;
    bool border = false;
    bool inTable = false;
};

struct GroupState
{
    RtfCharFormat chars;
    ParagraphState paragraph;
    Destination destination = Destination::Text;
    int fallbackSkip = 1; // \uc: characters that stand in for each \u
    QString link;         // target of the hyperlink field whose result this is
    int footnoteMark = 0; // the footnote whose mark this text is
};

struct Font
{
    QString name;
    int charset = 0;
    const RtfCodePage *codePage = nullptr;
};

enum class PictureKind { Other, Blip, DeviceIndependent, DeviceDependent };

struct Picture
{
    PictureKind kind = PictureKind::Other;
    QByteArray data;
    int nibble = -1; // the first hex digit of a byte still waiting for its second
    int width = 0;   // \picw, \pich: pixels of a bitmap
    int height = 0;
    int goalWidth = 0; // \picwgoal, \pichgoal: shown size in twips
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
    int bitsPerPixel = 1;
    int bytesPerLine = 0;
};

// One level of a list of the list table: how its items are numbered.
struct ListLevel
{
    int numberFormat = 0; // \levelnfc: 0 decimal, 1 and 2 upper and lower roman, 3 and 4 letters, 23 bullet
    int start = 1;
    QString text; // \leveltext: its length, then characters and the level numbers' places (codes 0 to 8)
};

struct ListDefinition
{
    int id = 0;
    std::vector<ListLevel> levels;
};

// A table row's definition (\trowd ... \cellx), which holds until the next one.
// A preferred width's unit (\clftsWidth, \trftsWidth): none, automatic, fiftieths of a percent, twips.
enum class WidthUnit { None, Auto, Percent, Twips };

struct CellDefinition
{
    int right = 0; // twips
    WidthUnit widthUnit = WidthUnit::None;
    int width = 0; // \clwWidth, in widthUnit
    Qt::Alignment vertical = Qt::AlignTop;
    int background = 0;
    bool firstOfColumnMerge = false; // \clvmgf: the cells below that say so join this one
    bool columnMerged = false;       // \clvmrg
    bool firstOfRowMerge = false;    // \clmgf: the cells after it that say so join this one
    bool rowMerged = false;          // \clmrg
};

struct RowDefinition
{
    int left = 0;
    WidthUnit widthUnit = WidthUnit::None;
    int width = 0; // \trwWidth, in widthUnit
    Qt::Alignment alignment = Qt::AlignLeft;
    std::vector<CellDefinition> cells;
    CellDefinition next; // the properties of the cell whose \cellx is still to come
};

// A footnote's text, read at the end of the document.
struct Footnote
{
    QByteArrayView body;
    GroupState state;
    int number = 0;
};

struct Field
{
    qsizetype depth = 0;
    QString instruction;
};

enum class Word {
    Unknown,
    Character, // a word that stands for one character
    Paragraph, // ends a paragraph: par, sect, page, row
    Unicode,
    FallbackSkip,
    AnsiCodePage,
    CodePage, // ansi, mac, pc, pca
    DefaultFont,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    Font,
    FontSize,
    Colour,
    Super,
    Sub,
    NoSuperSub,
    ParagraphDefault,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    Bullets,
    Numbered,
    NumberStyle,
    Charset,
    Red,
    Green,
    Blue,
    Blip,
    DeviceIndependentBitmap,
    DeviceDependentBitmap,
    Metafile,
    PictureWidth,
    PictureHeight,
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,
    PictureBitsPerPixel,
    PictureBytesPerLine,
    FontTable,
    ColourTable,
    PictureGroup,
    FieldGroup,
    FieldInstruction,
    FieldResult,
    ParagraphNumbering,
    NumberingStart,
    ListTable,
    ListOverrideTable,
    StyleSheet,
    Style,
    List,
    ListLevelDefinition,
    LevelNumberFormat,
    LevelStart,
    LevelText,
    ListId,
    ListOverride,
    ListLevelNumber,
    Raise,
    Lower,
    Background,
    RightToLeft,
    LeftToRight,
    OutlineLevel,
    PageBreak,
    PageBreakBefore,
    ParagraphBorder,
    InTable,
    RowDefault,
    RowLeft,
    RowAlignment,
    CellBoundary,
    RowWidthUnit,
    RowWidth,
    CellWidthUnit,
    CellWidth,
    CellVertical,
    CellBackground,
    CellMerge,
    CellEnd,
    RowEnd,
    Shape,
    ShapeInstructions,
    ShapePropertyName,
    ShapePropertyValue,
    ShapeResult,
    FootnoteGroup,
    FootnoteMark,
    ReadDestination, // a destination whose content is shown: shape pictures, object results
    SkipDestination  // a destination whose content never shows
};

struct WordInfo
{
    Word word = Word::Unknown;
    int value = 0; // the character, code page or list style the word stands for
};

const QHash<QByteArrayView, WordInfo> &wordTable()
{
    static const QHash<QByteArrayView, WordInfo> table = [] {
        QHash<QByteArrayView, WordInfo> words;
        const auto add = [&words](std::initializer_list<const char *> names, Word word, int value = 0) {
            for (const char *name : names)
                words.insert(QByteArrayView(name), { word, value });
        };
        add({ "tab", "nestcell" }, Word::Character, u'\t');
        add({ "line" }, Word::Character, QChar::LineSeparator);
        add({ "emdash" }, Word::Character, 0x2014);
        add({ "endash" }, Word::Character, 0x2013);
        add({ "bullet" }, Word::Character, 0x2022);
        add({ "lquote" }, Word::Character, 0x2018);
        add({ "rquote" }, Word::Character, 0x2019);
        add({ "ldblquote" }, Word::Character, 0x201C);
        add({ "rdblquote" }, Word::Character, 0x201D);
        add({ "emspace" }, Word::Character, 0x2003);
        add({ "enspace" }, Word::Character, 0x2002);
        add({ "par", "sect", "nestrow" }, Word::Paragraph);
        add({ "page" }, Word::PageBreak);
        add({ "pagebb" }, Word::PageBreakBefore);
        add({ "box", "brdrt", "brdrb", "brdrl", "brdrr" }, Word::ParagraphBorder);
        add({ "cell" }, Word::CellEnd);
        add({ "row" }, Word::RowEnd);
        add({ "intbl" }, Word::InTable);
        add({ "trowd" }, Word::RowDefault);
        add({ "trleft" }, Word::RowLeft);
        add({ "trql" }, Word::RowAlignment, Qt::AlignLeft);
        add({ "trqc" }, Word::RowAlignment, Qt::AlignHCenter);
        add({ "trqr" }, Word::RowAlignment, Qt::AlignRight);
        add({ "cellx" }, Word::CellBoundary);
        add({ "trftsWidth" }, Word::RowWidthUnit);
        add({ "trwWidth" }, Word::RowWidth);
        add({ "clftsWidth" }, Word::CellWidthUnit);
        add({ "clwWidth" }, Word::CellWidth);
        add({ "clvertalt" }, Word::CellVertical, Qt::AlignTop);
        add({ "clvertalc" }, Word::CellVertical, Qt::AlignVCenter);
        add({ "clvertalb" }, Word::CellVertical, Qt::AlignBottom);
        add({ "clcbpat" }, Word::CellBackground);
        add({ "clvmgf" }, Word::CellMerge, 1);
        add({ "clvmrg" }, Word::CellMerge, 2);
        add({ "clmgf" }, Word::CellMerge, 3);
        add({ "clmrg" }, Word::CellMerge, 4);
        add({ "up" }, Word::Raise);
        add({ "dn" }, Word::Lower);
        add({ "chcbpat", "cb", "highlight" }, Word::Background);
        add({ "rtlpar" }, Word::RightToLeft);
        add({ "ltrpar" }, Word::LeftToRight);
        add({ "outlinelevel" }, Word::OutlineLevel);
        add({ "u" }, Word::Unicode);
        add({ "uc" }, Word::FallbackSkip);
        add({ "ansicpg" }, Word::AnsiCodePage);
        add({ "ansi" }, Word::CodePage, 1252);
        add({ "mac" }, Word::CodePage, 10000);
        add({ "pc" }, Word::CodePage, 437);
        add({ "pca" }, Word::CodePage, 850);
        add({ "deff" }, Word::DefaultFont);
        add({ "plain" }, Word::Plain);
        add({ "b" }, Word::Bold);
        add({ "i" }, Word::Italic);
        add({ "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulth", "ulw", "ulwave", "ulhwave",
                "ulldash", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave" },
            Word::Underline);
        add({ "ulnone" }, Word::UnderlineNone);
        add({ "strike", "striked" }, Word::Strike);
        add({ "v" }, Word::Hidden);
        add({ "f" }, Word::Font);
        add({ "fs" }, Word::FontSize);
        add({ "cf" }, Word::Colour);
        add({ "super" }, Word::Super);
        add({ "sub" }, Word::Sub);
        add({ "nosupersub" }, Word::NoSuperSub);
        add({ "pard" }, Word::ParagraphDefault);
        add({ "ql" }, Word::AlignLeft);
        add({ "qc" }, Word::AlignCentre);
        add({ "qr" }, Word::AlignRight);
        add({ "qj" }, Word::AlignJustify);
        add({ "li" }, Word::LeftIndent);
        add({ "ri" }, Word::RightIndent);
        add({ "fi" }, Word::FirstIndent);
        add({ "pnlvlblt" }, Word::Bullets);
        add({ "pnstart" }, Word::NumberingStart);
        add({ "listtable" }, Word::ListTable);
        add({ "stylesheet" }, Word::StyleSheet);
        add({ "s" }, Word::Style);
        add({ "listoverridetable" }, Word::ListOverrideTable);
        add({ "list" }, Word::List);
        add({ "listlevel" }, Word::ListLevelDefinition);
        add({ "levelnfc", "levelnfcn" }, Word::LevelNumberFormat);
        add({ "levelstartat" }, Word::LevelStart);
        add({ "leveltext" }, Word::LevelText);
        add({ "listid" }, Word::ListId);
        add({ "ls" }, Word::ListOverride);
        add({ "ilvl" }, Word::ListLevelNumber);
        add({ "shp" }, Word::Shape);
        add({ "shpinst" }, Word::ShapeInstructions);
        add({ "sn" }, Word::ShapePropertyName);
        add({ "sv" }, Word::ShapePropertyValue);
        add({ "shprslt" }, Word::ShapeResult);
        add({ "footnote" }, Word::FootnoteGroup);
        add({ "chftn" }, Word::FootnoteMark);
        add({ "pnlvlbody" }, Word::Numbered);
        add({ "pndec" }, Word::NumberStyle, QTextListFormat::ListDecimal);
        add({ "pnlcltr" }, Word::NumberStyle, QTextListFormat::ListLowerAlpha);
        add({ "pnucltr" }, Word::NumberStyle, QTextListFormat::ListUpperAlpha);
        add({ "pnlcrm" }, Word::NumberStyle, QTextListFormat::ListLowerRoman);
        add({ "pnucrm" }, Word::NumberStyle, QTextListFormat::ListUpperRoman);
        add({ "fcharset" }, Word::Charset);
        add({ "red" }, Word::Red);
        add({ "green" }, Word::Green);
        add({ "blue" }, Word::Blue);
        add({ "pngblip", "jpegblip" }, Word::Blip);
        add({ "dibitmap" }, Word::DeviceIndependentBitmap);
        add({ "wbitmap" }, Word::DeviceDependentBitmap);
        add({ "emfblip", "wmetafile", "macpict", "pmmetafile" }, Word::Metafile);
        add({ "picw" }, Word::PictureWidth);
        add({ "pich" }, Word::PictureHeight);
        add({ "picwgoal" }, Word::PictureGoalWidth);
        add({ "pichgoal" }, Word::PictureGoalHeight);
        add({ "picscalex" }, Word::PictureScaleX);
        add({ "picscaley" }, Word::PictureScaleY);
        add({ "picbpp" }, Word::PictureBitsPerPixel);
        add({ "picwbwidth" }, Word::PictureBytesPerLine);
        add({ "fonttbl" }, Word::FontTable);
        add({ "colortbl" }, Word::ColourTable);
        add({ "pict" }, Word::PictureGroup);
        add({ "field" }, Word::FieldGroup);
        add({ "fldinst" }, Word::FieldInstruction);
        add({ "fldrslt" }, Word::FieldResult);
        add({ "pn" }, Word::ParagraphNumbering);
        add({ "shppict", "result" }, Word::ReadDestination);
        add({ "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart", "buptim",
                "colorschememapping", "comment", "creatim", "datastore", "docvar", "doccomm", "filetbl",
                "fldtype", "footer", "footerf", "footerl", "footerr", "generator", "header", "headerf",
                "headerl", "headerr", "info", "keywords", "latentstyles", "listtext", "nonesttables",
                "nonshppict", "objclass", "objdata", "objname", "operator", "pgdsctbl", "pntext", "pntxta",
                "pntxtb", "printim", "private", "revtbl", "revtim", "rsidtbl", "subject", "tc", "template",
                "themedata", "title", "txe", "userprops", "xe", "xmlnstbl" },
            Word::SkipDestination);
        return words;
    }();
    return table;
}

QString hyperlinkTarget(const QString &instruction)
{
    static const QLatin1StringView keyword("HYPERLINK");
    const QString text = instruction.trimmed();
    if (!text.startsWith(keyword, Qt::CaseInsensitive))
        return {};
    QString url;
    QString anchor;
    const qsizetype size = text.size();
    qsizetype i = keyword.size();
    const auto readArgument = [&]() {
        while (i < size && text.at(i).isSpace())
            ++i;
        QString argument;
        if (i < size && text.at(i) == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? size : close;
            argument = text.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < size && !text.at(i).isSpace())
                argument += text.at(i++);
        }
        return argument;
    };
    while (i < size) {
        while (i < size && text.at(i).isSpace())
            ++i;
        if (i >= size)
            break;
        if (text.at(i) == u'\\' && i + 1 < size) {
            const QChar option = text.at(i + 1);
            i += 2;
            if (option == u'l')
                anchor = readArgument();
            else if (option == u'o' || option == u't')
                readArgument();
            continue;
        }
        const QString argument = readArgument();
        if (url.isEmpty())
            url = argument;
    }
    if (!anchor.isEmpty())
        return url + u'#' + anchor;
    return url;
}

bool isPrintableAscii(QByteArrayView bytes)
{
    bool printable = true;
    for (const char c : bytes) // no early exit: the loop vectorises
        printable &= c >= 0x20 && c < 0x7F;
    return printable;
}

// Replaces halves of surrogate pairs that stand alone, which a document cannot hold.
void repairSurrogates(QString &text, qsizetype from)
{
    const qsizetype size = text.size();
    QChar *data = text.data();
    for (qsizetype i = from; i < size; ++i) {
        if (data[i].isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (data[i].isSurrogate())
            data[i] = QChar::ReplacementCharacter;
    }
}

QImage deviceDependentBitmap(const Picture &picture)
{
    if (picture.data.startsWith("BM"))
        return PictureBlob::toImage(picture.data);
    const int width = picture.width;
    const int height = picture.height;
    if (width <= 0 || height <= 0 || width > maxPictureSide || height > maxPictureSide)
        return {};
    QImage::Format format;
    switch (picture.bitsPerPixel) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        return {};
    }
    const qsizetype rowBytes = (qsizetype(width) * picture.bitsPerPixel + 7) / 8;
    const qsizetype stride = picture.bytesPerLine > 0 ? picture.bytesPerLine : (rowBytes + 1) / 2 * 2;
    if (stride < rowBytes || picture.data.size() < stride * height)
        return {};
    QImage image(width, height, format);
    if (image.isNull())
        return {};
    if (format == QImage::Format_Mono)
        image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), picture.data.constData() + y * stride, rowBytes);
    return image;
}

QImage pictureImage(const Picture &picture)
{
    switch (picture.kind) {
    case PictureKind::Blip:
        return PictureBlob::toImage(picture.data);
    case PictureKind::DeviceIndependent:
        return QImage::fromData(PictureBlob::bmpFromDib(picture.data), "BMP");
    case PictureKind::DeviceDependent:
        return deviceDependentBitmap(picture);
    case PictureKind::Other:
        break;
    }
    return {};
}

class Parser
{
public:
    Parser(QByteArrayView input, QTextDocument &document)
        : m_input(input)
        , m_tokens(input)
        , m_document(document)
        , m_cursor(&document)
    {
        m_stack.emplace_back();
    }

    void run();

private:
    GroupState &top() { return m_stack.back(); }

    void token(const Token &token);
    void beginGroup();
    void endGroup();
    void skipGroup();
    std::optional<GroupState> leaveGroup();
    void controlWord(const WordInfo &info, const Token &token);
    bool destination(const WordInfo &info);
    void documentWord(const WordInfo &info, const Token &token);
    void characterWord(const WordInfo &info, const Token &token);
    void paragraphWord(const WordInfo &info, const Token &token);
    void pictureWord(const WordInfo &info, const Token &token);
    void listTableWord(const WordInfo &info, const Token &token);
    void tableWord(const WordInfo &info, const Token &token);
    void footnoteMark();
    void styleText(const QString &text);
    void pageBreak();
    void controlSymbol(unsigned char symbol);
    void unicode(int code);
    void textBytes(QByteArrayView bytes);
    void text(const QString &text);
    bool beginRun();
    void takeRunFormat();
    void keepEmptyParagraphFormat();
    void pictureData(QByteArrayView bytes, bool hex);

    void setDocumentCodePage(int codePage);
    const RtfCodePage &codePage();
    QTextCharFormat charFormat() const;
    QTextCharFormat cachedCharFormat();
    void forgetFormats();
    void startParagraph();
    void endParagraph();
    void applyParagraphFormat();
    void applyList(const ParagraphState &paragraph);
    QTextListFormat listFormat(const ParagraphState &paragraph) const;
    void placeInTable();
    void enterCell();
    void endCell();
    void endRow();
    void leaveTable();
    void recordMerges();
    void endRun();
    void flushText();
    struct Run;
    const Run &runOfMostRunsFormat() const;
    void holdDocumentCopy(quint64 formatId);
    void insertPicture();
    void readFootnotes();
    void finish();

    QByteArrayView m_input;
    RtfTokenizer m_tokens;
    QTextDocument &m_document;
    QTextCursor m_cursor;
    std::vector<GroupState> m_stack;
    int m_excessDepth = 0;
    bool m_finished = false;
    bool m_ignorable = false; // the last token was \*
    int m_fallbackLeft = 0;

    int m_documentCodePage = 0;
    const RtfCodePage *m_documentPage = nullptr; // the page of m_documentCodePage
    const RtfCodePage *m_page = nullptr;         // the page of the font m_pageFont, while the tables stay
    int m_pageFont = 0;
    bool m_pageKeepsAscii = false; // the page's printable ASCII bytes stand for themselves
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_tableFont = -1; // the font table entry being read
    QList<QColor> m_colours;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
    std::vector<Field> m_fields;
    Picture m_picture;
    int m_pictureCount = 0;

    // Text not yet inserted: the runs ended since the last flush, then the pending run from m_runStart.
    QString m_pending;
    struct Run
    {
        qsizetype end = 0; // in m_pending
        QTextCharFormat format;
        quint64 formatId = 0; // runs of one id have one format
    };
    std::vector<Run> m_runs;
    qsizetype m_runStart = 0;
    RtfCharFormat m_pendingChars;
    QString m_pendingLink;
    int m_pendingFootnoteMark = 0;
    bool m_pendingSurrogates = false; // a \u character of the pending text is half of a pair
    QTextCharFormat m_pendingFormat;
    quint64 m_pendingFormatId = 0;
    bool m_pendingFormatValid = false;
    struct CachedFormat
    {
        RtfCharFormat chars;
        QString link;
        int footnoteMark = 0;
        QTextCharFormat format;
        quint64 id = 0;    // never given to another entry, so runs compare formats by it
        bool held = false; // format is the document's own copy, whose properties it shares
    };
    std::vector<CachedFormat> m_formats; // the formats of recent runs: a few take turns in most texts
    quint64 m_lastFormatId = 0;
    bool m_paragraphPending = false;     // a paragraph ended; the next one begins with its first content
    bool m_paragraphHasContent = false;
    QTextBlockFormat m_lastBlockFormat;
    bool m_lastFormatApplied = false; // the current block has m_lastBlockFormat
    QPointer<QTextList> m_list;       // the list of the old numbering form that the last paragraph was in
    bool m_pageBreakPending = false;

    std::vector<ListDefinition> m_listDefinitions;
    QHash<int, int> m_listIndexOfOverride;       // \ls to its index in m_listDefinitions
    QHash<int, int> m_listIndexOfId;             // \listid to its index in m_listDefinitions
    int m_overrideListId = 0;                    // the list of the override being read
    QHash<quint64, QPointer<QTextList>> m_lists; // the document's list of each list-table list and level

    RowDefinition m_row;
    QTextTable *m_table = nullptr;
    int m_tableRow = 0;
    int m_tableColumn = 0;
    bool m_cellEnded = false;
    bool m_rowEnded = false;
    std::vector<int> m_columnMergeStart;      // per column: the row of the merged cell going down it, or -1
    QHash<quint64, QPair<int, int>> m_merges; // rows and columns of the merged cell at each row and column

    qsizetype m_shapeDepth = 0; // the group depth of the shape being read; 0 outside shapes
    QString m_shapeProperty;
    bool m_shapePictureRead = false;

    struct StyleEntry
    {
        int number = 0;
        int outlineLevel = -1;
        QString name;
    } m_style;                       // the style sheet's entry being read
    QHash<int, int> m_styleHeadings; // the heading level of each heading's style

    std::vector<Footnote> m_footnotes;
    int m_footnote = 0; // the footnote whose text is being read
};

void Parser::run()
{
    setDocumentCodePage(1252);
    m_cursor.beginEditBlock();
    while (!m_finished) {
        const Token next = m_tokens.next();
        if (next.type == TokenType::End)
            break;
        token(next);
    }
    finish();
}

void Parser::token(const Token &token)
{
    const bool ignorable = std::exchange(m_ignorable, false);
    if (m_fallbackLeft > 0) {
        // The characters that stand in for a \u character are dropped; a group boundary ends them.
        if (token.type == TokenType::Text) {
            const qsizetype used = std::min<qsizetype>(m_fallbackLeft, token.text.size());
            m_fallbackLeft -= int(used);
            if (used < token.text.size())
                textBytes(token.text.sliced(used));
            return;
        }
        if (token.type != TokenType::GroupStart && token.type != TokenType::GroupEnd) {
            --m_fallbackLeft;
            return;
        }
        m_fallbackLeft = 0;
    }
    switch (token.type) {
    case TokenType::GroupStart:
        beginGroup();
        break;
    case TokenType::GroupEnd:
        endGroup();
        break;
    case TokenType::ControlWord: {
        const WordInfo info = wordTable().value(token.text);
        if (destination(info))
            break;
        if (ignorable)
            skipGroup(); // an optional destination this reader does not know
        else
            controlWord(info, token);
        break;
    }
    case TokenType::ControlSymbol:
        if (token.symbol == '*')
            m_ignorable = true;
        else
            controlSymbol(token.symbol);
        break;
    case TokenType::HexChar:
        textBytes(QByteArrayView(reinterpret_cast<const char *>(&token.symbol), 1));
        break;
    case TokenType::Text:
        textBytes(token.text);
        break;
    case TokenType::Binary:
        if (top().destination == Destination::Picture)
            pictureData(token.text, false);
        break;
    case TokenType::End:
        break;
    }
}

void Parser::beginGroup()
{
    if (m_stack.size() >= maxGroupDepth) {
        ++m_excessDepth;
        return;
    }
    m_stack.push_back(m_stack.back());
}

void Parser::endGroup()
{
    const std::optional<GroupState> ending = leaveGroup();
    if (!ending)
        return;
    if (ending->destination == Destination::Picture && top().destination != Destination::Picture)
        insertPicture();
    if (ending->destination == Destination::ParagraphNumbering) {
        top().paragraph.list = ending->paragraph.list;
        top().paragraph.numberingStart = ending->paragraph.numberingStart;
    }
}

void Parser::skipGroup()
{
    m_tokens.skipGroup();
    leaveGroup();
}

// Drops the current group's state and the fields it held open. Empty when no state was left: the group
// lay beyond the depth bound, or it was the document's own, whose closing ends the reading.
std::optional<GroupState> Parser::leaveGroup()
{
    if (m_excessDepth > 0) {
        --m_excessDepth;
        return std::nullopt;
    }
    if (m_stack.size() <= 2) {
        // The document's own group closes (or a brace closes nothing): its state ends the last paragraph.
        m_finished = true;
        return std::nullopt;
    }
    std::optional<GroupState> left(std::move(m_stack.back()));
    m_stack.pop_back();
    while (!m_fields.empty() && m_fields.back().depth > qsizetype(m_stack.size()))
        m_fields.pop_back();
    if (m_shapeDepth > qsizetype(m_stack.size()))
        m_shapeDepth = 0;
    return left;
}

bool Parser::destination(const WordInfo &info)
{
    GroupState &state = top();
    switch (info.word) {
    case Word::FontTable:
        state.destination = Destination::FontTable;
        forgetFormats();
        m_page = nullptr;
        return true;
    case Word::ColourTable:
        state.destination = Destination::ColorTable;
        forgetFormats();
        return true;
    case Word::PictureGroup:
        state.destination = Destination::Picture;
        m_picture = Picture();
        return true;
    case Word::FieldGroup:
        m_fields.push_back({ qsizetype(m_stack.size()), QString() });
        return true;
    case Word::FieldInstruction:
        state.destination = Destination::FieldInstruction;
        return true;
    case Word::FieldResult:
        if (showsNothing(state.destination))
            return true;
        state.destination = Destination::Text;
        if (!m_fields.empty())
            state.link = hyperlinkTarget(m_fields.back().instruction);
        return true;
    case Word::ParagraphNumbering:
        state.destination = Destination::ParagraphNumbering;
        return true;
    case Word::ReadDestination:
        if (!showsNothing(state.destination))
            state.destination = Destination::Text;
        return true;
    case Word::ListTable:
        state.destination = Destination::ListTable;
        return true;
    case Word::StyleSheet:
        state.destination = Destination::StyleSheet;
        m_style = {};
        return true;
    case Word::ListOverrideTable:
        state.destination = Destination::ListOverrideTable;
        return true;
    case Word::LevelText:
        if (state.destination != Destination::ListTable || m_listDefinitions.empty()
            || m_listDefinitions.back().levels.empty()) {
            skipGroup();
            return true;
        }
        state.destination = Destination::LevelText;
        m_listDefinitions.back().levels.back().text.clear();
        return true;
    case Word::Shape:
        m_shapeDepth = qsizetype(m_stack.size());
        m_shapePictureRead = false;
        return true;
    case Word::ShapeInstructions:
        state.destination = Destination::ShapeInstructions;
        return true;
    case Word::ShapePropertyName:
        state.destination = Destination::ShapePropertyName;
        m_shapeProperty.clear();
        return true;
    case Word::ShapePropertyValue:
        // A shape's picture shows where the shape is anchored; its other properties are layout.
        state.destination = m_shapeDepth > 0 && m_shapeProperty.trimmed() == u"pib"
            ? Destination::ShapePicture
            : Destination::ShapePropertyValue;
        return true;
    case Word::ShapeResult:
        // The result stands in for the shape in readers that do not know shapes: not twice.
        if (m_shapeDepth > 0 && m_shapePictureRead)
            skipGroup();
        else if (!showsNothing(state.destination))
            state.destination = Destination::Text;
        return true;
    case Word::FootnoteGroup: {
        if (state.destination != Destination::Text || m_footnote > 0 || m_footnotes.size() >= maxFootnotes) {
            skipGroup();
            return true;
        }
        // The note's text is read at the end of the document, so that the text around the mark goes on.
        Footnote note { {}, state, int(m_footnotes.size()) + 1 };
        const qsizetype start = m_tokens.position();
        m_tokens.skipGroup();
        qsizetype end = m_tokens.position();
        if (end > start && m_input[end - 1] == '}')
            --end;
        note.body = m_input.sliced(start, end - start);
        m_footnotes.push_back(std::move(note));
        leaveGroup();
        return true;
    }
    case Word::SkipDestination:
        skipGroup();
        return true;
    default:
        return false;
    }
}

void Parser::controlWord(const WordInfo &info, const Token &token)
{
    switch (top().destination) {
    case Destination::FontTable:
        if (info.word == Word::Font && token.parameter >= 0) {
            m_tableFont = token.parameter;
            m_fonts[m_tableFont] = Font();
        } else if (info.word == Word::Charset && m_fonts.contains(m_tableFont)) {
            m_fonts[m_tableFont].charset = token.parameter;
        } else if (info.word == Word::Unicode) {
            unicode(token.parameter);
        }
        return;
    case Destination::ColorTable:
        if (info.word == Word::Red)
            m_red = std::clamp(token.parameter, 0, 255);
        else if (info.word == Word::Green)
            m_green = std::clamp(token.parameter, 0, 255);
        else if (info.word == Word::Blue)
            m_blue = std::clamp(token.parameter, 0, 255);
        return;
    case Destination::Picture:
        pictureWord(info, token);
        return;
    case Destination::ParagraphNumbering:
        paragraphWord(info, token);
        return;
    case Destination::ListTable:
        listTableWord(info, token);
        return;
    case Destination::ListOverrideTable:
        if (info.word == Word::ListId) {
            m_overrideListId = token.parameter;
        } else if (info.word == Word::ListOverride) {
            const auto index = m_listIndexOfId.constFind(m_overrideListId);
            if (index != m_listIndexOfId.constEnd())
                m_listIndexOfOverride.insert(token.parameter, *index);
        }
        return;
    case Destination::LevelText:
        if (info.word == Word::Unicode)
            unicode(token.parameter);
        return;
    case Destination::StyleSheet:
        if (info.word == Word::Style)
            m_style.number = token.parameter;
        else if (info.word == Word::OutlineLevel)
            m_style.outlineLevel = token.parameter;
        return;
    case Destination::ShapeInstructions:
    case Destination::ShapePropertyName:
    case Destination::ShapePropertyValue:
    case Destination::ShapePicture:
        return;
    case Destination::Text:
    case Destination::FieldInstruction:
        documentWord(info, token);
        characterWord(info, token);
        paragraphWord(info, token);
        return;
    }
}

void Parser::documentWord(const WordInfo &info, const Token &token)
{
    switch (info.word) {
    case Word::Paragraph:
        if (top().destination == Destination::Text)
            endParagraph();
        break;
    case Word::Character:
        text(QString(QChar(char16_t(info.value))));
        break;
    case Word::Unicode:
        unicode(token.parameter);
        break;
    case Word::FallbackSkip:
        top().fallbackSkip = std::clamp(token.parameter, 0, maxFallbackSkip);
        break;
    case Word::AnsiCodePage:
        if (token.parameter > 0 && token.parameter < 65536)
            setDocumentCodePage(token.parameter);
        break;
    case Word::CodePage:
        setDocumentCodePage(info.value);
        break;
    case Word::DefaultFont:
        m_defaultFont = token.parameter;
        break;
    case Word::PageBreak:
        pageBreak();
        break;
    case Word::CellEnd:
        if (top().destination == Destination::Text)
            endCell();
        break;
    case Word::RowEnd:
        if (top().destination == Destination::Text)
            endRow();
        break;
    case Word::FootnoteMark:
        footnoteMark();
        break;
    default:
        tableWord(info, token);
        break;
    }
}

WidthUnit widthUnit(int parameter)
{
    switch (parameter) {
    case 1:
        return WidthUnit::Auto;
    case 2:
        return WidthUnit::Percent;
    case 3:
        return WidthUnit::Twips;
    default:
        return WidthUnit::None;
    }
}

void Parser::tableWord(const WordInfo &info, const Token &token)
{
    switch (info.word) {
    case Word::RowDefault:
        m_row = RowDefinition();
        break;
    case Word::RowLeft:
        m_row.left = std::clamp(token.parameter, -maxPictureTwips, maxPictureTwips);
        break;
    case Word::RowAlignment:
        m_row.alignment = Qt::Alignment(info.value);
        break;
    case Word::CellBoundary:
        if (m_row.cells.size() < size_t(maxTableColumns)) {
            m_row.next.right = std::clamp(token.parameter, -maxPictureTwips, maxPictureTwips);
            m_row.cells.push_back(m_row.next);
        }
        m_row.next = CellDefinition();
        break;
    case Word::RowWidthUnit:
        m_row.widthUnit = widthUnit(token.parameter);
        break;
    case Word::RowWidth:
        m_row.width = std::clamp(token.parameter, 0, maxPictureTwips);
        break;
    case Word::CellWidthUnit:
        m_row.next.widthUnit = widthUnit(token.parameter);
        break;
    case Word::CellWidth:
        m_row.next.width = std::clamp(token.parameter, 0, maxPictureTwips);
        break;
    case Word::CellVertical:
        m_row.next.vertical = Qt::Alignment(info.value);
        break;
    case Word::CellBackground:
        m_row.next.background = token.parameter;
        break;
    case Word::CellMerge:
        m_row.next.firstOfColumnMerge |= info.value == 1;
        m_row.next.columnMerged |= info.value == 2;
        m_row.next.firstOfRowMerge |= info.value == 3;
        m_row.next.rowMerged |= info.value == 4;
        break;
    default:
        break;
    }
}

ListLevel *readingLevel(std::vector<ListDefinition> &definitions)
{
    if (definitions.empty() || definitions.back().levels.empty())
        return nullptr;
    return &definitions.back().levels.back();
}

void Parser::listTableWord(const WordInfo &info, const Token &token)
{
    ListLevel *level = readingLevel(m_listDefinitions);
    switch (info.word) {
    case Word::List:
        if (m_listDefinitions.size() < size_t(maxListDefinitions))
            m_listDefinitions.emplace_back();
        break;
    case Word::ListLevelDefinition:
        if (!m_listDefinitions.empty() && m_listDefinitions.back().levels.size() <= size_t(maxListLevel))
            m_listDefinitions.back().levels.emplace_back();
        break;
    case Word::ListId:
        if (!m_listDefinitions.empty()) {
            m_listDefinitions.back().id = token.parameter;
            m_listIndexOfId.insert(token.parameter, int(m_listDefinitions.size()) - 1);
        }
        break;
    case Word::LevelNumberFormat:
        if (level)
            level->numberFormat = token.parameter;
        break;
    case Word::LevelStart:
        if (level)
            level->start = std::clamp(token.parameter, 0, 32767);
        break;
    default:
        break;
    }
}

// A style is a heading by its outline level, or by the name word processors give headings.
void Parser::styleText(const QString &text)
{
    const qsizetype end = text.indexOf(u';');
    if (m_style.name.size() < 256)
        m_style.name += end < 0 ? text : text.left(end);
    if (end < 0)
        return;
    int level = m_style.outlineLevel >= 0 && m_style.outlineLevel < 9 ? m_style.outlineLevel + 1 : 0;
    static const QLatin1StringView heading("heading ");
    const QString name = m_style.name.trimmed();
    if (level == 0 && m_style.outlineLevel < 0 && name.startsWith(heading, Qt::CaseInsensitive)) {
        const int number = name.mid(heading.size()).toInt();
        if (number >= 1 && number <= 9)
            level = number;
    }
    if (level > 0)
        m_styleHeadings.insert(m_style.number, level);
    m_style = {};
}

void Parser::footnoteMark()
{
    if (top().destination != Destination::Text)
        return;
    const int number = m_footnote > 0 ? m_footnote : int(m_footnotes.size()) + 1;
    const int outer = std::exchange(top().footnoteMark, number);
    text(QString::number(number));
    top().footnoteMark = outer;
}

// A page break inside a paragraph ends it; the paragraph after the break begins a page.
void Parser::pageBreak()
{
    if (top().destination != Destination::Text)
        return;
    if (m_paragraphHasContent)
        endParagraph();
    m_pageBreakPending = true;
}

void Parser::characterWord(const WordInfo &info, const Token &token)
{
    RtfCharFormat &chars = top().chars;
    const bool on = !token.hasParameter || token.parameter != 0;
    switch (info.word) {
    case Word::Plain:
        chars = RtfCharFormat();
        break;
    case Word::Bold:
        chars.bold = on;
        break;
    case Word::Italic:
        chars.italic = on;
        break;
    case Word::Underline:
        chars.underline = on;
        break;
    case Word::UnderlineNone:
        chars.underline = false;
        break;
    case Word::Strike:
        chars.strike = on;
        break;
    case Word::Hidden:
        chars.hidden = on;
        break;
    case Word::Font:
        chars.font = token.parameter;
        break;
    case Word::FontSize:
        if (token.parameter > 0)
            chars.halfPoints = std::min(token.parameter, maxHalfPoints);
        break;
    case Word::Colour:
        chars.colour = token.parameter;
        break;
    case Word::Super:
        chars.vertical = QTextCharFormat::AlignSuperScript;
        break;
    case Word::Sub:
        chars.vertical = QTextCharFormat::AlignSubScript;
        break;
    case Word::NoSuperSub:
        chars.vertical = QTextCharFormat::AlignNormal;
        break;
    case Word::Raise:
        chars.raise = token.hasParameter ? std::clamp(token.parameter, 0, maxHalfPoints) : 6;
        break;
    case Word::Lower:
        chars.raise = -(token.hasParameter ? std::clamp(token.parameter, 0, maxHalfPoints) : 6);
        break;
    case Word::Background:
        chars.background = std::max(token.parameter, 0);
        break;
    default:
        break;
    }
}

void Parser::paragraphWord(const WordInfo &info, const Token &token)
{
    ParagraphState &paragraph = top().paragraph;
    switch (info.word) {
    case Word::ParagraphDefault:
        paragraph = ParagraphState();
        break;
    case Word::AlignLeft:
        paragraph.alignment = Qt::AlignLeft;
        break;
    case Word::AlignCentre:
        paragraph.alignment = Qt::AlignHCenter;
        break;
    case Word::AlignRight:
        paragraph.alignment = Qt::AlignRight;
        break;
    case Word::AlignJustify:
        paragraph.alignment = Qt::AlignJustify;
        break;
    case Word::LeftIndent:
        paragraph.leftIndent = token.parameter;
        break;
    case Word::RightIndent:
        paragraph.rightIndent = token.parameter;
        break;
    case Word::FirstIndent:
        paragraph.firstIndent = token.parameter;
        break;
    case Word::Bullets:
        paragraph.list = QTextListFormat::ListDisc;
        break;
    case Word::Numbered:
        paragraph.list = paragraph.numbering;
        break;
    case Word::NumberingStart:
        paragraph.numberingStart = std::clamp(token.parameter, 0, 32767);
        break;
    case Word::ListOverride:
        paragraph.listOverride = std::max(token.parameter, 0);
        break;
    case Word::ListLevelNumber:
        paragraph.listLevel = std::clamp(token.parameter, 0, maxListLevel);
        break;
    case Word::RightToLeft:
        paragraph.rightToLeft = true;
        break;
    case Word::LeftToRight:
        paragraph.rightToLeft = false;
        break;
    case Word::OutlineLevel: // 0 is the first heading level; 9 is body text
        paragraph.headingLevel = token.parameter >= 0 && token.parameter < 9 ? token.parameter + 1 : 0;
        break;
    case Word::PageBreakBefore:
        paragraph.pageBreakBefore = token.parameter != 0 || !token.hasParameter;
        break;
    case Word::ParagraphBorder:
        paragraph.border = true;
        break;
    case Word::InTable: // a table in a footnote reads as its cells' text: notes are paragraphs
        paragraph.inTable = m_footnote == 0;
        break;
    case Word::Style: // a heading's style makes a heading, unless the paragraph says otherwise after it
        paragraph.headingLevel = m_styleHeadings.value(token.parameter);
        break;
    case Word::NumberStyle:
        paragraph.numbering = QTextListFormat::Style(info.value);
        if (paragraph.list != QTextListFormat::ListStyleUndefined
            && paragraph.list != QTextListFormat::ListDisc)
            paragraph.list = paragraph.numbering;
        break;
    default:
        break;
    }
}

void Parser::pictureWord(const WordInfo &info, const Token &token)
{
    const int value = token.parameter;
    switch (info.word) {
    case Word::Blip:
        m_picture.kind = PictureKind::Blip;
        break;
    case Word::DeviceIndependentBitmap:
        m_picture.kind = PictureKind::DeviceIndependent;
        break;
    case Word::DeviceDependentBitmap:
        m_picture.kind = PictureKind::DeviceDependent;
        break;
    case Word::Metafile:
        m_picture.kind = PictureKind::Other;
        break;
    case Word::PictureWidth:
        m_picture.width = std::clamp(value, 0, maxPictureSide);
        break;
    case Word::PictureHeight:
        m_picture.height = std::clamp(value, 0, maxPictureSide);
        break;
    case Word::PictureGoalWidth:
        m_picture.goalWidth = std::clamp(value, 0, maxPictureTwips);
        break;
    case Word::PictureGoalHeight:
        m_picture.goalHeight = std::clamp(value, 0, maxPictureTwips);
        break;
    case Word::PictureScaleX:
        m_picture.scaleX = std::clamp(value, 1, 1000);
        break;
    case Word::PictureScaleY:
        m_picture.scaleY = std::clamp(value, 1, 1000);
        break;
    case Word::PictureBitsPerPixel:
        m_picture.bitsPerPixel = value;
        break;
    case Word::PictureBytesPerLine:
        m_picture.bytesPerLine = std::clamp(value, 0, maxPictureSide * 4);
        break;
    default:
        break;
    }
}

// \uN: a UTF-16 unit, written as a signed 16-bit number, followed by characters for readers without it.
void Parser::unicode(int code)
{
    if (code < 0)
        code += 0x10000;
    if (code < 0 || code > 0xFFFF)
        text(QString(QChar(QChar::ReplacementCharacter)));
    else if (code >= 0x20 || code == u'\t') {
        text(QString(QChar(char16_t(code))));
        if (QChar::isSurrogate(char16_t(code)))
            m_pendingSurrogates = true; // after the text: a change of format before it flushes the rest
    }
    m_fallbackLeft = top().fallbackSkip;
}

void Parser::controlSymbol(unsigned char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        textBytes(QByteArrayView(reinterpret_cast<const char *>(&symbol), 1));
        break;
    case '~':
        text(QStringLiteral("\u00A0"));
        break;
    case '_':
        text(QStringLiteral("\u2011"));
        break;
    default: // optional hyphens, index marks and the unknown
        break;
    }
}

void Parser::setDocumentCodePage(int codePage)
{
    m_documentCodePage = codePage;
    m_documentPage = &RtfCodePage::forCodePage(codePage);
    m_page = nullptr;
}

const RtfCodePage &Parser::codePage()
{
    const int index = top().chars.font >= 0 ? top().chars.font : m_defaultFont;
    if (m_page && index == m_pageFont)
        return *m_page;
    const auto font = m_fonts.find(index);
    if (font == m_fonts.end()) {
        m_page = m_documentPage;
    } else {
        if (!font->codePage)
            font->codePage = &RtfCodePage::forCodePage(
                RtfCodePage::codePageOfCharset(font->charset, m_documentCodePage));
        m_page = font->codePage;
    }
    m_pageFont = index;
    m_pageKeepsAscii = true;
    for (int byte = 0x20; byte < 0x7F; ++byte)
        m_pageKeepsAscii = m_pageKeepsAscii && m_page->decode(uchar(byte)) == QChar(byte);
    return *m_page;
}

void Parser::textBytes(QByteArrayView bytes)
{
    const Destination destination = top().destination;
    if (destination == Destination::Picture) {
        pictureData(bytes, true);
        return;
    }
    if (destination == Destination::ColorTable) {
        for (const char c : bytes) {
            if (c != ';')
                continue;
            m_colours.append(m_red < 0 && m_green < 0 && m_blue < 0
                    ? QColor()
                    : QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
            m_red = m_green = m_blue = -1;
        }
        return;
    }
    if (destination == Destination::ParagraphNumbering)
        return;
    if (destination == Destination::Text) {
        // The hot path: decoded straight into the pending run.
        if (!beginRun())
            return;
        const RtfCodePage &page = codePage();
        if (m_pageKeepsAscii && isPrintableAscii(bytes)) {
            m_pending.append(QLatin1StringView(bytes.data(), bytes.size()));
            return;
        }
        const qsizetype start = m_pending.size();
        m_pending.resize(start + bytes.size());
        QChar *out = m_pending.data() + start;
        for (const char c : bytes) {
            const QChar ch = page.decode(static_cast<unsigned char>(c));
            if (ch.unicode() >= 0x20 || ch == u'\t')
                *out++ = ch;
        }
        m_pending.truncate(out - m_pending.constData());
        return;
    }
    QString decoded;
    decoded.reserve(bytes.size());
    for (const char c : bytes)
        decoded += m_documentPage->decode(static_cast<unsigned char>(c));
    text(decoded);
}

bool Parser::beginRun()
{
    const GroupState &state = top();
    if (state.destination != Destination::Text || state.chars.hidden || m_stack.size() < 2)
        return false; // hidden text, or text outside the document's group
    if (m_table || state.paragraph.inTable) [[unlikely]]
        placeInTable();
    startParagraph();
    takeRunFormat();
    m_paragraphHasContent = true;
    return true;
}

// The text that follows takes the group's character format.
void Parser::takeRunFormat()
{
    const GroupState &state = top();
    if (!m_pendingFormatValid || state.chars != m_pendingChars || state.link != m_pendingLink
        || state.footnoteMark != m_pendingFootnoteMark) {
        endRun();
        m_pendingChars = state.chars;
        m_pendingLink = state.link;
        m_pendingFootnoteMark = state.footnoteMark;
        m_pendingFormat = cachedCharFormat();
        m_pendingFormatValid = true;
    }
}

// An empty paragraph (an empty table cell among them) has no text to carry its font: the paragraph itself
// keeps it, for what is typed there later.
void Parser::keepEmptyParagraphFormat()
{
    if (m_paragraphHasContent || top().destination != Destination::Text || m_stack.size() < 2)
        return;
    takeRunFormat();
    flushText();
    if (m_table && m_cursor.block().position() == m_table->cellAt(m_tableRow, m_tableColumn).firstPosition())
        return; // the cell took it when it was entered
    m_cursor.setBlockCharFormat(m_pendingFormat);
}

void Parser::text(const QString &text)
{
    switch (top().destination) {
    case Destination::Text:
        if (!text.isEmpty() && beginRun())
            m_pending += text;
        return;
    case Destination::FieldInstruction:
        if (!m_fields.empty())
            m_fields.back().instruction += text;
        return;
    case Destination::FontTable: {
        auto font = m_fonts.find(m_tableFont);
        if (font == m_fonts.end())
            return;
        const qsizetype end = text.indexOf(u';');
        font->name += end < 0 ? text : text.left(end);
        if (end >= 0)
            m_tableFont = -1; // the entry is complete
        return;
    }
    case Destination::LevelText:
        if (ListLevel *level = readingLevel(m_listDefinitions); level && level->text.size() < 256)
            level->text += text;
        return;
    case Destination::ShapePropertyName:
        if (m_shapeProperty.size() < 64)
            m_shapeProperty += text;
        return;
    case Destination::StyleSheet:
        styleText(text);
        return;
    default:
        return;
    }
}

void Parser::pictureData(QByteArrayView bytes, bool hex)
{
    if (!hex) {
        m_picture.data.append(bytes);
        return;
    }
    m_picture.data.reserve(m_picture.data.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const int digit = RtfTokenizer::hexValue(c);
        if (digit < 0)
            continue;
        if (m_picture.nibble < 0) {
            m_picture.nibble = digit;
        } else {
            m_picture.data.append(char(m_picture.nibble * 16 + digit));
            m_picture.nibble = -1;
        }
    }
}

QTextCharFormat Parser::cachedCharFormat()
{
    for (const CachedFormat &cached : m_formats) {
        if (cached.chars == m_pendingChars && cached.footnoteMark == m_pendingFootnoteMark
            && cached.link == m_pendingLink) {
            m_pendingFormatId = cached.id;
            return cached.format;
        }
    }
    if (m_formats.size() >= 32)
        forgetFormats();
    m_formats.push_back({ m_pendingChars, m_pendingLink, m_pendingFootnoteMark, charFormat(), ++m_lastFormatId });
    m_pendingFormatId = m_lastFormatId;
    // Comparing formats works out their hashes and keeps them; the copy the document makes of a run's format
    // keeps it too, where it would otherwise work it out again for every run.
    static const QTextCharFormat other = [] {
        QTextCharFormat format;
        format.setProperty(QTextFormat::UserProperty, true);
        return format;
    }();
    [[maybe_unused]] const bool same = m_formats.back().format == other;
    return m_formats.back().format;
}

void Parser::forgetFormats()
{
    m_formats.clear();
}

QTextCharFormat Parser::charFormat() const
{
    const RtfCharFormat &chars = m_pendingChars;
    QTextCharFormat format;
    const auto font = m_fonts.constFind(chars.font >= 0 ? chars.font : m_defaultFont);
    if (font != m_fonts.constEnd() && !font->name.trimmed().isEmpty())
        format.setFontFamilies({ font->name.trimmed() });
    format.setFontPointSize(chars.halfPoints / 2.0);
    if (chars.bold)
        format.setFontWeight(QFont::Bold);
    if (chars.italic)
        format.setFontItalic(true);
    if (chars.underline)
        format.setFontUnderline(true);
    if (chars.strike)
        format.setFontStrikeOut(true);
    if (chars.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(chars.vertical);
    if (chars.colour > 0 && chars.colour < m_colours.size() && m_colours.at(chars.colour).isValid())
        format.setForeground(m_colours.at(chars.colour));
    if (chars.background > 0 && chars.background < m_colours.size()
        && m_colours.at(chars.background).isValid())
        format.setBackground(m_colours.at(chars.background));
    if (chars.raise != 0) // in per cent of the font's height
        format.setBaselineOffset(chars.raise * 100.0 / chars.halfPoints);
    if (m_pendingFootnoteMark > 0)
        format.setProperty(RtfFormatProperty::FootnoteMark, m_pendingFootnoteMark);
    if (!m_pendingLink.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(m_pendingLink);
    }
    return format;
}

// The pending run ends; its text waits with the runs before it for the next flush.
void Parser::endRun()
{
    if (m_pending.size() == m_runStart)
        return;
    if (std::exchange(m_pendingSurrogates, false))
        repairSurrogates(m_pending, m_runStart);
    m_runs.push_back({ m_pending.size(), m_pendingFormat, m_pendingFormatId });
    m_runStart = m_pending.size();
}

// The document pays for every insertion of text in cursor and fragment bookkeeping, where formatting a range
// of text already in place costs it little: the runs go in as one text in the format most of them have, and
// only the others are formatted after.
void Parser::flushText()
{
    endRun();
    if (m_runs.empty())
        return;
    const Run &mostRuns = runOfMostRunsFormat();
    const QTextCharFormat base = mostRuns.format;
    const quint64 baseId = mostRuns.formatId;
    const int start = m_cursor.position();
    // One character of the text is one of the document: the text holds no line breaks, which it would join.
    m_cursor.insertText(m_pending, base);
    Q_ASSERT(m_cursor.position() - start == m_pending.size());
    if (m_runs.back().formatId == baseId)
        holdDocumentCopy(baseId);
    bool formatted = false;
    qsizetype from = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        const Run &run = m_runs[i];
        if (run.formatId == baseId) {
            from = run.end;
            continue;
        }
        while (i + 1 < m_runs.size() && m_runs[i + 1].formatId == run.formatId)
            ++i; // neighbours of one format take it at once
        m_cursor.setPosition(start + int(from));
        m_cursor.setPosition(start + int(m_runs[i].end), QTextCursor::KeepAnchor);
        m_cursor.setCharFormat(run.format);
        holdDocumentCopy(run.formatId);
        from = m_runs[i].end;
        formatted = true;
    }
    if (formatted)
        m_cursor.setPosition(start + int(m_pending.size()));
    m_runs.clear();
    m_pending.resize(0); // keeps the buffer for the next runs
    m_runStart = 0;
}

// The document finds a run's format among its own by comparing them; a format that shares the properties of
// the document's copy compares at once, where another compares them one by one. The cursor's format is the
// document's copy of the format just given to the text before it.
void Parser::holdDocumentCopy(quint64 formatId)
{
    const auto cached = std::find_if(
        m_formats.begin(), m_formats.end(), [&](const CachedFormat &entry) { return entry.id == formatId; });
    if (cached == m_formats.end() || cached->held)
        return;
    cached->held = true;
    const QTextCharFormat held = m_cursor.charFormat();
    if (held != cached->format)
        return;
    cached->format = held;
    if (m_pendingFormatId == formatId)
        m_pendingFormat = held;
}

const Parser::Run &Parser::runOfMostRunsFormat() const
{
    struct Count
    {
        const Run *run;
        int runs;
    };
    QVarLengthArray<Count, 16> counts;
    const Run *most = &m_runs.front();
    int mostRuns = 0;
    for (const Run &run : m_runs) {
        auto count = std::find_if(counts.begin(), counts.end(),
            [&](const Count &counted) { return counted.run->formatId == run.formatId; });
        if (count == counts.end())
            count = counts.insert(counts.end(), { &run, 0 });
        if (++count->runs > mostRuns) {
            mostRuns = count->runs;
            most = count->run;
        }
    }
    return *most;
}

// A new paragraph's mark rides along with the pending text: the document makes a block of it with the format
// of the block before, so paragraphs of one layout cost no call of their own.
void Parser::startParagraph()
{
    if (!m_paragraphPending)
        return;
    m_paragraphPending = false;
    m_pending += QChar::ParagraphSeparator;
}

void Parser::endParagraph()
{
    if (m_table || top().paragraph.inTable)
        placeInTable();
    startParagraph();
    applyParagraphFormat();
    keepEmptyParagraphFormat();
    m_paragraphPending = true;
    m_paragraphHasContent = false;
}

void Parser::applyParagraphFormat()
{
    const ParagraphState &paragraph = top().paragraph;
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    const bool listItem = paragraph.listOverride > 0 || paragraph.list != QTextListFormat::ListStyleUndefined;
    if (!listItem) { // a list item's indents only make room for its bullet
        if (paragraph.leftIndent != 0)
            format.setLeftMargin(paragraph.leftIndent / twipsPerPixel);
        if (paragraph.rightIndent != 0)
            format.setRightMargin(paragraph.rightIndent / twipsPerPixel);
        if (paragraph.firstIndent != 0)
            format.setTextIndent(paragraph.firstIndent / twipsPerPixel);
    }
    if (paragraph.rightToLeft)
        format.setLayoutDirection(Qt::RightToLeft);
    if (paragraph.headingLevel > 0)
        format.setHeadingLevel(paragraph.headingLevel);
    if (std::exchange(m_pageBreakPending, false) || paragraph.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (m_footnote > 0)
        format.setProperty(RtfFormatProperty::Footnote, m_footnote);
    if (paragraph.border)
        format.setProperty(RtfFormatProperty::ParagraphBorder, true);
    // The current block already has the last format unless it is a list item or the first block.
    if (!listItem && m_lastFormatApplied && format == m_lastBlockFormat) {
        m_list = nullptr;
        return;
    }
    flushText();
    if (m_cursor.blockFormat() != format)
        m_cursor.setBlockFormat(format);
    m_lastBlockFormat = format;
    m_lastFormatApplied = !listItem; // the block after a list item would inherit its list
    if (!listItem)
        m_list = nullptr;
    else
        applyList(paragraph);
}

QTextListFormat::Style bulletStyle(const QString &text)
{
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'o':
        case 0x25E6: // white bullet
        case 0x25CB:
            return QTextListFormat::ListCircle;
        case 0x25AA: // squares, and the square of the symbol fonts
        case 0x25A0:
        case 0xA7:
        case 0xF0A7:
            return QTextListFormat::ListSquare;
        default:
            break;
        }
    }
    return QTextListFormat::ListDisc;
}

QTextListFormat::Style numberStyle(int numberFormat)
{
    switch (numberFormat) {
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 23:  // bullet
    case 255: // no number
        return QTextListFormat::ListDisc;
    default: // decimal and its variants
        return QTextListFormat::ListDecimal;
    }
}

// The text of a level before its first number and after its last ("(" and ")" of "(a)").
void setAffixes(QTextListFormat &format, const QString &levelText)
{
    const int length = levelText.isEmpty() ? 0 : levelText.at(0).unicode();
    QString text = levelText.mid(1);
    if (length > 0 && length <= text.size())
        text.truncate(length);
    else if (const qsizetype end = text.indexOf(u';'); end >= 0)
        text.truncate(end);
    const auto isPlace = [](QChar ch) { return ch.unicode() <= maxListLevel; };
    const qsizetype first = std::find_if(text.cbegin(), text.cend(), isPlace) - text.cbegin();
    if (first == text.size())
        return;
    const qsizetype last
        = text.size() - 1 - (std::find_if(text.crbegin(), text.crend(), isPlace) - text.crbegin());
    const QString prefix = text.left(first);
    const QString suffix = text.mid(last + 1);
    if (!prefix.isEmpty())
        format.setNumberPrefix(prefix);
    if (suffix != u".") // the document's own default
        format.setNumberSuffix(suffix);
}

QTextListFormat Parser::listFormat(const ParagraphState &paragraph) const
{
    QTextListFormat format;
    if (paragraph.listOverride <= 0) {
        format.setStyle(paragraph.list);
        if (paragraph.numberingStart != 1 && paragraph.list != QTextListFormat::ListDisc)
            format.setProperty(RtfFormatProperty::ListStart, paragraph.numberingStart);
        return format;
    }
    format.setIndent(paragraph.listLevel + 1);
    format.setStyle(QTextListFormat::ListDisc); // a list the list table does not define
    const auto index = m_listIndexOfOverride.constFind(paragraph.listOverride);
    if (index == m_listIndexOfOverride.constEnd())
        return format;
    const std::vector<ListLevel> &levels = m_listDefinitions[*index].levels;
    if (size_t(paragraph.listLevel) >= levels.size())
        return format;
    const ListLevel &level = levels[paragraph.listLevel];
    const QTextListFormat::Style style = numberStyle(level.numberFormat);
    if (style == QTextListFormat::ListDisc) {
        format.setStyle(bulletStyle(level.text.mid(1)));
        return format;
    }
    format.setStyle(style);
    setAffixes(format, level.text);
    if (level.start != 1)
        format.setProperty(RtfFormatProperty::ListStart, level.start);
    return format;
}

void Parser::applyList(const ParagraphState &paragraph)
{
    if (paragraph.listOverride > 0) {
        const quint64 key = quint64(quint32(paragraph.listOverride)) << 8;
        // An item of a higher level ends the lists below it: their numbers begin again.
        for (int deeper = paragraph.listLevel + 1; deeper <= maxListLevel; ++deeper)
            m_lists.remove(key | quint64(deeper));
        QPointer<QTextList> &list = m_lists[key | quint64(paragraph.listLevel)];
        if (list)
            list->add(m_cursor.block());
        else
            list = m_cursor.createList(listFormat(paragraph));
        m_list = nullptr;
    } else if (m_list && m_list->format().style() == paragraph.list) {
        m_list->add(m_cursor.block());
    } else {
        m_list = m_cursor.createList(listFormat(paragraph));
    }
}

void Parser::placeInTable()
{
    if (top().paragraph.inTable)
        enterCell();
    else if (m_table)
        leaveTable();
}

// Moves to the cell that the next content goes into: the table begins with its first, a row after a row's
// end.
void Parser::enterCell()
{
    if (!m_table) {
        flushText();
        const int columns = std::max(1, int(m_row.cells.size()));
        QTextTableFormat format;
        format.setBorder(1);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(4);
        format.setAlignment(m_row.alignment);
        // A width given as a share of the page or as automatic stays one; otherwise the cell's edges give it.
        QList<QTextLength> widths;
        int left = m_row.left;
        for (const CellDefinition &cell : m_row.cells) {
            if (cell.widthUnit == WidthUnit::Percent)
                widths.append(QTextLength(QTextLength::PercentageLength, cell.width / 50.0));
            else if (cell.widthUnit == WidthUnit::Auto)
                widths.append(QTextLength());
            else
                widths.append(
                    QTextLength(QTextLength::FixedLength, std::max(cell.right - left, 0) / twipsPerPixel));
            left = cell.right;
        }
        if (!m_row.cells.empty())
            format.setColumnWidthConstraints(widths);
        if (m_row.widthUnit == WidthUnit::Percent && m_row.width > 0)
            format.setWidth(QTextLength(QTextLength::PercentageLength, m_row.width / 50.0));
        else if (m_row.widthUnit == WidthUnit::Twips && m_row.width > 0)
            format.setWidth(QTextLength(QTextLength::FixedLength, m_row.width / twipsPerPixel));
        m_table = m_cursor.insertTable(1, columns, format);
        m_tableRow = 0;
        m_tableColumn = 0;
    } else if (m_rowEnded) {
        flushText();
        m_table->appendRows(1);
        ++m_tableRow;
        m_tableColumn = 0;
        if (int(m_row.cells.size()) > m_table->columns())
            m_table->appendColumns(int(m_row.cells.size()) - m_table->columns());
    } else if (m_cellEnded) {
        flushText();
        if (m_tableColumn + 1 >= m_table->columns()) {
            if (m_table->columns() >= maxTableColumns) {
                // More cells than a row can have: the rest joins the last one.
                m_cellEnded = false;
                m_paragraphPending = true;
                return;
            }
            m_table->appendColumns(1);
        }
        ++m_tableColumn;
    } else {
        return;
    }
    if (m_tableColumn == 0) { // the row's cells take their definitions
        recordMerges();
        for (int column = 0; column < std::min(int(m_row.cells.size()), m_table->columns()); ++column) {
            const CellDefinition &cell = m_row.cells[column];
            QTextTableCellFormat format;
            if (cell.vertical & Qt::AlignVCenter)
                format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            else if (cell.vertical & Qt::AlignBottom)
                format.setVerticalAlignment(QTextCharFormat::AlignBottom);
            if (cell.background > 0 && cell.background < m_colours.size()
                && m_colours.at(cell.background).isValid())
                format.setBackground(m_colours.at(cell.background));
            if (format.propertyCount() > 0)
                m_table->cellAt(m_tableRow, column).setFormat(format);
        }
    }
    m_cellEnded = false;
    m_rowEnded = false;
    m_cursor.setPosition(m_table->cellAt(m_tableRow, m_tableColumn).firstPosition());
    // The document makes cells without a font: each takes the one in force, kept when its text is deleted.
    // Merged, as the cell's own background and alignment are kept in the same format.
    if (top().destination == Destination::Text) {
        takeRunFormat();
        m_cursor.mergeBlockCharFormat(m_pendingFormat);
    }
    m_paragraphPending = false;
    m_paragraphHasContent = false;
    m_lastFormatApplied = false;
}

void Parser::endCell()
{
    if (!m_table && !top().paragraph.inTable) {
        text(QStringLiteral("\t")); // a cell mark outside any table
        return;
    }
    enterCell();
    startParagraph();
    applyParagraphFormat();
    flushText();
    keepEmptyParagraphFormat();
    m_cellEnded = true;
    m_paragraphPending = false;
    m_paragraphHasContent = false;
}

void Parser::endRow()
{
    if (!m_table && !top().paragraph.inTable) {
        endParagraph();
        return;
    }
    if (!m_table || (!m_cellEnded && !m_rowEnded && (m_paragraphHasContent || m_paragraphPending)))
        endCell(); // content after the row's last cell mark
    m_rowEnded = true;
    m_cellEnded = false;
}

// Merged cells are merged once the table is complete: merging moves the cells' content.
void Parser::recordMerges()
{
    const int columns = std::min(int(m_row.cells.size()), m_table->columns());
    m_columnMergeStart.resize(size_t(std::max(columns, int(m_columnMergeStart.size()))), -1);
    const auto key = [](int row, int column) { return quint64(quint32(row)) << 32 | quint32(column); };
    int rowMergeStart = -1; // the column of the merged cell going along the row
    quint64 rowMergeKey = 0;
    for (int column = 0; column < columns; ++column) {
        const CellDefinition &cell = m_row.cells[column];
        if (cell.rowMerged && rowMergeStart >= 0) {
            QPair<int, int> &span = m_merges[rowMergeKey];
            span.second = std::max(span.second, column - rowMergeStart + 1);
            continue; // part of the merged cell to its left, whose merge down the column covers it
        }
        int &start = m_columnMergeStart[column];
        if (cell.firstOfColumnMerge)
            start = m_tableRow;
        else if (!cell.columnMerged)
            start = -1;
        const quint64 cellKey = key(start >= 0 ? start : m_tableRow, column);
        rowMergeStart = cell.firstOfRowMerge ? column : -1;
        rowMergeKey = cellKey;
        if (start >= 0 || rowMergeStart >= 0) {
            QPair<int, int> &span = m_merges[cellKey];
            span.first = start >= 0 ? m_tableRow - start + 1 : 1;
            span.second = std::max(span.second, 1);
        }
    }
}

void Parser::leaveTable()
{
    flushText();
    for (auto merge = m_merges.cbegin(); merge != m_merges.cend(); ++merge) {
        const auto [rows, columns] = merge.value();
        if (rows > 1 || columns > 1)
            m_table->mergeCells(int(merge.key() >> 32), int(merge.key() & 0xFFFFFFFF), rows, columns);
    }
    m_merges.clear();
    m_columnMergeStart.clear();
    m_cursor.setPosition(m_table->lastPosition());
    m_cursor.movePosition(QTextCursor::NextBlock);
    // The block after the table is what was left of the one before it: it begins plain.
    if (m_cursor.blockFormat() != QTextBlockFormat())
        m_cursor.setBlockFormat(QTextBlockFormat());
    m_table = nullptr;
    m_cellEnded = false;
    m_rowEnded = false;
    m_paragraphPending = false;
    m_paragraphHasContent = false;
    m_lastFormatApplied = false;
    m_list = nullptr;
}

void Parser::insertPicture()
{
    const Picture picture = std::exchange(m_picture, Picture());
    const QImage image = pictureImage(picture);
    if (image.isNull()
        || (top().destination != Destination::Text && top().destination != Destination::ShapePicture))
        return;
    const QUrl name(QStringLiteral("rtfimage:%1").arg(++m_pictureCount));
    m_document.addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    // A picture shown at its own size keeps no size of its own, as one inserted in an editor.
    if (picture.goalWidth > 0 || picture.scaleX != 100) {
        const double width = picture.goalWidth > 0 ? picture.goalWidth / twipsPerPixel : image.width();
        format.setWidth(width * picture.scaleX / 100.0);
    }
    if (picture.goalHeight > 0 || picture.scaleY != 100) {
        const double height = picture.goalHeight > 0 ? picture.goalHeight / twipsPerPixel : image.height();
        format.setHeight(height * picture.scaleY / 100.0);
    }
    if (!top().link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(top().link);
    }
    if (m_table || top().paragraph.inTable)
        placeInTable();
    startParagraph();
    flushText();
    m_cursor.insertImage(format);
    m_paragraphHasContent = true;
    if (m_shapeDepth > 0)
        m_shapePictureRead = true;
}

void Parser::finish()
{
    // Input cut short inside a picture: what arrived of it still shows.
    if (top().destination == Destination::Picture) {
        while (m_stack.size() > 1 && top().destination == Destination::Picture)
            m_stack.pop_back();
        insertPicture();
    }
    if (!m_paragraphPending && m_paragraphHasContent)
        applyParagraphFormat();
    flushText();
    if (m_table)
        leaveTable();
    readFootnotes();
    m_cursor.endEditBlock();
}

// Footnotes follow the document's text, each in paragraphs of its own that begin with its mark.
void Parser::readFootnotes()
{
    if (m_footnotes.empty())
        return;
    if (m_table)
        leaveTable();
    if (m_paragraphHasContent)
        m_paragraphPending = true;
    const qsizetype base = qsizetype(m_stack.size());
    for (const Footnote &note : m_footnotes) {
        GroupState state = note.state;
        state.paragraph = ParagraphState();
        state.link.clear();
        state.footnoteMark = 0;
        m_stack.push_back(state);
        m_tokens = RtfTokenizer(note.body);
        m_footnote = note.number;
        m_fields.clear();
        m_excessDepth = 0;
        m_fallbackLeft = 0;
        m_ignorable = false;
        m_finished = false;
        while (!m_finished) {
            const Token next = m_tokens.next();
            if (next.type == TokenType::End)
                break;
            token(next);
        }
        while (qsizetype(m_stack.size()) > base + 1 && top().destination == Destination::Picture)
            m_stack.pop_back();
        if (m_table)
            leaveTable();
        if (!m_paragraphPending && m_paragraphHasContent)
            applyParagraphFormat();
        if (m_paragraphHasContent)
            m_paragraphPending = true;
        m_stack.resize(size_t(base));
    }
    m_footnote = 0;
    flushText();
}

} // namespace

namespace {

void setPlainText(QString text, QTextDocument &document)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    document.setPlainText(text);
}

} // namespace

void RtfReader::read(QByteArrayView input, QTextDocument &document)
{
    document.clear();
    if (!isRtf(input)) {
        setPlainText(TextFile::decode(input.toByteArray()), document);
        return;
    }
    // Reading is no step to undo, and one edit block spares the cursor a layout after every insertion.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    Parser(input, document).run();
    document.setUndoRedoEnabled(undo);
}

void RtfReader::read(QStringView input, QTextDocument &document)
{
    if (!input.trimmed().startsWith(u"{\\rtf")) {
        document.clear();
        setPlainText(input.toString(), document);
        return;
    }
    QByteArray bytes;
    bytes.reserve(input.size());
    for (const QChar ch : input) {
        const int byte = RtfCodePage::encode1252(ch.unicode());
        if (byte >= 0)
            bytes += char(byte);
        else
            bytes += "\\u" + QByteArray::number(qint16(ch.unicode())) + "\\'3f";
    }
    read(bytes, document);
}

bool RtfReader::isRtf(QByteArrayView input)
{
    qsizetype i = 0;
    while (i < input.size() && (input[i] == ' ' || input[i] == '\t' || input[i] == '\r' || input[i] == '\n'))
        ++i;
    return input.sliced(i).startsWith("{\\rtf");
}
