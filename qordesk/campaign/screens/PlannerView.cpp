/*
 * A day planner widget: columns of consecutive days starting at m_day, each split into SlotsPerDay
 * slots of SlotMinutes, with an hour side bar and a header row. ItemRects maps each item's begin
 * and end to one rectangle per column it touches, and hit tests, painting and picture placement
 * all go through those rectangles. Mouse and key input select either a slot range in one column or
 * an item, and they report through callback members rather than signals. Item texts are cached as
 * prepared static texts: SetItems and SetPictures clear the cache, and paintEvent lays it out
 * again when the count or the column width changes.
 */
#include "qordesk/campaign/screens/PlannerView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

QColor colourOf(int value)
{
    // The red channel is in the low byte, green in the next and blue in the third, so 0x0000FF
    // gives pure red.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

} // namespace

PlannerView::PlannerView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The minimum is half the preferred width and the full height of every slot, so all slots
    // always fit.
    setMinimumSize(sizeHint().width() / 2, HeaderHeight + SlotHeight * PlannerEntries::SlotsPerDay);
}

QSize PlannerView::sizeHint() const
{
    // Each column asks for 160 pixels.
    return { SideBarWidth + 160 * m_columns, HeaderHeight + SlotHeight * PlannerEntries::SlotsPerDay };
}

void PlannerView::SetDay(const QDate &day)
{
    m_day = day;
    update();
}

void PlannerView::SetPositions(int columns)
{
    m_columns = std::clamp(columns, 1, PlannerEntries::MaxColumns);
    // A selection in a column that is no longer shown is dropped.
    if (m_selection.column >= m_columns)
        m_selection = {};
    updateGeometry();
    update();
}

void PlannerView::SetHeaders(const QStringList &headers)
{
    m_headers = headers;
    update();
}

void PlannerView::SetItems(const QList<PlannerItem> &items)
{
    m_items = items;
    m_texts.clear();
    // A selected index past the new end is reset to none.
    if (m_selectedItem >= m_items.size())
        m_selectedItem = -1;
    update();
}

void PlannerView::SetPictures(const QList<QPixmap> &pictures)
{
    m_pictures = pictures;
    // Pictures change how wide the body text may be, so the texts are laid out again.
    m_texts.clear();
    update();
}

QRect PlannerView::PictureRect(const PlannerItem &item, const QRect &itemRect) const
{
    // An empty rectangle means "no picture": the index is out of range or the pixmap is null.
    if (item.image < 0 || item.image >= m_pictures.size() || m_pictures[item.image].isNull())
        return {};
    // At the entry's top left, in its caption bar when it shows one, else at the start of its text.
    const QSize size = m_pictures[item.image].deviceIndependentSize().toSize();
    // layOutTexts passes an empty itemRect, and there only the width of the result is used.
    return QRect(itemRect.topLeft() + QPoint(2, 1), size);
}

void PlannerView::Select(int column, int first, int last)
{
    if (column < 0 || column >= m_columns) {
        m_selection = {};
    } else {
        // The bounds are ordered and clamped, so Select(1, 30, 5) selects slots 5 to 30 of column
        // 1.
        const int from = std::clamp(std::min(first, last), 0, PlannerEntries::SlotsPerDay - 1);
        const int to = std::clamp(std::max(first, last), 0, PlannerEntries::SlotsPerDay - 1);
        m_selection = { column, from, to };
    }
    update();
}

QDateTime PlannerView::SelectionStart() const
{
    if (!m_selection.valid())
        return {};
    // The start is the column's day at midnight plus first × SlotMinutes.
    return QDateTime(m_day.addDays(m_selection.column), QTime(0, 0))
        .addSecs(qint64(m_selection.first) * PlannerEntries::SlotMinutes * 60);
}

QDateTime PlannerView::SelectionEnd() const
{
    if (!m_selection.valid())
        return {};
    // last + 1 makes the end exclusive: the selection ends where the slot after it begins.
    return QDateTime(m_day.addDays(m_selection.column), QTime(0, 0))
        .addSecs(qint64(m_selection.last + 1) * PlannerEntries::SlotMinutes * 60);
}

