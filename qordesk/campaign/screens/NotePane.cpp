/*
 * A note-editing pane: a two-row toolbar and a context menu around a NoteEdit bound to a data
 * field, with a label that tells why a note could not be read. Buttons and menu entries call the
 * pane's methods, which change the note through the editor's text cursor and then call
 * KeepInserted. The editor's caret, format and text signals run SelectionChange, which sets the
 * buttons and boxes back to the format at the caret. m_inFeedback keeps that setting from being
 * taken as the user choosing a font or size. Inserts do nothing while the editor is read-only.
 */
#include "qordesk/campaign/screens/NotePane.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/document/PictureBlob.h"
#include "platform/document/RtfFormatProperty.h"
#include "platform/document/RtfReader.h"
#include "platform/document/RtfWriter.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/campaign/MapPicture.h"
#include "qordesk/campaign/NoteText.h"
#include "qordesk/campaign/screens/NoteEdit.h"
#include "qordesk/campaign/screens/TformEncycList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The look of what is typed at the caret: its font and colours, without the link, picture or footnote
// mark of the text before it.
QTextCharFormat typingFormat(const QTextCursor &caret)
{
    // Properties are cleared one by one, so font, size, colours and every other character property
    // stay as they are at the caret.
    QTextCharFormat format = caret.charFormat();
    for (const int property : { int(QTextFormat::ObjectIndex), int(QTextFormat::ObjectType),
             int(QTextFormat::ImageName), int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight),
             int(QTextFormat::ImageQuality), int(QTextFormat::IsAnchor), int(QTextFormat::AnchorHref),
             int(QTextFormat::AnchorName), int(RtfFormatProperty::FootnoteMark) })
        format.clearProperty(property);
    return format;
}

} // namespace

