/*
 * Writes a QTextDocument as RTF bytes. Before the body, placeLists gives each QTextList a
 * list-table list and a level, and collectFootnotes keeps the footnote paragraphs whose marks
 * remain. writeFrame then writes the body into m_body; meanwhile runFormat and colourIndex add
 * fonts and colours to the tables, and writeBlock records heading levels. For that reason write()
 * builds the header (fonts, colours, style sheet, list table) only after the body is done.
 * switchFormat writes character formats as changes from m_current, and switchLink and
 * writeFootnote set m_current back to what a reader holds after their groups close.
 */
#include "platform/document/RtfWriter.h"

#include "platform/document/PictureBlob.h"
#include "platform/document/RtfCharFormat.h"
#include "platform/document/RtfCodePage.h"
#include "platform/document/RtfFormatProperty.h"

#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// Ten pixels become 150 twips; used for margins, table widths and picture sizes.
constexpr double twipsPerPixel = 15.0;
// Picture data is hex, two characters per byte, so each line holds 64 bytes.
constexpr qsizetype hexLineLength = 128;
// Levels of one list-table list; also the highest heading level written as a style.
constexpr int listLevels = 9;
constexpr int listIndent = 360; // twips of indent per list level
// Twips, used when the table's width is not a fixed length.
constexpr int defaultTableWidth = 9000;

// Words of the old paragraph numbering (\pn); every other style, bullets among them, falls back to
// decimal, though writeBlock asks only for numbered styles.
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

// The list table's number format of a style (\levelnfc).
int numberFormat(QTextListFormat::Style style)
{
    // Every style not listed, the bullet styles among them, gives 23, which isBullet takes as a
    // bullet.
    switch (style) {
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    case QTextListFormat::ListDecimal:
        return 0;
    default:
        return 23;
    }
}

// Circle and square have their own characters; disc and every other style use the default bullet.
QString bulletText(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u25AA");
    default:
        return QStringLiteral("\u2022");
    }
}

// Greedy: the largest value that fits is taken while it fits, so 1994 gives m, cm, xc, iv =
// "mcmxciv". Zero, negatives and 4000 or more stay decimal digits.
QString roman(int number, bool upper)
{
    static const std::pair<int, const char *> digits[]
        = { { 1000, "m" }, { 900, "cm" }, { 500, "d" }, { 400, "cd" }, { 100, "c" }, { 90, "xc" },
              { 50, "l" }, { 40, "xl" }, { 10, "x" }, { 9, "ix" }, { 5, "v" }, { 4, "iv" }, { 1, "i" } };
    if (number <= 0 || number >= 4000)
        return QString::number(number);
    QString text;
    for (const auto &[value, letters] : digits) {
        while (number >= value) {
            text += QLatin1StringView(letters);
            number -= value;
        }
    }
    return upper ? text.toUpper() : text;
}

// Letters counted without a zero digit: 1 is a, 26 is z, 27 is aa. For 28: 27 % 26 = 1 gives b, 27
// / 26 = 1, then 0 % 26 gives a, so "ab".
QString letters(int number, bool upper)
{
    if (number <= 0)
        return QString::number(number);
    QString text;
    while (number > 0) {
        --number;
        text.prepend(QChar(char16_t((upper ? u'A' : u'a') + number % 26)));
        number /= 26;
    }
    return text;
}

// The number of an item as its list shows it.
QString numberText(QTextListFormat::Style style, int number)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
        return letters(number, false);
    case QTextListFormat::ListUpperAlpha:
        return letters(number, true);
    case QTextListFormat::ListLowerRoman:
        return roman(number, false);
    case QTextListFormat::ListUpperRoman:
        return roman(number, true);
    default:
        return QString::number(number);
    }
}

// What a list level shows of a list: its kind, first number and the text around the number.
struct LevelStyle
{
    // The defaults are what a format without these properties shows; of() keeps each one whose
    // property is missing.
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    int start = 1;
    QString prefix;
    QString suffix = QStringLiteral(".");

