#include "qordesk/shell/TformMain.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "platform/sys/SettingsStore.h"
#include "platform/sys/TextFile.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBRichEdit98.h"
#include "qor/QORnetwork.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptObjects.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/ProgramStartup.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/shell/ActionList.h"
#include "qordesk/shell/ApplicationExceptionHandler.h"
#include "qordesk/shell/PersonalInfoCommand.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/ReportCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/ShellServices.h"
#include "qordesk/shell/TformMessage.h"
#include "qordesk/shell/TformNetwork.h"
#include "qordesk/shell/TformSplash.h"
#include "qordesk/shell/VeldrakonApplication.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/TFEGXOutlookBar.h"
#include "qorparts/TGXOutlookItems.h"
#include "qorparts/data/QorTable.h"
#include "qorparts/data/QroDS.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

TformMain *formMain = nullptr;

namespace {

const char schemaFileName[] = "TreeSchema.def";

// The schema order shipped with the program: one table per line, detail tables indented by one tab per
// level below their master.
const char builtInSchemaTree[]
    = "feats\nspells\nspelleffects\nrace_type\nrace_template\nrace_advance\n"
      "class_bonus\ngen_data\nabilities\nclasses\n\tclass_features\n\tclass_spells\n"
      "\tspell_class_memo\n\tclass_skills\n\tclass_feats\nspell_classes\nskills\nrace\n"
      "modifier_type\nconfig\ntabdef\ntabdrag\nscripts\nsources\nknowledge\nplayers\n"
      "class_modifiers\nabililty_modifier\nactionpri\nactionsec\nconditions\n"
      "being_fields\nfight_style\ngroups\neffects\ntypeattributes\nitemtypes\nitems\n"
      "iteminst\n\nbeing\n\tcharacter\n\tchar_classes\n\tchar_skills\n\tchar_feats\n"
      "\tchar_abilities\n\tchar_raceabilities\n\tbeingconditions\n\tcreat_attacks\n"
      "\t\tcreat_attacks_weap\n\tcreat_spell_class\n\tspells_known\n\tspell_use\n"
      "\titeminst\n\tcreat_template\nclasses\nadventure\n\tmaps\n\t\tmap_loc\n"
      "character\nplandb\nmodifier_type\nmodifiers\nmodifier_inst\nsources\n";

void fillTree(QTreeWidget &tree, const QString &text)
{
    tree.clear();
    QList<QTreeWidgetItem *> parents; // the last node of each depth
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        int depth = 0;
        while (depth < line.size() && line[depth] == u'\t')
            ++depth;
        depth = std::min<int>(depth, int(parents.size()));
        QTreeWidgetItem *node
            = depth == 0 ? new QTreeWidgetItem(&tree) : new QTreeWidgetItem(parents[depth - 1]);
        node->setText(0, line.mid(depth).trimmed());
        parents.resize(depth);
        parents.append(node);
    }
}

QString treeText(const QTreeWidget &tree)
{
    QString text;
    std::function<void(QTreeWidgetItem *, int)> write = [&](QTreeWidgetItem *node, int depth) {
        text += QString(depth, u'\t') + node->text(0) + u'\n';
        for (int child = 0; child < node->childCount(); ++child)
            write(node->child(child), depth + 1);
    };
    for (int top = 0; top < tree.topLevelItemCount(); ++top)
        write(tree.topLevelItem(top), 0);
    return text;
}

} // namespace

