/*
 * The encyclopaedia screen. A single notes table, filtered to source rows whose Adventure is
 * negative or null, feeds through dsEntry the tree panel, the title edit, the read-only parent
 * display, the note pane and the Details page. New rows get Adventure -1 so they pass that filter.
 * A parent chosen on the Details page goes through DBLookupComboBox1Click, which asks the tree
 * panel whether the entry may take it before posting and rebuilding the tree. Closing posts any
 * pending edit and hands the window to ScreenService, and formEncyclopaedia points at the live
 * instance while it exists.
 */
#include "qordesk/campaign/screens/TformEncyclopaedia.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "qordesk/campaign/screens/NoteEdit.h"
#include "qordesk/campaign/screens/NotePane.h"
#include "qordesk/campaign/screens/NoteTreePanel.h"
#include "qordesk/campaign/screens/TformEditor.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/TDBTreeView.h"
#include "qorparts/data/QorTable.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points at that
// instance.
TformEncyclopaedia *formEncyclopaedia = nullptr;

TformEncyclopaedia::TformEncyclopaedia(QWidget *parent)
    : QWidget(parent)
{
    formEncyclopaedia = this;
    setObjectName(QStringLiteral("formEncyclopaedia"));
    setWindowTitle(QStringLiteral("Encyclopaedia"));
    resize(900, 600);

    // Encyclopaedia entries carry -1 (or nothing) where adventure notes carry their adventure.
    tabEntry = NoteTreePanel::OpenNotes(
        this, QStringLiteral("(inSource = true) AND ((adventure < 0) OR (adventure is NULL))"));
    tabEntry->setObjectName(QStringLiteral("tabEntry"));
    // Without Adventure -1 a new row would fail the "adventure < 0 or NULL" filter and drop out of
    // this window once saved.
    tabEntry->SetAfterInsert(
        [](TDataSet *entries) { entries->FieldByName(QStringLiteral("Adventure"))->SetAsInteger(-1); });
    dsEntry = new TDataSource(this);
    dsEntry->setObjectName(QStringLiteral("dsEntry"));
    dsEntry->SetDataSet(tabEntry);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbTabGroup = new QORtoolbar(this);
    tbTabGroup->setObjectName(QStringLiteral("tbTabGroup"));
    tbTabGroup->SetDataSource(dsEntry);
    tbTabGroup->SetDocked(true);
    // Buttons are made by caption; the only one kept is Filter, whose action FilterApplied is
    // connected to, so "Filter" must stay in this list or the connect below gets a null sender.
    for (const char *caption : { "Close", "Dock", "Report:Encyclopaedia.htm", "Filter", "Help:tutorial/tutorial.html" }) {
        QAction *button = tbTabGroup->addButton(QLatin1String(caption));
        if (qstrcmp(caption, "Filter") == 0)
            tbFilter = button;
    }
    // After the program's own filter dialog, which the button's first handler runs.
    connect(tbFilter, &QAction::triggered, this, &TformEncyclopaedia::FilterApplied);
    tbTabGroup->addWidget(new QLabel(QStringLiteral(" Campaign Encyclopaedia "), tbTabGroup));
    layout->addWidget(tbTabGroup);

    auto *split = new QSplitter(this);
    panTree = new NoteTreePanel(split);
    panTree->SetDataSource(dsEntry);
    split->addWidget(panTree);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 0, 0, 0);
    auto *upper = new QHBoxLayout;
    DBEdit2 = new TDBEdit(right);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->SetDataSource(dsEntry);
    DBEdit2->SetDataField(QStringLiteral("Entry"));
    upper->addWidget(new QLabel(QStringLiteral("Entry"), right));
    upper->addWidget(DBEdit2, 1);
    // Shown only, by the parent's title: a parent chosen here could cut the entry and its branch out of
    // the tree; the Details page chooses it among the entries that may take it.
    DBEdit3 = new TDBLookupComboBox(right);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->SetDataSource(dsEntry);
    DBEdit3->SetDataField(QStringLiteral("Parent"));
    // Both the record and the list come from dsEntry, so the parent's ID is turned into a title
    // looked up among these same entries.
    DBEdit3->SetListSource(dsEntry);
    DBEdit3->SetKeyField(QStringLiteral("ID"));
    DBEdit3->SetListField(QStringLiteral("Entry"));
    DBEdit3->SetReadOnly(true);
    DBEdit3->setFocusPolicy(Qt::NoFocus);
    DBEdit3->setMinimumWidth(140);
    upper->addWidget(new QLabel(QStringLiteral("Parent"), right));
    upper->addWidget(DBEdit3);
    chkEditor = new QCheckBox(QStringLiteral("Edit Mode"), right);
    chkEditor->setObjectName(QStringLiteral("chkEditor"));
    upper->addWidget(chkEditor);
    rightLayout->addLayout(upper);

    page = new QTabWidget(right);
    page->setObjectName(QStringLiteral("page"));
    pane = new NotePane(page);
    pane->SetDataSource(dsEntry);
    pane->SetTitleSource([this] { return DBEdit2->text(); });
    pane->dbMemo->setAcceptDrops(false);
    page->addTab(pane, QStringLiteral("RichText"));

    auto *details = new QWidget(page);
    auto *detailsLayout = new QVBoxLayout(details);
    Button1 = new QPushButton(QStringLiteral("Set as Top Entry"), details);
    Button1->setObjectName(QStringLiteral("Button1"));
    detailsLayout->addWidget(Button1, 0, Qt::AlignLeft);
    auto *lookups = new QFormLayout;
    // The parent is chosen among the encyclopaedia's own entries.
    DBLookupComboBox1 = new TDBLookupComboBox(details);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetDataSource(dsEntry);
    DBLookupComboBox1->SetDataField(QStringLiteral("Parent"));
    DBLookupComboBox1->SetListSource(dsEntry);
    DBLookupComboBox1->SetKeyField(QStringLiteral("ID"));
    DBLookupComboBox1->SetListField(QStringLiteral("Entry"));
    lookups->addRow(QStringLiteral("Parent"), DBLookupComboBox1);
    cmbSource = new TDBLookupComboBox(details);
    cmbSource->setObjectName(QStringLiteral("cmbSource"));
    cmbSource->SetDataSource(dsEntry);
    cmbSource->SetDataField(QStringLiteral("Source"));
    // The Source list comes from dmDb's dsSrc; with no dmDb the combo has no list to choose from.
    cmbSource->SetListSource(dmDb ? dmDb->dsSrc : nullptr);
    cmbSource->SetKeyField(QStringLiteral("Source"));
    cmbSource->SetListField(QStringLiteral("Source"));
    lookups->addRow(QStringLiteral("Source"), cmbSource);
    detailsLayout->addLayout(lookups);
    auto *internal = new QGroupBox(QStringLiteral("Internal (leave alone)"), details);
    auto *internalForm = new QFormLayout(internal);
    // The internal fields are shown read-only, named DBEditID, DBEditParent, DBEditOrder and
    // DBEditAdventure from their field names.
    for (const char *field : { "ID", "Parent", "Order", "Adventure" }) {
        auto *edit = new TDBEdit(internal);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(QLatin1String(field)));
        edit->SetDataSource(dsEntry);
        edit->SetDataField(QLatin1String(field));
        edit->SetReadOnly(true);
        internalForm->addRow(QLatin1String(field), edit);
    }
    detailsLayout->addWidget(internal);
    detailsLayout->addStretch(1);
    page->addTab(details, QStringLiteral("Details"));
    rightLayout->addWidget(page, 1);
    split->addWidget(right);
    // Extra width goes one share to the tree and two to the entry's side.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    connect(chkEditor, &QCheckBox::toggled, this, &TformEncyclopaedia::chkEditorClick);
    connect(Button1, &QPushButton::clicked, this, &TformEncyclopaedia::Button1Click);
    connect(pane, &NotePane::EditorRequested, this, [this] { TformEditor::OpenOn(pane->dbMemo); });
    // After the control has written the choice into the record.
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TformEncyclopaedia::DBLookupComboBox1Click);
    // Run once so the note pane's edit mode matches the box, which starts unchecked.
    chkEditorClick();
    panTree->tree->RebuildTree(false);
}

