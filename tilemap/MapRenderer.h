#pragma once

#include "tilemap/DoorMarks.h"
#include "tilemap/TileMap.h"
#include "tilemap/TileSheets.h"
#include "tilemap/TilemapGlobal.h"

#include <QFont>
#include <QImage>

#include <vector>

// Draws the map into its 640 by 640 view picture. Every cell is composed at 80 by 80 from its layers, its
// label and its door marks and scaled into its square, nearest pixel. A cell with no label and no doors is
// composed straight at its square from tiles scaled once per zoom, which gives the same pixels because the
// layers are combined pixel by pixel.
class TILEMAP_EXPORT MapRenderer
{
public:
    static constexpr int WorkSize = 80;
    static constexpr QRgb Gray = 0xFF808080;
    static constexpr QRgb Maroon = 0xFF800000;

    explicit MapRenderer(TileSheets &sheets, QSize viewSize = QSize(640, 640));

    // View state.
    double Zoom = 1; // 1, 2, 4 or 8
    int ScrollCol = 0;
    int ScrollRow = 0;
    bool ShowDoors = true;
    bool ShowLabels = true;
    bool HideOtherLayers = false;
    int CurLayer = 0;
    int LayerCount = 1;
    DoorMarks doors;
    QFont labelFont;

    int CellSize() const { return int(Zoom * 20); }
    // The part of the working cell copied into the view: all of it with the grid, the inner 78 by 78 without.
    void setGrid(bool grid) { CellSource = grid ? QRect(0, 0, 80, 80) : QRect(1, 1, 78, 78); }
    QRect cellSource() const { return CellSource; }
    QRect cellRect(int x, int y) const;

    void DrawMap(const TileMap &map);
    void DrawCell(const TileMap &map, int x, int y);
    // Draws an 80 by 80 tile over dest with magenta transparent; the tile's magenta pixels become black.
    static void MaskDraw(QImage &dest, QImage &tile);
    // The cell under the mouse with a checkered preview of the palette's selected tile on the current layer,
    // framed; returns the 80 by 80 preview picture of the tool bar. The clean cell is kept in CursorBackup.
    QImage DrawCursor(const TileMap &map, int x, int y, int page, int selectedTile, int selectedRotation);
    // A rectangle outline in visible cells, right and bottom exclusive, inset two pixels.
    void DrawSelectionFrame(int left, int top, int right, int bottom);
    // Redraws the cells of the descriptions at list positions from to to - 1.
    void RedrawDescCells(const TileMap &map, int from, int to);

    const QImage &mapBitmap() const { return MapBitmap; }
    const QImage &cellBitmap() const { return CellBitmap; }
    const QImage &cursorBackup() const { return CursorBackup; }

    // The sheet a map layer draws from: the base sheet for layers 0 and 1, sheet k - 1 above.
    static int sheetOfLayer(int layer) { return layer <= 1 ? 0 : layer - 1; }
    // Whether a layer's tile is drawn: the base always, the transition layer unless 99, others unless 0.
    static bool isDrawn(int layer, int tile);

private:
    bool layerShown(int layer) const { return !HideOtherLayers || layer == CurLayer; }
    bool needsWorkCell(const TileMap &map, int x, int y) const;
    void composeWorkCell(const TileMap &map, int x, int y);
    void composeScaledCell(const TileMap &map, int x, int y, const QRect &target);
    void drawLabel(QImage &cell, int number) const;
    void drawDoorsOn(QImage &cell, const TileMap &map, int x, int y) const;
    // Copies the cell source of an 80 by 80 picture into a square of the map, nearest pixel.
    void scaleInto(const QImage &work, const QRect &target);
    const QImage &scaledTile(int sheet, int rotation, int tile);
    bool fetchTile(QImage &dest, int tile, int rotation, int sheet);

    TileSheets &sheets;
    QImage MapBitmap;
    QImage CellBitmap;
    QImage TileBitmap;
    QImage CursorBackup;
    QRect CellSource { 0, 0, 80, 80 };

    // Tiles scaled to the current cell size, per sheet, rotation and tile; dropped when the sheets, the zoom
    // or the grid change.
    std::vector<QImage> scaledTiles;
    int scaledGeneration = -1;
    int scaledSize = 0;
    QRect scaledSource;
};
