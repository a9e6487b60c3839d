#pragma once

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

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
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.append(block.text().remove(QChar::ObjectReplacementCharacter));
    return blocks.join(u'\n');
}

inline QString imageLine(const QTextDocument &document, const QTextImageFormat &format)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    const QImage image = resource.typeId() == QMetaType::QPixmap ? resource.value<QPixmap>().toImage()
                                                                 : resource.value<QImage>();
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
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? document.defaultFont().family() : families.first();
    const qreal size
        = format.fontPointSize() > 0 ? format.fontPointSize() : document.defaultFont().pointSizeF();
    QString line = QStringLiteral("  \"%1\" font=%2 size=%3").arg(text, family).arg(size);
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
    if (format.foreground().style() != Qt::NoBrush)
        line += " colour=" + format.foreground().color().name();
    if (format.isAnchor())
        line += " href=" + format.anchorHref();
    return line;
}

inline QStringList lines(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        const QString align = alignment & Qt::AlignHCenter ? "centre"
            : alignment & Qt::AlignRight                   ? "right"
            : alignment & Qt::AlignJustify                 ? "justify"
                                                           : "left";
        QString line = "paragraph " + align;
        if (const QTextList *list = block.textList())
            line += QStringLiteral(" list=%1 item=%2")
                        .arg(int(list->format().style()))
                        .arg(list->itemNumber(block));
        else
            line += QStringLiteral(" margins=%1,%2,%3")
                        .arg(format.leftMargin())
                        .arg(format.rightMargin())
                        .arg(format.textIndent());
        lines.append(line);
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
