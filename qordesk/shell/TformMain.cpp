/*
 * Builds the program's main window and routes its commands. The constructor installs the shell
 * services and both action lists, then the toolbar, outlook bar, popups and menu bar, whose
 * entries follow actions of those lists by name. Actions, menu items and toolbar captions end in
 * ExecuteCommand or tbGenericButton, which hand the work to own commands, the dispatcher, screens
 * or services. InitAfterSplash starts the refresh timer and the rest of start-up from the schema
 * order; closing asks, posts pending edits and lets go of the data before the run ends.
 */
#include "qordesk/shell/TformMain.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "platform/sys/DialogRefusal.h"
#include "platform/sys/Dialogs.h"
#include "platform/sys/SettingsStore.h"
#include "platform/sys/TextFile.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBRichEdit98.h"
#include "platform/ui/WindowKeeper.h"
#include "qor/QORnetwork.h"
#include "qordesk/campaign/MapPicture.h"
#include "qordesk/campaign/MapRecord.h"
#include "qordesk/core/data/AdventureList.h"
#include "qordesk/core/data/CampaignMaintenance.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/ItemVariables.h"
#include "qordesk/core/records/RaceAttackConversion.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/records/RecordSelector.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/script/ScriptObjects.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/DatabaseOpener.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/CampaignServices.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/GameRecords.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/ProgramStartup.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/shell/ActionKeyPriority.h"
#include "qordesk/shell/FloatingScreenKeys.h"
#include "qordesk/shell/ActionList.h"
#include "qordesk/shell/ApplicationExceptionHandler.h"
#include "qordesk/shell/GridDragHooks.h"
#include "qordesk/shell/MainCommands.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/PersonalInfoCommand.h"
#include "qordesk/shell/PictureOpenDialog.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/ReportCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/ShellServices.h"
#include "qordesk/shell/TformDbDef.h"
#include "qordesk/shell/TformExpression.h"
#include "qordesk/shell/WindowPlacement.h"
#include "qordesk/shell/TformFilter.h"
#include "qordesk/shell/TformListSelect.h"
#include "qordesk/shell/TformMessage.h"
#include "qordesk/shell/TformNetwork.h"
#include "qordesk/shell/TformPref.h"
#include "qordesk/shell/TformSplash.h"
#include "qordesk/shell/VeldrakonApplication.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/ScreenRegistry.h"
#include "qorparts/TFEGXOutlookBar.h"
#include "qorparts/TGXOutlookItems.h"
#include "qorparts/data/QorTable.h"
#include "qorparts/data/QroDS.h"
#include "tilemap/screens/TileMapper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

// The first main window made; cleared when that window is destroyed.
TformMain *formMain = nullptr;

namespace {

// A bare name, so it is read from and written to the current directory.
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

// Each line is one node whose leading tabs give its depth, capped at one below the last node, so a
// line with too many tabs becomes a child of the node before it. parents[d] holds the latest node
// at depth d, and deeper entries are dropped as each node is added. For example "a", "\tb",
// "\t\t\tc" gives a at the top, b under a, and c, its three tabs capped to depth 2, under b. An
// empty line other than the last becomes a top-level node with empty text.
void fillTree(QTreeWidget &tree, const QString &text)
{
    tree.clear();
    QList<QTreeWidgetItem *> parents; // the last node of each depth
    QStringList lines = text.split(u'\n');
    // A text ending in a line break would otherwise give an empty last node.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        int depth = 0;
        while (depth < line.size() && line[depth] == u'\t')
            ++depth;
        depth = std::min<int>(depth, int(parents.size()));
        QTreeWidgetItem *node
            = depth == 0 ? new QTreeWidgetItem(&tree) : new QTreeWidgetItem(parents[depth - 1]);
        // Trimming after the tabs also drops trailing spaces and the carriage return of a Windows
        // line ending.
        node->setText(0, line.mid(depth).trimmed());
        parents.resize(depth);
        parents.append(node);
    }
}

// The reverse of fillTree: a depth-first walk writing each node on its own line behind one tab per
// level, each line ended by a line break, so fillTree of the result rebuilds the same tree as long
// as no node text holds a tab or line break.
QString treeText(const QTreeWidget &tree)
{
    QString text;
    // A std::function so the lambda can call itself for the children.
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
    // The Vars editors of the current catalogue item and race, bound when the database opens.
    if (!itemVariables)
        itemVariables = new ItemVariables;
    if (!raceVariables)
        raceVariables = new ItemVariables;
    setObjectName(QStringLiteral("formMain"));
    setWindowTitle(QStringLiteral("Veldrakon"));
    WindowKeeper::setMainWindow(*this);
    resize(637, 430);
    setMinimumHeight(370);
    // Enabled when the splash closes.
    setEnabled(false);
    // Only the first main window claims the global, and only that one frees the variables editors
    // in the destructor.
    if (!formMain)
        formMain = this;
    // Parented to the window, so it lives and dies with it.
    new WindowPlacement(this);

    // Both lists hand every command they fire back to ExecuteCommand, so actions, menus and
    // buttons share one path and one refusal check.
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
    // The script designer's own hot key, wherever the keyboard is in the program.
    auto *designerKey = new QAction(this);
    designerKey->setObjectName(QStringLiteral("designerHotKey"));
    designerKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    // An application-wide shortcut, so the key works while any of the program's windows has focus,
    // not only this one.
    designerKey->setShortcutContext(Qt::ApplicationShortcut);
    connect(designerKey, &QAction::triggered, this, [] {
        // Nothing happens before a script host exists.
        if (scriptHost)
            TformExpression::StartStopDesigner(scriptHost->script);
    });
    addAction(designerKey);

    // The toolbar, outlook and menus all look up actions by name, so they are built after both
    // action lists.
    buildToolbar();

    // Left to right: the hidden 8-pixel creature strip, the 97-pixel outlook bar, then Panel1
    // taking the rest with the tab pages. The schema tree and memo are children of Panel1 kept out
    // of its layout and hidden.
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
    // The schema tree holds no view of its own: loadSchemaTree fills it and SchemaOrder reads the
    // table order from it.
    treeSchema = new QTreeWidget(Panel1);
    treeSchema->setObjectName(QStringLiteral("treeSchema"));
    treeSchema->hide();
    memo = new QPlainTextEdit(Panel1);
    memo->setObjectName(QStringLiteral("memo"));
    memo->hide();
    row->addWidget(Panel1, 1);
    // Hidden as well; RebuildCoreActionMenu fills it side by side with popupAction.
    treeCoreActions = new QTreeWidget(centre);
    treeCoreActions->setObjectName(QStringLiteral("treeCoreActions"));
    treeCoreActions->hide();
    setCentralWidget(centre);

    buildOutlook();
    buildPopups();
    // The drag hooks are given the grid popup, so this must follow buildPopups.
    GridDragHooks::Install(popup);
    buildMenus();
    // Given the window-wide actions of both lists and the menu bar, so it must follow buildMenus.
    new ActionKeyPriority(this, MainMenu1, actList->Actions() + menuActList->Actions());
    new FloatingScreenKeys(this, MainMenu1);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    // Every 400 ms once InitAfterSplash starts it; timerTimer refreshes the views and flushes the
    // adventure defaults.
    timer->setInterval(400);
    connect(timer, &QTimer::timeout, this, &TformMain::timerTimer);

    // Cleared again in the destructor, as are the URL and toolbar hooks below, so none of them
    // calls into a destroyed window.
    VeldrakonApplication::SetExceptionHandler(
        [this](const QString &message, const QString &activity) { HandleApplicationException(message, activity); });
    ApplicationExceptionHandler::RouteDataSetErrors();
    // The schema tree must be filled before InitAfterSplash reads its order.
    loadSchemaTree();
    // Toolbars dock onto the tab pages; the destructor clears this only while it still points
    // here.
    QORtoolbar::SetPrimaryDockSite(pageMain);
    // Links clicked in rich edits are followed by the manager through defaultURLClick.
    TDBRichEdit98::DefaultURL = [this](TDBRichEdit98 *, const QString &url) { defaultURLClick(url); };
    // Toolbar button captions are decoded by tbGenericButton.
    QORtoolbar::SetButtonHook(
        [this](QORtoolbar *toolbar, const QString &caption) { tbGenericButton(toolbar, caption); });
    // Binds nothing unless all three data modules exist at this point.
    BindDataControls();
}

