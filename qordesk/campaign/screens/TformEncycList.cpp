/*
 * A modal picker for link targets. The constructor opens the notes table filtered to rows with
 * inSource true and shows it through dsEntry as a read-only tree, built from the ID and Parent
 * fields and titled by Entry, with the selected row's title and note beside it, also read-only.
 * PickLinkTarget makes the dialog on first call and keeps it until the application quits. Before
 * each run it refreshes the table and rebuilds the tree, then reads Entry, Adventure and ID from
 * whichever row is current when the run ends. DialogHook may answer in place of the modal run.
 */
#include "qordesk/campaign/screens/TformEncycList.h"

#include "qordesk/campaign/screens/NoteEdit.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBRichEdit98.h"
#include "qordesk/campaign/screens/NoteTreePanel.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/TDBTreeView.h"
#include "qorparts/data/QorTable.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

// The single picker: set by the constructor, cleared by the destructor and reused by
// PickLinkTarget.
TformEncycList *formEncycList = nullptr;

TformEncycList::TformEncycList(QWidget *parent)
    : QDialog(parent)
{
    formEncycList = this;
    setObjectName(QStringLiteral("formEncycList"));
    setWindowTitle(QStringLiteral("Select Encyclopaedia Entry"));
    resize(640, 420);
    // Unlike the Encyclopaedia screen's filter, this one does not exclude rows by Adventure, so
    // adventure notes can be picked along with encyclopaedia entries.
    tabEntry = NoteTreePanel::OpenNotes(this, QStringLiteral("inSource = true"));
    tabEntry->setObjectName(QStringLiteral("tabEntry"));
    dsEntry = new TDataSource(this);
    dsEntry->SetDataSet(tabEntry);

    auto *layout = new QVBoxLayout(this);
    tbTabGroup = new QORtoolbar(this);
    tbTabGroup->setObjectName(QStringLiteral("tbTabGroup"));
    // Binding the toolbar to dsEntry makes its data buttons, Filter among them, act on the
    // picker's own table.
    tbTabGroup->SetDataSource(dsEntry);
    // Close and Select end the modal choice; the other buttons are the program's.
    QAction *close = tbTabGroup->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("butClose"));
    QAction *select = tbTabGroup->addAction(QStringLiteral("Select"));
    select->setObjectName(QStringLiteral("butSelect"));
    tbFilter = tbTabGroup->addButton(QStringLiteral("Filter"));
    tbTabGroup->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    tbTabGroup->addWidget(new QLabel(QStringLiteral(" Select Entry  "), tbTabGroup));
    layout->addWidget(tbTabGroup);
    auto *split = new QSplitter(this);
    tree = new TDBTreeView(split);
    tree->setObjectName(QStringLiteral("tree"));
    tree->SetIDField(QStringLiteral("ID"));
    tree->SetParentIDField(QStringLiteral("Parent"));
    tree->SetDisplayField(QStringLiteral("Entry"));
    tree->SetBuildMethod(TBuildMethod::bmRaw);
    // Tree, title and note are all read-only: the picker only chooses a row and never writes to
    // one.
    tree->SetReadOnly(true);
    tree->SetDataSource(dsEntry);
    split->addWidget(tree);
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    edEntry = new TDBEdit(right);
    edEntry->setObjectName(QStringLiteral("edEntry"));
    edEntry->SetDataSource(dsEntry);
    edEntry->SetDataField(QStringLiteral("Entry"));
    edEntry->SetReadOnly(true);
    rightLayout->addWidget(edEntry);
    dbMemo = new NoteEdit(right);
    dbMemo->setObjectName(QStringLiteral("dbMemo"));
    dbMemo->SetDataSource(dsEntry);
    dbMemo->SetDataField(QStringLiteral("Note"));
    dbMemo->SetReadOnly(true);
    rightLayout->addWidget(dbMemo, 1);
    split->addWidget(right);
    layout->addWidget(split, 1);
    connect(select, &QAction::triggered, this, &QDialog::accept);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    // First build as the dialog is made; PickLinkTarget rebuilds with true before every later run.
    tree->RebuildTree(false);
}

TformEncycList::~TformEncycList()
{
    // Cleared only while it still points here, so destroying an older instance cannot unregister a
    // newer one.
    if (formEncycList == this)
        formEncycList = nullptr;
}

int TformEncycList::PickLinkTarget(QString &entry, int &adventure)
{
    // The constructor stores itself in formEncycList, so later calls reuse it; deleteLater on
    // aboutToQuit disposes of it at the end of the run.
    if (!formEncycList) {
        auto *made = new TformEncycList;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, made, &QObject::deleteLater);
    }
    TformEncycList &picker = *formEncycList;
    // Entries written since the last use are offered too.
    picker.tabEntry->Refresh();
    picker.tree->RebuildTree(true);
    const DialogRequest request { DialogKind::Window, picker.windowTitle(), QStringLiteral("TformEncycList"), {} };
    const std::optional<DialogAnswer> answer = DialogHook::intercept(request);
    // A hook answer counts as a choice only when it is Ok; otherwise Select (accept) counts and
    // Close (reject) does not.
    const bool chosen = answer ? answer->result == DialogResult::Ok : picker.exec() == QDialog::Accepted;
    // On no choice, an inactive table or no rows, 0 comes back and entry and adventure keep
    // whatever the caller put in them.
    if (!chosen || !picker.tabEntry->Active() || picker.tabEntry->IsEmpty())
        return 0;
    // The current row is the one the tree had selected when the dialog ended.
    entry = picker.tabEntry->FieldByName(QStringLiteral("Entry"))->AsString();
    adventure = picker.tabEntry->FieldByName(QStringLiteral("Adventure"))->AsInteger();
    return picker.tabEntry->FieldByName(QStringLiteral("ID"))->AsInteger();
}