TformMain::TformMain(QWidget *parent)
    : QMainWindow(parent)
    , m_dispatcher(*this)
{
    // The core reaches the windows through the shell's services, this window among them.
    ShellServices::Install();
    setObjectName(QStringLiteral("formMain"));
    setWindowTitle(QStringLiteral("Veldrakon"));
    resize(637, 430);
    setMinimumHeight(370);
    // Enabled when the splash closes.
    setEnabled(false);
    if (!formMain)
        formMain = this;

    actList = new ActionList(
        CommandRegistry::List::Main, [this](const QString &command) { return ExecuteCommand(command); },
        this);
    // Nothing runs before the window is first shown at the end of start-up.
    actList->SetAnswering([this] { return isVisible(); });
    menuActList = new ActionList(
        CommandRegistry::List::Menus, [this](const QString &command) { return ExecuteCommand(command); },
        this);
    menuActList->setObjectName(QStringLiteral("formMenus.actList"));
    // Window-wide keys of both lists: the registry gave each key to a single action.
    addActions(actList->Actions());
    addActions(menuActList->Actions());

    buildToolbar();

    auto *centre = new QWidget(this);
    auto *row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    panCreatureList = new QWidget(centre);
    panCreatureList->setObjectName(QStringLiteral("panCreatureList"));
    panCreatureList->setFixedWidth(8);
    panCreatureList->hide();
    row->addWidget(panCreatureList);
    outlook = new TFEGXOutlookBar(centre);
    outlook->setObjectName(QStringLiteral("outlook"));
    outlook->setFixedWidth(97);
    row->addWidget(outlook);
    Panel1 = new QWidget(centre);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    pageMain = new QTabWidget(Panel1);
    pageMain->setObjectName(QStringLiteral("pageMain"));
    panelLayout->addWidget(pageMain);
    treeSchema = new QTreeWidget(Panel1);
    treeSchema->setObjectName(QStringLiteral("treeSchema"));
    treeSchema->hide();
    memo = new QPlainTextEdit(Panel1);
    memo->setObjectName(QStringLiteral("memo"));
    memo->hide();
    row->addWidget(Panel1, 1);
    treeCoreActions = new QTreeWidget(centre);
    treeCoreActions->setObjectName(QStringLiteral("treeCoreActions"));
    treeCoreActions->hide();
    setCentralWidget(centre);

    buildOutlook();
    buildPopups();
    buildMenus();

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(400);
    connect(timer, &QTimer::timeout, this, &TformMain::timerTimer);

    VeldrakonApplication::SetExceptionHandler(
        [this](const QString &message) { HandleApplicationException(message); });
    loadSchemaTree();
    QORtoolbar::SetPrimaryDockSite(pageMain);
    TDBRichEdit98::DefaultURL = [this](TDBRichEdit98 *, const QString &url) { defaultURLClick(url); };
    BindDataControls();
}

TformMain::~TformMain()
{
    VeldrakonApplication::SetExceptionHandler({});
    TDBRichEdit98::DefaultURL = {};
    if (QORtoolbar::PrimaryDockSite() == pageMain)
        QORtoolbar::SetPrimaryDockSite(nullptr);
    if (formMain == this)
        formMain = nullptr;
}

QAction *TformMain::mainAction(const QString &name) const
{
    return actList->Action(name);
}

QAction *TformMain::menusAction(const QString &name) const
{
    return menuActList->Action(name);
}

void TformMain::buildToolbar()
{
    tbMain = addToolBar(QStringLiteral("tbMain"));
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setMovable(false);
    tbMain->setFixedHeight(29);
    mainAction(QStringLiteral("actGuide"))->setToolTip(QStringLiteral("Show the Guide"));
    // The buttons carry words where the actions have no picture.
    const std::pair<QAction *, const char *> buttonTexts[] = {
        { mainAction(QStringLiteral("actGuide")), "Guide" },
        { mainAction(QStringLiteral("actCreatureList")), "Creatures" },
        { menusAction(QStringLiteral("actFuncsMode")), "Mode" },
        { mainAction(QStringLiteral("actPrefDice")), "Dice" },
        { mainAction(QStringLiteral("actPrefHelp")), "Help" },
    };
    for (const auto &[action, text] : buttonTexts)
        action->setIconText(QLatin1String(text));
    tbMain->addAction(mainAction(QStringLiteral("actGuide")));
    tbMain->addAction(mainAction(QStringLiteral("actCreatureList")));
    tbMain->addAction(menusAction(QStringLiteral("actFuncsMode")));
    tbMain->addWidget(new QLabel(QStringLiteral(" Adv  "), tbMain));
    DBLookupComboBox30 = new TDBLookupComboBox(tbMain);
    DBLookupComboBox30->setObjectName(QStringLiteral("DBLookupComboBox30"));
    DBLookupComboBox30->setToolTip(QStringLiteral("Current Adventure been played"));
    tbMain->addWidget(DBLookupComboBox30);
    tbMain->addWidget(new QLabel(QStringLiteral(" Map "), tbMain));
    DBLookupComboBox31 = new TDBLookupComboBox(tbMain);
    DBLookupComboBox31->setObjectName(QStringLiteral("DBLookupComboBox31"));
    DBLookupComboBox31->setToolTip(QStringLiteral("Selected map for the current BattleMap"));
    tbMain->addWidget(DBLookupComboBox31);
    tbMain->addAction(mainAction(QStringLiteral("actPrefDice")));
    QAction *prefMode = mainAction(QStringLiteral("actPrefMode"));
    tbMain->addAction(prefMode);
    if (QWidget *button = tbMain->widgetForAction(prefMode))
        button->hide();
    tbMain->addAction(mainAction(QStringLiteral("actPrefHelp")));
}

