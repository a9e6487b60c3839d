/*
 * Holds the palette's state for the loaded tileset and draws each page's picture from the sheets'
 * rotation cache. LoadTileset reads each used layer's sheet, group file and hint file, zeroes
 * every rotation and each loaded page's selection, and rebuilds the page bitmaps; until it runs,
 * the hint, group and mode lists are empty. pickTile, ModeButtonClick and CheckBoxClick set the
 * selected tile, DrawMode and modeLabel together, and DrawPage paints all 100 cells before framing
 * the selection.
 */
#include "tilemap/PaletteModel.h"

#include "tilemap/MapRenderer.h"
#include "tilemap/TileHints.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

PaletteModel::PaletteModel()
{
    TerrainRows.fill(true);
}

void PaletteModel::setMessageSink(TileSheets::MessageSink sink)
{
    report = sink;
    sheets.setMessageSink(std::move(sink));
}

void PaletteModel::message(const QString &text) const
{
    if (report)
        report(text);
}

QString PaletteModel::modeName(int mode) const
{
    // Terrain mode (-1) matches no list index, so its name is fixed; other modes index the page's
    // names, where 2 on are group names, and a mode past the list gives an empty string.
    if (mode == TerrainMode)
        return QStringLiteral("Draw Terrain");
    return ModeNames[Page].value(mode);
}

bool PaletteModel::LoadTileset(const TilesetList &list, const QString &startDir, int a)
{
    if (list.count() == 0)
        return false;
    if (!list.isIndex(a)) {
        message(
            QStringLiteral("There is no tileset %1 in the tileset list; tileset 0 is used instead.").arg(a));
        a = 0;
    }
    const TilesetRecord &record = list.records()[a];
    TileTitle = record.name;
    // PageCount ends one past the last layer with a file, so an unused layer between used ones
    // still counts as a page.
    PageCount = 0;
    for (int i = 0; i < Pages; ++i) {
        const QString file = record.layerFiles.value(i, TilesetList::Unused);
        if (file == TilesetList::Unused)
            continue;
        const QString path = TilesetList::resolve(startDir, file);
        QImage image;
        if (path.isEmpty()) {
            message(QStringLiteral("The tile sheet \"%1\" is not in the folder \"%2\"; it is not read.")
                        .arg(file, QDir(startDir).absolutePath()));
        } else {
            QImageReader reader(path);
            image = reader.read();
            if (image.isNull())
                message(
                    QStringLiteral("Cannot read the tile sheet \"%1\": %2").arg(path, reader.errorString()));
        }
        // An unresolved path or unreadable file is reported but still loads: the null image gives
        // a black sheet.
        sheets.loadSheet(i, image);
        SelectedTile[i] = 0;
        PageCount = i + 1;
    }
    // Page k above 0 draws on layer k + 1 (see setPage), so pages 0 to PageCount - 1 use layers 0
    // to PageCount.
    LayerCount = PageCount + 1;
    for (auto &rotations : TileRotation)
        rotations.fill(0);
    TilesetIndex = a;
    for (int i = 0; i < PageCount; ++i) {
        const QString file = record.layerFiles.value(i, TilesetList::Unused);
        // Old groups are dropped first, so a page without a readable group file keeps only the
        // Normal and Selection modes.
        GroupLines[i].clear();
        PageGroups[i] = GroupTables();
        if (file != TilesetList::Unused) {
            QFile groupFile(
                TilesetList::resolve(startDir, TilesetList::companionFile(file, QStringLiteral("grp"))));
            if (groupFile.open(QIODevice::ReadOnly))
                GroupLines[i] = PageGroups[i].read(groupFile.readAll());
        }
        GroupNames[i] = GroupTables::groupNames(GroupLines[i]);
        ModeNames[i]
            = QStringList { QStringLiteral("Normal Mode"), QStringLiteral("Selection Mode") } + GroupNames[i];
    }
    DrawMode = NormalMode;
    StructureMode = false;
    if (Page >= PageCount)
        Page = 0;
    modeLabel = ModeNames[Page].value(0);
    for (int i = 0; i < Pages; ++i)
        PageBitmaps[i] = QImage();
    for (int i = 0; i < PageCount; ++i) {
        const QString file = record.layerFiles.value(i, TilesetList::Unused);
        if (file != TilesetList::Unused) {
            PageBitmaps[i] = QImage(Scale * 200, Scale * 200, QImage::Format_RGB32);
            PageBitmaps[i].fill(Qt::black);
        }
        TileTips[i] = file == TilesetList::Unused
            ? QStringList()
            : TileHints::load(
                TilesetList::resolve(startDir, TilesetList::companionFile(file, QStringLiteral("tip"))));
        DrawPage(i);
    }
    return true;
}

void PaletteModel::pickTile(int column, int row, bool rightButton)
{
    if (column < 0 || column > 9 || row < 0 || row > 9)
        return;
    SelectedTile[Page] = row * 10 + column;
    DrawMode = NormalMode;
    StructureMode = false;
    modeLabel = modeName(NormalMode);
    // Upper pages draw on layer Page + 1; on the base page column 0 draws on layer 0 and the other
    // columns on layer 1.
    CurLayer = Page + 1;
    if (Page == 0 && column == 0) {
        CurLayer = 0;
        if (TerrainRows[row]) {
            DrawMode = TerrainMode;
            modeLabel = modeName(TerrainMode);
        }
    }
    // A right click lets the tile's group mode, when modeOfTile finds one, override the choice
    // above, terrain included.
    if (rightButton) {
        bool structure = false;
        const int mode = groups().modeOfTile(SelectedTile[Page], structure);
        if (mode >= 0) {
            DrawMode = mode;
            StructureMode = structure;
            modeLabel = modeName(mode);
        }
    }
}

