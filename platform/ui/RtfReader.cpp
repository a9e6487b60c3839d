/*
 * Reads RTF bytes or text into a QTextDocument, or sets the document's plain text when the input
 * does not begin with "{\rtf" after whitespace. Parser takes tokens from RtfTokenizer one at a
 * time and looks up each control word in a static table. It routes the word by the current group's
 * destination to the handlers for document, character, paragraph, picture, font table or colour
 * table state. Every brace pushes a copy of the group state, and the matching close pops it, so
 * formatting set inside a group ends with that group. Text is decoded through the current font's
 * code page and gathered into a pending run, which is inserted only when its format changes or
 * when a block format or picture needs the cursor. finish must run last: it inserts a picture cut
 * short, formats the last paragraph and flushes the run.
 */
#include "platform/ui/RtfReader.h"

#include "platform/sys/TextFile.h"

#include "platform/ui/PictureBlob.h"
#include "platform/ui/RtfCharFormat.h"
#include "platform/ui/RtfCodePage.h"
#include "platform/ui/RtfTokenizer.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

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
// Bound for picture sides in pixels. Every \picw and \pich value is clamped to it.
constexpr int maxPictureSide = 32767;
// The same bound expressed in twips at 15 twips per pixel: 32767 × 15 = 491505.
constexpr int maxPictureTwips = maxPictureSide * 15;
// Font size cap in half points. 3276 half points is 1638 points.
constexpr int maxHalfPoints = 3276;

// Where the text and control words of the current group go. Each group inherits the destination of
// its parent until a destination word changes it.
enum class Destination { Text, FontTable, ColorTable, FieldInstruction, Picture, ParagraphNumbering };

// Paragraph settings. They are kept per group and applied to a block only when that paragraph
// ends.
struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    // ListStyleUndefined marks a paragraph that is not a list item.
    QTextListFormat::Style list = QTextListFormat::ListStyleUndefined;
    QTextListFormat::Style numbering = QTextListFormat::ListDecimal; // the style \pnlvlbody takes
};

// All state that a closing brace restores. beginGroup copies the whole struct onto the stack.
struct GroupState
{
    RtfCharFormat chars;
    ParagraphState paragraph;
    Destination destination = Destination::Text;
    int fallbackSkip = 1; // \uc: characters that stand in for each \u
    QString link;         // target of the hyperlink field whose result this is
};

// One font table entry, keyed by its \f number in m_fonts. codePage stays null until codePage()
// first needs it and caches it here.
struct Font
{
    QString name;
    int charset = 0;
    const RtfCodePage *codePage = nullptr;
};

// Other covers metafiles and pictures that name no kind. pictureImage gives a null image for
// Other, so such a picture is never inserted.
enum class PictureKind { Other, Blip, DeviceIndependent, DeviceDependent };

// The picture being read. It is reset by \pict and consumed by insertPicture.
struct Picture
{
    PictureKind kind = PictureKind::Other;
    QByteArray data;
    int nibble = -1; // the first hex digit of a byte still waiting for its second
    int width = 0;   // \picw, \pich: pixels of a bitmap
    int height = 0;
    int goalWidth = 0; // \picwgoal, \pichgoal: shown size in twips
    int goalHeight = 0;
    // Percentages, where 100 means unscaled. pictureWord clamps them to 1..1000.
    int scaleX = 100;
    int scaleY = 100;
    // deviceDependentBitmap accepts only 1, 24 or 32.
    int bitsPerPixel = 1;
    // Zero means the row stride is derived from width and bits per pixel.
    int bytesPerLine = 0;
};

// An open \field. depth is the stack size at the moment \field was read, and leaveGroup drops the
// field once the stack shrinks below that depth.
struct Field
{
    qsizetype depth = 0;
    QString instruction;
};

// The handling category of a control word. One category can cover many spellings, for example all
// underline variants.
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
    ReadDestination, // a destination whose content is shown: shape pictures, object results
    SkipDestination  // a destination whose content never shows
};

