#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QWidget>

class TForm1;

// The editor's map view: shows the map picture and hands its mouse to the editor window.
class TILEMAP_SCREENS_EXPORT MapBox : public QWidget
{
    Q_OBJECT

public:
    MapBox(TForm1 &editor, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TForm1 &editor;
};