void TformMain::BindDataControls()
{
    if (!dmDb || !dbCreature || !dmAccessDb)
        return;
    DBLookupComboBox30->SetDataSource(dmDb->dsConfig);
    DBLookupComboBox30->SetDataField(QStringLiteral("CurrentAdventure"));
    DBLookupComboBox30->SetListSource(dbCreature->dsAdventureCurr);
    DBLookupComboBox30->SetKeyField(QStringLiteral("ID"));
    DBLookupComboBox30->SetListField(QStringLiteral("Name"));
    DBLookupComboBox31->SetDataSource(dmAccessDb->dsAdventure);
    DBLookupComboBox31->SetDataField(QStringLiteral("CurrentMap"));
    DBLookupComboBox31->SetListSource(dmDb->dsMaps);
    DBLookupComboBox31->SetKeyField(QStringLiteral("Map_ID"));
    DBLookupComboBox31->SetListField(QStringLiteral("map"));
}

void TformMain::buildOutlook()
{
    struct Item
    {
        const char *caption;
        const char *action;
        bool enabled = true;
    };
    struct Group
    {
        const char *caption;
        std::vector<Item> items;
    };
    const Group groups[] = {
        { "Creatures",
            { { "Functions", "actFuncsCreature" }, { "View/Maintain", "actCreatureShow" },
                { "New", "actCreatureAddVanto" }, { "Attacks", "actCreatureAttacks" },
                { "Reports", "actCreatureReports" } } },
        { "Prepare",
            { { "Functions", "actFuncsPrepare", false }, { "Adventure", "actAdventureShow" },
                { "Maps", "actMapsShow" }, { "Tile Mapper", "actMapTileMapper" },
                { "Groups", "actGroupShow" }, { "Map Locations", "actAdventureLocations" },
                { "New Creatures", "actCreatureAddVanto" } } },
        { "Play",
            { { "Functions", "actFuncsPlay", false }, { "Action Mng.", "actActionManage" },
                { "BattleMap", "actMapBattle" }, { "Creature Actions", "actActionScreen" },
                { "XP Calc", "actXPcalc" } } },
        { "Maintenance",
            { { "Functions", "actFuncsMaint" }, { "Classes", "actMiscClasses" }, { "Feats", "actMiscFeats" },
                { "Skills", "actMiscSkills" }, { "Races", "actMiscRaces" }, { "Spells", "actMiscSpells" },
                { "Conditions", "actMiscConditions" } } },
        { "Misc",
            { { "Functions", "actFuncsMisc" }, { "Calendar/Planner", "actMiscCalendar" },
                { "Generators", "actMiscGenerator" }, { "Reports", "actItemsReport" },
                { "Configuration", "actMiscConfiguration" } } },
    };
    outlook->SetAllowEditing(false);
    outlook->SetScrollDelay(5);
    outlook->SetSpacing(5);
    outlook->SetTopSpacing(2);
    outlook->SetSmoothScrolling(false);
    outlook->SetWordWrap(false);
    for (const Group &group : groups) {
        TGXOutlookItems *section = outlook->Add();
        section->SetCaption(QLatin1String(group.caption));
        for (const Item &entry : group.items) {
            TGXOutlookItem *item = section->Add();
            item->SetAction(menusAction(QLatin1String(entry.action)));
            item->SetCaption(QLatin1String(entry.caption));
            if (!entry.enabled)
                item->SetEnabled(false);
        }
    }
    outlook->SetSelectedButton(0);
}

