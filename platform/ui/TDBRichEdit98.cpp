/*
 * Edits a memo field as rich text. dataChange reads the field's RTF or plain text into the
 * document, unless the same value of the same record is already shown. updateData writes the
 * document back as RTF and records it as shown first, so the echo of that write is not read back
 * in. A highlighter underlines links and plain-text addresses, and mouse release passes the
 * address under the caret to the URL hooks. Paste special lists the clipboard's forms and inserts
 * one of them. Key handling splits typing into word-sized undo steps, and paintEvent frames runs
 * of bordered paragraphs.
 */
#include "platform/ui/TDBRichEdit98.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/document/RtfFormatProperty.h"
#include "platform/document/RtfReader.h"
#include "platform/document/RtfWriter.h"

#include "platform/ui/WidgetDialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QToolTip>

namespace {

// Addresses written as plain text: web, file and mail addresses with their scheme, plain e-mail addresses,
// and the notes' own "encyc:" marks. A stop or comma after an address ends the sentence, not the link.
const QRegularExpression &addressPattern()
{
    // The pattern is static, so it is built once and shared by every control and by linkAt.
    static const QRegularExpression address(
        QStringLiteral(R"((?:https?|ftp|file|mailto|news|nntp|telnet|gopher|wais|prospero|e-mail|encyc):[^\s<>"]*[^\s<>".,;:!?')])"
                       R"(|[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+)"),
        QRegularExpression::CaseInsensitiveOption);
    return address;
}

// Shows the addresses as links, underlined, in the text's own colour ("encyc:" marks in black), without
// changing the text's formats, so nothing of it is stored.
class AddressHighlighter : public QSyntaxHighlighter
{
public:
    AddressHighlighter(QTextEdit *edit)
        : QSyntaxHighlighter(edit->document())
        , m_edit(edit)
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // Links shown by their text (the address kept in the link) are underlined as well.
        const QTextBlock block = currentBlock();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor())
                continue;
            // Positions are taken relative to the block, as setFormat expects, and the format
            // already at that spot is extended rather than replaced.
            QTextCharFormat link = format(fragment.position() - block.position());
            link.setFontUnderline(true);
            setFormat(fragment.position() - block.position(), fragment.length(), link);
        }
        for (auto match = addressPattern().globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            // Taking the format already set at the match start keeps an underline or other format
            // the first loop gave the same text.
            QTextCharFormat link = format(int(found.capturedStart()));
            link.setFontUnderline(true);
            const bool encyc = found.captured().startsWith(QLatin1String("encyc:"), Qt::CaseInsensitive);
            link.setForeground(encyc ? QColor(Qt::black) : m_edit->palette().color(QPalette::Text));
            setFormat(int(found.capturedStart()), int(found.capturedLength()), link);
        }
    }

private:
    QTextEdit *m_edit;
};

} // namespace

// These three statics are shared by every rich edit in the application.
TDBRichEdit98::TURLClickEvent TDBRichEdit98::DefaultURL;
TDBRichEdit98::TRichEditEvent TDBRichEdit98::RightMouseClick;
TDBRichEdit98 *TDBRichEdit98::LastDBEdit = nullptr;

TDBRichEdit98::TDBRichEdit98(QWidget *parent)
    : TDBControl(parent)
{
    setAcceptRichText(true);
    // The highlighter is parented to the document, so it lives as long as the document does.
    new AddressHighlighter(this);
    connect(this, &QTextEdit::textChanged, this, [this] {
        // An edit outside loading makes the cached shown value stale, so the next dataChange reads
        // the field again.
        if (!loading())
            m_shownValid = false;
        userChanged();
    });
    // A paragraph border's frame runs round the whole run and just outside the text, beyond what the
    // document repaints: a change of format (a border set, taken away or undone among them) repaints the
    // view.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        // Equal removed and added counts take in format-only changes, which leave the character
        // count alone.
        if (removed == added)
            viewport()->update();
    });
}

TDBRichEdit98::~TDBRichEdit98()
{
    // This keeps the shared pointer from outliving the control.
    if (LastDBEdit == this)
        LastDBEdit = nullptr;
}

void TDBRichEdit98::dataChange()
{
    TField *field = Field();
    const QString stored = field ? field->AsString() : QString();
    // If the value is already shown, the reload is skipped, and the undo history and caret survive
    // a refresh of the same record.
    if (showsAlready(stored))
        return;
    // The reader takes the memo's text as it is, RTF or plain.
    RtfReader::read(QStringView(stored), *document());
    // Undo goes back to what the record held, never to the previous record.
    document()->clearUndoRedoStacks();
    shown(stored);
}