void PaletteModel::ModeButtonClick(int line)
{
    if (line < 0 || line >= GroupTables::MaxGroups)
        return;
    StructureMode = false;
    DrawMode = line + 2;
    const int group = groups().groupOfMode(DrawMode);
    // A negative group selects piece group -group - 1 (-1 gives PieceTiles[0]) and structure mode,
    // a positive one brush group - 1; either way its first tile is picked, while zero leaves the
    // tile as it is.
    if (group < 0) {
        StructureMode = true;
        SelectedTile[Page] = groups().PieceTiles[-group - 1][0];
    } else if (group > 0) {
        SelectedTile[Page] = groups().BrushTiles[group - 1][0];
    }
    modeLabel = modeName(DrawMode);
}

void PaletteModel::CheckBoxClick(int row, bool checked)
{
    if (row < 0 || row > 9)
        return;
    TerrainRows[row] = checked;
    DrawMode = checked ? TerrainMode : NormalMode;
    modeLabel = checked ? QStringLiteral("Draw Terrain") : QStringLiteral("Normal Mode");
    // Row 3 selects tile 30, its terrain column; CurLayer is left as it was.
    SelectedTile[Page] = row * 10;
}

void PaletteModel::setPage(int page)
{
    if (page < 0 || page >= Pages)
        return;
    Page = page;
    CurLayer = page == 0 ? 0 : page + 1;
}

QString PaletteModel::hint(int column, int row) const
{
    return TileHints::hint(TileTips[Page], row * 10 + column);
}

void PaletteModel::setScale(int scale)
{
    Scale = scale == 1 ? 1 : 2;
    for (int i = 0; i < Pages; ++i) {
        if (PageBitmaps[i].isNull())
            continue;
        PageBitmaps[i] = QImage(Scale * 200, Scale * 200, QImage::Format_RGB32);
        PageBitmaps[i].fill(Qt::black);
        DrawPage(i);
    }
}

void PaletteModel::DrawPaletteCell(int tile, int rotation, int sheet)
{
    if (!TileSheets::isTile(tile) || rotation < 0 || rotation > 3 || !TileSheets::isSheet(sheet)) {
        message(QStringLiteral("Illegal Tile Request"));
        return;
    }
    QImage &page = PageBitmaps[sheet];
    if (page.isNull())
        return;
    QImage back(TileSheets::TileSize, TileSheets::TileSize, QImage::Format_RGB32);
    if (sheet == 0)
        back.fill(Qt::black);
    else
        back = sheets.GetTile(0, 0, 0);
    QImage picture = sheets.GetTile(tile, rotation, sheet);
    MapRenderer::MaskDraw(back, picture);
    // Cells start one pixel right and down, so column 9 and row 9 run a pixel past the page; the
    // intersection clips them.
    const int size = 20 * Scale;
    const QRect target((tile % 10) * size + 1, (tile / 10) * size + 1, size, size);
    const QRect visible = target.intersected(page.rect());
    // Nearest-neighbour scaling sampled at pixel centres: source = (2 * offset + 1) * 80 / (2 *
    // size). At Scale 1 offsets 0 and 19 read source pixels 2 and 78; at Scale 2 offsets 0 and 39
    // read 1 and 79.
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(
            back.constScanLine((2 * (y - target.y()) + 1) * TileSheets::TileSize / (2 * size)));
        QRgb *to = reinterpret_cast<QRgb *>(page.scanLine(y));
        for (int x = visible.left(); x <= visible.right(); ++x)
            to[x] = from[(2 * (x - target.x()) + 1) * TileSheets::TileSize / (2 * size)];
    }
}

void PaletteModel::FrameTile(int tile, int sheet, QRgb colour)
{
    if (!TileSheets::isTile(tile) || !TileSheets::isSheet(sheet) || PageBitmaps[sheet].isNull())
        return;
    const int size = 20 * Scale;
    // The frame runs from 2 pixels past the cell's grid corner to 2 short of the next; at Scale 2,
    // tile 0's frame covers 2 to 38.
    const int left = (tile % 10) * size + 2, top = (tile / 10) * size + 2;
    const int right = (tile % 10 + 1) * size - 2, bottom = (tile / 10 + 1) * size - 2;
    QPainter painter(&PageBitmaps[sheet]);
    painter.setPen(QColor::fromRgb(colour));
    const QPoint corners[5]
        = { { left, top }, { right, top }, { right, bottom }, { left, bottom }, { left, top } };
    painter.drawPolyline(corners, 5);
}

void PaletteModel::DrawPage(int sheet)
{
    if (!TileSheets::isSheet(sheet) || PageBitmaps[sheet].isNull())
        return;
    for (int n = 0; n < 100; ++n)
        DrawPaletteCell(n, TileRotation[n][sheet], sheet);
    // Maroon in terrain or normal mode (DrawMode -1 or 0), green in selection and group modes.
    FrameTile(SelectedTile[sheet], sheet, DrawMode <= 0 ? MapRenderer::Maroon : 0xFF008000);
}
