#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "qordesk/campaign/MapPicture.h"

// Where a map picture comes from besides a file: the clipboard and the tile-map editor's map, both taken
// in memory and checked as any picture is.
class QORDESK_CAMPAIGN_SCREENS_EXPORT MapPictureSources
{
public:
    static MapPicture FromClipboard();
    // Refused with "You must first start up the TileMapper" while the editor has not been started.
    static MapPicture FromTileMapper();
    static const QString &NoTileMapper();
};
