/*
 * A note editor that shows links by their titles, writes them back in their stored form, and shows
 * notes that do not read as plain text. dataChange loads the field and storedText gives what is
 * written back. EntryTitles watches the entry lookup, so a note loaded while the lookup was closed
 * is loaded again once it opens. m_titlesMissing carries that case between the two.
 */
#include "qordesk/campaign/screens/NoteEdit.h"

#include "platform/db/TDataLink.h"
#include "platform/db/TField.h"
#include "platform/document/RtfWriter.h"
#include "qordesk/campaign/NoteText.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/GameLink.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextDocument>

#include <memory>

// Follows the entry lookup that gives the links their titles.
class NoteEdit::EntryTitles : public TDataLink
{
public:
    explicit EntryTitles(NoteEdit &note)
        : m_note(note)
    {
    }
    void ActiveChanged() override
    {
        // Only the lookup becoming active matters; closing it does nothing.
        if (Active())
            m_note.titlesOpened();
    }

private:
    NoteEdit &m_note;
};

NoteEdit::NoteEdit(QWidget *parent)
    : TDBRichEdit98(parent)
    , m_entryTitles(std::make_unique<EntryTitles>(*this))
{
    if (dmDb)
        m_entryTitles->SetDataSource(dmDb->dsEntryLookup);
}

NoteEdit::~NoteEdit() = default;

void NoteEdit::titlesOpened()
{
    const TField *field = Field();
    // There is nothing to redo unless a load found the lookup closed, and the field's data set
    // must be open to read the note again.
    if (!m_titlesMissing || !field || !field->DataSet()->Active())
        return;
    // Only a note shown as stored: what the user typed since stays.
    if (!showsAlready(field->AsString()))
        return;
    // Forgetting what is shown keeps the following dataChange from returning early as unchanged.
    forgetShown();
    dataChange();
}

void NoteEdit::dataChange()
{
    const TField *field = Field();
    const QString stored = field ? field->AsString() : QString();
    // The same stored text is not loaded again, so edits and undo history survive repeated
    // notifications.
    if (showsAlready(stored))
        return;
    m_titlesMissing = false;
    const QString problem = NoteText::Unreadable(stored);
    if (problem.isEmpty()) {
        TDBRichEdit98::dataChange();
        if (document()->toPlainText().contains(GameLink::InternalPrefix(), Qt::CaseInsensitive)) {
            // Remembered so that titlesOpened loads the note again once the lookup opens.
            m_titlesMissing = !dmDb || !dmDb->tabEntryLookup->Active();
            NoteText::ShowLinksByTitle(*document());
            // Showing links by title is not a user step, so it leaves nothing to undo.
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
    // Without titled links, the base class writes the text unchanged.
    if (!NoteText::ShowsLinksByTitle(*document()))
        return TDBRichEdit98::storedText();
    // A clone is rewritten, so the links on screen keep their titles.
    const std::unique_ptr<QTextDocument> stored(document()->clone());
    NoteText::WriteLinksOut(*stored);
    return RtfWriter::write(*stored);
}

void NoteEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_menu) {
        // With no menu set, the base class's own context menu appears.
        TDBRichEdit98::contextMenuEvent(event);
        return;
    }
    LastDBEdit = this;
    m_menu->popup(event->globalPos());
    event->accept();
}
