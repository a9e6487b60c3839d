#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "platform/ui/TDBNavigator.h"
#include "qordesk/creatures/screens/RuleTableEditor.h"

class MapPicture;
class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class TDBEdit;
class TDBImage;
class TDBLookupComboBox;
class TDataSet;

// "Maps": the maps of the adventure with their pictures, calibration, notes, creature groups and locations
// with the items found there. From here a map is calibrated, exported, shown on the battle map or added
// through the add-map dialog.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformMaps : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformMaps(QWidget *parent = nullptr);
    ~TformMaps() override;

    enum class AddMapSource { File, Clipboard, TileMapper, Blank };

    // The maps this window shows (the data set of its picture control).
    TDataSet *Maps() const;
    // The entries of the add-map menu: a new map record (unless one is being inserted) given its picture
    // from the chosen source.
    void menuItemAddMap(QAction *sender);
    void AddMap(AddMapSource source);
    // The maps navigator: its insert button opens the add-map dialog instead of leaving an empty map.
    void DBNavigator9BeforeAction(TNavigateBtn button);

    // Stores an accepted picture as the current map's picture; a refused one is reported and changes
    // nothing. False when refused.
    bool TakePicture(const MapPicture &picture);
    void butDbMapLoadClick();
    void butDbMapClearClick();
    void butDbMapExportClick();
    void butPasteClick();
    void butMapCalibrateClick();
    void butShowBattleMapClick();
    void DBNavigator34Click(TNavigateBtn button);
    void navMapLocDetailsClick(TNavigateBtn button);
    void butMapLocDetailsClick();

    TDBImage *imgDbMap = nullptr;
    TDBLookupComboBox *cmbSelectMap = nullptr;
    QPushButton *butDbMapLoad = nullptr;
    QPushButton *butDbMapClear = nullptr;
    QPushButton *butDbMapExport = nullptr;
    QPushButton *butPaste = nullptr;
    QPushButton *butMapCalibrate = nullptr;
    QPushButton *butShowBattleMap = nullptr;
    QToolButton *butAddMap = nullptr;
    QMenu *menuAddMap = nullptr;
    QAction *menuSelectFile = nullptr;
    QAction *menuPasteClipboard = nullptr;
    QAction *menuTileMapperImport = nullptr;
    QAction *menuLeaveBlank = nullptr;
    QTabWidget *pagMap = nullptr;
    QWidget *tabMapLocations = nullptr;
    QTabWidget *pagLocation = nullptr;
    TDBNavigator *DBNavigator9 = nullptr;
    TDBNavigator *DBNavigator34 = nullptr;
    TDBNavigator *navMapLocDetails = nullptr;
    QPushButton *butMapLocDetails = nullptr;
    TDBEdit *edLocName = nullptr;

private:
    QWidget *detailsPage();
    QWidget *groupsPage();
    QWidget *locationsPage();
};

extern QORDESK_CAMPAIGN_SCREENS_EXPORT TformMaps *formMaps;
