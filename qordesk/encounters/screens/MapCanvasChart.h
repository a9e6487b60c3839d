#pragma once

#include "qordesk/encounters/BattleMapChart.h"

class MapCanvas;

// The battle map's core drawing on the map canvas: colours from 0x00BBGGRR values, ranges and scroll bars
// set without their change handlers redrawing in between.
class MapCanvasChart : public BattleMapChart
{
public:
    explicit MapCanvasChart(MapCanvas &canvas)
        : m_canvas(canvas)
    {
    }

    static QColor Colour(int bgr);
    static int Bgr(const QColor &colour);

    int AddSeries() override;
    int AddBubble(int series, double x, double y, double radius, const QString &label, int colour) override;
    void SetPoint(int series, int index, double x, double y) override;
    void SetRadius(int series, int index, double radius) override;
    void DeletePoint(int series, int index) override;
    void SetLabelsVisible(int series, bool visible) override;
    void SetLabelColour(int series, int colour) override;
    void SetArrowSize(int series, int pixels) override;
    BattleMapRange Range() const override;
    void SetRange(const BattleMapRange &range) override;
    QSize PlotSize() const override;
    void ShowPictureSource(const QRectF &source) override;
    void SetScrollBars(int pageX, int positionX, int pageY, int positionY) override;

private:
    MapCanvas &m_canvas;
};