NotePane::NotePane(QWidget *parent)
    : QWidget(parent)
    , m_colour(Qt::black)
{
    setObjectName(QStringLiteral("NotePane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    dbMemo = new NoteEdit(this);
    dbMemo->setObjectName(QStringLiteral("dbMemo"));
    // Tab is typed into the note instead of moving focus.
    dbMemo->setTabChangesFocus(false);
    // The bar and the menu are built after dbMemo because their connections use it.
    buildBar();
    buildMenu();
    labMessage = new QLabel(this);
    labMessage->setObjectName(QStringLiteral("labMessage"));
    labMessage->setWordWrap(true);
    labMessage->hide();
    layout->addWidget(SpeedBar);
    layout->addWidget(labMessage);
    layout->addWidget(dbMemo, 1);
    // Pasted images go through PastePicture, so its size check and JPEG conversion apply.
    dbMemo->SetOnPastePicture([this](TDBRichEdit98 *, const QImage &image) { return PastePicture(image); });
    connect(dbMemo, &NoteEdit::Unreadable, this, [this](const QString &message) {
        labMessage->setText(message);
        // An empty message hides the label.
        labMessage->setVisible(!message.isEmpty());
    });
    connect(dbMemo, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChange(); });
    connect(dbMemo, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
    // An empty note moves no caret: the boxes still name the font typed text will be written in.
    connect(dbMemo, &QTextEdit::textChanged, this, [this] { SelectionChange(); });
    // Sets the boxes and buttons once for the starting state.
    SelectionChange();
}

void NotePane::buildBar()
{
    SpeedBar = new QWidget(this);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    auto *rows = new QVBoxLayout(SpeedBar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Two rows, so that every button shows in a window of ordinary width.
    tbFile = new QToolBar(SpeedBar);
    tbFile->setObjectName(QStringLiteral("tbFile"));
    tbFormat = new QToolBar(SpeedBar);
    tbFormat->setObjectName(QStringLiteral("tbFormat"));
    rows->addWidget(tbFile);
    rows->addWidget(tbFormat);
    // Each button is a QAction on the given bar, with an object name so it can be found by name.
    auto button = [](QToolBar *bar, const char *name, const QString &caption, const QString &hint, bool checkable) {
        QAction *action = bar->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setCheckable(checkable);
        return action;
    };
    OpenButton = button(tbFile, "OpenButton", QStringLiteral("Open"), QStringLiteral("Insert a saved note file"), false);
    SaveButton = button(tbFile, "SaveButton", QStringLiteral("Save"), QStringLiteral("Save the note as a file"), false);
    PrintButton = button(tbFile, "PrintButton", QStringLiteral("Print"), QStringLiteral("Print the note"), false);
    tbFile->addSeparator();
    UndoButton = button(tbFile, "UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo"), false);
    CutButton = button(tbFile, "CutButton", QStringLiteral("Cut"), QStringLiteral("Cut"), false);
    CopyButton = button(tbFile, "CopyButton", QStringLiteral("Copy"), QStringLiteral("Copy"), false);
    PasteButton = button(tbFile, "PasteButton", QStringLiteral("Paste"), QStringLiteral("Paste"), false);
    tbFile->addSeparator();
    cmbFont = new QComboBox(tbFile);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    // Every family the font database knows, which fontIndex matches against.
    cmbFont->addItems(QFontDatabase::families());
    cmbFont->setMaximumWidth(150);
    tbFile->addWidget(cmbFont);
    cmbSize = new QComboBox(tbFile);
    cmbSize->setObjectName(QStringLiteral("cmbSize"));
    // Editable, so sizes missing from the list can be typed; the size handler accepts 1 to 400.
    cmbSize->setEditable(true);
    for (const char *size : { "8", "9", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48" })
        cmbSize->addItem(QLatin1String(size));
    tbFile->addWidget(cmbSize);
    BoldButton = button(tbFormat, "BoldButton", QStringLiteral("B"), QStringLiteral("Bold"), true);
    ItalicButton = button(tbFormat, "ItalicButton", QStringLiteral("I"), QStringLiteral("Italic"), true);
    UnderlineButton = button(tbFormat, "UnderlineButton", QStringLiteral("U"), QStringLiteral("Underline"), true);
    tbFormat->addSeparator();
    LeftAlign = button(tbFormat, "LeftAlign", QStringLiteral("Left"), QStringLiteral("Align left"), true);
    CenterAlign = button(tbFormat, "CenterAlign", QStringLiteral("Centre"), QStringLiteral("Centre"), true);
    RightAlign = button(tbFormat, "RightAlign", QStringLiteral("Right"), QStringLiteral("Align right"), true);
    tbFormat->addSeparator();
    BulletsButton = button(tbFormat, "BulletsButton", QStringLiteral("Bullets"), QStringLiteral("Bullets"), true);
    BorderButton = button(tbFormat, "BorderButton", QStringLiteral("Border"), QStringLiteral("Paragraph border"), true);
    TableButton = button(tbFormat, "TableButton", QStringLiteral("Table"), QStringLiteral("Insert a table"), false);
    tbFormat->addSeparator();
    richedBackColor = new QToolButton(tbFormat);
    richedBackColor->setObjectName(QStringLiteral("richedBackColor"));
    richedBackColor->setText(QStringLiteral("Color"));
    richedBackColor->setToolTip(QStringLiteral("Text colour"));
    tbFormat->addWidget(richedBackColor);
    butEdit = button(tbFormat, "butEdit", QStringLiteral("Editor"), QStringLiteral("Edit the note in the editor"), false);

    connect(OpenButton, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Open"), QString(), QStringLiteral("Notes (*.rtf *.txt);;All files (*)"));
        // InsertNoteFile also returns false on a read-only note, so that case shows the same read
        // error.
        if (!path.isEmpty() && !InsertNoteFile(path))
            Dialogs::error(QStringLiteral("The file %1 could not be read.").arg(path));
    });
    connect(TableButton, &QAction::triggered, this, &NotePane::askForTable);
    connect(butEdit, &QAction::triggered, this, &NotePane::EditorRequested);
    connect(SaveButton, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Save"), QString(), QStringLiteral("Rich text (*.rtf)"));
        if (path.isEmpty())
            return;
        // A name without a suffix gets ".rtf": "campaign" becomes "campaign.rtf", while
        // "campaign.txt" keeps its name and is still written as rich text.
        const QString file = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".rtf") : path;
        if (!SaveTo(file))
            Dialogs::error(QStringLiteral("The note could not be saved to %1.").arg(file));
    });
    connect(PrintButton, &QAction::triggered, this, [this] { Print(); });
    connect(UndoButton, &QAction::triggered, dbMemo, &QTextEdit::undo);
    connect(CutButton, &QAction::triggered, dbMemo, &QTextEdit::cut);
    connect(CopyButton, &QAction::triggered, dbMemo, &QTextEdit::copy);
    connect(PasteButton, &QAction::triggered, dbMemo, &QTextEdit::paste);
    connect(BoldButton, &QAction::triggered, this, [this](bool on) {
        // Unchecking sets normal weight, not whatever weight the text had before.
        dbMemo->setFontWeight(on ? QFont::Bold : QFont::Normal);
    });
    connect(ItalicButton, &QAction::triggered, dbMemo, &QTextEdit::setFontItalic);
    connect(UnderlineButton, &QAction::triggered, dbMemo, &QTextEdit::setFontUnderline);
    connect(LeftAlign, &QAction::triggered, this, [this] { applyAlignment(Qt::AlignLeft); });
    connect(CenterAlign, &QAction::triggered, this, [this] { applyAlignment(Qt::AlignHCenter); });
    connect(RightAlign, &QAction::triggered, this, [this] { applyAlignment(Qt::AlignRight); });
    connect(BulletsButton, &QAction::triggered, this, [this](bool on) { applyBullets(on); });
    connect(BorderButton, &QAction::triggered, this, [this](bool on) {
        // On the paragraphs of the selection, one undo step.
        QTextBlockFormat border;
        border.setProperty(RtfFormatProperty::ParagraphBorder, on);
        // Merging changes only the border property and keeps the paragraphs' other formatting.
        dbMemo->textCursor().mergeBlockFormat(border);
    });
    connect(richedBackColor, &QToolButton::clicked, this, [this] {
        // The dialog starts from the colour SelectionChange last read; cancelling gives an invalid
        // colour and changes nothing.
        const QColor picked = QColorDialog::getColor(m_colour, this, QStringLiteral("Color"));
        if (picked.isValid()) {
            m_colour = picked;
            applyColour();
        }
    });
    connect(cmbFont, &QComboBox::textActivated, this, [this](const QString &family) {
        // textActivated fires only when the user picks a family; the guard also covers picks made
        // while the boxes are being set.
        if (!m_inFeedback)
            dbMemo->setFontFamily(family);
    });
    connect(cmbSize, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // currentTextChanged also fires when SelectionChange sets the text, hence the guard. Text
        // that is not a number converts to 0 and is ignored, as is anything over 400: "12"
        // applies, "abc" and "500" do not.
        const int size = text.toInt();
        if (!m_inFeedback && size > 0 && size <= 400)
            dbMemo->setFontPointSize(size);
    });
}