    bool isBullet() const { return numberFormat(style) == 23; }
    // placeLists compares styles to decide whether a nested list may share a level.
    bool operator==(const LevelStyle &) const = default;

    static LevelStyle of(const QTextListFormat &format)
    {
        LevelStyle level;
        level.style = format.style();
        if (format.hasProperty(RtfFormatProperty::ListStart))
            level.start = format.intProperty(RtfFormatProperty::ListStart);
        if (format.hasProperty(QTextFormat::ListNumberPrefix))
            level.prefix = format.numberPrefix();
        if (format.hasProperty(QTextFormat::ListNumberSuffix))
            level.suffix = format.numberSuffix();
        return level;
    }

    // The styles word processors give the levels of a new numbered list.
    static LevelStyle byDefault(int level)
    {
        static const QTextListFormat::Style styles[] = { QTextListFormat::ListDecimal,
            QTextListFormat::ListLowerAlpha, QTextListFormat::ListLowerRoman };
        LevelStyle style;
        // Level 4 gives 4 % 3 = 1, lower letters; listTable uses these for levels that no list of
        // the document takes.
        style.style = styles[level % 3];
        return style;
    }
};

// A list of the list table (\ls): one list of the document with the lists nested in it.
struct ListDefinition
{
    // Empty where no list of the document sits at that level.
    std::optional<LevelStyle> levels[listLevels];
};

struct ListPlace
{
    int list = 0; // the index of its definition; \ls is one more
    int level = 0;
};

QImage imageOf(const QVariant &resource)
{
    switch (resource.typeId()) {
    case QMetaType::QImage:
        return resource.value<QImage>();
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().toImage();
    case QMetaType::QByteArray: // file bytes, as a document loads them
        return PictureBlob::toImage(resource.toByteArray());
    // Any other kind of resource gives a null image.
    default:
        return {};
    }
}

class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
        const QFont font = document.defaultFont();
        m_defaultFamily = font.family();
        // A font sized in pixels has no point size; 12 points are taken then.
        m_defaultSize = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        // Font 0 is the document's family, which \deff0 makes the default. Colour 0 is a
        // placeholder for the empty first entry of the colour table, so real colours start at 1.
        m_fonts.append(m_defaultFamily);
        m_colours.append(QColor());
    }

    QByteArray write();

private:
    int colourIndex(const QColor &colour);
    RtfCharFormat runFormat(const QTextCharFormat &format);
    void placeLists();
    void collectFootnotes();
    void writeFrame(const QTextFrame &frame);
    void writeTable(const QTextTable &table);
    void writeBlock(const QTextBlock &block, const char *end = "\\par", bool inTable = false);
    void writeFootnote(int number);
    void writeListMarker(const QTextBlock &block);
    QByteArray listTable() const;
    QByteArray styleSheet() const;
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
    // The character format a reader holds at the current end of m_body; switchFormat writes only
    // what differs from it.
    RtfCharFormat m_current;
    RtfCharFormat m_beforeLink; // the format in force outside the open link, restored when it closes
    // The target of the open hyperlink field, empty when none is open.
    QString m_link;

    std::vector<ListDefinition> m_lists;
    std::map<const QTextList *, ListPlace> m_listPlaces;
    std::map<int, std::vector<QTextBlock>> m_footnotes; // the paragraphs of each footnote that has a mark
    // Numbers whose note is already written, so a second mark of the same number does not repeat
    // the note.
    std::set<int> m_footnotesWritten;
    // The note being written, 0 outside one.
    int m_writingFootnote = 0;
    // Heading levels the body used, for the style sheet.
    std::set<int> m_headingLevels;
};