// Every hook the constructor set is reset before the window's members go.
TformMain::~TformMain()
{
    VeldrakonApplication::SetExceptionHandler({});
    TDBRichEdit98::DefaultURL = {};
    QORtoolbar::SetButtonHook({});
    GridDragHooks::Uninstall();
    if (QORtoolbar::PrimaryDockSite() == pageMain)
        QORtoolbar::SetPrimaryDockSite(nullptr);
    // Only the window holding the global frees the two variables editors; another window leaves
    // them to it.
    if (formMain == this) {
        formMain = nullptr;
        delete raceVariables;
        raceVariables = nullptr;
        delete itemVariables;
        itemVariables = nullptr;
    }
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
        { mainAction(QStringLiteral("actPrefUndock")), "Undock" },
        { mainAction(QStringLiteral("actPrefDice")), "Dice" },
        { mainAction(QStringLiteral("actPrefHelp")), "Help" },
    };
    // Each word is also recorded as the caption shown for the action's command.
    for (const auto &[action, text] : buttonTexts) {
        action->setIconText(QLatin1String(text));
        CommandRegistry::NoteShownCaption(
            CommandRegistry::CommandOf(action->objectName()), action->iconText());
    }
    tbMain->addAction(mainAction(QStringLiteral("actGuide")));
    tbMain->addAction(mainAction(QStringLiteral("actCreatureList")));
    tbMain->addAction(menusAction(QStringLiteral("actFuncsMode")));
    tbMain->addWidget(new QLabel(QStringLiteral(" Adv  "), tbMain));
    DBLookupComboBox30 = new TDBLookupComboBox(tbMain);
    DBLookupComboBox30->setObjectName(QStringLiteral("DBLookupComboBox30"));
    DBLookupComboBox30->setToolTip(QStringLiteral("Current Adventure been played"));
    tbMain->addWidget(DBLookupComboBox30);
    // An adventure added since the list was read is offered when the list is opened.
    DBLookupComboBox30->installEventFilter(this);
    // An adventure made current since the list was read (Add Adventure) is shown by its name at once.
    DBLookupComboBox30->OnKeyNotListed = [this] {
        // m_adventures stays null until BindDataControls has run with all data modules.
        if (m_adventures)
            m_adventures->Refresh();
    };
    tbMain->addWidget(new QLabel(QStringLiteral(" Map "), tbMain));
    DBLookupComboBox31 = new TDBLookupComboBox(tbMain);
    DBLookupComboBox31->setObjectName(QStringLiteral("DBLookupComboBox31"));
    DBLookupComboBox31->setToolTip(QStringLiteral("Selected map for the current BattleMap"));
    tbMain->addWidget(DBLookupComboBox31);
    // The window buttons in the order of their actions: the screen shown floats out, then the dice.
    tbMain->addAction(mainAction(QStringLiteral("actPrefUndock")));
    tbMain->addAction(mainAction(QStringLiteral("actPrefDice")));
    // The preferences button is hidden; a hidden action would lose its key, so the button is its own.
    QAction *prefMode = mainAction(QStringLiteral("actPrefMode"));
    QAction *prefModeButton = tbMain->addAction(QStringLiteral("Preferences"));
    prefModeButton->setVisible(false);
    connect(prefModeButton, &QAction::triggered, prefMode, [prefMode] { prefMode->trigger(); });
    tbMain->addAction(mainAction(QStringLiteral("actPrefHelp")));
}

// A mouse press or key press on the adventure box refreshes its list before the box handles the
// event; the event then goes on to the base filter unchanged.
bool TformMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBLookupComboBox30 && m_adventures
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        m_adventures->Refresh();
    return QMainWindow::eventFilter(watched, event);
}

void TformMain::BindDataControls()
{
    // All three modules are needed; without any of them both boxes stay unbound.
    if (!dmDb || !dbCreature || !dmAccessDb)
        return;
    DBLookupComboBox30->SetDataSource(dmDb->dsConfig);
    DBLookupComboBox30->SetDataField(QStringLiteral("CurrentAdventure"));
    // The new list is bound to the box before the old one is deleted, so the box never holds a
    // freed source.
    AdventureList *previous = m_adventures;
    m_adventures = new AdventureList(dmDb, this);
    DBLookupComboBox30->SetListSource(m_adventures->Source());
    delete previous;
    DBLookupComboBox30->SetKeyField(QStringLiteral("ID"));
    DBLookupComboBox30->SetListField(QStringLiteral("Name"));
    // The map box edits CurrentMap of the adventure record, offering maps keyed by Map_ID and
    // shown by their map field.
    DBLookupComboBox31->SetDataSource(dmAccessDb->dsAdventure);
    DBLookupComboBox31->SetDataField(QStringLiteral("CurrentMap"));
    DBLookupComboBox31->SetListSource(dmDb->dsMaps);
    DBLookupComboBox31->SetKeyField(QStringLiteral("Map_ID"));
    DBLookupComboBox31->SetListField(QStringLiteral("map"));
}

