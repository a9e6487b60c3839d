#include "platform/ui/RtfWriter.h"

#include "platform/ui/PictureBlob.h"
#include "platform/ui/RtfCharFormat.h"
#include "platform/ui/RtfCodePage.h"

#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

// A pixel counts as 15 twips, so a 20-pixel left margin is written as \li300 and a 100-pixel
// picture width as \picwgoal1500.
constexpr double twipsPerPixel = 15.0;
// Picture hex is split into lines of this many characters, which is 64 bytes of PNG per line.
constexpr qsizetype hexLineLength = 128;

// Disc, circle and square lists are written as bullet paragraphs; every other style is numbered.
bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

// Gives the RTF numbering word for a numbered list: lower or upper letters, lower or upper Roman,
// and decimal for any other style.
const char *numberingWord(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
        return "\\pnlcltr";
    case QTextListFormat::ListUpperAlpha:
        return "\\pnucltr";
    case QTextListFormat::ListLowerRoman:
        return "\\pnlcrm";
    case QTextListFormat::ListUpperRoman:
        return "\\pnucrm";
    default:
        return "\\pndec";
    }
}

// Turns an image resource of the document into a QImage; a variant of any other type gives a null
// image.
QImage imageOf(const QVariant &resource)
{
    switch (resource.typeId()) {
    case QMetaType::QImage:
        return resource.value<QImage>();
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().toImage();
    case QMetaType::QByteArray: // file bytes, as a document loads them
        return PictureBlob::toImage(resource.toByteArray());
    default:
        return {};
    }
}

// Holds the state of one conversion. The font and colour tables grow as runs are met, the body is
// built block by block, and m_current and m_link track the character format and link in force at
// the end of the body, so only changes are written.
class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
        const QFont font = document.defaultFont();
        m_defaultFamily = font.family();
        // A default font with no point size falls back to 12 pt.
        m_defaultSize = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        // Index 0 of the font table is the document's default family, which matches \deff0 in the
        // header.
        m_fonts.append(m_defaultFamily);
        // Index 0 of the colour table is the automatic colour, written as the empty entry before
        // the first ';'. write skips it, so real colours start at \cf1.
        m_colours.append(QColor());
    }

    QByteArray write();

private:
    RtfCharFormat runFormat(const QTextCharFormat &format);
    void writeBlock(const QTextBlock &block);
    void writeListMarker(const QTextBlock &block);
    void switchLink(const QString &href);
    void switchFormat(const RtfCharFormat &format);
    static void appendText(QByteArray &out, const QString &text);
    void writeImage(const QTextImageFormat &format);

    const QTextDocument &m_document;
    QString m_defaultFamily;
    qreal m_defaultSize;
    QStringList m_fonts;
    QList<QColor> m_colours;
    QByteArray m_body;
    RtfCharFormat m_current;
    RtfCharFormat m_beforeLink; // the format in force outside the open link, restored when it closes
    QString m_link;
};

QByteArray Writer::write()
{
    // The body must come first because runFormat adds to the font and colour tables while it reads
    // runs, and the header that lists those tables needs them complete.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        writeBlock(block);

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        // Each font's number is its index in m_fonts, which is the same number runFormat stored in
        // the run.
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendText(out, m_fonts.at(i));
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (qsizetype i = 1; i < m_colours.size(); ++i) {
        const QColor &colour = m_colours.at(i);
        out += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green())
            + "\\blue" + QByteArray::number(colour.blue()) + ';';
    }
    out += "}\r\n";
    out += m_body;
    out += "}\r\n";
    return out;
}

