#include "tilemap/MapRenderer.h"

#include <QPainter>

namespace {

constexpr QRgb KeyColour = 0xFF00FF;

bool isKey(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == KeyColour;
}

// Source offset of target pixel i when `from` pixels are scaled to `to`, sampling pixel centres.
inline int sampleOf(int i, int from, int to)
{
    return (2 * i + 1) * from / (2 * to);
}

} // namespace

MapRenderer::MapRenderer(TileSheets &sheets, QSize viewSize)
    : sheets(sheets)
    , MapBitmap(viewSize, QImage::Format_RGB32)
    , CellBitmap(WorkSize, WorkSize, QImage::Format_RGB32)
    , TileBitmap(WorkSize, WorkSize, QImage::Format_RGB32)
    , CursorBackup(WorkSize, WorkSize, QImage::Format_RGB32)
{
    MapBitmap.fill(Qt::white);
    CellBitmap.fill(Gray);
    labelFont.setStyleHint(QFont::SansSerif);
}

bool MapRenderer::isDrawn(int layer, int tile)
{
    if (!TileSheets::isTile(tile))
        return false;
    if (layer == 0)
        return true;
    return tile != TileMap::emptyTile(layer);
}

QRect MapRenderer::cellRect(int x, int y) const
{
    const int c = CellSize();
    return { (x - ScrollCol) * c, (y - ScrollRow) * c, c, c };
}

bool MapRenderer::fetchTile(QImage &dest, int tile, int rotation, int sheet)
{
    if (!TileSheets::isTile(tile) || rotation < 0 || rotation > 3 || !TileSheets::isSheet(sheet))
        return false;
    dest = sheets.GetTile(tile, rotation, sheet);
    return true;
}

void MapRenderer::MaskDraw(QImage &dest, QImage &tile)
{
    for (int y = 0; y < WorkSize; ++y) {
        QRgb *to = reinterpret_cast<QRgb *>(dest.scanLine(y));
        QRgb *from = reinterpret_cast<QRgb *>(tile.scanLine(y));
        for (int x = 0; x < WorkSize; ++x) {
            if (isKey(from[x]))
                from[x] = 0xFF000000;
            else
                to[x] = from[x];
        }
    }
}

bool MapRenderer::needsWorkCell(const TileMap &map, int x, int y) const
{
    return (ShowLabels && map.firstDescriptionAt(TileMap::cellKey(x, y)) >= 0)
        || (ShowDoors && map.hasDoors(x, y));
}

void MapRenderer::composeWorkCell(const TileMap &map, int x, int y)
{
    CellBitmap.fill(Gray);
    for (int k = 0; k < LayerCount && k < TileMap::Layers; ++k) {
        if (!layerShown(k) || !isDrawn(k, map.tile(x, y, k)))
            continue;
        if (!fetchTile(TileBitmap, map.tile(x, y, k), map.rotation(x, y, k), sheetOfLayer(k)))
            continue;
        if (k == 0)
            CellBitmap = TileBitmap.copy();
        else
            MaskDraw(CellBitmap, TileBitmap);
    }
    if (ShowLabels) {
        const int p = map.firstDescriptionAt(TileMap::cellKey(x, y));
        if (p >= 0)
            drawLabel(CellBitmap, p + 1);
    }
    drawDoorsOn(CellBitmap, map, x, y);
}

void MapRenderer::drawLabel(QImage &cell, int number) const
{
    int height = 20, left = 40, top = 20;
    if (Zoom == 1)
        height = 80, left = 20, top = 2;
    else if (Zoom == 2)
        height = 40, left = 26, top = 20;
    QFont font = labelFont;
    font.setPixelSize(height);
    QPainter painter(&cell);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    painter.drawText(QPoint(left, top + QFontMetrics(font).ascent()), QString::number(number));
}

void MapRenderer::drawDoorsOn(QImage &cell, const TileMap &map, int x, int y) const
{
    if (!ShowDoors || !map.hasDoors(x, y))
        return;
    std::array<int, 5> values {};
    for (int s = 0; s < 5; ++s)
        values[s] = map.door(x, y, s);
    QPainter painter(&cell);
    doors.DrawDoors(painter, values, Zoom == 1 ? 4 : 2);
}

