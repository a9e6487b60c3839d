/*
 * Draws a picture in world units, axis values and bubble series in a plot area inside fixed
 * margins and the two scroll bars, and turns mouse input into signals. Both conversions between
 * pixels and world units go through PlotArea and the current ranges, so a resize or a range change
 * moves all marks together, with y flipped so larger values sit higher. Painting fills the
 * margins, copies a cached stretch of the picture, then draws grid, bubbles, labels and the
 * afterDraw callback clipped to the plot. Bubble radii are in y units.
 */
#include "platform/ui/MapCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {
// Room for the axis values left of and below the plot area.
constexpr int LeftMargin = 40;
constexpr int BottomMargin = 18;
constexpr int TopMargin = 2;
constexpr int RightMargin = 2;

// A step of 1, 2 or 5 times a power of ten that puts grid lines at least `minPixels` apart.
double gridStep(double pixelsPerUnit, double minPixels)
{
    // A zero scale yields step 0, which drawAxes reads as no lines.
    if (pixelsPerUnit <= 0)
        return 0;
    // The smallest step in units that keeps lines minPixels apart: 60 px at 2.5 px per unit gives
    // 24.
    const double raw = minPixels / pixelsPerUnit;
    // The largest power of ten not above raw: 10 for 24.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The first of 10, 20, 50 and 100 that is at least 24 is 50, so lines come 50 units, 125 px,
    // apart.
    for (const double factor : { 1.0, 2.0, 5.0, 10.0 })
        if (factor * power >= raw)
            return factor * power;
    return 10 * power;
}
} // namespace

MapCanvas::MapCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chart"));
    // mouseMoved is emitted even with no button held.
    setMouseTracking(true);
    setMinimumSize(120, 100);
    // paintEvent fills margins and plot separately, covering every pixel, so Qt can skip erasing
    // the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrl_x = new QScrollBar(Qt::Horizontal, this);
    scrl_x->setObjectName(QStringLiteral("scrl_x"));
    scrl_y = new QScrollBar(Qt::Vertical, this);
    scrl_y->setObjectName(QStringLiteral("scrl_y"));
    for (QScrollBar *bar : { scrl_x, scrl_y }) {
        // An empty range: the bars show but do not move until the owner gives them a range.
        bar->setRange(0, 0);
        bar->setPageStep(100);
    }
}

int MapCanvas::AddSeries()
{
    // A series' index is its position, and no method here removes a series.
    m_series.append(Series());
    return int(m_series.size()) - 1;
}

void MapCanvas::updateMarks()
{
    // Marks and their labels are drawn clipped to the plot area: the axes and the scroll bars stay.
    update(PlotArea());
}

bool MapCanvas::validPoint(int series, int index) const
{
    return series >= 0 && series < m_series.size() && index >= 0 && index < m_series.at(series).points.size();
}

int MapCanvas::AddBubble(int series, double x, double y, double radius, const QString &label, const QColor &colour)
{
    // An unknown series adds nothing and causes no repaint.
    if (series < 0 || series >= m_series.size())
        return -1;
    m_series[series].points.append(Bubble { x, y, radius, label, colour });
    updateMarks();
    return int(m_series.at(series).points.size()) - 1;
}

void MapCanvas::SetPoint(int series, int index, double x, double y)
{
    if (!validPoint(series, index))
        return;
    Bubble &point = m_series[series].points[index];
    point.x = x;
    point.y = y;
    updateMarks();
}

void MapCanvas::SetRadius(int series, int index, double radius)
{
    if (!validPoint(series, index))
        return;
    m_series[series].points[index].radius = radius;
    updateMarks();
}

void MapCanvas::DeletePoint(int series, int index)
{
    if (!validPoint(series, index))
        return;
    // Points after the deleted one move down by one index.
    m_series[series].points.removeAt(index);
    updateMarks();
}

void MapCanvas::SetLabelsVisible(int series, bool visible)
{
    if (series >= 0 && series < m_series.size())
        m_series[series].labelsVisible = visible;
    updateMarks();
}

