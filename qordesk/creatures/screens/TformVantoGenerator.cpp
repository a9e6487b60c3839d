/*
 * Builds a dockable window for importing creatures from text. It holds a toolbar, three tabs of
 * which only the first has content, a group box for the adventure, group and map that new
 * creatures go to, the import memo, action buttons, a sample menu and a status bar. butAddClick
 * gives the memo text to the script host as its extern string and runs the addCreatures script.
 * Meanwhile a progress callback registered with CreatureTextImport drives a modal progress dialog
 * and the status bar, and a scope guard removes that callback when the method returns. Afterwards
 * LastOutcome and OutcomeText decide what the status bar shows and whether a message appears.
 */
#include "qordesk/creatures/screens/TformVantoGenerator.h"

#include "qordesk/creatures/CreatureTextImport.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"

#include "platform/sys/TextFile.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

TformVantoGenerator *formVantoGenerator = nullptr;

namespace {

using Controls = CreatureScreenControls;

// Sample files come from the manager's working directory, or from the process's current directory
// when there is no manager.
QString WorkingDir()
{
    return manager ? manager->WorkingDir() : QDir::currentPath();
}

// A missing manager and a command that ExecuteCommand refuses are reported the same way.
void SendCommand(const QString &command)
{
    if (!manager || !manager->ExecuteCommand(command))
        ScreenService::ReportCommandNotAccessible(command);
}

} // namespace

