#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "qordesk/core/services/CampaignServices.h"

#include <QWidget>

class NoteTreePanel;
class QAction;
class TDBNavigator;
class QCheckBox;
class QGroupBox;
class QLabel;
class QORtoolbar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDBEdit;
class TDBRichEdit98;

// "Adventure": the current adventure's name, its nine texts, and its tree of note entries with the selected
// entry's note. Links to adventure notes ("adv:") open it on the entry.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformAdventure : public QWidget, public CampaignServices::NotesScreen
{
    Q_OBJECT
public:
    explicit TformAdventure(QWidget *parent = nullptr);
    ~TformAdventure() override;

    // The adventure's texts, in the order of their pages.
    static const QStringList &TextFields();

    void GoToEntry(int entryId) override;
    // The current adventure changed: the tree shows the other adventure's entries.
    void AdventureChanged();
    void chkEditorClick();
    // The mode chosen: the main window shows scripts the current adventure or every adventure.
    void chkAdvCurrentClick();
    void BitBtn1Click();
    void pageChange();

    QORtoolbar *tbTabAdventure = nullptr;
    // The main window's "Maps" and "Groups" commands; none when there is no main window.
    QAction *actMapsShow = nullptr;
    QAction *actGroupShow = nullptr;
    TDBNavigator *navAdventure = nullptr;
    TDBEdit *DBEdit81 = nullptr;
    TDBEdit *DBEdit51 = nullptr;
    QGroupBox *grpMode = nullptr;
    QRadioButton *chkAdvCurrent = nullptr;
    QRadioButton *chkAdvAll = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QTabWidget *page = nullptr;
    QLabel *labTab = nullptr;
    NoteTreePanel *panTree = nullptr;
    TDBEdit *DBEdit2 = nullptr;
    QCheckBox *chkEditor = nullptr;
    TDBRichEdit98 *DBRichEdit989 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

extern QORDESK_CAMPAIGN_SCREENS_EXPORT TformAdventure *formAdventure;