void NotePane::buildMenu()
{
    popupRichEd = new QMenu(this);
    popupRichEd->setObjectName(QStringLiteral("popupRichEd"));
    InsertFile1 = popupRichEd->addAction(QStringLiteral("Insert From File"));
    InsertFile1->setObjectName(QStringLiteral("InsertFile1"));
    InsertEncyclopaediahyperlink1 = popupRichEd->addAction(QStringLiteral("Insert Encyclopaedia hyperlink"));
    InsertEncyclopaediahyperlink1->setObjectName(QStringLiteral("InsertEncyclopaediahyperlink1"));
    popupRichEd->addSeparator();
    PasteSpecial1 = popupRichEd->addAction(QStringLiteral("Paste Special"));
    PasteSpecial1->setObjectName(QStringLiteral("PasteSpecial1"));
    InsertTable1 = popupRichEd->addAction(QStringLiteral("Insert Table"));
    InsertTable1->setObjectName(QStringLiteral("InsertTable1"));
    connect(InsertTable1, &QAction::triggered, this, &NotePane::askForTable);
    QAction *copy = popupRichEd->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("Copy1"));
    // The editor pops up this menu instead of its own.
    dbMemo->SetMenu(popupRichEd);
    connect(InsertFile1, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Insert From File"));
        if (path.isEmpty())
            return;
        const QString refusal = InsertFromFile(path);
        if (!refusal.isEmpty())
            Dialogs::warning(refusal);
    });
    connect(InsertEncyclopaediahyperlink1, &QAction::triggered, this, [this] { InsertEncyclopaediaHyperlink(); });
    connect(PasteSpecial1, &QAction::triggered, this, [this] { PasteSpecial(); });
    connect(copy, &QAction::triggered, dbMemo, &QTextEdit::copy);
    // Read-only text offers no changes.
    connect(popupRichEd, &QMenu::aboutToShow, this, [this] {
        // Copy is left enabled because it changes nothing.
        for (QAction *change : { InsertFile1, InsertEncyclopaediahyperlink1, PasteSpecial1, InsertTable1 })
            change->setEnabled(!dbMemo->isReadOnly());
    });
}

