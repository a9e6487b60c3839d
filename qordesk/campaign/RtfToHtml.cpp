/*
 * Converts RTF to HTML by reading it into a QTextDocument with RtfReader and walking that
 * document's frames, tables, blocks and fragments with HtmlWriter, which appends to one string.
 * RtfSyntaxCheck lists problems separately: convert returns them alongside the HTML, while
 * writePage refuses to write when there are any. Pictures become either embedded PNG data
 * addresses or file names built from the picture stem. The files are collected during writing and
 * saved afterwards by writePictures. Lists are handled as a stack of open list elements that each
 * block opens, continues or closes.
 */
#include "qordesk/campaign/RtfToHtml.h"

#include "qordesk/campaign/RtfSyntaxCheck.h"

#include "platform/sys/TextFile.h"
#include "platform/document/RtfReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <vector>

namespace {

// Escapes &, <, > and double quotes, and writes no-break spaces as numeric references. A tab
// becomes four no-break spaces and a space, so its width survives HTML's collapsing of blanks.
// U+2029, the object replacement character and the non-characters U+FFFE and U+FFFF are dropped.
void appendEscaped(QString &out, QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case 0x00A0:
            out += u"&#160;";
            break;
        case 0x2028: // a line break inside the paragraph
            out += u"<br />";
            break;
        case u'\t':
            out += u"&#160;&#160;&#160;&#160; ";
            break;
        case 0x2029:
        case 0xFFFC:
        case 0xFFFE:
        case 0xFFFF:
            break;
        default:
            if (c.unicode() >= 0x20 || c == u'\n')
                out += c;
            // other control characters are not allowed in HTML text
        }
    }
}

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

// The part before the first colon is trimmed and lowercased, so "  JavaScript:x" counts. A text
// with no colon never counts.
bool isScriptLink(const QString &href)
{
    const QString scheme = href.trimmed().section(u':', 0, 0).toLower();
    return href.contains(u':') && (scheme == u"javascript" || scheme == u"vbscript");
}

// Text with every "http://" and "https://" address made a link, up to a blank, "<", "," or a quote.
void appendWithLinks(QString &out, QStringView text)
{
    qsizetype done = 0;
    while (done < text.size()) {
        qsizetype found = text.indexOf(u"http://", done);
        const qsizetype secure = text.indexOf(u"https://", done);
        if (found < 0 || (secure >= 0 && secure < found))
            found = secure;
        if (found < 0)
            break;
        qsizetype end = found;
        // An address also stops at ">", control characters, U+2028 and U+FFFC. Each address is
        // escaped once and used as both the href and the visible text.
        while (end < text.size()) {
            const QChar c = text[end];
            if (c.isSpace() || c == u'<' || c == u',' || c == u'"' || c == u'>' || c.unicode() < 0x20
                || c.unicode() == 0x2028 || c.unicode() == 0xFFFC)
                break;
            ++end;
        }
        appendEscaped(out, text.sliced(done, found - done));
        const QString address = escaped(text.sliced(found, end - found));
        out += QStringLiteral("<a href=\"") + address + QStringLiteral("\">") + address
            + QStringLiteral("</a>");
        done = end;
    }
    appendEscaped(out, text.sliced(done));
}

// Keeps only letters, digits, spaces, hyphens and underscores of the first family, so the name can
// sit between single quotes in a style attribute. For example, "Times New Roman;" gives "Times New
// Roman". The result is empty when the format names no family.
QString fontName(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (families.isEmpty())
        return {};
    QString name;
    for (const QChar c : families.first())
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            name += c;
    return name.trimmed();
}

// Gives the element name matching listOpening, so each closing tag fits its opening: numbered
// styles use "ol" and every other style uses "ul".
QString listTag(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return QStringLiteral("ol");
    default:
        return QStringLiteral("ul");
    }
}

