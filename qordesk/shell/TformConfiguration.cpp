/*
 * Builds the configuration window as five tab pages whose controls are bound straight to the
 * shared data sources of dmAccessDb. The pages are built once, either by the constructor or, if
 * the database module did not exist yet, by the first show. The buttons only forward: to
 * CampaignMaintenance, ScriptAssembly, the manager or the main window, and each does nothing while
 * its target is missing. Showing the window or switching to the System Variables tab refreshes the
 * configuration record, so the ID counters on that page are current. The global formConfiguration
 * points at the window, and closing goes through ScreenService.
 */
#include "qordesk/shell/TformConfiguration.h"

#include "qordesk/core/data/DenyAutoBeingUpdate.h"

#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBRichEdit98.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsDBGrid.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/data/CampaignMaintenance.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformDbDef.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

// Each constructor sets this, so the latest window wins; a destructor clears it only while it
// still points at that window.
TformConfiguration *formConfiguration = nullptr;

namespace {

// The form is the receiver of the connection, so a click after the form is gone calls nothing.
QPushButton *button(
    const QString &caption, QWidget *parent, TformConfiguration *form, void (TformConfiguration::*handler)())
{
    auto *pushButton = new QPushButton(caption, parent);
    QObject::connect(pushButton, &QPushButton::clicked, form, handler);
    return pushButton;
}

// Makes a data-aware control of type Control bound to one field of the source; made without a
// parent, it is reparented when a layout places it.
template<class Control> Control *bound(TDataSource *source, const QString &field, QWidget *parent = nullptr)
{
    auto *control = new Control(parent);
    control->SetDataSource(source);
    control->SetDataField(field);
    return control;
}

// Made without a parent; the page's layout takes it over.
TDBNavigator *navigator(TDataSource *source)
{
    auto *bar = new TDBNavigator;
    bar->SetDataSource(source);
    return bar;
}

// A grid over a source showing the named fields under their headings.
TtsDBGrid *grid(TDataSource *source, const QList<std::pair<QString, QString>> &columns)
{
    auto *table = new TtsDBGrid;
    table->SetDataSource(source);
    // Columns are numbered from 1: for { Source, InUse } Source goes to column 1 and InUse to
    // column 2, which is what campaignSettingsPage relies on when it reaches them through Col(1)
    // and Col(2).
    int col = 1;
    for (const auto &[field, heading] : columns)
        table->InsertColumn(col++, field, heading);
    return table;
}

} // namespace

// The toolbar gets its five captions before the pages exist; the pages may stay empty here and be
// built on the first show.
TformConfiguration::TformConfiguration(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formConfiguration"));
    setWindowTitle(QStringLiteral("Configuration"));
    resize(640, 480);

    auto *layout = new QVBoxLayout(this);
    toolbar = new QORtoolbar(this);
    for (const QString &caption : { QStringLiteral("Close"), QStringLiteral("Dock"), QStringLiteral("Help"),
             QStringLiteral("Modifiers"), QStringLiteral("Reports") })
        toolbar->addButton(caption);
    layout->addWidget(toolbar);

    pages = new QTabWidget(this);
    layout->addWidget(pages);
    // Returns without building anything while dmAccessDb is null; showEvent tries again.
    buildPages();
    formConfiguration = this;
}

void TformConfiguration::buildPages()
{
    // The pages bind to the shared data sources, which exist once the database module does.
    if (pages->count() > 0 || !dmAccessDb)
        return;
    // m_systemVariables is kept so the tab change and showEvent can tell when that page is the
    // current one.
    pages->addTab(campaignSettingsPage(), QStringLiteral("Campaign Settings"));
    m_systemVariables = systemVariablesPage();
    pages->addTab(m_systemVariables, QStringLiteral("System Variables"));
    pages->addTab(gameRulesPage(), QStringLiteral("Game Rules"));
    pages->addTab(networkingPage(), QStringLiteral("Networking"));
    pages->addTab(generalDataPage(), QStringLiteral("General Data"));
    // The toolbar works on the rule-source list (dsSrc), the same source as the first page.
    toolbar->SetDataSource(dmAccessDb->dsSrc);
    // Connected only once, because buildPages returns early after the first build.
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        if (pages->currentWidget() == m_systemVariables)
            showCurrentCounters();
    });
}

