#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QDialog>

class NotePane;
class QCheckBox;
class QAction;
class QMenu;
class QORtoolbar;
class TDBRichEdit98;
class TDataSet;
class TDataSource;

// "RichText Editor": a modal editor with the full note pane for any rich-text field, bound for the time
// it shows to the field of the control that asked for it. Every data-aware rich-text control offers it
// as "Editor" on its context menu. Closing it posts what was written.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TformEditor(QWidget *parent = nullptr);
    ~TformEditor() override;

    // Every data-aware rich-text control's context menu becomes "Editor", for the whole run.
    static void InstallRightClick();
    // The editor, made on first use and kept for the run.
    static TformEditor &Instance();
    // Opens the editor modally on the control's field, then unbinds it; nothing for no control.
    static void OpenOn(TDBRichEdit98 *control);

    // Binds the text to that field of the source (unbinds with none).
    void BindTo(TDataSource *source, const QString &fieldName);
    TDataSet *BoundTable() const { return m_boundTable; }
    // A picture on the clipboard goes in as a JPEG picture; anything else is not pasted.
    bool PasteSpecial1Click();
    // What a printed note is titled: the bound record's "Entry" when it has one.
    QString PrintTitle() const;

    QORtoolbar *tbEditor = nullptr;
    QAction *tbFilter = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
    NotePane *pane = nullptr;
    QMenu *popupEditor = nullptr;

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    TDataSource *m_boundSource = nullptr;
    TDataSet *m_boundTable = nullptr;
};

extern QORDESK_CAMPAIGN_SCREENS_EXPORT TformEditor *formEditor;