TformVantoGenerator::TformVantoGenerator(QWidget *parent)
    : QWidget(parent)
{
    formVantoGenerator = this;
    setObjectName(QStringLiteral("formVantoGenerator"));
    setWindowTitle(QStringLiteral("Vanto Generators"));
    resize(640, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    tbTab = new QORtoolbar(this);
    tbTab->setObjectName(QStringLiteral("tbTab"));
    tbTab->addButton(QStringLiteral("Close"));
    tbTab->addButton(QStringLiteral("Dock"));
    auto *title = new QLabel(QStringLiteral(" Add Creature -Text/Vanto"), tbTab);
    title->setObjectName(QStringLiteral("lblTitle"));
    tbTab->addWidget(title);
    QAction *toolAdd = tbTab->addAction(QStringLiteral("Add"));
    toolAdd->setObjectName(QStringLiteral("tbAdd"));
    toolAdd->setToolTip(QStringLiteral("Add ( from import box)"));
    QAction *toolPaste = tbTab->addAction(QStringLiteral("Paste"));
    toolPaste->setObjectName(QStringLiteral("tbPaste"));
    toolPaste->setToolTip(QStringLiteral("Paste offline results into import text box"));
    // Help has no page of its own.
    QAction *toolHelp = tbTab->addAction(QStringLiteral("Help"));
    toolHelp->setObjectName(QStringLiteral("tbHelp"));
    // Opens as a page of the main window.
    tbTab->SetDocked(true);
    layout->addWidget(tbTab);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    auto *creatures = new QWidget(pages);
    creatures->setObjectName(QStringLiteral("tabNPCs"));
    pages->addTab(creatures, QStringLiteral("NPCs/Monsters "));
    // The Treasure and Dungeon pages are added empty; each object name is "tab" plus the caption,
    // for example tabTreasure.
    for (const char *empty : { "Treasure", "Dungeon" }) {
        auto *page = new QWidget(pages);
        page->setObjectName(QStringLiteral("tab") + QLatin1String(empty));
        pages->addTab(page, QLatin1String(empty));
    }
    layout->addWidget(pages, 1);

    auto *body = new QVBoxLayout(creatures);
    auto *location = new QGroupBox(QStringLiteral(" New creatures go to "), creatures);
    location->setObjectName(QStringLiteral("grpLocation"));
    auto *where = new QFormLayout(location);
    // The adventure edit and the group and map combos are used in the rows below, so this call has
    // to come before those rows are built.
    Controls::adventureDefaults(location, edAdventure, cmbDefaultGroup, cmbDefaultMap);
    // Each row gives the field the stretch on the left and puts its New button at its natural
    // width on the right.
    const auto withButton = [location](QWidget *field, QPushButton *button) {
        auto *row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(button);
        return row;
    };
    butAdventureAdd = Controls::button(QStringLiteral("New"), "butAdventureAdd", location);
    butAdventureAdd->setToolTip(QStringLiteral("Add a new Adventure"));
    butGroupAdd = Controls::button(QStringLiteral("New"), "butGroupAdd", location);
    butGroupAdd->setToolTip(QStringLiteral("Add a New Group"));
    butMapAdd = Controls::button(QStringLiteral("New"), "butMapAdd", location);
    butMapAdd->setToolTip(QStringLiteral("Add a New Map"));
    where->addRow(QStringLiteral("Adventure"), withButton(edAdventure, butAdventureAdd));
    where->addRow(QStringLiteral("Group"), withButton(cmbDefaultGroup, butGroupAdd));
    where->addRow(QStringLiteral("Map"), withButton(cmbDefaultMap, butMapAdd));
    body->addWidget(location);

    memoNPC = new QPlainTextEdit(creatures);
    memoNPC->setObjectName(QStringLiteral("memoNPC"));
    memoNPC->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    body->addWidget(memoNPC, 1);

    auto *buttons = new QHBoxLayout;
    butAdd = Controls::button(QStringLiteral("Add!"), "butAdd", creatures);
    butClear = Controls::button(QStringLiteral("Clear"), "butClear", creatures);
    butPaste = Controls::button(QStringLiteral("Paste from clipboard"), "butPaste", creatures);
    butLoadSample = Controls::button(QStringLiteral("Load Sample"), "butLoadSample", creatures);
    butStartGenerator
        = Controls::button(QStringLiteral("Start Vanto Generators"), "butStartGenerator", creatures);
    for (QPushButton *each : { butAdd, butClear, butPaste, butLoadSample, butStartGenerator })
        buttons->addWidget(each);
    body->addLayout(buttons);

    popupSample = new QMenu(this);
    popupSample->setObjectName(QStringLiteral("popupSample"));
    // The object name of each entry is also the file stem of its sample; choosing popupFull reads
    // popupFull.txt from the working directory.
    const std::pair<const char *, const char *> samples[]
        = { { "popupSimple", "Simple" }, { "popupSimpleMulti", "Simple - multiples creatures" },
              { "popupFull", "Full" }, { "popupFullMulti", "Full - multiple creatures" } };
    for (const auto &[name, caption] : samples) {
        QAction *entry = popupSample->addAction(QLatin1String(caption));
        entry->setObjectName(QLatin1String(name));
        // name points to a string literal, so the pointer the lambda captures stays valid for as
        // long as the connection exists.
        connect(entry, &QAction::triggered, this, [this, name] { LoadSample(QLatin1String(name)); });
    }

    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);

    connect(toolAdd, &QAction::triggered, this, &TformVantoGenerator::butAddClick);
    connect(toolPaste, &QAction::triggered, this, &TformVantoGenerator::butPasteClick);
    connect(butAdd, &QPushButton::clicked, this, &TformVantoGenerator::butAddClick);
    connect(butClear, &QPushButton::clicked, this, &TformVantoGenerator::butClearClick);
    connect(butPaste, &QPushButton::clicked, this, &TformVantoGenerator::butPasteClick);
    connect(butLoadSample, &QPushButton::clicked, this, &TformVantoGenerator::butLoadSampleClick);
    connect(butStartGenerator, &QPushButton::clicked, this, &TformVantoGenerator::butStartGeneratorClick);
    // These three New buttons go through the manager's command runner rather than opening the
    // screens themselves.
    connect(butAdventureAdd, &QPushButton::clicked, this, [] { SendCommand(QStringLiteral("AdvGen")); });
    connect(butGroupAdd, &QPushButton::clicked, this, [] { SendCommand(QStringLiteral("GroupGen")); });
    connect(butMapAdd, &QPushButton::clicked, this, [] { SendCommand(QStringLiteral("MapCreate")); });

    // At startup the sample is read from the process's current directory, not from the working
    // directory that LoadSample uses; if the file is missing, the memo simply stays empty.
    QString sample;
    if (TextFile::read(QDir(QDir::currentPath()).filePath(QStringLiteral("VantoNPCsample.txt")), sample))
        memoNPC->setPlainText(sample);
}

TformVantoGenerator::~TformVantoGenerator()
{
    if (formVantoGenerator == this)
        formVantoGenerator = nullptr;
}

void TformVantoGenerator::Open()
{
    // Without a manager nothing is shown.
    if (manager)
        manager->ShowScreen(QStringLiteral("TformVantoGenerator"), true, true);
}