// Builds the pages if they are still missing, then refreshes the counters when System Variables is
// the visible tab.
void TformConfiguration::showEvent(QShowEvent *event)
{
    buildPages();
    // m_systemVariables stays null while the pages could not be built, so there is no page to
    // refresh.
    if (m_systemVariables && pages->currentWidget() == m_systemVariables)
        showCurrentCounters();
    QWidget::showEvent(event);
    // Floating, it works for the window it was opened from and must not be lost behind it.
    if (isWindow())
        WindowKeeper::keepAboveCaller(*this);
}

// Refreshes the configuration data set only when it is open and browsing; a closed data set or a
// missing module leaves it as it is.
void TformConfiguration::showCurrentCounters()
{
    // An edit under way is the user's and stays as it is.
    TDataSet *config = dmAccessDb ? dmAccessDb->dsConfig->DataSet() : nullptr;
    if (config && config->Active() && config->State() == TDataSetState::dsBrowse)
        DataSetAction::run([config] { config->Refresh(); });
}

// CurrentDataRow counts from 1, and below 1 there is no data row to focus. For row 3 the model
// index is row 2, column 0. NoUpdate moves the current cell without changing the selection.
void TformConfiguration::focusNewScriptName()
{
    const int row = gridScripts->CurrentDataRow();
    if (row < 1)
        return;
    gridScripts->setFocus();
    gridScripts->selectionModel()->setCurrentIndex(
        gridScripts->model()->index(row - 1, 0), QItemSelectionModel::NoUpdate);
}

// Clears the global only if no later window has taken it over.
TformConfiguration::~TformConfiguration()
{
    if (formConfiguration == this)
        formConfiguration = nullptr;
}

// Left side: a grid and navigator over the rule sources. Right side: the default source stored in
// the configuration record, and edits for the current source record. Both halves get stretch 1.
QWidget *TformConfiguration::campaignSettingsPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    TtsDBGrid *sources = grid(dmAccessDb->dsSrc,
        { { QStringLiteral("Source"), QStringLiteral("Source") },
            { QStringLiteral("InUse"), QStringLiteral("Currently In Use") } });
    // In the grid the Source name is read-only; it is edited through the Source edit on the right.
    sources->Col(1)->SetReadOnly(true);
    sources->Col(2)->SetWidth(110);
    left->addWidget(sources);
    left->addWidget(navigator(dmAccessDb->dsSrc));
    layout->addLayout(left, 1);

    auto *right = new QFormLayout;
    // The lookup writes into DefaultSource of the configuration record a Source value from the
    // source list, and shows that same field.
    auto *defaultSource = bound<TDBLookupComboBox>(dmAccessDb->dsConfig, QStringLiteral("DefaultSource"));
    defaultSource->SetListSource(dmAccessDb->dsSrc);
    defaultSource->SetKeyField(QStringLiteral("Source"));
    defaultSource->SetListField(QStringLiteral("Source"));
    right->addRow(QStringLiteral("Default"), defaultSource);
    right->addRow(QStringLiteral("Source"), bound<TDBEdit>(dmAccessDb->dsSrc, QStringLiteral("Source")));
    auto *inUse = bound<TDBCheckBox>(dmAccessDb->dsSrc, QStringLiteral("InUse"));
    inUse->setText(QStringLiteral("In Use"));
    right->addRow(QString(), inUse);
    right->addRow(QStringLiteral("Notes"), bound<TDBRichEdit98>(dmAccessDb->dsSrc, QStringLiteral("Notes")));
    // Runs butConfigCampaignSelectionClick for the sources as they are now marked in use.
    right->addRow(QString(),
        button(QStringLiteral("Update Selection"), page, this,
            &TformConfiguration::butConfigCampaignSelectionClick));
    layout->addLayout(right, 1);
    return page;
}

