/*
 * Adapts the core battle map chart interface to a MapCanvas held by reference, which must outlive
 * this object. Each call is forwarded to the canvas. Colours arrive and leave as ints laid out
 * 0x00BBGGRR and are converted to QColor on the way.
 */
#include "qordesk/encounters/screens/MapCanvasChart.h"

#include "platform/ui/MapCanvas.h"

#include <QScrollBar>
#include <QSignalBlocker>

// 0x00336699 gives red 0x99, green 0x66 and blue 0x33; the top byte is ignored.
QColor MapCanvasChart::Colour(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int MapCanvasChart::Bgr(const QColor &colour)
{
    // This is the inverse of Colour for the three components, and alpha is dropped: red 0x99,
    // green 0x66 and blue 0x33 give 0x336699.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

int MapCanvasChart::AddSeries()
{
    return m_canvas.AddSeries();
}

int MapCanvasChart::AddBubble(int series, double x, double y, double radius, const QString &label, int colour)
{
    return m_canvas.AddBubble(series, x, y, radius, label, Colour(colour));
}

void MapCanvasChart::SetPoint(int series, int index, double x, double y)
{
    m_canvas.SetPoint(series, index, x, y);
}

void MapCanvasChart::SetRadius(int series, int index, double radius)
{
    m_canvas.SetRadius(series, index, radius);
}

void MapCanvasChart::DeletePoint(int series, int index)
{
    m_canvas.DeletePoint(series, index);
}

void MapCanvasChart::SetLabelsVisible(int series, bool visible)
{
    m_canvas.SetLabelsVisible(series, visible);
}

void MapCanvasChart::SetLabelColour(int series, int colour)
{
    m_canvas.SetLabelColour(series, Colour(colour));
}

void MapCanvasChart::SetArrowSize(int series, int pixels)
{
    m_canvas.SetArrowSize(series, pixels);
}

BattleMapRange MapCanvasChart::Range() const
{
    return { m_canvas.XMin(), m_canvas.XMax(), m_canvas.YMin(), m_canvas.YMax() };
}

void MapCanvasChart::SetRange(const BattleMapRange &range)
{
    m_canvas.SetXRange(range.xMin, range.xMax);
    m_canvas.SetYRange(range.yMin, range.yMax);
}

QSize MapCanvasChart::PlotSize() const
{
    return m_canvas.PlotArea().size();
}

void MapCanvasChart::ShowPictureSource(const QRectF &source)
{
    m_canvas.SetPictureSource(source);
}

// Both bars use a scale of 100: a page of 25 gives the range 0..75 with a page step of 25. A page
// over 100 gives the range 0..0. QScrollBar clamps a position that lies outside the range.
void MapCanvasChart::SetScrollBars(int pageX, int positionX, int pageY, int positionY)
{
    const auto set = [](QScrollBar *bar, int page, int position) {
        const QSignalBlocker blocker(bar);
        bar->setRange(0, std::max(0, 100 - page));
        bar->setPageStep(page);
        bar->setValue(position);
    };
    set(m_canvas.scrl_x, pageX, positionX);
    set(m_canvas.scrl_y, pageY, positionY);
}