void MapCanvas::SetLabelColour(int series, const QColor &colour)
{
    if (series >= 0 && series < m_series.size())
        m_series[series].labelColour = colour;
    updateMarks();
}

void MapCanvas::SetArrowSize(int series, int pixels)
{
    // No repaint: paintEvent does not read this size.
    if (series >= 0 && series < m_series.size())
        m_series[series].arrowSize = pixels;
}

void MapCanvas::SetClickable(int series, bool clickable)
{
    // Only mousePressEvent reads the flag; PointAt ignores it.
    if (series >= 0 && series < m_series.size())
        m_series[series].clickable = clickable;
}

int MapCanvas::PointAt(int series, QPointF pixel) const
{
    if (series < 0 || series >= m_series.size())
        return -1;
    const QList<Bubble> &points = m_series.at(series).points;
    // Radii are in y units, scaled by the y scale alone, as in paintEvent.
    const double perUnit = pixelsPerUnitY();
    // From the last point down, since later points are painted over earlier ones.
    for (int i = int(points.size()) - 1; i >= 0; --i) {
        const Bubble &point = points.at(i);
        const QPointF centre = ToPixel(QPointF(point.x, point.y));
        // Tiny bubbles stay clickable at any zoom.
        const double radius = std::max(point.radius * perUnit, 4.0);
        const QPointF offset = pixel - centre;
        // Squared distance against squared radius: an offset of (3, 4) lies inside a radius of 5.
        if (offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius)
            return i;
    }
    return -1;
}

void MapCanvas::SetXRange(double min, double max)
{
    // Reversed ends are swapped: (10, 0) sets 0 to 10. Equal ends give a zero scale.
    m_xMin = std::min(min, max);
    m_xMax = std::max(min, max);
    update();
}

void MapCanvas::SetYRange(double min, double max)
{
    m_yMin = std::min(min, max);
    m_yMax = std::max(min, max);
    update();
}

QRect MapCanvas::PlotArea() const
{
    // The bars' preferred sizes are kept free on the right and bottom, where resizeEvent places
    // the bars.
    const int barX = scrl_x->sizeHint().height();
    const int barY = scrl_y->sizeHint().width();
    // At least 1 pixel each way, so a tiny widget still has a non-empty plot.
    return QRect(LeftMargin, TopMargin, std::max(1, width() - LeftMargin - RightMargin - barY),
        std::max(1, height() - TopMargin - BottomMargin - barX));
}

double MapCanvas::pixelsPerUnitX() const
{
    // 0 for an empty range; ToWorld checks for it before dividing.
    return m_xMax > m_xMin ? PlotArea().width() / (m_xMax - m_xMin) : 0;
}

double MapCanvas::pixelsPerUnitY() const
{
    return m_yMax > m_yMin ? PlotArea().height() / (m_yMax - m_yMin) : 0;
}

QPointF MapCanvas::ToWorld(QPointF pixel) const
{
    const QRect plot = PlotArea();
    const double perX = pixelsPerUnitX();
    const double perY = pixelsPerUnitY();
    // y counts down from m_yMax at the plot top; with a zero scale the point falls on the minimum
    // x or maximum y.
    return QPointF(perX > 0 ? m_xMin + (pixel.x() - plot.left()) / perX : m_xMin,
        perY > 0 ? m_yMax - (pixel.y() - plot.top()) / perY : m_yMax);
}

QPointF MapCanvas::ToPixel(QPointF world) const
{
    const QRect plot = PlotArea();
    // With x from 0 to 100 over a 400 px plot starting at 40, x 25 maps to 40 + 25 × 4 = 140.
    return QPointF(plot.left() + (world.x() - m_xMin) * pixelsPerUnitX(),
        plot.top() + (m_yMax - world.y()) * pixelsPerUnitY());
}

void MapCanvas::SetPicture(const QImage &picture)
{
    m_picture = picture;
    // A new picture resets the source to the whole image.
    m_source = QRectF(QPointF(0, 0), QSizeF(picture.size()));
    update();
}

void MapCanvas::SetPictureSource(const QRectF &source)
{
    m_source = source;
    update();
}