void NotePane::SetDataSource(TDataSource *source, const QString &fieldName)
{
    // The field is cleared first, so the old field name is never looked up in the new source.
    dbMemo->SetDataField(QString());
    dbMemo->SetDataSource(source);
    dbMemo->SetDataField(fieldName);
}

void NotePane::askForTable()
{
    // A read-only note asks nothing.
    if (dbMemo->isReadOnly())
        return;
    // Cancelling either prompt ends without a table; 2 is the number offered.
    const std::optional<int> rows = Dialogs::inputNumber(QStringLiteral("Insert Table"), QStringLiteral("Rows"), 2);
    if (!rows)
        return;
    const std::optional<int> columns
        = Dialogs::inputNumber(QStringLiteral("Insert Table"), QStringLiteral("Columns"), 2);
    if (!columns)
        return;
    // InsertTable checks the range, so numbers out of range are refused with its message.
    const QString refusal = InsertTable(*rows, *columns);
    if (!refusal.isEmpty())
        Dialogs::warning(refusal);
}

QString NotePane::InsertTable(int rows, int columns)
{
    if (dbMemo->isReadOnly())
        return QString();
    // Out of range refuses with a message and inserts nothing; an empty return means success or a
    // read-only note.
    if (rows < 1 || rows > MaxTableRows || columns < 1 || columns > MaxTableColumns)
        return QStringLiteral("A table has 1 to %1 rows and 1 to %2 columns.").arg(MaxTableRows).arg(MaxTableColumns);
    // Drawn as tables read from rich text are, so it looks the same once saved and opened again.
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Columns share the width equally: with 3 columns, each is 33.33 percent.
    format.setColumnWidthConstraints(
        QList<QTextLength>(columns, QTextLength(QTextLength::PercentageLength, 100.0 / columns)));
    QTextCursor caret = dbMemo->textCursor();
    // The document gives a new table's cells and the paragraph after it no font of their own; what is typed
    // there keeps the look of the text where the table went in.
    const QTextCharFormat typed = typingFormat(caret);
    // The table and its cell formats form one undo step.
    caret.beginEditBlock();
    QTextTable *table = caret.insertTable(rows, columns, format);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            table->cellAt(row, column).firstCursorPosition().mergeBlockCharFormat(typed);
    // The position just past the table's last cell is the block after the table.
    QTextCursor after(table->document());
    after.setPosition(table->lastPosition() + 1);
    // A length of 1 means that block holds only its separator and is empty; only then does it take
    // the typed look, so existing text there keeps its own.
    if (after.block().length() <= 1)
        after.setBlockCharFormat(typed);
    caret.endEditBlock();
    // The caret goes into the first cell, where the user writes next.
    caret.setCharFormat(typed);
    dbMemo->setTextCursor(caret);
    dbMemo->KeepInserted();
    return QString();
}

