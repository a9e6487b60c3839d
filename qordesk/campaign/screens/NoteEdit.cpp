#include "qordesk/campaign/screens/NoteEdit.h"

#include "platform/db/TField.h"
#include "qordesk/campaign/NoteText.h"

#include <QContextMenuEvent>
#include <QMenu>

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
    } else {
        setPlainText(stored);
        document()->clearUndoRedoStacks();
        shown(stored);
    }
    emit Unreadable(problem);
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