void PlannerView::SetSelectedItem(int index)
{
    m_selectedItem = index >= 0 && index < m_items.size() ? index : -1;
    update();
}

double PlannerView::columnWidth() const
{
    // Kept fractional so that column edges, computed as int(column × wide), do not drift across
    // many columns.
    return double(width() - SideBarWidth) / m_columns;
}

std::pair<int, int> PlannerView::cellAt(QPoint point) const
{
    // {-1, 0} means outside the grid; passed to Select, column -1 clears the selection.
    if (point.x() < SideBarWidth || point.y() < HeaderHeight)
        return { -1, 0 };
    const int column = int((point.x() - SideBarWidth) / columnWidth());
    const int slot = (point.y() - HeaderHeight) / SlotHeight;
    if (column >= m_columns || slot >= PlannerEntries::SlotsPerDay)
        return { -1, 0 };
    return { column, slot };
}

QList<QRect> PlannerView::ItemRects(const PlannerItem &item) const
{
    // Minutes counted from the first day shown, by date and clock time alone: no time-zone work per paint.
    const auto minutes = [this](const QDateTime &when) {
        // Example: with m_day a Monday, Tuesday 09:30 gives 1 × 1440 + 570 = 2010 minutes.
        return double(m_day.daysTo(when.date())) * 24 * 60 + when.time().msecsSinceStartOfDay() / 60000.0;
    };
    const double begin = minutes(item.begin);
    // An end before the begin is treated as the begin, so such an item has no length.
    const double end = std::max(minutes(item.end), begin);
    constexpr double dayMinutes = 24 * 60;
    constexpr double slotMinutes = PlannerEntries::SlotMinutes;
    QList<QRect> rects;
    const double wide = columnWidth();
    for (int column = 0; column < m_columns; ++column) {
        const double dayStart = column * dayMinutes;
        const double dayEnd = dayStart + dayMinutes;
        // Skips columns the item does not touch. An item from 600 to 1440 ends exactly at
        // midnight, so column 1 (dayStart 1440) is skipped and no sliver appears there.
        if (begin >= dayEnd || (end <= dayStart && begin < dayStart))
            continue;
        const double top = (std::max(begin, dayStart) - dayStart) / slotMinutes * SlotHeight;
        // The height is at least half a slot, and at least 4 pixels below, so very short items
        // stay visible and clickable.
        const double bottom
            = std::max((std::min(end, dayEnd) - dayStart) / slotMinutes * SlotHeight, top + SlotHeight / 2.0);
        // A 2-pixel inset on the left and ItemGap on the right, with a width of at least 8 pixels.
        const int left = SideBarWidth + int(column * wide) + 2;
        rects.append(QRect(
            left, HeaderHeight + int(top), std::max(int(wide) - ItemGap, 8), std::max(int(bottom - top), 4)));
    }
    return rects;
}

int PlannerView::ItemAt(QPoint point) const
{
    // Searched from the last item back, because later items are painted on top and should win the
    // hit.
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        for (const QRect &rect : ItemRects(m_items[i]))
            if (rect.contains(point))
                return i;
    return -1;
}