void TformVantoGenerator::butAddClick()
{
    statusBar->showMessage(QStringLiteral("Adding Creature(s) "));
    QString text = memoNPC->toPlainText();
    // Line breaks become CR LF before the size check and the script see the text; a two-line text
    // "a\nb" becomes "a\r\nb".
    text.replace(u'\n', QStringLiteral("\r\n"));
    // A non-empty refusal text means the import is refused; it is shown and nothing is imported.
    if (const QString refused = CreatureTextImport::TooLarge(text); !refused.isEmpty()) {
        HostDialogs::Message(refused);
        statusBar->showMessage(QStringLiteral("Import failed."));
        return;
    }
    // The script reads the text through the extern string; without a script host that variable is
    // not set, but the script run is still attempted.
    if (scriptHost)
        scriptHost->Variables().SetExternString(text);
    // Between creatures the game master sees how far the import is and may stop it; the progress is
    // modal, so nothing else changes the records meanwhile.
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowTitle(QStringLiteral("Add Creatures"));
    progress.setCancelButtonText(QStringLiteral("Stop"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Auto reset and auto close are off, so reaching the maximum neither hides nor resets the
    // dialog between creatures; only the callback controls it.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // The callback receives the current block number and the block count, and returns whether the
    // import should go on; block 0 marks the end of the blocks.
    CreatureTextImport::SetProgress([this, &progress](int block, int blocks) {
        // The blocks are done: what the import says next is not to be covered by the progress, nor its
        // Return taken by Stop; its own delayed show is stopped too, or it would come up over that message.
        if (block == 0) {
            progress.hide();
            progress.reset();
            return true;
        }
        // With 5 blocks, for example, block 3 shows "Importing creature 3 of 5" and sets the bar
        // to 2, the number of creatures already done.
        const QString step = QStringLiteral("Importing creature %1 of %2").arg(block).arg(blocks);
        statusBar->showMessage(step);
        // A lone creature has nothing to stop between: the progress is not touched, so no delayed show of
        // it can come up over a message its work brings.
        if (blocks <= 1)
            return true;
        progress.setLabelText(step);
        progress.setMaximum(blocks);
        progress.setValue(block - 1);
        // The conditions review that completing a creature brings up would cover it, and the window is
        // painted at once: it is shown from within the import, not from the event loop.
        progress.show();
        progress.raise();
        progress.repaint();
        QCoreApplication::processEvents();
        // Returning false after Stop is pressed tells the import to stop before the next creature.
        return !progress.wasCanceled();
    });
    // The guard clears the callback on every return below, because the callback captures the local
    // progress dialog, which ends with this call.
    const auto noProgress = qScopeGuard([] { CreatureTextImport::SetProgress({}); });
    // The script's error is shown by the error window; the status says how far the import went.
    const bool ran = manager && manager->RunScript(QStringLiteral("addCreatures( externString )"));
    // The dialog is also closed here in case the import never reported block 0.
    progress.close();
    const CreatureTextImport::Outcome &outcome = CreatureTextImport::LastOutcome();
    // Only a failed run with nothing imported and no stopping point counts as a plain failure; a
    // partial import still reports its outcome text.
    if (!ran && outcome.imported == 0 && outcome.endedAt.isEmpty()) {
        statusBar->showMessage(QStringLiteral("Import failed."));
        return;
    }
    const QString told = CreatureTextImport::OutcomeText();
    statusBar->showMessage(told);
    // A stopping point also brings up a message with the same text, so that where the import ended
    // is not missed in the status bar.
    if (!outcome.endedAt.isEmpty())
        HostDialogs::Message(told);
}

void TformVantoGenerator::butClearClick()
{
    memoNPC->clear();
}

void TformVantoGenerator::butPasteClick()
{
    // The memo is replaced by the clipboard text, not appended to.
    memoNPC->clear();
    memoNPC->setPlainText(QApplication::clipboard()->text());
}

void TformVantoGenerator::butLoadSampleClick()
{
    // The menu opens at the mouse pointer, and the entry chosen then calls LoadSample with its
    // object name.
    popupSample->popup(QCursor::pos());
}

void TformVantoGenerator::LoadSample(const QString &entryName)
{
    // For example, entryName "popupSimple" gives the path popupSimple.txt inside the working
    // directory, and a missing file is reported with that full path.
    const QString path = QDir(WorkingDir()).filePath(entryName + QStringLiteral(".txt"));
    QString text;
    if (!TextFile::read(path, text)) {
        HostDialogs::Message(QStringLiteral("Unable to find file: ") + path);
        return;
    }
    memoNPC->setPlainText(text);
}

QString TformVantoGenerator::GeneratorPath()
{
    return QStringLiteral("VantoOffline/npc.exe");
}

void TformVantoGenerator::butStartGeneratorClick()
{
    // The generator is looked for under the process's current directory, not under the manager's
    // working directory.
    const QFileInfo program(QDir(QDir::currentPath()).filePath(GeneratorPath()));
    if (!program.isFile()) {
        HostDialogs::Message(QStringLiteral("Sorry. Not installed"));
        return;
    }
    HostDialogs::Message(
        QStringLiteral("Please Note! You should turn on ALL the options\n for \"Configure Ouput\"."));
    // The program starts detached with no arguments, and its own folder is its working directory,
    // so it runs apart from this window.
    QProcess::startDetached(program.absoluteFilePath(), {}, program.absolutePath());
}

void TformVantoGenerator::closeEvent(QCloseEvent *event)
{
    // Closing is handed to ScreenService with a None action, and the event is accepted afterwards.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    TformVantoGenerator *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