QString listOpening(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return QStringLiteral("<ol>");
    case QTextListFormat::ListLowerAlpha:
        return QStringLiteral("<ol type=\"a\">");
    case QTextListFormat::ListUpperAlpha:
        return QStringLiteral("<ol type=\"A\">");
    case QTextListFormat::ListLowerRoman:
        return QStringLiteral("<ol type=\"i\">");
    case QTextListFormat::ListUpperRoman:
        return QStringLiteral("<ol type=\"I\">");
    case QTextListFormat::ListCircle:
        return QStringLiteral("<ul style=\"list-style-type:circle\">");
    case QTextListFormat::ListSquare:
        return QStringLiteral("<ul style=\"list-style-type:square\">");
    default:
        return QStringLiteral("<ul>");
    }
}

// Walks one document and appends HTML to m_out. write() does not reset the list stack, the tag
// cache or the picture sources, so each writer serves one call. The Options are held by reference
// and must outlive the writer.
class HtmlWriter
{
public:
    HtmlWriter(const QTextDocument &document, const RtfToHtml::Options &options,
        QList<RtfToHtml::PictureFile> *pictures)
        : m_document(document)
        , m_options(options)
        , m_pictures(pictures)
    {
    }

    QString write()
    {
        m_out.reserve(m_document.characterCount() * 2 + 256);
        if (m_options.page) {
            m_out += u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />\n<title>";
            appendEscaped(m_out, m_options.title);
            m_out += u"</title>\n</head>\n<body>\n";
        }
        writeFrame(m_document.rootFrame());
        if (m_options.page)
            m_out += u"</body>\n</html>\n";
        return m_out;
    }

private:
    // One open list element: the document list, its indent used for nesting, its closing tag, and
    // whether an <li> still awaits "</li>".
    struct OpenList
    {
        const QTextList *list;
        int indent;
        QString closing;
        bool itemOpen;
    };

    // Markup for one character format. A span carries font, size and colour, then simple elements
    // follow in a fixed order; the closing tags come in reverse.
    struct Tags
    {
        QString opening;
        QString closing;
        QString href; // empty: no link
    };

