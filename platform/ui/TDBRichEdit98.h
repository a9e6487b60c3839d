#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QTextEdit>

class QImage;
class QMimeData;
#include <functional>

// A rich-text memo on one memo field of the current record: the field holds RTF (plain text is shown
// as it is and written back as RTF). Links in the text (web and mail addresses, internal links)
// hand their text to OnURLClick when clicked, or to the application-wide DefaultURL hook when the
// control has no handler; a right-button press makes the control LastDBEdit, and its context menu is the
// one RightMouseClick shows (the standard one while no hook is set). Loading a record starts a fresh undo;
// undo then takes back one typed word, or one run of typing ended by moving the caret, at a time.
// Paragraphs marked with a border (RtfFormatProperty::ParagraphBorder) show one frame round each run.
class PLATFORM_UI_EXPORT TDBRichEdit98 : public TDBControl<QTextEdit>
{
    Q_OBJECT
public:
    using TURLClickEvent = std::function<void(TDBRichEdit98 *sender, const QString &url)>;
    using TRichEditEvent = std::function<void(TDBRichEdit98 *sender)>;

    explicit TDBRichEdit98(QWidget *parent = nullptr);
    ~TDBRichEdit98() override;

    const TURLClickEvent &OnURLClick() const { return m_onURLClick; }
    void SetOnURLClick(TURLClickEvent handler) { m_onURLClick = std::move(handler); }

    // The link under a point of the text, empty where there is none.
    QString linkAt(const QPoint &viewportPoint) const;

    // The forms the clipboard's content can be pasted in, as the paste-special dialog lists them: "Rich
    // Text Format", "Unformatted Text", "Picture".
    static QStringList PasteForms(const QMimeData *clip);
    // The paste-special dialog: the user picks one of the forms the clipboard offers and the content goes
    // in at the caret in that form. False when cancelled, read-only or nothing can be pasted.
    bool PasteSpecialDialog();
    // Pastes the clipboard in one of its forms; a picture goes to OnPastePicture when one is set.
    bool PasteAs(const QString &form);
    // What the program put into the text (a link, a file, a paste) goes into the field at once, as if the
    // control had been left.
    void KeepInserted();
    using TPastePictureEvent = std::function<bool(TDBRichEdit98 *sender, const QImage &picture)>;
    void SetOnPastePicture(TPastePictureEvent handler) { m_onPastePicture = std::move(handler); }

    static TURLClickEvent DefaultURL;
    static TRichEditEvent RightMouseClick;
    static TDBRichEdit98 *LastDBEdit;

protected:
    void dataChange() override;
    void updateData() override;
    // The text the field is given: the document as RTF.
    virtual QByteArray storedText() const;
    void applyReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    // True when the text shows exactly that stored value of the field's current record, unchanged since, so
    // reading it again can be spared (a long note takes a while to read).
    bool showsAlready(const QString &stored) const;
    // The text now shows that stored value of the current record.
    void shown(const QString &stored);
    // The next change reads the field again even when it holds the value shown.
    void forgetShown() { m_shownValid = false; }
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Where the text can be edited, a link shown by its text tells its address when the mouse rests on it.
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TURLClickEvent m_onURLClick;
    TPastePictureEvent m_onPastePicture;
    bool m_shownValid = false;
    const TField *m_shownField = nullptr;
    QString m_shownText;
    int m_shownRecord = -1;
    int m_typedTo = -1; // the caret after the last typed character; -1 when something else came since
    bool m_typedBlank = false;
};
