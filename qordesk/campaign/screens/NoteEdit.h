#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "platform/ui/TDBRichEdit98.h"

#include <memory>

class QMenu;

// The text of a note pane: a note stored as rich text that does not read cleanly is shown as its plain
// text, with the reason told through Unreadable, and stays as stored until the user edits it. Its context
// menu is the pane's own.
class QORDESK_CAMPAIGN_SCREENS_EXPORT NoteEdit : public TDBRichEdit98
{
    Q_OBJECT
public:
    explicit NoteEdit(QWidget *parent = nullptr);
    ~NoteEdit() override;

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
    class EntryTitles;
    // Shows the links by their titles again once the entry lookup is open: a note read while it was
    // closed (the database reopening) could only underline each link's last word.
    void titlesOpened();

    QMenu *m_menu = nullptr;
    std::unique_ptr<EntryTitles> m_entryTitles;
    bool m_titlesMissing = false;
};