QByteArray Writer::write()
{
    // The body comes first: it fills the font and colour tables and the heading levels the header
    // describes.
    placeLists();
    collectFootnotes();
    writeFrame(*m_document.rootFrame());

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendText(out, m_fonts.at(i));
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    // From 1: the leading ';' already stands for entry 0.
    for (qsizetype i = 1; i < m_colours.size(); ++i) {
        const QColor &colour = m_colours.at(i);
        out += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green())
            + "\\blue" + QByteArray::number(colour.blue()) + ';';
    }
    out += "}\r\n";
    out += styleSheet();
    out += listTable();
    out += m_body;
    out += "}\r\n";
    return out;
}

int Writer::colourIndex(const QColor &colour)
{
    // Colours are compared as RGB, so the same colour given in another spec shares one entry; a
    // new colour is appended.
    const QColor rgb = colour.toRgb();
    int index = int(m_colours.indexOf(rgb));
    if (index < 0) {
        index = int(m_colours.size());
        m_colours.append(rgb);
    }
    return index;
}

// Each list of the document becomes a level of a list-table list: a list that begins at the first level
// begins a list of its own, and the lists nested in it join it, as word processors keep them. A nested
// list that its list cannot take (its level is taken by a list that reading would run on into it, or shows
// otherwise) begins a list of its own, so that reading gives back the same lists.
void Writer::placeLists()
{
    struct Open
    {
        const QTextList *lists[listLevels] = {};
    };
    std::vector<Open> open; // per list-table list, the document's list that an item of each level runs on
    int last = -1;          // the list-table list of the last list item
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list)
            continue;
        auto place = m_listPlaces.find(list);
        if (place == m_listPlaces.end()) {
            // Indent 1 is the first level: indent 3 gives level 2, and indents outside 1 to 9 are
            // clamped.
            const int level = std::clamp(list->format().indent() - 1, 0, listLevels - 1);
            const LevelStyle style = LevelStyle::of(list->format());
            // A first-level list never joins. A nested list joins the list-table list of the last
            // item when no run of its level is open there and that level is free or shows the
            // same. A decimal list with a lower-letter list at indent 2 under one of its items
            // gives one list-table list with two levels.
            const bool joins = level > 0 && last >= 0 && !open[last].lists[level]
                && (!m_lists[last].levels[level] || *m_lists[last].levels[level] == style);
            const int index = joins ? last : int(m_lists.size());
            if (!joins) {
                m_lists.emplace_back();
                open.emplace_back();
            }
            m_lists[index].levels[level] = style;
            place = m_listPlaces.emplace(list, ListPlace { index, level }).first;
        }
        // As a reader numbers them: an item ends the runs of the levels below its own.
        Open &lists = open[place->second.list];
        // An item of level 0 in list 0 clears levels 1 to 8 there, so a later nested list may join
        // list 0 again.
        for (int deeper = place->second.level + 1; deeper < listLevels; ++deeper)
            lists.lists[deeper] = nullptr;
        lists.lists[place->second.level] = list;
        last = place->second.list;
    }
}

void Writer::collectFootnotes()
{
    // Footnote on a paragraph format names the note the paragraph belongs to; FootnoteMark on a
    // character format marks where a note is referred to. A note's paragraphs keep document order.
    std::set<int> marked;
    std::map<int, std::vector<QTextBlock>> notes;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(RtfFormatProperty::Footnote)) {
            notes[format.intProperty(RtfFormatProperty::Footnote)].push_back(block);
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat charFormat = it.fragment().charFormat();
            if (charFormat.hasProperty(RtfFormatProperty::FootnoteMark))
                marked.insert(charFormat.intProperty(RtfFormatProperty::FootnoteMark));
        }
    }
    // A note whose mark is gone stays where it is, as paragraphs of the text.
    for (auto &[number, blocks] : notes) {
        if (marked.count(number))
            m_footnotes[number] = std::move(blocks);
    }
}