void TformMain::buildOutlook()
{
    // enabled is true unless given; only the Prepare and Play "Functions" items turn it off.
    struct Item
    {
        const char *caption;
        const char *action;
        QStyle::StandardPixmap icon;
        bool enabled = true;
    };
    struct Group
    {
        const char *caption;
        std::vector<Item> items;
    };
    using Icon = QStyle::StandardPixmap;
    const Group groups[] = {
        { "Creatures",
            { { "Functions", "actFuncsCreature", Icon::SP_ArrowRight },
                { "View/Maintain", "actCreatureShow", Icon::SP_FileDialogDetailedView },
                { "New", "actCreatureAddVanto", Icon::SP_FileIcon },
                { "Attacks", "actCreatureAttacks", Icon::SP_MessageBoxWarning },
                { "Reports", "actCreatureReports", Icon::SP_FileDialogContentsView } } },
        { "Prepare",
            { { "Functions", "actFuncsPrepare", Icon::SP_ArrowRight, false },
                { "Adventure", "actAdventureShow", Icon::SP_DirHomeIcon },
                { "Maps", "actMapsShow", Icon::SP_DriveNetIcon },
                { "Tile Mapper", "actMapTileMapper", Icon::SP_FileDialogListView },
                { "Groups", "actGroupShow", Icon::SP_DirIcon },
                { "Map Locations", "actAdventureLocations", Icon::SP_DirLinkIcon },
                { "New Creatures", "actCreatureAddVanto", Icon::SP_FileIcon } } },
        { "Play",
            { { "Functions", "actFuncsPlay", Icon::SP_ArrowRight, false },
                { "Action Mng.", "actActionManage", Icon::SP_MediaPlay },
                { "BattleMap", "actMapBattle", Icon::SP_DesktopIcon },
                { "Creature Actions", "actActionScreen", Icon::SP_MediaSeekForward },
                { "XP Calc", "actXPcalc", Icon::SP_DialogApplyButton } } },
        { "Maintenance",
            { { "Functions", "actFuncsMaint", Icon::SP_ArrowRight },
                { "Classes", "actMiscClasses", Icon::SP_FileDialogInfoView },
                { "Feats", "actMiscFeats", Icon::SP_DialogYesButton },
                { "Skills", "actMiscSkills", Icon::SP_ToolBarHorizontalExtensionButton },
                { "Races", "actMiscRaces", Icon::SP_ComputerIcon },
                { "Spells", "actMiscSpells", Icon::SP_BrowserReload },
                { "Conditions", "actMiscConditions", Icon::SP_MessageBoxInformation } } },
        { "Misc",
            { { "Functions", "actFuncsMisc", Icon::SP_ArrowRight },
                { "Calendar/Planner", "actMiscCalendar", Icon::SP_FileDialogNewFolder },
                { "Generators", "actMiscGenerator", Icon::SP_DialogResetButton },
                { "Reports", "actItemsReport", Icon::SP_FileDialogContentsView },
                { "Configuration", "actMiscConfiguration", Icon::SP_FileDialogBack } } },
    };
    // The style's own pictures stand in for the program's image list. Each costs the reading of all its
    // sizes, so a picture is made only when a section that shows it is first drawn.
    QList<QStyle::StandardPixmap> icons;
    // Each distinct standard picture gets one index in order of first use, and every item refers
    // to its picture by that index. For example SP_ArrowRight gets 0, SP_FileDialogDetailedView 1
    // and SP_FileIcon 2, so "View/Maintain" stores 1, and the second use of SP_FileIcon under
    // Prepare keeps 2.
    QHash<int, int> imageIndexes;
    for (const Group &group : groups) {
        for (const Item &entry : group.items) {
            if (!imageIndexes.contains(entry.icon)) {
                imageIndexes.insert(entry.icon, int(icons.size()));
                icons.append(entry.icon);
            }
        }
    }
    // The loader is given only the count; the outlook calls it with an index when it needs that
    // picture, and the lambda holds its own copy of the list.
    outlook->SetImageLoader(int(icons.size()), [this, icons](int index) {
        const int iconSize = 32;
        // Some of the style's pictures come only small: all are drawn at one size.
        return style()
            ->standardIcon(icons[index])
            .pixmap(iconSize, iconSize)
            .scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
    outlook->SetAllowEditing(false);
    outlook->SetScrollDelay(5);
    outlook->SetSpacing(5);
    outlook->SetTopSpacing(2);
    outlook->SetSmoothScrolling(false);
    outlook->SetWordWrap(false);
    // Each item runs the Menus-list action of its name and records its caption as the shown
    // caption of that action's command.
    for (const Group &group : groups) {
        TGXOutlookItems *section = outlook->Add();
        section->SetCaption(QLatin1String(group.caption));
        for (const Item &entry : group.items) {
            TGXOutlookItem *item = section->Add();
            item->SetAction(menusAction(QLatin1String(entry.action)));
            item->SetCaption(QLatin1String(entry.caption));
            CommandRegistry::NoteShownCaption(
                CommandRegistry::CommandOf(QLatin1String(entry.action)), item->Caption());
            item->SetImageIndex(imageIndexes.value(entry.icon));
            if (!entry.enabled)
                item->SetEnabled(false);
        }
    }
    // The first section, Creatures, is the one the window opens on.
    outlook->SetSelectedButton(0);
    // The section the window opens on is drawn at once: its pictures are made now.
    if (const TGXOutlookItems *shown = outlook->GetIcons(outlook->SelectedButton()))
        for (int i = 0; i < shown->Count(); ++i)
            outlook->Image(shown->Item(i)->ImageIndex());
    // The caption below an icon belongs to the item as much as the icon does.
    outlook->OnItemTextClick = [](TGXCustomOutlookBar *, TGXOutlookItem *item) {
        // A disabled item, such as the two "Functions" entries switched off above, ignores a click
        // on its text.
        if (item && item->Enabled())
            item->Click();
    };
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
    // Each item's object name is what GenericButton maps to a command.
    for (const auto &[name, caption] : addItems) {
        QAction *item = popupAddCreature->addAction(QLatin1String(caption));
        item->setObjectName(QLatin1String(name));
        // The item itself is handed over rather than the signal's sender.
        connect(item, &QAction::triggered, this, [this, item] { GenericButton(item); });
    }

    popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popup"));
    // The grids' context menu: the record's screen and its help page.
    QAction *view = popup->addAction(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("m_popup_view"));
    connect(view, &QAction::triggered, this, [] { ViewContextRecord(); });
    QAction *help = popup->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("m_popup_help"));
    connect(help, &QAction::triggered, this, [] { ShowContextHelp(QString()); });
    QAction *report = popup->addAction(QStringLiteral("&Report"));
    report->setObjectName(QStringLiteral("m_popup_report"));
    connect(report, &QAction::triggered, this, [] { ViewContextXML(); });
    // The report view of a record has nothing to show yet; the item stays out of sight until it has.
    report->setVisible(false);

    popupAction = new QMenu(this);
    popupAction->setObjectName(QStringLiteral("popupAction"));

    buildFunctionPopups();

    popupMap = new QMenu(this);
    popupMap->setObjectName(QStringLiteral("popupMap"));
    popupMap->addAction(QStringLiteral("Zoom to Rectangle"));
    popupMap->addAction(QStringLiteral("Zoom to 100%"));
}

void TformMain::buildFunctionPopups()
{
    // The task groups' "Functions" menus, popped up at the mouse by the "Funcs..." commands.
    auto popupNamed = [this](const char *name) {
        // Parented to the window and named, so PopupMenu finds the menu by that object name.
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    // Items that follow an action of the Menus list, with its enabled state and key.
    auto act = [this](QMenu *menu, const char *caption, const char *name) {
        addActionItem(menu, QLatin1String(caption), menusAction(QLatin1String(name)), QString());
    };
    // Items that run a command string directly and, when nothing answers, report it under their
    // caption.
    auto command = [this](QMenu *menu, const char *caption, const char *text) {
        const QString commandText = QLatin1String(text);
        const QString captionText = QLatin1String(caption);
        connect(menu->addAction(captionText), &QAction::triggered, this,
            [this, commandText, captionText] { executeOrReport(commandText, captionText); });
    };
    auto modes = [this](QMenu *menu) {
        connect(menu->addAction(QStringLiteral("In-Game Mode")), &QAction::triggered, this,
            &TformMain::menuModeInGameClick);
        connect(menu->addAction(QStringLiteral("Preparation Mode")), &QAction::triggered, this,
            &TformMain::menuModePreparationClick);
    };

    QMenu *creature = popupNamed("popupCreatureFuncs");
    act(creature, "List", "actCreatureList");
    act(creature, "Level Up", "actCreatureLevelUp");
    command(creature, "ReCalculate", "CreatureUpdateOptions");
    act(creature, "Modifiers", "actCreatureModifiers");
    act(creature, "Options", "actCreatureOptions");
    act(creature, "Update", "actCreatureUpdate");

    QMenu *prepare = popupNamed("popupPrepFuncs");
    // Submenus made by addMenu carry no object name, so PopupMenu cannot open them on their own.
    QMenu *generate = prepare->addMenu(QStringLiteral("Generate"));
    command(generate, "Encounter", "EncounterGen");
    command(generate, "Group", "GroupGen");
    command(generate, "Adventure", "AdvGen");
    act(generate, "Map", "actMapImport");
    act(generate, "Creatures", "actCreatureAddVanto");
    act(prepare, "Creature List", "actCreatureList");
    act(prepare, "BattleMap", "actMapBattle");
    act(prepare, "Select Adventure", "actAdventureSelect");
    prepare->addSeparator();
    command(prepare, "Calendar", "Show:TformPlanner");
    act(prepare, "TileMapper", "actMapTileMapper");
    act(prepare, "Players", "actPlayersShow");
    act(prepare, "Table Generator", "actGeneratorDlg");
    act(prepare, "Text Generators", "actMiscGenerator");

    QMenu *play = popupNamed("popupPlayFuncs");
    QMenu *rounds = play->addMenu(QStringLiteral("Rounds/Initiative"));
    act(rounds, "Current Initiative Creature", "actActionNextCreature");
    act(rounds, "Current Creature Done", "actActionCreatureDone");
    act(rounds, "Start Next Round", "actActionNewRound");
    act(rounds, "Start First Round", "actActionFirstRound");
    play->addSeparator();
    QMenu *creatureOfPlay = play->addMenu(QStringLiteral("Creature"));
    act(creatureOfPlay, "Show", "actCreatureShow");
    act(creatureOfPlay, "Conditions", "actCreatureConditions");
    act(creatureOfPlay, "LevelUp", "actCreatureLevelUp");
    act(creatureOfPlay, "Attacks", "actCreatureAttacks");
    act(creatureOfPlay, "Modifiers", "actCreatureModifiers");
    act(creatureOfPlay, "Options", "actCreatureOptions");
    act(play, "Creature List", "actCreatureList");
    act(play, "Creature Actions", "actActionScreen");
    command(play, "Select Target", "CreatureTargets");
    command(play, "Select Action", "SelectAction");
    command(play, "Enter Damage", "EnterDamage");
    play->addSeparator();
    act(play, "Players", "actPlayersShow");
    act(play, "Reports", "actReportsDo");
    act(play, "Adventure Selection", "actAdventureSelect");
    act(play, "Text Generators", "actMiscGenerator");
    act(play, "Table Generator", "actGeneratorDlg");
    act(play, "TileMapper", "actMapTileMapper");

    QMenu *maintain = popupNamed("popupMaintFuncs");
    act(maintain, "Races", "actMiscRaces");
    act(maintain, "Classes", "actMiscClasses");
    act(maintain, "Skills", "actMiscSkills");
    act(maintain, "Feats", "actMiscFeats");
    act(maintain, "Spells", "actMiscSpells");
    act(maintain, "Items", "actMiscItems");
    act(maintain, "Conditions", "actMiscConditions");
    act(maintain, "Racial Templates", "actMiscTemplt");
    act(maintain, "Configuration", "actMiscConfiguration");
    act(maintain, "Text Generators", "actMiscGenerator");
    act(maintain, "Table Generator", "actMiscTableGenerator");

    QMenu *mode = popupNamed("popupModeFuncs");
    modes(mode);
    mode->addSeparator();
    act(mode, "Toggle Developer Mode", "actMiscDeveloperToggle");
    mode->addAction(QStringLiteral("Play-Only"));
    mode->addSeparator();

    QMenu *misc = popupNamed("popupMiscFuncs");
    act(misc, "Items", "actItemsShow");
}

void TformMain::buildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Plain items: an optional key and a handler, which may be a member function or a lambda.
    auto item = [this](QMenu *menu, const QString &caption, const QString &shortcut, auto handler) {
        QAction *entry = menu->addAction(caption);
        if (!shortcut.isEmpty())
            entry->setShortcut(QKeySequence::fromString(shortcut));
        connect(entry, &QAction::triggered, this, handler);
        return entry;
    };
    // Named items go through GenericButton, which chooses the command by the object name set here.
    auto named
        = [this](QMenu *menu, const char *objectName, const QString &caption, const QString &shortcut) {
              QAction *entry = menu->addAction(caption);
              entry->setObjectName(QLatin1String(objectName));
              if (!shortcut.isEmpty())
                  entry->setShortcut(QKeySequence::fromString(shortcut));
              connect(entry, &QAction::triggered, this, [this, entry] { GenericButton(entry); });
              return entry;
          };
    // Items that run an action show their own caption: an action's caption is mostly its name.
    auto act = [this](QMenu *menu, const char *caption, const char *name, const char *ownKey = "") {
        return addActionItem(
            menu, QLatin1String(caption), mainAction(QLatin1String(name)), QLatin1String(ownKey));
    };
    // The same for the Menus list; a non-empty ownKey becomes the item's own shortcut and drops
    // the action's key from the caption.
    auto menusAct = [this](QMenu *menu, const char *caption, const char *name, const char *ownKey = "") {
        return addActionItem(
            menu, QLatin1String(caption), menusAction(QLatin1String(name)), QLatin1String(ownKey));
    };

    QMenu *file = MainMenu1->addMenu(QStringLiteral("&File"));
    item(file, QStringLiteral("E&xit"), QString(), &TformMain::Exit1Click);
    file->addSeparator();
    item(file, QStringLiteral("Personal Info"), QString(), &TformMain::PersonalInfo1Click);

    QMenu *action = MainMenu1->addMenu(QStringLiteral("A&ction"));
    act(action, "Encounter Management", "actActionManage");
    act(action, "Creature Actions", "actActionScreen");
    act(action, "Goto Current Creature", "actActionNextCreature");
    menusAct(action, "Current Creature Done", "actActionCreatureDone");
    act(action, "First Round", "actActionFirstRound");
    act(action, "New Round", "actActionNewRound");
    // The turn window, where rounds are started and the creatures walked.
    item(action, QStringLiteral("Initiative and Rounds"), QString(),
        [this] { executeOrReport(QStringLiteral("Show:TformAction"), QStringLiteral("Initiative and Rounds")); });
    // The creature list in which the current creature's targets are marked.
    item(action, QStringLiteral("Target Selection"), QString(), [this] {
        executeOrReport(QStringLiteral("Show:TformTargetSelection"), QStringLiteral("Target/Action Selection"));
    });
    act(action, "Update Creature Stats", "actCreatureUpdate");

    QMenu *view = MainMenu1->addMenu(QStringLiteral("&View"));
    act(view, "The Guide", "actGuide");
    QMenu *creatures = view->addMenu(QStringLiteral("Creatures"));
    act(creatures, "Screen", "actCreatureShow");
    act(creatures, "Conditions", "actCreatureConditions");
    act(creatures, "Creature Options", "actCreatureOptions");
    creatures->addSeparator();
    act(creatures, "Update Options", "actCreatureUpdateOptions");
    act(creatures, "Update Creature Stats", "actCreatureUpdate");
    act(creatures, "Modifiers", "actCreatureModifiers");
    menusAct(creatures, "Spells", "actCreatureSpells");
    act(view, "BattleMap", "actMapBattle");
    act(view, "Adventure", "actAdventureShow");
    act(view, "Maps", "actMapsShow");
    act(view, "Groups", "actGroupShow");
    act(view, "Expiry Timers", "actActionTimers");
    menusAct(view, "Calendar", "actMiscCalendar", "Alt+N");
    act(view, "Dice", "actPrefDice");
    act(view, "Tile Mapper", "actMapTileMapper");
    QMenu *maintenance = view->addMenu(QStringLiteral("Maintenance"));
    act(maintenance, "Monster Races", "actMiscRaces");
    act(maintenance, "Classes", "actMiscClasses");
    act(maintenance, "Skills", "actMiscSkills");
    act(maintenance, "Feats", "actMiscFeats");
    act(maintenance, "Spells", "actMiscSpells");
    menusAct(maintenance, "Items", "actMiscItems");
    act(maintenance, "Conditions", "actMiscConditions");
    act(maintenance, "Actions", "actMiscActions");
    act(maintenance, "Configuration", "actMiscConfiguration");
    act(maintenance, "Players", "actPlayersShow");
    maintenance->addAction(QStringLiteral("Race Templates"))->setVisible(false);
    act(maintenance, "Racial Templates", "actMiscTemplt");
    named(maintenance, "menuEffects", QStringLiteral("Effects"), QStringLiteral("Alt+Shift+E"));
    act(maintenance, "Generators (Table)", "actMiscGenerator");
    view->addSeparator();
    act(view, "Reports", "actReportsShow");
    item(view, QStringLiteral("Campaign Encyclopaedia"), QStringLiteral("Alt+Y"),
        &TformMain::KnowledgeBase1Click);
    item(view, QStringLiteral("Game &Explorer"), QStringLiteral("Alt+X"), &TformMain::DatabaseTree1Click);
    // Hidden, while its action and key stay live.
    act(view, "Preferences", "actPrefMode")->setVisible(false);

    QMenu *generate = MainMenu1->addMenu(QStringLiteral("&Generate"));
    act(generate, "&PC/NPC/Monster", "actCreatureAddVanto");
    named(generate, "menuGenEncounter", QStringLiteral("&Encounter"), QStringLiteral("Ctrl+Alt+E"));
    named(generate, "menuGenGroup", QStringLiteral("&Group"), QStringLiteral("Ctrl+Alt+G"));
    named(generate, "menuGenAdventure", QStringLiteral("&Adventure"), QStringLiteral("Ctrl+Alt+V"));
    act(generate, "Map", "actMapImport", "Ctrl+Alt+M");
    act(generate, "Generators (Table)", "actMiscGenerator");

    QMenu *add = MainMenu1->addMenu(QStringLiteral("&Add"));
    // The Add menu is built but kept out of sight in the menu bar.
    add->menuAction()->setVisible(false);
    QMenu *addCreature = add->addMenu(QStringLiteral("Creature"));
    act(addCreature, "by Wizard", "actCreatureAddWizard");
    act(addCreature, "by Vanto Generator", "actCreatureAddVanto");
    act(add, "Group", "actGroupAdd");
    act(add, "Adventure", "actAdventureShow");

    QMenu *mode = MainMenu1->addMenu(QStringLiteral("Mode"));
    // The two mode items act as a pair: setMode ticks one and clears the other. In-Game starts
    // ticked.
    menuModeInGame = item(
        mode, QStringLiteral("In-Game"), QStringLiteral("Ctrl+Alt+I"), &TformMain::menuModeInGameClick);
    menuModeInGame->setObjectName(QStringLiteral("menuModeInGame"));
    menuModeInGame->setCheckable(true);
    menuModeInGame->setChecked(true);
    menuModePreparation = item(mode, QStringLiteral("Preparation"), QStringLiteral("Ctrl+Alt+P"),
        &TformMain::menuModePreparationClick);
    menuModePreparation->setObjectName(QStringLiteral("menuModePreparation"));
    menuModePreparation->setCheckable(true);
    // The tick mirrors the manager's developer mode when built and after each ToggleDeveloperMode;
    // without a manager it is clear.
    actMiscDeveloperToggle1 = act(mode, "Developer Mode", "actMiscDeveloperToggle");
    actMiscDeveloperToggle1->setObjectName(QStringLiteral("actMiscDeveloperToggle1"));
    actMiscDeveloperToggle1->setCheckable(true);
    actMiscDeveloperToggle1->setChecked(manager && manager->DeveloperMode());

    // A second Mode menu, also kept out of sight.
    QMenu *playModes = MainMenu1->addMenu(QStringLiteral("&Mode"));
    playModes->menuAction()->setVisible(false);
    for (const char *caption : { "&Play", "P&repare", "&Maintenance" })
        playModes->addAction(QLatin1String(caption));

    QMenu *tools = MainMenu1->addMenu(QStringLiteral("&Tools"));
    item(tools, QStringLiteral("&Rebuild Database"), QString(), &TformMain::RebuildDatabase1Click);
    // Disabled, as is ROdazi Connect below.
    item(tools, QStringLiteral("&XML"), QStringLiteral("Ctrl+Alt+X"), &TformMain::XML1Click)
        ->setEnabled(false);
    named(tools, "menuImportExport", QStringLiteral("Import/Export"), QString());
    item(tools, QStringLiteral("ROdazi Connect"), QString(), &TformMain::menuROdaziClick)->setEnabled(false);
    item(tools, QStringLiteral("System Monitor"), QString(), &TformMain::SystemMonitor1Click);

    QMenu *help = MainMenu1->addMenu(QStringLiteral("&Help"));
    item(help, QStringLiteral("Main"), QStringLiteral("Ctrl+Alt+H"), &TformMain::Main1Click);
    item(help, QStringLiteral("&About"), QString(), &TformMain::About1Click);
}

QAction *TformMain::addActionItem(QMenu *menu, const QString &caption, QAction *target, const QString &ownKey)
{
    // A separate action owned by the menu, so it can carry its own caption and key without
    // changing the target.
    auto *entry = new QAction(caption, menu);
    CommandRegistry::NoteShownCaption(CommandRegistry::CommandOf(target->objectName()), caption);
    // The entry shows the action's key beside its caption; an item with a key of its own holds that key.
    auto follow = [entry, target, caption, ownKey] {
        entry->setEnabled(target->isEnabled());
        // A command of both lists has its key on the main window's action only; the menus show it anyway.
        QKeySequence key = target->shortcut();
        if (key.isEmpty())
            key = CommandRegistry::Shortcut(target->objectName(), CommandRegistry::List::Main);
        // For example caption "Dice" over a target whose key is, say, F5 shows "Dice", a tab and
        // F5; with an ownKey the caption stands alone and the entry takes that key itself.
        entry->setText(ownKey.isEmpty() && !key.isEmpty()
                ? caption + u'\t' + key.toString(QKeySequence::NativeText)
                : caption);
    };
    // Run once now and again on every change of the target, so the entry's enabled state and key
    // stay in step.
    follow();
    // The entry is the connection's context, so the link ends when the entry is destroyed.
    connect(target, &QAction::changed, entry, follow);
    if (!ownKey.isEmpty())
        entry->setShortcut(QKeySequence::fromString(ownKey));
    // Triggering the entry triggers the target, so the action's own handler does the work.
    connect(entry, &QAction::triggered, target, [target] { target->trigger(); });
    menu->addAction(entry);
    return entry;
}

void TformMain::loadSchemaTree()
{
    // Resolved against the current directory at start-up.
    const QString path = QFileInfo(QString::fromLatin1(schemaFileName)).absoluteFilePath();
    QString text;
    // A readable file wins and is parsed like the built-in text: one table per line, indented by
    // tabs.
    if (QFileInfo::exists(path) && TextFile::read(path, text)) {
        fillTree(*treeSchema, text);
        return;
    }
    // A missing file is then written from the shipped order, so it can be edited for later runs;
    // an existing file that could not be read is left untouched.
    fillTree(*treeSchema, QString::fromLatin1(builtInSchemaTree));
    // A file that cannot be read or written leaves the shipped order in place.
    if (!QFileInfo::exists(path) && !TextFile::write(path, treeText(*treeSchema)))
        WriteDebugLog(QStringLiteral("%1 could not be written").arg(QLatin1String(schemaFileName)));
}

// --- Commands ---

namespace {

// The commands that only bring views up to date. Every other command may open a window.
bool opensNoWindow(const QString &command)
{
    static const QStringList names { QStringLiteral("UpdateCreatureListNow"), QStringLiteral("UpdateCreatureList"),
        QStringLiteral("UpdateBattleMap"), QStringLiteral("BeingRefresh"), QStringLiteral("ModeInGame"),
        QStringLiteral("ModePreparation") };
    return names.contains(command);
}

} // namespace

// Returns whether the command was taken: false for a refused command, otherwise whatever the
// tile-mapper branch, the own commands or the dispatcher answer.
bool TformMain::ExecuteCommand(const QString &command)
{
    // Work nobody at this machine answers (a player's command) gives no command that could open a window.
    if (!opensNoWindow(command) && DialogRefusal::refusesWindow(command, QStringLiteral("command")))
        return false;
    // The tile mapper is handled here first; the own commands and the dispatcher never see it.
    if (command == QLatin1String("MapTileMapper")) {
        // The maps window beside the editor, when the program has it.
        if (CanShowScreen(QStringLiteral("TformMaps")))
            ShowScreen(QStringLiteral("TformMaps"), false);
        // The editor is shown whether or not the maps window could be.
        TileMapper::Show(WorkingDir());
        return true;
    }
    // An own command with a name shadows the dispatcher's command of that name.
    if (OwnCommands::Has(command))
        return OwnCommands::Run(command);
    return m_dispatcher.Execute(command);
}

bool TformMain::CanShowScreen(const QString &className)
{
    return ScreenRegistry::isRegistered(className);
}

QWidget *TformMain::ShowScreen(const QString &className, bool docked)
{
    return ScreenService::ShowScreen(className, docked, true);
}

bool TformMain::RunReport(const QString &templateName)
{
    return ReportCommands::RunReport(templateName);
}

bool TformMain::RunFirstReport()
{
    return ReportCommands::RunFirstReport();
}

// Returns false only when there is no manager.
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

// The single preferences window for the working folder is shown and raised; this always reports
// success.
bool TformMain::ShowPreferences()
{
    TformPref *preferences = TformPref::Instance(WorkingDir());
    preferences->show();
    preferences->raise();
    return true;
}

bool TformMain::ShowBrowser(const QString &path)
{
    return ProgramFrame::Current().NavigateBrowser(path);
}

// The manager's folder when there is a manager, otherwise the process's current directory.
QString TformMain::WorkingDir()
{
    return manager ? manager->WorkingDir() : QDir::currentPath();
}

// Finds a QMenu child by object name, such as the popups named in buildFunctionPopups, and opens
// it at the mouse; an unknown name returns false.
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

// Appends to whichever data set the group source shows, if it has one.
void TformMain::AppendGroup()
{
    if (dmAccessDb && dmAccessDb->dsGroup->DataSet())
        dmAccessDb->dsGroup->DataSet()->Append();
}

void TformMain::GenericButton(QObject *sender)
{
    // Object names of menu items, each mapped to the command it runs.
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
    // Two names open screens directly rather than running a command; a name found nowhere does
    // nothing.
    if (name == QLatin1String("menuImportExport"))
        ScreenService::ShowOrReport(QStringLiteral("TformImportExport"), QStringLiteral("Import/Export"));
    else if (name == QLatin1String("menuEffects"))
        ScreenService::ShowOrReport(QStringLiteral("TformEffects"), QStringLiteral("Effects"));
    else if (commands.contains(name)) {
        // The item's caption names the command in the message when nothing answers it.
        const auto *item = qobject_cast<const QAction *>(sender);
        executeOrReport(commands.value(name), item ? item->text() : QString());
    }
}

void TformMain::executeOrReport(const QString &command, const QString &caption)
{
    // A menu item never stays silent: what nobody answers yet is said to be so, by the name users know.
    if (ExecuteCommand(command))
        return;
    // With a caption, its ampersands are removed first, so "&Encounter" is reported as
    // "Encounter".
    if (caption.isEmpty())
        ScreenService::ReportCommandNotAccessible(command);
    else
        ScreenService::ReportNotAccessible(QString(caption).remove(u'&'));
}

void TformMain::tbGenericButton(QORtoolbar *toolbar, const QString &caption)
{
    // The form is the toolbar's own form, else its top-level window; with no toolbar there is
    // none.
    QWidget *form = toolbar ? (toolbar->form() ? toolbar->form() : toolbar->window()) : nullptr;
    // The verb is matched upper-cased while the argument after the first colon keeps its case,
    // capped at 10000 characters. For example "show:TformMaps" gives verb SHOW and argument
    // TformMaps; "Dock" has no colon and an empty argument.
    QString verb = caption.toUpper();
    QString argument;
    const qsizetype colon = verb.indexOf(u':');
    if (colon >= 0) {
        verb = verb.left(colon);
        argument = caption.mid(colon + 1, 10000);
    }
    if (verb == QLatin1String("DOCK")) {
        if (toolbar)
            toolbar->SetDocked(!toolbar->Docked());
    } else if (verb == QLatin1String("CLOSE")) {
        // Only another form is closed this way, never the main window.
        if (form && form != this)
            form->close();
    } else if (verb == QLatin1String("HELP")) {
        // Without an argument the tutorial page opens; page paths are taken under the working
        // folder.
        const QString page = argument.isEmpty() ? QStringLiteral("tutorial/tutorial.html") : argument;
        if (!ShowBrowser(QDir(WorkingDir()).filePath(page)))
            ScreenService::ReportNotAccessible(QStringLiteral("Help"));
    } else if (verb == QLatin1String("FILTER")) {
        if (toolbar && toolbar->DataSource() && toolbar->DataSource()->DataSet()) {
            SetupFilterDialog(nullptr, QStringLiteral("Search/Filter"), 0);
            SetupFilterDialog(toolbar->DataSource()->DataSet(), QStringLiteral("Search/Filter"), 0);
            ShowFilterDialog(true, true, toolbar->DataGrid());
        }
    } else if (verb == QLatin1String("REPORT")) {
        // "REPORT:x" runs the command "Report:x", while "CMD:x" below runs x as it stands.
        executeOrReport(QStringLiteral("Report:") + argument);
    } else if (verb == QLatin1String("ACTLEVELUP")) {
        ScreenService::ShowScreen(QStringLiteral("TformLevelUp"), true, true);
    } else if (verb == QLatin1String("SHOW")) {
        ScreenService::ShowScreen(argument, false, true);
    } else if (verb == QLatin1String("CMD")) {
        executeOrReport(argument);
    } else if (verb == QLatin1String("MODIFIERS")) {
        // Needs a non-empty argument, which becomes the editor's title; the field names are fixed
        // as Name, Expr and Desc.
        if (!argument.isEmpty() && toolbar && manager)
            manager->EditModifiers(argument, toolbar->DataSource(), QStringLiteral("Name"),
                QStringLiteral("Expr"), QStringLiteral("Desc"));
    }
}

// The tick follows the manager afterwards; without a manager it is cleared and nothing else
// changes. Always returns true.
bool TformMain::ToggleDeveloperMode()
{
    if (manager)
        manager->SetDeveloperMode(!manager->DeveloperMode());
    actMiscDeveloperToggle1->setChecked(manager && manager->DeveloperMode());
    return true;
}

// --- Exceptions and the timer ---

void TformMain::HandleApplicationException(const QString &message, const QString &activity)
{
    // Each exception gets a fresh handler over the program's database.
    ApplicationExceptionHandler(ApplicationExceptionHandler::ProgramDatabase()).Handle(message, activity);
}

// Runs every 400 ms once started; the defaults are flushed only while the database is connected.
void TformMain::timerTimer()
{
    if (manager)
        manager->RefreshViews(QString());
    if (dmDb && dmDb->db->Connected())
        dmDb->FlushAdventureDefaults();
}

// --- Modes ---

void TformMain::setMode(bool inGame)
{
    // The menu ticks change even without a manager. In-game turns StatblockUpdate off and
    // preparation turns it on, before the matching mode command is sent to the manager.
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
    // The timer starts first; the start-up code then gets the schema order and three steps:
    // registering this window for scripts as formMain, setting up the network, and choosing the
    // screen's adventure source. Afterwards the adventure list is refreshed and every QorDBgrid
    // below the window re-initialised.
    timer->start();
    ProgramStartup::AfterSplash(SchemaOrder(treeSchema),
        { [this] { AddScriptObject(this, QStringLiteral("formMain")); }, [this] { SetupNetwork(); },
            [this] { chkAdvCurrentClick(); } });
    if (m_adventures)
        m_adventures->Refresh();
    for (QorDBgrid *grid : findChildren<QorDBgrid *>())
        grid->reInit();
}

void TformMain::OrderDataSetsBySchema(QTreeWidget *tree)
{
    ProgramStartup::OrderDataSetsBySchema(SchemaOrder(tree));
}

// Names come depth-first, a parent before its children, as they stand in the tree. For example
// classes with children class_features and class_skills gives those three in that order; a table
// listed twice appears twice.
QStringList TformMain::SchemaOrder(QTreeWidget *tree)
{
    QStringList names;
    // A std::function so the lambda can call itself for the children.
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
    // No question is asked without a manager, without a connected database, or during
    // CloseWithoutAsking.
    canClose = !manager || !manager->IsDatabaseConnected() || m_closeWithoutAsking;
    if (!canClose)
        canClose = Confirm(QStringLiteral("\r\n\r\n                 Exit the Program?\r\n\r\n"));
    if (!canClose)
        return;
    // The tile-map editor's save question comes first, while every window still has its data.
    if (!TileMapper::CloseAtExit()) {
        canClose = false;
        return;
    }
    if (const QString failure = DatabaseOpener::PostPendingEdits(); !failure.isEmpty()) {
        Dialogs::error(QStringLiteral("An edited record could not be saved, so the program stays open:\n\n%1")
                .arg(failure));
        canClose = false;
        return;
    }
    // Saved before the item editor is closed and the data source let go below.
    if (itemVariables)
        itemVariables->Save();
    // The item editor floats on its own: it goes with the program.
    if (QWidget *itemEditor = ScreenService::LiveScreen(QStringLiteral("TformItem"))) {
        if (CreatureServices::ItemEditorScreen *editor = CreatureServices::AsItemEditor(itemEditor))
            editor->SetItemSource(nullptr);
        itemEditor->close();
    }
    // Unbound only after the Save above, so the save still had its data.
    if (itemVariables)
        itemVariables->SetDataSource(nullptr);
    if (manager)
        manager->NextID(QString());
    // Set only once every check has passed, so a refused close leaves it false.
    ProgramClosing = true;
    if (manager)
        manager->SetDatabaseConnected(false);
}

void TformMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first showing is placed.
    if (m_placed)
        return;
    m_placed = true;
    // The design size is far too small for today's screens: the first showing takes most of the
    // screen, centred; whatever the user makes of it afterwards stays for the run.
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where)
        return;
    const QRect available = where->availableGeometry();
    // Four fifths of the available area, at least the design size of 637 by 430 and at most the
    // whole available area. For example 1920 by 1040 available gives 1536 by 832, centred.
    QSize size(available.width() * 4 / 5, available.height() * 4 / 5);
    size = size.expandedTo(QSize(637, 430)).boundedTo(available.size());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
}