bool NotePane::InsertNoteFile(const QString &path)
{
    QFile file(path);
    // False on a read-only note or on a file that cannot be opened; the caller then reports a read
    // error.
    if (dbMemo->isReadOnly() || !file.open(QIODevice::ReadOnly))
        return false;
    QTextDocument read;
    // Rich text as the notes store it; any other file is taken as plain text.
    RtfReader::read(file.readAll(), read);
    // Inserted at the caret, so the note's existing text stays.
    dbMemo->textCursor().insertFragment(QTextDocumentFragment(&read));
    dbMemo->KeepInserted();
    return true;
}

void NotePane::SetEditMode(bool editing)
{
    // Edit mode shows the bar and makes the note writable; SetBarVisible changes only the bar.
    SpeedBar->setVisible(editing);
    dbMemo->SetReadOnly(!editing);
}

void NotePane::SetBarVisible(bool visible)
{
    SpeedBar->setVisible(visible);
}

bool NotePane::InsertEncyclopaediaHyperlink()
{
    QString title;
    int adventure = 0;
    // The picker fills title and adventure; an id of 0 or less means nothing was picked.
    const int id = TformEncycList::PickLinkTarget(title, adventure);
    if (id <= 0 || dbMemo->isReadOnly())
        return false;
    // Shown by the entry's title; the address goes with the title (and into the stored text).
    QTextCursor caret = dbMemo->textCursor();
    const QTextCharFormat plain = typingFormat(caret);
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setAnchorHref(NoteText::Link(id, adventure));
    // The link and the space after it are one undo step.
    caret.beginEditBlock();
    caret.insertText(NoteText::LinkTitle(title), link);
    // The space is in the plain format, so further typing is outside the link.
    caret.insertText(QStringLiteral(" "), plain);
    caret.endEditBlock();
    dbMemo->setTextCursor(caret);
    dbMemo->KeepInserted();
    return true;
}

QString NotePane::InsertFromFile(const QString &path)
{
    if (dbMemo->isReadOnly())
        return QString();
    // A file Qt can read as an image goes in as a picture after MapPicture's checks; a failed
    // check returns its message.
    if (QImageReader(path).canRead()) {
        const MapPicture picture = MapPicture::FromFile(path);
        if (!picture.ok())
            return picture.error();
        insertPicture(picture.image());
        return QString();
    }
    const QString link = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    dbMemo->textCursor().insertText(QStringLiteral("%1 <%2> ").arg(QFileInfo(path).fileName(), link));
    dbMemo->KeepInserted();
    return QString();
}

bool NotePane::PasteSpecial()
{
    return dbMemo->PasteSpecialDialog();
}

bool NotePane::PastePicture(const QImage &image)
{
    // SizeRefusal is empty for an accepted size.
    const QString refusal = MapPicture::SizeRefusal(image.size());
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        return false;
    }
    // Pasted as JPEG, the compact form for photographs and screen shots.
    insertPicture(PictureBlob::toImage(PictureBlob::fromImage(image, PictureBlob::Format::Jpeg)));
    return true;
}

void NotePane::insertPicture(const QImage &image)
{
    // The counter gives each picture a resource name unique in this pane: "note-picture-1", then
    // "note-picture-2".
    const QUrl name(QStringLiteral("note-picture-%1").arg(++m_pictures));
    dbMemo->document()->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    // The width and height are the image's own pixel size, so the picture shows unscaled.
    format.setWidth(image.width());
    format.setHeight(image.height());
    dbMemo->textCursor().insertImage(format);
    dbMemo->KeepInserted();
}

void NotePane::applyAlignment(Qt::Alignment alignment)
{
    dbMemo->setAlignment(alignment);
    // The alignment buttons are not grouped, so they are refreshed at once to leave only the
    // chosen one checked.
    SelectionChange();
}

