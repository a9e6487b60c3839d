/*
 * Shows one page of the tile palette and turns mouse points into palette cells. The page is a 10 ×
 * 10 grid of cells 20 × Scale pixels wide, inside a one-pixel border. A release reports the cell
 * and whether it was a right click to TTilesetForm::TileBoxMouseUp. Hovering over a cell shows the
 * palette model's hint for it.
 */
#include "tilemap/screens/PaletteBox.h"

#include "tilemap/PaletteModel.h"
#include "tilemap/screens/TTilesetForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

PaletteBox::PaletteBox(TTilesetForm &paletteForm, int sheet, QWidget *parent)
    : QWidget(parent)
    , palette(paletteForm)
    , page(sheet)
{
    setObjectName(QStringLiteral("TileBox%1").arg(sheet));
    setMouseTracking(true);
    // fitToScale must run again whenever the model's Scale changes, or the widget keeps its old
    // fixed size.
    fitToScale();
}

void PaletteBox::fitToScale()
{
    // Ten cells plus a one-pixel border on each side: Scale 1 gives 202 pixels, and Scale 2 gives
    // 402.
    const int side = palette.model.Scale * 200 + 2;
    setFixedSize(side, side);
    update();
}

QPoint PaletteBox::cellAt(QPoint at) const
{
    const int size = 20 * palette.model.Scale;
    // The border pixel is taken off before dividing. At Scale 1, x = 21 gives (20) / 20 = cell 1,
    // and x = 0 gives -1 / 20, which truncates to cell 0.
    return { (at.x() - 1) / size, (at.y() - 1) / size };
}

void PaletteBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Filled black first, so any part of the widget the page bitmap does not cover stays black.
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, palette.model.PageBitmaps[page]);
}

void PaletteBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    palette.TileBoxMouseUp(page, cell.x(), cell.y(), event->button() == Qt::RightButton);
}

void PaletteBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    // Only cells 0 to 9 on both axes get a hint; points on the far border fall outside and show
    // none.
    if (cell.x() >= 0 && cell.x() < 10 && cell.y() >= 0 && cell.y() < 10)
        QToolTip::showText(event->globalPosition().toPoint(), palette.model.hint(cell.x(), cell.y()), this);
}
