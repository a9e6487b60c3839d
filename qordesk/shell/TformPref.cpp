/*
 * Edits and chooses the profile files of one folder and the start-up choice kept beside them, all
 * read and written through PreferenceFiles. Two names drive it: m_currentName is the profile the
 * window shows and saves, and m_inUseName is the one last loaded, whose options MainOptions reads
 * and writes through hooks this window installs. Taking a profile runs cmbPrefChange (read into
 * the lists), loadSelected (make it the one in use) and ApplyProfile; selectProfile also writes
 * the choice and closes. One instance lives in formPref from Instance until the application quits,
 * and Start shows it at start-up.
 */
#include "qordesk/shell/TformPref.h"

#include "platform/sys/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/MainOptions.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformMessage.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/TFEGXOutlookBar.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// QPointer turns null once the dialog is deleted at quit, so Existing then gives null.
QPointer<TformPref> formPref;

// Row order in the check lists follows these lists; ApplyProfile finds "Action" by its index here,
// and keepOption builds its unticked profile from them.
const QStringList toolbarNames { "Creatures", "Action", "Adventure", "Maps", "Items", "Groups", "Reports",
    "Players", "Maintenance", "Miscellaneous" };
const QStringList optionNames { "Use In-Game", "Use Adventures", "Use Maps", "Use Groups",
    "Show Creature List", "Show Creature Screen", "Show Adventure Screen", "Show Maps Screen",
    "Show BattleMap", "Show Encounter Screen", "Show Race Screen", "Creature List - Float",
    "Creature List - Stay On Top", "Save Window Positions", "Auto Undock", "Core Rules Editing" };
// Starting view names; cmbPrefChange replaces them with the creature list options' names when that
// screen exists.
const QStringList viewNames { "Current Map", "Current Adventure", "Active Groups", "Group", "Race", "All",
    "In Encounter" };

QListWidget *checkList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

QList<PreferenceFiles::Item> itemsOf(const QListWidget *list)
{
    QList<PreferenceFiles::Item> items;
    for (int row = 0; row < list->count(); ++row)
        items.append({ list->item(row)->text(), list->item(row)->checkState() == Qt::Checked });
    return items;
}

void showItems(QListWidget *list, const QList<PreferenceFiles::Item> &items)
{
    // Items are paired by position, not by name: extra rows keep their tick and extra items are
    // ignored. Fixed names, on or off, show their stored tick but cannot be changed; all others
    // are made editable again.
    for (int row = 0; row < list->count() && row < items.size(); ++row) {
        QListWidgetItem *item = list->item(row);
        item->setCheckState(items.at(row).ticked ? Qt::Checked : Qt::Unchecked);
        const bool fixed
            = PreferenceFiles::IsFixedOff(item->text()) || PreferenceFiles::IsFixedOn(item->text());
        item->setFlags(fixed ? item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable)
                             : item->flags() | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
}


} // namespace

TformPref *TformPref::Existing()
{
    return formPref;
}

// folder counts only on the first call; later calls return the existing window. deleteLater at
// quit ends it, and the QPointer then forgets it.
TformPref *TformPref::Instance(const QString &folder)
{
    if (!formPref) {
        formPref = new TformPref(folder);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, formPref, &QObject::deleteLater);
    }
    return formPref;
}

