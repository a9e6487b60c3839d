#include "qordesk/campaign/screens/NoteEdit.h"

#include "platform/db/TField.h"
#include "platform/document/RtfWriter.h"
#include "qordesk/campaign/NoteText.h"
#include "qordesk/core/services/GameLink.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextDocument>

#include <memory>

NoteEdit::NoteEdit(QWidget *parent)
    : TDBRichEdit98(parent)
{
}

void NoteEdit::dataChange()
{
    const TField *field = Field();
    const QString stored = field ? field->AsString() : QString();
    if (showsAlready(stored))
        return;
    const QString problem = NoteText::Unreadable(stored);
    if (problem.isEmpty()) {
        TDBRichEdit98::dataChange();
        if (document()->toPlainText().contains(GameLink::InternalPrefix(), Qt::CaseInsensitive)) {
            NoteText::ShowLinksByTitle(*document());
            document()->clearUndoRedoStacks();
        }
    } else {
        setPlainText(stored);
        document()->clearUndoRedoStacks();
        shown(stored);
    }
    emit Unreadable(problem);
}

QByteArray NoteEdit::storedText() const
{
    if (!NoteText::ShowsLinksByTitle(*document()))
        return TDBRichEdit98::storedText();
    const std::unique_ptr<QTextDocument> stored(document()->clone());
    NoteText::WriteLinksOut(*stored);
    return RtfWriter::write(*stored);
}

void NoteEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_menu) {
        TDBRichEdit98::contextMenuEvent(event);
        return;
    }
    LastDBEdit = this;
    m_menu->popup(event->globalPos());
    event->accept();
}
