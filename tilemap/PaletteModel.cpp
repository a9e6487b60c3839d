#include "tilemap/PaletteModel.h"

#include "tilemap/TileHints.h"

#include <QFile>
#include <QImageReader>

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
    PageCount = 0;
    for (int i = 0; i < Pages; ++i) {
        const QString file = record.layerFiles.value(i, TilesetList::Unused);
        if (file == TilesetList::Unused)
            continue;
        const QString path = TilesetList::resolve(startDir, file);
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull())
            message(QStringLiteral("Cannot read the tile sheet \"%1\": %2").arg(path, reader.errorString()));
        sheets.loadSheet(i, image);
        SelectedTile[i] = 0;
        PageCount = i + 1;
    }
    LayerCount = PageCount + 1;
    for (auto &rotations : TileRotation)
        rotations.fill(0);
    TilesetIndex = a;
    for (int i = 0; i < PageCount; ++i) {
        const QString file = record.layerFiles.value(i, TilesetList::Unused);
        GroupLines[i].clear();
        if (file != TilesetList::Unused) {
            QFile groupFile(
                TilesetList::resolve(startDir, TilesetList::companionFile(file, QStringLiteral("grp"))));
            if (groupFile.open(QIODevice::ReadOnly))
                GroupLines[i] = groups.read(groupFile.readAll());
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
    for (int i = 0; i < PageCount; ++i) {
        const QString file = record.layerFiles.value(i, TilesetList::Unused);
        TileTips[i] = file == TilesetList::Unused
            ? QStringList()
            : TileHints::load(
                TilesetList::resolve(startDir, TilesetList::companionFile(file, QStringLiteral("tip"))));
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
    CurLayer = Page + 1;
    if (Page == 0 && column == 0) {
        CurLayer = 0;
        if (TerrainRows[row]) {
            DrawMode = TerrainMode;
            modeLabel = modeName(TerrainMode);
        }
    }
    if (rightButton) {
        bool structure = false;
        const int mode = groups.modeOfTile(SelectedTile[Page], structure);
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
    const int group = groups.groupOfMode(DrawMode);
    if (group < 0) {
        StructureMode = true;
        SelectedTile[Page] = groups.PieceTiles[-group - 1][0];
    } else if (group > 0) {
        SelectedTile[Page] = groups.BrushTiles[group - 1][0];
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
