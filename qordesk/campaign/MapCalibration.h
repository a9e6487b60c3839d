#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QPointF>
#include <QRect>
#include <QSize>

#include <optional>

class TDataSet;

// The calibration of a map picture to world feet: x grows to the right, y upward; the picture's upper-left
// corner is (xStart, yEnd), its lower-right corner (xEnd, yStart), and scale is feet per picture pixel.
// Every figure is a real.
struct QORDESK_CAMPAIGN_EXPORT MapCalibration
{
    double scale = 1;
    double xStart = 0;
    double xEnd = 0;
    double yStart = 0;
    double yEnd = 0;

    // The calibration from a square drawn on the picture: the pixel rectangle (left, top, right, bottom)
    // on a picture of that size whose upper-left corner is the world point (x, y) and whose width is
    // `width` feet. None when the rectangle or the width is not above zero.
    static std::optional<MapCalibration> FromSquare(
        const QRect &region, QSizeF picture, double x, double y, double width);
    // One foot per pixel, as a new map starts.
    static MapCalibration PixelSquare(QSize picture);

    // The world point under a picture pixel, each figure cut toward zero to tenths.
    QPointF WorldPoint(QPointF pixel, QSizeF picture) const;
    // An inverted or zero calibration cannot place anything.
    bool Usable() const { return xEnd > xStart && yEnd > yStart; }

    // The calibration stored in the map record the data set stands on (reals); a stored calibration that is
    // not usable gives the picture's pixel square.
    static MapCalibration Read(TDataSet &maps, QSize picture);
    // Writes the calibration and the picture's size into the map record of that ID, located by the ID
    // whatever record the data set stands on, in one edit; false when there is no such map.
    static bool Write(TDataSet &maps, int mapId, const MapCalibration &calibration, QSize picture);
};