void TformMain::buildPopups()
{
    popupAddCreature = new QMenu(this);
    popupAddCreature->setObjectName(QStringLiteral("popupAddCreature"));
    const std::pair<const char *, const char *> addItems[] = {
        { "menuAddCreatureWizard", "By Wizard (Player Characters)" },
        { "menuAddCreatureByGrid", "By List Grid" },
        { "menuAddCreatureByTextVanto", "By Text/Vanto Generator" },
        { "menuAddCreatureByCopy", "Copy Current" },
        { "menuGenerate", "Generate" },
    };
    for (const auto &[name, caption] : addItems) {
        QAction *item = popupAddCreature->addAction(QLatin1String(caption));
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, [this, item] { GenericButton(item); });
    }

    popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popup"));
    // The grids' context menu; its record, help and report views come with the drag-and-drop registry.
    popup->addAction(QStringLiteral("&View"))->setObjectName(QStringLiteral("m_popup_view"));
    popup->addAction(QStringLiteral("Help"))->setObjectName(QStringLiteral("m_popup_help"));
    popup->addAction(QStringLiteral("&Report"))->setObjectName(QStringLiteral("m_popup_report"));

    popupAction = new QMenu(this);
    popupAction->setObjectName(QStringLiteral("popupAction"));

    popupMap = new QMenu(this);
    popupMap->setObjectName(QStringLiteral("popupMap"));
    popupMap->addAction(QStringLiteral("Zoom to Rectangle"));
    popupMap->addAction(QStringLiteral("Zoom to 100%"));
}