// Holds the configuration record's navigator and one edit for each ID counter, in a group box.
QWidget *TformConfiguration::systemVariablesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    navConfig = navigator(dmAccessDb->dsConfig);
    navConfig->setObjectName(QStringLiteral("navConfig"));
    // The record cannot be deleted: the refusal comes at once, not after a question.
    navConfig->SetConfirmDelete(false);
    layout->addWidget(navConfig);
    auto *group = new QGroupBox(QStringLiteral("Unique ID Generation Numbers"), page);
    auto *counters = new QFormLayout(group);
    // Pairs of field name and label. Field and label differ in case for some pairs, and the
    // item-types counter is labelled "idItemTypes".
    const QList<std::pair<QString, QString>> fields { { QStringLiteral("idBeing"),
                                                          QStringLiteral("idBeing") },
        { QStringLiteral("idRace"), QStringLiteral("idRace") },
        { QStringLiteral("idItem"), QStringLiteral("idItem") },
        { QStringLiteral("IdSpell"), QStringLiteral("idSpell") },
        { QStringLiteral("IdFeat"), QStringLiteral("IdFeat") },
        { QStringLiteral("IdCondition"), QStringLiteral("IdCondition") },
        { QStringLiteral("IdItemtype"), QStringLiteral("idItemTypes") } };
    // Every counter edit is bound to the configuration record through dsConfig.
    for (const auto &[field, label] : fields)
        counters->addRow(label, bound<TDBEdit>(dmAccessDb->dsConfig, field));
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// A row of maintenance buttons, then the scripts grid beside a memo of the current script's Expr
// field (stretch 1 to 2), then the scripts' navigator.
QWidget *TformConfiguration::gameRulesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(
        QStringLiteral("Fix DB Integrity"), page, this, &TformConfiguration::butConfigDbCreaturesClick));
    buttons->addWidget(
        button(QStringLiteral("Creature Fields"), page, this, &TformConfiguration::butCreatureFieldsClick));
    buttons->addWidget(button(QStringLiteral("System"), page, this, &TformConfiguration::Button24Click));
    buttons->addWidget(
        button(QStringLiteral("Item Instance Update"), page, this, &TformConfiguration::Button33Click));
    buttons->addWidget(
        button(QStringLiteral("Update Scripts"), page, this, &TformConfiguration::butScriptUpdateClick));
    buttons->addWidget(
        button(QStringLiteral("Expression Calculator"), page, this, &TformConfiguration::butExprCalcClick));
    buttons->addStretch();
    layout->addLayout(buttons);
    auto *scripts = new QHBoxLayout;
    gridScripts = grid(dmAccessDb->dsScripts,
        { { QStringLiteral("Name"), QStringLiteral("Name") },
            { QStringLiteral("Include"), QStringLiteral("Include") } });
    gridScripts->setObjectName(QStringLiteral("gridScripts"));
    scripts->addWidget(gridScripts, 1);
    scripts->addWidget(bound<TDBMemo>(dmAccessDb->dsScripts, QStringLiteral("Expr")), 2);
    layout->addLayout(scripts, 1);
    navScripts = navigator(dmAccessDb->dsScripts);
    navScripts->setObjectName(QStringLiteral("navScripts"));
    // Only the insert button is handled: focus goes to the new row so its name can be typed.
    navScripts->SetOnClick([this](TDBNavigator *, TNavigateBtn button) {
        if (button == TNavigateBtn::nbInsert)
            focusNewScriptName();
    });
    layout->addWidget(navScripts);
    return page;
}

// The proxy fields of the configuration record with their own Save button, and a group of two
// network buttons forwarded to the main window.
QWidget *TformConfiguration::networkingPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *proxy = new QGroupBox(QStringLiteral("Proxy Settings"), page);
    auto *proxyLayout = new QFormLayout(proxy);
    auto *proxyInUse = bound<TDBCheckBox>(dmAccessDb->dsConfig, QStringLiteral("ProxyInUse"));
    proxyInUse->setText(QStringLiteral("In Use"));
    proxyLayout->addRow(QString(), proxyInUse);
    proxyLayout->addRow(
        QStringLiteral("Server"), bound<TDBEdit>(dmAccessDb->dsConfig, QStringLiteral("ProxyHost")));
    proxyLayout->addRow(
        QStringLiteral("Port"), bound<TDBEdit>(dmAccessDb->dsConfig, QStringLiteral("ProxyPort")));
    proxyLayout->addRow(
        QString(), button(QStringLiteral("Save"), proxy, this, &TformConfiguration::butConfigProxySaveClick));
    layout->addWidget(proxy);

    auto *game = new QGroupBox(QStringLiteral("Game Settings"), page);
    auto *gameLayout = new QHBoxLayout(game);
    gameLayout->addWidget(
        button(QStringLiteral("Show Configuration"), game, this, &TformConfiguration::butNetwrkConfigClick));
    gameLayout->addWidget(
        button(QStringLiteral("Save Settings"), game, this, &TformConfiguration::butNetwrkSaveClick));
    gameLayout->addStretch();
    layout->addWidget(game);
    layout->addStretch();
    return page;
}

