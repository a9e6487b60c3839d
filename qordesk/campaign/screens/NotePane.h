#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QWidget>

#include <functional>

class NoteEdit;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTextCharFormat;
class QToolBar;
class QToolButton;
class TDataSource;

// A rich-text note of a record with its formatting bar and its menu: fonts, sizes, colour, bold, italic,
// underline, alignment, bullets and tables for the selection; undo, the clipboard, opening a note file
// into the text, saving the text as a file and printing it; pictures and links from files, a picture
// pasted from the clipboard, and internal links to encyclopaedia entries and adventure notes. A file never goes into a note as anything that could be
// opened or run: a picture becomes an image, any other file a link to it.
class QORDESK_CAMPAIGN_SCREENS_EXPORT NotePane : public QWidget
{
    Q_OBJECT
public:
    explicit NotePane(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source, const QString &fieldName = QStringLiteral("Note"));
    // The bar shows and the text can be changed (the encyclopaedia's "Edit Mode").
    void SetEditMode(bool editing);
    void SetBarVisible(bool visible);
    // The title a printed note carries; the pane's own when none is given.
    void SetTitleSource(std::function<QString()> title) { m_title = std::move(title); }

    // The link the picker chose written at the caret; false when nothing was chosen.
    bool InsertEncyclopaediaHyperlink();
    // A picture file becomes an image of the note, within the picture limits; any other file a link.
    // The refusal when the picture is refused, else empty.
    QString InsertFromFile(const QString &path);
    // The control's paste-special dialog: the clipboard goes in as the form chosen (a picture as a JPEG
    // picture within the picture limits).
    bool PasteSpecial();
    bool PastePicture(const QImage &image);
    // Shows the selection's attributes on the bar.
    void SelectionChange();
    bool Print();
    bool SaveTo(const QString &path) const;
    // A saved note (rich or plain text) goes in at the caret; false when the file cannot be read.
    bool InsertNoteFile(const QString &path);
    // A table as wide as the text, with columns of equal share, at the caret. The refusal when the size
    // is out of bounds, else empty.
    QString InsertTable(int rows, int columns);
    static constexpr int MaxTableRows = 200;
    static constexpr int MaxTableColumns = 20;

    NoteEdit *dbMemo = nullptr;
    // The bar in two rows: the file, the clipboard and the font; the formatting of the selection.
    QWidget *SpeedBar = nullptr;
    QToolBar *tbFile = nullptr;
    QToolBar *tbFormat = nullptr;
    QAction *OpenButton = nullptr;
    QAction *SaveButton = nullptr;
    QAction *PrintButton = nullptr;
    QAction *UndoButton = nullptr;
    QAction *CutButton = nullptr;
    QAction *CopyButton = nullptr;
    QAction *PasteButton = nullptr;
    QAction *BoldButton = nullptr;
    QAction *ItalicButton = nullptr;
    QAction *UnderlineButton = nullptr;
    QAction *LeftAlign = nullptr;
    QAction *CenterAlign = nullptr;
    QAction *RightAlign = nullptr;
    QAction *BulletsButton = nullptr;
    QAction *BorderButton = nullptr;
    QAction *TableButton = nullptr;
    QAction *butEdit = nullptr;
    QToolButton *richedBackColor = nullptr;
    QComboBox *cmbFont = nullptr;
    QComboBox *cmbSize = nullptr;
    QMenu *popupRichEd = nullptr;
    QAction *InsertFile1 = nullptr;
    QAction *InsertEncyclopaediahyperlink1 = nullptr;
    QAction *PasteSpecial1 = nullptr;
    QAction *InsertTable1 = nullptr;
    QLabel *labMessage = nullptr;

signals:
    // The bar's "Editor" button: the window that holds the pane opens the note in the editor.
    void EditorRequested();

private:
    // The font list's row of the font at the caret: the note's own, or the one the text is drawn in.
    int fontIndex(const QTextCharFormat &format) const;
    void buildBar();
    void buildMenu();
    void applyAlignment(Qt::Alignment alignment);
    void applyBullets(bool on);
    void applyColour();
    void insertPicture(const QImage &image);
    void askForTable();

    std::function<QString()> m_title;
    bool m_inFeedback = false;
    QColor m_colour;
    int m_pictures = 0;
};
