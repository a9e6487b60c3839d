/*
 * Turns a QTextDocument into strings that tests compare with expected ones. text() gives the plain
 * text of each paragraph. lines() walks the blocks in order and writes one line per paragraph with
 * its alignment, list or margins and other layout, then one line per fragment with its character
 * format or picture. A table line goes before a table's first cell, and a cell prefix before each
 * of its paragraphs. Every helper only reads the document and its formats.
 */
#pragma once

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include "platform/document/RtfFormatProperty.h"

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Text documents as lines that tests compare: one line per paragraph with its layout, one per run with
// the formats that notes keep. Unset fonts and sizes read as the document's defaults.
namespace DocumentDescription {

inline QString text(const QTextDocument &document)
{
    QStringList blocks;
    // Object replacement characters mark inline images, so dropping them leaves only the typed
    // text: "a", an image, then "b" reads as "ab".
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.append(block.text().remove(QChar::ObjectReplacementCharacter));
    return blocks.join(u'\n');
}

inline QString imageLine(const QTextDocument &document, const QTextImageFormat &format)
{
    // The resource may be stored as a pixmap or as an image, so both are turned into a QImage
    // before its size and top-left colour are read. A missing resource gives a null image, printed
    // as 0x0 with colour "-".
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    const QImage image = resource.typeId() == QMetaType::QPixmap ? resource.value<QPixmap>().toImage()
                                                                 : resource.value<QImage>();
    // The shown size is the format's width and height, which print as 0 when the format sets none.
    return QStringLiteral("  [image %1x%2 %3 shown %4x%5 href=%6]")
        .arg(image.width())
        .arg(image.height())
        .arg(image.isNull() ? QString("-") : image.pixelColor(0, 0).name())
        .arg(format.width())
        .arg(format.height())
        .arg(format.anchorHref());
}

inline QString runLine(const QTextDocument &document, const QString &text, const QTextCharFormat &format)
{
    // A run without a family or point size of its own reads as the document's default font. A run
    // at the default therefore prints the same whether or not its format sets it.
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? document.defaultFont().family() : families.first();
    const qreal size
        = format.fontPointSize() > 0 ? format.fontPointSize() : document.defaultFont().pointSizeF();
    QString line = QStringLiteral("  \"%1\" font=%2 size=%3").arg(text, family).arg(size);
    // Any weight from DemiBold up counts as bold.
    if (format.fontWeight() >= QFont::DemiBold)
        line += " bold";
    if (format.fontItalic())
        line += " italic";
    if (format.fontUnderline())
        line += " underline";
    if (format.fontStrikeOut())
        line += " strike";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        line += " super";
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        line += " sub";
    // Colours are printed only when a brush is set, so an unset colour never shows up as black.
    if (format.foreground().style() != Qt::NoBrush)
        line += " colour=" + format.foreground().color().name();
    if (format.background().style() != Qt::NoBrush)
        line += " background=" + format.background().color().name();
    // The baseline offset is a percentage of the font size, printed for example as raise=30%.
    if (format.baselineOffset() != 0)
        line += QStringLiteral(" raise=%1%").arg(format.baselineOffset());
    if (format.hasProperty(RtfFormatProperty::FootnoteMark))
        line += QStringLiteral(" footnote=%1").arg(format.intProperty(RtfFormatProperty::FootnoteMark));
    if (format.isAnchor())
        line += " href=" + format.anchorHref();
    return line;
}

inline QString listLine(const QTextList &list, const QTextBlock &block)
{
    const QTextListFormat format = list.format();
    // The style is printed as its QTextListFormat::Style number, for example -1 for a disc or -4
    // for decimal. itemNumber counts from 0 within the list.
    QString line = QStringLiteral(" list=%1 item=%2").arg(int(format.style())).arg(list.itemNumber(block));
    // Indent 1 is the top level and is left out, so indent 3 prints level=2.
    if (format.indent() != 1)
        line += QStringLiteral(" level=%1").arg(format.indent() - 1);
    if (format.hasProperty(QTextFormat::ListNumberPrefix))
        line += " prefix=" + format.numberPrefix();
    if (format.hasProperty(QTextFormat::ListNumberSuffix))
        line += " suffix=" + format.numberSuffix();
    if (format.hasProperty(RtfFormatProperty::ListStart))
        line += QStringLiteral(" start=%1").arg(format.intProperty(RtfFormatProperty::ListStart));
    return line;
}

// A width as "80" (pixels), "30%" or "auto".
inline QString lengthText(const QTextLength &width)
{
    // A variable length has no value to show, so it prints as auto. Other lengths print their raw
    // value, with % added for percentages.
    if (width.type() == QTextLength::VariableLength)
        return QStringLiteral("auto");
    return QString::number(width.rawValue()) + (width.type() == QTextLength::PercentageLength ? "%" : "");
}

// "table 2x3 widths=..." before a table's first cell; its paragraphs begin with their cell.
inline QString tableLine(const QTextTable &table)
{
    const QTextTableFormat format = table.format();
    QStringList widths;
    for (const QTextLength &width : format.columnWidthConstraints())
        widths.append(lengthText(width));
    QString line = QStringLiteral("table %1x%2 widths=%3")
                       .arg(table.rows())
                       .arg(table.columns())
                       .arg(widths.join(u','));
    // A table width is printed only when one is set.
    if (format.width().type() != QTextLength::VariableLength)
        line += " width=" + lengthText(format.width());
    // Centre is checked first, so a table that has both flags reads as centre.
    if (format.alignment() & Qt::AlignHCenter)
        line += " centre";
    else if (format.alignment() & Qt::AlignRight)
        line += " right";
    return line;
}

inline QString cellLine(const QTextTableCell &cell)
{
    // Spans print only when a cell covers more than one row or column, for example span=2x1 for
    // two rows by one column.
    QString line = QStringLiteral("cell %1,%2").arg(cell.row()).arg(cell.column());
    if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
        line += QStringLiteral(" span=%1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
    const QTextCharFormat format = cell.format();
    if (format.verticalAlignment() == QTextCharFormat::AlignMiddle)
        line += " middle";
    else if (format.verticalAlignment() == QTextCharFormat::AlignBottom)
        line += " bottom";
    if (format.background().style() != Qt::NoBrush)
        line += " background=" + format.background().color().name();
    // The trailing space lets lines() put "paragraph" straight after the cell text.
    return line + ' ';
}

inline QStringList lines(const QTextDocument &document)
{
    QStringList lines;
    const QTextTable *lastTable = nullptr;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // A block reports its table through a cursor. The table line is written only when the
        // table differs from the previous block's, so it comes once, before the first cell. A
        // block outside any table sets lastTable to null, so a following table starts anew.
        const QTextTable *table = QTextCursor(block).currentTable();
        if (table && table != lastTable)
            lines.append(tableLine(*table));
        lastTable = table;
        // Each block in a table starts with its cell, found from the block's position. Two
        // paragraphs in one cell therefore both carry that cell.
        const QString cell = table ? cellLine(table->cellAt(block.position())) : QString();
        // Only the horizontal part of the alignment is kept. Anything that is not centre, right or
        // justify reads as left.
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        const QString align = alignment & Qt::AlignHCenter ? "centre"
            : alignment & Qt::AlignRight                   ? "right"
            : alignment & Qt::AlignJustify                 ? "justify"
                                                           : "left";
        QString line = cell + "paragraph " + align;
        // A list paragraph shows its list instead of its margins.
        if (const QTextList *list = block.textList())
            line += listLine(*list, block);
        else
            line += QStringLiteral(" margins=%1,%2,%3")
                        .arg(format.leftMargin())
                        .arg(format.rightMargin())
                        .arg(format.textIndent());
        if (format.headingLevel() > 0)
            line += QStringLiteral(" heading=%1").arg(format.headingLevel());
        if (format.layoutDirection() == Qt::RightToLeft)
            line += " rtl";
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            line += " page-break";
        if (format.boolProperty(RtfFormatProperty::ParagraphBorder))
            line += " border";
        if (format.hasProperty(RtfFormatProperty::Footnote))
            line += QStringLiteral(" footnote=%1").arg(format.intProperty(RtfFormatProperty::Footnote));
        lines.append(line);
        // Each fragment is a run of one format. An empty paragraph has none, so it gives only its
        // paragraph line.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                lines.append(imageLine(document, fragment.charFormat().toImageFormat()));
            else
                lines.append(runLine(document, fragment.text(), fragment.charFormat()));
        }
    }
    return lines;
}

} // namespace DocumentDescription
