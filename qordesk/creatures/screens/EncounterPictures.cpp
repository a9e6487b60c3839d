/*
 * Draws the 16-pixel encounter status and party pictures in code. Each helper starts from a
 * transparent square made by blank, paints with antialiasing and returns the pixmap. Of maps a
 * stored value to one helper call, and All builds a hash of the five drawn values keyed by their
 * decimal text.
 */
#include "qordesk/creatures/screens/EncounterPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Every picture starts transparent, so only what is painted covers the cell behind it.
QPixmap blank()
{
    QPixmap picture(EncounterPictures::Size, EncounterPictures::Size);
    picture.fill(Qt::transparent);
    return picture;
}

// Two blades crossed: in the fight.
QPixmap crossedSwords()
{
    QPixmap picture = blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor steel(0x50, 0x60, 0x70), hilt(0xa0, 0x60, 0x10);
    painter.setPen(QPen(steel, 2, Qt::SolidLine, Qt::RoundCap));
    // The blades run corner to corner, from (2.5, 2.5) to (12, 12) and from (13.5, 2.5) to (4,
    // 12). The short hilt strokes cross each blade near its lower end.
    painter.drawLine(QPointF(2.5, 2.5), QPointF(12, 12));
    painter.drawLine(QPointF(13.5, 2.5), QPointF(4, 12));
    painter.setPen(QPen(hilt, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9, 14), QPointF(14, 9));
    painter.drawLine(QPointF(2, 9), QPointF(7, 14));
    return picture;
}

// A fallen figure struck through: out of the fight; greyed with a green tick once its experience went out.
QPixmap defeated(bool experienceAwarded)
{
    QPixmap picture = blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor body = experienceAwarded ? QColor(0x90, 0x90, 0x90) : QColor(0x60, 0x40, 0x30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawEllipse(QPointF(3.5, 11), 2.2, 2.2);          // head, lying
    painter.drawRoundedRect(QRectF(5.5, 9.5, 9, 3), 1.2, 1.2); // body
    // Above the lying body, which starts at y 9.5, goes the green tick when experience was
    // awarded; otherwise a red cross goes there.
    if (experienceAwarded) {
        painter.setPen(QPen(QColor(0x20, 0x90, 0x30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF({ QPointF(6, 4), QPointF(8.5, 6.5), QPointF(13.5, 1.5) }));
    } else {
        painter.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5, 1.5), QPointF(11, 7.5));
        painter.drawLine(QPointF(11, 1.5), QPointF(5, 7.5));
    }
    return picture;
}

// A shield in the side's colour: a plain one for the players, one with a black bar for the opponents.
QPixmap shield(const QColor &colour, bool opponents)
{
    QPixmap picture = blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.moveTo(2, 2);
    outline.lineTo(14, 2);
    outline.lineTo(14, 8);
    outline.quadTo(14, 12.5, 8, 15);
    outline.quadTo(2, 12.5, 2, 8);
    outline.closeSubpath();
    painter.setPen(QPen(colour.darker(160), 1));
    painter.setBrush(colour);
    painter.drawPath(outline);
    // Clipping to the outline keeps the mark inside the curved lower edge. The opponents' bar
    // spans y 6.5 to 9.5 across the shield; the players' stripe spans x 7 to 9 down the middle.
    painter.setClipPath(outline);
    if (opponents)
        painter.fillRect(QRectF(2, 6.5, 12, 3), Qt::black);
    else
        painter.fillRect(QRectF(7, 2, 2, 13), Qt::white);
    return picture;
}

} // namespace

QPixmap EncounterPictures::Of(int value)
{
    switch (value) {
    case 1:
        return crossedSwords();
    case 2:
        return defeated(false);
    case 3:
        return defeated(true);
    case 10:
        return shield(QColor(0x30, 0x90, 0x40), false);
    case 11:
        return shield(QColor(0xc0, 0x30, 0x30), true);
    default:
        // Value 0 and any value not listed give a null QPixmap; All never asks for those.
        return {};
    }
}

QHash<QString, QPixmap> EncounterPictures::All()
{
    QHash<QString, QPixmap> pictures;
    for (int value : { 1, 2, 3, 10, 11 })
        pictures.insert(QString::number(value), Of(value));
    return pictures;
}
