/*
 * Converts map picture pixels to world feet and keeps the five calibration figures in the maps
 * data set. A calibration is derived from a square drawn on the picture, then applied to pixels.
 * Reading falls back to one foot per pixel when nothing usable is stored. Writing first moves to
 * the map's record.
 */
#include "qordesk/campaign/MapCalibration.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/DbEnsureEditable.h"

#include <cmath>

namespace {

// Cuts toward zero: 12.39 gives 12.3, and -12.39 gives -12.3.
double tenths(double value)
{
    return std::trunc(value * 10) / 10;
}

double real(TDataSet &maps, const char *field)
{
    return maps.FieldByName(QLatin1String(field))->AsFloat();
}

} // namespace

std::optional<MapCalibration> MapCalibration::FromSquare(
    const QRect &region, QSizeF picture, double x, double y, double width)
{
    // Right minus left is one less than QRect::width(), so the drawn square's width counts from
    // its left edge to its last pixel.
    const int pixels = region.right() - region.left();
    if (pixels <= 0 || !(width > 0) || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    MapCalibration made;
    made.scale = width / pixels;
    // For example, take left 100, top 50, right 200, width 100 feet, point (500, 2000) and a 1000
    // by 800 picture. Then scale is 1, xStart 400, yStart 2000 - 750 = 1250, xEnd 1400 and yEnd
    // 2050.
    made.xStart = x - region.left() * made.scale;
    made.yStart = y - made.scale * (picture.height() - region.top());
    made.xEnd = made.scale * picture.width() + made.xStart;
    made.yEnd = made.scale * picture.height() + made.yStart;
    return made;
}

MapCalibration MapCalibration::PixelSquare(QSize picture)
{
    return { .scale = 1,
        .xStart = 1,
        .xEnd = double(picture.width()),
        .yStart = 1,
        .yEnd = double(picture.height()) };
}

QPointF MapCalibration::WorldPoint(QPointF pixel, QSizeF picture) const
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    // Pixel y grows downward, so it runs from yEnd at the top toward yStart at the bottom. With
    // the example above, pixel (100, 50) gives (500, 2000).
    return { tenths(xStart + pixel.x() / picture.width() * (xEnd - xStart)),
        tenths(yEnd + pixel.y() / picture.height() * (yStart - yEnd)) };
}

MapCalibration MapCalibration::Read(TDataSet &maps, QSize picture)
{
    // An inactive or empty data set has no record to read.
    if (!maps.Active() || maps.IsEmpty())
        return PixelSquare(picture);
    MapCalibration stored { .scale = real(maps, "scale"),
        .xStart = real(maps, "x_start"),
        .xEnd = real(maps, "x_end"),
        .yStart = real(maps, "y_start"),
        .yEnd = real(maps, "y_end") };
    return stored.Usable() ? stored : PixelSquare(picture);
}

bool MapCalibration::Write(TDataSet &maps, int mapId, const MapCalibration &calibration, QSize picture)
{
    if (!maps.Active())
        return false;
    const QString idField = QStringLiteral("Map_ID");
    if (maps.IsEmpty() || maps.FieldByName(idField)->AsInteger() != mapId) {
        // A pending edit or insert is posted before the data set moves to another record.
        if (maps.State() != TDataSetState::dsBrowse)
            maps.Post();
        if (!maps.Locate(idField, mapId, {}))
            return false;
    }
    DbEnsureEditable editable(&maps);
    maps.FieldByName(QStringLiteral("scale"))->SetAsFloat(calibration.scale);
    maps.FieldByName(QStringLiteral("x_start"))->SetAsFloat(calibration.xStart);
    maps.FieldByName(QStringLiteral("x_end"))->SetAsFloat(calibration.xEnd);
    maps.FieldByName(QStringLiteral("y_start"))->SetAsFloat(calibration.yStart);
    maps.FieldByName(QStringLiteral("y_end"))->SetAsFloat(calibration.yEnd);
    // An invalid size, such as a default QSize, leaves the stored width and height as they were.
    if (picture.isValid()) {
        maps.FieldByName(QStringLiteral("width"))->SetAsInteger(picture.width());
        maps.FieldByName(QStringLiteral("height"))->SetAsInteger(picture.height());
    }
    return true;
}