void TformMain::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    // The program ends with its main window. Its other windows are closed here, and the run is ended
    // without asking them again: an ordinary quit gives up as soon as one window stays open, which would
    // leave the run going, still listening and holding the database.
    // Outside an event loop (a program driven by hand) there is no run to end.
    if (QThread::currentThread()->loopLevel() == 0)
        return;
    // Guarded pointers, because closing one window may delete another before its turn.
    QList<QPointer<QWidget>> others;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            others.append(window);
    for (const QPointer<QWidget> &window : others)
        if (window)
            window->close();
    QCoreApplication::exit(0);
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
// Keys in this machine's settings file, read in SetupNetwork and written in butNetwrkSaveClick.
const QString networkPassphraseKey = QStringLiteral("Network/PassphraseHash");
const QString networkScriptCommandsKey = QStringLiteral("Network/ScriptCommands");
const QString networkThisMachineKey = QStringLiteral("Network/ThisMachine");
} // namespace

void TformMain::SetupNetwork()
{
    // Runs once: later calls return as soon as the network object exists.
    if (m_network)
        return;
    try {
        // The network window lives as long as the main window and answers the players' commands.
        m_networkWindow = std::make_unique<TformNetwork>();
        // The network object belongs to the window; only a pointer is kept here.
        m_network = m_networkWindow->qor;
        // Without an open config table the network exists but keeps its defaults.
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
        if (settings.contains(networkThisMachineKey))
            m_network->SetQORthisMachine(settings.value(networkThisMachineKey).toString());
        // Script commands from the network stay off unless the settings turn them on.
        m_networkWindow->SetEvaluationAllowed(settings.value(networkScriptCommandsKey, false).toBool());
        // Connecting comes last, after player, server, address, port and passphrase are set.
        m_network->SetQORconnected(config.FieldByName(QStringLiteral("Netwrk_Active"))->AsBoolean());
    } catch (const std::exception &failure) {
        // The program goes on with what was set before the failure, but the game master can find out why
        // the network is not as saved.
        WriteDebugLog(QStringLiteral("Network start-up failed: %1").arg(QString::fromUtf8(failure.what())));
    }
}