void Writer::writeFrame(const QTextFrame &frame)
{
    // A table goes to writeTable, any other frame is walked the same way, and each paragraph goes
    // to writeBlock.
    for (auto it = frame.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            if (const auto *table = qobject_cast<const QTextTable *>(child))
                writeTable(*table);
            else
                writeFrame(*child);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(RtfFormatProperty::Footnote)
            && m_footnotes.count(format.intProperty(RtfFormatProperty::Footnote)))
            continue; // written at its mark
        writeBlock(block);
    }
}

void Writer::writeTable(const QTextTable &table)
{
    const QTextTableFormat format = table.format();
    const int columns = table.columns();
    // Cell edges in twips: fixed widths as they are, shares of the width by their share, the others
    // divide what is left. Shares and automatic widths are also written as such, so they read back so.
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    const auto constraint = [&](int column) {
        return column < constraints.size() ? constraints[column] : QTextLength();
    };
    // A fixed width becomes twips, at least 360 per column; any other width gives 9000.
    const int tableWidth = format.width().type() == QTextLength::FixedLength
        ? std::max(qRound(format.width().rawValue() * twipsPerPixel), 360 * columns)
        : defaultTableWidth;
    // A share is of the table's width, at least 360: 20% of 9000 is 1800. Variable widths give 0
    // here.
    const auto givenTwips = [&](const QTextLength &width) {
        if (width.type() == QTextLength::FixedLength)
            return qRound(width.rawValue() * twipsPerPixel);
        if (width.type() == QTextLength::PercentageLength)
            return std::max(qRound(width.rawValue() * tableWidth / 100.0), 360);
        return 0;
    };
    std::vector<int> edges;
    int given = 0;
    int unfixed = 0;
    for (int column = 0; column < columns; ++column) {
        given += givenTwips(constraint(column));
        unfixed += constraint(column).type() == QTextLength::VariableLength ? 1 : 0;
    }
    // What is left is split evenly among variable columns, at least 360 each. With 9000 twips and
    // columns of 100 px, 20% and variable: given is 1500 + 1800 = 3300, share 5700, edges 1500,
    // 3300 and 9000.
    const int share = unfixed > 0 ? std::max(tableWidth - given, 360 * unfixed) / unfixed : 0;
    std::vector<QByteArray> cellWidths;
    int edge = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextLength width = constraint(column);
        edge += width.type() == QTextLength::VariableLength ? share : givenTwips(width);
        edges.push_back(edge);
        // Shares are written in fiftieths of a per cent, so 20 gives 1000; variable columns get
        // \clftsWidth1 with no width.
        if (width.type() == QTextLength::PercentageLength)
            cellWidths.push_back("\\clftsWidth2\\clwWidth" + QByteArray::number(qRound(width.rawValue() * 50)));
        else if (width.type() == QTextLength::VariableLength)
            cellWidths.push_back("\\clftsWidth1");
        else
            cellWidths.emplace_back();
    }
    QByteArray rowWidth;
    if (format.width().type() == QTextLength::PercentageLength)
        rowWidth = "\\trftsWidth2\\trwWidth" + QByteArray::number(qRound(format.width().rawValue() * 50));
    else if (format.width().type() == QTextLength::FixedLength)
        rowWidth = "\\trftsWidth3\\trwWidth" + QByteArray::number(tableWidth);
    // A border of any width is written as the same thin single line on all four sides of each
    // cell.
    const QByteArray border = format.border() > 0 ? "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                                    "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
                                                  : "";
    for (int row = 0; row < table.rows(); ++row) {
        // Each row repeats its own definition: alignment, then per cell its merges, vertical
        // alignment, colour, border, width and right edge.
        m_body += "\\trowd\\trgaph60\\trleft0" + rowWidth;
        if (format.alignment() & Qt::AlignHCenter)
            m_body += "\\trqc";
        else if (format.alignment() & Qt::AlignRight)
            m_body += "\\trqr";
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // cellAt gives the merged cell for each position it covers, so a cell starting above
            // marks a continued vertical merge, and a cell starting here with more rows marks the
            // first one; the column checks do the same across.
            if (cell.row() != row)
                m_body += "\\clvmrg";
            else if (cell.rowSpan() > 1)
                m_body += "\\clvmgf";
            if (cell.column() != column)
                m_body += "\\clmrg";
            else if (cell.columnSpan() > 1)
                m_body += "\\clmgf";
            const QTextCharFormat cellFormat = cell.format();
            if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
                m_body += "\\clvertalc";
            else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom)
                m_body += "\\clvertalb";
            if (cellFormat.background().style() != Qt::NoBrush && cellFormat.background().color().isValid())
                m_body += "\\clcbpat" + QByteArray::number(colourIndex(cellFormat.background().color()));
            m_body += border + cellWidths[column] + "\\cellx" + QByteArray::number(edges[column]);
        }
        m_body += "\r\n";
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column) {
                m_body += "\\pard\\intbl\\cell\r\n"; // covered by a merged cell
                continue;
            }
            // A cell's paragraphs run from its first position to its last; the last ends with
            // \cell instead of \par. The position check stops the walk even if the last block is
            // never met.
            const QTextBlock last = table.document()->findBlock(cell.lastPosition());
            for (QTextBlock block = table.document()->findBlock(cell.firstPosition()); block.isValid();
                 block = block.next()) {
                const bool isLast = block == last || block.position() >= cell.lastPosition();
                writeBlock(block, isLast ? "\\cell" : "\\par", true);
                if (isLast)
                    break;
            }
        }
        m_body += "\\row\r\n";
    }
}

