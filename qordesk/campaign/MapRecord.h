#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QString>

#include <functional>

class MapPicture;
class TDataSet;

// What the maps window, the add-map dialog and the main window do to a map record. The data set stands on
// the record; each step runs in one edit of it.
class QORDESK_CAMPAIGN_EXPORT MapRecord
{
public:
    // Stores an accepted picture as the map's picture (IsBMP true: a decoded picture is always held as one)
    // with its size in pixels.
    // The refusal of a refused picture is returned and the record keeps its picture.
    static QString SetPicture(TDataSet &maps, const MapPicture &picture);
    // Empties the picture; the calibration stays as it is.
    static void ClearPicture(TDataSet &maps);
    // The adventure's battle map becomes the map of that ID (its CurrentMap, posted).
    static void SelectForBattleMap(TDataSet &adventure, int mapId);
    // Writes the stored picture as a bitmap file named after the map (ExportFileName) into `folder`, which
    // is made when missing. The file written, or empty with the reason in `error`. `overwrite` is asked
    // with the path when the file exists already; a refusal writes nothing.
    static QString ExportPicture(TDataSet &maps, const QString &folder,
        const std::function<bool(const QString &path)> &overwrite, QString *error);
};
