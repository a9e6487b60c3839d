#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QDialog>

class QAction;
class QORtoolbar;
class QorTable;
class TDBEdit;
class TDBRichEdit98;
class TDBTreeView;
class TDataSource;

// "Select Encyclopaedia Entry": picks the target of a link among the encyclopaedia entries and the notes
// of every adventure. Made on first use and kept, so it opens where it was left.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformEncycList : public QDialog
{
    Q_OBJECT
public:
    explicit TformEncycList(QWidget *parent = nullptr);
    ~TformEncycList() override;

    // The chosen entry's ID with its title and Adventure; 0 (and nothing handed back) when none was chosen.
    static int PickLinkTarget(QString &entry, int &adventure);

    QORtoolbar *tbTabGroup = nullptr;
    QAction *tbFilter = nullptr;
    QorTable *tabEntry = nullptr;
    TDataSource *dsEntry = nullptr;
    TDBTreeView *tree = nullptr;
    TDBEdit *edEntry = nullptr;
    TDBRichEdit98 *dbMemo = nullptr;
};

extern QORDESK_CAMPAIGN_SCREENS_EXPORT TformEncycList *formEncycList;