RtfCharFormat Writer::runFormat(const QTextCharFormat &format)
{
    RtfCharFormat run;
    const QStringList families = format.fontFamilies().toStringList();
    const QString family
        = families.isEmpty() || families.first().isEmpty() ? m_defaultFamily : families.first();
    // A family seen before reuses its index and a new one is appended, so the table holds each
    // family once.
    run.font = int(m_fonts.indexOf(family));
    if (run.font < 0) {
        run.font = int(m_fonts.size());
        m_fonts.append(family);
    }
    const qreal size = format.fontPointSize() > 0 ? format.fontPointSize() : m_defaultSize;
    // Sizes are in half points, e.g. 10.5 pt gives 21. A size that rounds to 0 is still written as
    // 1.
    run.halfPoints = std::max(1, qRound(size * 2));
    const QBrush foreground = format.foreground();
    // A colour is recorded only when a foreground brush is set; otherwise the run keeps the colour
    // RtfCharFormat starts with.
    if (foreground.style() != Qt::NoBrush && foreground.color().isValid()) {
        const QColor colour = foreground.color().toRgb();
        run.colour = int(m_colours.indexOf(colour));
        if (run.colour < 0) {
            run.colour = int(m_colours.size());
            m_colours.append(colour);
        }
    }
    // Bold means DemiBold weight or heavier.
    run.bold = format.fontWeight() >= QFont::DemiBold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strike = format.fontStrikeOut();
    // Only super- and subscript are kept; any other vertical alignment is written as normal.
    run.vertical = format.verticalAlignment() == QTextCharFormat::AlignSuperScript
        ? QTextCharFormat::AlignSuperScript
        : format.verticalAlignment() == QTextCharFormat::AlignSubScript ? QTextCharFormat::AlignSubScript
                                                                        : QTextCharFormat::AlignNormal;
    return run;
}

void Writer::writeBlock(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    // \pard resets the paragraph properties, so each block writes its alignment and indents from
    // scratch. Left alignment is the default and writes nothing.
    m_body += "\\pard";
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (alignment & Qt::AlignRight)
        m_body += "\\qr";
    else if (alignment & Qt::AlignJustify)
        m_body += "\\qj";
    // List paragraphs take their indent from the list marker and write no margins.
    if (block.textList()) {
        writeListMarker(block);
    } else {
        const auto twips = [](qreal pixels) { return QByteArray::number(qRound(pixels * twipsPerPixel)); };
        if (format.leftMargin() != 0)
            m_body += "\\li" + twips(format.leftMargin());
        if (format.rightMargin() != 0)
            m_body += "\\ri" + twips(format.rightMargin());
        if (format.textIndent() != 0)
            m_body += "\\fi" + twips(format.textIndent());
    }
    if (!m_body.endsWith('}'))
        m_body += ' '; // ends the last word; after a group a blank would be text

    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat charFormat = fragment.charFormat();
        // This runs for every fragment, images included, so a picture inside a link stays inside
        // the field.
        switchLink(charFormat.isAnchor() ? charFormat.anchorHref() : QString());
        if (charFormat.isImageFormat()) {
            const QTextImageFormat image = charFormat.toImageFormat();
            // An image fragment holds one object character per picture, so a fragment of length 2
            // writes the picture twice.
            for (qsizetype i = 0; i < fragment.length(); ++i)
                writeImage(image);
            continue;
        }
        switchFormat(runFormat(charFormat));
        appendText(m_body, fragment.text());
    }
    // The open link is closed before \par, so each HYPERLINK field stays inside its paragraph.
    switchLink(QString());
    m_body += "\\par\r\n";
}

void Writer::writeListMarker(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    const QTextListFormat::Style style = list->format().style();
    if (isBullet(style)) {
        m_body += "{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\bullet}}";
        return;
    }
    // itemNumber counts from 0, so the third item of a list is written as "3.".
    m_body += "{\\pntext " + QByteArray::number(list->itemNumber(block) + 1) + ".\\tab}{\\*\\pn\\pnlvlbody";
    m_body += numberingWord(style);
    m_body += "\\pnstart1\\pnindent0{\\pntxta .}}";
}

void Writer::switchLink(const QString &href)
{
    if (href == m_link)
        return;
    if (!m_link.isEmpty()) {
        // Closing the field's three groups drops every format change made inside them. m_current
        // therefore goes back to the format saved when the link opened; otherwise switchFormat
        // would skip words that the reader no longer has in force.
        m_body += "}}}";
        m_current = m_beforeLink;
    }
    m_link = href;
    if (href.isEmpty())
        return;
    m_beforeLink = m_current;
    QString target = href;
    // A quote would end the HYPERLINK argument, so it is percent-encoded; appendText then escapes
    // backslashes and braces.
    target.replace(u'"', QStringLiteral("%22"));
    m_body += "{\\field{\\*\\fldinst{HYPERLINK \"";
    appendText(m_body, target);
    m_body += "\"}}{\\fldrslt{";
}