void MapRenderer::scaleInto(const QImage &work, const QRect &target)
{
    const QRect visible = target.intersected(MapBitmap.rect());
    if (visible.isEmpty())
        return;
    const int size = target.width();
    const int sw = CellSource.width(), sh = CellSource.height();
    for (int ty = visible.top(); ty <= visible.bottom(); ++ty) {
        const int sy = CellSource.y() + sampleOf(ty - target.y(), sh, size);
        const QRgb *from = reinterpret_cast<const QRgb *>(work.constScanLine(sy));
        QRgb *to = reinterpret_cast<QRgb *>(MapBitmap.scanLine(ty));
        for (int tx = visible.left(); tx <= visible.right(); ++tx)
            to[tx] = from[CellSource.x() + sampleOf(tx - target.x(), sw, size)];
    }
}

const QImage &MapRenderer::scaledTile(int sheet, int rotation, int tile)
{
    const int size = CellSize();
    if (scaledGeneration != sheets.generation() || scaledSize != size || scaledSource != CellSource) {
        scaledTiles.assign(TileSheets::SheetCount * 4 * 100, QImage());
        scaledGeneration = sheets.generation();
        scaledSize = size;
        scaledSource = CellSource;
    }
    QImage &scaled = scaledTiles[(sheet * 4 + rotation) * 100 + tile];
    if (scaled.isNull()) {
        const QImage &source = sheets.rotatedSheet(tile, rotation, sheet);
        const QRect rect = TileSheets::tileRect(tile);
        scaled = QImage(size, size, QImage::Format_RGB32);
        for (int ty = 0; ty < size; ++ty) {
            const QRgb *from = reinterpret_cast<const QRgb *>(
                source.constScanLine(rect.y() + CellSource.y() + sampleOf(ty, CellSource.height(), size)));
            QRgb *to = reinterpret_cast<QRgb *>(scaled.scanLine(ty));
            for (int tx = 0; tx < size; ++tx)
                to[tx] = from[rect.x() + CellSource.x() + sampleOf(tx, CellSource.width(), size)];
        }
    }
    return scaled;
}

void MapRenderer::composeScaledCell(const TileMap &map, int x, int y, const QRect &target)
{
    const QRect visible = target.intersected(MapBitmap.rect());
    if (visible.isEmpty())
        return;
    auto drawable = [&](int k) {
        const int rotation = map.rotation(x, y, k);
        return layerShown(k) && isDrawn(k, map.tile(x, y, k)) && rotation >= 0 && rotation <= 3;
    };
    // The working cell's gray shows only where no base tile covers it.
    if (!drawable(0))
        for (int ty = visible.top(); ty <= visible.bottom(); ++ty) {
            QRgb *to = reinterpret_cast<QRgb *>(MapBitmap.scanLine(ty));
            std::fill(to + visible.left(), to + visible.right() + 1, Gray);
        }
    const int dx = target.x();
    for (int k = 0; k < LayerCount && k < TileMap::Layers; ++k) {
        if (!drawable(k))
            continue;
        const QImage &scaled = scaledTile(sheetOfLayer(k), map.rotation(x, y, k), map.tile(x, y, k));
        for (int ty = visible.top(); ty <= visible.bottom(); ++ty) {
            const QRgb *from = reinterpret_cast<const QRgb *>(scaled.constScanLine(ty - target.y()));
            QRgb *to = reinterpret_cast<QRgb *>(MapBitmap.scanLine(ty));
            if (k == 0) {
                std::copy(
                    from + (visible.left() - dx), from + (visible.right() - dx + 1), to + visible.left());
                continue;
            }
            for (int tx = visible.left(); tx <= visible.right(); ++tx) {
                const QRgb pixel = from[tx - dx];
                if (!isKey(pixel))
                    to[tx] = pixel;
            }
        }
    }
}

void MapRenderer::DrawCell(const TileMap &map, int x, int y)
{
    if (!TileMap::isInside(x, y))
        return;
    const QRect target = cellRect(x, y);
    const int w = MapBitmap.width(), h = MapBitmap.height();
    const bool horizontal = (target.left() >= 0 && target.left() <= w)
        || (target.left() + target.width() >= 0 && target.left() + target.width() <= w);
    const bool vertical = (target.top() >= 0 && target.top() <= h)
        || (target.top() + target.height() >= 0 && target.top() + target.height() <= h);
    if (!horizontal && !vertical)
        return;
    if (needsWorkCell(map, x, y)) {
        composeWorkCell(map, x, y);
        scaleInto(CellBitmap, target);
    } else {
        composeScaledCell(map, x, y, target);
    }
}

