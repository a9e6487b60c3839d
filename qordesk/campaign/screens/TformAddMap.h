#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QDialog>

class MapPicture;
class QLabel;
class QPushButton;
class TDBEdit;
class TDBImage;
class TDataSet;

// "Add Map": a new map record made up front, given a name and a picture from a file, the clipboard or the
// tile-map editor, with a calibration of one foot per pixel until it is calibrated. It works on the maps
// window's picture and map record.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformAddMap : public QDialog
{
    Q_OBJECT
public:
    explicit TformAddMap(QWidget *parent = nullptr);
    ~TformAddMap() override;

    // The maps window's picture control and its maps; the current map is the one being added.
    TDBImage *MapImage = nullptr;
    TDataSet *MapTable = nullptr;

    void butSelectFileClick();
    void butPasteClick();
    void butTileMapperClick();
    void butClearClick();
    void butCalibrateClick();
    // The preview shows the map's picture.
    void RefreshPreview();

    TDBEdit *edMapName = nullptr;
    QPushButton *butSelectFile = nullptr;
    QPushButton *butPaste = nullptr;
    QPushButton *butTileMapper = nullptr;
    QPushButton *butClear = nullptr;
    QLabel *img = nullptr;
    QLabel *img2 = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *butCancel = nullptr;
    QPushButton *butCalibrate = nullptr;

private:
    void take(const MapPicture &picture);

    // A calibration drawn in this dialog; a picture taken afterwards keeps it.
    bool m_calibrated = false;
};

// The command "MapImport": the add-map dialog, modal. OK posts the new map and shows the maps window;
// otherwise the new map is removed again.
QORDESK_CAMPAIGN_SCREENS_EXPORT void ShowAddMap();