void MapCanvas::SetGridVisible(bool visible)
{
    m_grid = visible;
    update();
}

void MapCanvas::ZoomPercent(double percent)
{
    if (percent <= 0)
        return;
    // 150 percent gives a factor of 2/3: 0 to 100 around 50 becomes about 16.7 to 83.3.
    const double factor = 100.0 / percent;
    const double cx = (m_xMin + m_xMax) / 2;
    const double cy = (m_yMin + m_yMax) / 2;
    const double hx = (m_xMax - m_xMin) * factor / 2;
    const double hy = (m_yMax - m_yMin) * factor / 2;
    SetXRange(cx - hx, cx + hx);
    SetYRange(cy - hy, cy + hy);
    emit zoomed();
}

void MapCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect plot = PlotArea();
    // Only the margins around the plot area: filling the whole widget first would cost a pass over
    // every pixel the picture covers anyway.
    const QBrush margin = palette().window();
    // Strips above, left, right and below the plot; right() and bottom() are the last pixels
    // inside it, hence the +1.
    painter.fillRect(QRect(0, 0, width(), plot.top()), margin);
    painter.fillRect(QRect(0, plot.top(), plot.left(), plot.height()), margin);
    painter.fillRect(QRect(plot.right() + 1, plot.top(), width() - plot.right() - 1, plot.height()), margin);
    painter.fillRect(QRect(0, plot.bottom() + 1, width(), height() - plot.bottom() - 1), margin);
    if (m_picture.isNull() || !m_source.isValid())
        painter.fillRect(plot, Qt::white);
    else {
        // The stretched part of the picture is kept until the view or the picture changes: repaints for
        // marks alone then only copy it.
        if (m_background.size() != plot.size() || m_backgroundSource != m_source
            || m_backgroundKey != m_picture.cacheKey()) {
            m_background = QImage(plot.size(), QImage::Format_RGB32); // opaque: copied, never blended
            m_background.fill(Qt::white);
            QPainter stretch(&m_background);
            stretch.drawImage(QRectF(QPointF(0, 0), QSizeF(plot.size())), m_picture, m_source);
            // The cache key is stored with the source, so a new picture of the same size still
            // forces a fresh stretch.
            m_backgroundSource = m_source;
            m_backgroundKey = m_picture.cacheKey();
        }
        painter.drawImage(plot.topLeft(), m_background);
    }
    // Marks are clipped from here; drawAxes lifts the clip for its labels and restores it.
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing);
    // The axis values give the map its scale: they stay when the grid lines are switched off.
    drawAxes(painter, plot, m_grid);
    const double perUnit = pixelsPerUnitY();
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    for (const Series &series : std::as_const(m_series)) {
        for (const Bubble &point : series.points) {
            // A zero or negative radius, or a zero y scale, draws nothing.
            const double radius = point.radius * perUnit;
            if (radius <= 0)
                continue;
            const QPointF centre = ToPixel(QPointF(point.x, point.y));
            painter.setPen(QPen(point.colour.darker(200), 1));
            painter.setBrush(point.colour);
            painter.drawEllipse(centre, radius, radius);
        }
        // Labels follow all of the series' bubbles, so its own bubbles never cover them; a later
        // series may.
        if (!series.labelsVisible)
            continue;
        painter.setPen(series.labelColour);
        const QFontMetrics metrics = painter.fontMetrics();
        for (const Bubble &point : series.points) {
            // Skips the bubbles that were not drawn.
            if (point.label.isEmpty() || point.radius <= 0)
                continue;
            const QPointF centre = ToPixel(QPointF(point.x, point.y));
            const double radius = point.radius * perUnit;
            // Centred above the circle, the baseline one descent over its top.
            painter.drawText(QPointF(centre.x() - metrics.horizontalAdvance(point.label) / 2,
                                 centre.y() - radius - metrics.descent()),
                point.label);
        }
    }
    // Antialiasing, clip and font are reset before the callback and the frame.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipping(false);
    painter.setFont(font());
    if (m_afterDraw) {
        painter.save();
        painter.setClipRect(plot);
        m_afterDraw(painter);
        painter.restore();
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so the frame's right and bottom edges fall on the plot's last pixels.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
}

