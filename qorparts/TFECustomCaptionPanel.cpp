/*
 * Draws a panel with optional outer and inner bevels, a border, a caption strip along the top and
 * a close-style button at the strip's right end. It also tracks the mouse to give that button
 * hover, pressed and released looks. Every geometry query starts from frameInside, so changes to a
 * bevel, the border or the caption height all go through frameChanged, which turns the client
 * rectangle into contents margins. A click counts only when a press on the button is released over
 * it. The button's look lives in m_buttonState and changes only through DrawButton, which repaints
 * just the button.
 */
#include "qorparts/TFECustomCaptionPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

TFECustomCaptionPanel::TFECustomCaptionPanel(QWidget *parent)
    : QWidget(parent)
    , m_color(palette().color(QPalette::Button))
{
    // Tracking delivers moves while no mouse button is held, which the hover look of a flat button
    // needs.
    setMouseTracking(true);
    // Sets the margins once at construction, before the first resize arrives.
    frameChanged();
}

void TFECustomCaptionPanel::SetButtonFlat(bool flat)
{
    if (m_buttonFlat == flat)
        return;
    m_buttonFlat = flat;
    // The button drops any hover or pressed look and takes its resting one: no frame when flat,
    // raised otherwise.
    m_buttonState = restingState();
    update();
}

void TFECustomCaptionPanel::SetButtonVisible(bool visible)
{
    if (m_buttonVisible == visible)
        return;
    m_buttonVisible = visible;
    repaint();
}

void TFECustomCaptionPanel::frameChanged()
{
    // Children follow the client rectangle through the contents margins.
    const QRect client = AdjustClientRect();
    // Example: a 200 by 100 panel with a one-pixel outer bevel, no border and caption height 22
    // has inside (1,1)-(198,98) and client top 23, so the margins are 1, 23, 1, 1. Right and
    // bottom use width()-1 and height()-1 because QRect right() and bottom() are inclusive.
    setContentsMargins(
        client.left(), client.top(), width() - 1 - client.right(), height() - 1 - client.bottom());
    update();
}

QRect TFECustomCaptionPanel::frameInside() const
{
    // Each bevel that is not bvNone takes one bevel width, and both bevels share that width.
    int inset = m_borderWidth;
    inset += m_bevelOuter == bvNone ? 0 : m_bevelWidth;
    inset += m_bevelInner == bvNone ? 0 : m_bevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

QRect TFECustomCaptionPanel::AdjustClientRect() const
{
    return frameInside().adjusted(0, m_captionHeight, 0, 0);
}

QRect TFECustomCaptionPanel::StripRect() const
{
    const QRect inside = frameInside();
    return QRect(inside.left(), inside.top(), inside.width(), m_captionHeight);
}

QRect TFECustomCaptionPanel::ButtonRect() const
{
    if (!m_buttonVisible)
        return {};
    // A square inside the strip, 2 pixels from its top and bottom and 4 from its right end.
    const QRect strip = StripRect();
    // Example: in a 200-wide panel whose strip is at (1,1), 198 by 22, top is 3, the bottom limit
    // 21, the right limit 195 and the side 18, so the button is (177,3), 18 by 18. The +1 turns
    // inclusive right and bottom edges into ends.
    const int top = strip.top() + 2;
    const int bottom = strip.bottom() + 1 - 2;
    const int right = strip.right() + 1 - 4;
    const int side = bottom - top;
    return QRect(right - side, top, side, side);
}

bool TFECustomCaptionPanel::buttonHit(QPoint point) const
{
    const QRect button = ButtonRect();
    // A point on the button's left column or top row does not count; one on its right column or
    // bottom row does.
    return !button.isEmpty() && point.x() > button.left() && point.x() < button.right() + 1
        && point.y() > button.top() && point.y() < button.bottom() + 1;
}

void TFECustomCaptionPanel::BtnClick()
{
    if (OnBtnClick)
        OnBtnClick(this);
}

void TFECustomCaptionPanel::CaptionClick()
{
    if (OnCaptionClick)
        OnCaptionClick(this);
}

void TFECustomCaptionPanel::DrawButton(TFEBtnState state)
{
    // Repaints only when the look changes, so repeated moves over the button cause no repaints.
    if (m_buttonState == state)
        return;
    m_buttonState = state;
    update(ButtonRect());
}

void TFECustomCaptionPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The margins depend on the size, so they are recomputed after each resize.
    frameChanged();
}