void TformMain::buildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto item = [this](QMenu *menu, const QString &caption, const QString &shortcut, auto handler) {
        QAction *entry = menu->addAction(caption);
        if (!shortcut.isEmpty())
            entry->setShortcut(QKeySequence::fromString(shortcut));
        connect(entry, &QAction::triggered, this, handler);
        return entry;
    };
    auto named
        = [this](QMenu *menu, const char *objectName, const QString &caption, const QString &shortcut) {
              QAction *entry = menu->addAction(caption);
              entry->setObjectName(QLatin1String(objectName));
              if (!shortcut.isEmpty())
                  entry->setShortcut(QKeySequence::fromString(shortcut));
              connect(entry, &QAction::triggered, this, [this, entry] { GenericButton(entry); });
              return entry;
          };
    auto act = [this](QMenu *menu, const char *name) { menu->addAction(mainAction(QLatin1String(name))); };
    auto menusAct
        = [this](QMenu *menu, const char *name) { menu->addAction(menusAction(QLatin1String(name))); };

    QMenu *file = MainMenu1->addMenu(QStringLiteral("&File"));
    item(file, QStringLiteral("E&xit"), QString(), &TformMain::Exit1Click);
    file->addSeparator();
    item(file, QStringLiteral("Personal Info"), QString(), &TformMain::PersonalInfo1Click);

    QMenu *action = MainMenu1->addMenu(QStringLiteral("A&ction"));
    act(action, "actActionManage");
    act(action, "actActionScreen");
    act(action, "actActionNextCreature");
    menusAct(action, "actActionCreatureDone");
    act(action, "actActionFirstRound");
    act(action, "actActionNewRound");
    act(action, "actCreatureUpdate");

    QMenu *view = MainMenu1->addMenu(QStringLiteral("&View"));
    act(view, "actGuide");
    QMenu *creatures = view->addMenu(QStringLiteral("Creatures"));
    act(creatures, "actCreatureShow");
    act(creatures, "actCreatureConditions");
    act(creatures, "actCreatureOptions");
    creatures->addSeparator();
    act(creatures, "actCreatureUpdateOptions");
    act(creatures, "actCreatureUpdate");
    act(creatures, "actCreatureModifiers");
    menusAct(creatures, "actCreatureSpells");
    for (const char *name :
        { "actMapBattle", "actAdventureShow", "actMapsShow", "actGroupShow", "actActionTimers" })
        act(view, name);
    menusAct(view, "actMiscCalendar");
    act(view, "actPrefDice");
    act(view, "actMapTileMapper");
    QMenu *maintenance = view->addMenu(QStringLiteral("Maintenance"));
    for (const char *name :
        { "actMiscRaces", "actMiscClasses", "actMiscSkills", "actMiscFeats", "actMiscSpells" })
        act(maintenance, name);
    menusAct(maintenance, "actMiscItems");
    for (const char *name :
        { "actMiscConditions", "actMiscActions", "actMiscConfiguration", "actPlayersShow" })
        act(maintenance, name);
    maintenance->addAction(QStringLiteral("Race Templates"))->setVisible(false);
    act(maintenance, "actMiscTemplt");
    named(maintenance, "menuEffects", QStringLiteral("Effects"), QStringLiteral("Alt+Shift+E"));
    act(maintenance, "actMiscGenerator");
    view->addSeparator();
    act(view, "actReportsShow");
    view->addAction(QStringLiteral("Campaign Encyclopaedia"))
        ->setShortcut(QKeySequence::fromString(QStringLiteral("Alt+Y")));
    item(view, QStringLiteral("Game &Explorer"), QStringLiteral("Alt+X"), &TformMain::DatabaseTree1Click);
    act(view, "actPrefMode");
    view->actions().constLast()->setVisible(false);

    QMenu *generate = MainMenu1->addMenu(QStringLiteral("&Generate"));
    act(generate, "actCreatureAddVanto");
    named(generate, "menuGenEncounter", QStringLiteral("&Encounter"), QStringLiteral("Ctrl+Alt+E"));
    named(generate, "menuGenGroup", QStringLiteral("&Group"), QStringLiteral("Ctrl+Alt+G"));
    named(generate, "menuGenAdventure", QStringLiteral("&Adventure"), QStringLiteral("Ctrl+Alt+V"));
    act(generate, "actMapImport");
    act(generate, "actMiscGenerator");

    QMenu *mode = MainMenu1->addMenu(QStringLiteral("Mode"));
    menuModeInGame = item(
        mode, QStringLiteral("In-Game"), QStringLiteral("Ctrl+Alt+I"), &TformMain::menuModeInGameClick);
    menuModeInGame->setObjectName(QStringLiteral("menuModeInGame"));
    menuModeInGame->setCheckable(true);
    menuModeInGame->setChecked(true);
    menuModePreparation = item(mode, QStringLiteral("Preparation"), QStringLiteral("Ctrl+Alt+P"),
        &TformMain::menuModePreparationClick);
    menuModePreparation->setObjectName(QStringLiteral("menuModePreparation"));
    menuModePreparation->setCheckable(true);
    act(mode, "actMiscDeveloperToggle");

    QMenu *tools = MainMenu1->addMenu(QStringLiteral("&Tools"));
    item(tools, QStringLiteral("&Rebuild Database"), QString(), &TformMain::RebuildDatabase1Click);
    item(tools, QStringLiteral("&XML"), QStringLiteral("Ctrl+Alt+X"), &TformMain::XML1Click)
        ->setEnabled(false);
    named(tools, "menuImportExport", QStringLiteral("Import/Export"), QString());
    item(tools, QStringLiteral("ROdazi Connect"), QString(), &TformMain::menuROdaziClick)->setEnabled(false);
    item(tools, QStringLiteral("System Monitor"), QString(), &TformMain::SystemMonitor1Click);

    QMenu *help = MainMenu1->addMenu(QStringLiteral("&Help"));
    item(help, QStringLiteral("Main"), QStringLiteral("Ctrl+Alt+H"), &TformMain::Main1Click);
    item(help, QStringLiteral("&About"), QString(), &TformMain::About1Click);
}