RtfCharFormat Writer::runFormat(const QTextCharFormat &format)
{
    RtfCharFormat run;
    const QStringList families = format.fontFamilies().toStringList();
    const QString family
        = families.isEmpty() || families.first().isEmpty() ? m_defaultFamily : families.first();
    // A family is added to the font table on first use; an empty family is the default one, index
    // 0.
    run.font = int(m_fonts.indexOf(family));
    if (run.font < 0) {
        run.font = int(m_fonts.size());
        m_fonts.append(family);
    }
    const qreal size = format.fontPointSize() > 0 ? format.fontPointSize() : m_defaultSize;
    // 10.5 points give 21 half points; never below 1.
    run.halfPoints = std::max(1, qRound(size * 2));
    const QBrush foreground = format.foreground();
    if (foreground.style() != Qt::NoBrush && foreground.color().isValid())
        run.colour = colourIndex(foreground.color());
    const QBrush background = format.background();
    // A fully transparent background is not written.
    if (background.style() != Qt::NoBrush && background.color().isValid() && background.color().alpha() > 0)
        run.background = colourIndex(background.color());
    if (format.baselineOffset() != 0) // per cent of the font's height
        run.raise = qRound(format.baselineOffset() * run.halfPoints / 100.0);
    // DemiBold and heavier count as bold.
    run.bold = format.fontWeight() >= QFont::DemiBold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strike = format.fontStrikeOut();
    // Only super- and subscript are kept; every other alignment is written as normal.
    run.vertical = format.verticalAlignment() == QTextCharFormat::AlignSuperScript
        ? QTextCharFormat::AlignSuperScript
        : format.verticalAlignment() == QTextCharFormat::AlignSubScript ? QTextCharFormat::AlignSubScript
                                                                        : QTextCharFormat::AlignNormal;
    return run;
}