void PlannerView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    const double wide = columnWidth();
    const QColor active(Qt::white), inactive(0xEE, 0xEE, 0xEE), line(0xD0, 0xD0, 0xD0);
    // Slots, from the first visible to the last: each column's inactive and active parts as one rectangle
    // each, and every slot line drawn in one call.
    const int firstSlot = std::max(0, (dirty.top() - HeaderHeight) / SlotHeight);
    const int lastSlot
        = std::min(PlannerEntries::SlotsPerDay - 1, (dirty.bottom() - HeaderHeight) / SlotHeight);
    const auto slotTop = [](int slot) { return HeaderHeight + slot * SlotHeight; };
    QList<QLine> lines;
    for (int column = 0; column < m_columns; ++column) {
        const int left = SideBarWidth + int(column * wide);
        const int right = SideBarWidth + int((column + 1) * wide);
        const int weekday = m_day.addDays(column).dayOfWeek();
        const bool weekEnd = weekday == Qt::Saturday || weekday == Qt::Sunday;
        // The whole visible column is painted inactive first, then the active hours over it;
        // weekend columns stay inactive.
        painter.fillRect(
            QRect(left, slotTop(firstSlot), right - left, slotTop(lastSlot + 1) - slotTop(firstSlot)),
            inactive);
        if (!weekEnd)
            painter.fillRect(
                QRect(left, slotTop(PlannerEntries::FirstActiveSlot), right - left,
                    slotTop(PlannerEntries::LastActiveSlot) - slotTop(PlannerEntries::FirstActiveSlot)),
                active);
        // The selection is drawn over the slot colours but under the lines and items.
        if (m_selection.column == column)
            painter.fillRect(QRect(left, slotTop(m_selection.first), right - left,
                                 slotTop(m_selection.last + 1) - slotTop(m_selection.first)),
                palette().color(QPalette::Highlight).lighter(160));
        lines.append(QLine(left, HeaderHeight, left, height()));
    }
    for (int slot = firstSlot; slot <= lastSlot; ++slot)
        lines.append(QLine(SideBarWidth, slotTop(slot + 1) - 1, width(), slotTop(slot + 1) - 1));
    painter.setPen(line);
    painter.drawLines(lines);
    // Side bar with the hours.
    painter.fillRect(QRect(0, HeaderHeight, SideBarWidth, height()), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        // Only even slots get a label, with slot / 2 as the hour, so slot 18 reads "09:00".
        if (slot % 2)
            continue;
        const QRect label(0, HeaderHeight + slot * SlotHeight, SideBarWidth - 4, SlotHeight);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("%1:00").arg(slot / 2, 2, 10, QLatin1Char('0')));
    }
    // Headers.
    painter.fillRect(QRect(0, 0, width(), HeaderHeight), palette().color(QPalette::Button));
    for (int column = 0; column < m_columns; ++column) {
        const QRect header(SideBarWidth + int(column * wide), 0, int(wide), HeaderHeight);
        // Column headers start at index 1 of m_headers; value() gives empty text when the list is
        // shorter.
        painter.drawText(header, Qt::AlignCenter, m_headers.value(column + 1));
    }
    // Entries.
    const QFontMetrics metrics(font());
    const int textWidth = std::max(int(wide) - ItemGap - 5, 8);
    if (m_texts.size() != m_items.size() || m_textWidth != textWidth)
        layOutTexts(textWidth);
    for (int i = 0; i < m_items.size(); ++i) {
        const PlannerItem &item = m_items[i];
        const QColor colour = colourOf(item.color);
        const ItemTexts &texts = m_texts[i];
        for (const QRect &rect : ItemRects(item)) {
            if (!rect.intersects(dirty))
                continue;
            painter.fillRect(rect, colour.lighter(130));
            // The inner text area: 3 pixels on the left and 1–2 pixels on the other sides.
            QRect text = rect.adjusted(3, 1, -2, -1);
            painter.setPen(Qt::black);
            // Clipping keeps the text and the picture inside the item; it is turned off again
            // before the border so the border is not cut.
            painter.setClipRect(rect);
            const QRect picture = PictureRect(item, rect);
            // The text starts beside the picture, in whichever line the picture sits.
            const int besidePicture = picture.isEmpty() ? 0 : picture.width() + 2;
            if (item.caption) {
                // The bar is as tall as the taller of a text line and the picture, plus 2, but
                // never taller than the item.
                const QRect bar(rect.left(), rect.top(), rect.width(),
                    std::min(rect.height(), std::max(metrics.height(), picture.height()) + 2));
                painter.fillRect(bar, colour);
                painter.drawStaticText(bar.topLeft() + QPoint(3 + besidePicture, 1), texts.caption);
                text.setTop(bar.bottom() + 1);
                painter.drawStaticText(text.topLeft(), texts.body);
            } else {
                painter.drawStaticText(text.topLeft() + QPoint(besidePicture, 0), texts.body);
            }
            if (!picture.isEmpty())
                painter.drawPixmap(picture.topLeft(), m_pictures[item.image]);
            painter.setClipping(false);
            // The selected item gets a 2-pixel blue border; the others get a darker shade of their
            // own colour.
            painter.setPen(i == m_selectedItem ? QPen(Qt::blue, 2) : QPen(colour.darker(150)));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
}

void PlannerView::layOutTexts(int width)
{
    // Laid out once per entry and column width; painting only draws them.
    m_textWidth = width;
    m_texts.clear();
    for (const PlannerItem &item : std::as_const(m_items)) {
        ItemTexts texts;
        // The caption reads "hh:mm - hh:mm" followed by the subject, when there is one.
        texts.caption.setText(item.begin.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ")
            + item.end.toString(QStringLiteral("hh:mm"))
            + (item.subject.isEmpty() ? QString() : QStringLiteral(" ") + item.subject));
        texts.caption.setTextFormat(Qt::PlainText);
        // With a caption bar the body shows the notes; without one it shows the subject, or the
        // notes when the subject is empty.
        texts.body.setText(item.caption ? item.notes : (item.subject.isEmpty() ? item.notes : item.subject));
        texts.body.setTextFormat(Qt::PlainText);
        // Without a caption bar the text shares its first lines with the picture.
        const QRect picture = item.caption ? QRect() : PictureRect(item, QRect());
        // Narrowed by the picture's width plus 2, but never below 8 pixels.
        texts.body.setTextWidth(std::max(width - (picture.isEmpty() ? 0 : picture.width() + 2), 8));
        texts.caption.prepare(QTransform(), font());
        texts.body.prepare(QTransform(), font());
        m_texts.append(texts);
    }
}

void PlannerView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    const QPoint point = event->position().toPoint();
    const int item = ItemAt(point);
    // A right click selects and reports the item, then asks for its menu; on empty planner space
    // it only reports the position and leaves the slot selection as it is.
    if (event->button() == Qt::RightButton) {
        if (item >= 0) {
            SetSelectedItem(item);
            if (OnItemSelect)
                OnItemSelect(item);
            if (OnItemRightClick)
                OnItemRightClick(item, event->globalPosition().toPoint());
        } else if (OnPlannerRightClick) {
            OnPlannerRightClick(event->globalPosition().toPoint());
        }
        return;
    }
    if (item >= 0) {
        SetSelectedItem(item);
        if (OnItemSelect)
            OnItemSelect(item);
        return;
    }
    const auto [column, slot] = cellAt(point);
    // A press inside the selection keeps it, so that a double click there inserts over all of it.
    if (column == m_selection.column && slot >= m_selection.first && slot <= m_selection.last)
        return;
    // The anchor is the fixed end for the drag that may follow.
    m_anchorSlot = slot;
    Select(column, slot, slot);
}

void PlannerView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_selection.valid())
        return;
    const auto [column, slot] = cellAt(event->position().toPoint());
    // Dragging extends the range only within the selected column; moving into another column
    // leaves the selection unchanged.
    if (column == m_selection.column)
        Select(column, m_anchorSlot, slot);
}

void PlannerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on an item, or with no selection or no insert callback, does nothing.
    if (ItemAt(event->position().toPoint()) >= 0 || !m_selection.valid() || !OnItemInsert)
        return;
    OnItemInsert(m_selection.column, SelectionStart(), SelectionEnd());
}

void PlannerView::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter inserts over the selection; every other key goes to QWidget.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_selection.valid()
        && OnItemInsert) {
        OnItemInsert(m_selection.column, SelectionStart(), SelectionEnd());
        return;
    }
    QWidget::keyPressEvent(event);
}
