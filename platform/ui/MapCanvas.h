#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollBar;

// A picture in world units with coloured, labelled bubbles over it: the map canvas the battle map is drawn
// on. x grows to the right and y upward; the visible ranges of both axes are set by the owner, and so is
// the part of the picture drawn behind the plot area. Bubbles live in series addressed by index; a point
// keeps its index until a point before it is deleted. A press emits `mousePressed` first and then, when it
// hit a bubble, `seriesClicked` for the topmost one.
class PLATFORM_UI_EXPORT MapCanvas : public QWidget
{
    Q_OBJECT
public:
    struct Bubble
    {
        double x = 0;
        double y = 0;
        double radius = 0;
        QString label;
        QColor colour;
    };
    struct Series
    {
        QList<Bubble> points;
        bool labelsVisible = true;
        bool clickable = true;
        QColor labelColour = Qt::black;
        int arrowSize = 0; // pixels, for a series of arrows
    };

    explicit MapCanvas(QWidget *parent = nullptr);

    // --- Series and bubbles ---
    int AddSeries();
    int SeriesCount() const { return int(m_series.size()); }
    const Series &SeriesAt(int series) const { return m_series.at(series); }
    // The index of the new point; -1 for an unknown series.
    int AddBubble(int series, double x, double y, double radius, const QString &label, const QColor &colour);
    // Out-of-range series or points are ignored.
    void SetPoint(int series, int index, double x, double y);
    void SetRadius(int series, int index, double radius);
    void DeletePoint(int series, int index);
    void SetLabelsVisible(int series, bool visible);
    void SetLabelColour(int series, const QColor &colour);
    void SetArrowSize(int series, int pixels);
    void SetClickable(int series, bool clickable);
    // The topmost point of the series under the pixel; -1 when none.
    int PointAt(int series, QPointF pixel) const;

    // --- Axes and conversion ---
    // Both ends of an axis at once, so it never holds a minimum above its maximum.
    void SetXRange(double min, double max);
    void SetYRange(double min, double max);
    double XMin() const { return m_xMin; }
    double XMax() const { return m_xMax; }
    double YMin() const { return m_yMin; }
    double YMax() const { return m_yMax; }
    // The part of the widget the world is drawn in (inside the axis margins and the scroll bars).
    QRect PlotArea() const;
    QPointF ToWorld(QPointF pixel) const;
    QPointF ToPixel(QPointF world) const;

    // --- Background and decoration ---
    // The picture and the rectangle of it (in picture pixels) stretched over the plot area.
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }
    void SetPictureSource(const QRectF &source);
    void SetGridVisible(bool visible);
    bool GridVisible() const { return m_grid; }
    // Called after the bubbles are drawn, with the painter on the widget (labels, crosses).
    void SetAfterDraw(std::function<void(QPainter &)> afterDraw) { m_afterDraw = std::move(afterDraw); }

    // Shrinks (above 100) or widens (below 100) both visible ranges around their centres; emits `zoomed`.
    void ZoomPercent(double percent);

    QScrollBar *scrl_x = nullptr;
    QScrollBar *scrl_y = nullptr;

signals:
    void mousePressed(QPointF pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void seriesClicked(int series, int index, Qt::MouseButton button, QPointF pixel);
    void mouseMoved(QPointF pixel, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void mouseReleased(QPointF pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void doubleClicked(QPointF pixel);
    void zoomed();
    void resized();
    void left();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateMarks();
    bool validPoint(int series, int index) const;
    double pixelsPerUnitX() const;
    double pixelsPerUnitY() const;
    // The axis values in the margins, and the grid lines across the plot when asked for.
    void drawAxes(QPainter &painter, const QRect &plot, bool gridLines) const;

    QList<Series> m_series;
    double m_xMin = 0;
    double m_xMax = 100;
    double m_yMin = 0;
    double m_yMax = 100;
    QImage m_picture;
    QRectF m_source;
    QImage m_background;
    QRectF m_backgroundSource;
    qint64 m_backgroundKey = 0;
    bool m_grid = true;
    std::function<void(QPainter &)> m_afterDraw;
};