TformEncyclopaedia::~TformEncyclopaedia()
{
    if (formEncyclopaedia == this)
        formEncyclopaedia = nullptr;
}

void TformEncyclopaedia::GoToEntry(int entryId)
{
    // The tree panel finds and selects the entry; this screen adds nothing of its own.
    panTree->GoToEntry(entryId);
}

void TformEncyclopaedia::FilterApplied()
{
    // The dialog's grid moves the window's own table to the entry the user picked there; the rebuilt tree
    // selects that entry. The notes lookup is read by other windows and stands wherever they left it.
    if (tabEntry->Active())
        DataSetAction::run([this] { tabEntry->CheckBrowseMode(); });
    panTree->tree->RebuildTree(true);
}

void TformEncyclopaedia::chkEditorClick()
{
    // The pane follows the box: checked lets the note be edited, unchecked leaves it read-only.
    pane->SetEditMode(chkEditor->isChecked());
}

void TformEncyclopaedia::Button1Click()
{
    panTree->SetAsTop();
}

void TformEncyclopaedia::DBLookupComboBox1Click()
{
    // The ID of the chosen entry; invalid when the box matched no entry.
    const QVariant chosen = DBLookupComboBox1->KeyValue();
    // Under itself or its own branch the entry would drop out of the tree with everything below it; the
    // choice is in the field already, so the field takes back the parent it had.
    if (!chosen.isValid() || !panTree->MayTakeParent(chosen.toInt())) {
        // Only a record in edit or insert has a changed value to undo; in browse the field is left
        // as it stands.
        if (TField *parent = DBLookupComboBox1->Field(); parent && tabEntry->State() != TDataSetState::dsBrowse)
            DataSetAction::run([parent] { parent->SetValue(parent->OldValue()); });
        // Resetting the link makes the box show the field's value again instead of the refused
        // choice.
        DBLookupComboBox1->DataLink().Reset();
        if (chosen.isValid())
            Dialogs::information(QStringLiteral("An entry cannot be placed below itself or its own entries."));
        return;
    }
    // An accepted parent is saved at once, and the rebuilt tree then shows the entry under its new
    // parent.
    DataSetAction::run([this] { tabEntry->Post(); });
    panTree->tree->RebuildTree(true);
}

void TformEncyclopaedia::closeEvent(QCloseEvent *event)
{
    // Posted before the close so what was typed in the entry is kept rather than left pending in
    // the table.
    if (tabEntry->State() == TDataSetState::dsEdit || tabEntry->State() == TDataSetState::dsInsert)
        DataSetAction::run([this] { tabEntry->Post(); });
    // The action starts as None for CloseScreen, which is handed the screen's global.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    ScreenService::CloseScreen(action, formEncyclopaedia);
    // The close is always accepted; CloseScreen has already been told.
    event->accept();
}