void TFECustomCaptionPanel::enterEvent(QEnterEvent *event)
{
    m_mouseInside = true;
    QWidget::enterEvent(event);
}

void TFECustomCaptionPanel::leaveEvent(QEvent *event)
{
    m_mouseInside = false;
    // A flat button loses its hover look when the mouse leaves, unless a press is in progress;
    // that look stays until release.
    if (!m_pressed && m_buttonFlat)
        DrawButton(bsFlat);
    QWidget::leaveEvent(event);
}

void TFECustomCaptionPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed && m_buttonFlat && m_mouseInside)
        DrawButton(buttonHit(event->position().toPoint()) ? bsUp : bsFlat);
    QWidget::mouseMoveEvent(event);
}

void TFECustomCaptionPanel::mousePressEvent(QMouseEvent *event)
{
    if (buttonHit(event->position().toPoint())) {
        m_pressed = true;
        DrawButton(bsDown);
    }
    QWidget::mousePressEvent(event);
}

void TFECustomCaptionPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed) {
        const bool hit = buttonHit(event->position().toPoint());
        // A non-flat button returns to raised; a flat one shows raised only while the mouse is
        // still over it. Releasing off the button restores the look without a click.
        DrawButton(!m_buttonFlat || (m_mouseInside && hit) ? bsUp : bsFlat);
        m_pressed = false;
        if (hit)
            BtnClick();
    }
    QWidget::mouseReleaseEvent(event);
}

namespace {

// One bevel ring: lowered has the shadow top-left and the highlight bottom-right, raised the reverse.
void drawBevel(QPainter &painter, QRect &area, TFECustomCaptionPanel::TPanelBevel bevel, int width,
    const QPalette &palette)
{
    // area shrinks by the ring's width, so later drawing lands inside the ring.
    if (bevel == TFECustomCaptionPanel::bvNone || width <= 0)
        return;
    qDrawShadePanel(&painter, area, palette, bevel == TFECustomCaptionPanel::bvLowered, width);
    area.adjust(width, width, -width, -width);
}

} // namespace

void TFECustomCaptionPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect area = rect();
    // Order matters: outer bevel, then fill, then the border inset (the border shows the fill
    // colour), then inner bevel. The strip is painted afterwards over the top of the filled area.
    drawBevel(painter, area, m_bevelOuter, m_bevelWidth, palette());
    painter.fillRect(area, m_color);
    area.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    drawBevel(painter, area, m_bevelInner, m_bevelWidth, palette());

    const QRect strip = StripRect();
    painter.fillRect(strip, palette().color(QPalette::Button));
    qDrawShadePanel(&painter, strip, palette(), false, 1);

    const QRect button = ButtonRect();
    // The caption text stops 2 pixels before the strip's end, or before the button when it is
    // shown.
    int captionRight = strip.right() - 2;
    if (!button.isEmpty()) {
        const int glyphMargin = 1;
        painter.fillRect(button, palette().color(QPalette::Button));
        const QIcon close = style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this);
        close.paint(&painter, button.adjusted(glyphMargin, glyphMargin, -glyphMargin, -glyphMargin));
        if (m_buttonState != bsFlat)
            qDrawShadePanel(&painter, button, palette(), m_buttonState == bsDown, 1);
        captionRight = button.left() - 2;
    }

    const int band = fontMetrics().height();
    // The text band is one font line centred in the strip. A 22-high strip at top 1 with 16-pixel
    // lines gives rows 4 to 19.
    const QRect captionArea(QPoint(strip.left() + 4, strip.top() + (strip.height() - band) / 2),
        QPoint(captionRight, strip.top() + (strip.height() - band) / 2 + band - 1));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    // visualAlignment mirrors left and right alignment in right-to-left layouts.
    painter.drawText(captionArea,
        QStyle::visualAlignment(layoutDirection(), m_alignment) | Qt::AlignVCenter | Qt::TextSingleLine,
        m_caption);
}