void Writer::writeBlock(const QTextBlock &block, const char *end, bool inTable)
{
    const QTextBlockFormat format = block.blockFormat();
    // The \listtext label comes before the paragraph's own properties.
    if (block.textList())
        writeListMarker(block);
    // \pard resets paragraph properties, so nothing of the previous paragraph carries over.
    m_body += "\\pard";
    if (const QTextList *list = block.textList()) {
        // The old form first, for readers without the list table: a reader that knows both takes the later.
        const LevelStyle style = LevelStyle::of(list->format());
        if (style.isBullet()) {
            m_body += "{\\*\\pn\\pnlvlblt\\pnindent" + QByteArray::number(listIndent) + "{\\pntxtb ";
            appendText(m_body, bulletText(style.style));
            m_body += "}}";
        } else {
            m_body += "{\\*\\pn\\pnlvlbody";
            m_body += numberingWord(style.style);
            m_body += "\\pnstart" + QByteArray::number(style.start) + "\\pnindent"
                + QByteArray::number(listIndent);
            if (!style.prefix.isEmpty()) {
                m_body += "{\\pntxtb ";
                appendText(m_body, style.prefix);
                m_body += '}';
            }
            m_body += "{\\pntxta ";
            appendText(m_body, style.suffix);
            m_body += "}}";
        }
    }
    if (inTable)
        m_body += "\\intbl";
    // Only horizontal bits; left writes nothing, the state \pard leaves.
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (alignment & Qt::AlignRight)
        m_body += "\\qr";
    else if (alignment & Qt::AlignJustify)
        m_body += "\\qj";
    if (format.layoutDirection() == Qt::RightToLeft)
        m_body += "\\rtlpar";
    // Levels 1 to 9 become style N with outline level N - 1 and are recorded for styleSheet; other
    // levels are not written as headings.
    if (format.headingLevel() > 0 && format.headingLevel() <= listLevels) {
        m_headingLevels.insert(format.headingLevel());
        m_body += "\\s" + QByteArray::number(format.headingLevel()) + "\\outlinelevel"
            + QByteArray::number(format.headingLevel() - 1);
    }
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        m_body += "\\pagebb";
    if (format.boolProperty(RtfFormatProperty::ParagraphBorder))
        m_body += "\\box\\brdrs\\brdrw10\\brsp80";
    if (const QTextList *list = block.textList()) {
        const ListPlace &place = m_listPlaces.at(list);
        // Level 0 gives \fi-360\li720 and level 2 \li2160, the same indents listTable writes; \ls
        // is the definition's index plus one.
        m_body += "\\fi-" + QByteArray::number(listIndent) + "\\li"
            + QByteArray::number(listIndent * 2 * (place.level + 1)) + "\\ls"
            + QByteArray::number(place.list + 1) + "\\ilvl" + QByteArray::number(place.level);
    } else {
        // Pixels to twips: a 20 pixel margin gives \li300.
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

    // An empty paragraph (an empty cell among them) keeps the font that is typed into it.
    if (block.length() <= 1)
        switchFormat(runFormat(block.charFormat()));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat charFormat = fragment.charFormat();
        // A mark counts when it belongs to the note being written or its note was collected; any
        // other mark is written as ordinary text.
        const int footnote = charFormat.intProperty(RtfFormatProperty::FootnoteMark);
        if (footnote > 0 && (m_writingFootnote == footnote || m_footnotes.count(footnote))) {
            // The open link is closed first so that the note's group is not inside the field.
            switchLink(QString());
            switchFormat(runFormat(charFormat));
            m_body += "{\\chftn}";
            // Outside a note, the note follows its mark at once; inside one, the mark is written
            // and no note is written for it.
            if (m_writingFootnote == 0)
                writeFootnote(footnote);
            continue;
        }
        switchLink(charFormat.isAnchor() ? charFormat.anchorHref() : QString());
        if (charFormat.isImageFormat()) {
            const QTextImageFormat image = charFormat.toImageFormat();
            // Each character of an image fragment is one picture: a fragment of length 3 writes
            // the picture 3 times.
            for (qsizetype i = 0; i < fragment.length(); ++i)
                writeImage(image);
            continue;
        }
        switchFormat(runFormat(charFormat));
        appendText(m_body, fragment.text());
    }
    // A link never spans a paragraph mark.
    switchLink(QString());
    m_body += end;
    m_body += "\r\n";
}