void NotePane::applyBullets(bool on)
{
    QTextCursor cursor = dbMemo->textCursor();
    cursor.beginEditBlock();
    if (on) {
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        // createList makes the selected paragraphs items of one new disc list.
        cursor.createList(list);
    } else if (QTextList *list = cursor.currentList()) {
        // The list is walked backwards because removing an item shifts the indices after it; only
        // items that overlap the selection are removed.
        for (int i = list->count() - 1; i >= 0; --i) {
            const QTextBlock block = list->item(i);
            if (block.position() <= cursor.selectionEnd()
                && block.position() + block.length() > cursor.selectionStart())
                list->remove(block);
        }
        QTextBlockFormat plain = cursor.blockFormat();
        // The indent is set to 0, so the former items line up with the margin.
        plain.setIndent(0);
        cursor.setBlockFormat(plain);
    }
    cursor.endEditBlock();
}

void NotePane::applyColour()
{
    QTextCharFormat format;
    // Only the foreground is merged, so the selection's other character properties stay.
    format.setForeground(m_colour);
    dbMemo->mergeCurrentCharFormat(format);
}

int NotePane::fontIndex(const QTextCharFormat &format) const
{
    // The first family the format names, otherwise the editor's own font family.
    const QString family = format.fontFamilies().toStringList().value(0, dbMemo->font().family());
    if (const int index = cmbFont->findText(family); index >= 0)
        return index;
    // A font the system lacks (a note written elsewhere) is drawn in the one the system puts in for it; the
    // list names a family several foundries make with the foundry after it.
    QFont asked = dbMemo->font();
    asked.setFamilies(QStringList { family });
    const QString drawn = QFontInfo(asked).family();
    if (const int index = cmbFont->findText(drawn); index >= 0)
        return index;
    // Matches entries such as "Name [Foundry]"; no match gives -1, which leaves the box with no
    // current item.
    return cmbFont->findText(drawn + QStringLiteral(" ["), Qt::MatchStartsWith);
}

void NotePane::SelectionChange()
{
    // Setting the boxes fires their change signals; the guard keeps those signals from applying
    // fonts and stops re-entry.
    if (m_inFeedback)
        return;
    m_inFeedback = true;
    const QTextCharFormat format = dbMemo->currentCharFormat();
    cmbFont->setCurrentIndex(fontIndex(format));
    // A format with no point size uses the editor's font size, rounded for the box: 10.5 shows as
    // 11.
    const double size = format.fontPointSize() > 0 ? format.fontPointSize() : dbMemo->font().pointSizeF();
    cmbSize->setCurrentText(QString::number(qRound(size)));
    BoldButton->setChecked(format.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(format.fontItalic());
    UnderlineButton->setChecked(format.fontUnderline());
    const Qt::Alignment alignment = dbMemo->alignment();
    // Left is checked for any alignment that is neither centre nor right, justified included.
    LeftAlign->setChecked(!(alignment & (Qt::AlignHCenter | Qt::AlignRight)));
    CenterAlign->setChecked(alignment & Qt::AlignHCenter);
    RightAlign->setChecked(alignment & Qt::AlignRight);
    BulletsButton->setChecked(dbMemo->textCursor().currentList() != nullptr);
    BorderButton->setChecked(dbMemo->textCursor().blockFormat().boolProperty(RtfFormatProperty::ParagraphBorder));
    // No foreground brush means the default text colour, taken as black for the colour dialog.
    m_colour = format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
    m_inFeedback = false;
}

bool NotePane::Print()
{
    QPrinter printer;
    // m_title is an optional callback; with none, or an empty title, the print job is named
    // "Note".
    const QString title = m_title ? m_title() : QString();
    printer.setDocName(title.isEmpty() ? QStringLiteral("Note") : title);
    QPrintDialog dialog(&printer, this);
    // Cancelling the dialog prints nothing and returns false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dbMemo->document()->print(&printer);
    return true;
}

bool NotePane::SaveTo(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(RtfWriter::write(*dbMemo->document()));
    return file.commit();
}
