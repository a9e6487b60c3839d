/*
 * Builds the adventure window. A docked toolbar and navigator work on the adventure source, and a
 * header holds the adventure name. A Notes tab pairs the note tree with the entry name and rich
 * note of the details source, and a hidden tab holds the adventure's own texts. The global
 * formAdventure points at the window while it lives. Checking Edit Mode hands the note to the
 * editor window, the hidden mode buttons pass the current-adventure choice to the main window, and
 * closing posts a pending note before the window closes through the screen service.
 */
#include "qordesk/campaign/screens/TformAdventure.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBRichEdit98.h"
#include "qordesk/campaign/screens/NoteEdit.h"
#include "qordesk/campaign/screens/NoteTreePanel.h"
#include "qordesk/campaign/screens/TformEditor.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/SheetControls.h"
#include "qordesk/shell/MainActionButton.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/TDBTreeView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by each new window and cleared only by the window it still points to.
TformAdventure *formAdventure = nullptr;

// Each name serves both as the bound data field and as the suffix of its edit's object name, in
// the row order of the hidden texts page; the list is built once.
const QStringList &TformAdventure::TextFields()
{
    static const QStringList fields { QStringLiteral("Introduction"), QStringLiteral("Credits"),
        QStringLiteral("Preparation"), QStringLiteral("Background"), QStringLiteral("Synopsis"),
        QStringLiteral("Hooks"), QStringLiteral("Encounters"), QStringLiteral("Development"),
        QStringLiteral("Conclusion") };
    return fields;
}