struct WordInfo
{
    Word word = Word::Unknown;
    int value = 0; // the character, code page or list style the word stands for
};

// The word table is built once on first call. Its keys view string literals, so they stay valid
// for the program's life. value() gives {Unknown, 0} for any word not listed.
const QHash<QByteArrayView, WordInfo> &wordTable()
{
    static const QHash<QByteArrayView, WordInfo> table = [] {
        QHash<QByteArrayView, WordInfo> words;
        const auto add = [&words](std::initializer_list<const char *> names, Word word, int value = 0) {
            for (const char *name : names)
                words.insert(QByteArrayView(name), { word, value });
        };
        // Table cells become tabs, so table rows come out as tab-separated lines.
        add({ "tab", "cell", "nestcell" }, Word::Character, u'\t');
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
        // Section, page and row breaks all just end a paragraph.
        add({ "par", "sect", "page", "row" }, Word::Paragraph);
        add({ "u" }, Word::Unicode);
        add({ "uc" }, Word::FallbackSkip);
        add({ "ansicpg" }, Word::AnsiCodePage);
        // These set the document code page directly. \ansicpg can later override it with an
        // explicit number.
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
        // \ls is read as a bulleted item whatever list it names.
        add({ "pnlvlblt", "ls" }, Word::Bullets);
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
        // Metafile kinds set the picture kind back to Other, so those pictures are read but not
        // shown.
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
        // The groups of these words are read as ordinary text, so a shape's picture or an object's
        // result appears in the document.
        add({ "shppict", "result", "shprslt" }, Word::ReadDestination);
        // The whole group of each of these words is skipped through skipGroup, with or without \*.
        add({ "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart", "buptim",
                "colorschememapping", "comment", "creatim", "datastore", "docvar", "doccomm", "filetbl",
                "fldtype", "footer", "footerf", "footerl", "footerr", "footnote", "generator", "header",
                "headerf", "headerl", "headerr", "info", "keywords", "latentstyles", "listoverridetable",
                "listtable", "nonshppict", "objclass", "objdata", "objname", "operator", "pgdsctbl", "pntext",
                "pntxta", "pntxtb", "printim", "private", "revtbl", "revtim", "rsidtbl", "stylesheet",
                "subject", "tc", "template", "themedata", "title", "txe", "userprops", "xe", "xmlnstbl" },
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
    // Skips spaces, then reads either a quoted argument up to the closing quote, or to the end if
    // the quote is unclosed, or else a bare run up to whitespace. Afterwards i points past the
    // argument.
    const auto readArgument = [&]() {
        while (i < size && text.at(i).isSpace())
            ++i;
        QString argument;
        if (i < size && text.at(i) == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? size : close;
            argument = text.mid(i + 1, end - i - 1);
            // When the quote is unclosed, end is size, so i becomes size + 1 and every loop
            // condition then fails.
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
        // A backslash switch: \l takes the anchor, \o and \t consume an argument that is
        // discarded, and any other switch consumes only its two characters.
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
        // Only the first bare or quoted argument becomes the URL. Later ones are ignored.
        if (url.isEmpty())
            url = argument;
    }
    if (!anchor.isEmpty())
        return url + u'#' + anchor;
    return url;
}

// Replaces halves of surrogate pairs that stand alone, which a document cannot hold.
void repairSurrogates(QString &text)
{
    // Writes in place through data(). A valid high-low pair is stepped over as a whole, while a
    // lone high or low half becomes U+FFFD.
    const qsizetype size = text.size();
    QChar *data = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i].isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (data[i].isSurrogate())
            data[i] = QChar::ReplacementCharacter;
    }
}

// A \wbitmap picture. Data that begins with a BMP file header goes to PictureBlob; otherwise the
// bytes are raw rows sized by \picw, \pich, \picbpp and \picwbwidth.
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
    // Bytes of pixels per row, rounded up. Width 10 at 1 bpp gives (10 + 7) / 8 = 2; width 3 at 24
    // bpp gives 9.
    const qsizetype rowBytes = (qsizetype(width) * picture.bitsPerPixel + 7) / 8;
    // Without \picwbwidth, rows are padded to an even length, so 9 bytes become a stride of 10.
    const qsizetype stride = picture.bytesPerLine > 0 ? picture.bytesPerLine : (rowBytes + 1) / 2 * 2;
    // The data must hold every full row, stride × height bytes. Shorter data gives no image.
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

// Chooses the decoder by kind. DIB data is converted by PictureBlob::bmpFromDib and then read as a
// BMP.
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

// A single-use reader: read constructs one per document and calls run once.
class Parser
{
public:
    Parser(QByteArrayView input, QTextDocument &document)
        : m_tokens(input)
        , m_document(document)
        , m_cursor(&document)
    {
        // The bottom state sits below the document's own group. leaveGroup never pops it or the
        // document group's state, so the stack is never empty.
        m_stack.emplace_back();
    }

    void run();

private:
    GroupState &top() { return m_stack.back(); }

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
    void controlSymbol(unsigned char symbol);
    void unicode(int code);
    void textBytes(QByteArrayView bytes);
    void text(const QString &text);
    bool beginRun();
    void pictureData(QByteArrayView bytes, bool hex);

    void setDocumentCodePage(int codePage);
    const RtfCodePage &codePage();
    QTextCharFormat charFormat() const;
    void startParagraph();
    void endParagraph();
    void applyParagraphFormat();
    void flushText();
    void insertPicture();
    void finish();

    RtfTokenizer m_tokens;
    QTextDocument &m_document;
    QTextCursor m_cursor;
    std::vector<GroupState> m_stack;
    // Braces opened past maxGroupDepth that got no stack entry. Closing braces use these up before
    // any state is popped.
    int m_excessDepth = 0;
    bool m_finished = false;
    bool m_ignorable = false; // the last token was \*
    int m_fallbackLeft = 0;

    int m_documentCodePage = 0;
    const RtfCodePage *m_documentPage = nullptr; // the page of m_documentCodePage
    // Stays -1 until \deff, so the lookups in codePage and charFormat then find no font.
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_tableFont = -1; // the font table entry being read
    // Indexed by \cf. Entries come from each ';' in the colour table, and an entry with no
    // components is an invalid QColor.
    QList<QColor> m_colours;
    // -1 means the colour entry being read has not set that component yet.
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
    // The open fields, innermost last. Only the innermost one's instruction is used by \fldrslt.
    std::vector<Field> m_fields;
    Picture m_picture;
    // Numbers the image resources so that each picture gets its own name.
    int m_pictureCount = 0;

    QString m_pending; // text not yet inserted, all in one format
    // The chars and link that produced m_pendingFormat. beginRun flushes the run whenever the
    // current group's values differ from these.
    RtfCharFormat m_pendingChars;
    QString m_pendingLink;
    QTextCharFormat m_pendingFormat;
    bool m_pendingFormatValid = false;
    bool m_paragraphPending = false; // a paragraph ended; the next one begins with its first content
    // Set when text or a picture enters the paragraph and cleared at each paragraph end. finish
    // checks it to decide whether the last paragraph still needs its format.
    bool m_paragraphHasContent = false;
    QTextBlockFormat m_lastBlockFormat;
    bool m_lastFormatApplied = false; // the current block has m_lastBlockFormat
    // The list the previous list item joined. A following item of the same style is added to it.
    QTextList *m_list = nullptr;
};

void Parser::run()
{
    // Until \ansi, \mac or \ansicpg appears, bytes decode as code page 1252.
    setDocumentCodePage(1252);
    // The edit block opened here is closed in finish.
    m_cursor.beginEditBlock();
    while (!m_finished) {
        const Token token = m_tokens.next();
        if (token.type == TokenType::End)
            break;
        // \* affects only the token right after it, so the flag is cleared for every token.
        const bool ignorable = std::exchange(m_ignorable, false);
        if (m_fallbackLeft > 0) {
            // The characters that stand in for a \u character are dropped; a group boundary ends them.
            if (token.type == TokenType::Text) {
                // With two fallback characters left and a text token "abcd", "ab" is dropped and
                // "cd" is decoded as text.
                const qsizetype used = std::min<qsizetype>(m_fallbackLeft, token.text.size());
                m_fallbackLeft -= int(used);
                if (used < token.text.size())
                    textBytes(token.text.sliced(used));
                continue;
            }
            if (token.type != TokenType::GroupStart && token.type != TokenType::GroupEnd) {
                --m_fallbackLeft;
                continue;
            }
            // A brace cancels what remains of the fallback and is then handled as usual.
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
            // Destination words take effect whether or not \* comes before them.
            if (destination(info))
                break;
            // A \*-marked word that is not a destination handled here skips the rest of its group.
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
            // A \'hh byte is decoded like one byte of plain text.
            textBytes(QByteArrayView(reinterpret_cast<const char *>(&token.symbol), 1));
            break;
        case TokenType::Text:
            textBytes(token.text);
            break;
        // Binary data outside a picture is dropped.
        case TokenType::Binary:
            if (top().destination == Destination::Picture)
                pictureData(token.text, false);
            break;
        case TokenType::End:
            break;
        }
    }
    finish();
}

void Parser::beginGroup()
{
    // Such a brace is counted, so that its closing brace is matched without popping any state.
    if (m_stack.size() >= maxGroupDepth) {
        ++m_excessDepth;
        return;
    }
    // The new group starts from a copy of its parent's formatting and destination.
    m_stack.push_back(m_stack.back());
}

void Parser::endGroup()
{
    const std::optional<GroupState> ending = leaveGroup();
    if (!ending)
        return;
    // A picture is inserted only when the outermost \pict group closes. A subgroup inside the
    // picture closes into a Picture destination and inserts nothing.
    if (ending->destination == Destination::Picture && top().destination != Destination::Picture)
        insertPicture();
    // The list style read inside {\pn …} is the only state carried out of that group into its
    // parent.
    if (ending->destination == Destination::ParagraphNumbering)
        top().paragraph.list = ending->paragraph.list;
}

void Parser::skipGroup()
{
    // run never sees this group's closing brace, so leaveGroup pops the group's state here.
    // endGroup's picture and list handling is bypassed.
    m_tokens.skipGroup();
    leaveGroup();
}

// Drops the current group's state and the fields it held open. Empty when no state was left: the group
// lay beyond the depth bound, or it was the document's own, whose closing ends the reading.
std::optional<GroupState> Parser::leaveGroup()
{
    // The closing brace belongs to a group beyond the depth bound, which pushed no state.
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
    // Example: \field read at stack size 3 records depth 3. When that group closes the stack drops
    // to 2, and the field is dropped. When an inner \fldrslt group at 4 closes to 3, the field is
    // kept.
    while (!m_fields.empty() && m_fields.back().depth > qsizetype(m_stack.size()))
        m_fields.pop_back();
    return left;
}

// Returns true when the word set or changed a destination. The change goes to the current group,
// which is the group the word opens.
bool Parser::destination(const WordInfo &info)
{
    GroupState &state = top();
    switch (info.word) {
    case Word::FontTable:
        state.destination = Destination::FontTable;
        return true;
    case Word::ColourTable:
        state.destination = Destination::ColorTable;
        return true;
    case Word::PictureGroup:
        state.destination = Destination::Picture;
        // Resetting the picture here lets a new \pict start with default sizes and no data.
        m_picture = Picture();
        return true;
    case Word::FieldGroup:
        // Records the current stack size as the field's depth, for leaveGroup.
        m_fields.push_back({ qsizetype(m_stack.size()), QString() });
        return true;
    case Word::FieldInstruction:
        state.destination = Destination::FieldInstruction;
        return true;
    case Word::FieldResult:
        // The field result is shown as normal text. Its link comes from the instruction that
        // text() gathered while the destination was FieldInstruction, and it ends when the result
        // group closes.
        state.destination = Destination::Text;
        if (!m_fields.empty())
            state.link = hyperlinkTarget(m_fields.back().instruction);
        return true;
    case Word::ParagraphNumbering:
        state.destination = Destination::ParagraphNumbering;
        return true;
    case Word::ReadDestination:
        state.destination = Destination::Text;
        return true;
    case Word::SkipDestination:
        skipGroup();
        return true;
    default:
        return false;
    }
}

// Each destination accepts only its own words. Any other word in it is ignored.
void Parser::controlWord(const WordInfo &info, const Token &token)
{
    switch (top().destination) {
    case Destination::FontTable:
        // \fN starts a new, empty entry that receives the charset and name that follow. Negative
        // numbers start none.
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
        // Each component is clamped to 0..255. The entry is closed by the next ';' in textBytes.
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
    case Destination::Text:
    case Destination::FieldInstruction:
        // Both destinations pass a word to all three handlers, so formatting words inside a field
        // instruction still change the group's state. Each handler ignores words that are not its
        // own.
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
        // A \par inside a field instruction ends no paragraph.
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
        // Only 1..65535 is accepted, and any other \ansicpg value leaves the code page unchanged.
        if (token.parameter > 0 && token.parameter < 65536)
            setDocumentCodePage(token.parameter);
        break;
    case Word::CodePage:
        setDocumentCodePage(info.value);
        break;
    case Word::DefaultFont:
        m_defaultFont = token.parameter;
        break;
    default:
        break;
    }
}

void Parser::characterWord(const WordInfo &info, const Token &token)
{
    RtfCharFormat &chars = top().chars;
    // A word without a parameter, or with a nonzero one, turns the property on. \b0 turns bold
    // off.
    const bool on = !token.hasParameter || token.parameter != 0;
    switch (info.word) {
    case Word::Plain:
        // \plain resets every character property to RtfCharFormat's defaults.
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
        // \fs0 and negative sizes are ignored. \fs24 becomes 12 points in charFormat.
        if (token.parameter > 0)
            chars.halfPoints = std::min(token.parameter, maxHalfPoints);
        break;
    case Word::Colour:
        // The index is checked only when charFormat reads the colour table.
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
    default:
        break;
    }
}

void Parser::paragraphWord(const WordInfo &info, const Token &token)
{
    ParagraphState &paragraph = top().paragraph;
    switch (info.word) {
    case Word::ParagraphDefault:
        // \pard also clears the list and the numbering style.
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
        // Indents are kept in twips and converted to pixels in applyParagraphFormat.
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
    case Word::NumberStyle:
        // The numbering style may come before or after \pnlvlbody. Either order yields a list in
        // that style, while a bullet list keeps its disc.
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
        // Not clamped. deviceDependentBitmap rejects any value other than 1, 24 or 32.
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
    // Negative values map back to unsigned 16-bit, so -4064 becomes 61472.
    if (code < 0)
        code += 0x10000;
    if (code < 0 || code > 0xFFFF)
        text(QString(QChar(QChar::ReplacementCharacter)));
    else if (code >= 0x20 || code == u'\t')
        text(QString(QChar(char16_t(code))));
    // The fallback count is set even when the character itself was dropped.
    m_fallbackLeft = top().fallbackSkip;
}

void Parser::controlSymbol(unsigned char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes go through textBytes, so the current destination handles
        // them as it would any text byte.
        textBytes(QByteArrayView(reinterpret_cast<const char *>(&symbol), 1));
        break;
    case '~':
        text(QStringLiteral("\u00A0"));
        break;
    case '_':
        // \_ is a non-breaking hyphen.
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
}

const RtfCodePage &Parser::codePage()
{
    // The current group's \f, or the \deff font when the group has none. A font missing from the
    // table falls back to the document code page.
    const int index = top().chars.font >= 0 ? top().chars.font : m_defaultFont;
    const auto font = m_fonts.find(index);
    if (font == m_fonts.end())
        return *m_documentPage;
    // The page is worked out from the charset and the document code page in force at the first
    // lookup, and then cached in the font entry.
    if (!font->codePage)
        font->codePage
            = &RtfCodePage::forCodePage(RtfCodePage::codePageOfCharset(font->charset, m_documentCodePage));
    return *font->codePage;
}

void Parser::textBytes(QByteArrayView bytes)
{
    const Destination destination = top().destination;
    if (destination == Destination::Picture) {
        pictureData(bytes, true);
        return;
    }
    if (destination == Destination::ColorTable) {
        // Each ';' closes one colour entry, and other bytes such as spaces are ignored. "\red255;"
        // appends QColor(255, 0, 0), while a lone ";" appends an invalid colour.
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
    // The text of {\pn …} groups is not shown.
    if (destination == Destination::ParagraphNumbering)
        return;
    if (destination == Destination::Text) {
        // The hot path: decoded straight into the pending run.
        if (!beginRun())
            return;
        const RtfCodePage &page = codePage();
        const qsizetype start = m_pending.size();
        // Grows the buffer by one character per byte, the most that can be written, and truncates
        // it after the control characters are dropped.
        m_pending.resize(start + bytes.size());
        QChar *out = m_pending.data() + start;
        for (const char c : bytes) {
            // Each byte maps to one character on its own through the current font's page.
            const QChar ch = page.decode(static_cast<unsigned char>(c));
            if (ch.unicode() >= 0x20 || ch == u'\t')
                *out++ = ch;
        }
        m_pending.truncate(out - m_pending.constData());
        return;
    }
    // The field instruction and font table destinations decode with the document page and go
    // through text().
    QString decoded;
    decoded.reserve(bytes.size());
    for (const char c : bytes)
        decoded += m_documentPage->decode(static_cast<unsigned char>(c));
    text(decoded);
}

bool Parser::beginRun()
{
    const GroupState &state = top();
    // No run starts for hidden text, a non-text destination, or text outside the document's group.
    if (state.destination != Destination::Text || state.chars.hidden || m_stack.size() < 2)
        return false; // hidden text, or text outside the document's group
    // The pending paragraph separator is added before the format check, so it is inserted with the
    // previous run's format at the end of the previous block.
    startParagraph();
    if (!m_pendingFormatValid || state.chars != m_pendingChars || state.link != m_pendingLink) {
        flushText();
        m_pendingChars = state.chars;
        m_pendingLink = state.link;
        // charFormat reads m_pendingChars and m_pendingLink, so it must run after they are
        // assigned.
        m_pendingFormat = charFormat();
        m_pendingFormatValid = true;
    }
    m_paragraphHasContent = true;
    return true;
}

void Parser::text(const QString &text)
{
    switch (top().destination) {
    case Destination::Text:
        // An empty string neither starts a paragraph nor marks it as having content.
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
        // The name ends at ';'. Any text after it in the same piece is dropped, and later text is
        // ignored until the next \f.
        const qsizetype end = text.indexOf(u';');
        font->name += end < 0 ? text : text.left(end);
        if (end >= 0)
            m_tableFont = -1; // the entry is complete
        return;
    }
    default:
        return;
    }
}

void Parser::pictureData(QByteArrayView bytes, bool hex)
{
    if (!hex) {
        // Binary data from \bin is appended as it stands.
        m_picture.data.append(bytes);
        return;
    }
    m_picture.data.reserve(m_picture.data.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const int digit = RtfTokenizer::hexValue(c);
        // Whitespace and any other non-hex character is skipped between digits.
        if (digit < 0)
            continue;
        // A digit left over from an odd-length piece waits in nibble, so a byte split between
        // tokens is still joined: "4" then "1" gives 0x41.
        if (m_picture.nibble < 0) {
            m_picture.nibble = digit;
        } else {
            m_picture.data.append(char(m_picture.nibble * 16 + digit));
            m_picture.nibble = -1;
        }
    }
}

QTextCharFormat Parser::charFormat() const
{
    const RtfCharFormat &chars = m_pendingChars;
    QTextCharFormat format;
    // Uses the same font choice as codePage: the run's \f, or else \deff.
    const auto font = m_fonts.constFind(chars.font >= 0 ? chars.font : m_defaultFont);
    if (font != m_fonts.constEnd() && !font->name.trimmed().isEmpty())
        format.setFontFamilies({ font->name.trimmed() });
    // The point size is always set, from halfPoints / 2.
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
    // Colour 0 and invalid entries leave the document's default text colour.
    if (chars.colour > 0 && chars.colour < m_colours.size() && m_colours.at(chars.colour).isValid())
        format.setForeground(m_colours.at(chars.colour));
    if (!m_pendingLink.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(m_pendingLink);
    }
    return format;
}

void Parser::flushText()
{
    if (m_pending.isEmpty())
        return;
    repairSurrogates(m_pending);
    m_cursor.insertText(m_pending, m_pendingFormat);
    m_pending.resize(0); // keeps the buffer for the next run
}

// A new paragraph's mark rides along with the pending text: the document makes a block of it with the format
// of the block before, so paragraphs of one layout cost no call of their own.
void Parser::startParagraph()
{
    // Nothing happens unless a previous endParagraph left a separator waiting.
    if (!m_paragraphPending)
        return;
    m_paragraphPending = false;
    m_pending += QChar::ParagraphSeparator;
}

void Parser::endParagraph()
{
    // If the previous paragraph was empty, its waiting separator is added now, so consecutive \par
    // words yield empty blocks.
    startParagraph();
    // The format goes to the block that holds the cursor. That is the paragraph now ending,
    // because its separator is left waiting in m_paragraphPending.
    applyParagraphFormat();
    m_paragraphPending = true;
    m_paragraphHasContent = false;
}

void Parser::applyParagraphFormat()
{
    const ParagraphState &paragraph = top().paragraph;
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    const bool listItem = paragraph.list != QTextListFormat::ListStyleUndefined;
    if (!listItem) { // a list item's indents only make room for its bullet
        if (paragraph.leftIndent != 0)
            format.setLeftMargin(paragraph.leftIndent / twipsPerPixel);
        if (paragraph.rightIndent != 0)
            format.setRightMargin(paragraph.rightIndent / twipsPerPixel);
        if (paragraph.firstIndent != 0)
            format.setTextIndent(paragraph.firstIndent / twipsPerPixel);
    }
    // The current block already has the last format unless it is a list item or the first block.
    if (!listItem && m_lastFormatApplied && format == m_lastBlockFormat) {
        // A paragraph that is not a list item ends the list, so a later item starts a new one.
        m_list = nullptr;
        return;
    }
    // The pending text is flushed first, so that it lies in the block that receives this format.
    flushText();
    // Setting an equal format is skipped.
    if (m_cursor.blockFormat() != format)
        m_cursor.setBlockFormat(format);
    m_lastBlockFormat = format;
    m_lastFormatApplied = !listItem; // the block after a list item would inherit its list
    if (!listItem) {
        m_list = nullptr;
    } else if (m_list && m_list->format().style() == paragraph.list) {
        m_list->add(m_cursor.block());
    } else {
        m_list = m_cursor.createList(paragraph.list);
    }
}

void Parser::insertPicture()
{
    // m_picture is left reset, so a later call finds no data and inserts nothing.
    const Picture picture = std::exchange(m_picture, Picture());
    const QImage image = pictureImage(picture);
    // Pictures that fail to decode, or that close into a destination other than Text, are
    // discarded.
    if (image.isNull() || top().destination != Destination::Text)
        return;
    // Named "rtfimage:" plus a running number, unique within one read.
    const QUrl name(QStringLiteral("rtfimage:%1").arg(++m_pictureCount));
    m_document.addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    // A picture shown at its own size keeps no size of its own, as one inserted in an editor.
    if (picture.goalWidth > 0 || picture.scaleX != 100) {
        // \picwgoal1440 \picscalex50 gives 1440 / 15 = 96 pixels, then 96 × 50 / 100 = 48 pixels.
        // Without a goal width, the image's own width is scaled.
        const double width = picture.goalWidth > 0 ? picture.goalWidth / twipsPerPixel : image.width();
        format.setWidth(width * picture.scaleX / 100.0);
    }
    if (picture.goalHeight > 0 || picture.scaleY != 100) {
        const double height = picture.goalHeight > 0 ? picture.goalHeight / twipsPerPixel : image.height();
        format.setHeight(height * picture.scaleY / 100.0);
    }
    // A picture inside a hyperlink field result becomes a link as well.
    if (!top().link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(top().link);
    }
    // The image follows the same order as text: the waiting separator, then the pending run, then
    // the image at the cursor.
    startParagraph();
    flushText();
    m_cursor.insertImage(format);
    m_paragraphHasContent = true;
}

void Parser::finish()
{
    // Input cut short inside a picture: what arrived of it still shows.
    if (top().destination == Destination::Picture) {
        // Pops the unfinished picture's groups so that insertPicture checks the enclosing
        // destination. It stops at the bottom state.
        while (m_stack.size() > 1 && top().destination == Destination::Picture)
            m_stack.pop_back();
        insertPicture();
    }
    // A last paragraph with no closing \par gets its format here. After a closing \par the waiting
    // separator is never inserted, so no empty block is left at the end.
    if (!m_paragraphPending && m_paragraphHasContent)
        applyParagraphFormat();
    flushText();
    // Ends the edit block begun in run.
    m_cursor.endEditBlock();
}

} // namespace

namespace {

void setPlainText(QString text, QTextDocument &document)
{
    // CRLF is replaced first. Otherwise each CRLF would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    document.setPlainText(text);
}

} // namespace

void RtfReader::read(QByteArrayView input, QTextDocument &document)
{
    // The document is cleared on both paths, so old content never remains.
    document.clear();
    if (!isRtf(input)) {
        // TextFile::decode turns bytes that are not RTF into a string for plain text.
        setPlainText(TextFile::decode(input.toByteArray()), document);
        return;
    }
    // Reading is no step to undo, and one edit block spares the cursor a layout after every insertion.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // The previous undo setting is restored once the parser has finished.
    Parser(input, document).run();
    document.setUndoRedoEnabled(undo);
}

void RtfReader::read(QStringView input, QTextDocument &document)
{
    // Only the leading whitespace is trimmed before the check for "{\rtf".
    if (!input.trimmed().startsWith(u"{\\rtf")) {
        document.clear();
        setPlainText(input.toString(), document);
        return;
    }
    // The text is turned back into bytes so that the byte parser handles both inputs. Characters
    // that code page 1252 can hold become single bytes.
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
    // Only spaces, tabs, CR and LF are skipped, so empty or all-whitespace input is not RTF.
    while (i < input.size() && (input[i] == ' ' || input[i] == '\t' || input[i] == '\r' || input[i] == '\n'))
        ++i;
    return input.sliced(i).startsWith("{\\rtf");
}