// Edits for the current general data record and a navigator over that table.
QWidget *TformConfiguration::generalDataPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *fields = new QFormLayout;
    const QList<std::pair<QString, QString>> edits { { QStringLiteral("Cat"), QStringLiteral("Category") },
        { QStringLiteral("Entry"), QStringLiteral("Entry") },
        { QStringLiteral("Num"), QStringLiteral("Num") },
        { QStringLiteral("Note1"), QStringLiteral("Note 1") },
        { QStringLiteral("Note2"), QStringLiteral("Note 2") } };
    for (const auto &[field, label] : edits)
        fields->addRow(label, bound<TDBEdit>(dmAccessDb->dsGendata, field));
    layout->addLayout(fields);
    layout->addWidget(navigator(dmAccessDb->dsGendata));
    layout->addStretch();
    return page;
}

// Does nothing before dmDb exists; the asking and the restriction are CampaignMaintenance's.
void TformConfiguration::butConfigCampaignSelectionClick()
{
    // Records without a source stay in use here.
    if (dmDb)
        CampaignMaintenance::AskAndRestrictToSourcesInUse(*dmDb, true);
}

// The "Fix DB Integrity" button: it repairs the record-ID counters, not the creature fields.
void TformConfiguration::butConfigDbCreaturesClick()
{
    if (dmDb)
        CampaignMaintenance::RepairRecordIdCounters(*dmDb);
}

// Forwards to the main window's handler of the same name as this class's counter-repair handler,
// not to that handler; does nothing without formMain.
void TformConfiguration::butCreatureFieldsClick()
{
    if (formMain)
        formMain->butConfigDbCreaturesClick();
}

// The "System" button: it shows the database definitions.
void TformConfiguration::Button24Click()
{
    ShowDbDefinitions();
}

// The "Item Instance Update" button. Does nothing without dmDb; the options are passed as they
// stand to CopyItemTypeVarsToInstances.
void TformConfiguration::Button33Click()
{
    if (dmDb)
        CampaignMaintenance::CopyItemTypeVarsToInstances(
            *dmDb, { .maxValueLength = 20000, .emptyValueRemoves = true });
}

void TformConfiguration::butScriptUpdateClick()
{
    // No creature update may run against a half-loaded rule script.
    const DenyAutoBeingUpdate noUpdates;
    // noUpdates lives until the return, so it covers the whole Load. Nothing is loaded when dmDb,
    // its script2 or the manager is missing.
    if (dmDb && dmDb->script2 && manager)
        ScriptAssembly::Load(*dmDb->script2, *dmDb->tabScripts, manager->WorkingDir());
}

// Opens the screen registered as "TformExpression" through the manager, with both flags set.
void TformConfiguration::butExprCalcClick()
{
    if (manager)
        manager->ShowScreen(QStringLiteral("TformExpression"), true, true);
}

void TformConfiguration::butConfigProxySaveClick()
{
    // Only an edit is posted; a new configuration record being inserted is left to its own post.
    if (dmDb && dmDb->tabConfig->State() == TDataSetState::dsEdit)
        dmDb->tabConfig->Post();
}

// Forwards to the main window's handler of the same name; nothing without formMain.
void TformConfiguration::butNetwrkConfigClick()
{
    if (formMain)
        formMain->butNetwrkConfigClick();
}

// Forwards to the main window's handler of the same name; nothing without formMain.
void TformConfiguration::butNetwrkSaveClick()
{
    if (formMain)
        formMain->butNetwrkSaveClick();
}

// The closing is left to ScreenService, which is given this window and an action starting at None.
// The event is then accepted whatever CloseScreen leaves in the action.
void TformConfiguration::closeEvent(QCloseEvent *event)
{
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
