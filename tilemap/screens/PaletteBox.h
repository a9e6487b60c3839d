#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QWidget>

class TTilesetForm;

// One page of the tile palette: shows the page's picture, picks a tile on a click and tells its hint.
class TILEMAP_SCREENS_EXPORT PaletteBox : public QWidget
{
    Q_OBJECT

public:
    PaletteBox(TTilesetForm &palette, int page, QWidget *parent);

    void fitToScale();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint cellAt(QPoint at) const;

    TTilesetForm &palette;
    int page;
};
