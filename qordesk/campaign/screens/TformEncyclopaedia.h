#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "qordesk/core/services/CampaignServices.h"

#include <QWidget>

class NotePane;
class QAction;
class NoteTreePanel;
class QCheckBox;
class QORtoolbar;
class QPushButton;
class QTabWidget;
class QorTable;
class TDBEdit;
class TDBLookupComboBox;
class TDataSource;

// "Encyclopaedia": the campaign's encyclopaedia, a tree of entries with the selected entry's note. Links
// to entries ("encyc:") open it on the entry.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformEncyclopaedia : public QWidget, public CampaignServices::NotesScreen
{
    Q_OBJECT
public:
    explicit TformEncyclopaedia(QWidget *parent = nullptr);
    ~TformEncyclopaedia() override;

    void GoToEntry(int entryId) override;
    // After the Filter button: the rebuilt tree selects the entry picked in the filter dialog.
    void FilterApplied();
    void chkEditorClick();
    void Button1Click();
    // A parent chosen on the Details page: taken and the tree rebuilt, or refused when it lies in the
    // entry's own branch.
    void DBLookupComboBox1Click();

    QorTable *tabEntry = nullptr;
    TDataSource *dsEntry = nullptr;
    QORtoolbar *tbTabGroup = nullptr;
    QAction *tbFilter = nullptr;
    NoteTreePanel *panTree = nullptr;
    TDBEdit *DBEdit2 = nullptr;
    // The parent, shown by its title.
    TDBLookupComboBox *DBEdit3 = nullptr;
    QCheckBox *chkEditor = nullptr;
    QTabWidget *page = nullptr;
    NotePane *pane = nullptr;
    QPushButton *Button1 = nullptr;
    TDBLookupComboBox *DBLookupComboBox1 = nullptr;
    TDBLookupComboBox *cmbSource = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

extern QORDESK_CAMPAIGN_SCREENS_EXPORT TformEncyclopaedia *formEncyclopaedia;
