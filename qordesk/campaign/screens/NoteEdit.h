#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "platform/ui/TDBRichEdit98.h"

class QMenu;

// The text of a note pane: a note stored as rich text that does not read cleanly is shown as its plain
// text, with the reason told through Unreadable, and stays as stored until the user edits it. Its context
// menu is the pane's own.
class QORDESK_CAMPAIGN_SCREENS_EXPORT NoteEdit : public TDBRichEdit98
{
    Q_OBJECT
public:
    explicit NoteEdit(QWidget *parent = nullptr);

    void SetMenu(QMenu *menu) { m_menu = menu; }

signals:
    // Empty when the shown note reads cleanly.
    void Unreadable(const QString &message);

protected:
    // Links into the notes show by their titles; they are stored written out, "Title <link> ".
    void dataChange() override;
    QByteArray storedText() const override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QMenu *m_menu = nullptr;
};
