// The map canvas paints every pixel of itself (it tells Qt so, and Qt then clears nothing first): the
// margins in the window colour, the plot area with the picture or white.

#include "platform/ui/MapCanvas.h"

#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr QRgb unpainted = 0xFFFF00FF;

QImage paintedBy(MapCanvas &canvas)
{
    QImage target(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(unpainted);
    // Without the window background: what the canvas's own painting leaves is what shows on screen.
    canvas.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    return target;
}

TEST(MapCanvasTest, EveryPixelIsPaintedWithOrWithoutAPicture)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 200));
    for (const bool withPicture : { true, false }) {
        SCOPED_TRACE(withPicture ? "with a picture" : "without one");
        MapCanvas canvas;
        canvas.resize(320, 240);
        canvas.AddSeries();
        canvas.AddBubble(0, 50, 50, 3, QStringLiteral("Wolf 1"), Qt::red);
        canvas.SetGridVisible(false);
        if (withPicture)
            canvas.SetPicture(picture);
        const QImage painted = paintedBy(canvas);
        const QRect plot = canvas.PlotArea();
        int left = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                left += painted.pixel(x, y) == unpainted ? 1 : 0;
        EXPECT_EQ(left, 0) << "pixels left unpainted";
        EXPECT_EQ(painted.pixelColor(plot.left() / 2, plot.center().y()), canvas.palette().window().color())
            << "the margin";
        const QPoint inPlot(plot.left() + 5, plot.bottom() - 5);
        EXPECT_EQ(painted.pixelColor(inPlot), withPicture ? QColor(0, 0, 200) : QColor(Qt::white));
    }
}

// "Grid" switches the lines across the map, not its scale: the axis values stay in the margins.
TEST(MapCanvasTest, TheAxisValuesStayWithoutTheGridLines)
{
    MapCanvas canvas;
    canvas.resize(320, 240);
    const auto margins = [&canvas](bool grid) {
        canvas.SetGridVisible(grid);
        const QImage painted = paintedBy(canvas);
        const QRect plot = canvas.PlotArea();
        return std::pair { painted.copy(0, 0, plot.left(), painted.height()),
            painted.copy(0, plot.bottom() + 1, painted.width(), painted.height() - plot.bottom() - 1) };
    };
    const auto withGrid = margins(true), withoutGrid = margins(false);
    EXPECT_EQ(withoutGrid.first, withGrid.first) << "the values left of the map";
    EXPECT_EQ(withoutGrid.second, withGrid.second) << "the values under the map";
    QImage blank = withGrid.first;
    blank.fill(canvas.palette().window().color());
    EXPECT_NE(withGrid.first, blank) << "the values are painted";
}

} // namespace