void TDBRichEdit98::updateData()
{
    TField *field = Field();
    if (!field)
        return;
    // Each byte of the writer's output becomes one character.
    const QString written = QString::fromLatin1(storedText());
    // The field's change comes back to the control, which shows it already.
    shown(written);
    field->SetAsString(written);
}

QByteArray TDBRichEdit98::storedText() const
{
    return RtfWriter::write(*document());
}

bool TDBRichEdit98::showsAlready(const QString &stored) const
{
    const TField *field = Field();
    // A match needs the same field object, the same record number and the same text, and any user
    // edit clears m_shownValid.
    return m_shownValid && field && field == m_shownField && field->DataSet()->RecNo() == m_shownRecord
        && stored == m_shownText;
}

void TDBRichEdit98::shown(const QString &stored)
{
    const TField *field = Field();
    m_shownValid = field != nullptr;
    m_shownField = field;
    m_shownText = stored;
    // With no field the record is -1, but showsAlready then fails anyway, since it requires a
    // field.
    m_shownRecord = field ? field->DataSet()->RecNo() : -1;
}

QString TDBRichEdit98::linkAt(const QPoint &viewportPoint) const
{
    // A rich link's target address comes first, and only then is the plain text searched.
    const QString anchor = anchorAt(viewportPoint);
    if (!anchor.isEmpty())
        return anchor;
    // Addresses written as plain text count as links too.
    const QTextCursor cursor = cursorForPosition(viewportPoint);
    const QString text = cursor.block().text();
    const int position = cursor.positionInBlock();
    for (auto match = addressPattern().globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // Because the end is inclusive, a click just after an address's last character still finds
        // it, as the cursor lands between characters.
        if (position >= found.capturedStart() && position <= found.capturedEnd())
            return found.captured();
    }
    return {};
}

bool TDBRichEdit98::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // Only rich links with a target address give a tooltip, and none is shown while read-only;
        // plain-text addresses get none.
        const QString address = isReadOnly() ? QString() : anchorAt(help->pos());
        if (address.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), address, viewport());
        // The tooltip event is consumed here, so the base class shows no tooltip of its own.
        return true;
    }
    return TDBControl::viewportEvent(event);
}

QStringList TDBRichEdit98::PasteForms(const QMimeData *clip)
{
    QStringList forms;
    if (!clip)
        return forms;
    // HTML and either RTF MIME type count as rich text; the RTF types are read by PasteAs,
    // otherwise the HTML is used.
    if (clip->hasHtml() || clip->hasFormat(QStringLiteral("text/rtf")) || clip->hasFormat(QStringLiteral("application/rtf")))
        forms.append(QStringLiteral("Rich Text Format"));
    if (clip->hasText())
        forms.append(QStringLiteral("Unformatted Text"));
    if (clip->hasImage())
        forms.append(QStringLiteral("Picture"));
    return forms;
}

bool TDBRichEdit98::PasteSpecialDialog()
{
    const QStringList forms = PasteForms(QApplication::clipboard()->mimeData());
    // This returns before any dialog is built when nothing could be pasted.
    if (isReadOnly() || forms.isEmpty())
        return false;
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Paste Special"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Source: the clipboard\nAs:"), &dialog));
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstForms"));
    list->addItems(forms);
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    // The lambda supplies the selected row's text as the answer's input.
    const DialogAnswer answer = WidgetDialogs::runModal(dialog,
        { DialogKind::Window, dialog.windowTitle(), forms.join(u'\n'), forms.first() },
        [list] { return list->currentItem() ? list->currentItem()->text() : QString(); });
    if (answer.result != DialogResult::Ok)
        return false;
    // Without input the first form, the default selection, is used.
    return PasteAs(answer.input.value_or(forms.first()));
}

void TDBRichEdit98::KeepInserted()
{
    m_dataLink.UpdateRecordReporting(this);
}