void TformMain::loadSchemaTree()
{
    const QString path = QFileInfo(QString::fromLatin1(schemaFileName)).absoluteFilePath();
    QString text;
    if (QFileInfo::exists(path) && TextFile::read(path, text)) {
        fillTree(*treeSchema, text);
        return;
    }
    fillTree(*treeSchema, QString::fromLatin1(builtInSchemaTree));
    // A file that cannot be read or written leaves the shipped order in place.
    if (!QFileInfo::exists(path) && !TextFile::write(path, treeText(*treeSchema)))
        WriteDebugLog(QStringLiteral("%1 could not be written").arg(QLatin1String(schemaFileName)));
}

// --- Commands ---

bool TformMain::ExecuteCommand(const QString &command)
{
    return m_dispatcher.Execute(command);
}

bool TformMain::CanShowScreen(const QString &className)
{
    // The first use of the screen service registers the screens offered so far.
    ScreenService::ShowScreen(className, false, false);
    return ScreenRegistry::isRegistered(className);
}

QWidget *TformMain::ShowScreen(const QString &className)
{
    return ScreenService::ShowScreen(className, true, true);
}

bool TformMain::RunReport(const QString &templateName)
{
    return ReportCommands::RunReport(templateName);
}

bool TformMain::RunFirstReport()
{
    return ReportCommands::RunFirstReport();
}

bool TformMain::ShowGeneratorDialog()
{
    if (!manager)
        return false;
    // The dialog's rolls are only looked at; the text is not used.
    manager->Generate(QString(), QString(), QString());
    return true;
}

bool TformMain::ShowReportsWindow()
{
    return ReportCommands::ShowWindow();
}

// The preferences and the browser are not part of the program yet.

bool TformMain::ShowPreferences()
{
    return false;
}

bool TformMain::ShowBrowser(const QString &)
{
    return false;
}

QString TformMain::WorkingDir()
{
    return manager ? manager->WorkingDir() : QDir::currentPath();
}

bool TformMain::PopupMenu(const QString &menuName)
{
    QMenu *menu = findChild<QMenu *>(menuName);
    if (!menu)
        return false;
    menu->popup(QCursor::pos());
    return true;
}

void TformMain::UpdateCoreActionAvailability()
{
    if (manager)
        manager->UpdateCoreActionAvailability();
}

void TformMain::AppendGroup()
{
    if (dmAccessDb && dmAccessDb->dsGroup->DataSet())
        dmAccessDb->dsGroup->DataSet()->Append();
}

void TformMain::GenericButton(QObject *sender)
{
    static const QHash<QString, QString> commands {
        { QStringLiteral("menuGenAdventure"), QStringLiteral("AdvGen") },
        { QStringLiteral("menuGenEncounter"), QStringLiteral("EncounterGen") },
        { QStringLiteral("menuGenGroup"), QStringLiteral("GroupGen") },
        { QStringLiteral("menuAddCreatureWizard"), QStringLiteral("CreatAddWizard") },
        { QStringLiteral("menuAddCreatureByGrid"), QStringLiteral("CreatAddGrid") },
        { QStringLiteral("menuAddCreatureByTextVanto"), QStringLiteral("CreatAddVanto") },
        { QStringLiteral("menuGenerate"), QStringLiteral("GenerateList") },
        { QStringLiteral("menuAddCreatureByCopy"), QStringLiteral("CreatAddCopy") },
    };
    if (!sender)
        return;
    const QString name = sender->objectName();
    if (name == QLatin1String("menuImportExport"))
        ScreenService::ShowScreen(QStringLiteral("TformImportExport"), true, true);
    else if (name == QLatin1String("menuEffects"))
        ScreenService::ShowScreen(QStringLiteral("TformEffects"), true, true);
    else if (commands.contains(name))
        ExecuteCommand(commands.value(name));
}

// --- Exceptions and the timer ---

void TformMain::HandleApplicationException(const QString &message)
{
    ApplicationExceptionHandler(ApplicationExceptionHandler::ProgramDatabase()).Handle(message);
}

void TformMain::timerTimer()
{
    if (manager)
        manager->RefreshViews(QString());
}

// --- Modes ---

void TformMain::setMode(bool inGame)
{
    menuModeInGame->setChecked(inGame);
    menuModePreparation->setChecked(!inGame);
    if (!manager)
        return;
    manager->SetOption(QStringLiteral("OptInGame"), inGame);
    manager->SetOption(QStringLiteral("StatblockUpdate"), !inGame);
    manager->ExecuteCommand(inGame ? QStringLiteral("ModeInGame") : QStringLiteral("ModePreparation"));
}