void MapRenderer::DrawMap(const TileMap &map)
{
    MapBitmap.fill(Qt::white);
    const int c = CellSize();
    const int columns = MapBitmap.width() / c, rows = MapBitmap.height() / c;
    for (int x = ScrollCol; x < ScrollCol + columns && x < TileMap::Size; ++x)
        for (int y = ScrollRow; y < ScrollRow + rows && y < TileMap::Size; ++y)
            DrawCell(map, x, y);
}

void MapRenderer::RedrawDescCells(const TileMap &map, int from, int to)
{
    if (!ShowLabels)
        return;
    for (int i = qMax(from, 0); i < to && i < map.Descriptions.size(); ++i) {
        const int key = map.Descriptions[i].Key;
        if (key >= 0 && key < TileMap::Size * TileMap::Size)
            DrawCell(map, key % TileMap::Size, key / TileMap::Size);
    }
}

void MapRenderer::DrawSelectionFrame(int left, int top, int right, int bottom)
{
    const int c = CellSize();
    QPainter painter(&MapBitmap);
    painter.setPen(QColor::fromRgb(Maroon));
    const QPoint corners[5] = { { left * c + 2, top * c + 2 }, { right * c - 2, top * c + 2 },
        { right * c - 2, bottom * c - 2 }, { left * c + 2, bottom * c - 2 }, { left * c + 2, top * c + 2 } };
    painter.drawPolyline(corners, 5);
}

QImage MapRenderer::DrawCursor(
    const TileMap &map, int x, int y, int page, int selectedTile, int selectedRotation)
{
    QImage preview(WorkSize, WorkSize, QImage::Format_RGB32);
    preview.fill(Gray);
    if (!TileMap::isInside(x, y))
        return preview;
    const QRect target = cellRect(x, y);
    DrawCell(map, x, y);
    // The clean cell as the map shows it, scaled back to the working size.
    const QImage square = MapBitmap.copy(target);
    CursorBackup.fill(Gray);
    {
        QPainter painter(&CursorBackup);
        painter.drawImage(CellSource, square);
    }

    // The checker squares stay about one screen pixel: 16 of them across at zoom 1, 40 at zoom 2.
    const int checker = Zoom == 1 ? 16 : Zoom == 2 ? 40 : CellSource.width();
    auto newTileShows = [&](int px, int py) {
        const int cx = (px - CellSource.x()) * checker / CellSource.width();
        const int cy = (py - CellSource.y()) * checker / CellSource.height();
        return (cx + cy) % 2 == 1;
    };

    CellBitmap.fill(Gray);
    for (int k = 0; k < LayerCount && k < TileMap::Layers; ++k) {
        if (k == CurLayer) {
            QImage blend(WorkSize, WorkSize, QImage::Format_RGB32);
            blend.fill(Qt::black);
            QImage selected, present;
            fetchTile(selected, selectedTile, selectedRotation, page);
            fetchTile(present, map.tile(x, y, k), map.rotation(x, y, k), page);
            QImage whole = selected.isNull() ? blend : selected;
            for (int py = CellSource.top(); py <= CellSource.bottom(); ++py)
                for (int px = CellSource.left(); px <= CellSource.right(); ++px) {
                    const QImage &from = newTileShows(px, py) ? whole : present;
                    blend.setPixel(px, py, from.isNull() ? 0xFF000000 : from.pixel(px, py));
                }
            if (k > 0) {
                MaskDraw(CellBitmap, blend);
                if (!selected.isNull())
                    MaskDraw(preview, selected);
            } else {
                CellBitmap = blend;
                if (!selected.isNull())
                    preview = selected;
            }
        } else if (!HideOtherLayers) {
            if (!fetchTile(TileBitmap, map.tile(x, y, k), map.rotation(x, y, k), sheetOfLayer(k)))
                continue;
            if (k == 0) {
                CellBitmap = TileBitmap.copy();
                preview = TileBitmap.copy();
            } else {
                QImage again = TileBitmap.copy();
                MaskDraw(CellBitmap, TileBitmap);
                MaskDraw(preview, again);
            }
        }
    }
    drawDoorsOn(CellBitmap, map, x, y);
    scaleInto(CellBitmap, target);
    const int left = x - ScrollCol, top = y - ScrollRow;
    DrawSelectionFrame(left, top, left + 1, top + 1);
    return preview;
}
