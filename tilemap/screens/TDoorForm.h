#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QDialog>
#include <QImage>

class MapRenderer;
class QComboBox;
class QLabel;
class QListWidget;
class TileMap;

// The doors of one cell: choose a side (or the centre, horizontal or vertical) and its kind. Every
// choice is written into the map at once, so Cancel only closes.
class TILEMAP_SCREENS_EXPORT TDoorForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDoorForm(QWidget *parent = nullptr);

    // Remembers the cell and shows it without its door marks; no side and no kind chosen.
    void FormShow(TileMap &map, MapRenderer &renderer, int x, int y);
    void DoorListClick();
    void DoorTypeChange();

    QLabel *TileBox;
    QListWidget *DoorList;
    QComboBox *DoorType;

private:
    void TileBoxPaint();
    int chosenSlot() const;

    TileMap *map = nullptr;
    MapRenderer *renderer = nullptr;
    int cellX = 0;
    int cellY = 0;
    QImage CellBitmap;
};