    // Open lists are closed before a nested frame or table, so a list never wraps one. They are
    // closed again after the loop so none continue past the frame.
    void writeFrame(QTextFrame *frame)
    {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame()) {
                closeLists(0);
                if (auto *table = qobject_cast<QTextTable *>(child))
                    writeTable(table);
                else
                    writeFrame(child);
            } else {
                writeBlock(it.currentBlock());
            }
        }
        closeLists(0);
    }

    // Every table gets border="1"; of the cell layout only row and column spans are carried over.
    // cellAt returns a spanning cell for each position it covers, so the cell is written only at
    // its own top-left position. For example, a 2x2 cell at (0,0) is skipped at (0,1), (1,0) and
    // (1,1). Cell contents are walked like a frame, nested tables included.
    void writeTable(QTextTable *table)
    {
        m_out += u"<table border=\"1\">\n";
        for (int row = 0; row < table->rows(); ++row) {
            m_out += u"<tr>";
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (!cell.isValid() || cell.row() != row || cell.column() != column)
                    continue; // covered by a spanning cell
                m_out += u"<td";
                if (cell.rowSpan() > 1)
                    m_out += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan());
                if (cell.columnSpan() > 1)
                    m_out += QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan());
                m_out += u'>';
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextFrame *child = it.currentFrame()) {
                        closeLists(0);
                        if (auto *inner = qobject_cast<QTextTable *>(child))
                            writeTable(inner);
                        else
                            writeFrame(child);
                    } else {
                        writeBlock(it.currentBlock());
                    }
                }
                closeLists(0);
                m_out += u"</td>";
            }
            m_out += u"</tr>\n";
        }
        m_out += u"</table>\n";
    }

    // Closes lists from the innermost until keep remain, first ending any item still open. When
    // keep is 0 and a list run was written, one newline follows, so the next paragraph starts on
    // its own line.
    void closeLists(size_t keep)
    {
        while (m_lists.size() > keep) {
            if (m_lists.back().itemOpen)
                m_out += u"</li>";
            m_out += m_lists.back().closing;
            m_lists.pop_back();
        }
        if (keep == 0 && m_listsWritten) {
            m_out += u'\n';
            m_listsWritten = false;
        }
    }

    // Opens, continues or leaves lists so that the block's list is the innermost open one.
    void enterList(const QTextList *list, const QTextBlock &block)
    {
        // If the list is already open, every list nested inside it is closed and the list
        // continues.
        size_t depth = 0;
        while (depth < m_lists.size() && m_lists[depth].list != list)
            ++depth;
        if (depth < m_lists.size()) {
            closeLists(depth + 1);
            return;
        }
        const int indent = list->format().indent();
        // Otherwise lists whose indent is at least the new one's are closed, so the new list nests
        // only inside shallower ones. For example, with open indents 1 and 2, a new list at 2
        // closes the second and opens inside the first.
        size_t keep = m_lists.size();
        while (keep > 0 && m_lists[keep - 1].indent >= indent)
            --keep;
        closeLists(keep);
        if (m_lists.empty())
            m_listsWritten = true;
        // itemNumber counts from 0. The third item of a list that a paragraph split therefore
        // gives start="3", inserted right after "<ol" at position 3.
        QString opening = listOpening(list->format().style());
        // A numbered list that a paragraph interrupted goes on with its own numbers.
        if (const int number = list->itemNumber(block) + 1; number > 1 && opening.startsWith(u"<ol"))
            opening.insert(3, QStringLiteral(" start=\"%1\"").arg(number));
        m_out += opening;
        m_lists.push_back(
            { list, indent, QStringLiteral("</") + listTag(list->format().style()) + u'>', false });
    }

    // Builds CSS for alignment and, outside lists, for margins and the first-line indent, rounded
    // to whole pixels. Left alignment adds nothing. Each declaration ends in ";" and the last one
    // is chopped. For example, centred text with a left margin of 20 gives
    // "text-align:center;margin-left:20px".
    static QString paragraphStyle(const QTextBlockFormat &format, bool listItem)
    {
        QString style;
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            style += u"text-align:center;";
        else if (alignment & Qt::AlignRight)
            style += u"text-align:right;";
        else if (alignment & Qt::AlignJustify)
            style += u"text-align:justify;";
        if (!listItem) {
            if (format.leftMargin() > 0)
                style += QStringLiteral("margin-left:%1px;").arg(qRound(format.leftMargin()));
            if (format.rightMargin() > 0)
                style += QStringLiteral("margin-right:%1px;").arg(qRound(format.rightMargin()));
            if (format.textIndent() != 0)
                style += QStringLiteral("text-indent:%1px;").arg(qRound(format.textIndent()));
        }
        if (!style.isEmpty())
            style.chop(1);
        return style;
    }

    // A list block ends the previous item of its list and opens an <li>. That item stays open
    // until the next item or closeLists, so it has no closing here. A plain block closes all lists
    // and writes a complete <p>.
    void writeBlock(const QTextBlock &block)
    {
        const QTextList *list = block.textList();
        const QString style = paragraphStyle(block.blockFormat(), list != nullptr);
        QString closing;
        if (list) {
            enterList(list, block);
            // enterList leaves the block's list as the innermost, so back() is its entry.
            OpenList &open = m_lists.back();
            if (open.itemOpen)
                m_out += u"</li>";
            m_out += u"<li";
            open.itemOpen = true;
        } else {
            closeLists(0);
            m_out += u"<p";
            closing = QStringLiteral("</p>\n");
        }
        if (!style.isEmpty())
            m_out += QStringLiteral(" style=\"") + style + u'"';
        m_out += u'>';
        const qsizetype contentStart = m_out.size();
        writeFragments(block);
        if (!list && m_out.size() == contentStart)
            m_out += u"<br />"; // an empty paragraph keeps its line
        m_out += closing;
    }

    // Fragments with the same format index share one cached Tags. Weights from DemiBold up count
    // as bold. A colour is written only when a foreground brush is set. An empty href or a
    // javascript: or vbscript: target leaves the fragment without a link.
    const Tags &tagsOf(const QTextFragment &fragment)
    {
        const int index = fragment.charFormatIndex();
        auto found = m_tags.constFind(index);
        if (found != m_tags.constEnd())
            return *found;
        const QTextCharFormat format = fragment.charFormat();
        Tags tags;
        QString style;
        const QString font = fontName(format);
        if (!font.isEmpty())
            style += QStringLiteral("font-family:'") + font + QStringLiteral("';");
        if (format.fontPointSize() > 0)
            style += QStringLiteral("font-size:") + QString::number(format.fontPointSize())
                + QStringLiteral("pt;");
        if (format.foreground().style() != Qt::NoBrush)
            style += QStringLiteral("color:") + format.foreground().color().name() + u';';
        QStringList elements;
        if (format.fontWeight() >= QFont::DemiBold)
            elements << QStringLiteral("b");
        if (format.fontItalic())
            elements << QStringLiteral("i");
        if (format.fontUnderline())
            elements << QStringLiteral("u");
        if (format.fontStrikeOut())
            elements << QStringLiteral("s");
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            elements << QStringLiteral("sup");
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            elements << QStringLiteral("sub");
        if (!style.isEmpty()) {
            style.chop(1);
            tags.opening += QStringLiteral("<span style=\"") + escaped(style) + QStringLiteral("\">");
        }
        for (const QString &element : std::as_const(elements))
            tags.opening += u'<' + element + u'>';
        for (auto it = elements.crbegin(); it != elements.crend(); ++it)
            tags.closing += QStringLiteral("</") + *it + u'>';
        if (!style.isEmpty())
            tags.closing += u"</span>";
        if (format.isAnchor() && !format.anchorHref().isEmpty() && !isScriptLink(format.anchorHref()))
            tags.href = format.anchorHref();
        return *m_tags.insert(index, tags);
    }

    void writeFragments(const QTextBlock &block)
    {
        // An <a> stays open across neighbouring fragments with the same target. It closes when the
        // target changes or at the block's end, so a link split by formatting stays one element.
        QString openHref;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const Tags &tags = tagsOf(fragment);
            if (tags.href != openHref) {
                if (!openHref.isEmpty())
                    m_out += u"</a>";
                if (!tags.href.isEmpty())
                    m_out += QStringLiteral("<a href=\"") + escaped(tags.href) + QStringLiteral("\">");
                openHref = tags.href;
            }
            const QTextCharFormat format = fragment.charFormat();
            // Images are written after the link decision but without the fragment's format tags.
            if (format.isImageFormat()) {
                writeImage(format.toImageFormat(), fragment.length());
                continue;
            }
            m_out += tags.opening;
            // Inside a link the text is only escaped; addresses are turned into links only outside
            // one, so anchors never nest.
            if (openHref.isEmpty())
                appendWithLinks(m_out, fragment.text());
            else
                appendEscaped(m_out, fragment.text());
            m_out += tags.closing;
        }
        if (!openHref.isEmpty())
            m_out += u"</a>";
    }

    // Each distinct image name is converted once and its source is reused. count is the fragment
    // length, one character per image, so the element is repeated that many times. An image the
    // document cannot resolve is left out. In Files mode names are numbered from 1 in order of
    // first appearance; stem "page" gives "page_1.png", "page_2.png". Otherwise the PNG is
    // embedded as a base64 data address.
    void writeImage(const QTextImageFormat &format, int count)
    {
        const QString name = format.name();
        QString source = m_sources.value(name);
        if (source.isEmpty()) {
            const QImage image
                = m_document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
            if (image.isNull())
                return;
            if (m_options.pictures == RtfToHtml::Pictures::Files) {
                source = QStringLiteral("%1_%2.png").arg(m_options.pictureStem).arg(m_sources.size() + 1);
                if (m_pictures)
                    m_pictures->append({ source, image });
            } else {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                source = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
            }
            m_sources.insert(name, source);
        }
        QString element = QStringLiteral("<img src=\"") + escaped(source) + QStringLiteral("\" alt=\"\"");
        if (format.width() > 0)
            element += QStringLiteral(" width=\"%1\"").arg(qRound(format.width()));
        if (format.height() > 0)
            element += QStringLiteral(" height=\"%1\"").arg(qRound(format.height()));
        element += u" />";
        for (int i = 0; i < count; ++i)
            m_out += element;
    }

    const QTextDocument &m_document;
    const RtfToHtml::Options &m_options;
    // May be null; Files-mode pictures are then named in the HTML but not collected.
    QList<RtfToHtml::PictureFile> *m_pictures;
    QString m_out;
    std::vector<OpenList> m_lists;
    // Set when a list run starts with no list open, so that closeLists(0) writes one newline after
    // the run.
    bool m_listsWritten = false;
    // Keyed by the fragment's character format index within the document.
    QHash<int, Tags> m_tags;
    QHash<QString, QString> m_sources;
};