// Creates the network on first use, then shows and raises its window.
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
    // The tick as the game master left it: the server state itself is false whenever the program is off-line.
    config.FieldByName(QStringLiteral("Netwrk_Server"))->SetAsBoolean(m_network->engine()->serverChecked());
    config.FieldByName(QStringLiteral("Netwrk_Address"))->SetAsString(m_network->GetQORserver());
    config.FieldByName(QStringLiteral("Netwrk_Port"))->SetAsInteger(m_network->GetQORport());
    // The campaign's config record keeps the connection fields; this machine's settings file keeps
    // the passphrase hash, the machine name and the script switch.
    SettingsStore settings(SettingsStore::filePathIn(dmDb->ProgramFolder()));
    settings.setValue(networkPassphraseKey, m_network->GetQORpassphraseHash());
    settings.setValue(networkThisMachineKey, m_network->GetQORthisMachine());
    settings.setValue(networkScriptCommandsKey, m_networkWindow->EvaluationAllowed());
    // Only a failed write of the settings file is reported; the config fields are left in the
    // record.
    if (!settings.sync())
        Dialogs::notice(QStringLiteral("The network settings could not be saved: ") + settings.errorString());
}

// --- Views and links ---

void TformMain::chkAdvCurrentClick()
{
    // The screen's adventure source shows only the current adventure or all of them, as
    // currentAdventureOnly says.
    if (!dmAccessDb)
        return;
    TDataSource *source = currentAdventureOnly ? dmAccessDb->dsAdventureCurr : dmAccessDb->dsAdventure;
    dmAccessDb->dsScrAdventure->SetDataSet(source->DataSet());
}

