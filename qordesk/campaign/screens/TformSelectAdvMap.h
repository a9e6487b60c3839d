#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class AdventureList;
class TDBLookupComboBox;

// "Select Adventure/Map": the adventure being played and the map of the battle map, with boxes that show
// or close the adventure and battle map windows.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformSelectAdvMap : public QDialog
{
    Q_OBJECT
public:
    explicit TformSelectAdvMap(QWidget *parent = nullptr);
    ~TformSelectAdvMap() override;

    void chkShowAdvClick();
    void chkShowBattlemapClick();

    TDBLookupComboBox *cmbAdventure = nullptr;
    TDBLookupComboBox *cmbBattleMap = nullptr;
    QCheckBox *chkShowAdv = nullptr;
    QCheckBox *chkShowBattlemap = nullptr;
    QPushButton *butDone = nullptr;

private:
    // Shows the window through its command, or closes it through its own close; the box follows what
    // became of the window.
    void showOrClose(QCheckBox *box, const char *command, const char *className);

    AdventureList *m_adventures = nullptr;
};

// The commands "PlaySelectAdv" and "AdventureSelect": the selection dialog, modal, freed after use.
QORDESK_CAMPAIGN_SCREENS_EXPORT void ShowSelectAdvMap();