// Writes the pictures into the folder; on a failure removes those already written.
SysResult writePictures(
    const QList<RtfToHtml::PictureFile> &pictures, const QString &folder, QStringList &written)
{
    // The folder is created only when there is a picture to write.
    if (!pictures.isEmpty() && !QDir().mkpath(folder))
        return SysResult::failure(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    for (const auto &[name, image] : pictures) {
        const QString path = QDir(folder).filePath(name);
        // On a failure this removes the half-written file too and clears written, so the caller is
        // left with no picture files.
        if (!image.save(path, "PNG")) {
            for (const QString &file : std::as_const(written))
                QFile::remove(file);
            written.clear();
            QFile::remove(path);
            return SysResult::failure(QStringLiteral("Cannot write the picture \"%1\".").arg(path));
        }
        written << path;
    }
    return SysResult::success();
}

// A failure to write pictures is added to the syntax problems rather than failing the conversion,
// so the HTML is still returned.
RtfToHtml::Result convertDocument(
    const QTextDocument &document, QStringList problems, const RtfToHtml::Options &options)
{
    RtfToHtml::Result result;
    result.problems = std::move(problems);
    QList<RtfToHtml::PictureFile> pictures;
    result.html = RtfToHtml::fromDocument(document, options, &pictures);
    const SysResult written = writePictures(pictures, options.pictureFolder, result.pictureFiles);
    if (!written)
        result.problems << written.message;
    return result;
}

} // namespace

