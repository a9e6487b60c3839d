#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QWidget>

#include <functional>

class NoteEdit;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TDataSource;

// A rich-text note of a record with its formatting bar and its menu: fonts, sizes, colour, bold, italic,
// underline, alignment and bullets for the selection; undo, the clipboard, saving the text as a file and
// printing it; pictures and links from files, a picture pasted from the clipboard, and internal links to
// encyclopaedia entries and adventure notes. A file never goes into a note as anything that could be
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
    // A picture on the clipboard goes into the note as a JPEG picture; anything else does nothing.
    bool PasteSpecial();
    // Shows the selection's attributes on the bar.
    void SelectionChange();
    bool Print();
    bool SaveTo(const QString &path) const;

    NoteEdit *dbMemo = nullptr;
    QToolBar *SpeedBar = nullptr;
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
    QToolButton *richedBackColor = nullptr;
    QComboBox *cmbFont = nullptr;
    QComboBox *cmbSize = nullptr;
    QMenu *popupRichEd = nullptr;
    QAction *InsertFile1 = nullptr;
    QAction *InsertEncyclopaediahyperlink1 = nullptr;
    QAction *PasteSpecial1 = nullptr;
    QLabel *labMessage = nullptr;

private:
    void buildBar();
    void buildMenu();
    void applyAlignment(Qt::Alignment alignment);
    void applyBullets(bool on);
    void applyColour();
    void insertPicture(const QImage &image);

    std::function<QString()> m_title;
    bool m_inFeedback = false;
    QColor m_colour;
    int m_pictures = 0;
};
