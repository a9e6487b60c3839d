/*
 * Draws map cells into the view picture MapBitmap, each from its shown layers, its description
 * number and its door marks. For the view, tiles, labels and door marks are scaled once to the
 * current cell size and cached. dropScaledWhenStale clears those caches when the sheets, cell
 * size, cell source, door placement or label font change, and composeScaledCell copies from them
 * pixel by pixel. composeCell, DrawCursor and the export path instead build an 80 by 80 working
 * cell with MaskDraw and overlay, then scale it by nearest-pixel sampling.
 */
#include "tilemap/MapRenderer.h"

#include <QPainter>

namespace {

constexpr QRgb KeyColour = 0xFF00FF;

bool isKey(QRgb pixel)
{
    // Only the colour bytes count, so an opaque 0xFFFF00FF pixel is key as well.
    return (pixel & 0xFFFFFF) == KeyColour;
}

// Source offset of target pixel i when `from` pixels are scaled to `to`, sampling pixel centres.
inline int sampleOf(int i, int from, int to)
{
    // Takes the source pixel under the centre of target pixel i and stays within 0..from-1:
    // scaling 78 source pixels to 40 gives 0 for i = 0 and 79 * 78 / 80 = 77 for i = 39.
    return (2 * i + 1) * from / (2 * to);
}

} // namespace

MapRenderer::MapRenderer(TileSheets &tileSheets, QSize viewSize)
    : sheets(tileSheets)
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
    // Layer 0 draws any valid tile; upper layers skip their own empty tile value.
    if (!TileSheets::isTile(tile))
        return false;
    if (layer == 0)
        return true;
    return tile != TileMap::emptyTile(layer);
}

QRect MapRenderer::cellRect(int x, int y) const
{
    const int c = CellSize();
    // Cells are placed relative to the scroll position: at zoom 2 (40 pixels), cell (5, 3) with
    // scroll (2, 1) lands at (120, 80).
    return { (x - ScrollCol) * c, (y - ScrollRow) * c, c, c };
}

bool MapRenderer::fetchTile(QImage &dest, int tile, int rotation, int sheet)
{
    // On refusal dest is left untouched, so a freshly declared image stays null, which DrawCursor
    // relies on.
    if (!TileSheets::isTile(tile) || rotation < 0 || rotation > 3 || !TileSheets::isSheet(sheet))
        return false;
    dest = sheets.GetTile(tile, rotation, sheet);
    return true;
}

void MapRenderer::MaskDraw(QImage &dest, QImage &tile)
{
    const auto isWorkImage = [](const QImage &image) {
        return image.width() >= WorkSize && image.height() >= WorkSize && image.depth() == 32;
    };
    if (!isWorkImage(dest) || !isWorkImage(tile))
        return;
    for (int y = 0; y < WorkSize; ++y) {
        QRgb *to = reinterpret_cast<QRgb *>(dest.scanLine(y));
        QRgb *from = reinterpret_cast<QRgb *>(tile.scanLine(y));
        for (int x = 0; x < WorkSize; ++x) {
            // Key pixels are blackened in the tile itself rather than copied, so the tile passed
            // in is altered; callers copy it first when they draw it again.
            if (isKey(from[x]))
                from[x] = 0xFF000000;
            else
                to[x] = from[x];
        }
    }
}

QImage MapRenderer::labelPicture(int number) const
{
    // Each zoom gets its own height and position so the number ends up about 20 screen pixels high
    // at zoom 1, 2 and 4: 80 pixels at quarter scale, 40 at half, 20 at full size.
    if (Zoom == 1)
        return labelPicture(number, 80, QPoint(20, 2));
    if (Zoom == 2)
        return labelPicture(number, 40, QPoint(26, 20));
    return labelPicture(number, 20, QPoint(40, 20));
}