void TformMain::cmbBeingViewChange()
{
    if (manager)
        manager->SetCreatureListViewAsChosen();
}

void TformMain::defaultURLClick(const QString &url)
{
    if (manager)
        manager->FollowLink(url);
}

// --- Core actions ---

QStringList TformMain::RebuildCoreActionMenu()
{
    // Both views are cleared and every record's links to them reset first, so no record points at
    // a deleted item.
    treeCoreActions->clear();
    popupAction->clear();
    std::vector<CoreAction> &records = CoreActions::Program().Records();
    for (CoreAction &record : records) {
        record.menuItem = nullptr;
        record.treeNode = nullptr;
    }
    // Arrange calls back once per record with its index and its parent's, negative for a top-level
    // record. The callback needs each parent placed before its children, since it uses the
    // parent's menu item and tree node.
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
        // The record id rides on the menu item and the tree node; menuActionClick runs the core
        // action by it.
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

// The flag is set only for this call, so FormCloseQuery skips its question; the result says
// whether the window closed.
bool TformMain::CloseWithoutAsking()
{
    m_closeWithoutAsking = true;
    const bool closed = close();
    m_closeWithoutAsking = false;
    return closed;
}

void TformMain::EditPersonalInfo(bool onlyWhenNeeded)
{
    PersonalInfoCommand command(WorkingDir());
    // Only when needed runs the test; otherwise the full personal info editor opens.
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
    executeOrReport(QStringLiteral("PrefHelp"));
}

void TformMain::KnowledgeBase1Click()
{
    ScreenService::ShowOrReport(
        QStringLiteral("TformEncyclopaedia"), QStringLiteral("Campaign Encyclopaedia"));
}

void TformMain::DatabaseTree1Click()
{
    if (!ShowGameExplorer())
        ScreenService::ReportNotAccessible(QStringLiteral("Game Explorer"));
}

void TformMain::RebuildDatabase1Click()
{
    if (!manager || !Confirm(QStringLiteral("Rebuild the database?")))
        return;
    // mainInit(true) rebuilds; the adventure list is refreshed whatever the outcome.
    const bool done = manager->mainInit(true);
    // The rebuild closed every table of the database; the Adv list is the window's own, not the modules'.
    if (m_adventures)
        m_adventures->Refresh();
    // A failure has been reported by the opening itself.
    if (done)
        Dialogs::notice(QStringLiteral("The database has been rebuilt."));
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
    // The monitor pops up floating with a warning; from the menu it opens docked.
    ScreenService::ShowScreen(QStringLiteral("TformResourceMon"), true, true);
}

// --- Operations other screens call ---

void TformMain::butFirstRoundClick()
{
    if (MainOperations::FirstRoundPossible())
        MainOperations::FirstRound();
}

void TformMain::butStartRoundClick()
{
    MainOperations::NextRound();
}

void TformMain::ActionNextCreature()
{
    MainOperations::NextCreature();
}

void TformMain::Initial1Click()
{
    butFirstRoundClick();
}

void TformMain::Next1Click()
{
    butStartRoundClick();
}

void TformMain::NextCreature1Click()
{
    ActionNextCreature();
}

void TformMain::UpdateInitiative(bool reRoll)
{
    MainOperations::UpdateInitiative(reRoll);
}

void TformMain::UpdateInitiativeDefault()
{
    UpdateInitiative(reRollInitiative);
}

void TformMain::ReopenBeingsView()
{
    MainOperations::ReopenCreatureList();
}

void TformMain::ShowCreatureConditions()
{
    ScreenService::ShowOrReport(QStringLiteral("TfrmCreatureConditions"), QStringLiteral("Conditions"), true);
}

void TformMain::TableHook(TDataSet *, const QString &) { }

void TformMain::ExecuteCoreAction(const CoreAction &action)
{
    MainOperations::ExecuteCoreAction(action);
}

void TformMain::butActionExecuteClick()
{
    MainOperations::StartCreatureAction();
}

void TformMain::butActionSelectMouseDown()
{
    ExecuteCommand(QStringLiteral("SelectAction"));
}

void TformMain::butActionTargetClick()
{
    ScreenService::ShowOrReport(QStringLiteral("TformTarget"), QStringLiteral("Select Target"), true);
}

namespace {

// Only the navigator's Insert button acts: it opens a record selector of that kind over the
// target. Other buttons and a missing target are ignored.
void selectRecords(
    TNavigateBtn button, RecordSelector::Kind kind, TDataSet *target, const QString &spellClass = QString())
{
    if (button != TNavigateBtn::nbInsert || !target)
        return;
    RecordSelector selector(kind, target, spellClass);
    selector.Execute();
}

void selectItems(TNavigateBtn button, TDataSet *target, TDataSet *toCancel)
{
    if (button != TNavigateBtn::nbInsert || !target)
        return;
    // Browse and inactive are left alone; any other state of toCancel is cancelled before the item
    // chooser runs.
    if (toCancel && toCancel->State() != TDataSetState::dsBrowse
        && toCancel->State() != TDataSetState::dsInactive)
        toCancel->Cancel();
    ExecuteItemSelect(target);
}

void showItemEditor(TDataSource *items)
{
    ScreenService::ShowItemEditor(items);
}

} // namespace

void TformMain::navCreatFeatsClick(TNavigateBtn button)
{
    selectRecords(button, RecordSelector::Kind::CreatFeat, dmDb ? dmDb->tabCreat_Feats : nullptr);
}

void TformMain::navCreatSkillsClick(TNavigateBtn button)
{
    selectRecords(button, RecordSelector::Kind::CreatSkill, dmDb ? dmDb->tabCreat_Skills : nullptr);
}

void TformMain::navCreatureClassesClick(TNavigateBtn button)
{
    selectRecords(button, RecordSelector::Kind::CreatClass, dmDb ? dmDb->tabCharClasses : nullptr);
}

void TformMain::DBNavigator24Click(TNavigateBtn button)
{
    if (!dbCreature)
        return;
    TTable *spellClass = dbCreature->tabCreatSpellClass;
    // Known spells are chosen for the class of the current spell-class row; with that table closed
    // or empty the class is empty.
    const QString classId = spellClass->Active() && !spellClass->IsEmpty()
        ? spellClass->FieldByName(QStringLiteral("Class_ID"))->AsString()
        : QString();
    selectRecords(button, RecordSelector::Kind::KnownSpell, dbCreature->tabSpellsKnown, classId);
}

void TformMain::DBNavigator26Click(TNavigateBtn button)
{
    selectRecords(
        button, RecordSelector::Kind::SpellClass, dbCreature ? dbCreature->tabCreatSpellClass : nullptr);
}

void TformMain::DBNavigator29Click(TNavigateBtn button)
{
    selectRecords(button, RecordSelector::Kind::ClassSkill, dmDb ? dmDb->tabClassSkills : nullptr);
}

void TformMain::DBNavigator30Click(TNavigateBtn button)
{
    selectRecords(button, RecordSelector::Kind::ClassFeat, dmDb ? dmDb->tabClassFeats : nullptr);
}

void TformMain::DBNavigator31Click(TNavigateBtn button)
{
    selectRecords(button, RecordSelector::Kind::RaceSkill, dmDb ? dmDb->tabRaceSkills : nullptr);
}

void TformMain::DBNavigator10Click(TNavigateBtn button)
{
    selectRecords(button, RecordSelector::Kind::RaceFeat, dbCreature ? dbCreature->tabRaceFeats : nullptr);
}

void TformMain::navCreatureItemsClick(TNavigateBtn button)
{
    // The item instance table is both the target and the table whose pending edit is cancelled.
    selectItems(button, dmDb ? dmDb->tabItemInst : nullptr, dmDb ? dmDb->tabItemInst : nullptr);
}

void TformMain::DBNavigator40Click(TNavigateBtn button)
{
    selectItems(button, dmAccessDb ? dmAccessDb->dsRaceItems->DataSet() : nullptr,
        dmDb ? dmDb->tabItemInst : nullptr);
}

void TformMain::navMapLocDetailsClick(TNavigateBtn button)
{
    selectItems(button, dmDb ? dmDb->tabMapItems : nullptr, nullptr);
}

void TformMain::SelectSubRace()
{
    // Needs the shared list dialog and a current race row.
    if (!formListSelect || !dmDb || !dmAccessDb || !dmDb->tabRace->Active() || dmDb->tabRace->IsEmpty())
        return;
    formListSelect->list->clear();
    const QString subRaces = dmDb->tabRace->FieldByName(QStringLiteral("SubRaces"))->AsString();
    // The race's SubRaces memo gives one choice per line, with either line ending.
    QStringList lines = subRaces.split(QRegularExpression(QStringLiteral("\r?\n")));
    // A memo's closing line break ends its last line; it starts no empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    formListSelect->list->addItems(lines);
    // Cancel, no current item or a row below 0 leaves the creature unchanged.
    if (formListSelect->Execute() != DialogResult::Ok || !formListSelect->list->currentItem()
        || formListSelect->list->currentRow() < 0)
        return;
    TDataSet *being = dmAccessDb->dsBeing->DataSet();
    if (!being || !being->Active() || being->IsEmpty())
        return;
    // A record already in insert or edit is used as it is; the SubRace value is set in the edit
    // buffer and not posted here.
    if (being->State() == TDataSetState::dsBrowse)
        being->Edit();
    being->FieldByName(QStringLiteral("SubRace"))->SetAsString(formListSelect->list->currentItem()->text());
}

void TformMain::DBNavigator3BeforeAction(TNavigateBtn button)
{
    if (button == TNavigateBtn::nbInsert && dmDb)
        MainOperations::PrepareCreatureCopy(*dmDb);
}

void TformMain::RefreshChangedAbilities()
{
    // The creature sheet installs its redraw while it exists.
    if (dmDb && dmDb->Creatures().refreshChangedAbilities)
        dmDb->Creatures().refreshChangedAbilities();
}

// --- Screens and windows ---

void TformMain::butBattleMapClick()
{
    MainCommands::StartBattleMap(
        ScreenService::ShowOrReport(QStringLiteral("TformMap"), QStringLiteral("BattleMap"), true));
}

void TformMain::BattleMap1Click()
{
    butBattleMapClick();
}

void TformMain::Button2Click()
{
    // 0 when there is no database module; read before the map is shown.
    const int creature = dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
    QWidget *map = ScreenService::ShowOrReport(QStringLiteral("TformMap"), QStringLiteral("BattleMap"), true);
    if (!map)
        return;
    EncounterServices::BattleMapScreen *battleMap = EncounterServices::BattleMap();
    if (battleMap)
        battleMap->ShowCreatures();
    butBattleMapClick();
    if (battleMap)
        battleMap->CentreOnCreature(creature);
}

void TformMain::Button3Click()
{
    ScreenService::ShowOrReport(QStringLiteral("TformCreatureList"), QStringLiteral("Creature List"), true);
}

void TformMain::Button4Click()
{
    ShowCreatureConditions();
}

void TformMain::menuVwCondClick()
{
    ShowCreatureConditions();
}

void TformMain::Button16Click()
{
    // The summary is updated only when the shown screen is a conditions screen.
    if (CreatureServices::ConditionsScreen *conditions = CreatureServices::AsConditions(
            ScreenService::ShowOrReport(QStringLiteral("TfrmCreatureConditions"), QStringLiteral("Conditions"))))
        conditions->UpdateSummary();
}

void TformMain::Button23Click()
{
    showItemEditor(dmDb ? dmDb->dsItemInst : nullptr);
}

void TformMain::butMapLocDetailsClick()
{
    showItemEditor(dmAccessDb ? dmAccessDb->dsRepMapItems : nullptr);
}

void TformMain::butRaceItemDetailClick()
{
    showItemEditor(dmAccessDb ? dmAccessDb->dsRaceItems : nullptr);
}

void TformMain::butConfigDbCreaturesClick()
{
    if (!ScreenService::ActivateScreen(QStringLiteral("TformCreatureFields")))
        ScreenService::ReportNotAccessible(QStringLiteral("Creature Fields"), "TformCreatureFields");
}

void TformMain::butMapCalibrateClick()
{
    QWidget *shown
        = ScreenService::ShowOrReport(QStringLiteral("TformMapCalibrate"), QStringLiteral("Map Calibration"));
    // Execute runs only when the shown screen is a calibration screen.
    if (auto *calibrate = dynamic_cast<CampaignServices::MapCalibrateScreen *>(shown))
        calibrate->Execute();
}

void TformMain::butLevelUpClick()
{
    ScreenService::ShowOrReport(QStringLiteral("TformLevelUp"), QStringLiteral("Level Up"), true);
}

void TformMain::butExprCalcClick()
{
    ScreenService::ShowOrReport(QStringLiteral("TformExpression"), QStringLiteral("Expression"), true);
}

void TformMain::butCloseClick()
{
    close();
}

void TformMain::butMainRollerClick()
{
    executeOrReport(QStringLiteral("PrefDice"));
}

void TformMain::VantoGenerators1Click()
{
    executeOrReport(QStringLiteral("CreatAddVanto"));
}

void TformMain::THEGUIDE1Click()
{
    executeOrReport(QStringLiteral("Guide"));
}

void TformMain::Reports1Click()
{
    executeOrReport(QStringLiteral("ReportsShow"));
}

void TformMain::Button24Click()
{
    ShowDbDefinitions();
}

void TformMain::tabBeingsSpellsHide()
{
    // Deleted through the event loop rather than at once.
    if (QWidget *spells = ScreenService::LiveScreen(QStringLiteral("TformCreatPowers")))
        spells->deleteLater();
}

void TformMain::tabBeingShow()
{
    ScreenService::ShowScreen(QStringLiteral("TformCreatureList"), false, true);
}

void TformMain::tbStdClose(QORtoolbar *toolbar)
{
    // Another form is closed; a toolbar on the main window's current tab hides that tab instead.
    QWidget *form = toolbar ? (toolbar->form() ? toolbar->form() : toolbar->window()) : nullptr;
    if (form && form != this) {
        form->close();
        return;
    }
    if (toolbar && pageMain->currentIndex() >= 0 && pageMain->currentWidget()->isAncestorOf(toolbar))
        pageMain->setTabVisible(pageMain->currentIndex(), false);
}

bool TformMain::EditModifiersOf(const QString &handlerName)
{
    // Each entry ties a handler name to a title, a data source member of the access module and the
    // fields with the expression and description. A known name returns true even without a manager
    // or module, so false means only that the name is none of these.
    struct Editor
    {
        const char *handler;
        const char *title;
        // A pointer to member, applied to dmAccessDb with ->*.
        TDataSource *TdmAccessDb::*source;
        const char *expression;
        const char *description;
    };
    static const Editor editors[] = {
        { "butModifiersClick", "Conditions", &TdmAccessDb::dsConditions, "Expr2", "Desc" },
        { "Button28Click", "Item", &TdmAccessDb::dsItems, "Vars", "Desc" },
        { "Button29Click", "Feats", &TdmAccessDb::dsFeats, "Expression", "Benefit" },
        { "Button30Click", "Class Features", &TdmAccessDb::dsClassFeatures, "Expression", "Desc" },
        { "Button31Click", "Items", &TdmAccessDb::dsItemInst, "Vars", "Desc" },
        { "Button32Click", "Racial Ability", &TdmAccessDb::dsRaceAb, "Expr", "Desc" },
        { "Button34Click", "Creature", &TdmAccessDb::dsBeing, "Vars", "Desc" },
        { "Button35Click", "Race", &TdmAccessDb::dsRace, "Expr", "Desc" },
        { "butRaceItemModClick", "Items", &TdmAccessDb::dsRaceItems, "Vars", "Desc" },
        { "butCreatTempModClick", "RACE_TMPLT", &TdmAccessDb::dsRaceTemplate, "Expr", "Desc" },
    };
    for (const Editor &editor : editors) {
        if (handlerName != QLatin1String(editor.handler))
            continue;
        if (manager && dmAccessDb)
            manager->EditModifiers(QLatin1String(editor.title), dmAccessDb->*editor.source,
                QStringLiteral("Name"), QLatin1String(editor.expression), QLatin1String(editor.description));
        return true;
    }
    return false;
}

// --- Record upkeep ---

void TformMain::Group1Click()
{
    AppendGroup();
}

void TformMain::butDbMapLoadClick()
{
    TTable *maps = dmDb ? dmDb->tabMaps : nullptr;
    // Needs a current map row.
    if (!maps || !maps->Active() || maps->IsEmpty())
        return;
    const QString file = PictureOpenDialog::Choose(this);
    if (file.isEmpty())
        return;
    // Any picture that decodes is stored as the map's picture; anything else is refused and changes nothing.
    // A failed post is reported by the guard rather than escaping the click.
    QString refusal;
    if (!DataSetAction::run([&] { refusal = MapRecord::SetPicture(*maps, MapPicture::FromFile(file)); }))
        return;
    if (!refusal.isEmpty())
        Dialogs::warning(refusal);
}

void TformMain::butGroupColorClick()
{
    TTable *groups = dmDb ? dmDb->tabGroup : nullptr;
    if (!groups || !groups->Active() || groups->IsEmpty())
        return;
    // Stored as the original kept colours: red in the low byte, blue in the high one.
    const int stored = groups->FieldByName(QStringLiteral("Color"))->AsInteger();
    // For example a stored 0x123456 gives red 0x56, green 0x34 and blue 0x12; the write below
    // packs the chosen colour back the same way.
    const QColor initial(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
    QColor chosen;
    const DialogRequest request { DialogKind::Window, QStringLiteral("Color"), QStringLiteral("dlgColor"),
        initial.name() };
    // An intercepting hook answers in place of the dialog when it returns one; its text is read as
    // a colour name, and anything but Ok leaves chosen invalid.
    if (const auto answer = DialogHook::intercept(request)) {
        if (answer->result == DialogResult::Ok)
            chosen = QColor(answer->input.value_or(initial.name()));
    } else {
        chosen = QColorDialog::getColor(initial, this, QStringLiteral("Color"));
    }
    // A cancelled dialog gives an invalid colour and changes nothing.
    if (!chosen.isValid())
        return;
    DbEnsureEditable editable(groups);
    groups->FieldByName(QStringLiteral("Color"))
        ->SetAsInteger(chosen.red() | chosen.green() << 8 | chosen.blue() << 16);
}

void TformMain::DBLookupComboBox9Click()
{
    if (!manager || !dmDb || dmDb->tabGroup->IsEmpty())
        return;
    // Moves the current group to its MapID within the current adventure named in config.
    manager->MoveGroupToMap(-1, -1, dmDb->tabGroup->FieldByName(QStringLiteral("MapID"))->AsInteger(),
        dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger());
}

void TformMain::chkBeingViewColorsClick()
{
    if (CreatureServices::CreatureListScreen *list = CreatureServices::CreatureList())
        list->RepaintRows();
}

void TformMain::HelpClick(QAction *button)
{
    // The item's text is taken as a page path under the working folder.
    if (button && !ShowBrowser(QDir(WorkingDir()).filePath(button->text())))
        ScreenService::ReportNotAccessible(QStringLiteral("Help"));
}

void TformMain::Wizard1Click()
{
    if (dmAccessDb && dmAccessDb->dsBeing->DataSet())
        dmAccessDb->dsBeing->DataSet()->Append();
}

void TformMain::Button27Click()
{
    if (dmDb && dmDb->tabBeing->Active() && !dmDb->tabBeing->IsEmpty())
        Dialogs::information(dmDb->tabBeing->FieldByName(QStringLiteral("SpellSummary"))->AsString());
}

void TformMain::butConfigProxySaveClick()
{
    // Posts only while the config record is being edited.
    if (dmDb && dmDb->tabConfig->State() == TDataSetState::dsEdit)
        dmDb->tabConfig->Post();
}

void TformMain::butCharReRollClick()
{
    if (manager)
        manager->RollAbilities(1, 0);
}

void TformMain::butUpdateSkillListClick()
{
    GameRecords::UpdateSkillAllow();
}

void TformMain::Button5Click()
{
    if (manager)
        manager->UpdateSpellLevels();
}

void TformMain::butStatusUpdateClick()
{
    // Recalculates only the current creature.
    if (dmDb)
        RecalcQueue::Program().Recalculate(dmDb->Creatures().CurrentCreatureId());
}

void TformMain::Button33Click()
{
    if (dmDb)
        // A catalogue line "X=" sets the instance's X to nothing, which removes it.
        CampaignMaintenance::CopyItemTypeVarsToInstances(*dmDb, { .emptyValueRemoves = true });
}

void TformMain::butItemVarsSaveClick()
{
    // The save runs inside DataSetAction::run, as the race variables below do.
    if (itemVariables)
        DataSetAction::run([] { itemVariables->Save(); });
}

void TformMain::butRaceVarsEditClick()
{
    if (raceVariables)
        DataSetAction::run([] { raceVariables->Save(); });
}

void TformMain::butConfigCampaignSelectionClick()
{
    if (dmDb)
        CampaignMaintenance::AskAndRestrictToSourcesInUse(*dmDb, false);
}

void TformMain::Button25Click()
{
    if (!dmDb || !dmAccessDb)
        return;
    // Designated initialisers name the four data sets, with RaceAttacks.txt in the working folder
    // as the file.
    RaceAttackConversion::Convert({ .races = dmDb->tabRace,
                                      .raceItems = dmAccessDb->dsRaceItems->DataSet(),
                                      .attacks = dmAccessDb->dsRaceAttacks->DataSet(),
                                      .weapons = dmAccessDb->dsRaceAttackWeapons->DataSet() },
        QDir(WorkingDir()).filePath(QStringLiteral("RaceAttacks.txt")));
}