void MapCanvas::drawAxes(QPainter &painter, const QRect &plot, bool gridLines) const
{
    painter.save();
    const QColor line = palette().color(QPalette::Mid);
    painter.setPen(QPen(line, 0));
    // Vertical lines at least 60 px apart, horizontal ones at least 40 px.
    const double stepX = gridStep(pixelsPerUnitX(), 60);
    const double stepY = gridStep(pixelsPerUnitY(), 40);
    QList<QPair<double, double>> xs;
    QList<QPair<double, double>> ys;
    // Starts at the smallest multiple of the step not below the minimum: step 50 from -30 starts
    // at 0.
    if (stepX > 0)
        for (double x = std::ceil(m_xMin / stepX) * stepX; x <= m_xMax; x += stepX) {
            const double px = ToPixel(QPointF(x, 0)).x();
            if (gridLines)
                painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
            xs.append({ x, px });
        }
    if (stepY > 0)
        for (double y = std::ceil(m_yMin / stepY) * stepY; y <= m_yMax; y += stepY) {
            const double py = ToPixel(QPointF(0, y)).y();
            if (gridLines)
                painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
            ys.append({ y, py });
        }
    // The values outside the plot area, as the axes' labels.
    painter.setClipping(false);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = painter.fontMetrics();
    for (const auto &[value, px] : std::as_const(xs)) {
        // Six significant digits hide the rounding from summing steps: 0.30000000000000004 prints
        // as 0.3.
        const QString text = QString::number(value, 'g', 6);
        painter.drawText(QPointF(px - metrics.horizontalAdvance(text) / 2, plot.bottom() + metrics.ascent() + 2), text);
    }
    for (const auto &[value, py] : std::as_const(ys)) {
        const QString text = QString::number(value, 'g', 6);
        painter.drawText(QPointF(plot.left() - metrics.horizontalAdvance(text) - 3, py + metrics.ascent() / 2), text);
    }
    painter.restore();
}

void MapCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The same sizes PlotArea reserves.
    const int barX = scrl_x->sizeHint().height();
    const int barY = scrl_y->sizeHint().width();
    // Each bar stops short of the other, leaving the bottom-right corner empty.
    scrl_x->setGeometry(0, height() - barX, width() - barY, barX);
    scrl_y->setGeometry(width() - barY, 0, barY, height() - barX);
    emit resized();
}

void MapCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPointF pixel = event->position();
    // Emitted for every press, before any hit test.
    emit mousePressed(pixel, event->button(), event->modifiers());
    // Series are tried from the last, matching paint order, and the first hit ends the loop, so
    // one press gives at most one seriesClicked.
    for (int series = int(m_series.size()) - 1; series >= 0; --series) {
        if (!m_series.at(series).clickable)
            continue;
        const int index = PointAt(series, pixel);
        if (index >= 0) {
            emit seriesClicked(series, index, event->button(), pixel);
            break;
        }
    }
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->position(), event->buttons(), event->modifiers());
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleased(event->position(), event->button(), event->modifiers());
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked(event->position());
}

void MapCanvas::wheelEvent(QWheelEvent *event)
{
    // A notch is 120; integer division drops smaller deltas, such as 60, which are ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // The world point under the pointer stays where it is.
    const QPointF anchor = ToWorld(event->position());
    // Each forward notch narrows the ranges to 100/115 of their size and each backward notch
    // widens them to 100/85; two forward notches give about 0.756.
    const double factor = std::pow(steps > 0 ? 100.0 / 115.0 : 100.0 / 85.0, std::abs(steps));
    // With x from 0 to 100 and the anchor at 40, one forward notch gives about 5.2 to 92.2.
    SetXRange(anchor.x() - (anchor.x() - m_xMin) * factor, anchor.x() + (m_xMax - anchor.x()) * factor);
    SetYRange(anchor.y() - (anchor.y() - m_yMin) * factor, anchor.y() + (m_yMax - anchor.y()) * factor);
    event->accept();
    emit zoomed();
}

void MapCanvas::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit left();
}
