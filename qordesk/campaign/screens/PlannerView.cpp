#include "qordesk/campaign/screens/PlannerView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

QColor colourOf(int value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

} // namespace

PlannerView::PlannerView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(sizeHint().width() / 2, HeaderHeight + SlotHeight * PlannerEntries::SlotsPerDay);
}

QSize PlannerView::sizeHint() const
{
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
    if (m_selectedItem >= m_items.size())
        m_selectedItem = -1;
    update();
}

void PlannerView::Select(int column, int first, int last)
{
    if (column < 0 || column >= m_columns) {
        m_selection = {};
    } else {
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
    return QDateTime(m_day.addDays(m_selection.column), QTime(0, 0))
        .addSecs(qint64(m_selection.first) * PlannerEntries::SlotMinutes * 60);
}

QDateTime PlannerView::SelectionEnd() const
{
    if (!m_selection.valid())
        return {};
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
    return double(width() - SideBarWidth) / m_columns;
}

std::pair<int, int> PlannerView::cellAt(QPoint point) const
{
    if (point.x() < SideBarWidth || point.y() < HeaderHeight)
        return { -1, 0 };
    const int column = int((point.x() - SideBarWidth) / columnWidth());
    const int slot = (point.y() - HeaderHeight) / SlotHeight;
    if (column >= m_columns || slot >= PlannerEntries::SlotsPerDay)
        return { -1, 0 };
    return { column, slot };
}

QList<QRect> PlannerView::itemRects(const PlannerItem &item) const
{
    QList<QRect> rects;
    const double wide = columnWidth();
    constexpr double secondsPerSlot = PlannerEntries::SlotMinutes * 60.0;
    for (int column = 0; column < m_columns; ++column) {
        const QDateTime dayStart(m_day.addDays(column), QTime(0, 0));
        const QDateTime dayEnd = dayStart.addDays(1);
        if (item.begin >= dayEnd || (item.end <= dayStart && item.begin < dayStart))
            continue;
        const QDateTime from = std::max(item.begin, dayStart);
        const QDateTime to = std::min(std::max(item.end, item.begin), dayEnd);
        const double top = dayStart.secsTo(from) / secondsPerSlot * SlotHeight;
        const double bottom
            = std::max(dayStart.secsTo(to) / secondsPerSlot * SlotHeight, top + SlotHeight / 2.0);
        const int left = SideBarWidth + int(column * wide) + 2;
        rects.append(QRect(
            left, HeaderHeight + int(top), std::max(int(wide) - ItemGap, 8), std::max(int(bottom - top), 4)));
    }
    return rects;
}

int PlannerView::ItemAt(QPoint point) const
{
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        for (const QRect &rect : itemRects(m_items[i]))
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
    // Slots, from the first visible to the last.
    const int firstSlot = std::max(0, (dirty.top() - HeaderHeight) / SlotHeight);
    const int lastSlot
        = std::min(PlannerEntries::SlotsPerDay - 1, (dirty.bottom() - HeaderHeight) / SlotHeight);
    for (int column = 0; column < m_columns; ++column) {
        const int left = SideBarWidth + int(column * wide);
        const int right = SideBarWidth + int((column + 1) * wide);
        const int weekday = m_day.addDays(column).dayOfWeek();
        const bool weekEnd = weekday == Qt::Saturday || weekday == Qt::Sunday;
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const QRect cell(left, HeaderHeight + slot * SlotHeight, right - left, SlotHeight);
            const bool activeSlot = !weekEnd && slot >= PlannerEntries::FirstActiveSlot
                && slot < PlannerEntries::LastActiveSlot;
            QColor fill = activeSlot ? active : inactive;
            if (m_selection.column == column && slot >= m_selection.first && slot <= m_selection.last)
                fill = palette().color(QPalette::Highlight).lighter(160);
            painter.fillRect(cell, fill);
            painter.setPen(line);
            painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        }
        painter.setPen(Qt::gray);
        painter.drawLine(left, HeaderHeight, left, height());
    }
    // Side bar with the hours.
    painter.fillRect(QRect(0, HeaderHeight, SideBarWidth, height()), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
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
        painter.drawText(header, Qt::AlignCenter, m_headers.value(column + 1));
    }
    // Entries.
    const QFontMetrics metrics(font());
    for (int i = 0; i < m_items.size(); ++i) {
        const PlannerItem &item = m_items[i];
        const QColor colour = colourOf(item.color);
        for (const QRect &rect : itemRects(item)) {
            if (!rect.intersects(dirty))
                continue;
            painter.fillRect(rect, colour.lighter(130));
            QRect text = rect.adjusted(3, 1, -2, -1);
            if (item.caption) {
                const QRect bar(
                    rect.left(), rect.top(), rect.width(), std::min(rect.height(), metrics.height() + 2));
                painter.fillRect(bar, colour);
                painter.setPen(Qt::black);
                const QString caption = item.begin.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ")
                    + item.end.toString(QStringLiteral("hh:mm"))
                    + (item.subject.isEmpty() ? QString() : QStringLiteral(" ") + item.subject);
                painter.drawText(bar.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
                text.setTop(bar.bottom() + 1);
            }
            painter.setPen(Qt::black);
            const QString body
                = item.caption ? item.notes : (item.subject.isEmpty() ? item.notes : item.subject);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, body);
            painter.setPen(i == m_selectedItem ? QPen(Qt::blue, 2) : QPen(colour.darker(150)));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
}

void PlannerView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    const QPoint point = event->position().toPoint();
    const int item = ItemAt(point);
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
    m_anchorSlot = slot;
    Select(column, slot, slot);
}

void PlannerView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_selection.valid())
        return;
    const auto [column, slot] = cellAt(event->position().toPoint());
    if (column == m_selection.column)
        Select(column, m_anchorSlot, slot);
}

void PlannerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (ItemAt(event->position().toPoint()) >= 0 || !m_selection.valid() || !OnItemInsert)
        return;
    OnItemInsert(m_selection.column, SelectionStart(), SelectionEnd());
}

void PlannerView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_selection.valid()
        && OnItemInsert) {
        OnItemInsert(m_selection.column, SelectionStart(), SelectionEnd());
        return;
    }
    QWidget::keyPressEvent(event);
}
