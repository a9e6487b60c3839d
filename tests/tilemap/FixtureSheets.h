#pragma once

#include "tilemap/TileSheets.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

// Small synthetic tile sheets for the tests: every tile a colour of its own with a dark frame and a red
// mark in its top-left quarter (so turns show); the base sheet's tile 99 and the upper sheets' tile 0 are
// all magenta; tiles 21 to 23 of the base sheet are transparent in their upper half, the upper sheets'
// tiles a square in the middle over magenta.
namespace FixtureSheets {

inline QImage baseSheet()
{
    QImage sheet(TileSheets::SheetSize, TileSheets::SheetSize, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (int n = 0; n < 100; ++n) {
        const QRect r = TileSheets::tileRect(n);
        if (n == 99) {
            painter.fillRect(r, QColor(255, 0, 255));
            continue;
        }
        painter.fillRect(r, QColor(20 + 2 * n, 120 + n, 60));
        painter.fillRect(r.x() + 8, r.y() + 8, 16, 16, QColor(220, 0, 0));
        painter.setPen(QColor(30, 30, 30));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (n >= 21 && n <= 23)
            painter.fillRect(r.x(), r.y(), 80, 40, QColor(255, 0, 255));
    }
    return sheet;
}

inline QImage upperSheet(int hue)
{
    QImage sheet(TileSheets::SheetSize, TileSheets::SheetSize, QImage::Format_RGB32);
    sheet.fill(QColor(255, 0, 255));
    QPainter painter(&sheet);
    for (int n = 1; n < 100; ++n) {
        const QRect r = TileSheets::tileRect(n);
        painter.fillRect(r.x() + 20, r.y() + 20, 40, 40, QColor::fromHsv(hue, 200, 100 + n));
        painter.fillRect(r.x() + 20, r.y() + 20, 8, 8, QColor(250, 250, 0));
    }
    return sheet;
}

inline void load(TileSheets &sheets, int count = 3)
{
    sheets.loadSheet(0, baseSheet());
    for (int s = 1; s < count; ++s)
        sheets.loadSheet(s, upperSheet(60 * s));
}

// A start folder with two tilesets: "One" of the base sheet alone, "Two" with an upper sheet beside it.
inline bool writeTilesets(const QDir &dir)
{
    if (!baseSheet().save(dir.filePath(QStringLiteral("base.png")))
        || !upperSheet(30).save(dir.filePath(QStringLiteral("upper.png"))))
        return false;
    QFile ini(dir.filePath(QStringLiteral("TESSELLOR.INI")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write("One\r\nbase.png\r\nnull\r\nnull\r\nnull\r\nnull\r\n"
              "Two\r\nbase.png\r\nupper.png\r\nnull\r\nnull\r\nnull\r\n");
    return true;
}

} // namespace FixtureSheets
