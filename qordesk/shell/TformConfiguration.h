#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class QTabWidget;
class QORtoolbar;
class TDBNavigator;
class TtsDBGrid;

// "Configuration": the campaign-wide settings (rule sources in use, the record-ID counters, the rule
// scripts, proxy and network, the general data table) edited straight in the shared data sources, and the
// maintenance that works on the whole database. The work itself is the core's; the window asks and forwards.
class QORDESK_SHELL_EXPORT TformConfiguration : public QWidget
{
    Q_OBJECT
public:
    explicit TformConfiguration(QWidget *parent = nullptr);
    ~TformConfiguration() override;

    QORtoolbar *toolbar = nullptr;
    QTabWidget *pages = nullptr;
    // The configuration record's navigator, and the scripts' grid and navigator; none before the pages
    // are built.
    TDBNavigator *navConfig = nullptr;
    TtsDBGrid *gridScripts = nullptr;
    TDBNavigator *navScripts = nullptr;

    void butConfigCampaignSelectionClick();
    void butConfigDbCreaturesClick();
    // Opens the settings of the creature table's fields ("Creature Fields").
    void butCreatureFieldsClick();
    void Button24Click();
    void Button33Click();
    void butScriptUpdateClick();
    void butExprCalcClick();
    void butConfigProxySaveClick();
    void butNetwrkConfigClick();
    void butNetwrkSaveClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildPages();
    // The counters are written through as IDs are handed out: the page shows them as they now stand.
    void showCurrentCounters();
    // A new script row is named first: its Name cell takes the typing.
    void focusNewScriptName();
    QWidget *campaignSettingsPage();
    QWidget *systemVariablesPage();
    QWidget *gameRulesPage();
    QWidget *networkingPage();
    QWidget *generalDataPage();

    QWidget *m_systemVariables = nullptr;
};

// The open configuration window; none while it is closed.
extern QORDESK_SHELL_EXPORT TformConfiguration *formConfiguration;
