#include "platform/ui/TDBRichEdit98.h"

#include "platform/db/TField.h"
#include "platform/document/RtfReader.h"
#include "platform/document/RtfWriter.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>

namespace {

// Addresses written as plain text: web, file and mail addresses and the notes' internal links.
const QRegularExpression &addressPattern()
{
    static const QRegularExpression address(
        QStringLiteral(R"((?:https?|ftp|file|mailto|news|nntp|telnet|gopher|wais|prospero):[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return address;
}

// Shows the addresses as links (underlined, in the link colour) without changing the text's formats, so
// nothing of it is stored.
class AddressHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        for (auto match = addressPattern().globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            QTextCharFormat link = format(int(found.capturedStart()));
            link.setFontUnderline(true);
            link.setForeground(QColor(0, 0, 192));
            setFormat(int(found.capturedStart()), int(found.capturedLength()), link);
        }
    }
};

} // namespace

TDBRichEdit98::TURLClickEvent TDBRichEdit98::DefaultURL;
TDBRichEdit98::TRichEditEvent TDBRichEdit98::RightMouseClick;
TDBRichEdit98 *TDBRichEdit98::LastDBEdit = nullptr;

TDBRichEdit98::TDBRichEdit98(QWidget *parent)
    : TDBControl(parent)
{
    setAcceptRichText(true);
    new AddressHighlighter(document());
    connect(this, &QTextEdit::textChanged, this, [this] { userChanged(); });
}

TDBRichEdit98::~TDBRichEdit98()
{
    if (LastDBEdit == this)
        LastDBEdit = nullptr;
}

void TDBRichEdit98::dataChange()
{
    TField *field = Field();
    // The reader takes the memo's text as it is, RTF or plain.
    RtfReader::read(QStringView(field ? field->AsString() : QString()), *document());
    // Undo goes back to what the record held, never to the previous record.
    document()->clearUndoRedoStacks();
}

void TDBRichEdit98::updateData()
{
    if (TField *field = Field())
        field->SetAsString(QString::fromLatin1(RtfWriter::write(*document())));
}

QString TDBRichEdit98::linkAt(const QPoint &viewportPoint) const
{
    const QString anchor = anchorAt(viewportPoint);
    if (!anchor.isEmpty())
        return anchor;
    // Addresses written as plain text count as links too.
    const QTextCursor cursor = cursorForPosition(viewportPoint);
    const QString text = cursor.block().text();
    const int position = cursor.positionInBlock();
    for (auto match = addressPattern().globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (position >= found.capturedStart() && position <= found.capturedEnd())
            return found.captured();
    }
    return {};
}

void TDBRichEdit98::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool typing = !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && (typed.at(0).isPrint() || typed.at(0).isSpace());
    if (typing) {
        // The document merges adjacent insertions into one undo step while it counts as modified; a new
        // word (from the blank before it), or typing where the caret was moved to, starts a step of its own.
        const QTextCursor caret = textCursor();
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

void TDBRichEdit98::mousePressEvent(QMouseEvent *event)
{
    m_typedTo = -1;
    if (event->button() == Qt::RightButton)
        LastDBEdit = this;
    QTextEdit::mousePressEvent(event);
}

void TDBRichEdit98::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    const QString url = linkAt(event->position().toPoint());
    if (url.isEmpty())
        return;
    if (m_onURLClick)
        m_onURLClick(this, url);
    else if (DefaultURL)
        DefaultURL(this, url);
}

void TDBRichEdit98::contextMenuEvent(QContextMenuEvent *event)
{
    LastDBEdit = this;
    if (!RightMouseClick) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    RightMouseClick(this);
    event->accept();
}