TformPref::TformPref(const QString &folder, QWidget *parent)
    : QDialog(parent)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("formPref"));
    setWindowTitle(QStringLiteral("Veldrakon - Preferences"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    toolbar = new QORtoolbar(this);
    toolbar->addButton(QStringLiteral("Close"));
    toolbar->addButton(QStringLiteral("Help:tutorial/MntPref.html"));
    QAction *configure = toolbar->addAction(QStringLiteral("Configure"));
    configure->setObjectName(QStringLiteral("ToolButton44"));
    configure->setToolTip(QStringLiteral("Change the profile, or make your own"));
    connect(configure, &QAction::triggered, this, &TformPref::ToolButton44Click);
    layout->addWidget(toolbar);

    auto *top = new QGridLayout;
    cmbPref = new QListWidget(this);
    cmbPref->setObjectName(QStringLiteral("cmbPref"));
    cmbPref->setMaximumHeight(110);
    top->addWidget(new QLabel(QStringLiteral("Profiles"), this), 0, 0);
    top->addWidget(cmbPref, 1, 0, 3, 1);
    edPref = new QLineEdit(this);
    edPref->setObjectName(QStringLiteral("edPref"));
    edPref->setReadOnly(true);
    QFont bold = edPref->font();
    bold.setBold(true);
    edPref->setFont(bold);
    top->addWidget(edPref, 0, 1);
    butSelect = button(this, "butSelect", QStringLiteral("Select Profile"));
    butSelect->setDefault(true);
    top->addWidget(butSelect, 1, 1);
    chkShowGuide = new QCheckBox(QStringLiteral("Show the Guide"), this);
    chkShowGuide->setObjectName(QStringLiteral("chkShowGuide"));
    chkShowGuide->setChecked(true);
    chkRememberSelected = new QCheckBox(QStringLiteral("Remember selected Preference next startup"), this);
    chkRememberSelected->setObjectName(QStringLiteral("chkRememberSelected"));
    chkRememberSelected->setChecked(true);
    chkEveryStartup = new QCheckBox(QStringLiteral("Show this window every startup"), this);
    chkEveryStartup->setObjectName(QStringLiteral("chkEveryStartup"));
    chkEveryStartup->setChecked(true);
    top->addWidget(chkShowGuide, 2, 1);
    top->addWidget(chkRememberSelected, 3, 1);
    top->addWidget(chkEveryStartup, 4, 1);
    auto *style = new QGroupBox(QStringLiteral("Main button Style"), this);
    style->setObjectName(QStringLiteral("grpOutlookBox"));
    auto *styleLayout = new QHBoxLayout(style);
    grpOutlook = new QButtonGroup(this);
    grpOutlook->setObjectName(QStringLiteral("grpOutlook"));
    const QStringList styles { QStringLiteral("Outlook"), QStringLiteral("Toolbar") };
    // Button ids are the style numbers, 0 for Outlook and 1 for Toolbar; checkedId gives -1 while
    // neither is chosen.
    for (int index = 0; index < styles.size(); ++index) {
        auto *radio = new QRadioButton(styles.at(index), style);
        grpOutlook->addButton(radio, index);
        styleLayout->addWidget(radio);
    }
    top->addWidget(style, 4, 0);
    chkConfigure = new QCheckBox(QStringLiteral("Configure"), this);
    chkConfigure->setObjectName(QStringLiteral("chkConfigure"));
    top->addWidget(chkConfigure, 5, 0);
    layout->addLayout(top);

    panConfig = new QWidget(this);
    panConfig->setObjectName(QStringLiteral("panConfig"));
    auto *config = new QGridLayout(panConfig);
    config->setContentsMargins(0, 0, 0, 0);
    config->addWidget(new QLabel(QStringLiteral("Main Toolbar Use"), panConfig), 0, 0);
    lstToolbar = checkList(panConfig, "lstToolbar", toolbarNames);
    config->addWidget(lstToolbar, 1, 0);
    config->addWidget(new QLabel(QStringLiteral("Main Options"), panConfig), 0, 1);
    lstMain = checkList(panConfig, "lstMain", optionNames);
    config->addWidget(lstMain, 1, 1);
    config->addWidget(new QLabel(QStringLiteral("Description"), panConfig), 0, 2);
    memoDesc = new QPlainTextEdit(panConfig);
    memoDesc->setObjectName(QStringLiteral("memoDesc"));
    config->addWidget(memoDesc, 1, 2);
    auto *viewRow = new QHBoxLayout;
    viewRow->addWidget(new QLabel(QStringLiteral("Creature List"), panConfig));
    cmbBeingView = new QComboBox(panConfig);
    cmbBeingView->setObjectName(QStringLiteral("cmbBeingView"));
    cmbBeingView->addItems(viewNames);
    // -1 leaves no view chosen, which profileFromWindow saves as no view.
    cmbBeingView->setCurrentIndex(-1);
    viewRow->addWidget(cmbBeingView, 1);
    config->addLayout(viewRow, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    butLoadSelected = button(panConfig, "butLoadSelected", QStringLiteral("Load Selected"));
    butSave = button(panConfig, "butSave", QStringLiteral("Save"));
    butSaveAs = button(panConfig, "butSaveAs", QStringLiteral("Save As"));
    butDelete = button(panConfig, "butDelete", QStringLiteral("Delete"));
    butRefresh = button(panConfig, "butRefresh", QStringLiteral("Refresh List"));
    for (QPushButton *each : { butLoadSelected, butSave, butSaveAs, butDelete, butRefresh })
        buttons->addWidget(each);
    config->addLayout(buttons, 3, 0, 1, 3);
    layout->addWidget(panConfig, 1);

    connect(butSelect, &QPushButton::clicked, this, &TformPref::butSelectClick);
    connect(butLoadSelected, &QPushButton::clicked, this, &TformPref::butLoadSelectedClick);
    connect(butSave, &QPushButton::clicked, this, &TformPref::butSaveClick);
    connect(butSaveAs, &QPushButton::clicked, this, &TformPref::butSaveAsClick);
    connect(butDelete, &QPushButton::clicked, this, &TformPref::butDeleteClick);
    connect(butRefresh, &QPushButton::clicked, this, &TformPref::butRefreshClick);
    connect(cmbPref, &QListWidget::itemClicked, this, &TformPref::cmbPrefChange);
    // itemChanged fires for changes made in code too, which is why code that ticks lstMain blocks
    // its signals.
    connect(lstMain, &QListWidget::itemChanged, this, &TformPref::lstMainClickCheck);
    connect(grpOutlook, &QButtonGroup::idClicked, this, &TformPref::grpOutlookChosen);
    connect(chkConfigure, &QCheckBox::clicked, this, &TformPref::chkConfigureClick);
    connect(chkShowGuide, &QCheckBox::clicked, this, &TformPref::chkShowGuideClick);

    // From here on MainOptions reads and keeps options in the profile in use through this window;
    // the destructor takes the hooks away.
    MainOptions::Install({ [this](const QString &option) { return storedOption(option); },
        [this](const QString &option, bool ticked) { keepOption(option, ticked); } });

    // Start-up: the choice of "qor.cfg", the chosen profile loaded and applied.
    m_currentName = QStringLiteral("Standard");
    // Without the file the defaults stay: "Standard", all three boxes ticked and no style chosen.
    if (const std::optional<PreferenceFiles::Choice> choice = PreferenceFiles::ReadChoice(m_folder)) {
        chkRememberSelected->setChecked(choice->rememberSelected);
        chkEveryStartup->setChecked(choice->everyStartup);
        chkShowGuide->setChecked(choice->showGuide);
        m_currentName = choice->selected;
        if (QAbstractButton *chosen = grpOutlook->button(choice->toolbarType))
            chosen->setChecked(true);
    }
    // The profile list is still empty here, so cmbPrefChange keeps the name from the choice, and
    // that profile is loaded and applied.
    butLoadSelectedClick();
    grpOutlookClick();
    // Filling the list selects the current name when a file of that name exists. chkConfigureClick
    // then hides the unticked configuration panel, and cmbPrefChange reads the profile again with
    // the list in step.
    butRefreshClick();
    chkConfigureClick();
    cmbPrefChange();
}

TformPref::~TformPref()
{
    MainOptions::Uninstall();
}

QString TformPref::inUsePath() const
{
    // A name that is not a valid profile name gives an empty path, and keepOption refuses to store
    // into it.
    return PreferenceFiles::ValidProfileName(m_inUseName) ? PreferenceFiles::ProfilePath(m_folder, m_inUseName)
                                                         : QString();
}

std::optional<bool> TformPref::storedOption(const QString &option) const
{
    return PreferenceFiles::StoredOption(inUsePath(), option);
}

void TformPref::keepOption(const QString &option, bool ticked)
{
    QList<PreferenceFiles::Item> toolbars;
    for (const QString &name : toolbarNames)
        toolbars.append({ name, false });
    QList<PreferenceFiles::Item> options;
    for (const QString &name : optionNames)
        options.append({ name, false });
    // Every known toolbar and option name, all unticked, goes to KeepOption along with the change.
    // A failure, or having no profile in use, shows an error and changes nothing else.
    if (inUsePath().isEmpty()
        || !PreferenceFiles::KeepOption(inUsePath(), { toolbars, options, QString(), {} }, option, ticked)) {
        Dialogs::error(QStringLiteral("The profile \"%1\" could not be saved.").arg(m_inUseName));
        return;
    }
    // The option may have written the profile's file first: the list shows it at once.
    if (cmbPref->findItems(m_inUseName, Qt::MatchFixedString).isEmpty())
        butRefreshClick();
    // The window shows the profile in use: its box follows.
    if (m_currentName.compare(m_inUseName, Qt::CaseInsensitive) != 0)
        return;
    const QList<QListWidgetItem *> items = lstMain->findItems(option, Qt::MatchExactly);
    // Blocked so the tick set here does not fire itemChanged into lstMainClickCheck.
    const QSignalBlocker blocker(lstMain);
    for (QListWidgetItem *item : items)
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QString TformPref::selectedName() const
{
    const QListWidgetItem *item = cmbPref->currentItem();
    // An item that is current but not selected, as after the list is rebuilt, counts as no choice
    // and gives an empty name.
    return item && item->isSelected() ? item->text() : QString();
}

void TformPref::cmbPrefChange()
{
    // With nothing selected, the name shown before stays.
    if (!selectedName().isEmpty())
        m_currentName = selectedName();
    edPref->setText(m_currentName);
    // When the creature list options screen is absent, the combo keeps its items and current view.
    if (CreatureServices::ListOptionsScreen *options = CreatureServices::ListOptions()) {
        cmbBeingView->clear();
        cmbBeingView->addItems(options->ViewNames());
        // New items choose no view: a profile without one writes none.
        cmbBeingView->setCurrentIndex(-1);
    }
    // The window's present ticks are the starting profile; ReadProfile receives the path and
    // reports whether a file was read.
    PreferenceFiles::Profile profile { itemsOf(lstToolbar), itemsOf(lstMain), QString(), {} };
    // A name that cannot be a file of the folder reads as a profile not saved yet.
    const QString path = PreferenceFiles::ValidProfileName(m_currentName)
        ? PreferenceFiles::ProfilePath(m_folder, m_currentName)
        : QString();
    showProfile(profile, PreferenceFiles::ReadProfile(path, profile));
}

void TformPref::showProfile(const PreferenceFiles::Profile &profile, bool fileFound)
{
    const QSignalBlocker blocker(lstMain);
    showItems(lstToolbar, profile.toolbars);
    showItems(lstMain, profile.options);
    memoDesc->setPlainText(profile.description.join(u'\n'));
    // Only a read file sets the view: the last case-insensitive match wins, and no match leaves
    // none chosen. Without a file the view stays as cleared above, or as it was.
    if (fileFound) {
        int index = -1;
        for (int i = 0; i < cmbBeingView->count(); ++i) {
            if (cmbBeingView->itemText(i).compare(profile.creatureListBy, Qt::CaseInsensitive) == 0)
                index = i;
        }
        cmbBeingView->setCurrentIndex(index);
    }
    // Save needs a profile picked in the list.
    butSave->setEnabled(!selectedName().isEmpty());
}

PreferenceFiles::Profile TformPref::profileFromWindow() const
{
    PreferenceFiles::Profile profile { itemsOf(lstToolbar), itemsOf(lstMain), cmbBeingView->currentText(),
        {} };
    // No view chosen saves as an empty name.
    if (cmbBeingView->currentIndex() < 0)
        profile.creatureListBy.clear();
    const QString text = memoDesc->toPlainText();
    // An empty text saves no description lines rather than one empty line.
    if (!text.isEmpty())
        profile.description = text.split(u'\n');
    return profile;
}

void TformPref::butLoadSelectedClick()
{
    loadSelected(true);
}

// The order matters: the window reads the shown profile first, and only then does it become the
// profile in use, so options the creature list reads through MainOptions come from it.
void TformPref::loadSelected(bool apply)
{
    cmbPrefChange();
    m_inUseName = m_currentName;
    if (CreatureServices::CreatureListScreen *list = CreatureServices::CreatureList())
        list->FollowMainOptions();
    // A view is passed on only when one is chosen.
    if (CreatureServices::ListOptionsScreen *options = CreatureServices::ListOptions();
        options && cmbBeingView->currentIndex() >= 0)
        options->SetChosenView(cmbBeingView->currentIndex());
    // Named before the profile applies its mode, which puts the mode into the caption.
    if (formMain)
        formMain->setWindowTitle(QStringLiteral("Veldrakon - ") + m_currentName);
    if (apply)
        ApplyProfile();
}

void TformPref::ApplyProfile()
{
    // The Action entry is unticked in the window only. If "Action" were missing, indexOf would
    // give -1 and item(-1) null, skipping the step.
    if (QListWidgetItem *action = lstToolbar->item(toolbarNames.indexOf(QStringLiteral("Action"))))
        action->setCheckState(Qt::Unchecked);
    // Only actions found under these names in a live creature list are unticked.
    if (QObject *list = ProgramFrame::Current().LiveScreen(QStringLiteral("TformCreatureList"))) {
        for (const char *name : { "EncounterStatus1", "PartyStatus1", "showInit", "showInitMod" }) {
            if (auto *item = list->findChild<QAction *>(QLatin1String(name)))
                item->setChecked(false);
        }
    }
    if (formMain)
        formMain->menuModePreparationClick();
}

void TformPref::butSelectClick()
{
    selectProfile(true);
}

void TformPref::selectProfile(bool apply)
{
    loadSelected(apply);
    PreferenceFiles::Choice choice;
    choice.rememberSelected = chkRememberSelected->isChecked();
    choice.everyStartup = chkEveryStartup->isChecked();
    choice.showGuide = chkShowGuide->isChecked();
    // Without a profile picked from the list the name in use is kept.
    choice.selected = selectedName().isEmpty() ? m_currentName : selectedName();
    // No style chosen gives -1, which is stored as 0, the Outlook bar.
    choice.toolbarType = std::max(grpOutlook->checkedId(), 0);
    // With no style chosen the outlook bar is stored: this window and the main window show it now, as the
    // next start will.
    if (QAbstractButton *stored = grpOutlook->button(choice.toolbarType))
        stored->setChecked(true);
    grpOutlookClick();
    storeChoice(choice);
    // Closing runs closeEvent, which may open the guide.
    close();
}

void TformPref::butSaveClick()
{
    // Nothing is written under a name that is not a valid profile name.
    if (!PreferenceFiles::ValidProfileName(m_currentName)) {
        Dialogs::error(QStringLiteral("\"%1\" cannot name a profile: it is a file of the program's folder.")
                           .arg(m_currentName));
        return;
    }
    if (!PreferenceFiles::WriteProfile(
            PreferenceFiles::ProfilePath(m_folder, m_currentName), profileFromWindow()))
        Dialogs::error(QStringLiteral("The profile \"%1\" could not be saved.").arg(m_currentName));
}

void TformPref::butSaveAsClick()
{
    // A cancelled box changes nothing.
    const std::optional<QString> typed = Dialogs::inputText(
        QStringLiteral("Input"), QStringLiteral("Select Preferences Name"), selectedName());
    if (!typed)
        return;
    // Blanks around the name are dropped: "  Mine " becomes "Mine".
    const QString name = typed->trimmed();
    if (!PreferenceFiles::ValidProfileName(name)) {
        Dialogs::error(
            QStringLiteral("\"%1\" cannot name a profile: it is a file of the program's folder.").arg(name));
        return;
    }
    m_currentName = name;
    // An entry with the same name in any case is reused, otherwise a new one is added, and the
    // profile is written at once under the typed name.
    const QList<QListWidgetItem *> same = cmbPref->findItems(name, Qt::MatchFixedString);
    QListWidgetItem *item = same.isEmpty() ? new QListWidgetItem(name, cmbPref) : same.first();
    cmbPref->setCurrentItem(item);
    item->setSelected(true);
    edPref->setText(m_currentName);
    butSave->setEnabled(true);
    butSaveClick();
}

void TformPref::butDeleteClick()
{
    // No or the close box leaves everything as it was.
    if (!Confirm(QStringLiteral("Delete Preference - Are you sure?")))
        return;
    // The file is removed only for a valid name. The list is rebuilt either way, and the removed
    // name stays current but no longer finds an entry to select.
    if (PreferenceFiles::ValidProfileName(m_currentName))
        QFile::remove(PreferenceFiles::ProfilePath(m_folder, m_currentName));
    butRefreshClick();
}

void TformPref::butRefreshClick()
{
    // Clearing drops the selection; the current name is found and selected again when its file
    // still exists.
    cmbPref->clear();
    cmbPref->addItems(PreferenceFiles::ProfileNames(m_folder));
    const QList<QListWidgetItem *> current = cmbPref->findItems(m_currentName, Qt::MatchFixedString);
    if (!current.isEmpty()) {
        cmbPref->setCurrentItem(current.first());
        current.first()->setSelected(true);
    }
}

void TformPref::lstMainClickCheck(QListWidgetItem *item)
{
    // Only fixed-off options react: the tick is taken back and the item locked. Signals are
    // blocked so that unticking it here does not call this again.
    if (!item || !PreferenceFiles::IsFixedOff(item->text()))
        return;
    const QSignalBlocker blocker(lstMain);
    item->setCheckState(Qt::Unchecked);
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
}

void TformPref::grpOutlookClick()
{
    // The outlook bar is the first style; until a style is chosen it stays hidden.
    if (formMain && formMain->outlook)
        formMain->outlook->setVisible(grpOutlook->checkedId() == 0);
}

void TformPref::grpOutlookChosen(int style)
{
    grpOutlookClick();
    // The style is written to the choice file at once, not only on Select Profile.
    keepAtOnce([style](PreferenceFiles::Choice &choice) { choice.toolbarType = style; });
}

void TformPref::chkShowGuideClick()
{
    const bool show = chkShowGuide->isChecked();
    keepAtOnce([show](PreferenceFiles::Choice &choice) { choice.showGuide = show; });
}

void TformPref::keepAtOnce(const std::function<void(PreferenceFiles::Choice &)> &change)
{
    // Kept whether or not a profile is selected after: the next start shows it. The file's other choices
    // stay; without a file they are those of a first start.
    PreferenceFiles::Choice choice;
    // The current name serves only when no choice file exists; a read file replaces the whole
    // choice, its selected name included.
    choice.selected = m_currentName;
    if (const std::optional<PreferenceFiles::Choice> stored = PreferenceFiles::ReadChoice(m_folder))
        choice = *stored;
    change(choice);
    storeChoice(choice);
}

void TformPref::storeChoice(const PreferenceFiles::Choice &choice)
{
    // A failed write shows an error naming the choice file, and the window carries on.
    if (!PreferenceFiles::WriteChoice(m_folder, choice))
        Dialogs::error(QStringLiteral("The preferences could not be written to \"%1\".")
                           .arg(QLatin1String(PreferenceFiles::configFileName)));
}

void TformPref::chkConfigureClick()
{
    panConfig->setVisible(chkConfigure->isChecked());
    // The dialog resizes to fit the panel as it is shown or hidden.
    adjustSize();
}

void TformPref::ToolButton44Click()
{
    // setChecked does not emit clicked, so the panel update is called here.
    chkConfigure->setChecked(!chkConfigure->isChecked());
    chkConfigureClick();
}

void TformPref::closeEvent(QCloseEvent *event)
{
    // Closed before the main window shows, or first closed after the start, the guide opens when asked.
    const bool starting = std::exchange(m_startClose, false) || (formMain && !formMain->isVisible());
    if (starting && chkShowGuide->isChecked())
        ScreenService::ShowScreen(QStringLiteral("TformGuide"), false, true);
    QDialog::closeEvent(event);
}

void TformPref::Start()
{
    // The first close after the start may open the guide, as a close before the main window showed does.
    m_startClose = true;
    // Without the every-startup box, the profile is selected without applying it and selectProfile
    // closes the window; that close may still open the guide.
    if (!chkEveryStartup->isChecked()) {
        // The splash's close applies the profile once the main window shows: not twice in a row.
        selectProfile(false);
        return;
    }
    if (formMain && !formMain->isVisible()) {
        // Before the main window shows, the profile is chosen first.
        hide();
        // The window runs modally, so the start waits until a profile is chosen before the main
        // window shows.
        WidgetDialogs::runModal(
            *this, { DialogKind::Window, windowTitle(), QStringLiteral("TformPref"), QString() });
        return;
    }
    // Otherwise the window appears without blocking and comes to the front.
    show();
    raise();
}