// --- Start-up and exit ---

void TformMain::InitAfterSplash()
{
    timer->start();
    ProgramStartup::AfterSplash(SchemaOrder(treeSchema),
        { [this] { AddScriptObject(this, QStringLiteral("formMain")); }, [this] { SetupNetwork(); },
            [this] { chkAdvCurrentClick(); } });
    for (QorDBgrid *grid : findChildren<QorDBgrid *>())
        grid->reInit();
}

void TformMain::OrderDataSetsBySchema(QTreeWidget *tree)
{
    ProgramStartup::OrderDataSetsBySchema(SchemaOrder(tree));
}

QStringList TformMain::SchemaOrder(QTreeWidget *tree)
{
    QStringList names;
    std::function<void(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *node) {
        names.append(node->text(0));
        for (int child = 0; child < node->childCount(); ++child)
            visit(node->child(child));
    };
    for (int top = 0; top < tree->topLevelItemCount(); ++top)
        visit(tree->topLevelItem(top));
    return names;
}

void TformMain::butScriptUpdateClick()
{
    ProgramStartup::BuildScripts(WorkingDir());
}

void TformMain::FormCloseQuery(bool &canClose)
{
    canClose = !manager || !manager->IsDatabaseConnected();
    if (!canClose)
        canClose = Confirm(QStringLiteral("\r\n\r\n                 Exit the Program?\r\n\r\n"));
    if (!canClose)
        return;
    // The item editors save and detach here once they exist.
    if (manager)
        manager->NextID(QString());
    ProgramClosing = true;
    if (manager)
        manager->SetDatabaseConnected(false);
}

void TformMain::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TformMain::menuModePreparationClick()
{
    setMode(false);
}

void TformMain::menuModeInGameClick()
{
    setMode(true);
}

// --- Network ---

namespace {
const QString networkPassphraseKey = QStringLiteral("Network/PassphraseHash");
const QString networkScriptCommandsKey = QStringLiteral("Network/ScriptCommands");
} // namespace

void TformMain::SetupNetwork()
{
    if (m_network)
        return;
    try {
        // The network window lives as long as the main window and answers the players' commands.
        m_networkWindow = std::make_unique<TformNetwork>();
        m_network = m_networkWindow->qor;
        if (!dmDb || !dmDb->tabConfig->Active())
            return;
        TTable &config = *dmDb->tabConfig;
        m_network->SetQORplayer(config.FieldByName(QStringLiteral("Netwrk_Player"))->AsString());
        m_network->SetQORisServer(config.FieldByName(QStringLiteral("Netwrk_Server"))->AsBoolean());
        m_network->SetQORserver(config.FieldByName(QStringLiteral("Netwrk_Address"))->AsString());
        m_network->SetQORport(config.FieldByName(QStringLiteral("Netwrk_Port"))->AsInteger());
        // The passphrase and the script switch belong to this machine, not to the campaign's database.
        const SettingsStore settings(SettingsStore::filePathIn(dmDb->ProgramFolder()));
        m_network->SetQORpassphraseHash(settings.value(networkPassphraseKey).toString());
        m_networkWindow->SetEvaluationAllowed(settings.value(networkScriptCommandsKey, false).toBool());
        m_network->SetQORconnected(config.FieldByName(QStringLiteral("Netwrk_Active"))->AsBoolean());
    } catch (const std::exception &) {
        // The program goes on with what was set before the failure.
    }
}

void TformMain::butNetwrkConfigClick()
{
    SetupNetwork();
    if (m_networkWindow) {
        m_networkWindow->show();
        m_networkWindow->raise();
    }
}