// A footnote follows its mark; its paragraphs are read back at the end of the document.
void Writer::writeFootnote(int number)
{
    // Only the first mark of a number writes the note.
    if (!m_footnotesWritten.insert(number).second)
        return;
    const RtfCharFormat outside = m_current; // the group's end restores it
    m_body += "{\\footnote ";
    // Set before the paragraphs so that a mark inside them writes only \chftn.
    m_writingFootnote = number;
    const std::vector<QTextBlock> &blocks = m_footnotes.at(number);
    // The last paragraph needs no mark of its end, unless it is empty and would not be read without it.
    for (size_t i = 0; i < blocks.size(); ++i)
        writeBlock(blocks[i], i + 1 < blocks.size() || blocks[i].length() <= 1 ? "\\par" : "");
    m_writingFootnote = 0;
    m_body += "}";
    m_current = outside;
}

void Writer::writeListMarker(const QTextBlock &block)
{
    // The label as the list shows it, for readers that know no lists; the others skip it.
    const QTextList *list = block.textList();
    const LevelStyle style = LevelStyle::of(list->format());
    const QString label = style.isBullet()
        ? bulletText(style.style)
        : style.prefix + numberText(style.style, style.start + list->itemNumber(block)) + style.suffix;
    // \plain resets character formats inside this group only.
    m_body += "{\\listtext\\pard\\plain ";
    appendText(m_body, label);
    m_body += "\\tab}";
}

