#include "platform/ui/TDBRichEdit98.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/document/RtfFormatProperty.h"
#include "platform/document/RtfReader.h"
#include "platform/document/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>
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
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!loading())
            m_shownValid = false;
        userChanged();
    });
    // A paragraph border's frame runs round the whole run and just outside the text, beyond what the
    // document repaints: a change of format (a border set, taken away or undone among them) repaints the
    // view.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed == added)
            viewport()->update();
    });
}

TDBRichEdit98::~TDBRichEdit98()
{
    if (LastDBEdit == this)
        LastDBEdit = nullptr;
}

void TDBRichEdit98::dataChange()
{
    TField *field = Field();
    const QString stored = field ? field->AsString() : QString();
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
    const QString written = QString::fromLatin1(RtfWriter::write(*document()));
    // The field's change comes back to the control, which shows it already.
    shown(written);
    field->SetAsString(written);
}

bool TDBRichEdit98::showsAlready(const QString &stored) const
{
    const TField *field = Field();
    return m_shownValid && field && field == m_shownField && field->DataSet()->RecNo() == m_shownRecord
        && stored == m_shownText;
}

void TDBRichEdit98::shown(const QString &stored)
{
    const TField *field = Field();
    m_shownValid = field != nullptr;
    m_shownField = field;
    m_shownText = stored;
    m_shownRecord = field ? field->DataSet()->RecNo() : -1;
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

void TDBRichEdit98::paintEvent(QPaintEvent *event)
{
    TDBControl::paintEvent(event);
    // The document draws no paragraph borders: each run of bordered paragraphs in view gets one frame.
    const auto bordered = [](const QTextBlock &block) {
        return block.blockFormat().boolProperty(RtfFormatProperty::ParagraphBorder);
    };
    QTextBlock block = cursorForPosition(QPoint(0, 0)).block();
    while (block.isValid() && bordered(block) && block.previous().isValid() && bordered(block.previous()))
        block = block.previous();
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const qreal bottom = scrolled.y() + viewport()->height();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    QRectF run;
    for (; block.isValid(); block = block.next()) {
        const QRectF area = layout->blockBoundingRect(block);
        if (bordered(block))
            run = run.isNull() ? area : run.united(area);
        if (!run.isNull() && (!bordered(block) || !block.next().isValid())) {
            painter.drawRect(run.translated(-scrolled).adjusted(-2, 0, 1, -1));
            run = QRectF();
        }
        if (area.top() > bottom && run.isNull())
            break;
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