void TformMain::butNetwrkSaveClick()
{
    if (!m_network || !dmDb)
        return;
    TTable &config = *dmDb->tabConfig;
    DbEnsureEditable editable(&config);
    config.FieldByName(QStringLiteral("Netwrk_Active"))->SetAsBoolean(m_network->GetQORconnected());
    config.FieldByName(QStringLiteral("Netwrk_Player"))->SetAsString(m_network->GetQORplayer());
    config.FieldByName(QStringLiteral("Netwrk_Server"))->SetAsBoolean(m_network->GetQORisServer());
    config.FieldByName(QStringLiteral("Netwrk_Address"))->SetAsString(m_network->GetQORserver());
    config.FieldByName(QStringLiteral("Netwrk_Port"))->SetAsInteger(m_network->GetQORport());
    SettingsStore settings(SettingsStore::filePathIn(dmDb->ProgramFolder()));
    settings.setValue(networkPassphraseKey, m_network->GetQORpassphraseHash());
    settings.setValue(networkScriptCommandsKey, m_networkWindow->EvaluationAllowed());
    if (!settings.sync())
        Dialogs::notice(QStringLiteral("The network settings could not be saved: ") + settings.errorString());
}

// --- Views and links ---

void TformMain::chkAdvCurrentClick()
{
    if (!dmAccessDb)
        return;
    TDataSource *source = currentAdventureOnly ? dmAccessDb->dsAdventureCurr : dmAccessDb->dsAdventure;
    dmAccessDb->dsScrAdventure->SetDataSet(source->DataSet());
}

void TformMain::defaultURLClick(const QString &url)
{
    if (manager)
        manager->FollowLink(url);
}

// --- Core actions ---

QStringList TformMain::RebuildCoreActionMenu()
{
    treeCoreActions->clear();
    popupAction->clear();
    std::vector<CoreAction> &records = CoreActions::Program().Records();
    for (CoreAction &record : records) {
        record.menuItem = nullptr;
        record.treeNode = nullptr;
    }
    return CoreActions::Program().Arrange([&](int parentIndex, int index) {
        CoreAction &record = records[index];
        CoreAction *parent = parentIndex < 0 ? nullptr : &records[parentIndex];
        QMenu *parentMenu = popupAction;
        if (parent) {
            // A parent item gets its submenu with its first child.
            if (!parent->menuItem->menu()) {
                auto *submenu = new QMenu(popupAction);
                parent->menuItem->setMenu(submenu);
            }
            parentMenu = parent->menuItem->menu();
        }
        QAction *item = parentMenu->addAction(record.name);
        item->setData(record.id);
        connect(item, &QAction::triggered, this, [this, item] { menuActionClick(item); });
        record.menuItem = item;
        record.treeNode
            = parent ? new QTreeWidgetItem(parent->treeNode) : new QTreeWidgetItem(treeCoreActions);
        record.treeNode->setText(0, record.name);
        record.treeNode->setData(0, Qt::UserRole, record.id);
    });
}

void TformMain::menuActionClick(QAction *item)
{
    if (manager && item)
        manager->RunCoreAction(item->data().toInt());
}

// --- Menu handlers ---

void TformMain::Exit1Click()
{
    close();
}

void TformMain::EditPersonalInfo(bool onlyWhenNeeded)
{
    PersonalInfoCommand command(WorkingDir());
    if (onlyWhenNeeded)
        command.PersonalInfoTest();
    else
        command.PersonalInfo();
}

void TformMain::PersonalInfo1Click()
{
    ExecuteCommand(QStringLiteral("PersonalInfo"));
}

void TformMain::About1Click()
{
    // The About box frees itself when it closes.
    (new TformSplash())->ShowAbout(false);
}

void TformMain::Main1Click()
{
    ExecuteCommand(QStringLiteral("PrefHelp"));
}

void TformMain::DatabaseTree1Click()
{
    ShowGameExplorer();
}

void TformMain::RebuildDatabase1Click()
{
    if (manager && Confirm(QStringLiteral("Rebuild the database?")))
        manager->mainInit(true);
}

void TformMain::XML1Click()
{
    ScreenService::ShowScreen(QStringLiteral("TformXML"), true, true);
}

void TformMain::menuROdaziClick()
{
    ScreenService::ShowScreen(QStringLiteral("TformROdazi"), true, true);
}

void TformMain::SystemMonitor1Click()
{
    ScreenService::ShowScreen(QStringLiteral("TformResourceMon"), true, true);
}