bool TDBRichEdit98::PasteAs(const QString &form)
{
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    // The chosen form must still be offered by the clipboard as it is now; otherwise nothing is
    // pasted.
    if (isReadOnly() || !PasteForms(clip).contains(form))
        return false;
    if (form == QLatin1String("Picture")) {
        const QImage picture = qvariant_cast<QImage>(clip->imageData());
        if (picture.isNull())
            return false;
        // A picture handler's result is returned as is: the control inserts nothing and does not
        // call KeepInserted.
        if (m_onPastePicture)
            return m_onPastePicture(this, picture);
        textCursor().insertImage(picture);
    } else if (form == QLatin1String("Unformatted Text")) {
        textCursor().insertText(clip->text());
    } else if (clip->hasFormat(QStringLiteral("text/rtf")) || clip->hasFormat(QStringLiteral("application/rtf"))) {
        // When both RTF types are present, text/rtf is used.
        const QString rtf = clip->hasFormat(QStringLiteral("text/rtf")) ? QStringLiteral("text/rtf")
                                                                         : QStringLiteral("application/rtf");
        QTextDocument read;
        // The RTF is read into a separate document so the edited document's own content is left
        // alone.
        RtfReader::read(clip->data(rtf), read);
        textCursor().insertFragment(QTextDocumentFragment(&read));
    } else {
        textCursor().insertFragment(QTextDocumentFragment::fromHtml(clip->html()));
    }
    // A successful paste is written to the field at once, not when focus leaves.
    KeepInserted();
    return true;
}

void TDBRichEdit98::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Typing means printable or blank text without Ctrl or Alt, so shortcuts and navigation keys
    // never count.
    const bool typing = !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && (typed.at(0).isPrint() || typed.at(0).isSpace());
    if (typing) {
        // The document merges adjacent insertions into one undo step while it counts as modified; a new
        // word (from the blank before it), or typing where the caret was moved to, starts a step of its own.
        const QTextCursor caret = textCursor();
        // Typing "ab cd" from a fresh spot gives two steps. "a" starts one because m_typedTo
        // differs, and "b" joins it. The blank follows a non-blank and starts a new step, which
        // "c" and "d" then join.
        if (caret.position() != m_typedTo || caret.hasSelection() || (!m_typedBlank && typed.at(0).isSpace()))
            document()->setModified(false);
    }
    TDBControl::keyPressEvent(event);
    if (typing) {
        m_typedTo = textCursor().position();
        m_typedBlank = typed.back().isSpace();
    } else if (textCursor().position() != m_typedTo) {
        m_typedTo = -1;
    }
}

void TDBRichEdit98::paintEvent(QPaintEvent *event)
{
    TDBControl::paintEvent(event);
    // The document draws no paragraph borders: each run of bordered paragraphs in view gets one frame.
    const auto bordered = [](const QTextBlock &block) {
        return block.blockFormat().boolProperty(RtfFormatProperty::ParagraphBorder);
    };
    // The walk starts at the block at the view's top-left and goes back to the start of its
    // bordered run, so a run begun above the view is framed in full.
    QTextBlock block = cursorForPosition(QPoint(0, 0)).block();
    while (block.isValid() && bordered(block) && block.previous().isValid() && bordered(block.previous()))
        block = block.previous();
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    // Block rectangles are in document coordinates, so the scroll offsets are subtracted before
    // drawing.
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const qreal bottom = scrolled.y() + viewport()->height();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    QRectF run;
    for (; block.isValid(); block = block.next()) {
        const QRectF area = layout->blockBoundingRect(block);
        if (bordered(block))
            run = run.isNull() ? area : run.united(area);
        // A run closes at the first unbordered block, or at the last block of the document.
        if (!run.isNull() && (!bordered(block) || !block.next().isValid())) {
            // The rectangle is widened slightly to sit just outside the text.
            painter.drawRect(run.translated(-scrolled).adjusted(-2, 0, 1, -1));
            run = QRectF();
        }
        // Painting stops below the view only when no run is open, so a run crossing the bottom
        // edge keeps its full frame.
        if (area.top() > bottom && run.isNull())
            break;
    }
}

void TDBRichEdit98::mousePressEvent(QMouseEvent *event)
{
    // A click may move the caret, so typing afterwards starts its own undo step.
    m_typedTo = -1;
    if (event->button() == Qt::RightButton)
        LastDBEdit = this;
    QTextEdit::mousePressEvent(event);
}

void TDBRichEdit98::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    // Only a left click that leaves no selection follows a link, so drag-selecting over an address
    // does not open it.
    if (event->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    const QString url = linkAt(event->position().toPoint());
    if (url.isEmpty())
        return;
    // The control's own handler takes precedence over the application-wide one.
    if (m_onURLClick)
        m_onURLClick(this, url);
    else if (DefaultURL)
        DefaultURL(this, url);
}

void TDBRichEdit98::contextMenuEvent(QContextMenuEvent *event)
{
    // LastDBEdit is also set here, which covers menus opened from the keyboard.
    LastDBEdit = this;
    if (!RightMouseClick) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    // The hook replaces the standard menu entirely; the event is accepted so it goes no further.
    RightMouseClick(this);
    event->accept();
}
