#pragma once

#include "tilemap/TilemapGlobal.h"

#include <QImage>
#include <QRect>

#include <array>
#include <functional>

// The tile sheets of the current tileset and their rotation cache: rotation 0 of each sheet is the layer
// bitmap as loaded; rotations 1 to 3 are filled tile by tile the first time a tile is asked for turned.
class TILEMAP_EXPORT TileSheets
{
public:
    static constexpr int SheetCount = 5;
    static constexpr int TileSize = 80;
    static constexpr int SheetSize = 802;
    static constexpr QRgb Transparent = 0xFFFF00FF; // magenta

    using MessageSink = std::function<void(const QString &)>;

    TileSheets();

    void setMessageSink(MessageSink sink) { report = std::move(sink); }
    // Makes the image sheet s (an image of another size is placed on an 802 by 802 black sheet) and
    // forgets every turned tile of it.
    void loadSheet(int sheet, const QImage &image);
    void clearSheet(int sheet);

    static bool isTile(int tile) { return tile >= 0 && tile < 100; }
    static bool isSheet(int sheet) { return sheet >= 0 && sheet < SheetCount; }
    // Where tile n lies on a sheet: column n mod 10, row n div 10, behind a one-pixel margin.
    static QRect tileRect(int tile)
    {
        return { (tile % 10) * TileSize + 1, (tile / 10) * TileSize + 1, TileSize, TileSize };
    }

    // Puts tile n of sheet s, turned r quarter turns clockwise, into an 80 by 80 image. A tile, rotation or
    // sheet out of range is reported and gives a black tile.
    QImage GetTile(int tile, int rotation, int sheet);
    // Fills the turned tile into its rotated sheet once. A rotation above 3 is reported and nothing written.
    bool RotateTile(int tile, int rotation, int sheet);
    // The sheet of a rotation, with the tile turned into it; for drawing straight from the cache.
    const QImage &rotatedSheet(int tile, int rotation, int sheet);
    bool isRotated(int tile, int rotation, int sheet) const { return Rotated[rotation][sheet][tile]; }
    // Counts loads, so that those who keep images made from the sheets know when to drop them.
    int generation() const { return Generation; }

private:
    void message(const QString &text) const;

    std::array<std::array<QImage, SheetCount>, 4> Sheets;
    std::array<std::array<std::array<bool, 100>, SheetCount>, 4> Rotated {};
    MessageSink report;
    int Generation = 0;
};