QString RtfToHtml::fromDocument(
    const QTextDocument &document, const Options &options, QList<PictureFile> *pictures)
{
    return HtmlWriter(document, options, pictures).write();
}

RtfToHtml::Result RtfToHtml::convert(QByteArrayView rtf, const Options &options)
{
    QTextDocument document;
    // The document is read whatever problems the check finds; here the check only reports them.
    RtfReader::read(rtf, document);
    return convertDocument(document, RtfSyntaxCheck::problems(rtf), options);
}

// Characters outside Latin-1 become '?' in toLatin1, which the check reads as plain text.
RtfToHtml::Result RtfToHtml::convert(QStringView rtf, const Options &options)
{
    QTextDocument document;
    RtfReader::read(rtf, document);
    // The check reads braces and codes only, which are ASCII; one byte a character keeps the columns.
    return convertDocument(document, RtfSyntaxCheck::problems(rtf.toLatin1()), options);
}

RtfToHtml::Result RtfToHtml::convert(QByteArrayView rtf)
{
    return convert(rtf, Options());
}

RtfToHtml::Result RtfToHtml::convert(QStringView rtf)
{
    return convert(rtf, Options());
}

// Unlike convert, any syntax problem stops it before anything is written. The page option is
// forced on, and pictures go next to the page unless a folder is given. Pictures are written
// before the page. If the page cannot be written, the pictures are removed.
SysResult RtfToHtml::writePage(QByteArrayView rtf, const QString &htmlPath, const Options &options)
{
    const QStringList problems = RtfSyntaxCheck::problems(rtf);
    if (!problems.isEmpty())
        return SysResult::failure(
            QStringLiteral("The rich text cannot be converted: %1").arg(problems.join(u' ')));
    Options pageOptions = options;
    pageOptions.page = true;
    if (pageOptions.pictureFolder.isEmpty())
        pageOptions.pictureFolder = QFileInfo(htmlPath).absolutePath();
    QTextDocument document;
    RtfReader::read(rtf, document);
    QList<PictureFile> pictures;
    const QString html = fromDocument(document, pageOptions, &pictures);
    QStringList written;
    if (const SysResult result = writePictures(pictures, pageOptions.pictureFolder, written); !result)
        return result;
    if (const SysResult result = TextFile::write(htmlPath, html); !result) {
        for (const QString &file : std::as_const(written))
            QFile::remove(file);
        return result;
    }
    return SysResult::success();
}