TformAdventure::TformAdventure(QWidget *parent)
    : QWidget(parent)
{
    formAdventure = this;
    setObjectName(QStringLiteral("formAdventure"));
    setWindowTitle(QStringLiteral("Adventure"));
    setMinimumHeight(300);
    resize(900, 600);
    // Without the access data module, every control here is bound to no source.
    TDataSource *adventure = dmAccessDb ? dmAccessDb->dsScrAdventure : nullptr;
    TDataSource *details = dmAccessDb ? dmAccessDb->dsAdvDetails : nullptr;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbTabAdventure = new QORtoolbar(this);
    tbTabAdventure->setObjectName(QStringLiteral("tbTabAdventure"));
    tbTabAdventure->SetDataSource(adventure);
    tbTabAdventure->SetDocked(true);
    for (const char *caption : { "Close", "Dock", "Report:Adventure.htm", "Help:tutorial/MntAdventures.html" })
        tbTabAdventure->addButton(QLatin1String(caption));
    tbTabAdventure->addWidget(new QLabel(QStringLiteral("  Adventure  "), tbTabAdventure));
    actMapsShow = MainActionButton::Offer(tbTabAdventure, QStringLiteral("actMapsShow"), QStringLiteral("Maps"));
    actGroupShow = MainActionButton::Offer(tbTabAdventure, QStringLiteral("actGroupShow"), QStringLiteral("Groups"));
    // The navigator offers insert, delete, edit, post, cancel and refresh on the adventure source.
    navAdventure = SheetControls::navigator(tbTabAdventure, "navAdventure", adventure,
        { TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit, TNavigateBtn::nbPost,
            TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh });
    tbTabAdventure->addWidget(navAdventure);
    layout->addWidget(tbTabAdventure);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    DBEdit81 = new TDBEdit(this);
    DBEdit81->setObjectName(QStringLiteral("DBEdit81"));
    DBEdit81->SetDataSource(adventure);
    DBEdit81->SetDataField(QStringLiteral("Name"));
    header->addWidget(new QLabel(QStringLiteral("Adventure"), this));
    header->addWidget(DBEdit81, 1);
    DBEdit51 = new TDBEdit(this);
    DBEdit51->setObjectName(QStringLiteral("DBEdit51"));
    DBEdit51->SetDataSource(adventure);
    DBEdit51->SetDataField(QStringLiteral("ID"));
    DBEdit51->hide();
    // Whether scripts see the current adventure or all of them; kept out of sight.
    grpMode = new QGroupBox(QStringLiteral("Mode"), this);
    grpMode->setObjectName(QStringLiteral("grpMode"));
    chkAdvCurrent = new QRadioButton(QStringLiteral("Current Adventure"), grpMode);
    chkAdvCurrent->setObjectName(QStringLiteral("chkAdvCurrent"));
    // Current is checked before the toggled connections exist, so this default does not reach the
    // main window during construction.
    chkAdvCurrent->setChecked(true);
    chkAdvAll = new QRadioButton(QStringLiteral("All Adventures"), grpMode);
    chkAdvAll->setObjectName(QStringLiteral("chkAdvAll"));
    auto *modeLayout = new QVBoxLayout(grpMode);
    modeLayout->addWidget(chkAdvCurrent);
    modeLayout->addWidget(chkAdvAll);
    grpMode->hide();
    BitBtn1 = new QPushButton(QStringLiteral("Update Group ELs"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Update group ELs (Encounter Levels)"));
    header->addWidget(BitBtn1);
    layout->addLayout(header);

    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    auto *notes = new QSplitter(page);
    panTree = new NoteTreePanel(notes);
    panTree->SetDataSource(details);
    notes->addWidget(panTree);
    auto *noteSide = new QWidget(notes);
    auto *noteLayout = new QVBoxLayout(noteSide);
    noteLayout->setContentsMargins(4, 0, 0, 0);
    auto *entryRow = new QHBoxLayout;
    DBEdit2 = new TDBEdit(noteSide);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->SetDataSource(details);
    DBEdit2->SetDataField(QStringLiteral("Entry"));
    entryRow->addWidget(new QLabel(QStringLiteral("Entry"), noteSide));
    entryRow->addWidget(DBEdit2, 1);
    chkEditor = new QCheckBox(QStringLiteral("Edit Mode"), noteSide);
    chkEditor->setObjectName(QStringLiteral("chkEditor"));
    entryRow->addWidget(chkEditor);
    noteLayout->addLayout(entryRow);
    DBRichEdit989 = new NoteEdit(noteSide);
    DBRichEdit989->setObjectName(QStringLiteral("DBRichEdit989"));
    DBRichEdit989->SetDataSource(details);
    DBRichEdit989->SetDataField(QStringLiteral("Note"));
    noteLayout->addWidget(DBRichEdit989, 1);
    notes->addWidget(noteSide);
    notes->setStretchFactor(0, 1);
    notes->setStretchFactor(1, 2);
    page->addTab(notes, QStringLiteral("Notes"));
    // The adventure's own texts, kept on a page out of sight: their record stays bound to the window.
    auto *prevDetails = new QWidget(page);
    prevDetails->setObjectName(QStringLiteral("tabPrevDetails"));
    auto *detailLayout = new QFormLayout(prevDetails);
    for (const QString &field : TextFields()) {
        auto *text = new TDBRichEdit98(prevDetails);
        text->setObjectName(QStringLiteral("DBRichEdit%1").arg(field));
        text->SetDataSource(adventure);
        text->SetDataField(field);
        detailLayout->addRow(field, text);
    }
    // The index that addTab returns is used to hide that tab.
    page->setTabVisible(page->addTab(prevDetails, QStringLiteral("Prev Details")), false);
    labTab = new QLabel(this);
    labTab->setObjectName(QStringLiteral("labTab"));
    layout->addWidget(labTab);
    layout->addWidget(page, 1);

    connect(page, &QTabWidget::currentChanged, this, &TformAdventure::pageChange);
    // Edit Mode works as a one-shot button: only checking it acts, and chkEditorClick unchecks it
    // again.
    connect(chkEditor, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkEditorClick();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TformAdventure::BitBtn1Click);
    // Hidden: the mode is set, not clicked; the choice that comes on tells the main window.
    for (QRadioButton *mode : { chkAdvCurrent, chkAdvAll })
        connect(mode, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                chkAdvCurrentClick();
        });
    // Called once so the label shows the first tab's caption before any change.
    pageChange();
    // The note tree is built as the window opens; AdventureChanged rebuilds it the same way.
    panTree->tree->RebuildTree(false);
}

TformAdventure::~TformAdventure()
{
    // A newer window may already own the global, and then it is left alone.
    if (formAdventure == this)
        formAdventure = nullptr;
}

void TformAdventure::GoToEntry(int entryId)
{
    // The Notes tab is brought forward first, since the tree lives there.
    page->setCurrentIndex(0);
    panTree->GoToEntry(entryId);
}

void TformAdventure::AdventureChanged()
{
    panTree->tree->RebuildTree(false);
}

void TformAdventure::chkEditorClick()
{
    TformEditor::OpenOn(DBRichEdit989);
    // The box is unchecked with its signals blocked, which leaves it ready for the next click.
    const QSignalBlocker quiet(chkEditor);
    chkEditor->setChecked(false);
}

void TformAdventure::chkAdvCurrentClick()
{
    // Without a main window, the choice goes nowhere.
    if (!formMain)
        return;
    // The flag follows Current alone: choosing All sets it false, and then the main window's own
    // handler runs.
    formMain->currentAdventureOnly = chkAdvCurrent->isChecked();
    formMain->chkAdvCurrentClick();
}

void TformAdventure::BitBtn1Click()
{
    if (!manager)
        return;
    // The rule library names the step; one that lacks it is told, not run into an error.
    if (manager->EvaluateExpression(QStringLiteral("typeof g_updateGroupELs")).toString() != QLatin1String("function")) {
        Dialogs::information(QStringLiteral("The rule library has no step that updates the groups' encounter levels."));
        return;
    }
    manager->RunScript(QStringLiteral("g_updateGroupELs()"));
}

void TformAdventure::pageChange()
{
    labTab->setText(page->tabText(page->currentIndex()));
}

void TformAdventure::closeEvent(QCloseEvent *event)
{
    // A note still in edit or insert is posted first, so its changes are written before the window
    // goes.
    if (TDataSet *table = panTree->Table();
        table && (table->State() == TDataSetState::dsEdit || table->State() == TDataSetState::dsInsert))
        DataSetAction::run([table] { table->Post(); });
    // The action starts as None and goes to the screen service with the global window pointer; the
    // close event is accepted in every case.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    ScreenService::CloseScreen(action, formAdventure);
    event->accept();
}
