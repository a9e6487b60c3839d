#pragma once

#include "tilemap/DoorMarks.h"
#include "tilemap/TileMap.h"
#include "tilemap/TileSheets.h"
#include "tilemap/TilemapGlobal.h"

#include <QFont>
#include <QHash>
#include <QImage>

#include <vector>

// Draws the map into its 640 by 640 view picture. A cell is its layers, its label and its door marks as
// composed at 80 by 80 and scaled into its square, nearest pixel. Since every step of that composition
// works pixel by pixel (a tile's magenta is transparent; the label and the door marks are opaque pictures
// of their own), the cell is composed straight at its square from tiles, labels and door marks scaled once
// per zoom, which gives the same pixels at a fraction of the work.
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
    // The cell as composed at 80 by 80 before scaling (the door dialog shows it).
    QImage composeCell(const TileMap &map, int x, int y);
    // An 80 by 80 picture scaled to the cell size as the map shows it.
    QImage scaleToCell(const QImage &work) const;
    const QImage &cursorBackup() const { return CursorBackup; }

    // The cell as exported and printed: all six layers whatever the view hides, the location ID always
    // (at (2, 2), 40 pixels high), the door marks as the view shows them; 80 by 80.
    QImage composeExportCell(const TileMap &map, int x, int y);
    // The whole map in a square of the given side, each cell's source part scaled into its share.
    QImage exportPicture(const TileMap &map, int side);

    // The sheet a map layer draws from: the base sheet for layers 0 and 1, sheet k - 1 above.
    static int sheetOfLayer(int layer) { return layer <= 1 ? 0 : layer - 1; }
    // Whether a layer's tile is drawn: the base always, the transition layer unless 99, others unless 0.
    static bool isDrawn(int layer, int tile);

private:
    bool layerShown(int layer) const { return !HideOtherLayers || layer == CurLayer; }
    void composeScaledCell(const TileMap &map, int x, int y, const QRect &target);
    // The label and door pictures at 80 by 80: opaque where they draw, transparent elsewhere.
    QImage labelPicture(int number) const;
    QImage labelPicture(int number, int height, QPoint at) const;
    QImage doorPicture(const TileMap &map, int x, int y, int penWidth) const;
    static quint32 doorKey(const TileMap &map, int x, int y);
    static void overlay(QImage &cell, const QImage &picture);
    // Copies the cell source of an 80 by 80 picture into a square of the map, nearest pixel.
    void scaleInto(const QImage &work, const QRect &target);
    void dropScaledWhenStale();
    const QImage &scaledTile(int sheet, int rotation, int tile);
    const QImage &scaledLabel(int number);
    const QImage &scaledDoors(const TileMap &map, int x, int y);
    void blitScaled(const QImage &scaled, const QRect &target, const QRect &visible, bool opaque);
    bool fetchTile(QImage &dest, int tile, int rotation, int sheet);

    TileSheets &sheets;
    QImage MapBitmap;
    QImage CellBitmap;
    QImage TileBitmap;
    QImage CursorBackup;
    QRect CellSource { 0, 0, 80, 80 };

    // Tiles, labels and door marks scaled to the current cell size; dropped when the sheets, the zoom, the
    // grid or the door placement change.
    std::vector<QImage> scaledTiles;
    QHash<int, QImage> scaledLabels;
    QHash<quint32, QImage> scaledDoorMarks;
    int scaledPlacement = -1;
    QFont scaledFont;
    int scaledGeneration = -1;
    int scaledSize = 0;
    QRect scaledSource;
};
