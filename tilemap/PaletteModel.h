#pragma once

#include "tilemap/GroupTables.h"
#include "tilemap/TileSheets.h"
#include "tilemap/TilemapGlobal.h"
#include "tilemap/TilesetList.h"

#include <QImage>
#include <QStringList>

#include <array>

// The tile palette without its window: the current tileset's sheets, hints and groups, the selected tile
// and palette rotation of every page, and the drawing mode and map layer that a pick or a group button
// chooses. The palette window shows it and forwards its clicks here.
class TILEMAP_EXPORT PaletteModel
{
public:
    static constexpr int Pages = TileSheets::SheetCount;
    static constexpr int TerrainMode = -1;
    static constexpr int NormalMode = 0;
    static constexpr int SelectionMode = 1;

    PaletteModel();

    void setMessageSink(TileSheets::MessageSink sink);

    // Makes tileset a of the list current. An index outside the list is reported and tileset 0 used; with no
    // tileset at all the palette stays empty and false is returned.
    bool LoadTileset(const TilesetList &list, const QString &startDir, int a);

    // A click on the palette cell (column, row) of the current page. rightButton looks the tile's group up.
    void pickTile(int column, int row, bool rightButton);
    // Group button on line 0 to 15 of the group file (BButton1..8 are lines 0..7, SButton1..8 lines 8..15).
    void ModeButtonClick(int line);
    // The terrain check box of a base-page row.
    void CheckBoxClick(int row, bool checked);
    // Switches to a page; the map layer follows it.
    void setPage(int page);
    // The hint of the palette cell under the mouse.
    QString hint(int column, int row) const;

    // The page pictures: 10 by 10 tiles of 20 * Scale pixels, each over black (base page) or over base
    // tile 0 (upper pages), the selected tile framed.
    void DrawPaletteCell(int tile, int rotation, int sheet);
    void DrawPage(int sheet);
    void FrameTile(int tile, int sheet, QRgb colour);
    // Scale 2 gives pages of 400 by 400, scale 1 of 200 by 200; the pages are made anew.
    void setScale(int scale);

    TileSheets sheets;
    // Each sheet's groups from its own group file: a page's buttons and the brushes painted on its layer
    // name the same groups.
    std::array<GroupTables, Pages> PageGroups;
    const GroupTables &groups() const { return PageGroups[Page]; }

    int Scale = 2;
    std::array<QImage, Pages> PageBitmaps;
    int TilesetIndex = 0;
    QString TileTitle; // the current tileset's name
    int PageCount = 0;
    int Page = 0;
    int LayerCount = 1;
    int DrawMode = NormalMode;
    bool StructureMode = false;
    int CurLayer = 0;
    QString modeLabel;
    std::array<int, Pages> SelectedTile {};
    std::array<std::array<int, Pages>, 100> TileRotation {};
    std::array<QStringList, Pages> TileTips;
    std::array<QStringList, Pages> GroupNames;
    std::array<QStringList, Pages> ModeNames;
    std::array<QList<GroupLine>, Pages> GroupLines;
    std::array<bool, 10> TerrainRows; // the base page's check boxes, all checked at start

    int selectedTile() const { return SelectedTile[Page]; }
    // A tile a group file names may lie outside the page; it has no rotation of its own then.
    int selectedRotation() const
    {
        const int tile = SelectedTile[Page];
        return tile >= 0 && tile < int(TileRotation.size()) ? TileRotation[tile][Page] : 0;
    }
    // The drawing mode name of the current page.
    QString modeName(int mode) const;

private:
    void message(const QString &text) const;

    TileSheets::MessageSink report;
};
