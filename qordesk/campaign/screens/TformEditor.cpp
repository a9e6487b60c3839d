#include "qordesk/campaign/screens/TformEditor.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/campaign/screens/NoteEdit.h"
#include "qordesk/campaign/screens/NotePane.h"
#include "qorparts/QORtoolbar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

TformEditor *formEditor = nullptr;

TformEditor::TformEditor(QWidget *parent)
    : QDialog(parent)
{
    formEditor = this;
    setObjectName(QStringLiteral("formEditor"));
    setWindowTitle(QStringLiteral("RichText Editor"));
    resize(760, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    tbEditor = new QORtoolbar(this);
    tbEditor->setObjectName(QStringLiteral("tbEditor"));
    // Close ends the modal run itself; done() posts the note and unbinds.
    QAction *close = tbEditor->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("butClose"));
    tbEditor->addButton(QStringLiteral("Dock"));
    tbEditor->addButton(QStringLiteral("Report:Groups.htm"));
    tbFilter = tbEditor->addButton(QStringLiteral("Filter"));
    tbFilter->setVisible(false); // a single note has nothing to filter
    tbEditor->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    tbEditor->addWidget(new QLabel(QStringLiteral("  Rich Text Editor  "), tbEditor));
    chkStayOnTop = new QCheckBox(QStringLiteral("Stay On Top"), tbEditor);
    chkStayOnTop->setObjectName(QStringLiteral("chkStayOnTop"));
    tbEditor->addWidget(chkStayOnTop);
    // The editor runs modally: its window is not made anew, which would end the run.
    WindowKeeper::bindStaysOnTopBox(*this, *chkStayOnTop);
    layout->addWidget(tbEditor);
    pane = new NotePane(this);
    pane->SetEditMode(true);
    pane->butEdit->setVisible(false); // the editor is where it leads
    pane->SetTitleSource([this] { return PrintTitle(); });
    layout->addWidget(pane, 1);
    connect(close, &QAction::triggered, this, &QDialog::accept);
    // The editor's Paste Special is its own: a picture only, as JPEG.
    disconnect(pane->PasteSpecial1, &QAction::triggered, pane, nullptr);
    connect(pane->PasteSpecial1, &QAction::triggered, this, &TformEditor::PasteSpecial1Click);

    popupEditor = new QMenu(this);
    popupEditor->setObjectName(QStringLiteral("popupEditor"));
    QAction *editor = popupEditor->addAction(QStringLiteral("Editor"));
    editor->setObjectName(QStringLiteral("popupEd"));
    connect(editor, &QAction::triggered, this, [] { OpenOn(TDBRichEdit98::LastDBEdit); });
}

TformEditor::~TformEditor()
{
    if (formEditor == this)
        formEditor = nullptr;
}

TformEditor &TformEditor::Instance()
{
    if (!formEditor) {
        auto *made = new TformEditor;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, made, &QObject::deleteLater);
    }
    return *formEditor;
}

void TformEditor::InstallRightClick()
{
    TDBRichEdit98::RightMouseClick = [](TDBRichEdit98 *) { Instance().popupEditor->popup(QCursor::pos()); };
}

void TformEditor::OpenOn(TDBRichEdit98 *control)
{
    if (!control || !control->DataSource() || control->DataField().isEmpty())
        return;
    TformEditor &editor = Instance();
    // What was typed in the control and not yet written reaches the field first.
    if (TDataSet *table = control->DataSource()->DataSet(); table && control->DataLink().Modified())
        DataSetAction::run([table] { table->UpdateRecord(); });
    editor.BindTo(control->DataSource(), control->DataField());
    const DialogRequest request { DialogKind::Window, editor.windowTitle(), QStringLiteral("TformEditor"), {} };
    if (const std::optional<DialogAnswer> answer = DialogHook::intercept(request))
        editor.done(int(answer->result));
    else
        editor.exec();
}

void TformEditor::BindTo(TDataSource *source, const QString &fieldName)
{
    m_boundSource = source;
    m_boundTable = source ? source->DataSet() : nullptr;
    tbEditor->SetDataSource(source);
    pane->SetDataSource(source, fieldName);
}

bool TformEditor::PasteSpecial1Click()
{
    const QImage picture = QApplication::clipboard()->image();
    if (picture.isNull() || pane->dbMemo->isReadOnly())
        return false;
    return pane->PastePicture(picture);
}

QString TformEditor::PrintTitle() const
{
    const TField *entry = m_boundTable && m_boundTable->Active() ? m_boundTable->FindField(QStringLiteral("Entry"))
                                                                 : nullptr;
    return entry ? entry->AsString() : QStringLiteral("Note");
}

// The keyboard starts in the text: left on the formatting bar, typing would change the font instead.
void TformEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    pane->dbMemo->setFocus(Qt::OtherFocusReason);
}

// Whatever way it closes, the bound record keeps what was written; a browsing table is left alone.
void TformEditor::done(int result)
{
    if (m_boundTable
        && (m_boundTable->State() == TDataSetState::dsEdit || m_boundTable->State() == TDataSetState::dsInsert)) {
        TDataSet *table = m_boundTable;
        DataSetAction::run([table] { table->Post(); });
    }
    BindTo(nullptr, QString());
    QDialog::done(result);
    // Docked, it becomes a window again once closed: it opens modal next time and leaves no empty page.
    if (tbEditor->Docked()) {
        if (QTabWidget *site = QORtoolbar::PrimaryDockSite(); site && site->indexOf(this) >= 0)
            site->setTabVisible(site->indexOf(this), false);
        tbEditor->SetDocked(false);
    }
}