QByteArray Writer::listTable() const
{
    if (m_lists.empty())
        return {};
    QByteArray out = "{\\*\\listtable";
    for (size_t index = 0; index < m_lists.size(); ++index) {
        // \listid and \ls both use the index plus one, with one override per list that overrides
        // nothing.
        const QByteArray id = QByteArray::number(qulonglong(index + 1));
        // A list of one level is written as a simple list: a note of many short lists stays small.
        const bool simple = std::none_of(std::begin(m_lists[index].levels) + 1, std::end(m_lists[index].levels),
            [](const std::optional<LevelStyle> &used) { return used.has_value(); });
        out += "{\\list\\listtemplateid" + id + (simple ? "\\listsimple1" : "");
        // A list that uses more than one level writes all nine, taking byDefault for levels no
        // list of the document sits at.
        for (int level = 0; level < (simple ? 1 : listLevels); ++level) {
            const LevelStyle style = m_lists[index].levels[level].value_or(LevelStyle::byDefault(level));
            const QByteArray format = QByteArray::number(numberFormat(style.style));
            out += "\r\n{\\listlevel\\levelnfc" + format + "\\levelnfcn" + format
                + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat" + QByteArray::number(style.start)
                + "\\levelspace0\\levelindent0{\\leveltext";
            if (style.isBullet()) {
                // A bullet level's text is one character long: the length byte 1, then the bullet;
                // it has no number.
                out += "\\'01";
                appendText(out, bulletText(style.style));
                out += ";}{\\levelnumbers;}";
            } else {
                // The level's number, with its text around it: the number is the code of its level.
                const qsizetype length = style.prefix.size() + 1 + style.suffix.size();
                // The text starts with its length as a byte, then the prefix, the placeholder \'0N
                // for level N and the suffix. Prefix "(" and suffix ")" at level 1 give \'03(\'01)
                // and \levelnumbers \'02, the placeholder's place counting the length byte as 0.
                out += "\\'"
                    + QByteArray::number(std::min<qsizetype>(length, 255), 16).rightJustified(2, '0');
                appendText(out, style.prefix);
                out += "\\'0" + QByteArray::number(level);
                appendText(out, style.suffix);
                out += ";}{\\levelnumbers\\'"
                    + QByteArray::number(style.prefix.size() + 1, 16).rightJustified(2, '0') + ";}";
            }
            // The same indents writeBlock writes on each list paragraph.
            out += "\\fi-" + QByteArray::number(listIndent) + "\\li"
                + QByteArray::number(listIndent * 2 * (level + 1)) + "}";
        }
        out += "{\\listname ;}\\listid" + id + "}\r\n";
    }
    out += "}\r\n{\\*\\listoverridetable";
    for (size_t index = 0; index < m_lists.size(); ++index) {
        const QByteArray id = QByteArray::number(qulonglong(index + 1));
        out += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    out += "}\r\n";
    return out;
}

// Headings as word processors name them, so that they open as headings there.
QByteArray Writer::styleSheet() const
{
    if (m_headingLevels.empty())
        return {};
    // Normal as style 0, then one style per heading level found, in increasing order.
    QByteArray out = "{\\stylesheet{\\s0 Normal;}";
    for (const int level : m_headingLevels)
        out += "{\\s" + QByteArray::number(level) + "\\outlinelevel" + QByteArray::number(level - 1)
            + "\\sbasedon0\\snext0 heading " + QByteArray::number(level) + ";}";
    out += "}\r\n";
    return out;
}

void Writer::switchLink(const QString &href)
{
    // Consecutive fragments with one target stay in one field.
    if (href == m_link)
        return;
    if (!m_link.isEmpty()) {
        // Closes the inner group, the result and the field opened below; a reader is then back at
        // the format in force before the link.
        m_body += "}}}";
        m_current = m_beforeLink;
    }
    m_link = href;
    if (href.isEmpty())
        return;
    m_beforeLink = m_current;
    QString target = href;
    // A quote would end the quoted target, so it is written as %22.
    target.replace(u'"', QStringLiteral("%22"));
    m_body += "{\\field{\\*\\fldinst{HYPERLINK \"";
    appendText(m_body, target);
    m_body += "\"}}{\\fldrslt{";
}

void Writer::switchFormat(const RtfCharFormat &format)
{
    if (format == m_current)
        return;
    // Writes the on word or the off word only when the flag changed.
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
    if (format.background != m_current.background)
        m_body += "\\chcbpat" + QByteArray::number(format.background);
    if (format.raise != m_current.raise)
        m_body += format.raise < 0 ? "\\dn" + QByteArray::number(-format.raise)
                                   : "\\up" + QByteArray::number(format.raise);
    if (format.vertical != m_current.vertical) {
        m_body += format.vertical == QTextCharFormat::AlignSuperScript ? "\\super"
            : format.vertical == QTextCharFormat::AlignSubScript       ? "\\sub"
                                                                       : "\\nosupersub";
    }
    // The blank ends the last control word; it is written only when something changed, since equal
    // formats return early.
    m_body += ' ';
    m_current = format;
}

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
        // Object placeholders and the frame marks carry no text and are dropped; image fragments
        // are written by writeBlock through writeImage.
        case QChar::ObjectReplacementCharacter:
        case 0xFDD0: // frame marks of the document's own structure
        case 0xFDD1:
            continue;
        default:
            break;
        }
        // Other control characters are dropped.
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
    // The picture is looked up by the format's name among the document's resources and written as
    // PNG whatever its source format; when the PNG comes back empty, nothing is written.
    const QImage image = imageOf(m_document.resource(QTextDocument::ImageResource, QUrl(format.name())));
    const QByteArray png = PictureBlob::fromImage(image, PictureBlob::Format::Png);
    if (png.isEmpty())
        return;
    // \picw and \pich give the image's size in pixels.
    m_body += "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
        + QByteArray::number(image.height());
    // The shown size only when it was set; otherwise the picture shows at its own size.
    if (format.width() > 0)
        m_body += "\\picwgoal" + QByteArray::number(qRound(format.width() * twipsPerPixel));
    // Goal sizes are in twips: a height of 200 pixels gives \pichgoal3000.
    if (format.height() > 0)
        m_body += "\\pichgoal" + QByteArray::number(qRound(format.height() * twipsPerPixel));
    m_body += "\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += hexLineLength) {
        m_body += hex.mid(i, hexLineLength);
        m_body += "\r\n";
    }
    m_body += '}';
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument &document)
{
    // A fresh Writer each call, since its tables and state grow while it writes.
    return Writer(document).write();
}
