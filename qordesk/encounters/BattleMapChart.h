#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

// The visible part of the battle map in world feet.
struct BattleMapRange
{
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
};

// What the battle map's core asks of the canvas it draws on: series of bubbles addressed by index (a
// point keeps its index until a point before it is deleted), the visible ranges of both axes, the part
// of the picture behind them and the scroll bars. Colours are 0x00BBGGRR values.
class BattleMapChart
{
public:
    virtual ~BattleMapChart() = default;

    virtual int AddSeries() = 0;
    // The index of the new point.
    virtual int AddBubble(int series, double x, double y, double radius, const QString &label, int colour) = 0;
    virtual void SetPoint(int series, int index, double x, double y) = 0;
    virtual void SetRadius(int series, int index, double radius) = 0;
    virtual void DeletePoint(int series, int index) = 0;
    virtual void SetLabelsVisible(int series, bool visible) = 0;
    virtual void SetLabelColour(int series, int colour) = 0;
    // The height and width of a series' arrow heads, in pixels.
    virtual void SetArrowSize(int series, int pixels) = 0;

    virtual BattleMapRange Range() const = 0;
    virtual void SetRange(const BattleMapRange &range) = 0;
    // The plot area in screen pixels.
    virtual QSize PlotSize() const = 0;
    // The rectangle of the picture, in its pixels, drawn over the plot area.
    virtual void ShowPictureSource(const QRectF &source) = 0;
    // Scroll bars as percentages of the map: page sizes and positions.
    virtual void SetScrollBars(int pageX, int positionX, int pageY, int positionY) = 0;
};