QImage MapRenderer::labelPicture(int number, int height, QPoint at) const
{
    const int left = at.x(), top = at.y();
    QFont font = labelFont;
    font.setPixelSize(height);
    QImage picture(WorkSize, WorkSize, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    // The baseline goes one ascent below top, so at is the text's top-left corner; the opaque
    // background mode puts a white box behind the digits.
    painter.drawText(QPoint(left, top + QFontMetrics(font).ascent()), QString::number(number));
    return picture;
}

quint32 MapRenderer::doorKey(const TileMap &map, int x, int y)
{
    quint32 key = 0;
    // Each slot becomes four bits, value + 8, shifted in first to last: slots 1 and -2 give 0x96,
    // and cells with equal door values share one cached picture.
    for (int s = 0; s < TileMap::DoorSlots; ++s) {
        const int value = map.door(x, y, s);
        // Values beyond -7..7 draw nothing, as 0 does.
        key = key << 4 | quint32(value >= -7 && value <= 7 ? value + 8 : 8);
    }
    return key;
}

QImage MapRenderer::doorPicture(const TileMap &map, int x, int y, int penWidth) const
{
    QImage picture(WorkSize, WorkSize, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    std::array<int, 5> values {};
    for (int s = 0; s < 5; ++s)
        values[s] = map.door(x, y, s);
    QPainter painter(&picture);
    doors.DrawDoors(painter, values, penWidth);
    return picture;
}

void MapRenderer::overlay(QImage &cell, const QImage &picture)
{
    // Every pixel the picture draws is copied with its alpha forced to full, since the cell is
    // RGB32; fully transparent pixels leave the cell as it is.
    for (int y = 0; y < WorkSize; ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        QRgb *to = reinterpret_cast<QRgb *>(cell.scanLine(y));
        for (int x = 0; x < WorkSize; ++x)
            if (qAlpha(from[x]) != 0)
                to[x] = from[x] | 0xFF000000;
    }
}

QImage MapRenderer::composeCell(const TileMap &map, int x, int y)
{
    QImage cell(WorkSize, WorkSize, QImage::Format_RGB32);
    cell.fill(Gray);
    if (!TileMap::isInside(x, y))
        return cell;
    // Layers beyond LayerCount, or hidden by HideOtherLayers, are skipped; the base layer replaces
    // the gray wholly, and upper layers are masked over it.
    for (int k = 0; k < LayerCount && k < TileMap::Layers; ++k) {
        if (!layerShown(k) || !isDrawn(k, map.tile(x, y, k)))
            continue;
        if (!fetchTile(TileBitmap, map.tile(x, y, k), map.rotation(x, y, k), sheetOfLayer(k)))
            continue;
        if (k == 0)
            cell = TileBitmap.copy();
        else
            MaskDraw(cell, TileBitmap);
    }
    if (ShowLabels) {
        // The label shows the first matching description's list position plus one, so position 0
        // reads 1.
        const int p = map.firstDescriptionAt(TileMap::cellKey(x, y));
        if (p >= 0)
            overlay(cell, labelPicture(p + 1));
    }
    // A 4-pixel pen at zoom 1 and a 2-pixel pen at zoom 2 both come out about one screen pixel
    // wide after quarter and half scaling.
    if (ShowDoors && map.hasDoors(x, y))
        overlay(cell, doorPicture(map, x, y, Zoom == 1 ? 4 : 2));
    return cell;
}

void MapRenderer::scaleInto(const QImage &work, const QRect &target)
{
    // Only the part of target inside the view is written, but sampling runs over the whole square,
    // so a half-visible cell shows its matching half.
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

QImage MapRenderer::scaleToCell(const QImage &work) const
{
    const int size = CellSize();
    QImage scaled(size, size, work.format());
    for (int ty = 0; ty < size; ++ty) {
        const QRgb *from = reinterpret_cast<const QRgb *>(
            work.constScanLine(CellSource.y() + sampleOf(ty, CellSource.height(), size)));
        QRgb *to = reinterpret_cast<QRgb *>(scaled.scanLine(ty));
        for (int tx = 0; tx < size; ++tx)
            to[tx] = from[CellSource.x() + sampleOf(tx, CellSource.width(), size)];
    }
    return scaled;
}

void MapRenderer::dropScaledWhenStale()
{
    const int size = CellSize();
    // A change to any of these values clears all three caches at once.
    if (scaledGeneration == sheets.generation() && scaledSize == size && scaledSource == CellSource
        && scaledPlacement == doors.placement() && scaledFont == labelFont)
        return;
    // One null slot per sheet, rotation and tile number 0..99, filled on first use by scaledTile.
    scaledTiles.assign(TileSheets::SheetCount * 4 * 100, QImage());
    scaledLabels.clear();
    scaledDoorMarks.clear();
    scaledGeneration = sheets.generation();
    scaledSize = size;
    scaledSource = CellSource;
    scaledPlacement = doors.placement();
    scaledFont = labelFont;
}

const QImage &MapRenderer::scaledTile(int sheet, int rotation, int tile)
{
    // Slot example: sheet 2, rotation 1, tile 7 gives (2 * 4 + 1) * 100 + 7 = 907;
    // composeScaledCell checks rotation 0..3 and isDrawn before asking.
    QImage &scaled = scaledTiles[(sheet * 4 + rotation) * 100 + tile];
    if (scaled.isNull()) {
        const QImage &source = sheets.rotatedSheet(tile, rotation, sheet);
        const QRect rect = TileSheets::tileRect(tile);
        const int size = CellSize();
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

const QImage &MapRenderer::scaledLabel(int number)
{
    auto found = scaledLabels.find(number);
    // Labels are cached by number and door pictures by doorKey, so equal values share one scaled
    // picture until the caches are dropped.
    if (found == scaledLabels.end())
        found = scaledLabels.insert(number, scaleToCell(labelPicture(number)));
    return *found;
}

const QImage &MapRenderer::scaledDoors(const TileMap &map, int x, int y)
{
    const quint32 key = doorKey(map, x, y);
    auto found = scaledDoorMarks.find(key);
    if (found == scaledDoorMarks.end())
        found = scaledDoorMarks.insert(key, scaleToCell(doorPicture(map, x, y, Zoom == 1 ? 4 : 2)));
    return *found;
}

void MapRenderer::blitScaled(const QImage &scaled, const QRect &target, const QRect &visible, bool opaque)
{
    const int dx = target.x();
    // Labels and door marks come from ARGB32 pictures and keep that format through scaleToCell,
    // while scaled tiles are RGB32; this picks the alpha test or the magenta test below.
    const bool alpha = scaled.hasAlphaChannel();
    for (int ty = visible.top(); ty <= visible.bottom(); ++ty) {
        // The scaled picture is indexed relative to target, so visible rows and columns map back
        // to its own coordinates.
        const QRgb *from = reinterpret_cast<const QRgb *>(scaled.constScanLine(ty - target.y()));
        QRgb *to = reinterpret_cast<QRgb *>(MapBitmap.scanLine(ty));
        if (opaque) {
            // The base layer covers its whole square, magenta included, as in composeCell, where
            // layer 0 is copied rather than masked.
            std::copy(from + (visible.left() - dx), from + (visible.right() - dx + 1), to + visible.left());
        } else if (alpha) {
            for (int tx = visible.left(); tx <= visible.right(); ++tx)
                if (qAlpha(from[tx - dx]) != 0)
                    to[tx] = from[tx - dx] | 0xFF000000;
        } else {
            for (int tx = visible.left(); tx <= visible.right(); ++tx)
                if (!isKey(from[tx - dx]))
                    to[tx] = from[tx - dx];
        }
    }
}

void MapRenderer::composeScaledCell(const TileMap &map, int x, int y, const QRect &target)
{
    const QRect visible = target.intersected(MapBitmap.rect());
    if (visible.isEmpty())
        return;
    dropScaledWhenStale();
    // Rotation is checked here because scaledTile indexes its cache by rotation without
    // fetchTile's range check.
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
    // Only layer 0 is opaque; later layers, then the label, then the door marks draw over it in
    // the order composeCell uses.
    for (int k = 0; k < LayerCount && k < TileMap::Layers; ++k)
        if (drawable(k))
            blitScaled(scaledTile(sheetOfLayer(k), map.rotation(x, y, k), map.tile(x, y, k)), target, visible,
                k == 0);
    if (ShowLabels) {
        const int p = map.firstDescriptionAt(TileMap::cellKey(x, y));
        if (p >= 0)
            blitScaled(scaledLabel(p + 1), target, visible, false);
    }
    if (ShowDoors && map.hasDoors(x, y))
        blitScaled(scaledDoors(map, x, y), target, visible, false);
}

void MapRenderer::DrawCell(const TileMap &map, int x, int y)
{
    if (!TileMap::isInside(x, y))
        return;
    const QRect target = cellRect(x, y);
    const int w = MapBitmap.width(), h = MapBitmap.height();
    const int right = target.left() + target.width(), bottom = target.top() + target.height();
    // The early return needs the square outside the view on both axes; a square outside on one
    // axis only is still clipped away in composeScaledCell.
    const bool horizontal = (target.left() >= 0 && target.left() <= w) || (right >= 0 && right <= w);
    const bool vertical = (target.top() >= 0 && target.top() <= h) || (bottom >= 0 && bottom <= h);
    if (!horizontal && !vertical)
        return;
    composeScaledCell(map, x, y, target);
}

void MapRenderer::DrawMap(const TileMap &map)
{
    MapBitmap.fill(Qt::white);
    const int c = CellSize();
    // At zoom 2, 640 / 40 gives 16 columns and 16 rows, starting at the scroll position and
    // stopping at the map edge.
    const int columns = MapBitmap.width() / c, rows = MapBitmap.height() / c;
    for (int x = ScrollCol; x < ScrollCol + columns && x < TileMap::Size; ++x)
        for (int y = ScrollRow; y < ScrollRow + rows && y < TileMap::Size; ++y)
            DrawCell(map, x, y);
}

void MapRenderer::RedrawDescCells(const TileMap &map, int from, int to)
{
    if (!ShowLabels)
        return;
    // A negative from is raised to 0, and to is capped at the list length; keys off the map are
    // skipped.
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
    // Corners are inset two pixels and the first one repeats to close the outline: cell (1, 1) at
    // zoom 1 runs from (22, 22) to (38, 38).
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
    // The cell is drawn clean first, so the square copied from MapBitmap holds no earlier cursor;
    // drawImage then scales it back into CellSource of CursorBackup.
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
        // Checkers are counted from CellSource's corner: with CellSource 80 wide and 16 checkers,
        // px = 10 lies in checker 2, and the selected tile shows where cx + cy is odd.
        const int cx = (px - CellSource.x()) * checker / CellSource.width();
        const int cy = (py - CellSource.y()) * checker / CellSource.height();
        return (cx + cy) % 2 == 1;
    };

    // The blend goes over the cell as drawn: with the other layers hidden nothing opaque covers it, so
    // its label stays readable under the cursor.
    if (HideOtherLayers)
        CellBitmap = composeCell(map, x, y);
    else
        CellBitmap.fill(Gray);
    for (int k = 0; k < LayerCount && k < TileMap::Layers; ++k) {
        if (k == CurLayer) {
            QImage blend(WorkSize, WorkSize, QImage::Format_RGB32);
            blend.fill(Qt::black);
            QImage selected, present;
            fetchTile(selected, selectedTile, selectedRotation, page);
            fetchTile(present, map.tile(x, y, k), map.rotation(x, y, k), page);
            // With no tile selected, the black blend stands in for it, so the new tile's checkers
            // show black.
            QImage whole = selected.isNull() ? blend : selected;
            for (int py = CellSource.top(); py <= CellSource.bottom(); ++py)
                for (int px = CellSource.left(); px <= CellSource.right(); ++px) {
                    const QImage &from = newTileShows(px, py) ? whole : present;
                    blend.setPixel(px, py, from.isNull() ? 0xFF000000 : from.pixel(px, py));
                }
            // On upper layers the blend is masked over what lies below and the preview gets only
            // the selected tile; on the base layer both are replaced.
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
                // MaskDraw blackens the magenta of the tile it draws, so the preview gets a copy
                // taken before that; otherwise it would show black where the tile is transparent.
                QImage again = TileBitmap.copy();
                MaskDraw(CellBitmap, TileBitmap);
                MaskDraw(preview, again);
            }
        }
    }
    if (ShowDoors && map.hasDoors(x, y))
        overlay(CellBitmap, doorPicture(map, x, y, Zoom == 1 ? 4 : 2));
    // Only the cursor's square of the view changes, and the frame then marks it in visible cell
    // coordinates.
    scaleInto(CellBitmap, target);
    const int left = x - ScrollCol, top = y - ScrollRow;
    DrawSelectionFrame(left, top, left + 1, top + 1);
    return preview;
}

QImage MapRenderer::composeExportCell(const TileMap &map, int x, int y)
{
    QImage cell(WorkSize, WorkSize, QImage::Format_RGB32);
    cell.fill(Gray);
    if (!TileMap::isInside(x, y))
        return cell;
    // Every layer is drawn regardless of LayerCount and HideOtherLayers, and the label does not
    // depend on ShowLabels.
    for (int k = 0; k < TileMap::Layers; ++k) {
        if (!isDrawn(k, map.tile(x, y, k))
            || !fetchTile(TileBitmap, map.tile(x, y, k), map.rotation(x, y, k), sheetOfLayer(k)))
            continue;
        if (k == 0)
            cell = TileBitmap.copy();
        else
            MaskDraw(cell, TileBitmap);
    }
    const int p = map.firstDescriptionAt(TileMap::cellKey(x, y));
    if (p >= 0)
        overlay(cell, labelPicture(p + 1, 40, QPoint(2, 2)));
    if (ShowDoors && map.hasDoors(x, y))
        overlay(cell, doorPicture(map, x, y, 4));
    return cell;
}

QImage MapRenderer::exportPicture(const TileMap &map, int side)
{
    // A side of 0 or less still yields a 1 by 1 white picture, since every cell's width and height
    // then come out 0 or less.
    QImage picture(qMax(side, 1), qMax(side, 1), QImage::Format_RGB32);
    picture.fill(Qt::white);
    const double f = double(side) / (TileMap::Size * WorkSize);
    for (int x = 0; x < TileMap::Size; ++x) {
        for (int y = 0; y < TileMap::Size; ++y) {
            const QImage cell = composeExportCell(map, x, y);
            // Each cell's edges come from the same formula as its neighbours' edges, so cells meet
            // without gaps or overlaps and their sizes differ by at most one pixel: with f = 0.3,
            // cell 1 spans 24 to 48.
            const int left = int(x * WorkSize * f), top = int(y * WorkSize * f);
            const int right = int((x * WorkSize + WorkSize) * f), bottom = int((y * WorkSize + WorkSize) * f);
            const int w = right - left, h = bottom - top;
            for (int ty = 0; ty < h; ++ty) {
                const QRgb *from = reinterpret_cast<const QRgb *>(
                    cell.constScanLine(CellSource.y() + sampleOf(ty, CellSource.height(), h)));
                QRgb *to = reinterpret_cast<QRgb *>(picture.scanLine(top + ty));
                for (int tx = 0; tx < w; ++tx)
                    to[left + tx] = from[CellSource.x() + sampleOf(tx, CellSource.width(), w)];
            }
        }
    }
    return picture;
}