void Writer::switchFormat(const RtfCharFormat &format)
{
    if (format == m_current)
        return;
    // Writes a toggle word only when the flag changed, e.g. bold to not bold gives \b0.
    const auto flag = [this](bool on, bool was, const char *word, const char *off) {
        if (on != was)
            m_body += on ? word : off;
    };
    if (format.font != m_current.font)
        m_body += "\\f" + QByteArray::number(format.font);
    if (format.halfPoints != m_current.halfPoints)
        m_body += "\\fs" + QByteArray::number(format.halfPoints);
    if (format.colour != m_current.colour)
        m_body += "\\cf" + QByteArray::number(format.colour);
    flag(format.bold, m_current.bold, "\\b", "\\b0");
    flag(format.italic, m_current.italic, "\\i", "\\i0");
    flag(format.underline, m_current.underline, "\\ul", "\\ulnone");
    flag(format.strike, m_current.strike, "\\strike", "\\strike0");
    if (format.vertical != m_current.vertical) {
        m_body += format.vertical == QTextCharFormat::AlignSuperScript ? "\\super"
            : format.vertical == QTextCharFormat::AlignSubScript       ? "\\sub"
                                                                       : "\\nosupersub";
    }
    // The blank ends the last control word, so text after \b is not read as part of it.
    m_body += ' ';
    m_current = format;
}

// Used for font names in the header as well as for body text.
void Writer::appendText(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\':
            out += "\\\\";
            continue;
        case u'{':
            out += "\\{";
            continue;
        case u'}':
            out += "\\}";
            continue;
        case u'\t':
            out += "\\tab ";
            continue;
        case QChar::LineSeparator:
            out += "\\line ";
            continue;
        case QChar::Nbsp:
            out += "\\~";
            continue;
        case 0x2011:
            out += "\\_";
            continue;
        case QChar::ObjectReplacementCharacter:
        case 0xFDD0: // frame marks of the document's own structure
        case 0xFDD1:
            continue;
        default:
            break;
        }
        // Other control characters have no RTF form here and are dropped.
        if (c < 0x20)
            continue;
        if (c < 0x7F) {
            out += char(c);
            continue;
        }
        const int byte = RtfCodePage::encode1252(c);
        if (byte >= 0) {
            out += "\\'";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += "\\u" + QByteArray::number(qint16(c)) + '?';
        }
    }
}

void Writer::writeImage(const QTextImageFormat &format)
{
    const QImage image = imageOf(m_document.resource(QTextDocument::ImageResource, QUrl(format.name())));
    const QByteArray png = PictureBlob::fromImage(image, PictureBlob::Format::Png);
    // If no PNG comes out, for example because no image was found, nothing goes into the body.
    if (png.isEmpty())
        return;
    // \picw and \pich give the image's own pixel size; the goal sizes below are the shown size in
    // twips.
    m_body += "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
        + QByteArray::number(image.height());
    // The shown size only when it was set; otherwise the picture shows at its own size.
    if (format.width() > 0)
        m_body += "\\picwgoal" + QByteArray::number(qRound(format.width() * twipsPerPixel));
    if (format.height() > 0)
        m_body += "\\pichgoal" + QByteArray::number(qRound(format.height() * twipsPerPixel));
    m_body += "\r\n";
    const QByteArray hex = png.toHex();
    // For example, a 100-byte PNG gives 200 hex characters, written as lines of 128 and 72.
    for (qsizetype i = 0; i < hex.size(); i += hexLineLength) {
        m_body += hex.mid(i, hexLineLength);
        m_body += "\r\n";
    }
    m_body += '}';
}

} // namespace

// Each call uses a fresh Writer, so tables and format state never carry over between documents.
QByteArray RtfWriter::write(const QTextDocument &document)
{
    return Writer(document).write();
}
