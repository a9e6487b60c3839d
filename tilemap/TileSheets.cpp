/*
 * Builds each sheet's plain image and black rotated copies on load, and fills a rotated copy one
 * tile at a time on demand. loadSheet resets the Rotated flags, with rotation 0 counted as done,
 * and bumps Generation; RotateTile checks the flag, turns the tile pixel by pixel out of the plain
 * sheet and sets the flag; GetTile and rotatedSheet both go through RotateTile before reading the
 * cache.
 */
#include "tilemap/TileSheets.h"

#include <QPainter>

TileSheets::TileSheets()
{
    for (int s = 0; s < SheetCount; ++s)
        clearSheet(s);
}

void TileSheets::message(const QString &text) const
{
    if (report)
        report(text);
}

void TileSheets::clearSheet(int sheet)
{
    loadSheet(sheet, QImage());
}

void TileSheets::loadSheet(int sheet, const QImage &image)
{
    if (!isSheet(sheet))
        return;
    QImage base(SheetSize, SheetSize, QImage::Format_RGB32);
    base.fill(Qt::black);
    if (!image.isNull()) {
        // A same-size image is only converted; any other is drawn at the top-left of the black
        // sheet, so a smaller one leaves a black border and a larger one is cut off.
        if (image.size() == base.size()) {
            base = image.convertToFormat(QImage::Format_RGB32);
        } else {
            QPainter painter(&base);
            painter.drawImage(0, 0, image.convertToFormat(QImage::Format_RGB32));
        }
    }
    Sheets[0][sheet] = base;
    for (int r = 1; r < 4; ++r) {
        Sheets[r][sheet] = QImage(SheetSize, SheetSize, QImage::Format_RGB32);
        Sheets[r][sheet].fill(Qt::black);
    }
    for (int n = 0; n < 100; ++n) {
        Rotated[0][sheet][n] = true;
        for (int r = 1; r < 4; ++r)
            Rotated[r][sheet][n] = false;
    }
    ++Generation;
}

bool TileSheets::RotateTile(int tile, int rotation, int sheet)
{
    // The plain sheet is never turned.
    if (isTile(tile) && isSheet(sheet)
        && (rotation == 0 || (rotation >= 1 && rotation <= 3 && Rotated[rotation][sheet][tile])))
        return true;
    // A rotation past the last is named twice, as the turn itself knows no such rotation either; nothing is
    // written, as there is no sheet for it.
    if (rotation > 3)
        message(QStringLiteral("Bad rotation value!"));
    if (rotation < 1 || rotation > 3 || !isTile(tile) || !isSheet(sheet)) {
        message(QStringLiteral("Error: Illegal rotation value!"));
        return false;
    }
    const QRect rect = tileRect(tile);
    const QImage &source = Sheets[0][sheet];
    QImage &target = Sheets[rotation][sheet];
    constexpr int last = TileSize - 1;
    for (int i = 0; i < TileSize; ++i) {
        for (int j = 0; j < TileSize; ++j) {
            // value[i][j] lands at (i, j) of the turned tile.
            int sx = 0, sy = 0;
            switch (rotation) {
            case 1:
                // Rotation 1 is a clockwise quarter turn: target (i, j) takes source (j, 79 - i),
                // so target (0, 0) takes the source tile's bottom-left pixel.
                sx = j, sy = last - i;
                break;
            case 2:
                sx = last - i, sy = last - j;
                break;
            case 3:
                sx = last - j, sy = i;
                break;
            }
            const QRgb value = source.pixel(rect.x() + sx, rect.y() + sy);
            target.setPixel(rect.x() + i, rect.y() + j, value);
        }
    }
    Rotated[rotation][sheet][tile] = true;
    return true;
}

const QImage &TileSheets::rotatedSheet(int tile, int rotation, int sheet)
{
    RotateTile(tile, rotation, sheet);
    return Sheets[rotation][sheet];
}

QImage TileSheets::GetTile(int tile, int rotation, int sheet)
{
    if (!isTile(tile) || !isSheet(sheet) || rotation < 0 || rotation > 3) {
        // A good tile and sheet with a bad rotation go to RotateTile only so that it reports the
        // rotation; the caller still gets black.
        if (isTile(tile) && isSheet(sheet))
            RotateTile(tile, rotation, sheet);
        else
            message(QStringLiteral("Illegal Tile Request"));
        QImage black(TileSize, TileSize, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    RotateTile(tile, rotation, sheet);
    // QImage::copy returns a detached 80 by 80 image, so later writes to the cache do not reach
    // it.
    return Sheets[rotation][sheet].copy(tileRect(tile));
}
